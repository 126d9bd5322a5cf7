/*
 * Checks the basic memory and string helpers: copying, owned strings, replacing, splitting, UTF-8
 * measuring, XML escaping and mathematical signs. Many helpers work on a holder, the address of a
 * char pointer that owns its text, and may replace the block behind it. A null text inside a
 * holder is mostly a valid empty state, whereas a null holder is refused. Tests keep results in
 * Owned so that they are released on each way out.
 */
#include "kernel/util.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Holds a string returned by the helpers and frees it.
struct Owned {
    char* text = nullptr;
    ~Owned() { str_free(&text); }
};

// Lets a null result and an empty string compare as different, and keeps null away from
// std::string.
std::string or_null(const char* text)
{
    return text ? std::string(text) : std::string("<null>");
}

TEST(Memory, CopyHandlesOverlapAndNulls)
{
    char bytes[] = "abcdef";
    // Source and target overlap by two bytes. A simple forward copy would read bytes it had
    // already overwritten and give "ababab".
    EXPECT_TRUE(mem_copy(bytes + 2, bytes, 4));
    EXPECT_STREQ(bytes, "ababcd");
    EXPECT_TRUE(mem_copy(nullptr, nullptr, 0));
    EXPECT_FALSE(mem_copy(nullptr, bytes, 1));
    EXPECT_FALSE(mem_copy(bytes, nullptr, 1));
}

TEST(Memory, DupZeroAndFreeAndNull)
{
    EXPECT_EQ(mem_dup(nullptr, 4), nullptr);
    EXPECT_EQ(mem_dup("x", 0), nullptr);
    // Four bytes take in the terminator, which the string comparison below needs.
    char* copy = static_cast<char*>(mem_dup("abc", 4));
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(copy, "abc");
    mem_zero(copy, 2);
    EXPECT_EQ(copy[0], 0);
    EXPECT_EQ(copy[2], 'c');
    EXPECT_EQ(mem_free_and_null(&copy), 1);
    EXPECT_EQ(copy, nullptr);
    // The result tells whether something was freed, so a second call on the same holder does
    // nothing and answers 0.
    EXPECT_EQ(mem_free_and_null(&copy), 0);
    EXPECT_EQ(mem_free_and_null(static_cast<void**>(nullptr)), 0);

    // An empty array is a real block, never mistaken for a failure.
    void* empty = mem_alloc_zeroed(0);
    EXPECT_NE(empty, nullptr);
    mem_free(empty);
}

TEST(Strings, AssignFreeAndDupTo)
{
    char* held = str_dup("first");
    // The new copy has to be made before the old block is freed; the other order would read freed
    // memory here.
    EXPECT_EQ(str_assign(&held, held), 1) << "assigning the held string to itself";
    EXPECT_STREQ(held, "first");
    EXPECT_EQ(str_assign(&held, nullptr), 1);
    EXPECT_EQ(held, nullptr);
    EXPECT_EQ(str_free(&held), 0);
    EXPECT_EQ(str_dup_to(nullptr, &held), 1);
    EXPECT_EQ(held, nullptr);
    // The source comes first and the holder second, the reverse of str_assign.
    EXPECT_EQ(str_dup_to("x", &held), 1);
    EXPECT_STREQ(held, "x");
    EXPECT_EQ(str_free(&held), 1);
    EXPECT_EQ(str_assign(nullptr, "x"), 0);
    EXPECT_EQ(str_dup(nullptr), nullptr);
}

TEST(Strings, Append)
{
    Owned s;
    EXPECT_TRUE(str_append(&s.text, nullptr));
    EXPECT_TRUE(str_append(&s.text, ""));
    EXPECT_EQ(s.text, nullptr) << "empty texts change nothing";
    EXPECT_TRUE(str_append(&s.text, "ab"));
    EXPECT_TRUE(str_append(&s.text, "cd"));
    EXPECT_STREQ(s.text, "abcd");
    EXPECT_FALSE(str_append(nullptr, "x"));
}

TEST(Strings, ReplaceAll)
{
    struct Case {
        const char* text;
        const char* pattern;
        const char* replacement;
        const char* expected; // nullptr: null result
    };
    const Case cases[] = {
        { "a--b", "-", "+", "a++b" },
        { "x &amp; y", "&", "&amp;", "x &amp;amp; y" },
        { "aa", "a", "aa", "aaaa" }, // inserted text is not rescanned
        { "abcabc", "bc", "", "aa" },
        { "abc", "bc", nullptr, "a" },
        { "abc", "zz", "y", "abc" },
        { "abc", nullptr, "y", "abc" },
        { "abc", "", "y", "abc" },
        { "", "a", "b", nullptr },
        { nullptr, "a", "b", nullptr },
    };
    for (const Case& c : cases) {
        Owned out;
        // The result is a new block even when nothing was replaced, since Owned frees it. A null
        // replacement deletes the pattern, a null or empty pattern gives a plain copy, and an
        // empty text gives null.
        out.text = str_replace_all(c.text, c.pattern, c.replacement);
        EXPECT_EQ(or_null(out.text), or_null(c.expected)) << or_null(c.text) << " / " << or_null(c.pattern);
    }
}

TEST(Strings, ReplaceInPlace)
{
    Owned s;
    EXPECT_TRUE(str_replace_in_place("+", "-", &s.text)) << "an empty holder is done";
    s.text = str_dup("1-2-3");
    // The order is replacement, pattern, holder, so this turns "-" into "+"; str_replace_all takes
    // the pattern before the replacement.
    EXPECT_TRUE(str_replace_in_place("+", "-", &s.text));
    EXPECT_STREQ(s.text, "1+2+3");
    EXPECT_FALSE(str_replace_in_place("+", "-", nullptr));
}

TEST(Strings, EqualAndPrefix)
{
    EXPECT_TRUE(str_equal(nullptr, nullptr));
    EXPECT_FALSE(str_equal(nullptr, ""));
    EXPECT_FALSE(str_equal("", nullptr));
    EXPECT_TRUE(str_equal("ab", "ab"));
    EXPECT_FALSE(str_equal("ab", "abc"));

    struct Case {
        const char* prefix;
        const char* text;
        bool expected;
        size_t length;
    };
    const Case cases[] = {
        { "ab", "abc", true, 2 },  { "abc", "ab", false, 3 }, { "", "abc", true, 0 },
        { nullptr, "abc", true, 0 }, { nullptr, nullptr, true, 0 }, { "a", nullptr, false, 1 },
        { "b", "abc", false, 1 },
    };
    for (const Case& c : cases) {
        // The start value shows that the length is written in each case, mismatches included: it
        // is the length of the prefix, and 0 for a null one.
        size_t length = 99;
        EXPECT_EQ(str_has_prefix(c.prefix, c.text, &length), c.expected) << or_null(c.prefix) << " in " << or_null(c.text);
        EXPECT_EQ(length, c.length);
    }
}

TEST(Strings, SplitListKeepsEveryPiece)
{
    struct Case {
        const char* text;
        std::vector<std::string> pieces;
    };
    // The number of pieces is one more than the number of commas, and blanks are kept, unlike in
    // the key-value lists.
    const Case cases[] = {
        { "a,,b", { "a", "", "b" } },
        { " a , b", { " a ", " b" } },
        { "", { "" } },
        { ",", { "", "" } },
        { "one", { "one" } },
    };
    for (const Case& c : cases) {
        // The count of 7 is a leftover that the split must overwrite without treating it as seven
        // items to read or free.
        StrList list = { 7, nullptr };
        ASSERT_EQ(str_split_list(&list, c.text), 1);
        ASSERT_EQ(list.count, int32_t(c.pieces.size())) << c.text;
        for (int32_t i = 0; i < list.count; ++i)
            EXPECT_EQ(list.items[i], c.pieces[size_t(i)]) << c.text;
        str_list_clear(&list);
        EXPECT_EQ(list.count, 0);
    }
    StrList list = {};
    EXPECT_EQ(str_split_list(&list, nullptr), 0);
    EXPECT_EQ(list.count, 0);
    EXPECT_EQ(str_split_list(nullptr, "a"), 0);
}

// The answer rests on the leading bits alone. 0xF7 is 11110111 and gives 4, although no valid
// character starts with it; continuation bytes and 0xF8 upwards give 0.
TEST(Utf8, SequenceLength)
{
    const struct {
        unsigned char lead;
        int length;
    } cases[] = { { 0x00, 1 }, { 0x7F, 1 }, { 0x80, 0 }, { 0xBF, 0 }, { 0xC3, 2 }, { 0xDF, 2 },
                  { 0xE2, 3 }, { 0xEF, 3 }, { 0xF0, 4 }, { 0xF7, 4 }, { 0xF8, 0 }, { 0xFF, 0 } };
    for (const auto& c : cases)
        EXPECT_EQ(utf8_sequence_length(c.lead), c.length) << int(c.lead);
}

// Counts characters, not bytes, and stops at the first byte that cannot start one. In the cut-off
// case the lead byte promises three bytes but the terminator comes after two, so the step must not
// jump past the end.
TEST(Utf8, Length)
{
    const struct {
        const char* text;
        size_t length;
    } cases[] = {
        { "\xC3\xA9", 1 },                          // one two-byte character
        { "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", 4 }, // 1-, 2-, 3- and 4-byte characters
        { "a\xE2\x82", 2 },                         // cut off by the end: counts as one
        { "ab\x80zz", 2 },                          // stops at a continuation byte
        { "\xF8" "abc", 0 },
        { "", 0 },
        { nullptr, 0 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(str_utf8_length(c.text), c.length) << or_null(c.text);
}

TEST(Strings, XmlEscapeAndUnescape)
{
    Owned escaped;
    escaped.text = str_xml_escape("a<b & c>d");
    ASSERT_NE(escaped.text, nullptr);
    EXPECT_STREQ(escaped.text, "a&lt;b &amp; c&gt;d");

    Owned again;
    again.text = str_xml_unescape(escaped.text);
    EXPECT_STREQ(again.text, "a<b & c>d");

    // The ampersand of an entity in the text is escaped, and comes back.
    Owned entity;
    // The ampersand has to be escaped once and decoded once. Decoding "&amp;lt;" in repeated
    // passes with the ampersand first would end at "<" and lose the original text.
    entity.text = str_xml_escape("&lt;");
    EXPECT_STREQ(entity.text, "&amp;lt;");
    Owned back;
    back.text = str_xml_unescape(entity.text);
    EXPECT_STREQ(back.text, "&lt;");

    Owned empty;
    // An empty text gives an empty string here, not null as str_replace_all does.
    empty.text = str_xml_escape("");
    EXPECT_STREQ(empty.text, "");
    EXPECT_EQ(str_xml_escape(nullptr), nullptr);
    EXPECT_EQ(str_xml_unescape(nullptr), nullptr);
}

TEST(Strings, MathSigns)
{
    Owned s;
    s.text = str_dup("2*3-1/4");
    // The flag covers division only: "*" and "-" are converted either way, and "/" stays as it is
    // when the flag is false.
    EXPECT_TRUE(str_to_math_signs(&s.text, false));
    // The literals are split because a hex escape takes in each hex digit that follows, so "\x97"
    // and "3" must not touch.
    EXPECT_STREQ(s.text, "2\xC3\x97" "3\xE2\x88\x92" "1/4");
    EXPECT_TRUE(str_from_math_signs(&s.text, false));
    EXPECT_STREQ(s.text, "2*3-1/4");

    EXPECT_TRUE(str_to_math_signs(&s.text, true));
    EXPECT_STREQ(s.text, "2\xC3\x97" "3\xE2\x88\x92" "1\xC3\xB7" "4");
    EXPECT_TRUE(str_from_math_signs(&s.text, false));
    EXPECT_STREQ(s.text, "2*3-1\xC3\xB7" "4") << "division stays unless asked";
    EXPECT_TRUE(str_from_math_signs(&s.text, true));
    EXPECT_STREQ(s.text, "2*3-1/4");

    Owned square;
    // The superscript two is one character of two bytes and comes back as the two characters "^2".
    square.text = str_dup("x\xC2\xB2");
    EXPECT_TRUE(str_from_math_signs(&square.text, false));
    EXPECT_STREQ(square.text, "x^2");

    Owned empty;
    EXPECT_TRUE(str_to_math_signs(&empty.text, true));
    EXPECT_FALSE(str_to_math_signs(nullptr, true));
}

} // namespace
