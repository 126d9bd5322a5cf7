/*
 * Pins the preset table and the ways between a preset name and an action script. buttonPresetMode
 * and buttonPresetScript go from a name to its row, while buttonPresetName goes back by comparing
 * a script with the rows, and ActionScript::presetName adds rules of its own on top. Row order is
 * part of the behaviour, since several rows can fit the same script, so moving a row can change
 * the name a script gets.
 */
#include <gtest/gtest.h>

#include "qt_print.h"
#include "ui/models/button_presets.h"

namespace {

TEST(ButtonPresets, TableRowsInOrder)
{
    // An ASSERT, because the rows below are read by fixed index up to 22; a shorter table would be
    // read past its end.
    ASSERT_EQ(ButtonActionPresetCount, 23);
    const struct {
        int row;
        const char* name;
        int kind;
        const char* script;
        int mode;
    } rows[] = {
        { 0, "previous_page_action", 2, "onClick(goto_page(previous));", 0 },
        { 7, "open_url_action", 2, "onClick(open_url(\"http://\"));", 1 },
        { 12, "hideshow_action", 4, "onDown(hide_objects());onUp(show_objects());", 1 },
        { 15, "print_page_action", 2, "onClick(print_page(orientation=\"portrait\"));", 0 },
        { 21, "generic_toggle_action", 4, "onDown();onUp();", 2 },
        { 22, "sequence_recording_action", 2, "onClick(sequence_recording());", 0 },
    };
    for (const auto& r : rows) {
        const ButtonActionPreset& preset = ButtonActionPresets[r.row];
        EXPECT_STREQ(preset.name, r.name);
        EXPECT_EQ(preset.kind, r.kind);
        EXPECT_STREQ(preset.script, r.script);
        EXPECT_EQ(preset.mode, r.mode);
    }
    // Every row's script reads back as written, its default events present.
    for (int i = 0; i < ButtonActionPresetCount; ++i) {
        const ButtonActionPreset& preset = ButtonActionPresets[i];
        // The table must hold text exactly as the writer produces it. A kind 2 row without
        // onClick, for example, would gain "onClick();" when read and no longer equal its own
        // text.
        EXPECT_EQ(ActionScript(preset.kind, preset.script).toText(), preset.script) << preset.name;
    }
}

// Names are compared exactly, so "Next_page_action" is as unknown as an empty name. An unknown
// name gives mode 0, which real presets such as next_page_action have too; to tell them apart,
// look at whether the script is empty.
TEST(ButtonPresets, LookupsByNameTakeTheFirstRow)
{
    const struct {
        const char* name;
        int mode;
        const char* script; // empty: a script without events
        // -1 marks a name that has no row. It is a sign for this table alone and is not compared
        // with script.kind.
        int kind;
    } cases[] = {
        { "next_page_action", 0, "onClick(goto_page(next));", 2 },
        { "goto_page_action", 1, "onClick(goto_page(next));", 2 },
        { "generic_push_action", 2, "onClick();", 2 },
        { "sound_action", 1, "onDown(play_sound());onUp(stop_sound());", 4 },
        { "print_page_action", 0, "onClick(print_page(orientation=\"portrait\"));", 2 },
        { "no_such_action", 0, "", -1 },
        { "Next_page_action", 0, "", -1 },
        { "", 0, "", -1 },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(buttonPresetMode(c.name), c.mode) << c.name;
        const ActionScript script = buttonPresetScript(c.name);
        EXPECT_EQ(script.toText(), c.script) << c.name;
        EXPECT_EQ(script.isEmpty(), c.kind < 0) << c.name;
        // For unknown names just the missing events are checked; which kind such a script carries
        // is left open.
        if (c.kind >= 0) {
            EXPECT_EQ(script.kind, c.kind) << c.name;
        }
    }
    // goto_page() reads without parameters.
    EXPECT_TRUE(ActionScript(2, ButtonActionPresets[6].script).events[0].commands[0].parameters.isEmpty());
}

// Going back from a script is looser than a lookup by name. The kind 8 script finds
// hideshow_action, which the table holds with kind 4, and goto_page(5) finds goto_page_action. The
// two functions can also disagree: select_tool(point_tool,1) has no matching row but is named
// "point_tool" after its first parameter, and this holds for the onClick script, not for the one
// with onDown and onUp.
TEST(ButtonPresets, ScriptsLeadBackToTheirPreset)
{
    const struct {
        int kind;
        const char* script;
        const char* buttonPresetName; // null: none
        const char* presetName;       // null: none
    } cases[] = {
        // Row order decides.
        { 2, "onClick(goto_page(next));", "next_page_action", "next_page_action" },
        { 2, "onClick(goto_page(last));", "next_page_action", "next_page_action" },
        { 2, "onClick(goto_page(first));", "previous_page_action", "previous_page_action" },
        { 2, "onClick(goto_page(latest_displayed));", "previous_page_action", "previous_page_action" },
        { 2, "onClick(goto_page(5));", "goto_page_action", "goto_page_action" },
        { 2, "onClick(goto_page());", "goto_page_action", "goto_page_action" },
        // An empty preset parameter matches anything; a script may carry more.
        { 4, "onDown(hide_objects($1,$2));onUp(show_objects($1,$2));", "hideshow_action", "hideshow_action" },
        { 8, "onDown(hide_objects($1,$2));onUp(show_objects($1,$2));", "hideshow_action", "hideshow_action" },
        { 4, "onDown(play_sound(\"a.wav\",1));onUp(stop_sound(\"a.wav\"));", "sound_action", "sound_action" },
        { 2, "onClick(print_page(orientation=\"landscape\"));", "print_page_action", "print_page_action" },
        { 2, "onClick(print_page(orientation=\"portrait\"));", "print_page_action", "print_page_action" },
        { 2, "onClick(open_url(\"http://\",x));", "open_url_action", "open_url_action" },
        // A non-empty preset parameter must be equal.
        { 2, "onClick(open_url(\"http://example.org\"));", nullptr, nullptr },
        // Event and command names, counts and order must agree.
        { 4, "onUp(show_objects($1));onDown(hide_objects($1));", nullptr, nullptr },
        { 2, "onClick(goto_page(next);play_beep());", nullptr, nullptr },
        { 2, "onClick(goto_page(next));onDown();", nullptr, nullptr },
        // No command in the first event: no preset name, though the matcher
        // finds the generic rows.
        { 2, "onClick();", "generic_push_action", nullptr },
        { 4, "onDown();onUp();", "generic_toggle_action", nullptr },
        { 4, "onDown();onUp(show_objects($1));", nullptr, nullptr },
        // A select_tool button is named by its tool.
        { 2, "onClick(select_tool(point_tool,1));", nullptr, "point_tool" },
        { 2, "onClick(select_tool());", nullptr, nullptr },
        { 4, "onDown(select_tool(point_tool));onUp();", nullptr, nullptr },
        { 0, "", nullptr, nullptr },
    };
    for (const auto& c : cases) {
        const ActionScript script(c.kind, c.script);
        const QString matched = buttonPresetName(script);
        const QString named = script.presetName();
        // Null is checked on its own because a null QString compares equal to an empty one; a
        // plain comparison could not tell "no preset" from an empty name.
        EXPECT_EQ(matched.isNull(), c.buttonPresetName == nullptr) << c.script;
        EXPECT_EQ(named.isNull(), c.presetName == nullptr) << c.script;
        // Keeps the null pointers of rows without a name out of the comparison with a string.
        if (c.buttonPresetName) {
            EXPECT_EQ(matched, c.buttonPresetName) << c.script;
        }
        if (c.presetName) {
            EXPECT_EQ(named, c.presetName) << c.script;
        }
    }
}

} // namespace
