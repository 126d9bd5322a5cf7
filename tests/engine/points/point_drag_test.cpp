// The inverse computation: a dragged position turned into the parameters of
// a point on an object or in a region.

#include "point_fixture.h"

namespace {

using PointDrag = PointTest;

// A drag is projected onto the carrier, and the parameter is the fraction of the way from p0 to
// p1. Dragging to (5, 1) over (0, 0)-(4, 0) projects to x = 5, so a line stores 5 / 4 = 1.25 while
// a segment stops at 1. A ray is cut at 0 on its start side.
TEST_F(PointDrag, OnLineLikeCarriers)
{
    struct Row {
        const char* name;
        int32_t mode;
        Vec2 p0, p1;
        Vec2 drag;
        int answer;
        double t;  // expected parameter afterwards (start value 0.5)
    };
    // Equal end points leave nothing to project onto. The segment still answers 1 and keeps its
    // 0.5, whereas the line and the ray answer 0, so callers can't treat the three modes alike
    // here.
    const Row rows[] = {
        {"segment, past its end", GEO_SEGMENT, {0, 0}, {4, 0}, {5, 1}, 1, 1.0},
        {"line, past the second point", GEO_LINE, {0, 0}, {4, 0}, {5, 1}, 1, 1.25},
        {"ray, behind its start", GEO_RAY, {0, 0}, {4, 0}, {-3, 1}, 1, 0.0},
        {"segment, inside", GEO_SEGMENT, {0, 0}, {4, 0}, {3, -2}, 1, 0.75},
        {"zero segment keeps the parameter", GEO_SEGMENT, {1, 1}, {1, 1}, {3, 3}, 1, 0.5},
        {"zero line fails", GEO_LINE, {1, 1}, {1, 1}, {3, 3}, 0, 0.5},
        {"zero ray fails", GEO_RAY, {1, 1}, {1, 1}, {3, 3}, 0, 0.5},
    };
    for (const Row& row : rows) {
        // The point isn't recomputed before the drag, so the new parameter has to come from the
        // carrier's data and not from the point's own position.
        FigObject* p = point_on(line(row.mode, row.p0, row.p1), 0.5);
        EXPECT_EQ(obj_point_on_from_position(p, &row.drag, 0), row.answer) << row.name;
        EXPECT_DOUBLE_EQ(parameter(p), row.t) << row.name;
    }
}

// The drag stores a parameter and leaves the coordinates as they were. Code that needs the new
// position must recompute the point first.
TEST_F(PointDrag, SegmentEndPositionFollowsOnRecompute)
{
    FigObject* p = point_on(line(GEO_SEGMENT, {0, 0}, {4, 0}), 0.5);
    // This first recompute puts the point at 0.5 * 4 = 2, the old position that the check after
    // the drag relies on.
    ASSERT_TRUE(defined(p));
    Vec2 drag{5, 1};
    ASSERT_EQ(obj_point_on_from_position(p, &drag, 0), 1);
    EXPECT_AT(2, 0, at(p)) << "the position waits for the recomputation";
    ASSERT_TRUE(defined(p));
    EXPECT_AT(4, 0, at(p));
}

// On a circle the parameter is the angle of the drag less the circle's reference angle. On an arc
// it is the fraction of the sweep, kept within 0 to 1. The distance from the centre plays no part
// in either.
TEST_F(PointDrag, OnCirclesAndArcs)
{
    // A quarter of the arcs' sweep of π/2, so a drag in this direction gives (π/8) / (π/2) = 0.25.
    // On the clockwise arc both the angle and the sweep are negative, and the quotient is again
    // 0.25.
    const double eighth = kPi / 8;
    struct Row {
        const char* name;
        FigObject* carrier;
        Vec2 drag;
        int answer;
        double t;  // start value 0.25
    };
    // A drag to the centre has no direction and a circle of radius 0 has no rim. Both are answered
    // with 1 and keep the start value. A drag outside the arc's sweep goes to the nearer end, 1.0
    // or 0.0.
    const Row rows[] = {
        // Angle 0 less the reference angle, not brought into [0, 2π).
        {"circle right of the centre", circle({1, 1}, 2, kPi / 2), {4, 1}, 1, -kPi / 2},
        {"circle above the centre", circle({1, 1}, 2, 0), {1, 1.5}, 1, kPi / 2},
        {"circle, at the centre", circle({1, 1}, 2, 0), {1, 1}, 1, 0.25},
        {"circle of radius 0", circle({1, 1}, 0, 0), {3, 1}, 1, 0.25},
        {"arc, inside", arc({0, 0}, 1, 0, kPi / 2), {5 * std::cos(eighth), 5 * std::sin(eighth)}, 1, 0.25},
        {"arc, beyond its end", arc({0, 0}, 1, 0, kPi / 2), {-1, 0.2}, 1, 1.0},
        {"arc, before its start", arc({0, 0}, 1, 0, kPi / 2), {1, -0.2}, 1, 0.0},
        {"clockwise arc, inside", arc({0, 0}, 1, 0, -kPi / 2), {std::cos(eighth), -std::sin(eighth)}, 1, 0.25},
    };
    for (const Row& row : rows) {
        FigObject* p = point_on(row.carrier, 0.25);
        EXPECT_EQ(obj_point_on_from_position(p, &row.drag, 0), row.answer) << row.name;
        EXPECT_NEAR(parameter(p), row.t, 1e-12) << row.name;
    }
}

// The parameter on an axis is the coordinate in axis units, but the snap reach is measured in
// world units. In these rows 0.15 world units still snap and 0.24 don't, which is why 0.12 of a
// unit is too far when the unit is 2 long.
TEST_F(PointDrag, OnAxesSnapsToTheGraduationWithFlag4)
{
    struct Row {
        const char* name;
        Vec2 u;
        int32_t index;
        double coordinate;  // of the dragged position along the axis
        int32_t flags;
        double t;
    };
    const Row rows[] = {
        {"within reach", {1, 0}, 0, 2.15, PT_SNAP_GRADUATION, 2.0},
        {"out of reach", {1, 0}, 0, 2.25, PT_SNAP_GRADUATION, 2.25},
        {"without the flag", {1, 0}, 0, 2.15, 0, 2.15},
        {"below a mark", {1, 0}, 0, -0.9, PT_SNAP_GRADUATION, -1.0},
        // Axis unit 2 world units long: 0.06 units are 0.12 world units.
        {"long unit, within reach", {2, 0}, 0, 2.06, PT_SNAP_GRADUATION, 2.0},
        {"long unit, out of reach", {2, 0}, 0, 2.12, PT_SNAP_GRADUATION, 2.12},
        {"second axis", {1, 0}, 1, 3.1, PT_SNAP_GRADUATION, 3.0},
    };
    for (const Row& row : rows) {
        FigObject* cs = system({1, 1}, row.u, {0, 1});
        FigObject* p = point_on(axis(cs, row.index), 0.0);
        // The other component is put off the axis on purpose, since the projection has to drop it.
        // For the row with 2.06 and unit 2, the drag is at x = 1 + 2.06 * 2 = 5.12, and the snap
        // brings the coordinate back to 2.
        Vec2 drag = row.index == 0 ? Vec2{1 + row.coordinate * row.u.x, 1.7}
                                   : Vec2{0.3, 1 + row.coordinate};
        EXPECT_EQ(obj_point_on_from_position(p, &drag, row.flags), 1) << row.name;
        EXPECT_NEAR(parameter(p), row.t, 1e-12) << row.name;
    }
}

// Each refused drag answers 0 and must leave the stored 0.5 as it was. The bad positions are tried
// while the carrier is still defined, so that they are refused on their own account.
TEST_F(PointDrag, FailuresLeaveTheParameterAlone)
{
    FigObject* s = line(GEO_SEGMENT, {0, 0}, {4, 0});
    FigObject* p = point_on(s, 0.5);
    Vec2 drag{1, 0};
    Vec2 nan{std::nan(""), 0};
    EXPECT_EQ(obj_point_on_from_position(p, &nan, 0), 0);
    EXPECT_EQ(obj_point_on_from_position(p, nullptr, 0), 0);
    EXPECT_EQ(obj_point_on_from_position(free_point(0, 0), &drag, 0), 0);
    // The flag is cleared by hand, without a recompute, to reach the check on the carrier with a
    // drag that would otherwise be accepted.
    s->defined = 0;
    EXPECT_EQ(obj_point_on_from_position(p, &drag, 0), 0) << "the carrier must be defined";
    EXPECT_DOUBLE_EQ(parameter(p), 0.5);
    // This point has a carrier of its own, so the segment made undefined above has no bearing on
    // the answer. The test writes no vertices into the polygon's data.
    FigObject* on_polygon = point_on(fixed(object(KIND_POLYGON, 256)), 0.5);
    EXPECT_EQ(obj_point_on_from_position(on_polygon, &drag, 0), 0);
}

// Setters refuse a wrong kind of point, and the one for a point on an object also refuses NaN.
// Getters clear their outputs to 0 when they refuse. A parameter of 2.5 is accepted here because
// the carrier is an unbounded line.
TEST_F(PointDrag, ParameterAccessors)
{
    FigObject* p = point_on(line(GEO_LINE, {0, 0}, {1, 0}), 0.0);
    EXPECT_EQ(obj_point_on_set_parameter(p, 2.5), 1);
    EXPECT_DOUBLE_EQ(parameter(p), 2.5);
    EXPECT_EQ(obj_point_on_set_parameter(p, std::nan("")), 0);
    EXPECT_DOUBLE_EQ(parameter(p), 2.5);
    // The value 7 shows that a refused read overwrites the output and doesn't just leave it.
    double t = 7;
    EXPECT_EQ(obj_point_on_get_parameter(&t, free_point(0, 0)), 0);
    EXPECT_EQ(t, 0.0);

    FigObject* q = point_in(circle({0, 0}, 1), 0, 0);
    EXPECT_EQ(obj_point_in_set_parameters(q, 0.5, 1.5), 1);
    double a = 0, b = 0;
    // The getter takes b before a, while the setter takes a before b. Swapping the two pointers
    // would compile without complaint and exchange the values.
    EXPECT_EQ(obj_point_in_get_parameters(q, &b, &a), 1);
    EXPECT_EQ(a, 0.5);
    EXPECT_EQ(b, 1.5);
    EXPECT_EQ(obj_point_in_set_parameters(p, 1, 1), 0);
    EXPECT_EQ(obj_point_in_get_parameters(p, &b, &a), 0);
    EXPECT_EQ(a, 0.0);
    EXPECT_EQ(b, 0.0);
}

// In a disc, a is the distance from the centre over the radius, held to at most 1, and b is the
// angle less the reference angle. Dragging to (4, 1) gives 3 / 2, cut to 1, and 0 - π/2. Dragging
// to (1, 2) gives 1 / 2 and π/2 - π/2 = 0.
TEST_F(PointDrag, InCircles)
{
    struct Row {
        const char* name;
        Vec2 drag;
        double a, b;
    };
    // Radius 2 about (1, 1), reference angle π/2.
    const Row rows[] = {
        {"outside goes to the rim", {4, 1}, 1.0, -kPi / 2},
        {"inside", {1, 2}, 0.5, 0.0},
        {"the centre", {1, 1}, 0.0, 0.0},
    };
    for (const Row& row : rows) {
        // Starting at 0.3 shows that a drag to the centre writes both parameters as 0, unlike a
        // point on a circle, which keeps its old one.
        FigObject* p = point_in(circle({1, 1}, 2, kPi / 2), 0.3, 0.3);
        EXPECT_EQ(obj_point_in_from_position(p, &row.drag, 0), 1) << row.name;
        double a = 0, b = 0;
        obj_point_in_get_parameters(p, &b, &a);
        EXPECT_NEAR(a, row.a, 1e-12) << row.name;
        EXPECT_NEAR(b, row.b, 1e-12) << row.name;
    }
    // An arc encloses no region for this kind of point, so the drag is refused even though the arc
    // is defined.
    FigObject* in_arc = point_in(arc({0, 0}, 1, 0, 1), 0.3, 0.3);
    Vec2 drag{0.5, 0};
    EXPECT_EQ(obj_point_in_from_position(in_arc, &drag, 0), 0);
}

// The axes aren't perpendicular, so the coordinates come from solving for both at once. The drag
// less the origin is (4, 2) = a * (2, 0) + b * (1, 1), which gives b = 2 and then a = (4 - 2) / 2
// = 1.
TEST_F(PointDrag, InSystemsGivesTheCoordinates)
{
    FigObject* p = point_in(system({1, 2}, {2, 0}, {1, 1}), 0, 0);
    Vec2 drag{5, 4};
    ASSERT_EQ(obj_point_in_from_position(p, &drag, 0), 1);
    double a = 0, b = 0;
    obj_point_in_get_parameters(p, &b, &a);
    EXPECT_NEAR(a, 1.0, 1e-12);
    EXPECT_NEAR(b, 2.0, 1e-12);
    // Going forward again from a = 1 and b = 2 must land on the dragged position, which ties the
    // inverse to the recompute.
    ASSERT_TRUE(defined(p));
    EXPECT_AT(5, 4, at(p));
}

// Each flag covers one situation: flag 4 snaps when a visible grid has lines, and flag 2 when
// there is no visible grid. A visible grid without lines stops both. A masked grid counts as
// absent.
TEST_F(PointDrag, InSystemsSnapsByGridAndFlags)
{
    enum GridCase { NO_GRID, LINES, NO_LINES, MASKED };
    struct Row {
        const char* name;
        GridCase grid;
        int32_t flags;
        bool snaps;
    };
    const Row rows[] = {
        {"no grid, flag 2", NO_GRID, PT_SNAP_NO_GRID, true},
        {"no grid, flag 4", NO_GRID, PT_SNAP_GRADUATION, false},
        {"no grid, no flag", NO_GRID, 0, false},
        {"grid lines, flag 4", LINES, PT_SNAP_GRADUATION, true},
        {"grid lines, flag 2", LINES, PT_SNAP_NO_GRID, false},
        {"grid without lines, flag 4", NO_LINES, PT_SNAP_GRADUATION, false},
        {"grid without lines, flag 2", NO_LINES, PT_SNAP_NO_GRID, false},
        {"hidden grid, flag 2", MASKED, PT_SNAP_NO_GRID, true},
        {"hidden grid, flag 4", MASKED, PT_SNAP_GRADUATION, false},
    };
    for (const Row& row : rows) {
        FigObject* cs = system({0, 0}, {1, 0}, {0, 1});
        if (row.grid != NO_GRID) {
            // The grid is tied to the system as its child and isn't passed to the drag, so it has
            // to exist before the call.
            FigObject* g = grid(cs, row.grid == NO_LINES ? 0 : 1);
            if (row.grid == MASKED)
                g->state |= STATE_MASKED;
        }
        FigObject* p = point_in(cs, 0, 0);
        // The drag is 0.1 and 0.05 from the marks at 1 and 2, within reach on both axes, so the
        // grid and the flag alone decide the outcome.
        Vec2 drag{1.1, 1.95};
        ASSERT_EQ(obj_point_in_from_position(p, &drag, row.flags), 1) << row.name;
        double a = 0, b = 0;
        obj_point_in_get_parameters(p, &b, &a);
        if (row.snaps) {
            EXPECT_NEAR(a, 1.0, 1e-12) << row.name;
            EXPECT_NEAR(b, 2.0, 1e-12) << row.name;
        } else {
            EXPECT_NEAR(a, 1.1, 1e-12) << row.name;
            EXPECT_NEAR(b, 1.95, 1e-12) << row.name;
        }
    }
}

TEST_F(PointDrag, InSystemsSnapReachIsInWorldUnits)
{
    // Second axis 4 world units per unit, graduation step 0.5: 0.04 units
    // are 0.16 world units, 0.06 are 0.24.
    FigObject* cs = system({0, 0}, {1, 0}, {0, 4});
    FigObject* p = point_in(cs, 0, 0);
    // The axes snap independently. With marks every 0.5, 0.75 is 0.25 away from both neighbours
    // and stays, while 1.04 on the second axis goes to 1.
    Vec2 near{0.75, 4 * 1.04};
    ASSERT_EQ(obj_point_in_from_position(p, &near, PT_SNAP_NO_GRID), 1);
    double a = 0, b = 0;
    obj_point_in_get_parameters(p, &b, &a);
    EXPECT_NEAR(a, 0.75, 1e-12);
    EXPECT_NEAR(b, 1.0, 1e-12);
    // The same point is dragged again, so 1.06 also shows that the 1.0 stored by the earlier snap
    // has no influence.
    Vec2 far{0.75, 4 * 1.06};
    ASSERT_EQ(obj_point_in_from_position(p, &far, PT_SNAP_NO_GRID), 1);
    obj_point_in_get_parameters(p, &b, &a);
    EXPECT_NEAR(b, 1.06, 1e-12);
}

}  // namespace
