// The drag start at engine level: which candidate a press drags, which
// candidates are one object drawn twice, which shapes may be turned, and
// what a press records (group drags, uniform constructions, templates,
// handles, refusals, the hit box at any zoom).

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "kernel/accessors.h"
#include "kernel/constructors.h"
#include "kernel/coordsys_access.h"
#include "kernel/drag_queries.h"
#include "kernel/figure.h"
#include "kernel/figure_rotation.h"
#include "kernel/figure_state.h"
#include "kernel/frame_constructors.h"
#include "kernel/kinds/grid.h"
#include "kernel/kinds/line.h"
#include "kernel/object_list.h"
#include "kernel/polygon_constructors.h"
#include "kernel/setters.h"
#include "support/layered_figure.h"
#include "tools/drag.h"

namespace {

using Objects = std::vector<FigObject*>;

// Shared builders for the drag start tests. Each shape is built from parent points that are
// objects in the same list, so a press can hit those points too. Tests that query the kernel
// directly call obj_list_recompute_all themselves after building; tests that go through press()
// get that done for them.
class DragStartTest : public LayeredFigureTest {
protected:
    FigObject* segment(FigObject* a, FigObject* b) { return placed(obj_create_segment(list, a, b)); }
    FigObject* line(double x0, double y0, double x1, double y1)
    {
        return placed(obj_create_line2pts(list, point(x0, y0), point(x1, y1)));
    }
    // Creates its own centre point as a free object, so every call adds a point as well as the
    // circle. The radius is set afterwards and must be accepted, because the pixel size of the
    // circle decides cases in the choice table.
    FigObject* circle(double cx, double cy, double radius)
    {
        FigObject* c = placed(obj_create_circle1pt(list, point(cx, cy)));
        EXPECT_EQ(obj_set_circle_radius(c, 0, radius), 1);
        return c;
    }
    FigObject* triangle(FigObject* a, FigObject* b, FigObject* c)
    {
        FigObject* p[3] = {a, b, c};
        return placed(obj_create_polygon(list, 3, p));
    }
    FigObject* regular(FigObject* centre, FigObject* vertex)
    {
        return placed(obj_create_regular_polygon(list, centre, vertex, 5, 1));
    }

    // Keeps the order of the candidates, which matters when several of them rank equally: the
    // first free point is expected to win over a later one.
    FigObject* choose(const Objects& candidates)
    {
        return fig_drag_choose_object(fig, candidates.data(), static_cast<int32_t>(candidates.size()));
    }

    // Presses at the figure point, as the press handler does.
    DragState& press(double x, double y)
    {
        // Positions must be current before the hit test, as the test may have created or changed
        // objects since the last press.
        obj_list_recompute_all(list, nullptr);
        // Only objects without a view state are registered, so a second press in one test adds the
        // new objects and leaves the earlier ones alone.
        for (FigObject* obj = list->first; obj; obj = obj->next)
            if (!obj->details->view_state)
                fig_register_object(obj, fig);
        // Forces the draw order to be rebuilt, so that objects created after an earlier press take
        // part in this one.
        fig->draw_order.order_valid = 0;
        Vec2 at = {x, y};
        // A result of 1 means the press was handled, not that something is dragged: a press on
        // empty ground also returns 1, with objectDrag left at 0.
        EXPECT_EQ(fig_drag_start(fig, &at), 1);
        return *fig->drag;
    }
    // Copies the list into a vector so that a comparison checks order and length as well as
    // membership. Where the order is not part of the rule, holds() is used instead.
    static Objects items(const DragList& l) { return Objects(l.items, l.items + l.count); }
    static bool holds(const DragList& l, FigObject* obj) { return drag_list_contains(&l, obj); }
};

// Walks the ranking from the strongest candidate to the weakest. The chooser gets no pointer
// position, so the candidates of a case need not be near each other: by_direction passes through
// (5,5) while tiny sits at (0,1).
TEST_F(DragStartTest, TheChoiceTable)
{
    FigObject* free1 = point(0, 0);
    FigObject* free2 = point(0.01, 0);
    FigObject* locked = point(0, 0.01);
    // The lock takes the point out of the choice entirely: with another candidate present that one
    // wins, and alone it yields null rather than itself.
    ASSERT_EQ(fig_set_object_movelock(fig, locked, 1), 1);
    FigObject* carrier = segment(point(-3, 0), point(3, 0));
    FigObject* on = placed(obj_create_pointon(list, carrier));
    FigObject* tiny = circle(0, 1, 0.05);   // 1.9 pixels at 37.8 pixels per unit
    FigObject* large = circle(0, 2, 0.1);   // 3.8 pixels
    FigObject* by_direction = placed(obj_create_line1pt(list, point(5, 5)));
    FigObject* centre = point(8, 8);
    FigObject* pentagon = regular(centre, point(9, 8));
    FigObject* vertex = placed(obj_create_vertex_polygon(list, pentagon, 2));
    FigObject* in = placed(obj_create_pointin(list, pentagon));
    obj_list_recompute_all(list, nullptr);

    struct Case {
        const char* what;
        Objects candidates;
        FigObject* expected;
    };
    const Case cases[] = {
        {"a circle under 3 pixels beats a free point", {free1, tiny}, tiny},
        {"a larger circle does not", {free1, large}, free1},
        {"a tiny circle beats a line as well", {by_direction, tiny}, tiny},
        {"a point on an object beats one free point", {free1, on}, on},
        {"but not two", {free1, on, free2}, free1},
        {"a move-locked point is no candidate", {locked, on}, on},
        {"a move-locked point alone gives nothing", {locked}, nullptr},
        {"a point in a region beats one free point", {free1, in}, in},
        {"without points, a regular-polygon vertex", {by_direction, vertex}, vertex},
        {"then a line by a point and a direction", {carrier, by_direction, large}, by_direction},
        {"then a circle", {carrier, large}, large},
        {"plain shapes give nothing", {carrier, pentagon}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(choose(c.candidates), c.expected);
    }
    // A null array with a count of 1 must be turned away before the count is believed, and a null
    // figure likewise gives no object.
    EXPECT_EQ(fig_drag_choose_object(fig, nullptr, 1), nullptr);
    EXPECT_EQ(fig_drag_choose_object(nullptr, &free1, 1), nullptr);
}

// Two candidates merge when they would look like one object on screen. The figures sit on both
// sides of the tolerance: c2 has its defining points 0.05 and 0.1 units from those of c1, about
// 1.9 and 3.8 pixels, while those of c3 are 0.5 units away, about 19 pixels.
TEST_F(DragStartTest, CoincidentCandidatesMerge)
{
    FigObject* base = line(0, 0, 4, 0);
    FigObject* within = line(1, 0.001, 5, 0.01);   // 0.13 degrees off, on the same line
    FigObject* parallel = line(0, 1, 4, 1);
    FigObject* crossing = line(0, 0, 4, 0.2);      // 2.9 degrees off
    FigObject* c1 = placed(obj_create_circle2pts(list, point(0, 5), point(2, 5)));
    FigObject* c2 = placed(obj_create_circle2pts(list, point(0.05, 5), point(2.1, 5)));
    FigObject* c3 = placed(obj_create_circle2pts(list, point(0.5, 5), point(2.5, 5)));
    obj_list_recompute_all(list, nullptr);

    // Lines and circles are interleaved so that coincident pairs are not neighbours: within
    // follows base with c1 between them. The merge therefore has to compare across the whole
    // array, keep the first of each pair and preserve the order of the rest.
    Objects cands = {base, c1, within, parallel, c2, crossing, c3};
    int32_t count = static_cast<int32_t>(cands.size());
    ASSERT_EQ(fig_drag_merge_coincident(cands.data(), &count), 1);
    // The merge works in place on the raw array and reports the new length through count, here 7
    // down to 5. The vector knows nothing of that, so it is cut to match before the comparison.
    cands.resize(static_cast<size_t>(count));
    EXPECT_EQ(cands, (Objects{base, c1, parallel, crossing, c3}));
    EXPECT_EQ(fig_drag_merge_coincident(nullptr, &count), 0);
}

TEST_F(DragStartTest, WhatMayBeTurned)
{
    FigObject* a = point(0, 0);
    FigObject* b = point(2, 0);
    FigObject* free_segment = segment(a, b);
    FigObject* free_triangle = triangle(point(0, 3), point(2, 3), point(1, 5));
    FigObject* round = placed(obj_create_circle2pts(list, point(5, 0), point(6, 0)));
    FigObject* by_direction = placed(obj_create_line1pt(list, point(5, 5)));
    FigObject* held = point(0, -3);
    // Only one end is locked; the other is free. One fixed parent is enough to rule out turning
    // the segment.
    FigObject* locked_parent = segment(held, point(2, -3));
    ASSERT_EQ(fig_set_object_movelock(fig, held, 1), 1);
    FigObject* template_segment = segment(point(0, -5), point(2, -5));
    ASSERT_EQ(fig_set_object_template(fig, template_segment, 1), 1);
    FigObject* pentagon = regular(point(8, 0), point(9, 0));
    FigObject* vertex = point(8, 4);
    // The centre is the midpoint of (8,4) and (6,4), so it starts at (7,4) and shifts whenever the
    // vertex moves. Turning the vertex about it would move the centre of the turn itself.
    FigObject* follower = regular(placed(obj_create_pt_mid2pts(list, vertex, point(6, 4))), vertex);
    obj_list_recompute_all(list, nullptr);

    struct Case {
        const char* what;
        FigObject* obj;
        bool rotatable;
    };
    const Case cases[] = {
        {"a segment on free points", free_segment, true},
        {"a polygon on free points", free_triangle, true},
        {"a circle", round, false},
        {"a line by a point and a direction", by_direction, false},
        {"a segment on a move-locked point", locked_parent, false},
        {"a template", template_segment, false},
        {"a regular polygon about a free centre", pentagon, true},
        {"a regular polygon whose centre follows its vertex", follower, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(tool_object_rotatable(fig, c.obj), c.rotatable);
    }
    // The comparison is exact, so the vertex must get its old coordinate back; a small rounding
    // difference left by the trial would fail here.
    Vec2 v = {};
    ASSERT_EQ(obj_get_point(vertex, &v), 1);
    EXPECT_EQ(v.x, 8.0) << "the trial move is undone";
    // The mode overrides everything the table established: the same segment was rotatable a moment
    // ago. This step stays last because the positive cases above depend on the mode being on.
    fig->free_rotation_mode = 0;
    EXPECT_FALSE(tool_object_rotatable(fig, free_segment));
}

TEST_F(DragStartTest, APressOnOneOfSeveralSelectedObjectsDragsTheSelection)
{
    FigObject* p = point(0, 0);
    FigObject* q = point(3, 0);
    FigObject* lone = point(0, 3);
    // Selected in the reverse of creation order, so the expected {p, q} shows that the moved list
    // does not follow the order of selection.
    fig_select_object(fig, q, 1);
    fig_select_object(fig, p, 1);

    DragState& d = press(0, 0);
    EXPECT_EQ(d.objectDrag, 1);
    EXPECT_EQ(items(d.moved), (Objects{p, q})) << "in creation order";
    // dragChosen tells the two routes apart: 0 when the selection supplies the moved objects, 1
    // when a single object was picked from the candidates under the pointer.
    EXPECT_EQ(d.dragChosen, 0);

    // The other two points were selected earlier, yet a press on an object outside that selection
    // takes this object alone.
    DragState& alone = press(0, 3);
    EXPECT_EQ(items(alone.moved), (Objects{lone}));
    EXPECT_EQ(alone.dragChosen, 1);
}

TEST_F(DragStartTest, AUniformConstructionBringsItsFreePoints)
{
    FigObject* a = point(0, 0);
    FigObject* b = point(4, 0);
    FigObject* c = point(2, 3);
    FigObject* t = triangle(a, b, c);
    // The flag on the triangle changes what a press on one of its corners means: all of its free
    // points move together instead of the one pressed.
    ASSERT_EQ(fig_set_object_flags(fig, t, 1, STATE_UNIFORM), 1);

    DragState& d = press(2, 3);
    ASSERT_GE(d.moved.count, 1);
    // Unlike the group drag, the list is not in creation order: c was created last of the three
    // points but comes first because it was pressed.
    EXPECT_EQ(d.moved.items[0], c) << "the pressed point is the chosen object";
    // An exact count of three, together with the membership checks below, rules out duplicates and
    // shows that the triangle itself is not listed.
    EXPECT_EQ(d.moved.count, 3);
    for (FigObject* obj : {a, b, c})
        EXPECT_TRUE(holds(d.moved, obj));
}

TEST_F(DragStartTest, ATemplatePolygonsVertexPullsOutTheTemplate)
{
    FigObject* a = point(0, 0);
    FigObject* t = triangle(a, point(4, 0), point(2, 3));
    ASSERT_EQ(fig_set_object_template(fig, t, 1), 1);

    DragState& d = press(0, 0);
    EXPECT_EQ(d.objectDrag, 1);
    // The press hits corner a, but the template is what gets recorded, and in its own list. The
    // moved list stays empty although objectDrag is 1, so code that reads the state has to look at
    // both.
    EXPECT_EQ(items(d.templates), (Objects{t}));
    EXPECT_EQ(d.moved.count, 0);
}

TEST_F(DragStartTest, TheRotationTargetPrefersSegmentsThenTheHandleUnderThePointer)
{
    FigObject* a = point(0, 0);
    FigObject* b = point(4, 0);
    FigObject* c = point(2, 4);
    FigObject* t = triangle(a, b, c);
    // Lies exactly over the triangle's side from a to b, so a press at (2,0) is on both shapes and
    // the preference has to decide.
    FigObject* side = segment(a, b);

    DragState& on_side = press(2, 0);
    // The rotated list holds the defining points of the target, not the shape. Corner c is absent,
    // which shows that the triangle was passed over; the centre is the middle of the segment, (0 +
    // 4) / 2 = 2.
    EXPECT_EQ(items(on_side.rotated), (Objects{a, b})) << "the segment over the side wins";
    EXPECT_EQ(on_side.rotationCentre.x, 2.0);
    EXPECT_EQ(on_side.rotationCentre.y, 0.0);
    EXPECT_EQ(on_side.rotationMode, 0);

    // Near a corner but off its point: the triangle's turning handle.
    Vec2 centre = {};
    ASSERT_EQ(fig_rotation_center(t, fig, &centre), 1);
    // The point (1.9, 3.8) is still on the side from a to c, about 0.22 units or 8 pixels from the
    // corner.
    const Vec2 near_c = {2 - 0.1, 4 - 0.2};
    // Confirms that the position really is on the handle, so a failure after the press concerns
    // the choice of target and not the test's geometry.
    ASSERT_TRUE(fig_rotation_handle_hit(t, fig, &near_c, &centre));
    DragState& corner = press(near_c.x, near_c.y);
    EXPECT_EQ(items(corner.rotated), (Objects{a, b, c}));
    EXPECT_EQ(corner.rotationMode, 1);
    EXPECT_FALSE(holds(corner.rotated, side));
}

TEST_F(DragStartTest, ADragOfTheEditedTextIsNoticed)
{
    FigObject* p = point(0, 0);
    FigObject* q = point(3, 0);
    // One press serves all the checks. The query reads the figure and its drag state each time, so
    // changing edit_text or a handle flag alters the answer without a new press.
    DragState& d = press(0, 0);
    EXPECT_FALSE(fig_drag_moves_edited_text(fig)) << "nothing is edited";
    fig->edit_text = q;
    EXPECT_FALSE(fig_drag_moves_edited_text(fig));
    fig->edit_text = p;
    EXPECT_TRUE(fig_drag_moves_edited_text(fig));
    d.handles.questionResize = 1;
    EXPECT_FALSE(fig_drag_moves_edited_text(fig)) << "resizing a question keeps its answer edited";
    fig->edit_text = nullptr;
}

// Adds a coordinate system at the origin and a bounded grid for the tests of resize handles. The
// grid lies up and to the left, clear of the axes near the origin.
class HandleTest : public DragStartTest {
protected:
    void SetUp() override
    {
        DragStartTest::SetUp();
        cs = placed(obj_create_coordsystem_1pt(list, point(0, 0)));
        grid = placed(obj_create_grid(list, cs));
        Vec2 top_left = {-6, 5};
        ASSERT_EQ(obj_set_grid_position_data(grid, &top_left), 1);
        // The size runs right and down from the top-left corner: -6 + 4 = -2 and 5 - 3 = 2. The
        // corners are numbered from 0 in the order given, so (-2,2) is corner 2.
        ASSERT_EQ(obj_set_grid_size_data(grid, 4, 3, 0), 1);  // corners (-6,5) (-6,2) (-2,2) (-2,5)
    }
    FigObject* cs = nullptr;
    FigObject* grid = nullptr;
};

TEST_F(HandleTest, GridCornersAndSidesAsTheGridReportsThem)
{
    DragState& corner = press(-2, 2);
    EXPECT_EQ(items(corner.moved), (Objects{grid}));
    EXPECT_EQ(corner.handles.gridCorner, 1);
    EXPECT_EQ(corner.handles.gridCornerIndex, 2);
    EXPECT_EQ(corner.handles.gridEdge, 0);

    // The middle of the bottom side, which runs from corner 1 to corner 2. It is 2 units from
    // either corner, far outside their hit boxes, so the side handle is reported and the corner
    // flag stays 0.
    DragState& side = press(-4, 2);
    EXPECT_EQ(items(side.moved), (Objects{grid}));
    EXPECT_EQ(side.handles.gridEdge, 1);
    EXPECT_EQ(side.handles.gridSide, 1);
    EXPECT_EQ(side.handles.gridCorner, 0);

    // An edit-locked grid moves as a whole.
    ASSERT_EQ(fig_set_object_editlock(fig, grid, 1), 1);
    DragState& locked = press(-2, 2);
    EXPECT_EQ(items(locked.moved), (Objects{grid}));
    EXPECT_EQ(locked.handles.gridCorner, 0);

    // Sequence recording takes no resize handle: the grid is not taken,
    // and the press drags the grid through the collection instead.
    ASSERT_EQ(fig_set_object_editlock(fig, grid, 0), 1);
    // The edit lock has been lifted first, so the recording flag alone accounts for the missing
    // corner handle.
    fig->sequence_recording = 1;
    DragState& recorded = press(-2, 2);
    EXPECT_EQ(recorded.handles.gridCorner, 0);
    EXPECT_EQ(recorded.dragChosen, 0);
}

TEST_F(HandleTest, AnAxisGraduationStartsAtItsValue)
{
    ASSERT_EQ(obj_set_grid_size_data(grid, 0, 0, 0), 1);  // the whole plane
    FigObject* x_axis = placed(obj_create_axis(list, cs, 0));
    placed(obj_create_axis(list, cs, 1));
    // Units of 3 world units put a graduation mark every half unit.
    const Vec2 first = {3, 0}, second = {0, 3};
    ASSERT_EQ(obj_set_coordsystem_axes(cs, &second, &first), 1);
    obj_list_recompute_all(list, nullptr);
    Vec2 steps = {};
    ASSERT_EQ(obj_get_coordsystem_grad_steps(x_axis, &steps), 1);
    ASSERT_EQ(steps.x, 0.5);

    // The fourth mark from the origin: 4 * 0.5 = 2 axis units, which is 6 world units at 3 world
    // units each. The press is given in world units, while axisStart is expected in axis units, so
    // it must be 2 and not 6.
    DragState& d = press(3 * 4 * steps.x, 0);
    EXPECT_EQ(items(d.moved), (Objects{x_axis}));
    EXPECT_EQ(d.handles.axisScale, 1);
    EXPECT_DOUBLE_EQ(d.handles.axisStart, 4 * steps.x);
}

TEST_F(HandleTest, ALineEndIsTaken)
{
    FigObject* l = line(3, -3, 5, -3);
    ASSERT_EQ(line_extent_enable(l, 1), 1);
    obj_list_recompute_all(list, nullptr);
    Vec2 end = {};
    // The end is asked of the line instead of being computed here, so the test does not depend on
    // how far the line extends past its points. The same end number, 2, is expected back in
    // lineEndIndex.
    ASSERT_EQ(obj_line_extended_end(l, &end, 2), 1);

    DragState& d = press(end.x, end.y);
    EXPECT_EQ(items(d.moved), (Objects{l}));
    EXPECT_EQ(d.handles.lineEnd, 1);
    EXPECT_EQ(d.handles.lineEndIndex, 2);
}

TEST_F(HandleTest, TheHitBoxIsFiveScreenPixelsAtAnyZoom)
{
    for (double zoom : {1.0, 4.0}) {
        SCOPED_TRACE(zoom);
        fig->zoom = zoom;
        // One screen pixel in figure units. At 37.8 pixels per unit it is about 0.026 at zoom 1
        // and 0.0066 at zoom 4, so a tolerance fixed in figure units would fail at one of the two
        // zooms.
        const double pixel = 1.0 / (fig->px_per_unit_x * zoom);
        // Along the bottom side, towards the corner at (-2, 2).
        DragState& inside = press(-2 - 4.9 * pixel, 2);
        EXPECT_EQ(inside.handles.gridCorner, 1);
        // Just past the corner's box but still on the bottom side, so the press falls through to
        // the side handle.
        DragState& beside = press(-2 - 5.2 * pixel, 2);
        EXPECT_EQ(beside.handles.gridCorner, 0);
        EXPECT_EQ(beside.handles.gridEdge, 1);
        // Shifted right and down by 5.2 pixels, which clears the corner's box and both sides that
        // meet there, leaving nothing to drag.
        DragState& outside = press(-2 + 5.2 * pixel, 2 - 5.2 * pixel);
        EXPECT_EQ(outside.objectDrag, 0);
    }
}

TEST_F(DragStartTest, PressesThatDragNothing)
{
    DragState& empty = press(-7, -7);
    EXPECT_EQ(empty.objectDrag, 0);
    EXPECT_EQ(empty.moved.count, 0);

    // The axis of a system by three points is never dragged.
    FigObject* cs3 = placed(obj_create_coordsystem_3pts(list, point(0, 0), point(2, 0), point(0, 2)));
    placed(obj_create_grid(list, cs3));
    placed(obj_create_axis(list, cs3, 0));
    // Away from the defining points at 0 and 2, so the press meets the axis and not a point.
    // objectDrag is 1 because an object was hit, but nothing is moved; on empty ground both are
    // zero.
    DragState& axis = press(5, 0);
    EXPECT_EQ(axis.objectDrag, 1);
    EXPECT_EQ(axis.moved.count, 0);

    Vec2 at = {0, 0};
    EXPECT_EQ(fig_drag_start(nullptr, &at), 0);
    EXPECT_EQ(fig_drag_start(fig, nullptr), 0);
}

TEST_F(DragStartTest, AMoveLockedPointIsNotDragged)
{
    FigObject* p = point(1, 1);
    ASSERT_EQ(fig_set_object_movelock(fig, p, 1), 1);
    DragList probe = {};
    // Asks the collector directly first, then repeats the case through a full press, so a failure
    // shows which level let the locked point in. The probe starts zeroed because it is freed even
    // when nothing was collected.
    EXPECT_EQ(fig_drag_collect_moved(fig, 0, 1, &p, &probe, nullptr), 0);
    drag_list_free(&probe);
    DragState& d = press(1, 1);
    EXPECT_EQ(d.objectDrag, 1);
    EXPECT_EQ(d.moved.count, 0);
}

TEST_F(DragStartTest, ResetPutsTheFeedbackStyleBackAndLabelsAreCopies)
{
    // Differs from the default of 1.0 checked below, so that check proves the reset wrote the
    // value.
    fig->feedback_style.pensize = 7;
    char text[] = "label";
    FeedbackLabel label = {text, nullptr, 1, 2, 0};
    ASSERT_EQ(fig_drag_add_label(&label, fig), 1);
    // Compares addresses, not characters: the stored label must own its text, since the caller's
    // buffer may change or go away. The next check covers the content.
    EXPECT_NE(fig->feedback.labels[0].text, text);
    EXPECT_STREQ(fig->feedback.labels[0].text, "label");
    // The loop ends because each accepted label raises the count, and the assertion leaves the
    // test if one is refused early.
    while (fig->feedback.label_count < FEEDBACK_MAX_LABELS)
        ASSERT_EQ(fig_drag_add_label(&label, fig), 1);
    EXPECT_EQ(fig_drag_add_label(&label, fig), 0) << "full";

    ASSERT_EQ(fig_drag_reset(fig), 1);
    const DrawStyle& s = fig->feedback_style;
    EXPECT_EQ(fig->feedback.label_count, 0);
    EXPECT_EQ(s.pointshape, 1);
    EXPECT_EQ(s.arrowshape, 2);
    EXPECT_EQ(s.pensize, 1.0);
    // The first three colour components are grey; the fourth is checked separately because it is
    // reset to 1.0 in both colours.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(s.pencolor[i], 0.5);
        EXPECT_EQ(s.fillcolor[i], 0.7);
    }
    EXPECT_EQ(s.pencolor[3], 1.0);
    EXPECT_EQ(s.fillcolor[3], 1.0);
    EXPECT_EQ(s.filled, 0);
}

// Whether a button reacts depends on the object's kind, the current tool, a permission bit and
// pending media. Tool 27 appears twice with only the 0x80 bit changed, which turns the answer from
// false to true, and tool 1 appears with a plain point to show that the kind counts.
TEST_F(DragStartTest, ButtonsAreClickableByTool)
{
    FigObject* button = obj_new(obj_record_size(1024, KIND_BUTTON_ICON), list, KIND_BUTTON_ICON, 0, nullptr);
    ASSERT_NE(button, nullptr);
    FigObject* p = point(0, 0);
    struct Case {
        int32_t tool;
        FigObject* obj;
        int32_t permissions;
        int32_t pending_media;
        bool clickable;
    };
    const Case cases[] = {
        {1, button, 0, 0, true},    {1, p, 0, 0, false},       {3, button, 0, 0, true},
        {4, button, 0, 0, false},   {17, button, 0, 0, false}, {18, button, 0, 0, false},
        {19, button, 0, 0, false},  {24, button, 0, 0, true},  {12, button, 0, 0, false},
        {36, button, 0, 0, true},   {2, button, 0, 0, true},   {37, button, 0, 0, true},
        {27, button, 0, 0, false},  {27, button, 0x80, 0, true}, {28, button, 0, 0, true},
        {104, button, 0, 1, false}, {137, button, 0, 0, false},
        // No construction engine runs here.
        {38, button, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tool);
        // All three figure fields are set for every row, so no permission or pending media carries
        // over from the row before.
        fig->current_tool = c.tool;
        fig->permissions = c.permissions;
        fig->pending_media = c.pending_media;
        EXPECT_EQ(fig_button_clickable(c.obj, fig), c.clickable);
    }
}

}  // namespace
