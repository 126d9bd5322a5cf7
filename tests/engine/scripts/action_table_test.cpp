// Script texts read into tables and written back, and the references found
// inside them.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "kernel/text_buf.h"
#include "kernel/util.h"
#include "objects/action_script.h"

namespace {

// Entries as "event|command|arguments".
std::vector<std::string> entries_of(const ActionTable& table)
{
    std::vector<std::string> out;
    // The pieces are joined as strings, so none may be null. A command without arguments is
    // expected to hold an empty string, which gives "onUp|b|".
    for (int32_t i = 0; i < table.count; ++i)
        out.push_back(std::string(table.entries[i].event) + "|" + table.entries[i].command + "|" +
                      table.entries[i].arguments);
    return out;
}

// When ok is 0, entries lists what was read before the fault, and written is not looked at.
struct ParseCase {
    const char* text;
    int ok;
    std::vector<std::string> entries;
    const char* written; // the text written back from the entries; null for none
};

const ParseCase kParseCases[] = {
    {"onClick(hide_objects($3);show_objects($4););", 1,
     {"onClick|hide_objects|$3", "onClick|show_objects|$4"}, "onClick(hide_objects($3);show_objects($4););"},
    {"onClick(a(1));onUp(b(2));onClick(c(3));", 1, {"onClick|a|1", "onUp|b|2", "onClick|c|3"},
     "onClick(a(1);c(3););onUp(b(2););"},
    // Parentheses and escaped quotes inside a quoted argument stay in it.
    {"onClick(open_document(\"a (1).vkd\");say(\"x\\\")(\"););", 1,
     {"onClick|open_document|\"a (1).vkd\"", "onClick|say|\"x\\\")(\""},
     "onClick(open_document(\"a (1).vkd\");say(\"x\\\")(\"););"},
    // A backslash outside quotes makes a parenthesis inert.
    {"onClick(a(\\)))", 1, {"onClick|a|\\)"}, "onClick(a(\\)););"},
    {"onClick ( hide_objects ( $3 ) )", 1, {"onClick|hide_objects|$3"}, "onClick(hide_objects($3););"},
    // A blank that a backslash escapes is no surrounding blank.
    {"onClick(a(x\\  ))", 1, {"onClick|a|x\\ "}, "onClick(a(x\\ ););"},
    {"onClick()", 1, {}, nullptr},
    {"onClick(   );onUp(b())", 1, {"onUp|b|"}, "onUp(b(););"},
    {" (a(1));onUp( (2);b(2))", 1, {"onUp|b|2"}, "onUp(b(2););"},
    {"onClick(a(1) b(2))", 1, {"onClick|a|1"}, "onClick(a(1););"},
    {"onClick(a(1)) ignored ;onUp(b(2)) also ignored", 1, {"onClick|a|1", "onUp|b|2"},
     "onClick(a(1););onUp(b(2););"},
    {"onClick(a(1)", 0, {}, nullptr},
    {"no parenthesis", 0, {}, nullptr},
    {"onClick(", 0, {}, nullptr},
    {"onClick(a(1\\", 0, {}, nullptr},
    // Entries read before the fault stay.
    {"onClick(a(1)); ", 0, {"onClick|a|1"}, nullptr},
    {"onClick(b(1);a)", 0, {"onClick|b|1"}, nullptr},
    // A quote, backslash or ")" in a command name could not be written back.
    {"onk((te)(;)rr(()x).));", 0, {}, nullptr},
    {"ont(x(1);\"a(b).vkd\")n);", 0, {"ont|x|1"}, nullptr},
    {"onClick(a\\(1))", 0, {}, nullptr},
};

// Each text is parsed, written back and parsed again, so the writer is held both to an exact form
// and to keeping every entry.
TEST(ActionTable, ParsesAndWritesBackGroupedByEvent)
{
    for (const ParseCase& c : kParseCases) {
        SCOPED_TRACE(c.text);
        ActionTable table = {};
        // The text is a heap copy because the table takes it over: formatting replaces it and
        // clearing drops it.
        table.text = str_dup(c.text);
        ASSERT_EQ(act_table_parse(&table), c.ok);
        EXPECT_EQ(entries_of(table), c.entries);
        if (c.ok) {
            // Taken before formatting and the second parse, which replaces the entries.
            std::vector<std::string> read = entries_of(table);
            // A text such as "onClick()" is valid but has no entries. It is written as null, and
            // parsing null then gives an empty table again.
            ASSERT_EQ(act_table_format(&table), 1);
            if (c.written)
                EXPECT_STREQ(table.text, c.written);
            else
                EXPECT_EQ(table.text, nullptr);
            // The written text reads back to the same entries, grouped.
            ASSERT_EQ(act_table_parse(&table), 1);
            std::vector<std::string> again = entries_of(table);
            // Grouping by event can change the order: a, b, c under onClick, onUp, onClick comes
            // back as a, c, b. Both lists are sorted so that only their contents count.
            std::sort(read.begin(), read.end());
            std::sort(again.begin(), again.end());
            EXPECT_EQ(again, read);
        }
        // Needed after a failed parse too, since entries read before the fault remain in the
        // table.
        act_table_clear(&table);
    }
}

TEST(ActionTable, ParsingResetsTheFiringStateButKeepsTheText)
{
    ActionTable table = {};
    ASSERT_EQ(act_table_parse(&table), 1);  // null text: empty
    // Null arguments are accepted, unlike a null event or command. This entry also gives the next
    // parse something to discard: onTrue must be gone afterwards, not joined by onFalse.
    ASSERT_EQ(act_table_add("onTrue", &table, "x", nullptr), 1);
    // The event and the counter are planted by hand, so that the null and 0 below can only come
    // from the parse.
    table.last_event = str_dup("onTrue");
    table.fire_counter = 3;
    table.text = str_dup("onFalse(y(2))");
    ASSERT_EQ(act_table_parse(&table), 1);
    EXPECT_EQ(entries_of(table), std::vector<std::string>{"onFalse|y|2"});
    EXPECT_EQ(table.last_event, nullptr);
    EXPECT_EQ(table.fire_counter, 0);
    EXPECT_STREQ(table.text, "onFalse(y(2))");
    // Clearing goes further than parsing: it drops the text as well as the entries.
    EXPECT_EQ(act_table_clear(&table), 1);
    EXPECT_EQ(table.text, nullptr);
    EXPECT_EQ(table.entries, nullptr);
    EXPECT_EQ(table.count, 0);
    EXPECT_EQ(act_table_parse(nullptr), 0);
    EXPECT_EQ(act_table_format(nullptr), 0);
    EXPECT_EQ(act_table_clear(nullptr), 0);
}

TEST(ActionTable, AddRefusesMissingNamesAndEmptyTablesWriteNoText)
{
    ActionTable table = {};
    // An old text is planted to show that formatting a table without entries removes it rather
    // than leaving it behind.
    table.text = str_dup("old");
    EXPECT_EQ(act_table_add(nullptr, &table, "a", ""), 0);
    EXPECT_EQ(act_table_add("", &table, "a", ""), 0);
    EXPECT_EQ(act_table_add("onClick", &table, "", ""), 0);
    EXPECT_EQ(act_table_add("onClick", &table, nullptr, ""), 0);
    EXPECT_EQ(act_table_add("onClick", nullptr, "a", ""), 0);
    // None of the five refused calls may leave a partial entry behind.
    EXPECT_EQ(table.count, 0);
    ASSERT_EQ(act_table_format(&table), 1);
    EXPECT_EQ(table.text, nullptr);
    act_table_clear(&table);
}

TEST(ActionTable, MemoryShortageWhileAddingLeavesTheTableWhole)
{
    // The point of failure moves on by one each round, so the shortage strikes at different steps
    // of the second add. The first entry is added before that, to have something that could be
    // damaged.
    for (int64_t n = 0; n < 6; ++n) {
        ActionTable table = {};
        ASSERT_EQ(act_table_add("onClick", &table, "a", "1"), 1);
        mem_fail_after(n);
        int added = act_table_add("onUp", &table, "b", "2");
        // Switched off before the checks and the clearing, so that only the add runs short of
        // memory.
        mem_fail_after(-1);
        // The count must agree with the answer: 2 after a success, 1 after a failure, with the
        // first entry readable either way.
        EXPECT_EQ(table.count, 1 + added);
        EXPECT_STREQ(table.entries[0].command, "a");
        act_table_clear(&table);
    }
}

// The sign stays at the end of before, and reference holds only the digits, so the three parts
// joined give the text again.
struct SplitCase {
    const char* text;
    int32_t n;
    int ok;
    const char* before;
    const char* reference;
    const char* after;
};

// n counts from 0 over both signs, $ and @ alike: in "$1,@2" number 1 is the @. Signs in quotes or
// after a backslash are not counted, and a sign without digits still counts, with an empty
// reference.
const SplitCase kSplitCases[] = {
    {"hide_objects($12,300)", 0, 1, "hide_objects($", "12", ",300)"},
    {"$1,@2", 1, 1, "$1,@", "2", ""},
    {"@x", 0, 1, "@", "", "x"},
    {"a$", 0, 1, "a$", "", ""},
    {"\"$5\",$6", 0, 1, "\"$5\",$", "6", ""},
    {"\\$5,$6", 0, 1, "\\$5,$", "6", ""},
    {"\"\\\"$3\"@4", 0, 1, "\"\\\"$3\"@", "4", ""},
    {"$1\\", 0, 1, "$", "1", "\\"},
    {"$1\\", 1, 0, nullptr, nullptr, nullptr},
    {"$1", 1, 0, nullptr, nullptr, nullptr},
    {"$1", -1, 0, nullptr, nullptr, nullptr},
    {"\"$1", 0, 0, nullptr, nullptr, nullptr},
};

std::string text_of(const TextBuf& buffer)
{
    return buffer.data ? std::string(buffer.data, buffer.length) : std::string();
}

TEST(ActionReferences, SplitsAtTheNthSignOutsideQuotes)
{
    for (const SplitCase& c : kSplitCases) {
        SCOPED_TRACE(std::string(c.text) + " #" + std::to_string(c.n));
        TextBuf before = {}, reference = {}, after = {};
        // A leftover value tests both outcomes: a success must replace it rather than append to
        // it, and a failure must leave it alone.
        buf_set(&before, "stale");
        ASSERT_EQ(act_split_at_reference(c.text, c.n, &before, &reference, &after), c.ok);
        if (c.ok) {
            EXPECT_EQ(text_of(before), c.before);
            EXPECT_EQ(text_of(reference), c.reference);
            EXPECT_EQ(text_of(after), c.after);
        } else {
            EXPECT_EQ(text_of(before), "stale");
        }
        buf_free(&before);
        buf_free(&reference);
        buf_free(&after);
    }
    TextBuf b = {};
    EXPECT_EQ(act_split_at_reference(nullptr, 0, &b, &b, &b), 0);
    EXPECT_EQ(act_split_at_reference("$1", 0, &b, nullptr, &b), 0);
}

} // namespace
