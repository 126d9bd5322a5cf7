/*
 * Checks the lookups in configuration text of the form name(key="value",...);. One finds a name
 * outside quotes, one takes the body of the n-th section of a name, and one takes the value of an
 * attribute from such a body. The tables give the return code and the output side by side, because
 * a return of 1 may come with an empty output. Output buffers start with old contents, so a call
 * that leaves them untouched is noticed. One test chains section and attribute lookup.
 */
#include "objects/cfg_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Owns a TextBuf and frees it at the end of the scope, so each table row gets its own.
struct Buf {
    TextBuf b{};
    ~Buf() { buf_free(&b); }
    // A buffer without data reads as an empty string, so checks need not tell an unallocated
    // buffer from an emptied one.
    std::string text() const { return b.data ? std::string(b.data, size_t(b.length)) : std::string(); }
};

TEST(ConfigText, FindUnquoted)
{
    struct Case {
        const char* text;
        const char* name;
        int at; // -1: not found
    };
    const Case cases[] = {
        {"config(type=\"1\")", "type", 7},
        {"a=\"type\" type", "type", 9},
        {"a=\"x\\\"type\" type", "type", 12},  // escaped quote stays inside
        {"a=\"unclosed type", "type", -1},
        {"a=\"ends in backslash\\", "x", -1},
        {"question_font_size=\"1\"", "font_size", 9}, // no word boundary
        {"\"type\"", "type", -1},
        {"", "type", -1},
        {"type", "", -1},
    };
    for (const Case& c : cases) {
        // The returned pointer lies inside the text, so the difference is an offset. In the second
        // case the quoted word at offset 3 is passed over and the one at 9 is found.
        const char* at = cfg_find_unquoted(c.text, c.name);
        EXPECT_EQ(c.at, at ? int(at - c.text) : -1) << c.text;
    }
    EXPECT_EQ(nullptr, cfg_find_unquoted(nullptr, "a"));
    EXPECT_EQ(nullptr, cfg_find_unquoted("a", nullptr));
}

TEST(ConfigText, Sections)
{
    const char* text = "config(type=\"1\",button=\"a)b\");question(text=\"q1\");question(text=\"q2\")";
    struct Case {
        const char* name;
        int index;
        // 1 also when the section does not exist, with an empty body; 0 for a negative index or an
        // empty name.
        int rc;
        const char* body;
    };
    const Case cases[] = {
        {"config", 0, 1, "type=\"1\",button=\"a)b\""}, // ")" inside quotes
        {"question", 0, 1, "text=\"q1\""},
        {"question", 1, 1, "text=\"q2\""},
        {"question", 2, 1, ""},
        {"text", 0, 1, ""},  // only inside a body, never followed by "("
        {"type", 0, 1, ""},
        {"answer", 0, 1, ""},
        {"question", -1, 0, ""},
        {"", 0, 0, ""},
    };
    for (const Case& c : cases) {
        Buf out;
        // Stale contents must be gone even when the call answers 0.
        buf_set(&out.b, "old");
        EXPECT_EQ(c.rc, cfg_get_section(c.name, text, &out.b, c.index)) << c.name << c.index;
        EXPECT_EQ(c.body, out.text()) << c.name << c.index;
    }
    // A name that stands only inside a quoted value is never a section.
    Buf out;
    EXPECT_EQ(1, cfg_get_section("inner", "a(x=\"inner(y)\")", &out.b, 0));
    EXPECT_EQ("", out.text());
    EXPECT_EQ(0, cfg_get_section("a", "a(x=\"b", nullptr, 0));
}

TEST(ConfigText, MalformedSectionsEmptyTheOutput)
{
    // The ways a section can fail to end: no closing bracket, a bracket that falls inside an open
    // quote, an end right after a backslash, and an open body without quotes.
    const char* bad[] = {"config(type=\"1\"", "config(type=\"1)", "config(type=\"1\\", "config(x"};
    for (const char* text : bad) {
        Buf out;
        buf_set(&out.b, "old");
        EXPECT_EQ(0, cfg_get_section("config", text, &out.b, 0)) << text;
        EXPECT_EQ("", out.text()) << text;
    }
    Buf out;
    EXPECT_EQ(0, cfg_get_section("config", nullptr, &out.b, 0));
}

TEST(ConfigText, Attributes)
{
    struct Case {
        const char* section;
        const char* name;
        // 1 also when a section with contents lacks the attribute; 0 for an unclosed value, an
        // empty section or an empty name.
        int rc;
        const char* value;
    };
    // A name counts only when an equals sign and a quote follow it directly. With a space or a
    // second equals sign in between, the search goes on to the next occurrence, which is why y is
    // found.
    const Case cases[] = {
        {"text=\"Hi\",font_size=\"12\"", "font_size", 1, "12"},
        {"question_font_size=\"9\"", "font_size", 1, "9"}, // tail of a longer name
        {"text=\"say \\\"hi\\\"\"", "text", 1, "say \\\"hi\\\""}, // escapes kept
        {"text=\"a\\\\\",b=\"c\"", "b", 1, "c"},                 // escaped backslash ends nothing
        {"a=\"text=\\\"x\\\"\"", "text", 1, ""},                  // only inside quotes
        {"text= \"x\",text=\"y\"", "text", 1, "y"},
        {"text==\"x\" text=\"y\"", "text", 1, "y"},
        {"text=\"open", "text", 0, ""},
        {"text=\"open\\", "text", 0, ""},
        {"", "text", 0, ""},
        {"text=\"a\"", "", 0, ""},
    };
    for (const Case& c : cases) {
        Buf out;
        buf_set(&out.b, "old");
        EXPECT_EQ(c.rc, cfg_get_attribute(c.section, c.name, &out.b)) << c.section;
        EXPECT_EQ(c.value, out.text()) << c.section;
    }
    Buf out;
    EXPECT_EQ(0, cfg_get_attribute(nullptr, "text", &out.b));
    EXPECT_EQ(0, cfg_get_attribute("text=\"a\"", "text", nullptr));
}

TEST(ConfigText, SectionThenAttribute)
{
    // The brackets inside the quoted value must not end the section early.
    const char* text = "config(type=\"2\",button=\"1\");question(text=\"Why (not)?\",font_size=\"14\");";
    Buf section, value;
    ASSERT_EQ(1, cfg_get_section("question", text, &section.b, 0));
    ASSERT_EQ(1, cfg_get_attribute(section.b.data, "text", &value.b));
    EXPECT_EQ("Why (not)?", value.text());
    // An absent section gives an empty text, and its attributes bad arguments.
    ASSERT_EQ(1, cfg_get_section("answer", text, &section.b, 0));
    EXPECT_EQ(0, cfg_get_attribute(section.b.data, "text", &value.b));
    // The buffer still held the question's text, so the failing call has to empty it.
    EXPECT_EQ("", value.text());
}

} // namespace
