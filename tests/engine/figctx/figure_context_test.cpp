// The figure record as a context: its defaults, emptying it, the hook and
// drawing tables the document installs, the render entry and the small
// services.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "kernel/constructors.h"
#include "kernel/number_constructors.h"
#include "kernel/number_value.h"
#include "kernel/figure.h"
#include "kernel/figure_hooks.h"
#include "kernel/figure_queries.h"
#include "kernel/figure_layers.h"
#include "kernel/figure_settings.h"
#include "kernel/figure_state.h"
#include "kernel/object.h"
#include "kernel/object_list.h"
#include "kernel/setters.h"
#include "kernel/util.h"
#include "render/fig_render.h"

namespace {

// A figure is made for each test that needs one, and its settings, contents, hook tables,
// rendering and small queries are checked through calls and direct reads of its fields.
// FigureHolder creates it and frees it in its destructor, so an ASSERT that leaves the test early
// still releases it. Tests that select objects or set state bits first create the objects in the
// figure's own list and then run fig_init_all_object_states. Many calls are also tried with a null
// argument to pin down what a refusal returns.
struct FigureHolder {
    Figure* fig = fig_new();
    ~FigureHolder() { fig_free(&fig); }
};

// The member pointer lets one table both read and overwrite fields of a figure, with the name used
// to label a failure.
struct IntSetting {
    const char* name;
    int32_t Figure::*field;
    int32_t value;
};

// Both the test of a new figure and the test of the reset run over this table, so a new row is
// covered by the two at once.
const IntSetting kDefaultSettings[] = {
    {"pick interior", &Figure::pick_interior_mode, 2},
    {"pick hollow", &Figure::pick_hollow_mode, 1},
    {"free rotation", &Figure::free_rotation_mode, 1},
    {"block magnetization", &Figure::block_magnetization_mode, 1},
    {"tooltip", &Figure::tooltip_mode, 1},
    {"selection rectangle", &Figure::selection_rect_mode, 1},
    {"drag figure", &Figure::drag_figure_mode, 0},
    {"edit on one click", &Figure::edit_text_one_click, 0},
    {"uncheck question", &Figure::uncheck_mcq_button_mode, 0},
    {"blink", &Figure::blink_phase, 0},
    {"move lock active", &Figure::movelock_mode, 1},
    {"edit lock active", &Figure::editlock_mode, 1},
    {"authoring display", &Figure::authoring_display, 1},
    {"revealed", &Figure::revealed, 0},
    {"timer mode", &Figure::timer_mode, 1},
    {"animation state", &Figure::animation_state, 0},
    {"calculator mode", &Figure::calculator_mode, 1},
    {"calculator settable mode", &Figure::calculator_settable_mode, 1},
    {"calculator precision", &Figure::calculator_precision, 2},
};

// Shared by the new figure and the reset one. It leaves out zoom, scale and origin, because a
// reset keeps the view and those fields may then differ from their defaults.
void expect_default_settings(Figure* fig)
{
    for (const IntSetting& s : kDefaultSettings)
        EXPECT_EQ(fig->*s.field, s.value) << s.name;
    EXPECT_EQ(fig->y_down, 1);
    EXPECT_EQ(fig->grid_step, 0.5);
    for (double channel : fig->back_color)
        EXPECT_EQ(channel, 1.0);
    EXPECT_EQ(fig->event_filter, nullptr);
}

TEST(FigureContext, NewFigureHasTheDefaultSettings)
{
    FigureHolder h;
    ASSERT_NE(h.fig, nullptr);
    expect_default_settings(h.fig);
    EXPECT_EQ(h.fig->current_tool, 1);
    EXPECT_EQ(h.fig->zoom, 1.0);
    EXPECT_EQ(h.fig->px_per_unit_x, 37.8);
    EXPECT_EQ(h.fig->px_per_unit_y, 37.8);
    EXPECT_EQ(h.fig->screen_origin_x, 0);
    EXPECT_EQ(h.fig->screen_origin_y, 0);
    EXPECT_EQ(h.fig->pointer.cursor, 1);
    EXPECT_EQ(h.fig->objects->count, 0);
}

TEST(FigureContext, ResetBringsBackTheSettingsButNotTheView)
{
    FigureHolder h;
    // 77 is not a default of any row, so a field that the reset misses shows up by its name.
    for (const IntSetting& s : kDefaultSettings)
        h.fig->*s.field = 77;
    h.fig->y_down = 0;
    h.fig->grid_step = 2.0;
    h.fig->back_color[2] = 0.5;
    h.fig->zoom = 3.0;
    h.fig->screen_origin_x = 40;
    ASSERT_EQ(fig_set_event_filter(h.fig, "onEnter"), 1);
    ASSERT_EQ(fig_reset_settings(h.fig), 1);
    expect_default_settings(h.fig);
    EXPECT_EQ(h.fig->zoom, 3.0);
    EXPECT_EQ(h.fig->screen_origin_x, 40);
    EXPECT_EQ(fig_reset_settings(nullptr), 0);
}

TEST(FigureContext, ClearingEmptiesTheFigureAndKeepsItsSettings)
{
    FigureHolder h;
    Figure* fig = h.fig;
    // The pointer is kept to show that clearing empties this same list and does not swap it for a
    // new one.
    ObjectList* list = fig->objects;
    FigObject* a = obj_create_freepoint(list, 0, 0);
    FigObject* b = obj_create_freepoint(list, 1, 2);
    ASSERT_NE(obj_create_segment(list, a, b), nullptr);
    fig_init_all_object_states(fig);
    // From here each piece of state is moved away from the value expected after clearing, so that
    // the checks below cannot pass on an untouched field.
    fig_select_object(fig, a, 1);
    fig_set_layer_flags(3, fig, LAYER_ACTIVE | LAYER_DRAWABLE);
    fig_add_animated_object(a, fig);
    fig->work_ref1 = a;
    fig->work_ref2 = b;
    fig->current_tool = 40;
    fig->animation_state = 2;
    fig->pointer.inView = 1;
    fig->zoom = 2.0;
    ASSERT_EQ(fig_set_event_filter(fig, "onEnter"), 1);

    // Clearing removes the objects that a and b point to, so neither pointer is followed after
    // this call; the two work references must be null for the same reason.
    ASSERT_EQ(fig_clear_contents(fig), 1);
    EXPECT_EQ(fig->objects, list) << "the list itself stays";
    EXPECT_EQ(list->count, 0);
    EXPECT_EQ(list->first, nullptr);
    EXPECT_EQ(fig->layer_count, 0);
    EXPECT_EQ(fig->animated_count, 0);
    EXPECT_EQ(fig->count_selected, 0);
    EXPECT_EQ(fig->work_ref1, nullptr);
    EXPECT_EQ(fig->work_ref2, nullptr);
    EXPECT_EQ(fig->current_tool, 1);
    EXPECT_EQ(fig->animation_state, 0);
    EXPECT_EQ(fig->pointer.inView, 0);
    EXPECT_EQ(fig->pointer.cursor, 1);
    // Zoom and event filter count as settings and survive, whereas tool, animation state and
    // pointer go back to their starting values.
    EXPECT_EQ(fig->zoom, 2.0);
    EXPECT_STREQ(fig->event_filter, "onEnter");
    EXPECT_EQ(fig_clear_contents(nullptr), 0);
}

TEST(FigureContext, ToolSettingsTextsAreFreed)
{
    FigureHolder h;
    FigToolSettings* s = &h.fig->tool_settings;
    // The texts have to be heap copies, because the settings own them and fig_free_tool_settings
    // releases them; a string literal could not be freed.
    s->media_name = str_dup("picture.png");
    s->button_texts[2] = str_dup("Go");
    s->sequence_text = str_dup("steps");
    s->polygon_sides = 6;
    ASSERT_EQ(fig_free_tool_settings(h.fig), 1);
    EXPECT_EQ(s->media_name, nullptr);
    EXPECT_EQ(s->button_texts[2], nullptr);
    // The numbers are cleared along with the texts, not only the pointers.
    EXPECT_EQ(s->polygon_sides, 0);
    // A figure freed with texts in its settings leaves nothing behind.
    s->question_text = str_dup("Why?");
    s->zone_text = str_dup("zone");
    EXPECT_EQ(fig_free_tool_settings(nullptr), 0);
}

// Distinct bytes in every entry show that each one lands in its own place;
// the entries are compared, never called.
template <typename Table>
Table patterned_table(unsigned char seed)
{
    Table table;
    unsigned char bytes[sizeof(Table)];
    // Byte i holds seed + i modulo 256, so the bytes differ from one another as long as the table
    // is no larger than 256 bytes.
    for (size_t i = 0; i < sizeof bytes; ++i)
        bytes[i] = static_cast<unsigned char>(seed + i);
    // Copying bytes avoids reading the char array through the table's type, which the aliasing and
    // alignment rules would not allow.
    std::memcpy(&table, bytes, sizeof table);
    return table;
}

TEST(FigureHooks, TablesAreCopiedEntryByEntry)
{
    FigureHolder h;
    FigureDocumentHooks document = patterned_table<FigureDocumentHooks>(1);
    // A seed other than the document table's keeps the two patterns apart, so storing one table in
    // the other's place would be noticed.
    FigureEventHooks events = patterned_table<FigureEventHooks>(101);
    ASSERT_EQ(fig_set_document_hooks(&document, h.fig), 1);
    ASSERT_EQ(fig_set_event_hooks(&events, h.fig), 1);
    EXPECT_EQ(std::memcmp(&h.fig->document_hooks, &document, sizeof document), 0);
    EXPECT_EQ(std::memcmp(&h.fig->event_hooks, &events, sizeof events), 0);
    EXPECT_EQ(h.fig->event_hooks.tool_activated, events.tool_activated);

    EXPECT_EQ(fig_set_document_hooks(nullptr, h.fig), 0);
    EXPECT_EQ(fig_set_event_hooks(&events, nullptr), 0);
    EXPECT_EQ(std::memcmp(&h.fig->document_hooks, &document, sizeof document), 0) << "a refusal changes nothing";
}

TEST(FigureHooks, DrawCallbacksFillTheirSlots)
{
    FigureHolder h;
    // The address of each char serves as a unique entry value; the chars themselves are never
    // read.
    char marks[FIGURE_DRAW_CALLBACK_ENTRIES];
    FigDrawEntry table[FIGURE_DRAW_CALLBACK_ENTRIES];
    for (int i = 0; i < FIGURE_DRAW_CALLBACK_ENTRIES; ++i)
        table[i] = reinterpret_cast<FigDrawEntry>(&marks[i]);
    char installer_marks[4];
    // Slots 32 to 35 are filled beforehand, because the call has to leave them as they are.
    for (int i = 0; i < 4; ++i)
        h.fig->draw_table.entries[32 + i] = reinterpret_cast<FigDrawEntry>(&installer_marks[i]);

    ASSERT_EQ(fig_set_draw_callbacks(table, h.fig), 1);
    // The index is the slot and the number is the table entry it receives; -1 marks a slot that
    // keeps its content. The order is not the plain one: entry 1 goes to slot 23, which moves
    // entries 2 to 11 one slot down, entry 14 goes to slot 11, and entries 32 to 35 land in slots
    // 36 to 39, behind the four kept ones. So 36 entries serve 40 slots.
    const int expected_entry[FIGURE_DRAW_SLOTS] = {
        0,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 14, 12, 13, 15, 16, 17, 18, 19, 20,
        21, 22, 23, 1,  24, 25, 26, 27, 28, 29, 30, 31, -1, -1, -1, -1, 32, 33, 34, 35,
    };
    for (int slot = 0; slot < FIGURE_DRAW_SLOTS; ++slot) {
        // A kept slot is compared with the mark set before the call: slot 33, for example, with
        // installer_marks[1].
        FigDrawEntry want = expected_entry[slot] >= 0 ? table[expected_entry[slot]]
                                                      : reinterpret_cast<FigDrawEntry>(&installer_marks[slot - 32]);
        EXPECT_EQ(h.fig->draw_table.entries[slot], want) << "slot " << slot;
    }
    EXPECT_EQ(fig_set_draw_callbacks(nullptr, h.fig), 0);
}

TEST(FigureRender, FlagsBecomeThePassSwitches)
{
    // Each row passes a single flag. 0x800 and 0x4000 turn on no switch, so for them the whole
    // array has to be 0.
    const struct {
        uint32_t flags;
        int on;  // the one switch set, or -1
    } cases[] = {{0x1000, 0}, {0x2000, 1}, {0x1, 2}, {0x2, 3}, {0x100, 10}, {0x200, 11}, {0x400, 12},
                 {0x800, -1}, {0x4000, -1}};
    for (const auto& c : cases) {
        uint8_t switches[FIG_RENDER_SWITCHES];
        // Filling with 9 shows that the call writes each switch, the zeros included.
        std::memset(switches, 9, sizeof switches);
        ASSERT_EQ(fig_render_switches(c.flags, switches), 1);
        for (int i = 0; i < FIG_RENDER_SWITCHES; ++i)
            EXPECT_EQ(switches[i], i == c.on ? 1 : 0) << "flags " << c.flags << " switch " << i;
    }
}

TEST(FigureRender, RectanglesAreFigureRectangles)
{
    // The rectangles invert the mapping with which the slots receive their
    // points, whatever the view's height: origin y 600 in a view 400 high.
    FigureHolder h;
    h.fig->view_height = 400;
    h.fig->screen_origin_y = 600;
    h.fig->px_per_unit_x = 10.0;
    h.fig->px_per_unit_y = 10.0;
    const int32_t view[4] = {0, 0, 600, 800};       // top, left, bottom, right
    const int32_t clip[4] = {100, 200, 300, 400};
    FigRenderPass pass;
    ASSERT_EQ(fig_render_prepare(h.fig, view, clip, 0x1001, &pass), 1);
    // The inputs run top, left, bottom, right in pixels with y downwards; the results run left,
    // bottom, right, top in figure units with y upwards. At 10 pixels a unit and origin y 600, the
    // clip's top 100 becomes (600 - 100)/10 = 50 and its bottom 300 becomes 30, while left 200 and
    // right 400 become 20 and 40.
    const double want_area[4] = {0, 0, 80, 60};
    const double want_visible[4] = {20, 30, 40, 50};
    for (int i = 0; i < 4; ++i) {
        EXPECT_DOUBLE_EQ(pass.area[i], want_area[i]) << i;
        EXPECT_DOUBLE_EQ(pass.visible[i], want_visible[i]) << i;
    }
    // 0x1001 joins the flags 0x1000 and 0x1, which turn on switches 0 and 2.
    EXPECT_EQ(pass.switches[0], 1);
    EXPECT_EQ(pass.switches[2], 1);
}

TEST(FigureRender, RefusesMissingArgumentsAndReentry)
{
    FigureHolder h;
    const int32_t rect[4] = {0, 0, 100, 100};
    int host = 0;
    EXPECT_EQ(fig_render(rect, rect, 0, h.fig, &host), 1);
    // After a pass the guard is down and both pointers are null again, so the figure does not hold
    // on to the host beyond the call.
    EXPECT_EQ(h.fig->render_guard, 0);
    EXPECT_EQ(h.fig->render_context, nullptr);
    EXPECT_EQ(h.fig->draw_table.user_data, nullptr);
    EXPECT_EQ(fig_render(rect, nullptr, 0, h.fig, &host), 0);
    EXPECT_EQ(fig_render(rect, rect, 0, h.fig, nullptr), 0);
    // Raising the guard by hand stands in for a pass under way, as when a draw callback asks for
    // another one.
    h.fig->render_guard = 1;
    EXPECT_EQ(fig_render(rect, rect, 0, h.fig, &host), 0) << "a pass is running";
    // The guard has to be lowered again, or the next refusal would be due to it and not to the
    // zoom.
    h.fig->render_guard = 0;
    // With a zoom of 0 the mapping from figure to screen cannot be inverted, so there are no
    // rectangles to compute.
    h.fig->zoom = 0.0;
    EXPECT_EQ(fig_render(rect, rect, 0, h.fig, &host), 0);
}

TEST(FigureServices, ChooseResultLayerAndSelection)
{
    FigureHolder h;
    ObjectList* list = h.fig->objects;
    FigObject* a = obj_create_freepoint(list, 0, 0);
    FigObject* b = obj_create_freepoint(list, 1, 0);
    FigObject* c = obj_create_freepoint(list, 2, 0);
    fig_init_all_object_states(h.fig);
    char* text = nullptr;
    // With nothing chosen the call still succeeds and gives an empty text, not null. The caller
    // owns the text in either case and releases it with mem_free.
    ASSERT_EQ(fig_get_choose_result(h.fig, &text), 1);
    EXPECT_STREQ(text, "");
    mem_free(text);
    // Only a and c are marked, so the result has to skip b and list the ids in list order, each
    // with a $ in front and a comma between.
    a->state |= STATE_VALUED;
    c->state |= STATE_VALUED;
    ASSERT_EQ(fig_get_choose_result(h.fig, &text), 1);
    EXPECT_EQ(std::string(text), "$" + std::to_string(a->id) + ",$" + std::to_string(c->id));
    mem_free(text);

    obj_add_layer(b, 4);
    EXPECT_EQ(fig_layer_is_empty(h.fig, 4), 0);
    EXPECT_EQ(fig_layer_is_empty(h.fig, 5), 1);
    EXPECT_EQ(fig_selection_is_empty(h.fig), 1);
    fig_select_object(h.fig, b, 1);
    EXPECT_EQ(fig_selection_is_empty(h.fig), 0);
    // A null figure counts as having an empty selection, so the answer is 1 here and not the 0 of
    // a refusal.
    EXPECT_EQ(fig_selection_is_empty(nullptr), 1);
}

TEST(FigureServices, EventFilterAndCalculatorPosition)
{
    FigureHolder h;
    ASSERT_EQ(fig_set_event_filter(h.fig, "onEnter"), 1);
    EXPECT_STREQ(h.fig->event_filter, "onEnter");
    // A second filter replaces the first and is not appended to it.
    ASSERT_EQ(fig_set_event_filter(h.fig, "onClick onEnter"), 1);
    EXPECT_STREQ(h.fig->event_filter, "onClick onEnter");
    // Null is a valid argument here: it removes the filter and the call returns 1.
    ASSERT_EQ(fig_set_event_filter(h.fig, nullptr), 1);
    EXPECT_EQ(h.fig->event_filter, nullptr);

    double x = 5, y = 5;
    // The return value is what tells a position that was never set from one that was.
    EXPECT_EQ(fig_get_calculator_position(h.fig, &x, &y), 0) << "not placed yet";
    ASSERT_EQ(fig_set_calculator_position(h.fig, -3.5, 2.25), 1);
    ASSERT_EQ(fig_get_calculator_position(h.fig, &x, &y), 1);
    EXPECT_EQ(x, -3.5);
    EXPECT_EQ(y, 2.25);
}

}  // namespace

namespace {

TEST(FigureSettings, BackgroundChannelsAreKeptInRange)
{
    FigureHolder h;
    // The figure comes last, after the four channels. 1.5 is cut to 1 and -0.25 to 0, while 0.5
    // stays. NaN compares false with every bound, so its result of 1 depends on how the range test
    // is written; swapping the comparisons could let it through or turn it into 0.
    ASSERT_EQ(fig_set_back_color(1.5, -0.25, std::nan(""), 0.5, h.fig), 1);
    const double want[4] = {1.0, 0.0, 1.0, 0.5};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(h.fig->back_color[i], want[i]) << "channel " << i;
    ASSERT_EQ(fig_set_back_color(0.2, 0.4, 0.6, 7.0, h.fig), 1);
    EXPECT_EQ(h.fig->back_color[0], 0.2);
    EXPECT_EQ(h.fig->back_color[3], 1.0);
    EXPECT_EQ(fig_set_back_color(0, 0, 0, 0, nullptr), 0);
}

}  // namespace

namespace {

TEST(FigureServices, ScoreAndNumberTexts)
{
    FigureHolder h;
    ObjectList* list = h.fig->objects;
    FigObject* point = obj_create_freepoint(list, 1.0, 2.0);
    FigObject* first = obj_create_freenumber(list, 17.0);
    FigObject* second = obj_create_freenumber(list, 3.0);
    FigObject* x = obj_create_nb_xcoord(list, point);
    fig_init_all_object_states(h.fig);
    // Values are brought up to date before they are read; the x coordinate, for one, is derived
    // from the point.
    obj_list_recompute_all(list, nullptr);

    // The odd start value shows that the flag is written: with no score holder the call still
    // returns 1 and reports the absence through flag 0.
    int32_t flag = 9;
    NumberValue value;
    ASSERT_EQ(fig_get_score_value(h.fig, &flag, &value), 1);
    EXPECT_EQ(flag, 0);
    // The later object is marked first, so the expected 17 shows that the place in the list
    // decides and not the order of marking.
    second->state |= STATE_SCORE;
    first->state |= STATE_SCORE;
    ASSERT_EQ(fig_get_score_value(h.fig, &flag, &value), 1);
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(value.value, 17.0) << "the first holder in the list";

    ASSERT_EQ(obj_set_number_input_text(x, "typed"), 1);
    // The text has to be present before clearing, or the null found afterwards would prove
    // nothing.
    ASSERT_NE(obj_get_number_display_text(x), nullptr);
    // This call takes the object list and not the figure.
    ASSERT_EQ(fig_clear_number_texts(list), 1);
    EXPECT_EQ(obj_get_number_display_text(x), nullptr);
    EXPECT_EQ(fig_clear_number_texts(nullptr), 0);
}

}  // namespace
