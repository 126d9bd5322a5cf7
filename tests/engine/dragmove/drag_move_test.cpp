// The object step and the rotation step of a drag, driven with a drag
// record filled by hand as the drag start would fill it: points following
// the pointer, on their carriers, in their regions, grids and the page;
// circles, axes and grids under their handles; the rotation; the copy of a
// template.
#include <gtest/gtest.h>

#include <cmath>

#include "kernel/accessors.h"
#include "kernel/composite_constructors.h"
#include "kernel/constructors.h"
#include "kernel/coordsys_access.h"
#include "kernel/dispatch.h"
#include "kernel/figure.h"
#include "kernel/figure_state.h"
#include "kernel/frame_constructors.h"
#include "kernel/keyvalue.h"
#include "kernel/kinds/container.h"
#include "kernel/kinds/grid.h"
#include "kernel/object_list.h"
#include "kernel/object_style.h"
#include "kernel/polygon_constructors.h"
#include "kernel/setters.h"
#include "kernel/util.h"
#include "tools/drag.h"
#include "tools/pointer_handlers.h"

namespace {

// Exercises the drag steps on real figures built per test: a fixture makes a figure with one
// layer, press() stands in for the start of a drag, and move() or rotate() hands one pointer
// position at a time to the kernel. State carries over between steps in the figure's DragState
// (last pointer position, moved and rotated lists, handle flags, rotation centre and angle), so a
// later move in a test depends on the earlier ones. Tests that make several drags call
// fig_drag_reset between them, because press() only appends to the moved list. Derived fixtures
// add a polygon, axes, a grid, a container or a rotating segment on top of the same base, and the
// checks read positions back through the accessors.
constexpr double kPi = 3.14159265358979323846;

// Holds one figure and its drag state for a test. Positions given to press(), move() and rotate()
// are absolute pointer positions in figure coordinates; the displacement of a step is worked out
// by the kernel from what the drag state remembers.
class DragMoveTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fig = fig_new();
        ASSERT_NE(fig, nullptr);
        // Locks start out of force, so that only the tests that set this to 1 meet move locks and
        // the page clamp.
        fig->movelock_mode = 0;
        FigLayer layer = {1, LAYER_ACTIVE | LAYER_DRAWABLE | LAYER_PICKABLE};
        // The figure keeps a pointer to its layers, so it gets a heap copy: the local variable is
        // gone once SetUp returns.
        fig->layers = static_cast<FigLayer*>(mem_dup(&layer, sizeof(layer)));
        fig->layer_count = 1;
        d = fig_drag_state(fig);
        ASSERT_NE(d, nullptr);
    }
    void TearDown() override { fig_free(&fig); }

    // Registers the point with the figure and puts it in layer 1, the only layer SetUp makes.
    // Derived objects in these tests mostly skip both steps and live in the object list alone.
    FigObject* point(double x, double y)
    {
        FigObject* p = obj_create_freepoint(fig->objects, x, y);
        EXPECT_NE(p, nullptr);
        fig_register_object(p, fig);
        obj_add_layer(p, 1);
        return p;
    }
    // An undefined point fails the test here but does not stop it; the caller then goes on with
    // (0, 0).
    Vec2 at(FigObject* p)
    {
        Vec2 v{};
        EXPECT_TRUE(obj_get_point(p, &v));
        return v;
    }
    // The drag start's part: where the press was and what it drags.
    void press(Vec2 where, std::initializer_list<FigObject*> moved, bool chosen = false)
    {
        // All the remembered positions start at the same place, so the first move is measured from
        // the press and the first rotation from the direction of the press.
        d->pressPoint = d->lastPoint = d->pressBoxPoint = d->lastBoxPoint = d->rotationRef = where;
        // Adds to whatever the list already holds. A second press in the same test therefore needs
        // fig_drag_reset before it, or the objects of the previous drag would move as well.
        for (FigObject* obj : moved)
            ASSERT_TRUE(drag_list_add(&d->moved, obj));
        d->dragChosen = chosen ? 1 : 0;
    }
    bool move(double x, double y, int32_t modifiers = 0)
    {
        Vec2 w{x, y};
        return fig_drag_move_objects(fig, modifiers, &w);
    }
    // Every move starts from empty feedback, as the move handler sees to.
    bool rotate(double x, double y, int32_t modifiers = 0)
    {
        fig_drag_clear_feedback(fig);
        Vec2 w{x, y};
        return fig_drag_rotate(fig, modifiers, &w);
    }
    // Walks the whole list, points and derived objects alike, so that a before-and-after
    // comparison shows both objects added and objects left over.
    int32_t object_count()
    {
        int32_t n = 0;
        for (FigObject* o = fig->objects->first; o; o = o->next)
            ++n;
        return n;
    }

    Figure* fig = nullptr;
    // Comes from fig and is used only while fig lives; TearDown frees the figure alone.
    DragState* d = nullptr;
};

void expect_at(Vec2 got, double x, double y, double tolerance = 1e-9)
{
    EXPECT_NEAR(got.x, x, tolerance);
    EXPECT_NEAR(got.y, y, tolerance);
}

// ---- Points ---------------------------------------------------------------------------------

TEST_F(DragMoveTest, LonePointFollowsThePointerAndShiftRoundsToHalfUnits)
{
    struct Case {
        double x, y;
        int32_t modifiers;
        double ex, ey;
    };
    // With Shift each coordinate goes to the nearest half: 0.76 doubles to 1.52, rounds to 2 and
    // gives 1.0, while 2.26 doubles to 4.52, rounds to 5 and gives 2.5. Control alone changes
    // nothing here.
    const Case cases[] = {{1.23, -0.61, 0, 1.23, -0.61}, {1.23, -0.61, POINTER_SHIFT, 1.0, -0.5},
                          {0.76, 2.26, POINTER_SHIFT, 1.0, 2.5}, {0.76, 2.26, POINTER_CONTROL, 0.76, 2.26}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " mods " << c.modifiers);
        FigObject* p = point(0.1, 0.1);
        press({0.0, 0.0}, {p}, true);
        EXPECT_TRUE(move(c.x, c.y, c.modifiers));
        // A lone point lands on the pointer itself: it started 0.1 away from the press in both
        // directions, and that offset is not kept.
        expect_at(at(p), c.ex, c.ey);
        // The drag remembers the raw pointer position, not the rounded one, so rounding does not
        // build up from step to step.
        expect_at(d->lastPoint, c.x, c.y);
        fig_drag_reset(fig);
    }
}

TEST_F(DragMoveTest, SeveralPointsKeepTheirExactOffsets)
{
    FigObject* a = point(0.3, 0.7);
    FigObject* b = point(-2.1, 1.9);
    FigObject* c = point(5.0, -4.0);
    press({0.0, 0.0}, {a, b, c});
    const double path[][2] = {{0.13, 0.27}, {-1.71, 3.3}, {2.2, -0.9}};
    // Shift is held on each step, yet the group is not rounded to halves: only the sum of the
    // displacements counts, and that sum is the last pointer position because the press was at the
    // origin.
    for (const auto& step : path)
        EXPECT_TRUE(move(step[0], step[1], POINTER_SHIFT));
    expect_at(at(a), 0.3 + 2.2, 0.7 - 0.9);
    expect_at(at(b), -2.1 + 2.2, 1.9 - 0.9);
    expect_at(at(c), 5.0 + 2.2, -4.0 - 0.9);
}

TEST_F(DragMoveTest, ZeroDisplacementChangesNothing)
{
    FigObject* p = point(1.0, 1.0);
    press({1.0, 1.0}, {p}, true);
    // The pointer is where the press was, so the step reports that nothing changed. The calls
    // after it must report the same for a missing figure, a missing position and an empty moved
    // list.
    EXPECT_FALSE(move(1.0, 1.0));
    Vec2 w{2.0, 2.0};
    EXPECT_FALSE(fig_drag_move_objects(nullptr, 0, &w));
    EXPECT_FALSE(fig_drag_move_objects(fig, 0, nullptr));
    drag_list_free(&d->moved);
    EXPECT_FALSE(move(3.0, 3.0));
    expect_at(at(p), 1.0, 1.0);
}

// A point on a segment, a circle or an arc dragged alone along a zig-zag
// path never leaves its carrier.
TEST_F(DragMoveTest, PointOnACarrierStaysOnIt)
{
    FigObject* a = point(-2.0, -1.0);
    FigObject* b = point(3.0, 1.5);
    FigObject* c = point(0.0, 2.0);
    FigObject* carriers[] = {obj_create_segment(fig->objects, a, b), obj_create_circle2pts(fig->objects, a, b),
                             obj_create_arccircle(fig->objects, a, c, b)};
    // The path goes to both sides of the carriers and past the segment's ends, so the point has to
    // be brought back onto its carrier from places well off it.
    const double path[][2] = {{0.5, 3.0}, {1.5, -2.0}, {2.5, 4.0}, {-3.0, -3.0}, {6.0, 0.0}, {0.2, 0.1}};
    for (FigObject* carrier : carriers) {
        ASSERT_NE(carrier, nullptr);
        FigObject* p = obj_create_pointon(fig->objects, carrier);
        ASSERT_NE(p, nullptr);
        press({0.0, 0.0}, {p}, true);
        for (const auto& step : path) {
            SCOPED_TRACE(testing::Message() << "kind " << carrier->kind << " to " << step[0] << "," << step[1]);
            // The result is not checked, as the property under test is only the distance to the
            // carrier afterwards.
            move(step[0], step[1]);
            // Starts at a value that would fail the check below, so a distance that was never
            // written cannot pass.
            double distance = 1.0;
            ASSERT_TRUE(obj_distance(carrier, at(p), &distance));
            EXPECT_LT(distance, 1e-9);
        }
        fig_drag_reset(fig);
    }
}

// With a free point in the list, the point on a segment cuts the
// displacement to what it can follow, and the free point moves by that.
TEST_F(DragMoveTest, GroupFollowsWhatAPointOnASegmentCanFollow)
{
    FigObject* a = point(0.0, 0.0);
    FigObject* b = point(4.0, 0.0);
    FigObject* p = obj_create_pointon(fig->objects, obj_create_segment(fig->objects, a, b));
    Vec2 one{1.0, 0.0};
    ASSERT_TRUE(obj_move_point(p, &one, 0));
    // The expected values are built on the position read back, since the point's place on the
    // segment is set by a move rather than given when it is made.
    Vec2 start = at(p);
    FigObject* q = point(0.0, 5.0);
    press({0.0, 0.0}, {p, q});
    EXPECT_TRUE(move(1.0, 1.0));
    expect_at(at(p), start.x + 1.0, 0.0);
    expect_at(at(q), 1.0, 5.0);
    // At the end of the segment nothing is left to follow.
    EXPECT_TRUE(move(9.0, 1.0));
    expect_at(at(p), 4.0, 0.0);
    expect_at(at(q), 4.0 - start.x, 5.0);
}

TEST_F(DragMoveTest, PointInARegionStopsTheGroupAtTheBorder)
{
    FigObject* centre = point(0.0, 0.0);
    FigObject* circle = obj_create_circle1pt(fig->objects, centre);
    ASSERT_TRUE(obj_set_circle_radius(circle, 0, 2.0));
    FigObject* inside = obj_create_pointin(fig->objects, circle);
    ASSERT_NE(inside, nullptr);
    // Placed 0.5 from the border along the x axis, so that a step to the left stays inside the
    // radius of 2 and a step to the right can leave it.
    Vec2 start{1.5, 0.0};
    ASSERT_TRUE(obj_move_point(inside, &start, 0));
    FigObject* partner = point(5.0, 5.0);
    press({0.0, 0.0}, {inside, partner});
    // Wholly inside: both follow.
    EXPECT_TRUE(move(-0.5, 0.25));
    expect_at(at(inside), 1.0, 0.25);
    expect_at(at(partner), 4.5, 5.25);
    // Towards the border the region point follows less than 99% of the
    // squared displacement: neither moves.
    move(0.5, 1.25);
    expect_at(at(inside), 1.0, 0.25);
    move(1.5, 1.75);
    expect_at(at(inside), 1.0, 0.25);
    expect_at(at(partner), 4.5, 5.25);
}

// The origin of a one-point coordinate system with a shown grid cannot
// leave the grid's rectangle; a selected grid holds it still.
TEST_F(DragMoveTest, PointStaysInsideTheGridOfItsSystem)
{
    FigObject* origin = point(0.0, 0.0);
    FigObject* system = obj_create_coordsystem_1pt(fig->objects, origin);
    FigObject* grid = obj_create_grid(fig->objects, system);
    ASSERT_NE(grid, nullptr);
    // The position is the upper-left corner, so with a size of 2 by 2 the grid covers -1 to 1 in
    // both directions, with the origin point in its middle.
    Vec2 corner{-1.0, 1.0};
    ASSERT_TRUE(obj_set_grid_position(grid, &corner));
    ASSERT_TRUE(obj_set_grid_size(grid, 2.0, 2.0, 0));
    ObjectStyle style{};
    style.hasgridlines = 1;
    ASSERT_TRUE(obj_set_style(grid, &style));

    press({0.0, 0.0}, {origin}, true);
    // Each coordinate is limited on its own: x stops at the right side, 1.0, while y still takes
    // the pointer's 0.5.
    move(3.0, 0.5);
    expect_at(at(origin), 1.0, 0.5);
    move(-0.5, -7.0);
    expect_at(at(origin), -0.5, -1.0);
    fig_drag_reset(fig);

    FigObject* other = point(0.0, 0.0);
    press({0.0, 0.0}, {origin, other});
    // The origin starts at (-0.5, -1) and reaches the top side after 2 of the 4 units asked for.
    // The group keeps together, so the other point also rises by 2 only.
    move(0.0, 4.0);
    expect_at(at(origin), -0.5, 1.0);
    expect_at(at(other), 0.0, 2.0);
    fig_drag_reset(fig);

    fig_select_object(fig, grid, 1);
    press({0.0, 0.0}, {origin}, true);
    move(0.3, 0.3);
    expect_at(at(origin), -0.5, 1.0);
}

TEST_F(DragMoveTest, PageClampOnlyWithLocksInForceAndTheMoveOnPageFlag)
{
    struct Case {
        int32_t locks, confinement;
        // Expected x after the lone drag. It also tells the group check below whether the page
        // clamp was in force for the row: 20.0 means the point went all the way to the pointer.
        double ex;
    };
    const Case cases[] = {{1, 1, 10.502}, {0, 1, 20.0}, {1, 0, 20.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "locks " << c.locks << " on page " << c.confinement);
        fig->movelock_mode = c.locks;
        fig->page_confinement = c.confinement;
        // Points of earlier rows stay in the figure, but the reset has taken them off the moved
        // list, so they have no part in this row.
        FigObject* p = point(0.0, 0.0);
        FigObject* q = point(1.0, 0.0);
        press({0.0, 0.0}, {p}, true);
        move(20.0, 0.0);
        expect_at(at(p), c.ex, 0.0);
        fig_drag_reset(fig);
        // A group stops together at the page's edge.
        press({0.0, 0.0}, {q, p});
        move(0.0, -30.0);
        // Comparing with 20.0 exactly is sound here, because the value is the literal from the
        // table and not a computed one.
        EXPECT_NEAR(at(q).y, c.ex == 20.0 ? -30.0 : -7.434, 1e-9);
        EXPECT_NEAR(at(p).y, at(q).y, 1e-9);
        fig_drag_reset(fig);
    }
}

TEST_F(DragMoveTest, MoveLockedObjectFreezesTheStep)
{
    fig->movelock_mode = 1;
    FigObject* free = point(0.0, 0.0);
    FigObject* locked = point(1.0, 1.0);
    ASSERT_TRUE(fig_set_object_movelock(fig, locked, 1));
    press({0.0, 0.0}, {free, locked});
    // One locked object holds back the whole step, so the unlocked point must stay too and the
    // group keeps its shape.
    EXPECT_FALSE(move(2.0, 2.0));
    expect_at(at(free), 0.0, 0.0);
    expect_at(at(locked), 1.0, 1.0);
    // Locks not in force: both move.
    fig->movelock_mode = 0;
    // Both points move by (1, 1) and not by (3, 3): the frozen step still moved the remembered
    // pointer position on to (2, 2). Without that the objects would jump when a drag is freed.
    EXPECT_TRUE(move(3.0, 3.0));
    expect_at(at(free), 1.0, 1.0);
}

// A regular polygon follows a dragged vertex by turning and scaling about
// its centre, which stays; with Shift its point lands on 15-degree steps.
class RegularPolygonTest : public DragMoveTest {
protected:
    // The base SetUp has to run first, since point() needs the figure it makes.
    void SetUp() override
    {
        DragMoveTest::SetUp();
        centre = point(0.0, 0.0);
        anchor = point(2.0, 0.0);
        polygon = obj_create_regular_polygon(fig->objects, centre, anchor, 4, 1);
        ASSERT_NE(polygon, nullptr);
        vertex = obj_create_vertex_polygon(fig->objects, polygon, 1);
        ASSERT_NE(vertex, nullptr);
    }
    FigObject* centre = nullptr;
    FigObject* anchor = nullptr;
    FigObject* polygon = nullptr;
    FigObject* vertex = nullptr;
};

TEST_F(RegularPolygonTest, DraggedVertexLandsOnThePointer)
{
    // Read back instead of written out, so the test does not rest on which way round the vertices
    // are numbered.
    Vec2 start = at(vertex);
    press(start, {vertex}, true);
    EXPECT_TRUE(move(-1.0, 3.0));
    expect_at(at(vertex), -1.0, 3.0);
    expect_at(at(centre), 0.0, 0.0);
    // The point that defines the polygon keeps the same distance from the centre as the dragged
    // vertex. The pointer at (-1, 3) is sqrt(1 + 9) away, so the radius grows from 2 to sqrt(10).
    EXPECT_NEAR(std::hypot(at(anchor).x, at(anchor).y), std::sqrt(10.0), 1e-9);
}

TEST_F(RegularPolygonTest, ShiftOnItsPointTurnsInFifteenDegreeSteps)
{
    // An angle of 20 degrees is 1.33 steps of 15, which rounds to one step. Only the angle is
    // rounded; the distance of 3.0 from the centre stays as the pointer gives it.
    const double rad = 20.0 * kPi / 180.0, snapped = 15.0 * kPi / 180.0;
    press({2.0, 0.0}, {anchor}, true);
    EXPECT_TRUE(move(3.0 * std::cos(rad), 3.0 * std::sin(rad), POINTER_SHIFT));
    expect_at(at(anchor), 3.0 * std::cos(snapped), 3.0 * std::sin(snapped));
    // The small shift of 0.001 gives the step a displacement, as a pointer that has not moved
    // would change nothing. Without Shift the point then goes to the exact pointer position.
    EXPECT_TRUE(move(3.0 * std::cos(rad), 3.0 * std::sin(rad) + 0.001));
    expect_at(at(anchor), 3.0 * std::cos(rad), 3.0 * std::sin(rad) + 0.001);
}

TEST_F(RegularPolygonTest, LockedPointOfThePolygonFreezesItsVertex)
{
    fig->movelock_mode = 1;
    // The lock is on the defining point and not on the vertex being dragged. Turning the polygon
    // would have to move that point, so the step is refused.
    ASSERT_TRUE(fig_set_object_movelock(fig, anchor, 1));
    Vec2 start = at(vertex);
    press(start, {vertex}, true);
    EXPECT_FALSE(move(-1.0, 3.0));
    expect_at(at(vertex), start.x, start.y);
}

// ---- Circles, lines, axes and grids ---------------------------------------------------------

TEST_F(DragMoveTest, CircleByCentreAndRadiusTakesThePointersDistance)
{
    FigObject* circle = obj_create_circle1pt(fig->objects, point(1.0, 1.0));
    ASSERT_TRUE(obj_set_circle_radius(circle, 0, 1.0));
    press({2.0, 1.0}, {circle}, true);
    // From the centre (1, 1) to (4, 5) is 3 across and 4 up, so the radius becomes 5.
    EXPECT_TRUE(move(4.0, 5.0));
    Vec2 c{};
    double r = 0.0;
    ASSERT_TRUE(obj_get_circle_center_radius(circle, &c, &r));
    EXPECT_NEAR(r, 5.0, 1e-12);
    // The pointer is 1.3 from the centre, and with Shift the radius goes to the nearest half, 1.5.
    EXPECT_TRUE(move(2.3, 1.0, POINTER_SHIFT));
    ASSERT_TRUE(obj_get_circle_center_radius(circle, &c, &r));
    EXPECT_NEAR(r, 1.5, 1e-12);
}

TEST_F(DragMoveTest, LineEndExtendsToThePointer)
{
    FigObject* line = obj_create_line2pts(fig->objects, point(0.0, 0.0), point(1.0, 0.0));
    ASSERT_TRUE(obj_set_line_extended(line, 1));
    press({1.0, 0.0}, {line}, true);
    // The handle flags choose what a grab of the line does. They are set after the press because
    // press() fills only the positions, the moved list and the chosen flag.
    d->handles.lineEnd = 1;
    d->handles.lineEndIndex = 2;
    EXPECT_TRUE(move(6.0, 0.0));
    Vec2 end{};
    ASSERT_TRUE(obj_get_line_drawn_end(line, 2, &end));
    EXPECT_NEAR(end.x, 6.0, 1e-9);
}

// A system with one origin point and both of its axes as objects. Which way an axis drag goes
// depends on the handles: with axisScale set it changes the unit length, and without it the axis
// turns.
class AxisDragTest : public DragMoveTest {
protected:
    void SetUp() override
    {
        DragMoveTest::SetUp();
        system = obj_create_coordsystem_1pt(fig->objects, point(0.0, 0.0));
        first = obj_create_axis(fig->objects, system, 0);
        second = obj_create_axis(fig->objects, system, 1);
        ASSERT_NE(first, nullptr);
        ASSERT_NE(second, nullptr);
    }
    void axes(Vec2* a1, Vec2* a2) { ASSERT_TRUE(obj_get_coordsystem_axes(system, a1, a2)); }

    FigObject* system = nullptr;
    FigObject* first = nullptr;
    FigObject* second = nullptr;
};

TEST_F(AxisDragTest, GraduationFollowsThePointerUnlessPulledUnderATenth)
{
    struct Case {
        bool second_axis;
        double x, y;
        int32_t modifiers;
        // The factor is the pointer's coordinate along the dragged axis over axisStart: 4.0 / 2.0
        // doubles the first axis, and 6.0 / 2.0 triples the second. The limit is a tenth, so 0.1 /
        // 2.0 = 0.05 leaves the axes as they are.
        double e1, e2;  // lengths of the axes afterwards
    };
    const Case cases[] = {
        {false, 4.0, 0.3, 0, 2.0, 2.0},                // the first axis scales both
        {false, 4.0, 0.3, POINTER_CONTROL, 2.0, 1.0},  // with Control alone
        {true, 0.3, 6.0, 0, 1.0, 3.0},                 // the second alone
        {false, 0.1, 0.0, 0, 1.0, 1.0},                // a twentieth of the start: ignored
        {false, 3.3, 0.0, POINTER_SHIFT, 1.75, 1.75},  // the graduation lands on 3.5
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " mods " << c.modifiers);
        Vec2 unit1{1.0, 0.0}, unit2{0.0, 1.0};
        // The setter takes the second axis before the first, while the getter used in axes() gives
        // the first before the second. Swapping the two here would turn the system round.
        ASSERT_TRUE(obj_set_coordsystem_axes(system, &unit2, &unit1));
        press({2.0, 0.0}, {c.second_axis ? second : first}, true);
        d->handles.axisScale = 1;
        // The graduation that was grabbed, measured along the axis. The second axis uses the same
        // value although the press lies on the first axis, because scaling goes by this number.
        d->handles.axisStart = 2.0;
        move(c.x, c.y, c.modifiers);
        Vec2 a1{}, a2{};
        axes(&a1, &a2);
        EXPECT_NEAR(std::hypot(a1.x, a1.y), c.e1, 1e-9);
        EXPECT_NEAR(std::hypot(a2.x, a2.y), c.e2, 1e-9);
        fig_drag_reset(fig);
    }
}

TEST_F(AxisDragTest, TurningTheFirstAxisOfAnOrthogonalSystemTurnsBoth)
{
    press({1.0, 0.0}, {first}, true);
    // The pointer gives only the direction: it is sqrt(2) from the origin, yet the axis keeps its
    // length of 1, and the second axis stays at a right angle to it.
    EXPECT_TRUE(move(1.0, 1.0));
    Vec2 a1{}, a2{};
    axes(&a1, &a2);
    const double h = std::sqrt(0.5);
    expect_at(a1, h, h);
    expect_at(a2, -h, h);
    EXPECT_EQ(d->handles.lineDirection, 2);
    // The direction to (-1, 2) is about 116.6 degrees, or 7.8 steps of 15, so Shift takes it to 8
    // steps, which is 120 degrees.
    EXPECT_TRUE(move(-1.0, 2.0, POINTER_SHIFT));  // 120 degrees: already a multiple of 15
    axes(&a1, &a2);
    expect_at(a1, -0.5, std::sqrt(0.75));
    expect_at(a2, -std::sqrt(0.75), -0.5);
}

TEST_F(AxisDragTest, TurningTheFirstAxisOfAnObliqueSystemLeavesTheSecond)
{
    Vec2 unit1{1.0, 0.0}, slanted{1.0, 1.0};
    // The second axis comes first in this call, so the slanted vector becomes the second axis and
    // the system is no longer orthogonal.
    ASSERT_TRUE(obj_set_coordsystem_axes(system, &slanted, &unit1));
    press({1.0, 0.0}, {first}, true);
    EXPECT_TRUE(move(0.0, 3.0));
    Vec2 a1{}, a2{};
    axes(&a1, &a2);
    expect_at(a1, 0.0, 1.0);
    expect_at(a2, 1.0, 1.0);
    // The drag records 1 when it turned the first axis alone, against 2 in the orthogonal case,
    // where both turned.
    EXPECT_EQ(d->handles.lineDirection, 1);
}

// A grid of 4 by 4 from (0, 0) to (4, 4), on a system whose origin point at (1, 1) lies inside it
// and away from its centre.
class GridDragTest : public DragMoveTest {
protected:
    void SetUp() override
    {
        DragMoveTest::SetUp();
        origin = point(1.0, 1.0);
        grid = obj_create_grid(fig->objects, obj_create_coordsystem_1pt(fig->objects, origin));
        ASSERT_NE(grid, nullptr);
        Vec2 corner{0.0, 4.0};
        ASSERT_TRUE(obj_set_grid_position(grid, &corner));
        ASSERT_TRUE(obj_set_grid_size(grid, 4.0, 4.0, 0));
    }
    // left, bottom, right, top
    void expect_sides(double l, double b, double r, double t)
    {
        // The corners run from the top left by way of the bottom left, so entry 1 gives left and
        // bottom and entry 3 gives right and top. These two opposite corners fix the whole
        // rectangle.
        Vec2 corners[4];
        ASSERT_TRUE(obj_get_grid_corners(grid, corners));
        EXPECT_NEAR(corners[1].x, l, 1e-12);
        EXPECT_NEAR(corners[1].y, b, 1e-12);
        EXPECT_NEAR(corners[3].x, r, 1e-12);
        EXPECT_NEAR(corners[3].y, t, 1e-12);
    }

    FigObject* origin = nullptr;
    FigObject* grid = nullptr;
};

TEST_F(GridDragTest, SidesAndCornersFollowTheHandle)
{
    struct Case {
        bool corner;
        int32_t index;
        double x, y;
        double l, b, r, t;
    };
    // Sides are numbered left, bottom, right, top, and corners start at the top left. A side keeps
    // the coordinate across it and ignores the other, and it stops when the grid would be less
    // than 1.0 wide or high: with the right side at 4.0, a pointer at 3.5 leaves the left side at
    // 3.0.
    const Case cases[] = {
        {false, 0, 3.5, 2.0, 3.0, 0.0, 4.0, 4.0},   // the left side stops 1.0 from the right
        {false, 0, -2.0, 2.0, -2.0, 0.0, 4.0, 4.0},
        {false, 3, 2.0, 0.2, 0.0, 0.0, 4.0, 1.0},   // the top side stops 1.0 above the bottom
        {false, 2, 6.0, 9.0, 0.0, 0.0, 6.0, 4.0},   // the right side alone
        {false, 1, 9.0, -1.0, 0.0, -1.0, 4.0, 4.0}, // the bottom side alone
        {true, 0, 3.9, 0.5, 3.0, 0.0, 4.0, 1.0},    // the top-left corner
        {true, 2, 6.0, -1.0, 0.0, -1.0, 6.0, 4.0},  // the bottom-right corner
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.corner ? "corner " : "side ") << c.index);
        Vec2 corner{0.0, 4.0};
        // The grid is put back for each row, since the row before has resized it and the expected
        // sides count from the 4 by 4 square.
        ASSERT_TRUE(obj_set_grid_position(grid, &corner));
        ASSERT_TRUE(obj_set_grid_size(grid, 4.0, 4.0, 0));
        press({0.0, 0.0}, {grid}, true);
        (c.corner ? d->handles.gridCorner : d->handles.gridEdge) = 1;
        (c.corner ? d->handles.gridCornerIndex : d->handles.gridSide) = c.index;
        EXPECT_TRUE(move(c.x, c.y));
        expect_sides(c.l, c.b, c.r, c.t);
        fig_drag_reset(fig);
    }
}

TEST_F(GridDragTest, PlainGrabMovesTheGridAndTheOriginOfItsSystem)
{
    press({2.0, 2.0}, {grid}, true);
    // With no side or corner handle set, the whole grid moves by (0.5, 1). The origin point is not
    // in the moved list, yet it moves by the same amount.
    EXPECT_TRUE(move(2.5, 3.0));
    expect_sides(0.5, 1.0, 4.5, 5.0);
    expect_at(at(origin), 1.5, 2.0);
    // The grab keeps its offset: back at the press point, back in place.
    EXPECT_TRUE(move(2.0, 2.0));
    expect_sides(0.0, 0.0, 4.0, 4.0);
    expect_at(at(origin), 1.0, 1.0);
}

// A container built straight from a new record, with its upper-left corner at (1, 1) and a size of
// 3 by 2, so it covers x from 1 to 4 and y from -1 to 1.
class ContainerDragTest : public DragMoveTest {
protected:
    void SetUp() override
    {
        DragMoveTest::SetUp();
        box = obj_new(obj_record_size(sizeof(ContainerData), KIND_CONTAINER), fig->objects, KIND_CONTAINER, 0,
                      nullptr);
        ASSERT_NE(box, nullptr);
        // The fresh record is initialised as a container before its position and size are set.
        ASSERT_TRUE(obj_init_container(box));
        fig_register_object(box, fig);
        obj_add_layer(box, 1);
        Vec2 start{1.0, 1.0};
        ASSERT_TRUE(obj_set_container_position(box, &start));
        ASSERT_TRUE(obj_set_container_size(box, 3.0, 2.0));
    }
    FigObject* box = nullptr;
};

TEST_F(ContainerDragTest, GrabKeepsItsOffset)
{
    press({1.5, 0.5}, {box}, true);
    // The press was 0.5 right of the corner and 0.5 below it. Keeping that offset, the pointer at
    // (3.5, 2) puts the corner at (3, 2.5).
    EXPECT_TRUE(move(3.5, 2.0));
    Vec2 now{};
    ASSERT_TRUE(obj_get_container_position(box, &now));
    expect_at(now, 3.0, 2.5);
    EXPECT_TRUE(d->handles.container.grabbed);
}

TEST_F(ContainerDragTest, DraggedTokenFindsTheContainerUnderIt)
{
    FigObject* token = point(-3.0, -3.0);
    ASSERT_TRUE(kv_replace_text(obj_properties_holder(token), "class=\"a\""));
    press({-3.0, -3.0}, {token}, true);
    d->handles.tokenDrag = 1;
    // The pointer at (2, 0.5) is inside the box, so the step notes it as the place to drop and
    // highlights it. At (6, 0.5) the pointer is to the right of the box and the note has to be
    // withdrawn, or a release there would still find a container.
    EXPECT_TRUE(move(2.0, 0.5));
    EXPECT_EQ(d->handles.dropContainer, box);
    EXPECT_TRUE(box->state & STATE_HIGHLIGHT);
    EXPECT_TRUE(move(6.0, 0.5));
    EXPECT_EQ(d->handles.dropContainer, nullptr);
}

TEST_F(ContainerDragTest, ValuedObjectGetsATickAtItsUpperLeftCorner)
{
    EXPECT_EQ(fig_show_valuation_marker(fig, box), 1);
    ASSERT_EQ(fig->feedback_count, 1);
    // The stroke ends at the box's upper-left corner, (1, 1), and starts 0.3 to the left of it and
    // 0.3 above.
    expect_at(fig->feedback_segments[0].a, 0.7, 1.3);
    expect_at(fig->feedback_segments[0].b, 1.0, 1.0);
    EXPECT_DOUBLE_EQ(fig->feedback_style.pensize, 2.0);
    EXPECT_DOUBLE_EQ(fig->feedback_style.pencolor[0], 0.8);
    EXPECT_DOUBLE_EQ(fig->feedback_style.pencolor[1], 0.5);
    EXPECT_EQ(fig_show_valuation_marker(fig, point(0.0, 0.0)), 0);
}

// ---- Rotation -------------------------------------------------------------------------------

class RotationTest : public DragMoveTest {
protected:
    void SetUp() override
    {
        DragMoveTest::SetUp();
        fig->free_rotation_mode = 1;
        a = point(-1.0, 0.0);
        b = point(1.0, 0.0);
        ASSERT_NE(obj_create_segment(fig->objects, a, b), nullptr);
        // The moved list stays empty so that only the rotated list is at work, while the press at
        // (2, 0) sets the direction from which the first turn is measured.
        press({2.0, 0.0}, {});
        ASSERT_TRUE(drag_list_add(&d->rotated, a));
        ASSERT_TRUE(drag_list_add(&d->rotated, b));
        // Set after press(), which fills the reference position but not the centre.
        d->rotationCentre = Vec2{0.0, 0.0};
    }
    FigObject* a = nullptr;
    FigObject* b = nullptr;
};

TEST_F(RotationTest, SegmentTurnsAboutItsCentreAndTheAngleAccumulates)
{
    // Only the direction from the centre counts: the pointer goes from 2 to 3 units away, and the
    // ends stay 1 unit from the centre through a turn of 90 degrees.
    EXPECT_TRUE(rotate(0.0, 3.0));
    expect_at(at(a), 0.0, -1.0);
    expect_at(at(b), 0.0, 1.0);
    EXPECT_NEAR(d->rotationAngle, kPi / 2, 1e-12);
    // This step turns by 45 degrees more, from 90 to 135, and the recorded angle is the total
    // since the press.
    EXPECT_TRUE(rotate(-1.0, 1.0));
    expect_at(at(b), -std::sqrt(0.5), std::sqrt(0.5));
    EXPECT_NEAR(d->rotationAngle, 3 * kPi / 4, 1e-12);
    ASSERT_NE(fig->feedback.hint_key, nullptr);
    EXPECT_STREQ(fig->feedback.hint_key, "hint_view_object_rotation_axis");
    EXPECT_EQ(fig->feedback.point_count, 1);
    EXPECT_EQ(fig->feedback.circle3_present, 1);
    EXPECT_DOUBLE_EQ(fig->feedback.circle3_radius, 0.8);
}

TEST_F(RotationTest, ShiftTurnsInExactStepsOfFifteenDegreesOfTheTotalAngle)
{
    const double degrees[] = {7.0, 8.0, 22.0, 23.0, 100.0, 359.0};
    for (double deg : degrees) {
        SCOPED_TRACE(deg);
        double rad = deg * kPi / 180.0;
        EXPECT_TRUE(rotate(2.0 * std::cos(rad), 2.0 * std::sin(rad), POINTER_SHIFT) || deg == 8.0);
        // The nearest multiple of 15 to the pointer's angle: 7 gives 0, 8 and 22 give 15, 23 gives
        // 30, 100 gives 105 and 359 gives 360.
        double snapped = std::floor(deg / 15.0 + 0.5) * 15.0 * kPi / 180.0;
        // Compared modulo a full turn, because 360 degrees and 0 are the same position and the
        // recorded total may hold either.
        EXPECT_NEAR(std::remainder(d->rotationAngle - snapped, 2 * kPi), 0.0, 1e-12);
        expect_at(at(b), std::cos(snapped), std::sin(snapped), 1e-12);
    }
}

TEST_F(RotationTest, PointerOnTheCentreOrNowhereNewLeavesAllUnchanged)
{
    // On the centre the pointer has no direction, so there is no angle to turn by and the step is
    // refused. The next call is at the press position and finds no turn to make either.
    EXPECT_FALSE(rotate(0.0, 0.0));
    EXPECT_FALSE(rotate(2.0, 0.0));  // where the last move was
    EXPECT_DOUBLE_EQ(d->rotationAngle, 0.0);
    expect_at(at(a), -1.0, 0.0);
    expect_at(at(b), 1.0, 0.0);
    // rotate() clears the feedback first, so a null hint shows that a refused turn sets none.
    EXPECT_EQ(fig->feedback.hint_key, nullptr);
}

// A translation during the press carries the centre along, so that a later
// turn goes about the moved centre.
TEST_F(RotationTest, MovingTheObjectsCarriesTheCentreAlong)
{
    // The same points are in both lists, as they are when one press can both move and turn an
    // object.
    ASSERT_TRUE(drag_list_add(&d->moved, a));
    ASSERT_TRUE(drag_list_add(&d->moved, b));
    EXPECT_TRUE(move(3.0, 1.0));
    expect_at(d->rotationCentre, 1.0, 1.0);
    expect_at(d->rotationRef, 3.0, 1.0);
    // The move by (1, 1) put the centre at (1, 1) and the reference at (3, 1). The pointer at (1,
    // 3) is then a quarter turn on, which takes b from (2, 1) to (1, 2). With the old centre the
    // result would differ.
    EXPECT_TRUE(rotate(1.0, 3.0));
    expect_at(at(b), 1.0, 2.0);
}

// ---- Template copy --------------------------------------------------------------------------

TEST_F(DragMoveTest, TemplatePolygonStaysAndAnUnlockedCopyIsDragged)
{
    fig->movelock_mode = 1;
    FigObject* corners[] = {point(0.0, 0.0), point(2.0, 0.0), point(0.0, 1.0)};
    FigObject* model = obj_create_polygon(fig->objects, 3, corners);
    ASSERT_NE(model, nullptr);
    fig_register_object(model, fig);
    ASSERT_TRUE(fig_set_object_template(fig, model, 1));
    ASSERT_TRUE(fig_set_object_movelock(fig, model, 1));
    const int32_t before = object_count();
    press({0.5, 0.5}, {});
    // The model goes into the templates list and not the moved list, since it must stay where it
    // is; the copy step fills the moved list with the copy's own points.
    ASSERT_TRUE(drag_list_add(&d->templates, model));

    ASSERT_EQ(fig_drag_copy_template(fig), 1);
    EXPECT_EQ(d->templates.count, 0);
    FigObject* copy = d->handles.templateCopy;
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, model);
    EXPECT_EQ(copy->kind, KIND_POLYGON);
    // Three corner points and the polygon: the corners are copied too, so that the copy does not
    // hang on the points of the model.
    EXPECT_EQ(object_count(), before + 4);
    // The model is a locked template and locks are in force, so a copy that inherited the lock
    // could not be dragged.
    EXPECT_EQ(copy->state & (STATE_TEMPLATE | STATE_MOVE_LOCK | STATE_EDIT_LOCK | STATE_SELECTED), 0u);
    EXPECT_TRUE(model->state & STATE_TEMPLATE);
    EXPECT_TRUE(obj_in_layer(copy, 1));
    ASSERT_EQ(d->moved.count, 3);
    for (int32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(d->moved.items[i], copy->parents[i]);
        EXPECT_EQ(copy->parents[i]->kind, KIND_FREE_POINT);
        EXPECT_NE(copy->parents[i], corners[i]);
    }
    // The copy's points are listed for turning only when the tool says the copy may be turned, so
    // the test asks the same function instead of fixing a number.
    EXPECT_EQ(d->rotated.count, tool_object_rotatable(fig, copy) ? 3 : 0);

    // The step is (1, 2) from the press at (0.5, 0.5), which takes the copied corner from (2, 0)
    // to (3, 2).
    EXPECT_TRUE(move(1.5, 2.5));
    expect_at(at(copy->parents[1]), 3.0, 2.0);
    expect_at(at(corners[1]), 2.0, 0.0);
}

TEST_F(DragMoveTest, FailedTemplateCopyLeavesNothingBehind)
{
    // The third corner is the meeting of two lines that are made parallel.
    FigObject* p = point(0.0, 0.0);
    FigObject* q = point(2.0, 0.0);
    FigObject* tip = point(1.0, 1.0);
    FigObject* l1 = obj_create_line2pts(fig->objects, p, point(1.0, 2.0));
    FigObject* l2 = obj_create_line2pts(fig->objects, q, tip);
    // Made while the lines still cross, at (2/3, 4/3), so the polygon starts with three defined
    // corners.
    FigObject* meet = obj_create_pointinter(fig->objects, l1, l2, nullptr);
    ASSERT_NE(meet, nullptr);
    FigObject* corners[] = {p, q, meet};
    FigObject* model = obj_create_polygon(fig->objects, 3, corners);
    ASSERT_NE(model, nullptr);
    // The line from (2, 0) to (3, 2) has the direction (1, 2), the same as the line from (0, 0) to
    // (1, 2), so the meeting point is lost.
    Vec2 parallel{3.0, 2.0};
    ASSERT_TRUE(obj_move_point(tip, &parallel, 0));
    Vec2 ignored{};
    ASSERT_FALSE(obj_get_point(meet, &ignored));

    const int32_t before = object_count();
    press({0.0, 0.0}, {});
    ASSERT_TRUE(drag_list_add(&d->templates, model));
    EXPECT_EQ(fig_drag_copy_template(fig), 0);
    // An equal count means that corners copied before the failure are gone again. The templates
    // list is emptied as well, so the failed copy is not tried again at the next step.
    EXPECT_EQ(object_count(), before);
    EXPECT_EQ(d->moved.count, 0);
    EXPECT_EQ(d->templates.count, 0);
    EXPECT_EQ(d->handles.templateCopy, nullptr);
}

// ---- Cursor -----------------------------------------------------------------------------------

TEST_F(DragMoveTest, AlternateCursorForFreeTextsAndImageHandlesZeroAndTwo)
{
    // Bare records are enough here: neither a text nor a picture is filled in, and the checks turn
    // on the object's kind and the image handle flags.
    FigObject* text = obj_new(obj_record_size(1024, KIND_FREE_TEXT), fig->objects, KIND_FREE_TEXT, 0, nullptr);
    FigObject* image = obj_new(obj_record_size(1024, KIND_FREE_MEDIA), fig->objects, KIND_FREE_MEDIA, 0, nullptr);
    ASSERT_NE(text, nullptr);
    ASSERT_NE(image, nullptr);
    EXPECT_TRUE(fig_drag_handle_alt_cursor(text, fig));
    // A free text needs no figure to get its answer, while a missing object gives false.
    EXPECT_TRUE(fig_drag_handle_alt_cursor(text, nullptr));
    EXPECT_FALSE(fig_drag_handle_alt_cursor(nullptr, fig));
    EXPECT_FALSE(fig_drag_handle_alt_cursor(point(0.0, 0.0), fig));
    const int32_t handles[] = {0, 1, 2, 3};
    for (int32_t handle : handles) {
        d->handles.imageResize = 1;
        d->handles.imageHandle = handle;
        // Handles 0 and 2 give the alternate cursor, 1 and 3 do not.
        EXPECT_EQ(fig_drag_handle_alt_cursor(image, fig), handle % 2 == 0) << handle;
    }
    d->handles.imageResize = 0;
    EXPECT_FALSE(fig_drag_handle_alt_cursor(image, fig));
}

}  // namespace
