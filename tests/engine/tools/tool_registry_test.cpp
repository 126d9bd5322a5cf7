// The tool table, the activation table, activation with its settings, the
// keys on the current tool and the document's tool entry points.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "document/doc_record.h"
#include "document/doc_tools.h"
#include "document/tool_table.h"
#include "formats/res_catalog.h"
#include "kernel/util.h"
#include "tool_fixture.h"
#include "tools/tool_activate.h"
#include "tools/tool_settings.h"

namespace {

TEST(ToolTable, LookupsByNameAndId)
{
    // A name must match whole and in the same case: a capital letter or a trailing space is enough
    // to miss. The answer 0 stands for a miss as well as for the dash, so it can never be a real
    // command.
    struct Case {
        const char* name;
        int32_t id;
    } by_name[] = {
        {"-", 0}, {"next_page_action", -2}, {"pointer_tool", 1}, {"sequence_recording_action", -13},
        {"volume_tool", 86}, {"angle_bisector_tool", 52}, {"Point_tool", 0}, {"point_tool ", 0}, {"", 0},
    };
    for (const Case& c : by_name)
        EXPECT_EQ(tool_id_from_name(c.name), c.id) << c.name;
    EXPECT_EQ(tool_id_from_name(nullptr), 0);

    EXPECT_STREQ(tool_name_from_id(-2), "next_page_action");
    EXPECT_STREQ(tool_name_from_id(142), "sequence_creation_tool");
    // The named commands end at -13 and 142, so -14 and 143 lie just outside. 95 and 106 are
    // inside and still have no name, although fig_activate_tool accepts both as commands.
    for (int32_t id : {0, 95, 106, 143, -14})
        EXPECT_EQ(tool_name_from_id(id), nullptr) << id;
    // A command without a name gets neutral answers, with -1 for no style class, so callers need
    // not check for a row first.
    EXPECT_EQ(tool_style_class(95), -1);
    EXPECT_EQ(tool_one_shot_default(95), 0);
    EXPECT_EQ(tool_option_offered(95), 0);
    EXPECT_EQ(kToolTableCount, 144);
}

TEST(ToolTable, RowsAsDesigned)
{
    struct Row {
        const char* name;
        int32_t id, style_class, offered, one_shot;
    } rows[] = {
        {"pointer_tool", 1, -1, 0, 0},
        {"select_score_tool", 26, -1, 1, 1},
        {"text_zone_tool", 127, 10, 1, 0},
        {"text_note_tool", 128, 11, 1, 0},
        {"set_pen_size_tool", 33, -1, 1, 0},
        {"set_point_shape_tool", 32, -1, 1, 0},
        {"measurement_transfer_tool", 57, 0, 1, 0},
        {"vector_tool", 47, 2, 1, 0},
        {"arc_of_circle_tool", 58, 4, 1, 0},
        {"expression_instantiation_tool", 91, 9, 1, 0},
        {"container_property_tool", 90, 9, 1, 0},
        {"boolean_not_tool", 101, 9, 1, 0},
        {"media_tool", 104, 28, 1, 0},
        {"model3_tool", 105, 20, 1, 0},
        {"trace_tool", 113, 30, 1, 0},
        {"cylinder_by_circle_and_number_tool", 121, 17, 1, 0},
        {"rp_icosahedron_tool", 120, 15, 1, 0},
        {"macro_inputs_tool", 134, -1, 0, 0},
        {"macro_outputs_tool", 135, -1, 0, 0},
        {"free_net_tool", 124, 16, 1, 1},
        {"free_net_oneclic_tool", 125, 16, 1, 1},
        {"container_tool", 126, 31, 1, 0},
        {"virtual_compass_tool", 138, 4, 1, 0},
        {"virtual_ruler_tool", 139, -1, 1, 0},
        {"virtual_calculator_tool", 37, -1, 0, 0},
        {"slider_tool", 111, 21, 1, 0},
        {"qcm_tool", 112, 22, 1, 0},
        {"cellarray_tool", 129, 23, 1, 1},
        {"dataview_tool", 130, 24, 1, 1},
        {"axis_tool", 132, 26, 1, 0},
        {"previous_page_action", -1, -1, 1, 1},
        {"next_page_action", -2, -1, 1, 1},
        {"sequence_recording_action", -13, -1, 1, 1},
    };
    // Each row is looked up in both directions, so a name and its number cannot drift apart. The
    // columns are the style class (-1 for none), whether the tool is offered as an option, and
    // whether it is one-shot by default.
    for (const Row& r : rows) {
        EXPECT_EQ(tool_id_from_name(r.name), r.id) << r.name;
        EXPECT_STREQ(tool_name_from_id(r.id), r.name);
        EXPECT_EQ(tool_style_class(r.id), r.style_class) << r.name;
        EXPECT_EQ(tool_option_offered(r.id), r.offered) << r.name;
        EXPECT_EQ(tool_one_shot_default(r.id), r.one_shot) << r.name;
    }
}

// The function takes the command number less 2, so command 2 is index 0 and command 133 is index
// 131. Passing a command number directly would read the answer of a different tool.
TEST(ToolTable, ToolsUsableWhileCapturing)
{
    for (int32_t id : {2, 19, 20, 30, 90, 103, 126, 129, 130, 132, 133, 134, 135, 136})
        EXPECT_EQ(seq_tool_recordable(id - 2), 0) << id;
    for (int32_t id : {3, 18, 21, 37, 38, 89, 91, 127, 128, 131})
        EXPECT_EQ(seq_tool_recordable(id - 2), 1) << id;
    // Indexes -1 and 135, which are commands 1 and 137, fall off either end and count as not
    // recordable.
    EXPECT_EQ(seq_tool_recordable(-1), 0);
    EXPECT_EQ(seq_tool_recordable(135), 0);
}

class ActivationTest : public ToolFigureTest {
protected:
    // Fills in the texts that some tools need on top of the defaults. The pointers refer to string
    // literals, so nothing has to be freed. The less-than sign in the sequence name is there for
    // the escaping check further down.
    ToolSettings settings_with_texts()
    {
        ToolSettings s;
        tool_settings_defaults(&s);
        s.media_file = "m.png";
        s.model_file = "m.3ds";
        s.button_icon = "icon";
        s.button_script = "onClick(x())";
        s.sequence_name = "a<b";
        return s;
    }
};

TEST_F(ActivationTest, EachRangeReachesItsEngine)
{
    ToolSettings s = settings_with_texts();
    // The engine number is no fixed offset from the command, and later commands can have lower
    // engines: 87 gives 48, 88 gives 52 and 91 gives 49. Runs of commands share an engine, such as
    // 92, 95 and 100, which all give 50, so the cases sit mainly at the edges of those runs.
    struct Case {
        int32_t command;
        int32_t engine;
    } cases[] = {
        {1, 0}, {36, 0}, {38, 1}, {56, 19}, {57, 21}, {58, 22}, {62, 26}, {63, 27}, {68, 27}, {69, 28},
        {70, 29}, {71, 32}, {87, 48}, {88, 52}, {89, 53}, {90, 56}, {91, 49}, {92, 50}, {95, 50}, {100, 50},
        {101, 51}, {102, 55}, {103, 63}, {104, 57}, {105, 58}, {106, 59}, {110, 59}, {111, 60}, {112, 62},
        {113, 64}, {114, 66}, {115, 67}, {116, 65}, {120, 65}, {121, 68}, {142, 89},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(fig_activate_tool(&s, fig, c.command), 1) << c.command;
        EXPECT_EQ(fig->current_tool, c.command);
        EXPECT_EQ(tool->engine_tool, c.engine) << c.command;
    }
}

TEST_F(ActivationTest, CommandsWithoutARowChangeNothing)
{
    // Tool 63 is made current first so that a refused command has something to disturb. Its
    // number, its engine 27 and its three sides must all survive, which means the command is
    // checked before anything is written.
    ASSERT_EQ(fig_activate_tool(nullptr, fig, 63), 1);
    for (int32_t id : {0, -2, 143, 1000}) {
        EXPECT_EQ(fig_activate_tool(nullptr, fig, id), 0) << id;
        EXPECT_EQ(fig->current_tool, 63);
        EXPECT_EQ(tool->engine_tool, 27);
        EXPECT_EQ(fig->tool_settings.polygon_sides, 3);
    }
    EXPECT_EQ(fig_activate_tool(nullptr, nullptr, 1), 0);
}

TEST_F(ActivationTest, PolygonsPolyhedraAndComparisons)
{
    // These commands differ by settings and not by engine. Commands 65 and 68 both have five
    // sides; only the step of 2 makes the second one join every other corner.
    struct Case {
        int32_t command, sides, step;
    } polygons[] = {{63, 3, 1}, {64, 4, 1}, {65, 5, 1}, {66, 6, 1}, {67, 8, 1}, {68, 5, 2}};
    for (const Case& c : polygons) {
        ASSERT_EQ(fig_activate_tool(nullptr, fig, c.command), 1);
        EXPECT_EQ(fig->tool_settings.polygon_sides, c.sides) << c.command;
        EXPECT_EQ(fig->tool_settings.polygon_step, c.step) << c.command;
    }
    // The keywords stand in command order, so the index is the command less 92: 92 gives eq and
    // 100 gives xor. Reordering either side would silently change the comparison.
    const char* keywords[] = {"eq", "neq", "lt", "lte", "gt", "gte", "and", "or", "xor"};
    for (int32_t id = 92; id <= 100; ++id) {
        ASSERT_EQ(fig_activate_tool(nullptr, fig, id), 1);
        EXPECT_STREQ(fig->tool_settings.comparison, keywords[id - 92]) << id;
    }
    for (int32_t id = 116; id <= 120; ++id) {
        ASSERT_EQ(fig_activate_tool(nullptr, fig, id), 1);
        // The code follows from the command: 116 gives 3 and 120 gives 7.
        EXPECT_EQ(fig->tool_settings.polyhedron_code, id - 113);
    }
}

TEST_F(ActivationTest, SliderSettings)
{
    ToolSettings out;
    int32_t id = 0;
    // Null settings give the figure's own defaults, a slider from 0 to 1 of length 3. The document
    // supplies different ones when a tool is selected through it.
    ASSERT_EQ(fig_activate_tool(nullptr, fig, 111), 1);
    ASSERT_EQ(fig_get_tool_state(&out, fig, &id), 1);
    EXPECT_EQ(id, 111);
    EXPECT_EQ(out.slider_value, 0.5);
    EXPECT_EQ(out.slider_min, 0.0);
    EXPECT_EQ(out.slider_max, 1.0);
    EXPECT_EQ(out.slider_steps, 11);
    EXPECT_EQ(out.slider_length, 3.0);
    EXPECT_EQ(out.slider_thickness, 0.35);

    ToolSettings given;
    tool_settings_defaults(&given);
    // The bounds come in reversed and are swapped to 2 and 4 before the value is limited, so 9
    // becomes 4. Limiting against the unswapped pair would have no valid range. One step is raised
    // to 2, enough for both ends.
    given.slider_min = 4.0;
    given.slider_max = 2.0;
    given.slider_value = 9.0;
    given.slider_steps = 1;
    ASSERT_EQ(fig_activate_tool(&given, fig, 111), 1);
    fig_get_tool_state(&out, fig, &id);
    EXPECT_EQ(out.slider_min, 2.0);
    EXPECT_EQ(out.slider_max, 4.0);
    EXPECT_EQ(out.slider_value, 4.0);
    EXPECT_EQ(out.slider_steps, 2);
}

TEST_F(ActivationTest, SettingsAreKeptPositiveAndReadBack)
{
    ToolSettings s = settings_with_texts();
    // Each value breaks a different rule. Negative sizes lose their sign (-2 becomes 2, -40
    // becomes 40), a zero height becomes 0.0001, and an option out of range falls back to a valid
    // one: 5 to 1 for media, 7 to 0 for buttons.
    s.media_width = -2.0;
    s.media_option = 5;
    s.trace_capacity = -40;
    s.solid_height = 0.0;
    s.button_option = 7;
    ToolSettings out;
    int32_t id = 0;

    ASSERT_EQ(fig_activate_tool(&s, fig, 104), 1);
    fig_get_tool_state(&out, fig, &id);
    EXPECT_EQ(out.media_width, 2.0);
    EXPECT_EQ(out.media_option, 1);
    // The file name is an input only and is not read back. The figure keeps its own copy, at a
    // different address, so the caller's string may go away after activation.
    EXPECT_EQ(out.media_file, nullptr);
    EXPECT_STREQ(fig->tool_settings.media_name, "m.png");
    EXPECT_NE(fig->tool_settings.media_name, s.media_file);

    ASSERT_EQ(fig_activate_tool(&s, fig, 113), 1);
    fig_get_tool_state(&out, fig, &id);
    EXPECT_EQ(out.trace_capacity, 40);
    // The texts belong to the current tool, so activating another one drops the media name.
    EXPECT_EQ(fig->tool_settings.media_name, nullptr);

    ASSERT_EQ(fig_activate_tool(&s, fig, 121), 1);
    fig_get_tool_state(&out, fig, &id);
    EXPECT_EQ(out.solid_height, 0.0001);
    ASSERT_EQ(fig_activate_tool(nullptr, fig, 114), 1);
    fig_get_tool_state(&out, fig, &id);
    // Without settings the height is the default 3, not the 0.0001 left by the activation before.
    EXPECT_EQ(out.solid_height, 3.0);

    ASSERT_EQ(fig_activate_tool(&s, fig, 108), 1);
    fig_get_tool_state(&out, fig, &id);
    EXPECT_EQ(out.button_option, 0);
    EXPECT_STREQ(fig->tool_settings.button_texts[1], "onClick(x())");

    // Tool 142 is one-shot whatever the caller asks, so the 0 given here ends up as 1. The
    // sequence name is stored with its less-than sign escaped, ready to be placed in markup.
    s.one_shot = 0;
    ASSERT_EQ(fig_activate_tool(&s, fig, 142), 1);
    EXPECT_STREQ(fig->tool_settings.sequence_text, "a&lt;b");
    EXPECT_EQ(fig->tool_settings.one_shot, 1);
}

TEST_F(ActivationTest, SettingsRequiredToolsRefuseWithoutSettings)
{
    ToolSettings s = settings_with_texts();
    // Going through 38, 104 and 38 again leaves the figure on a plain tool after one that stored
    // texts, so a refusal is tested against a used state. Both the command and its engine must
    // stay as they were.
    for (int32_t id : {104, 105, 106, 110, 113, 136, 142}) {
        ASSERT_EQ(fig_activate_tool(&s, fig, 38), 1);
        ASSERT_EQ(fig_activate_tool(&s, fig, 104), 1);
        ASSERT_EQ(fig_activate_tool(&s, fig, 38), 1);
        EXPECT_EQ(fig_activate_tool(nullptr, fig, id), 0) << id;
        EXPECT_EQ(fig->current_tool, 38) << id;
        EXPECT_EQ(tool->engine_tool, 1) << id;
    }
    // A refusal for want of settings is not wholly without effect: the media name stored for tool
    // 104 is gone afterwards, unlike with a command that has no row.
    ASSERT_EQ(fig_activate_tool(&s, fig, 104), 1);
    EXPECT_EQ(fig_activate_tool(nullptr, fig, 105), 0);
    EXPECT_EQ(fig->tool_settings.media_name, nullptr);
}

TEST_F(ActivationTest, EscapeTakesBackThePickThenLeavesTheTool)
{
    ASSERT_EQ(fig_activate_tool(nullptr, fig, 44), 1);
    FigObject* fresh = point();
    tool_hold_object(tool, TOOL_ROLE_INPUTS, fresh, 1);
    // Holding an object does not advance the step, so the test sets it to match the one input.
    tool->step = 1;
    ASSERT_EQ(fig_tool_escape(fig), 1);
    EXPECT_EQ(fig->current_tool, 44);
    EXPECT_EQ(tool->inputs.count, 0);
    EXPECT_EQ(object_count(), 0);
    // The first Escape used up the pick and deleted the provisional point. With nothing left to
    // take back, the second returns to the pointer, command 1 on engine 0.
    ASSERT_EQ(fig_tool_escape(fig), 1);
    EXPECT_EQ(fig->current_tool, 1);
    EXPECT_EQ(tool->engine_tool, 0);
    EXPECT_EQ(fig_tool_escape(nullptr), 0);
}

TEST_F(ActivationTest, EscapeWithAOneShotToolAlwaysReturnsToThePointer)
{
    ToolSettings s;
    tool_settings_defaults(&s);
    s.one_shot = 1;
    ASSERT_EQ(fig_activate_tool(&s, fig, 38), 1);
    // The pick is an existing point held with 0, so one Escape leaves the tool despite the pick
    // and the point itself stays in the figure.
    tool_hold_object(tool, TOOL_ROLE_INPUTS, point(), 0);
    ASSERT_EQ(fig_tool_escape(fig), 1);
    EXPECT_EQ(fig->current_tool, 1);
    EXPECT_EQ(object_count(), 1);
}

TEST_F(ActivationTest, EscapeClearsValuatedObjectsOfAChooseTool)
{
    ASSERT_EQ(fig_activate_tool(nullptr, fig, 12), 1);
    FigObject* a = point();
    // Marked objects play the part of picks for this tool: the first Escape clears the mark and
    // stays, and only the second, with none marked, goes to the pointer.
    fig_set_object_flags(fig, a, 1, STATE_VALUED);
    ASSERT_EQ(fig_tool_escape(fig), 1);
    EXPECT_EQ(fig->current_tool, 12);
    EXPECT_EQ(a->state & STATE_VALUED, 0u);
    ASSERT_EQ(fig_tool_escape(fig), 1);
    EXPECT_EQ(fig->current_tool, 1);
}

TEST_F(ActivationTest, BackspaceEnterAndAbandonWorkOnThePicks)
{
    ASSERT_EQ(fig_activate_tool(nullptr, fig, 60), 1);
    FigObject* existing = point();
    // One existing and two provisional points are picked. Backspace removes the last, so inputs
    // and objects both drop from 3 to 2; abandoning then clears the other two picks but deletes
    // just the provisional one, leaving 1 object.
    tool_hold_object(tool, TOOL_ROLE_INPUTS, existing, 0);
    tool_hold_object(tool, TOOL_ROLE_INPUTS, point(), 1);
    tool_hold_object(tool, TOOL_ROLE_INPUTS, point(), 1);
    ASSERT_EQ(fig_tool_backspace(fig), 1);
    EXPECT_EQ(tool->inputs.count, 2);
    EXPECT_EQ(object_count(), 2);
    ASSERT_EQ(fig_tool_enter(fig), 1);
    EXPECT_EQ(fig->current_tool, 60);
    ASSERT_EQ(fig_abandon_tool_input(fig), 1);
    EXPECT_EQ(tool->inputs.count, 0);
    EXPECT_EQ(object_count(), 1);
    EXPECT_EQ(fig->current_tool, 60);
}

TEST_F(ActivationTest, CallbacksSetStateBitsAndStyle)
{
    FigObject* a = point();
    tool_hold_object(tool, TOOL_ROLE_CANDIDATE, a, 1);
    // The callbacks are called directly, with the user data the tool would pass, so no pointer
    // events are needed.
    tool->set_ghost(a, tool->user_data, 1);
    tool->set_hidden(a, tool->user_data, 1);
    EXPECT_EQ(a->state & (STATE_GHOST | STATE_MASKED), uint32_t(STATE_GHOST | STATE_MASKED));
    // Finalising does not unmask the point while the tool still has it as provisional. After
    // tool_keep_object the same call clears the bit, so the order of the two matters.
    tool->object_finalised(a, tool->user_data);
    EXPECT_EQ(a->state & STATE_MASKED, uint32_t(STATE_MASKED));
    tool_keep_object(a);
    tool->object_finalised(a, tool->user_data);
    EXPECT_EQ(a->state & STATE_MASKED, 0u);

    FigObject* b = point();
    // The two points get different bits, so the result shows a transfer and not a union: b takes
    // the move lock and template bits from a and loses its own edit lock and ghost bits.
    fig_set_object_flags(fig, a, 1, STATE_MOVE_LOCK | STATE_TEMPLATE);
    fig_set_object_flags(fig, b, 1, STATE_EDIT_LOCK | STATE_GHOST);
    tool->object_replaced(b, a, tool->user_data);
    EXPECT_EQ(b->state & (STATE_MOVE_LOCK | STATE_TEMPLATE | STATE_EDIT_LOCK | STATE_GHOST),
              uint32_t(STATE_MOVE_LOCK | STATE_TEMPLATE));
}

// The document here is a plain member with just a figure and string resources, not one made by the
// document's constructor. The test therefore frees what it owns itself, while the figure stays
// with the base fixture.
class DocToolsTest : public ToolFigureTest {
protected:
    void SetUp() override
    {
        // The base fixture must run first, because the document borrows the figure it creates.
        ToolFigureTest::SetUp();
        doc = DocRecord{};
        doc.figure = fig;
        doc.resources = res_new(nullptr, 4);
        // Only these three strings exist. A tool whose name is not among them has no readable
        // title, which the recording warning below relies on.
        const char* xml = "<r><string><id>sequence_unsupported_tool</id><value>Not while recording:</value></string>"
                          "<string><id>redefinition_tool</id><value>Redefine</value></string>"
                          "<string><id>text_zone_default_content</id><value>Type here</value></string></r>";
        ASSERT_TRUE(res_load(doc.resources, xml, int32_t(std::strlen(xml)), RES_KIND_STRING));
    }
    void TearDown() override
    {
        // The document's own data goes before the base fixture frees the figure. The message is
        // null in tests that raise no warning.
        res_free(&doc.resources);
        mem_free(doc.message.data);
        ToolFigureTest::TearDown();
    }
    DocRecord doc;
};

TEST_F(DocToolsTest, SelectingWithoutSettingsUsesTheDocumentDefaults)
{
    // An argument of -1 takes the one-shot flag from the tool table, and null settings take the
    // document's defaults: a slider of length 5 up to 10, where the figure alone would give 3 and
    // 1.
    ASSERT_EQ(doc_select_tool(&doc, 111, -1, nullptr), 1);
    EXPECT_EQ(doc.dirty, 0x7u);
    ToolSettings out;
    EXPECT_EQ(doc_get_tool(&doc, &out), 111);
    EXPECT_EQ(out.slider_length, 5.0);
    EXPECT_EQ(out.slider_thickness, 0.55);
    EXPECT_EQ(out.slider_max, 10.0);
    EXPECT_EQ(out.slider_value, 5.0);
    EXPECT_EQ(out.slider_steps, 11);
    EXPECT_EQ(out.one_shot, 0);

    // The table makes 129 one-shot, so -1 gives 1, but an explicit 0 overrides it. Any other value
    // is reduced to a flag, so 5 is stored as 1.
    struct Case {
        int32_t command, one_shot_argument, one_shot;
    } cases[] = {{129, -1, 1}, {129, 0, 0}, {38, 5, 1}, {38, -1, 0}};
    for (const Case& c : cases) {
        ASSERT_EQ(doc_select_tool(&doc, c.command, c.one_shot_argument, nullptr), 1);
        EXPECT_EQ(fig->tool_settings.one_shot, c.one_shot) << c.command << " " << c.one_shot_argument;
    }

    // The figure refuses 104 and 136 when given null settings. They succeed here because the
    // document fills in settings of its own before activating.
    ASSERT_EQ(doc_select_tool(&doc, 104, -1, nullptr), 1);
    doc_get_tool(&doc, &out);
    EXPECT_EQ(out.media_width, 1.0);
    ASSERT_EQ(doc_select_tool(&doc, 136, -1, nullptr), 1);
    EXPECT_STREQ(fig->tool_settings.button_texts[0], "macro_button_default_icon");
    ASSERT_EQ(doc_select_tool(&doc, 127, -1, nullptr), 1);
    // The default content is wrapped in font markup for the text zone; the text note gets the same
    // wrapping with nothing inside.
    EXPECT_STREQ(fig->tool_settings.zone_text, "<FONT face=\"Arial\" size=\"18\">Type here</FONT>");
    ASSERT_EQ(doc_select_tool(&doc, 128, -1, nullptr), 1);
    EXPECT_STREQ(fig->tool_settings.zone_text, "<FONT face=\"Arial\" size=\"18\"></FONT>");
    EXPECT_EQ(doc.message.data, nullptr);
}

TEST_F(DocToolsTest, CallerSettingsReceiveTheOneShotFlag)
{
    ToolSettings s;
    tool_settings_defaults(&s);
    // The table's one-shot default for 26 is written into the caller's struct, so the settings
    // passed in are changed. Command 0 is then refused and 26 stays current.
    ASSERT_EQ(doc_select_tool(&doc, 26, -1, &s), 1);
    EXPECT_EQ(s.one_shot, 1);
    EXPECT_EQ(doc_select_tool(&doc, 0, -1, &s), 0);
    EXPECT_EQ(doc_get_tool(&doc, nullptr), 26);
    EXPECT_EQ(doc_select_tool(nullptr, 1, 0, nullptr), 0);
}

TEST_F(DocToolsTest, AToolThatCannotBeRecordedWarnsWhileCapturing)
{
    // State 2 is the one that warns; state 1, tried at the end, does not. The warning does not
    // block anything: 133 is still selected.
    doc.record_state = 2;
    ASSERT_EQ(doc_select_tool(&doc, 38, -1, nullptr), 1);
    EXPECT_EQ(doc.dirty & DIRTY_MESSAGE, 0u);
    ASSERT_EQ(doc_select_tool(&doc, 133, -1, nullptr), 1);
    EXPECT_EQ(doc.dirty & DIRTY_MESSAGE, uint32_t(DIRTY_MESSAGE));
    ASSERT_NE(doc.message.data, nullptr);
    // The message is the resource text followed by an indented line with the tool's title.
    EXPECT_EQ(std::string(doc.message.data), "Not while recording:\n    - Redefine");
    EXPECT_EQ(doc.message.length, int32_t(std::strlen(doc.message.data)));
    EXPECT_EQ(doc_get_tool(&doc, nullptr), 133);

    doc.dirty = 0;
    // Tool 30 has no title among the strings, so its line ends after the dash. The new message
    // replaces the earlier one instead of being appended.
    ASSERT_EQ(doc_select_tool(&doc, 30, -1, nullptr), 1);
    EXPECT_EQ(std::string(doc.message.data), "Not while recording:\n    - ");
    doc.record_state = 1;
    doc.dirty = 0;
    ASSERT_EQ(doc_select_tool(&doc, 133, -1, nullptr), 1);
    EXPECT_EQ(doc.dirty & DIRTY_MESSAGE, 0u);
}

TEST_F(DocToolsTest, PointerChooseAndEscapeEntryPoints)
{
    EXPECT_EQ(doc_is_pointer_tool(&doc), 1);
    ASSERT_EQ(doc_select_tool(&doc, 16, 0, nullptr), 1);
    EXPECT_EQ(doc_is_choose_tool(&doc), 1);
    EXPECT_EQ(doc_is_pointer_tool(&doc), 0);
    doc.dirty = 0;
    // Nothing was marked or picked, so a single Escape reaches the pointer. It sets all three low
    // dirty bits, whereas choosing the pointer directly sets only DIRTY_TOOL.
    EXPECT_EQ(doc_escape_tool(&doc), 1);
    EXPECT_EQ(doc.dirty, 0x7u);
    EXPECT_EQ(doc_is_pointer_tool(&doc), 1);
    ASSERT_EQ(doc_select_tool(&doc, 5, 0, nullptr), 1);
    doc.dirty = 0;
    EXPECT_EQ(doc_select_pointer_tool(&doc), 1);
    EXPECT_EQ(doc.dirty, uint32_t(DIRTY_TOOL));
    EXPECT_EQ(doc_is_choose_tool(&doc), 0);
    // These entry points share one signature, so a loop over function pointers can check that each
    // answers 0 for a null document.
    for (int (*entry)(DocRecord*) : {doc_is_pointer_tool, doc_is_choose_tool, doc_select_pointer_tool,
                                     doc_escape_tool})
        EXPECT_EQ(entry(nullptr), 0);
    EXPECT_EQ(doc_get_tool(nullptr, nullptr), 0);
}

// A reset forgets every pick (a provisional one goes with it) but keeps the
// tool, unlike Escape, which takes back one pick at a time.
TEST_F(DocToolsTest, ResetForgetsThePicksAndKeepsTheTool)
{
    ASSERT_EQ(doc_select_tool(&doc, 60, 0, nullptr), 1);
    // One pick is an existing point and one is provisional, so the object count falls from 2 to 1
    // while the inputs fall to 0.
    tool_hold_object(tool, TOOL_ROLE_INPUTS, point(), 0);
    tool_hold_object(tool, TOOL_ROLE_INPUTS, point(), 1);
    ASSERT_EQ(object_count(), 2);
    doc.dirty = 0;
    EXPECT_EQ(doc_reset_tool(&doc), 1);
    EXPECT_EQ(doc.dirty, 0x7u);
    EXPECT_EQ(tool->inputs.count, 0);
    EXPECT_EQ(object_count(), 1);
    EXPECT_EQ(doc_get_tool(&doc, nullptr), 60);
    EXPECT_EQ(doc_reset_tool(nullptr), 0);
}

}  // namespace
