// Event scripts: one event read into commands and argument lists, written
// back, rebuilt from pieces; and object action scripts and event scripts
// written from seeded random entries reading back the same.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/ptr_array.h"
#include "kernel/util.h"
#include "objects/action_script.h"
#include "objects/event_script.h"
#include "support/test_lcg.h"

namespace {

// Commands as "name(arg|arg)"; "name" alone without an argument list.
std::vector<std::string> commands_of(const EventScript* script)
{
    std::vector<std::string> out;
    for (int32_t i = 0; i < act_script_command_count(script); ++i) {
        // The index has to stay below the count: past the end the name accessor answers null, and
        // a std::string cannot be built from null.
        std::string command = act_script_command_name(script, i);
        // The list pointer is tested rather than the argument count, so that a command with an
        // empty list shows as "c()" while the c of "onClick(c(", which got no list, shows as plain
        // "c".
        if (script->commands && static_cast<ScriptCommand*>(script->commands->items[i])->arguments) {
            command += "(";
            for (int32_t j = 0; j < act_script_arg_count(script, i); ++j)
                command += (j ? "|" : "") + std::string(act_script_arg(script, i, j));
            command += ")";
        }
        out.push_back(command);
    }
    return out;
}

// One text for act_script_set_text and the state it must leave behind. The event is null where
// none could be read, and the commands have the form commands_of gives, so a bar marks each place
// where the reader split arguments.
struct ParseCase {
    const char* text;
    int ok;
    const char* event;
    std::vector<std::string> commands;
    const char* kept;  // the text after the cut
};

// In the third row only onClick is read and the text is cut before ";onUp(c())". In the last row
// a(1) is already read when the bare b fails the parse, so the answer is 0 with one command kept
// and the text left whole.
const ParseCase kParseCases[] = {
    {"onClick(goto_page(next))", 1, "onClick", {"goto_page(next)"}, "onClick(goto_page(next))"},
    {"onClick(a(1)b(2))", 1, "onClick", {"a(1)", "b(2)"}, "onClick(a(1)b(2))"},
    {"onClick(a(1);b(2));onUp(c())", 1, "onClick", {"a(1)", "b(2)"}, "onClick(a(1);b(2))"},
    {"onClick(c())", 1, "onClick", {"c()"}, "onClick(c())"},
    // Nothing is trimmed; a blank stays in its argument.
    {" on Click (select_tool(point_tool, 0))", 1, " on Click ", {"select_tool(point_tool| 0)"},
     " on Click (select_tool(point_tool, 0))"},
    // Quotes and backslashes keep commas and parentheses in their argument.
    {"onClick(open(\"a,b)\",x\\,y))", 1, "onClick", {"open(\"a,b)\"|x\\,y)"}, "onClick(open(\"a,b)\",x\\,y))"},
    // The end of the text ends the event; an argument it cuts is dropped.
    {"onClick(c(", 1, "onClick", {"c"}, "onClick(c("},
    {"onClick(c(1,2", 1, "onClick", {"c(1)"}, "onClick(c(1,2"},
    {"onClick(", 1, "onClick", {}, "onClick("},
    {"onClick()", 1, "onClick", {}, "onClick()"},
    {"no parenthesis", 0, nullptr, {}, "no parenthesis"},
    {"onClick(a(1);b)", 0, "onClick", {"a(1)"}, "onClick(a(1);b)"},
};

TEST(EventScript, ReadsOneEventIntoCommandsAndArguments)
{
    for (const ParseCase& c : kParseCases) {
        EventScript* script = act_script_new();
        ASSERT_NE(script, nullptr);
        EXPECT_EQ(act_script_set_text(script, c.text), c.ok) << c.text;
        // The field counts differently from the return value: success is 0 here against 1 there,
        // failure -1 against 0.
        EXPECT_EQ(script->result, c.ok ? 0 : -1) << c.text;
        // EXPECT_STREQ takes two null pointers as equal, which the row without a parenthesis
        // relies on.
        EXPECT_STREQ(script->event, c.event) << c.text;
        EXPECT_EQ(commands_of(script), c.commands) << c.text;
        EXPECT_STREQ(act_script_text(script), c.kept) << c.text;
        act_script_free(script);
    }
}

TEST(EventScript, WritesBuildsAndRewritesItsFirstArgument)
{
    EventScript script = {};
    // The input lacks a semicolon between its commands and has one after the event; writing it
    // back puts one between the commands and none at the end.
    ASSERT_EQ(act_script_set_text(&script, "onClick(goto_page(next)select_tool(point_tool,1));"), 1);
    ASSERT_EQ(act_script_format(&script), 1);
    EXPECT_STREQ(act_script_text(&script), "onClick(goto_page(next);select_tool(point_tool,1))");
    // Commands count from 0, so 1 is select_tool. Its first argument changes from point_tool to
    // segment_tool, and the 1 behind it stays.
    ASSERT_EQ(act_script_set_first_arg(1, &script, "segment_tool"), 1);
    EXPECT_STREQ(act_script_text(&script), "onClick(goto_page(next);select_tool(segment_tool,1))");
    EXPECT_EQ(act_script_set_first_arg(2, &script, "x"), 0) << "no such command";
    EXPECT_EQ(act_script_set_first_arg(0, &script, nullptr), 0);

    // The arguments piece is taken as written: a comma makes two arguments.
    ASSERT_EQ(act_script_build("onExit", &script, "move", "2,3"), 1);
    EXPECT_STREQ(act_script_text(&script), "onExit(move(2,3))");
    EXPECT_EQ(act_script_arg_count(&script, 0), 2);
    // Event and command name are both required, so an empty event or a null command is refused.
    // Null arguments are accepted and written as an empty pair of parentheses.
    EXPECT_EQ(act_script_build("", &script, "move", "1"), 0);
    EXPECT_EQ(act_script_build("onExit", &script, nullptr, "1"), 0);
    ASSERT_EQ(act_script_build("onUp", &script, "play_sound", nullptr), 1);
    EXPECT_STREQ(act_script_text(&script), "onUp(play_sound())");

    // Accessors out of range answer nothing.
    EXPECT_EQ(act_script_command_name(&script, 5), nullptr);
    EXPECT_EQ(act_script_arg(&script, 0, 1), nullptr);
    EXPECT_EQ(act_script_arg_count(nullptr, 0), 0);
    // A null script answers -1 here, which sets it apart from the 0 of a text that does not parse;
    // act_script_parse answers 0 for it.
    EXPECT_EQ(act_script_set_text(nullptr, "a(b())"), -1);
    EXPECT_EQ(act_script_parse(nullptr), 0);
    // The script lives on the stack, so its contents are cleared instead of the script being
    // freed. No event is left, and writing is refused.
    act_script_clear(&script);
    EXPECT_EQ(act_script_format(&script), 0) << "no event";
}

// ---- Seeded round trips -----------------------------------------------------------------

// A piece of argument text with what makes reading hard: quotes holding
// parentheses, commas and semicolons, escaped characters, blanks and, for
// object scripts, commas and nested parentheses (an event script's
// arguments end at the first of them outside quotes).
std::string random_argument(Lcg& rng, bool object_script)
{
    // The two pieces with bare parentheses must stay last, because the count below cuts them off
    // for event scripts: those draw from the first 11 of the 13 pieces.
    static const char* const pieces[] = {"$12", "@7", "next", "point tool", "\"a (b).vkd\"", "\"x,y;z)\"",
                                         "\\)", "\\\"", "4.5", "-3", "\"\\\"(\"", "(1)", "f(g(2))"};
    const int32_t count = sizeof pieces / sizeof *pieces - (object_script ? 0 : 2);
    std::string text;
    // From none to three pieces are joined, so the empty argument is tried as well.
    for (int32_t k = rng.below(4); k > 0; --k) {
        text += pieces[rng.below(count)];
        // The comma may also follow the last piece, so an object script's argument text can end in
        // one. In an event script it would split the argument and upset the expected list.
        if (object_script && rng.below(3) == 0)
            text += ",";
    }
    return text;
}

std::string random_name(Lcg& rng, const char* const* names, int32_t count)
{
    return names[rng.below(count)];
}

TEST(ActionTableRoundTrip, SeededTablesReadBackTheirEntries)
{
    static const char* const events[] = {"onClick", "onDown", "onUp", "onEnter", "onTrue"};
    static const char* const commands[] = {"hide_objects", "goto_page", "open_document", "say", "a"};
    for (uint64_t seed = 1; seed <= 300; ++seed) {
        // Each pass seeds its own generator, so a seed named in a failure does not depend on the
        // passes before it.
        Lcg rng{seed};
        ActionTable table = {};
        for (int32_t n = 1 + rng.below(6); n > 0; --n)
            ASSERT_EQ(act_table_add(random_name(rng, events, 5).c_str(), &table, random_name(rng, commands, 5).c_str(),
                                    random_argument(rng, true).c_str()),
                      1);
        // Writing groups by event; what reads back is that grouping.
        ASSERT_EQ(act_table_format(&table), 1);
        ActionTable again = {};
        // The second table gets its own copy of the text, since both tables are cleared at the end
        // of the pass.
        again.text = str_dup(table.text);
        ASSERT_EQ(act_table_parse(&again), 1) << table.text;
        ASSERT_EQ(act_table_format(&again), 1);
        // Text that was written once must come out unchanged when it is read and written again.
        EXPECT_STREQ(again.text, table.text) << "seed " << seed;
        ASSERT_EQ(again.count, table.count) << table.text;
        // Entries are looked up without regard to position. Added as onClick, onUp, onClick, they
        // are written with both onClick entries together, so the indexes of the two tables need
        // not agree.
        for (int32_t i = 0; i < table.count; ++i) {
            bool found = false;
            for (int32_t j = 0; j < again.count && !found; ++j)
                found = std::string(table.entries[i].event) == again.entries[j].event &&
                        std::string(table.entries[i].command) == again.entries[j].command &&
                        std::string(table.entries[i].arguments) == again.entries[j].arguments;
            EXPECT_TRUE(found) << table.text << " entry " << i;
        }
        act_table_clear(&table);
        act_table_clear(&again);
    }
}

TEST(EventScriptRoundTrip, SeededScriptsReadBackTheirCommands)
{
    static const char* const commands[] = {"goto_page", "select_tool", "play_sound", "open_document", "x"};
    for (uint64_t seed = 1; seed <= 300; ++seed) {
        Lcg rng{seed};
        std::string text = "onClick(";
        std::vector<std::string> expected;
        for (int32_t n = 1 + rng.below(5); n > 0; --n) {
            std::string name = random_name(rng, commands, 5);
            std::vector<std::string> arguments;
            for (int32_t k = 1 + rng.below(3); k > 0; --k)
                arguments.push_back(random_argument(rng, false));
            // Two forms grow side by side: command goes into the text with commas, shown is what
            // commands_of must return with bars. One empty argument gives "x()" in both, the same
            // as an empty list would.
            std::string command = name + "(";
            std::string shown = name + "(";
            for (size_t k = 0; k < arguments.size(); ++k) {
                command += (k ? "," : "") + arguments[k];
                shown += (k ? "|" : "") + arguments[k];
            }
            // The expected list is empty just for the first command, which therefore gets no
            // semicolon before it. The push must stay after this line for that to hold.
            text += (expected.empty() ? "" : ";") + command + ")";
            expected.push_back(shown + ")");
        }
        text += ")";
        EventScript script = {};
        ASSERT_EQ(act_script_set_text(&script, text.c_str()), 1) << text;
        EXPECT_EQ(commands_of(&script), expected) << text;
        ASSERT_EQ(act_script_format(&script), 1);
        // The text was built in the writer's own layout, with semicolons between commands and none
        // at the end, so it must come back character for character.
        EXPECT_EQ(std::string(act_script_text(&script)), text) << "seed " << seed;
        act_script_clear(&script);
    }
}

}  // namespace
