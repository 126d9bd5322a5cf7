// Where a recorded input names an object and a replay aims at it: a
// point of every kind of object the page shows.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <memory>

#include "document/doc_lifecycle.h"
#include "document/doc_record.h"
#include "document/doc_tools.h"
#include "kernel/composite_constructors.h"
#include "kernel/constructors.h"
#include "kernel/figure.h"
#include "kernel/frame_constructors.h"
#include "kernel/kinds/circle.h"
#include "kernel/kinds/container.h"
#include "kernel/kinds/grid.h"
#include "kernel/kinds/line.h"
#include "kernel/kinds/point.h"
#include "kernel/kinds/prism.h"
#include "kernel/kinds/trace.h"
#include "kernel/number_constructors.h"
#include "kernel/object.h"
#include "kernel/object_list.h"
#include "kernel/polygon_constructors.h"
#include "kernel/accessors.h"
#include "kernel/setters.h"
#include "kernel/tool_commands.h"
#include "objects/calculator_kind.h"
#include "objects/seq_pick.h"
#include "objects/text_kind.h"
#include "objects/mcqgroup_kind.h"
#include "kernel/kinds/composite.h"
#include "support/sample_figure.h"
#include "objects/slider_kind.h"

namespace {

// Builds one object per table row and checks that seq_pick_position answers the figure point where
// a recorded input would take it. A row's builder gets a fresh document and its object list,
// returns the object and writes the expected point; the parameterised test then recomputes the
// list, asks for the position and compares. Two further tests compare objects with each other
// instead of with fixed numbers: a number with its label, and a question group with its question.
// Documents are held by DocPtr, so a failed ASSERT that leaves a test early still deletes them.
struct DocDeleter {
    void operator()(DocRecord* doc) const { doc_delete(doc); }
};
using DocPtr = std::unique_ptr<DocRecord, DocDeleter>;

// A trace of the object with two samples, the object changed between them.
FigObject* traced_twice(ObjectList* l, FigObject* traced, const std::function<void()>& change)
{
    // Computed before the trace is made, so the first sample holds the object as it was built.
    obj_list_recompute_all(l, nullptr);
    FigObject* t = obj_create_trace(l, traced, nullptr);
    // Room for 8 samples is more than the two taken here. A null result travels back through the
    // row's builder and fails the ASSERT_NE in the table test.
    if (!t || !obj_set_trace_capacity(t, 8) || !obj_trace_record(t))
        return nullptr;
    // The recompute after the change carries a moved point on to the segment or polygon built from
    // it; without it the second sample could repeat the first.
    change();
    obj_list_recompute_all(l, nullptr);
    // With fewer than two samples a row could not tell the first sample from the latest one.
    return obj_trace_record(t) && obj_trace_sample_count(t) >= 2 ? t : nullptr;
}

// The name is more than a label: a row with "nowhere" in it is expected to be refused, so renaming
// a row can change what is tested.
struct PickRow {
    const char* name;
    // Builds the object; answers it and where it is picked.
    std::function<FigObject*(DocRecord*, ObjectList*, Vec2*)> build;
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name in its messages.
void PrintTo(const PickRow& row, std::ostream* out)
{
    *out << row.name;
}

// The order counts, since a test is named after its row's index: a row put in the middle renames
// those after it.
const PickRow kPicks[] = {
    {"point at its position",
     [](DocRecord*, ObjectList* l, Vec2* at) {
         *at = {1, 2};
         return obj_create_freepoint(l, 1, 2);
     }},
    {"segment at its middle",
     [](DocRecord*, ObjectList* l, Vec2* at) {
         *at = {2, 0};
         return obj_create_segment(l, obj_create_freepoint(l, 0, 0), obj_create_freepoint(l, 4, 0));
     }},
    {"circle on its line",
     [](DocRecord*, ObjectList* l, Vec2* at) {
         *at = {2, 0};
         // The second point lies on the circle, so radius 2 puts the expected point at angle zero,
         // (2, 0).
         return obj_create_circle2pts(l, obj_create_freepoint(l, 0, 0), obj_create_freepoint(l, 2, 0));
     }},
    {"arc at its middle angle",
     [](DocRecord*, ObjectList* l, Vec2* at) {
         *at = {0, 2};
         // The three points lie on the circle of radius 2 about the origin, at 0, 90 and 180
         // degrees, so the middle angle is 90 degrees: (0, 2).
         return obj_create_arccircle(l, obj_create_freepoint(l, 2, 0), obj_create_freepoint(l, 0, 2),
                                     obj_create_freepoint(l, -2, 0));
     }},
    {"free grid at the middle of its box",
     [](DocRecord*, ObjectList* l, Vec2* at) {
         FigObject* grid = obj_create_grid(l, obj_create_coordsystem_1pt(l, obj_create_freepoint(l, 0, 0)));
         const Vec2 corner{-2, 3};
         // The position is the upper-left corner and y grows upwards: -2 + 5/2 = 0.5 and 3 - 4/2 =
         // 1.
         obj_set_grid_position(grid, &corner);
         obj_set_grid_size(grid, 5, 4, 0);
         *at = {0.5, 1};
         return grid;
     }},
    {"container at the middle of its box",
     [](DocRecord*, ObjectList* l, Vec2* at) {
         FigObject* c = obj_create_freecontainer(l);
         const Vec2 corner{-1, 2};
         // Again the upper-left corner: -1 + 4/2 = 1 and 2 - 3/2 = 0.5.
         obj_set_container_position(c, &corner);
         obj_set_container_size(c, 4, 3);
         *at = {1, 0.5};
         return c;
     }},
    {"slider at the middle of its box",
     [](DocRecord*, ObjectList* l, Vec2* at) {
         FigObject* s = obj_create_freeslider(l);
         const Vec2 corner{-3, 2};
         obj_set_slider_position(s, &corner);
         // The slider's size is not set here but read back after a recompute, so the expected
         // point follows whatever size it reports.
         obj_list_recompute_all(l, nullptr);
         double w = 0, h = 0;
         obj_get_slider_size(s, &w, &h);
         *at = {-3 + w / 2, 2 - h / 2};
         return s;
     }},
    {"prism at its base",
     [](DocRecord*, ObjectList* l, Vec2* at) {
         FigObject* corners[3] = {obj_create_freepoint(l, 0, 0), obj_create_freepoint(l, 2, 0),
                                  obj_create_freepoint(l, 0, 2)};
         FigObject* base = obj_create_polygon(l, 3, corners);
         *at = {1, 0};  // the middle of the base's first edge
         // The expected point comes from the base alone; the number does not enter into it.
         return obj_create_prism_pg_nb(l, base, obj_create_freenumber(l, 1));
     }},
    {"calculator at the middle of its top",
     [](DocRecord* doc, ObjectList*, Vec2* at) {
         // Selecting the tool is what puts the calculator into the figure, so this row needs the
         // document and leaves the list unused.
         doc_select_tool(doc, TOOL_CMD_CALCULATOR, 0, nullptr);
         FigObject* c = doc->figure->calculator_object;
         Vec2 corner{};
         double w = 0, h = 0;
         obj_get_calculator_position(c, &corner);
         // Only half the width is added and y stays as it is, which puts the point on the upper
         // edge and not in the middle of the box.
         obj_get_calculator_size(c, &w, &h);
         *at = {corner.x + w / 2, corner.y};
         return c;
     }},
    {"text at the middle of its box, from its lower-left corner",
     [](DocRecord*, ObjectList* l, Vec2* at) {
         FigObject* text = obj_create_freetext(l);
         obj_set_text_content(text, "abc");
         const Vec2 corner{1, 1};
         obj_set_text_position(text, &corner);
         obj_list_recompute_all(l, nullptr);
         double w = 0, h = 0;
         // The box size is preferred, and the plain text size stands in when there is none. Half
         // the height is added here, not subtracted, because the corner is the lower one.
         if (!obj_get_text_box_size(text, &w, &h))
             obj_get_text_size(text, &w, &h);
         *at = {1 + w / 2, 1 + h / 2};
         return text;
     }},
    {"ray between its origin and where it is drawn to",
     [](DocRecord*, ObjectList* l, Vec2* at) {
         FigObject* ray = obj_create_ray2pts(l, obj_create_freepoint(l, 0, 0), obj_create_freepoint(l, 2, 2));
         obj_list_recompute_all(l, nullptr);
         Vec2 end{2, 2};
         // The ray starts at the origin, so halving the drawn end gives the middle of the visible
         // part.
         obj_get_line_drawn_end(ray, 2, &end);
         *at = {end.x / 2, end.y / 2};
         return ray;
     }},
    {"trace of a point at its first sample, not where the point went",
     [](DocRecord*, ObjectList* l, Vec2* at) {
         FigObject* p = obj_create_freepoint(l, 1, 2);
         // The point itself ends at (5, 5), so an answer taken from the live object would miss (1,
         // 2).
         FigObject* t = traced_twice(l, p, [p] { obj_move_point_to(p, 5, 5); });
         *at = {1, 2};
         return t;
     }},
    {"trace of a segment at the middle of its first sample",
     [](DocRecord*, ObjectList* l, Vec2* at) {
         FigObject* a = obj_create_freepoint(l, 0, 0);
         FigObject* s = obj_create_segment(l, a, obj_create_freepoint(l, 4, 0));
         // The first sample runs from (0, 0) to (4, 0), middle (2, 0). After the move the
         // segment's middle is (2, 2), so the two cannot be confused.
         FigObject* t = traced_twice(l, s, [a] { obj_move_point_to(a, 0, 4); });
         *at = {2, 0};
         return t;
     }},
    {"trace of a triangle at the middle of its first sample's first edge",
     [](DocRecord*, ObjectList* l, Vec2* at) {
         FigObject* corners[3] = {obj_create_freepoint(l, 0, 0), obj_create_freepoint(l, 2, 0),
                                  obj_create_freepoint(l, 0, 2)};
         // Moving the second corner to (6, 0) shifts the first edge's middle from (1, 0) to (3,
         // 0); only the first sample gives the expected point.
         FigObject* t = traced_twice(l, obj_create_polygon(l, 3, corners),
                                     [p = corners[1]] { obj_move_point_to(p, 6, 0); });
         *at = {1, 0};
         return t;
     }},
    {"trace of nothing recorded: nowhere",
     [](DocRecord*, ObjectList* l, Vec2* at) {
         FigObject* p = obj_create_freepoint(l, 1, 2);
         obj_list_recompute_all(l, nullptr);
         // The trace exists but obj_trace_record is not called, so there is no sample to aim at.
         FigObject* t = obj_create_trace(l, p, nullptr);
         *at = {0, 0};
         return t;
     }},
    {"coordinate system: nowhere",
     [](DocRecord*, ObjectList* l, Vec2* at) {
         *at = {0, 0};
         // The origin is put at (1, 1), so the expected (0, 0) can only be the cleared output of a
         // refusal and not the system's own origin.
         return obj_create_coordsystem_1pt(l, obj_create_freepoint(l, 1, 1));
     }},
};

// GoogleTest makes a new fixture for each row, so no row sees the objects of another.
struct PickTable : ::testing::TestWithParam<PickRow> {
    DocPtr doc{doc_create(DOC_PROFILE_CREATOR)};
};

TEST_P(PickTable, AimsWhereTheKindIsTaken)
{
    ObjectList* list = doc->figure->objects;
    Vec2 want{};
    FigObject* obj = GetParam().build(doc.get(), list, &want);
    ASSERT_NE(obj, nullptr);
    // Several builders return without a recompute, so it is done here for all rows before the
    // position is asked for.
    obj_list_recompute_all(list, nullptr);
    const bool expected = std::string(GetParam().name).find("nowhere") == std::string::npos;
    // The nines match no expected value, so an output left unwritten fails. This holds for refused
    // rows too: they must answer 0 and still set the point to (0, 0) and use_second to 0.
    Vec2 at{9, 9}, second{9, 9};
    int use_second = 9;
    EXPECT_EQ(seq_pick_position(doc->figure, obj, &at, &use_second, &second), expected ? 1 : 0);
    EXPECT_NEAR(at.x, want.x, 1e-9);
    EXPECT_NEAR(at.y, want.y, 1e-9);
    EXPECT_EQ(use_second, 0) << "a flat view shows every object where it stands";
}

// The index serves as the test name because GoogleTest does not accept the spaces and punctuation
// of the row names.
INSTANTIATE_TEST_SUITE_P(Kinds, PickTable, ::testing::ValuesIn(kPicks),
                         [](const ::testing::TestParamInfo<PickRow>& info) { return std::to_string(info.index); });

// A number is picked where its label shows it.
TEST(Pick, NumberAtItsLabel)
{
    DocPtr doc{doc_create(DOC_PROFILE_CREATOR)};
    ObjectList* list = doc->figure->objects;
    DocRecord* d = doc.get();
    FigObject* number = sample_figure_place(d, obj_create_freenumber(list, 3), sample_style(1, 0, 0, 0, 1, 1));
    // The label is glued from an array of one object, the number itself, which ties the two
    // together.
    FigObject* label =
        sample_figure_place(d, obj_create_gluetext(list, 1, &number), sample_style(1, 0, 0, 0, 1, 1));
    ASSERT_NE(label, nullptr);
    obj_list_recompute_all(list, nullptr);
    Vec2 of_number{}, of_label{};
    // The label's own position is the reference. Both calls also show that the two outputs for a
    // second point may be null.
    ASSERT_EQ(seq_pick_position(doc->figure, label, &of_label, nullptr, nullptr), 1);
    ASSERT_EQ(seq_pick_position(doc->figure, number, &of_number, nullptr, nullptr), 1);
    EXPECT_DOUBLE_EQ(of_number.x, of_label.x);
    EXPECT_DOUBLE_EQ(of_number.y, of_label.y);
    // A missing figure or a missing output point is refused with 0.
    EXPECT_EQ(seq_pick_position(nullptr, number, &of_number, nullptr, nullptr), 0);
    EXPECT_EQ(seq_pick_position(doc->figure, number, nullptr, nullptr, nullptr), 0);
}

}  // namespace

namespace {

// A question group is picked at its question, its first member.
TEST(Pick, QuestionGroupAtItsQuestion)
{
    DocPtr doc{doc_create(DOC_PROFILE_CREATOR)};
    ObjectList* list = doc->figure->objects;
    FigObject* group = obj_create_dynamic_mcq(list);
    FigObject* question = obj_create_freetext(list);
    ASSERT_TRUE(group && question);
    ASSERT_EQ(obj_set_text_content(question, "Which?"), 1);
    const Vec2 corner{2, 1};
    // Only the question is given a position, so equal answers show that the group takes its point
    // from its member.
    ASSERT_EQ(obj_set_text_position(question, &corner), 1);
    // The link has to exist before the recompute and the picks; it makes the question the group's
    // first member.
    ASSERT_EQ(obj_link_member(group, question), 1);
    obj_list_recompute_all(list, nullptr);
    Vec2 of_group{}, of_question{};
    ASSERT_EQ(seq_pick_position(doc->figure, question, &of_question, nullptr, nullptr), 1);
    ASSERT_EQ(seq_pick_position(doc->figure, group, &of_group, nullptr, nullptr), 1);
    EXPECT_DOUBLE_EQ(of_group.x, of_question.x);
    EXPECT_DOUBLE_EQ(of_group.y, of_question.y);
}

}  // namespace
