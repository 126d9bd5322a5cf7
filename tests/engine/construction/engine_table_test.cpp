// The engine's picks over a fixed scene: what is under the pointer and what
// was picked before decide the candidate, the previews, the hint and the
// step.
#include "engine_scene.h"

#include <cmath>

#include "kernel/accessors.h"
#include "kernel/coordsys_access.h"
#include "kernel/frame_constructors.h"
#include "kernel/kind_table.h"
#include "tools/tool_family_table.h"
#include "objects/button_kind.h"
#include "kernel/number_value.h"
#include "kernel/tool_commands.h"
#include "kernel/graph.h"
#include "kernel/object.h"
#include "tools/tool_engine_pointer.h"
#include "tools/tool_pick.h"
#include "tools/transfer_direction.h"

namespace {

using Event = SceneEvent;
using Row = SceneRow;

// Drives the engine tools over the scene that EngineScene builds anew for each test. A test sets
// an engine number, sends hovers through step and clicks through click, which is a step followed
// by tool_commit, then reads the tool's candidate, previews, hint and step. Where the pointer's
// path does not matter, tool_hold_object fills the tool's roles directly. A commit answers 0 while
// a construction wants more picks and 1 once it is finished.
class EngineTable : public EngineScene {};

// Each row ends with a hover, so the code compared is the answer of tool_engine_step: 2 in the
// rows that show a preview, 1 in those that show none. The held count covers provisional objects
// only, so a preview that is the scene's own P adds nothing to it.
TEST_F(EngineTable, PicksGiveTheirCandidatePreviewsHintAndStep)
{
    // CD is y = 3 and FG is x = 2, so they cross at (2, 3): a pointer at y 3.19 is 0.19 away and
    // gets the crossing, one at 3.25 does not. The circle about (10, 0) has radius 2 and h is y =
    // 1, so they meet at x = 10 ± 1.732, and 11.73 lies on the right-hand crossing. The words
    // preview and candidate are looked up when their event runs, so they mean what the hover
    // before it made.
    const Row rows[] = {
        {"point tool over empty page", 1, {{'h', 6, 6, "", 0}}, 2, "none", "new", 1, "point_x", 1},
        {"a point on a segment before a free point", 1, {{'h', 1, 0, "A P seg", 0}}, 2, "none", "P", 1, "point_x", 0},
        {"a crossing 0.19 away is offered", 4, {{'h', 2, 3.19, "CD FG", 0}}, 2, "none", "new", 1, "point_x", 1},
        {"a crossing 0.25 away is not", 4, {{'h', 2, 3.25, "CD FG", 0}}, 1, "none", "none", 0, nullptr, 0},
        {"two polygons that cannot meet give no crossing", 4, {{'h', 25, 1, "T1 T2", 0}}, 1, "none", "none", 0,
         nullptr, 0},
        {"own previews are never candidates", 9,
         {{'c', 0, 0, "A", 0}, {'h', 6, 6, "", 0}, {'h', 6.1, 6, "preview candidate", 0}}, 2, "new", "new", 1,
         "line_and_x", 2},
        {"a real segment before a polygon edge", 6, {{'h', 2, 0, "edge seg", 0}}, 2, "seg", "new", 1,
         "midpoint_midpoint_of_x", 1},
        {"the midpoint of a hovered segment", 6, {{'h', 2, 0.05, "seg", 0}}, 2, "seg", "new", 1,
         "midpoint_midpoint_of_x", 1},
        {"a hovered point is a candidate without preview", 6, {{'h', 0, 0, "A", 0}}, 1, "A", "none", 0,
         "midpoint_midpoint_of_x", 0},
        {"the midpoint of two points", 6, {{'c', 0, 0, "A", 0}, {'h', 4, 0, "B", 0}}, 2, "B", "new", 1,
         "midpoint_and_x", 1},
        {"the crossing under the pointer picks both objects", 5, {{'h', 11.73, 1, "h circle", 0}}, 2, "circle", "new", 1,
         "points_intersection_intersect_these_two_objects", 1},
        {"a line and a circle cross twice", 5, {{'c', 9, 1, "h", 0}, {'h', 10, 2, "circle", 0}}, 2, "circle", "new",
         2, "points_intersection_with_x", 2},
        {"the line's direction with Control", 7, {{'c', 0, 0, "A", 0}, {'h', 3, 2, "", 1}}, 2, "none", "new", 1,
         "line_and_direction", 1},
        {"the line over its own point", 7, {{'c', 0, 0, "A", 0}, {'h', 0, 0, "A", 0}}, 2, "none", "new", 1,
         "line_and_direction", 1},
        {"the segment towards a new point, Control or not", 9, {{'c', 0, 0, "A", 0}, {'h', 3, 2, "", 1}}, 2, "new",
         "new", 1, "line_and_x", 2},
        {"the parallel refuses a point on its line", 13, {{'c', 3, 0, "seg", 0}, {'h', 1, 0, "P seg", 0}}, 2, "new",
         "new", 1, "parallel_line_by_x", 2},
        {"the perpendicular through a point on its line", 12, {{'c', 3, 0, "seg", 0}, {'h', 1, 0, "P seg", 0}}, 2,
         "P", "new", 1, "perpendicular_line_by_x", 1},
        {"the vector sum keeps a picked vector when no other is under", 11,
         {{'c', 0, 0, "A", 0}, {'c', 0, 1, "u", 0}, {'h', 0, 1.5, "u", 0}}, 2, "u", "new", 1, "vector_sum_and_x",
         1},
        {"the vector sum prefers another vector", 11,
         {{'c', 0, 0, "A", 0}, {'c', 0, 1, "u", 0}, {'h', 2, 3, "u w", 0}}, 2, "w", "new", 1, "vector_sum_and_x",
         1},
        {"the vector sum from a point", 11, {{'c', 0, 1, "u", 0}, {'c', 4, 1, "v", 0}, {'h', 4, 3, "D", 0}}, 2, "D",
         "new", 1, "vector_sum_with_origin_x", 1},
        {"a transfer point off its support is refused", 21,
         {{'c', 0, 0, "num", 0}, {'c', 12, 0, "circle", 0}, {'h', 5, 5, "", 0}}, 1, "none", "none", 0, nullptr, 0},
        {"a transfer from a point on its support", 21,
         {{'c', 0, 0, "num", 0}, {'c', 12, 0, "circle", 0}, {'h', 12, 0, "E circle", 0}}, 2, "E", "new", 1,
         "measurement_transfer_ex_from_x", 1},
        {"the angle bisector's vertex", 15, {{'c', 4, 0, "B", 0}, {'h', 0, 0, "A", 0}}, 1, "A", "none", 0,
         "angle_bisector_in_x", 0},
    };
    for (const Row& row : rows)
        check_row(row);
}

// The calls share one tool and each expectation builds on the state left by the calls before it,
// so their order matters: the refusals that keep the preview come before the one that releases it.
TEST_F(EngineTable, BadCallsAnswerTheirCodes)
{
    ASSERT_EQ(tool_set_engine_tool(9, tool), 1);
    ASSERT_EQ(click(0, 0, "A"), 0);
    ASSERT_EQ(step(6, 6, ""), 2);
    ASSERT_EQ(tool->previews.count, 1);
    PointerInput input = {};
    input.position = {7.0, 7.0};
    EXPECT_EQ(tool_engine_step(nullptr, tool, &input, 4), -1);
    EXPECT_EQ(tool_engine_step(list, nullptr, &input, 4), -1);
    EXPECT_EQ(tool_engine_step(list, tool, nullptr, 4), -1);
    // A list other than the tool's own is refused with -2, yet afterwards the tool carries the
    // input's x of 7 and not the 6 of the last hover.
    ObjectList* other = obj_list_new();
    EXPECT_EQ(tool_engine_step(other, tool, &input, 4), -2);
    obj_list_free(&other);
    EXPECT_EQ(tool->pointer_x, 7.0) << "-2 keeps the pointer";
    // The count and the array must agree: a count of 2 needs an array, a count of 0 must come
    // without one, and a negative count is refused even without one.
    const struct {
        int32_t count;
        bool array;
    } mismatches[] = {{2, false}, {-1, false}, {0, true}};
    FigObject* some[] = {named["A"]};
    for (const auto& m : mismatches) {
        input.candidate_count = m.count;
        input.candidates = m.array ? some : nullptr;
        EXPECT_EQ(tool_engine_step(list, tool, &input, 4), -3) << m.count;
        EXPECT_EQ(tool->previews.count, 1) << "previews kept";
    }
    input.candidate_count = 0;
    input.candidates = nullptr;
    // Writing the field directly leaves the preview of engine 9 in place, so the count of 0 after
    // the call shows that the step itself released it.
    tool->engine_tool = 0;
    EXPECT_EQ(tool_engine_step(list, tool, &input, 4), -98);
    EXPECT_EQ(tool->previews.count, 0) << "released before the answer";
    EXPECT_EQ(tool->hint_key, nullptr);
    tool->engine_tool = 90;
    EXPECT_EQ(tool_engine_step(list, tool, &input, 4), -99);
    tool->engine_tool = 9;
    FigObject* out = nullptr;
    EXPECT_EQ(tool_commit(&out, nullptr, tool), -1);
    EXPECT_EQ(tool_commit(nullptr, list, tool), 0) << "a commit that hands nothing out";
    tool->engine_tool = 90;
    EXPECT_EQ(tool_commit(&out, list, tool), -99);
    tool->engine_tool = 0;
    EXPECT_EQ(tool_commit(&out, list, tool), -3);
    tool->engine_tool = 9;
    EXPECT_EQ(tool_cancel_hover(nullptr, tool), -1);
}

// The first undo removes A and with it the new end point and the segment preview, the two objects
// held. The second finds no input and answers 0, but the candidate and the hint of the latest
// hover must go all the same.
TEST_F(EngineTable, UndoWithoutInputDropsPreviewsAndCandidate)
{
    ASSERT_EQ(tool_set_engine_tool(9, tool), 1);
    ASSERT_EQ(click(0, 0, "A"), 0);
    ASSERT_EQ(step(6, 6, ""), 2);
    ASSERT_EQ(held(), 2);
    EXPECT_EQ(tool_undo_pick(tool), 1) << "the first point";
    EXPECT_EQ(held(), 0);
    EXPECT_EQ(tool->step, 0);
    ASSERT_EQ(step(6, 6, ""), 1);
    ASSERT_NE(tool->candidate, nullptr);
    EXPECT_EQ(tool_undo_pick(tool), 0) << "no input to take back";
    EXPECT_EQ(tool->candidate, nullptr);
    EXPECT_EQ(held(), 0);
    EXPECT_EQ(tool->hint_key, nullptr);
}

int32_t tool_reports = 0;

// Each tool_undo_pick gives one report whatever it answers: the undo that answers 0 still clears
// what the hover showed, so it has to be reported too.
TEST_F(EngineTable, TakingBackAPickReportsTheToolChanged)
{
    tool_reports = 0;
    // Counts a report only when it names the figure's current tool, so one with another id leaves
    // the count short and fails the test.
    fig->event_hooks.tool_activated = [](Figure* reporter, int32_t id) {
        if (reporter && id == reporter->current_tool)
            ++tool_reports;
    };
    ASSERT_EQ(tool_set_engine_tool(9, tool), 1);
    ASSERT_EQ(click(0, 0, "A"), 0);
    ASSERT_EQ(step(6, 6, ""), 2);
    EXPECT_EQ(tool_reports, 0) << "picking and hovering report nothing";
    EXPECT_EQ(tool_undo_pick(tool), 1);
    EXPECT_EQ(tool_reports, 1);
    EXPECT_EQ(tool_undo_pick(tool), 0);
    EXPECT_EQ(tool_reports, 2) << "the hint and previews went all the same";
    fig->event_hooks.tool_activated = nullptr;
}

// A macro handed in by its button is taken back without counting as a
// pick, so that Escape leaves the tool; a later input counts as usual.
TEST_F(EngineTable, TheMacroOfAButtonIsNoPickToTakeBack)
{
    ASSERT_EQ(tool_set_engine_tool(84, tool), 1);
    // A free number takes the macro's place. Both rounds below hold this same object, and the flag
    // alone makes its removal answer 0 or 1.
    FigObject* stand_in = named.at("num");
    ASSERT_EQ(tool_hold_object(tool, TOOL_ROLE_INPUTS, stand_in, 0), 1);
    ASSERT_EQ(tool_hold_object(tool, TOOL_ROLE_INPUTS, named.at("A"), 0), 1);
    // With num and A as inputs and the flag set, the first undo takes A and answers 1; the second
    // removes num as well but answers 0.
    tool->macro_instance_pending = 1;
    EXPECT_EQ(tool_undo_pick(tool), 1) << "the point was picked";
    EXPECT_EQ(tool_undo_pick(tool), 0) << "the button's macro";
    EXPECT_EQ(tool->inputs.count, 0);
    ASSERT_EQ(tool_hold_object(tool, TOOL_ROLE_INPUTS, stand_in, 0), 1);
    tool->macro_instance_pending = 0;
    EXPECT_EQ(tool_undo_pick(tool), 1) << "a macro picked on the page";
    tool_reset(tool);
}

// The pointer lies exactly on A, so the vector from A to it is (0, 0), and dividing by its length
// would give NaN. The engine has to fall back on (1, 0) to keep the preview a defined line.
TEST_F(EngineTable, TheLineOverItsOwnPointPointsAlongX)
{
    ASSERT_EQ(tool_set_engine_tool(7, tool), 1);
    ASSERT_EQ(click(0, 0, "A"), 0);
    ASSERT_EQ(step(0, 0, "A"), 2);
    ASSERT_EQ(tool->previews.count, 1);
    Vec2 direction = {};
    ASSERT_EQ(obj_get_line_direction(tool->previews.items[0], &direction), 1);
    EXPECT_TRUE(std::isfinite(direction.x) && std::isfinite(direction.y));
    EXPECT_DOUBLE_EQ(direction.x, 1.0);
    EXPECT_DOUBLE_EQ(direction.y, 0.0);
}

// Oblique axes (1, 0) and (1, 1): the line towards the pointer must still
// pass through the pointer, though its direction is kept in the system.
TEST_F(EngineTable, TheLineTowardsThePointerFollowsObliqueAxes)
{
    // The pointer ends 2 above Q, at offset (0, 2), which is -2 times (1, 0) plus 2 times (1, 1).
    // In the system the direction is thus (-2, 2); taken for page coordinates it would slant to
    // the upper left, where (0, 1) is expected.
    FigObject* system = obj_create_coordsystem_3pts(list, put("O2", obj_create_freepoint(list, 40, 0)),
                                                    put("X2", obj_create_freepoint(list, 41, 0)),
                                                    put("Y2", obj_create_freepoint(list, 41, 1)));
    ASSERT_NE(system, nullptr);
    FigObject* axis = put("axis", obj_create_axis(list, system, 0));
    FigObject* on_axis = put("Q", obj_create_pointon(list, axis));
    const Vec2 at = {41.0, 0.0};
    obj_move_point(on_axis, &at, 0);
    // The test depends on this: if Q led to no system, the engines would have no oblique axes to
    // convert to.
    ASSERT_NE(obj_find_coordsystem(on_axis), nullptr);
    for (int32_t engine : {7, 8}) {
        ASSERT_EQ(tool_set_engine_tool(engine, tool), 1);
        ASSERT_EQ(click(41, 0, "Q"), 0);
        ASSERT_EQ(step(41, 2, "", 1), 2) << engine;
        ASSERT_EQ(tool->previews.count, 1);
        Vec2 origin = {}, direction = {};
        ASSERT_EQ(obj_get_line_point_and_direction(tool->previews.items[0], &origin, &direction), 1);
        EXPECT_NEAR(direction.x, 0.0, 1e-9) << engine;
        EXPECT_NEAR(direction.y, 1.0, 1e-9) << engine;
        tool_reset(tool);
    }
}

// The grey arrow must point where the transferred point goes, for an arc
// drawn either way round and with the direction flag either way.
TEST_F(EngineTable, TheTransferArrowFollowsTheArcsWay)
{
    // Each arc is the upper half of the circle about (50, 50) with radius 5. From x 55 over the
    // top to x 45 it runs counterclockwise, from 45 to 55 clockwise.
    const struct {
        const char* arc;
        double first_x, last_x;
        int32_t reversed;
    } cases[] = {{"counterclockwise", 55, 45, 0}, {"counterclockwise", 55, 45, 1},
                 {"clockwise", 45, 55, 0},        {"clockwise", 45, 55, 1}};
    FigObject* number = named.at("num");
    for (const auto& c : cases) {
        FigObject* arc = obj_create_arccircle(list, obj_create_freepoint(list, c.first_x, 50),
                                              obj_create_freepoint(list, 50, 55),
                                              obj_create_freepoint(list, c.last_x, 50));
        ASSERT_NE(arc, nullptr) << c.arc;
        FigObject* start = obj_create_pointon(list, arc);
        const Vec2 top = {50.0, 55.0};
        obj_move_point(start, &top, 0);
        // The point the kernel builds is the reference, so the test does not itself decide which
        // way the flag turns the transfer.
        FigObject* moved = obj_create_pt_meastransf_ex(list, number, arc, start, c.reversed);
        Vec2 from = {}, to = {};
        ASSERT_TRUE(obj_get_point(start, &from) && obj_get_point(moved, &to)) << c.arc;
        ASSERT_EQ(tool_set_engine_tool(21, tool), 1);
        tool->transfer_with_direction = c.reversed;
        ASSERT_EQ(tool_hold_object(tool, TOOL_ROLE_INPUTS, number, 0), 1);
        ASSERT_EQ(tool_hold_object(tool, TOOL_ROLE_INPUTS, arc, 0), 1);
        ASSERT_EQ(tool_hold_object(tool, TOOL_ROLE_CANDIDATE, start, 0), 1);
        Vec2 tail = {}, head = {};
        ASSERT_EQ(instr_transfer_direction(tool, &tail, &head), 1) << c.arc;
        // A dot product, because the arrow and the chord to the moved point need not be parallel
        // on a curve; a positive value means less than a quarter turn between them.
        const double along = (head.x - tail.x) * (to.x - from.x) + (head.y - tail.y) * (to.y - from.y);
        EXPECT_GT(along, 0.0) << c.arc << " reversed " << c.reversed;
        tool_reset(tool);
    }
}

// What the hover hands the engine: texts give their rank to what they show
// or label, numbers a tool cannot build from are left out, texts go last.
TEST_F(EngineTable, TextsStandForWhatTheyShowOrLabel)
{
    auto label_of = [&](const char* name, FigObject* parent) {
        return put(name, obj_new(obj_record_size(1024, KIND_LABEL), list, KIND_LABEL, 1, &parent));
    };
    label_of("labelA", named.at("A"));
    label_of("labelNum", named.at("num"));
    // FG runs from (2, -1) to (2, 5), so its slope would divide by 0. The recompute still answers
    // 1; it is reading the value that fails, and that makes the number undefined.
    FigObject* slope = put("slope", obj_create_nb_slope(list, named.at("FG")));
    ASSERT_EQ(obj_recompute(slope), 1);
    double steep = 0.0;
    ASSERT_EQ(obj_number_parameter(slope, 0, &steep), 0) << "a vertical line has no slope";
    label_of("labelSlope", slope);
    FigObject* truth = put("truth", obj_create_freenumber(list, 1.0));
    obj_number_value(truth)->value_type = NUMBER_BOOLEAN;
    ASSERT_TRUE(obj_is_boolean(truth));
    label_of("labelTruth", truth);
    // The result is compared in order. For "labelA seg" the point A takes the label's place, seg
    // follows and the label moves to the end; for "labelA A" the point appears once although it is
    // found twice.
    const struct {
        const char* what;
        int32_t engine;
        const char* under;
        const char* given;
    } cases[] = {
        {"a point's label gives the point its rank", 9, "labelA seg", "A seg labelA"},
        {"the point is listed once", 9, "labelA A", "A labelA"},
        {"a number's label", 9, "seg labelNum", "seg num labelNum"},
        {"an undefined number is left out", 9, "labelSlope seg", "seg labelSlope"},
        {"the graph tool takes an undefined number", 36, "labelSlope", "slope labelSlope"},
        {"a boolean is left out of the segment tool", 9, "labelTruth", "labelTruth"},
        {"the boolean tools take it", 50, "labelTruth", "truth labelTruth"},
        {"nothing under the pointer", 9, "", ""},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(tool_set_engine_tool(c.engine, tool), 1);
        std::vector<FigObject*> under = objects(c.under);
        int32_t count = int32_t(under.size());
        // The call takes count and array by address and can hand back a longer list, as 2 entries
        // become 3 in the first case. The array therefore comes from the heap and is released with
        // mem_free.
        FigObject** items = count ? static_cast<FigObject**>(mem_dup(under.data(), sizeof(FigObject*) * under.size()))
                                  : nullptr;
        const Vec2 at = {0.0, 0.0};
        fig_tool_engine_candidates(fig, &at, &count, &items);
        EXPECT_EQ(std::vector<FigObject*>(items, items + count), objects(c.given)) << c.what;
        mem_free(items);
    }
}

// A button counts even when it is not first in the list. The provisional objects and the hint go
// and the step falls from 2 to 1, the state after the pick of A, which stays.
TEST_F(EngineTable, AButtonUnderThePointerTakesItFromTheTool)
{
    FigObject* button = put("button", obj_create_button_icon(list));
    ASSERT_NE(button, nullptr);
    fig->current_tool = TOOL_CMD_SET_PEN_FILL_COLOR + 1;
    ASSERT_EQ(tool_set_engine_tool(9, tool), 1);
    ASSERT_EQ(click(0, 0, "A"), 0);
    ASSERT_EQ(step(6, 6, ""), 2);
    ASSERT_EQ(held(), 2);
    std::vector<FigObject*> no_button = objects("seg");
    EXPECT_FALSE(fig_tool_engine_widget(fig, 1, no_button.data()));
    EXPECT_EQ(held(), 2) << "no widget: the previews stay";
    std::vector<FigObject*> under = objects("seg button");
    // Cleared first, so that the 6 read below was set by the call.
    fig->pointer.cursor = 0;
    EXPECT_TRUE(fig_tool_engine_widget(fig, 2, under.data()));
    EXPECT_EQ(fig->pointer.cursor, 6);
    EXPECT_NE(button->state & STATE_HIGHLIGHT, 0u);
    EXPECT_EQ(held(), 0) << "no stale preview under the button";
    EXPECT_EQ(tool->step, 1);
    EXPECT_EQ(tool->inputs.count, 1) << "the pick stays";
    EXPECT_EQ(tool->hint_key, nullptr);
    fig->current_tool = TOOL_CMD_POINTER;
}

// Line h and the circle meet near (8.27, 1) and (11.73, 1). The first round builds both points;
// picking the same pair again shows those points as the two previews.
TEST_F(EngineTable, BothCrossingsExistingAreShownAndNoneIsBuilt)
{
    ASSERT_EQ(tool_set_engine_tool(5, tool), 1);
    ASSERT_EQ(click(9, 1, "h"), 0);
    ASSERT_EQ(click(10, 2, "circle"), 1);
    const int32_t count = list->count;
    // No reset is needed here: the commit that answered 1 left the tool ready for a first pick.
    ASSERT_EQ(click(9, 1, "h"), 0);
    ASSERT_EQ(step(10, 2, "circle"), 2);
    EXPECT_EQ(tool->previews.count, 2);
    EXPECT_EQ(list->count, count) << "nothing new";
    FigObject* out = nullptr;
    EXPECT_EQ(tool_commit(&out, list, tool), 1);
    EXPECT_EQ(list->count, count);
}

}  // namespace
