/*
 * Tests the action script model: reading text into events and commands, writing them back, linking
 * the commands of two events, and changing them. Most tests walk a table whose rows build an
 * ActionScript from a kind and a text, run one operation and compare toText() with the expected
 * text. A change to the reader or the writer can therefore show up in the link and object list
 * tests too. Link flags are state kept on the commands, filled by updateLinks or set by hand, and
 * some tests depend on which came last. The debug log outlives a single call, so tests that
 * compare it clear it first.
 */
#include <gtest/gtest.h>

#include <QVariant>

#include "debug_log.h"
#include "qt_print.h"
#include "ui/models/action_script.h"

namespace {

// The number of items matters as much as their text: list({}) is a command without parameters,
// while list({ "" }) is a command with one empty parameter. Many expectations below rest on that
// difference.
QStringList list(std::initializer_list<const char*> items)
{
    QStringList out;
    for (const char* item : items)
        out.append(QString::fromUtf8(item));
    return out;
}

// Fills the fields one by one instead of using the constructor that takes a name, because that one
// adds default parameters. command("show_objects", {}) really has none, whereas
// ActionCommand("show_objects") starts with one empty parameter.
ActionCommand command(const char* name, std::initializer_list<const char*> parameters)
{
    ActionCommand c;
    c.name = QLatin1String(name);
    c.parameters = list(parameters);
    return c;
}

// Keeps the order of script.events, so a joined result shows both which events exist and where the
// default ones were placed.
QStringList eventNames(const ActionScript& script)
{
    QStringList names;
    for (const ActionEvent& event : script.events)
        names.append(event.name);
    return names;
}

// The kind decides which default events a script gets. Events found in the text come first, and
// the missing defaults follow: kind 4 with only onUp in the text gives onUp, then onDown, not the
// usual onDown, onUp. With an empty text, kinds 0 and 2048 end up with no events at all.
TEST(ActionScriptRead, EventsCommandsAndDefaultEvents)
{
    const struct {
        int kind;
        const char* text;
        const char* written; // toText of what was read
        const char* events;  // event names in order, comma-separated
    } cases[] = {
        { 2, "", "onClick();", "onClick" },
        { 4, "onUp(show_objects($1));", "onUp(show_objects($1));onDown();", "onUp,onDown" },
        { 8, "", "onDown();onUp();", "onDown,onUp" },
        { 1, "", "onTrue();onFalse();", "onTrue,onFalse" },
        { 16, "onEnter(goto_page(next));", "onEnter(goto_page(next));", "onEnter" },
        { 32, "", "onClick();", "onClick" },
        { 1024, "", "onClick();", "onClick" },
        { 0, "", "", "" },
        { 3, "onClick();", "onClick();", "onClick" },
        { 2048, "", "", "" },
        // Unknown event names stay, in text order; names are compared exactly.
        { 2, "onDown(play_beep());", "onDown(play_beep());onClick();", "onDown,onClick" },
        { 2, "onclick(play_beep());", "onclick(play_beep());onClick();", "onclick,onClick" },
        // The two renamed commands.
        { 2, "onClick(open_parent_document();reset_timers($3));", "onClick(close_document();reset_objects($3));",
            "onClick" },
        // A named parameter and a quoted one holding a comma, a parenthesis
        // and a semicolon are one parameter each.
        { 2, "onClick(print_page(orientation=\"portrait\"));", "onClick(print_page(orientation=\"portrait\"));",
            "onClick" },
        { 2, "onClick(open_url(\"a,b);c\"));", "onClick(open_url(\"a,b);c\"));", "onClick" },
        // Characters between events are skipped; separators are optional.
        { 4, "xx onDown(a())!! onUp(b(1)c());;", "onDown(a());onUp(b(1);c());", "onDown,onUp" },
        // An unquoted "-" or "." spoils its event; pieces of it still match.
        { 2, "onClick(show_objects(a-b);hide_objects());", "hide_objects();onClick();", "hide_objects,onClick" },
        { 2, "onClick(goto_page(1.5));", "onClick();", "onClick" },
        { 4, "onDown(show_objects($1));onUp(x(\"open));", "onDown(show_objects($1));onUp();", "onDown,onUp" },
        // Word characters beyond ASCII, blanks, "$" and "@" are plain.
        { 2, "\xC3\xA9v(f(\xC3\xA9 $1@));", "\xC3\xA9v(f(\xC3\xA9 $1@));onClick();", "\xC3\xA9v,onClick" },
    };
    // The text and the event names are compared separately, and the row's source text is printed
    // on failure, since the loop itself does not say which row was running.
    for (const auto& c : cases) {
        const ActionScript script(c.kind, QString::fromUtf8(c.text));
        // The kind is kept as given, even for values such as 3 or 2048 that add no default event
        // in these rows.
        EXPECT_EQ(script.kind, c.kind) << c.text;
        EXPECT_EQ(script.toText(), QString::fromUtf8(c.written)) << c.text;
        EXPECT_EQ(eventNames(script).join(','), QString::fromUtf8(c.events)) << c.text;
    }
}

// A comma closes the parameter before it, even an empty one, but nothing is added for an empty
// rest after the last comma. So "a,,b" gives three parameters, "a," gives one, "a,," gives "a" and
// an empty one, and "," gives a single empty one. Commas inside quotes do not split, and a
// backslash keeps a quote from ending the quoted part. Blanks, quotes and backslashes stay in the
// stored parameter.
TEST(ActionScriptRead, SplitsParametersAtCommas)
{
    const struct {
        const char* parameters; // the text between the command's parentheses
        // A list rather than joined text, because joining would make no parameters and one empty
        // parameter look the same.
        QStringList expected;
    } cases[] = {
        { "a,,b", list({ "a", "", "b" }) },
        { ",a", list({ "", "a" }) },
        { "a,", list({ "a" }) },
        { "", list({}) },
        { ",", list({ "" }) },
        { ",,", list({ "", "" }) },
        { "a,,", list({ "a", "" }) },
        { "\"a,b);c\"", list({ "\"a,b);c\"" }) },
        { "orientation=\"portrait\",1", list({ "orientation=\"portrait\"", "1" }) },
        { " a b ,$1,@x", list({ " a b ", "$1", "@x" }) },
        { "\"say \\\"hi\\\"\",k=\"\\\\\"", list({ "\"say \\\"hi\\\"\"", "k=\"\\\\\"" }) },
        { "\"\",1", list({ "\"\"", "1" }) },
    };
    for (const auto& c : cases) {
        // The parameters are wrapped in a complete event and command, so they pass through the
        // whole reader. For "a," the text read is "onClick(f(a,));".
        const QString text = QLatin1String("onClick(f(") + QString::fromUtf8(c.parameters) + QLatin1String("));");
        const ActionScript script(2, text);
        // These two checks are ASSERTs because the lines after them index element 0; with an empty
        // list that access would be out of range. A failure ends the test, so later rows are not
        // run.
        ASSERT_EQ(script.events.size(), 1) << c.parameters;
        ASSERT_EQ(script.events[0].commands.size(), 1) << c.parameters;
        EXPECT_EQ(script.events[0].commands[0].parameters, c.expected) << c.parameters;
        // Reading leaves the link flags at 0. Code that needs them has to compute them afterwards,
        // as the link tests do with updateLinks.
        EXPECT_EQ(script.events[0].commands[0].linkFlags, 0);
    }
}

// A list that ends with an empty parameter keeps it: the writer closes it
// with a comma, which a lone empty parameter does not need.
TEST(ActionScriptWrite, KeepsATrailingEmptyParameter)
{
    // For f the parameters "a" and "" would join to "a,", which reads back as "a" alone. The extra
    // comma makes it "a,," and saves the second one. In g two empty parameters need two commas for
    // the same reason.
    const ActionScript read(2, "onClick(f(a,,);g(,,));");
    EXPECT_EQ(read.events[0].commands[0].parameters, list({ "a", "" }));
    EXPECT_EQ(read.toText(), "onClick(f(a,,);g(,,));");
    // Reads the written text once more and compares whole events, so a loss that happens to
    // produce the same text would still be noticed.
    const ActionScript again(2, read.toText());
    EXPECT_EQ(again.events, read.events);

    // A command whose only parameter is empty is written with empty
    // parentheses and reads back without parameters.
    ActionScript single(2);
    // The constructor with a name supplies the default parameters, here one empty string, which is
    // exactly the case that cannot survive writing and reading.
    single.events[0].commands.append(ActionCommand("show_objects"));
    EXPECT_EQ(single.events[0].commands[0].parameters, list({ "" }));
    EXPECT_EQ(single.toText(), "onClick(show_objects());");
    EXPECT_TRUE(ActionScript(2, single.toText()).events[0].commands[0].parameters.isEmpty());
}

// Blank commands are placeholders that exist in memory but not in the text. They hold a position
// in an event's list, so leaving them out while writing moves the commands behind them to lower
// indexes.
TEST(ActionScriptWrite, WritesTheExampleAndLeavesBlankCommandsOut)
{
    // No text is given, so the two events come from the kind alone: index 0 is onDown and index 1
    // is onUp.
    ActionScript script(4);
    script.events[0].commands = { command("hide_objects", { "$1", "$2" }) };
    script.events[1].commands = { command("show_objects", { "$1", "$2" }) };
    EXPECT_EQ(script.toText(), "onDown(hide_objects($1,$2));onUp(show_objects($1,$2));");

    // Blanks stand at the start, in the middle and at the end, to show that none of them leaves a
    // stray separator. Command b sits at index 3 here, but would be at index 1 after writing and
    // reading.
    script.events[0].commands = { ActionCommand(), command("a", { "x" }), ActionCommand(), command("b", {}),
        ActionCommand() };
    script.events[1].commands = { ActionCommand() };
    EXPECT_EQ(script.toText(), "onDown(a(x);b());onUp();");
    EXPECT_TRUE(script.hasCommands());

    // Now both events hold nothing but a blank command. hasCommands() does not count blanks and
    // turns false, while isEmpty() asks about events and stays false because both are still there.
    // Kind 0 has no events, so there isEmpty() is true.
    script.events[0].commands = { ActionCommand() };
    EXPECT_FALSE(script.hasCommands());
    EXPECT_FALSE(script.isEmpty());
    EXPECT_TRUE(ActionScript(0).isEmpty());
    EXPECT_FALSE(ActionScript(0).hasCommands());
}

// Pins the parameters a command starts with when it is made from its name. Three outcomes must be
// told apart: real defaults such as "next", one empty parameter, and no parameters. The name is
// compared exactly, so "Goto_page" gets none although "goto_page" gets "next".
TEST(ActionCommand, DefaultParametersOfEveryCommand)
{
    const struct {
        const char* name;
        QStringList parameters;
    } cases[] = {
        { "select_tool", list({ "point_tool", "1" }) },
        { "goto_page", list({ "next" }) },
        { "open_url", list({ "\"http://\"" }) },
        { "open_document", list({ "" }) },
        { "play_sound", list({ "\"\"", "1" }) },
        { "stop_sound", list({ "\"\"" }) },
        { "print_page", list({ "orientation=\"portrait\"" }) },
        { "toggle_objects_visibility", list({ "" }) },
        { "toggle_layers_visibility", list({ "" }) },
        { "show_objects", list({ "" }) },
        { "hide_objects", list({ "" }) },
        { "show_layers", list({ "" }) },
        { "hide_layers", list({ "" }) },
        { "animate_objects", list({ "" }) },
        { "deanimate_objects", list({ "" }) },
        { "lock_objects", list({ "" }) },
        { "unlock_objects", list({ "" }) },
        { "edit_lock_objects", list({ "" }) },
        { "edit_unlock_objects", list({ "" }) },
        { "locate_objects", list({ "" }) },
        { "valuate_objects", list({ "" }) },
        { "locate_objects_ex", list({ "" }) },
        { "increment_objects", list({ "" }) },
        { "decrement_objects", list({ "" }) },
        { "reset_objects", list({ "" }) },
        { "freeze_timers", list({ "" }) },
        { "unfreeze_timers", list({ "" }) },
        { "reset_timers", list({ "" }) },
        { "trigger_object_action", list({ "" }) },
        { "pulse_objects", list({ "" }) },
        { "unpulse_objects", list({ "" }) },
        { "enable_turnpage", list({ "" }) },
        { "disable_turnpage", list({ "" }) },
        { "play_beep", list({ "" }) },
        { "close_document", list({}) },
        { "reset_document", list({}) },
        { "set_container_state", list({}) },
        { "delete_container_tokens", list({}) },
        { "sequence_recording", list({}) },
        { "Goto_page", list({}) },
    };
    for (const auto& c : cases) {
        const ActionCommand made(QLatin1String(c.name));
        EXPECT_EQ(made.name, c.name);
        EXPECT_EQ(made.parameters, c.parameters) << c.name;
        EXPECT_EQ(made.linkFlags, 0);
    }
    // Without a name there is nothing to look up: name and parameters are empty and the flags are
    // 0. This is the blank command that toText() leaves out.
    const ActionCommand blank;
    EXPECT_TRUE(blank.name.isEmpty());
    EXPECT_TRUE(blank.parameters.isEmpty());
    EXPECT_EQ(blank.linkFlags, 0);
}

TEST(ActionCommand, TravelsInAVariantAsCommandType)
{
    // The registered name is "CommandType", not the name of the C++ class, so code that looks the
    // type up by name has to use that text. The returned id must equal the one QVariant::fromValue
    // gives the variant, which is checked further down.
    const int type = actionCommandMetaType();
    EXPECT_STREQ(QMetaType::typeName(type), "CommandType");
    ActionCommand sent = command("play_sound", { "\"a.wav\"", "2" });
    sent.linkFlags = 3;
    const QVariant variant = QVariant::fromValue(sent);
    EXPECT_EQ(variant.userType(), type);
    EXPECT_EQ(variant.value<ActionCommand>(), sent);
}

// An object reference is "$" followed by digits and nothing else, over the whole parameter. A
// leading blank, a trailing letter or a bare "$" makes it an ordinary value. The two calls split
// the list without loss or reordering: of the seven parameters here, two are objects and five are
// others.
TEST(ActionCommand, ObjectParametersAreWholeReferences)
{
    const ActionCommand c = command("show_objects", { "$1", " $2", "$12a", "$", "x", "$34", "" });
    EXPECT_EQ(c.objectParameters(), list({ "$1", "$34" }));
    EXPECT_EQ(c.otherParameters(), list({ " $2", "$12a", "$", "x", "" }));
}

// The result is 0 when the commands are not opposites, 1 when they are opposites but their
// parameters disagree, and 3 when the parameters agree as well. What counts as agreement depends
// on the command. Show and hide pair up across objects and layers, and set_container_state is its
// own opposite.
TEST(ActionCommand, LinkStateOfOppositeCommands)
{
    const struct {
        ActionCommand a, b;
        int state;
    } cases[] = {
        { command("show_objects", { "$1" }), command("hide_layers", { "$1" }), 3 },
        { command("hide_layers", { "$1" }), command("show_objects", { "$1" }), 3 },
        { command("show_layers", { "$1" }), command("hide_layers", { "$1" }), 3 },
        { command("show_layers", { "$1" }), command("hide_objects", { "$2" }), 1 },
        { command("show_objects", { "$1" }), command("show_objects", { "$1" }), 0 },
        { command("show_layers", { "$1" }), command("show_objects", { "$1" }), 0 },
        { command("goto_page", { "next" }), command("goto_page", { "next" }), 0 },
        { command("animate_objects", { "$1", "x" }), command("deanimate_objects", { "$1" }), 1 },
        { command("lock_objects", { "$1" }), command("unlock_objects", { "$1" }), 3 },
        { command("edit_unlock_objects", {}), command("edit_lock_objects", {}), 3 },
        { command("increment_objects", { "$1" }), command("decrement_objects", { "$1" }), 3 },
        { command("freeze_timers", { "$1" }), command("unfreeze_timers", { "$2" }), 1 },
        // Sounds: the first parameter (the file) decides.
        { command("play_sound", { "\"a\"", "1" }), command("stop_sound", { "\"a\"" }), 3 },
        { command("stop_sound", { "\"a\"" }), command("play_sound", { "\"a\"", "1" }), 3 },
        { command("play_sound", { "\"a\"", "1" }), command("stop_sound", {}), 1 },
        { command("play_sound", {}), command("stop_sound", { "\"a\"" }), 1 },
        { command("play_sound", { "\"a\"" }), command("stop_sound", { "\"b\"" }), 1 },
        { command("play_sound", { "\"a\"" }), command("play_sound", { "\"a\"" }), 0 },
        // Container and pulse commands: the objects decide.
        { command("set_container_state", { "$1", "2" }), command("set_container_state", { "$1", "3" }), 3 },
        { command("set_container_state", { "$1" }), command("set_container_state", { "$2" }), 1 },
        { command("pulse_objects", { "$1", "$2", "500" }), command("unpulse_objects", { "$1", "$2" }), 3 },
        { command("pulse_objects", { "$2", "$1" }), command("unpulse_objects", { "$1", "$2" }), 1 },
    };
    // Trace of the pulse rows: "$1,$2,500" against "$1,$2" gives 3 because 500 is no object, but
    // "$2,$1" against "$1,$2" gives 1, as the order of the objects counts. For animate_objects the
    // whole list is compared, so an extra "x" already lowers the result to 1.
    for (const auto& c : cases) {
        EXPECT_EQ(c.a.linkState(c.b), c.state) << qPrintable(c.a.name) << " / " << qPrintable(c.b.name);
    }
}

// Commands are paired by index across the two events, and both partners receive the same flags.
// Index 0 hides and shows $1, giving 3; index 1 plays "a" and stops "b", giving 1; index 2 has no
// partner in onUp, giving 0.
TEST(ActionScriptLinks, UpdateLinksRecomputesEveryIndex)
{
    ActionScript script(4,
        "onDown(hide_objects($1);play_sound(\"a\",1);goto_page(next));"
        "onUp(show_objects($1);stop_sound(\"b\"));");
    // A stale value is planted on the command without a partner. It must come back as 0, which
    // shows that flags are reset and not merely added to.
    script.events[0].commands[2].linkFlags = 3;
    script.updateLinks(0);
    EXPECT_EQ(script.events[0].commands[0].linkFlags, 3);
    EXPECT_EQ(script.events[1].commands[0].linkFlags, 3);
    EXPECT_EQ(script.events[0].commands[1].linkFlags, 1);
    EXPECT_EQ(script.events[1].commands[1].linkFlags, 1);
    EXPECT_EQ(script.events[0].commands[2].linkFlags, 0);

    // From index 1 on, index 0 stays as it was.
    script.events[0].commands[0].linkFlags = 0;
    // Both flags are cleared by hand, and only the one at index 1 may return. The 0 at index 0
    // differs from the 3 a recalculation would give, so it proves that index was not touched.
    script.events[1].commands[1].linkFlags = 0;
    // The earlier updateLinks(0) may have logged as well; clearing here leaves just the lines of
    // the next call.
    debugLog().clear();
    script.updateLinks(1);
    EXPECT_EQ(script.events[0].commands[0].linkFlags, 0);
    EXPECT_EQ(script.events[1].commands[1].linkFlags, 1);
    // One line per index visited. The run goes up to the longer event: onDown has three commands
    // and onUp two, so index 2 is visited although only one side has a command there.
    EXPECT_EQ(debugLog(), list({ "- updateLink @ 1", "- updateLink @ 2" }));

    // A script of one event, or three, is left alone.
    ActionScript one(2, "onClick(show_objects($1));");
    // A value that a recalculation could not leave unnoticed, as this command has no partner. It
    // has to survive both the loop and the direct call for a single index.
    one.events[0].commands[0].linkFlags = 3;
    one.updateLinks(0);
    one.updateLink(0);
    EXPECT_EQ(one.events[0].commands[0].linkFlags, 3);
}

// Copies from the source event to the command at the same index in the target event; how much is
// copied depends on the source command. Show and hide also replace the target's name with the
// opposite of the source's, whatever stood there: with hide_objects($1) as source, goto_page(next)
// becomes show_objects($1).
TEST(ActionScriptLinks, MirrorsTheLinkedPartOfACommand)
{
    const struct {
        const char* text; // kind 4
        // The index is a position in the command list of both events. Source and target are event
        // numbers, 0 for onDown and 1 for onUp, so "0, 1, 0" mirrors from onUp back to onDown.
        int index, source, target;
        const char* mirrored;
    } cases[] = {
        // Show and hide swap names; the parameters are copied.
        { "onDown(show_objects($1,$2));onUp(show_objects($3));", 0, 0, 1,
            "onDown(show_objects($1,$2));onUp(hide_objects($1,$2));" },
        { "onDown(hide_objects($1));onUp(goto_page(next));", 0, 0, 1,
            "onDown(hide_objects($1));onUp(show_objects($1));" },
        { "onDown(show_layers($1));onUp(x());", 0, 0, 1, "onDown(show_layers($1));onUp(hide_layers($1));" },
        { "onDown(hide_layers($1));onUp(x());", 0, 0, 1, "onDown(hide_layers($1));onUp(show_layers($1));" },
        { "onDown(show_objects($1));onUp(show_objects($2));", 0, 1, 0,
            "onDown(hide_objects($2));onUp(show_objects($2));" },
        // Other commands copy the parameters and keep the target's name.
        { "onDown(animate_objects($1,x));onUp(deanimate_objects());", 0, 0, 1,
            "onDown(animate_objects($1,x));onUp(deanimate_objects($1,x));" },
        // A sound's first parameter only.
        { "onDown(play_sound(\"a.wav\",1));onUp(stop_sound(\"b.wav\",x));", 0, 0, 1,
            "onDown(play_sound(\"a.wav\",1));onUp(stop_sound(\"a.wav\",x));" },
        // Container and pulse commands: the source's objects, the target's
        // other values.
        { "onDown(pulse_objects($1,$2,500));onUp(unpulse_objects($3,7));", 0, 0, 1,
            "onDown(pulse_objects($1,$2,500));onUp(unpulse_objects($1,$2,7));" },
        { "onDown(set_container_state($1,on));onUp(set_container_state(off,$2));", 0, 0, 1,
            "onDown(set_container_state($1,on));onUp(set_container_state($1,off));" },
        // Nothing without a command at the index on both sides, or with an
        // event out of range.
        { "onDown(show_objects($1));onUp();", 0, 0, 1, "onDown(show_objects($1));onUp();" },
        { "onDown(a();show_objects($1));onUp(b());", 1, 0, 1, "onDown(a();show_objects($1));onUp(b());" },
        { "onDown(show_objects($1));onUp(x());", 0, 0, 2, "onDown(show_objects($1));onUp(x());" },
        { "onDown(show_objects($1));onUp(x());", -1, 0, 1, "onDown(show_objects($1));onUp(x());" },
    };
    for (const auto& c : cases) {
        ActionScript script(4, c.text);
        // No flags are set before this call, and mirroring still happens: the single form does not
        // depend on them, unlike mirrorLinkedCommands. In the container row the result is "$1,off"
        // because the source's objects are put first and the target's own object $2 is dropped.
        script.mirrorLinkedCommand(c.index, c.source, c.target);
        EXPECT_EQ(script.toText(), c.mirrored) << c.text;
    }
}

// A sound command without parameters has no file to give: mirroring from
// it changes nothing; mirroring into it gives it the file as its only
// parameter. The source is never changed.
TEST(ActionScriptLinks, MirroringASoundWithoutParametersKeepsTheOtherSide)
{
    ActionScript fromBare(4, "onDown(play_sound());onUp(stop_sound(\"b.wav\",2));");
    fromBare.mirrorLinkedCommand(0, 0, 1);
    EXPECT_EQ(fromBare.toText(), "onDown(play_sound());onUp(stop_sound(\"b.wav\",2));");

    // Only the file crosses over. The source's second parameter, 3, is not copied, so stop_sound
    // ends up with one parameter.
    ActionScript intoBare(4, "onDown(play_sound(\"a.wav\",3));onUp(stop_sound());");
    intoBare.mirrorLinkedCommand(0, 0, 1);
    EXPECT_EQ(intoBare.toText(), "onDown(play_sound(\"a.wav\",3));onUp(stop_sound(\"a.wav\"));");
    // Mirrors back in the other direction: replacing the first parameter of play_sound must leave
    // its second one, 3, in place.
    intoBare.mirrorLinkedCommand(0, 1, 0);
    EXPECT_EQ(intoBare.events[0].commands[0].parameters, list({ "\"a.wav\"", "3" }));
}

// Each index is mirrored from the first event to the second according to the flags on the first
// event's command. Here index 1 is flagged there, so "b" becomes "a". Index 0 has no flags, and
// index 2 is flagged on the second event alone, so both keep their differing objects.
TEST(ActionScriptLinks, MirrorLinkedCommandsFollowsTheFirstEventsFlags)
{
    ActionScript script(4,
        "onDown(hide_objects($1);play_sound(\"a\");lock_objects($5));"
        "onUp(show_objects($2);stop_sound(\"b\");unlock_objects($6));");
    // The flags are set by hand, and updateLinks must not run in between: it would recompute them
    // from the parameters, and with "a" against "b" this pair would not get both.
    script.events[0].commands[1].linkFlags = ActionCommand::LinkedFlag | ActionCommand::ComplementaryFlag;
    script.events[1].commands[2].linkFlags = ActionCommand::LinkedFlag;
    script.mirrorLinkedCommands();
    EXPECT_EQ(script.toText(),
        "onDown(hide_objects($1);play_sound(\"a\");lock_objects($5));"
        "onUp(show_objects($2);stop_sound(\"a\");unlock_objects($6));");
}

// A script takes an object list when it has one event with one suitable command, or two events
// whose single commands are fully linked. The new objects replace the old ones in both events.
// Other values are kept behind them, except for the locate and valuate commands, which drop them.
TEST(ActionScriptObjectList, AppliesAListToOneAndTwoEventScripts)
{
    const struct {
        int kind;
        const char* text;
        // Split at commas, with empty pieces kept: "$2,,$3" becomes three parameters.
        const char* objects;
        bool applied;
        const char* written;
    } cases[] = {
        { 4, "onDown(hide_objects($1,x));onUp(show_objects($1,x));", "$4,$5", true,
            "onDown(hide_objects($4,$5,x));onUp(show_objects($4,$5,x));" },
        { 2, "onClick(locate_objects($1,x));", "$4,$5", true, "onClick(locate_objects($4,$5));" },
        { 2, "onClick(valuate_objects($1,x));", "$4", true, "onClick(valuate_objects($4));" },
        { 2, "onClick(locate_objects_ex($1,x));", "$4", true, "onClick(locate_objects_ex($4));" },
        { 2, "onClick(pulse_objects($1, 500 ,$2));", "$9", true, "onClick(pulse_objects($9,500));" },
        { 4, "onDown(pulse_objects($1,500));onUp(unpulse_objects($1));", "$9", true,
            "onDown(pulse_objects($9,500));onUp(unpulse_objects($9));" },
        { 16, "onEnter(show_layers($1));", "$2,,$3", true, "onEnter(show_layers($2,,$3));" },
        // Not object-list scripts: nothing changes.
        { 4, "onDown(hide_objects($1));onUp(show_objects($2));", "$4", false,
            "onDown(hide_objects($1));onUp(show_objects($2));" },
        { 4, "onDown(play_sound(\"a\"));onUp(stop_sound(\"a\"));", "$4", false,
            "onDown(play_sound(\"a\"));onUp(stop_sound(\"a\"));" },
        { 2, "onClick(goto_page(next));", "$4", false, "onClick(goto_page(next));" },
        { 2, "onClick(show_objects($1);hide_objects($2));", "$4", false,
            "onClick(show_objects($1);hide_objects($2));" },
        { 2, "onDown(show_objects($1));", "$4", false, "onDown(show_objects($1));onClick();" },
        { 4, "onDown(hide_objects($1));onUp();", "$4", false, "onDown(hide_objects($1));onUp();" },
    };
    for (const auto& c : cases) {
        // For kind 2 with only onDown in the text, the reader adds onClick. The script then has
        // two events, the second without a command, and is refused.
        ActionScript script(c.kind, c.text);
        // The return value and the text are checked together, because a refused list must leave
        // the script as it was. In the pulse row " 500 " is also trimmed to "500" and moved behind
        // the new object.
        EXPECT_EQ(script.setObjectList(c.objects), c.applied) << c.text;
        EXPECT_EQ(script.toText(), c.written) << c.text;
    }

    // An empty list leaves one empty parameter; other values come after it.
    ActionScript empty(2, "onClick(show_objects($1));");
    ASSERT_TRUE(empty.setObjectList(""));
    EXPECT_EQ(empty.events[0].commands[0].parameters, list({ "" }));

    // The check refreshes the link flags on the way.
    ActionScript linked(4, "onDown(lock_objects($1));onUp(unlock_objects($1));");
    // The flags are still 0 after reading. The check needs to know whether the two commands are
    // linked, so calling it changes the script even though it looks like a plain question.
    EXPECT_TRUE(linked.isObjectListAction());
    EXPECT_EQ(linked.events[0].commands[0].linkFlags, 3);
    EXPECT_EQ(linked.events[1].commands[0].linkFlags, 3);
}

// Kinds 2, 4 and 8 map to the button modes 0, 1 and 2, and the other kinds here to -1. Toggling
// moves between 4 and 8 and leaves the rest alone.
TEST(ActionScript, ButtonModeAndToggle)
{
    const struct {
        int kind, mode, toggledOn, toggledOff;
    } cases[] = {
        { 2, 0, 2, 2 },
        { 4, 1, 8, 4 },
        { 8, 2, 8, 4 },
        { 1, -1, 1, 1 },
        { 16, -1, 16, 16 },
        { 32, -1, 32, 32 },
        { 0, -1, 0, 0 },
    };
    for (const auto& c : cases) {
        ActionScript script(c.kind);
        EXPECT_EQ(script.buttonMode(), c.mode) << c.kind;
        script.setToggleButton(true);
        EXPECT_EQ(script.kind, c.toggledOn) << c.kind;
        // Works on the result of the call before it, not on the row's kind: 4 goes to 8 and then
        // back to 4, while 8 stays 8 and then becomes 4. A script that began as 8 is therefore not
        // restored.
        script.setToggleButton(false);
        EXPECT_EQ(script.kind, c.toggledOff) << c.kind;
    }
}

// Quoting puts a backslash before quotes and backslashes and adds the outer pair. Unquoting
// removes the outer pair only when both ends have one, and undoes the escapes even in text without
// quotes.
TEST(ActionParameters, QuoteAndUnquote)
{
    EXPECT_EQ(quoteParameter("say \"hi\""), "\"say \\\"hi\\\"\"");
    // The eight characters of the input plus two backslashes and two outer quotes make 12.
    EXPECT_EQ(quoteParameter("say \"hi\"").size(), 12);
    EXPECT_EQ(quoteParameter(""), "\"\"");
    // The trailing backslash has to be doubled, or it would escape the closing quote.
    EXPECT_EQ(quoteParameter("a\\"), "\"a\\\\\"");
    const struct {
        const char* text;
        const char* plain;
    } cases[] = {
        { "\"", "\"" },
        { "a\\\\b", "a\\b" },
        { "\"\"", "" },
        { "\"a,b\"", "a,b" },
        { "\"a", "\"a" },
        { "a\"", "a\"" },
        { "\"\\\"\"", "\"" },
        { "\"\\\\\\\"\"", "\\\"" },
        { "$1", "$1" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(unquoteParameter(c.text), c.plain) << c.text;
}

// The whole text must have the form name="value". Inside the value a backslash may stand only
// before a quote or another backslash, so "b\c" fails, and in "b\" the last quote counts as
// escaped and the value is left open.
TEST(ActionParameters, NamedParameterPattern)
{
    const struct {
        const char* text;
        const char* name; // null: no match
        const char* value;
    } cases[] = {
        { "orientation=\"portrait\"", "orientation", "portrait" },
        { "exclusive=\"1\"", "exclusive", "1" },
        { "k=\"\"", "k", "" },
        { "v=\"a\\\"b\\\\\"", "v", "a\\\"b\\\\" },
        { " orientation=\"portrait\"", nullptr, nullptr },
        { "a=\"x\"y", nullptr, nullptr },
        { "a=\"b\\\"", nullptr, nullptr },
        { "a=\"b\\c\"", nullptr, nullptr },
        { "=\"b\"", nullptr, nullptr },
        { "a=b", nullptr, nullptr },
    };
    for (const auto& c : cases) {
        // A separate, changeable object for each row, because indexIn() stores its captures in the
        // expression and cap() reads them from there.
        QRegExp pattern = actionNamedParameterRegExp();
        // indexIn() would also find a match in the middle of a text. That the rows with a leading
        // blank or a trailing "y" fail shows that the pattern itself is tied to both ends.
        const bool matched = pattern.indexIn(QLatin1String(c.text)) >= 0;
        EXPECT_EQ(matched, c.name != nullptr) << c.text;
        if (matched && c.name) {
            EXPECT_EQ(pattern.cap(1), c.name);
            // The captured value still has its escapes: for v="a\"b\\" the backslashes are all
            // there, so a caller who wants plain text must undo them.
            EXPECT_EQ(pattern.cap(2), c.value);
        }
    }
}

TEST(ActionScript, DumpListsEventsCommandsAndFlags)
{
    ActionScript script(4, "onDown(hide_objects($1,x));onUp(show_objects($1,x);goto_page(next));");
    // Needed before dump(), since reading leaves the flags at 0 and the output would show "(--)"
    // everywhere. It writes log lines of its own, so the log is cleared after this call and not
    // before it.
    script.updateLinks(0);
    debugLog().clear();
    script.dump();
    // Flags of 3 appear as "(cL)" and flags of 0 as "(--)". Events are indented by one tab and
    // commands by two, with the parameters quoted and joined by commas.
    EXPECT_EQ(debugLog(),
        list({ "Action_____________________", "\t\"onDown\"", "\t\t\"hide_objects\" (cL): \"$1\",\"x\"",
            "\t\"onUp\"", "\t\t\"show_objects\" (cL): \"$1\",\"x\"", "\t\t\"goto_page\" (--): \"next\"" }));
}

} // namespace
