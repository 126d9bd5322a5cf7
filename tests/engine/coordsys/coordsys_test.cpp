// Coordinate systems: graduation steps, shape tests, the axis length rule,
// computation of both kinds, the getters, copy and parent rules.

#include <climits>
#include <cmath>
#include <limits>

#include "cs_fixture.h"
#include "kernel/util.h"

namespace {

// Negative exponents give the reciprocal, so 10 to the -2 is 0.01. INT_MIN has no positive
// counterpart in 32 bits, so the function cannot simply negate the exponent. Results too small for
// a double come out as 0, and 0 to the power 0 counts as 1.
TEST(IntPower, Table)
{
    struct Row {
        double x;
        int32_t n;
        double expected;
    } rows[] = {
        {10, 0, 1},       {10, 3, 1000},  {10, -2, 0.01}, {2, 10, 1024}, {2, -1, 0.5},
        {-2, 3, -8},      {0, 0, 1},      {1, INT_MIN, 1}, {2, INT_MIN, 0}, {0.5, INT_MAX, 0},
    };
    for (const Row& r : rows)
        EXPECT_DOUBLE_EQ(geo_int_power(r.x, r.n), r.expected) << r.x << "^" << r.n;
}

class GradSteps : public CoordSysTest {};

// In these rows the step times the axis length stays between 1 and 2.5, up to rounding: length 3
// takes step 0.5 and gives 1.5, length 600 takes 0.002 and gives 1.2. The table also fixes the
// choice where two steps would fit: length 2 takes 1, although 0.5 would still leave marks one
// unit apart.
TEST_F(GradSteps, StepsByAxisLength)
{
    struct Row {
        double length;
        double step;
    } rows[] = {
        {1.0, 1.0},   {1.0 + 1e-9, 1.0}, {1.0 - 1e-9, 1.0}, {3.0, 0.5},  {10.0, 0.1}, {0.3, 5.0},
        {2.0, 1.0},   {2.5, 0.5},        {5.0, 0.5},        {6.0, 0.2},  {0.1, 20.0}, {0.01, 200.0},
        {0.05, 50.0}, {1e6, 1e-6},       {5e13, 5e-14},     {123.0, 0.01}, {600.0, 0.002},
    };
    FigObject* cs = cs1(free_point(0, 0));
    for (const Row& r : rows) {
        Vec2 u = {r.length, 0}, v = {0, r.length};
        // Must be an assertion, because a refused length would keep the previous axes and the row
        // would test the wrong ones. The row with 5e13 sits at the upper end of what the setter
        // takes.
        ASSERT_TRUE(obj_set_coordsystem_axes_data(cs, &u, &v));
        Vec2 steps;
        EXPECT_EQ(obj_coordsystem_grad_steps(cs, &steps), 1) << r.length;
        // The tolerance scales with the step, since the expected values run from 5e-14 to 200 and
        // no fixed tolerance would suit both ends.
        EXPECT_NEAR(steps.x, r.step, r.step * 1e-12) << r.length;
        EXPECT_NEAR(steps.y, r.step, r.step * 1e-12) << r.length;
    }
}

// Sweeps about 2400 lengths from 1e-12 to 1e12, to catch a wrong step between the lengths of the
// table. The range stays inside what the axis setter accepts.
TEST_F(GradSteps, MarksStayBetweenOneAndTwoAndAHalfUnitsApart)
{
    FigObject* cs = cs1(free_point(0, 0));
    for (double e = -12; e <= 12; e += 0.01) {
        double c = std::pow(10.0, e);
        Vec2 u = {c, 0};
        // The null second vector keeps that axis, so only the first one varies.
        ASSERT_TRUE(obj_set_coordsystem_axes_data(cs, &u, nullptr));
        Vec2 steps;
        ASSERT_EQ(obj_coordsystem_grad_steps(cs, &steps), 1);
        // The distance between two marks in figure units: the step counts in axis units, each as
        // long as the axis vector.
        double gap = steps.x * c;
        EXPECT_GE(gap, 1.0 - 1e-9) << c;
        EXPECT_LE(gap, 2.5 + 1e-9) << c;
    }
}

TEST_F(GradSteps, EachAxisHasItsOwnStep)
{
    FigObject* cs = cs1(free_point(0, 0), {3, 0}, {0, 10});
    Vec2 steps;
    ASSERT_EQ(obj_coordsystem_grad_steps(cs, &steps), 1);
    EXPECT_DOUBLE_EQ(steps.x, 0.5);
    EXPECT_DOUBLE_EQ(steps.y, 0.1);
}

// The axis vectors (3,0) and (0,10) are known from the start, but the steps stay at 1 until both
// axis objects exist. The calls answer 1 throughout, so this is a regular result and not the
// fallback used for bad axes.
TEST_F(GradSteps, ThreePointSystemUsesUnitStepsUntilItHasBothAxes)
{
    FigObject* cs = cs3(free_point(0, 0), free_point(3, 0), free_point(0, 10));
    ASSERT_TRUE(obj_is_defined(cs));
    Vec2 steps;
    EXPECT_EQ(obj_coordsystem_grad_steps(cs, &steps), 1);
    EXPECT_EQ(steps.x, 1.0);
    EXPECT_EQ(steps.y, 1.0);
    axis(cs, 0);
    EXPECT_EQ(obj_coordsystem_grad_steps(cs, &steps), 1);
    EXPECT_EQ(steps.x, 1.0);
    axis(cs, 1);
    EXPECT_EQ(obj_coordsystem_grad_steps(cs, &steps), 1);
    EXPECT_DOUBLE_EQ(steps.x, 0.5);
    EXPECT_DOUBLE_EQ(steps.y, 0.1);
}

// A zeroed record (after its data is freed) has axes of length 0, whose
// logarithm has no integer part: the steps fall back to (1, 1).
TEST_F(GradSteps, ZeroOrNonFiniteAxesFallBackToUnitSteps)
{
    FigObject* cs = cs1(free_point(0, 0));
    CoordSystemData* data = obj_coordsystem_data(cs);
    const Vec2 bad[] = {{0, 0}, {std::numeric_limits<double>::infinity(), 0}, {std::nan(""), 0}};
    for (const Vec2& b : bad) {
        // Written straight into the record because the setter would refuse these lengths.
        data->axis1 = b;
        // The 7s show that a failed call still writes its output: the answer is 0, yet the steps
        // are usable as (1, 1). A caller that ignores the result gets unit steps.
        Vec2 steps = {7, 7};
        EXPECT_EQ(obj_coordsystem_grad_steps(cs, &steps), 0);
        EXPECT_EQ(steps.x, 1.0);
        EXPECT_EQ(steps.y, 1.0);
    }
    Vec2 steps = {7, 7};
    EXPECT_EQ(obj_coordsystem_grad_steps(free_point(0, 0), &steps), 0);
    EXPECT_EQ(steps.x, 1.0);
    EXPECT_EQ(obj_coordsystem_grad_steps(cs, nullptr), 0);
}

class ShapeTests : public CoordSysTest {};

// A system is square when its axes are perpendicular and its graduation vectors, step times axis,
// have equal length. Axes of 3 and 3 have step 0.5 and vectors of 1.5, so they are square but not
// orthonormal. Axes of 2 and 1 both have step 1, which leaves vectors of 2 and 1, so they are not
// square. Differences of 1e-9 are within tolerance, both for unit length and for parallel axes.
TEST_F(ShapeTests, Table)
{
    struct Row {
        Vec2 u, v;
        int degenerate, square, orthonormal;
    } rows[] = {
        {{1, 0}, {0, 1}, 0, 1, 1},
        {{0, 1}, {1, 0}, 0, 1, 1},             // left-handed
        {{1, 0}, {0, -1}, 0, 1, 1},
        {{1 + 1e-9, 0}, {0, 1}, 0, 1, 1},
        {{2, 0}, {0, 1}, 0, 0, 0},             // steps 1 and 1, unequal units
        {{3, 0}, {0, 3}, 0, 1, 0},             // steps 0.5: graduation vectors of 1.5
        {{3, 0}, {0, 10}, 0, 0, 0},            // unequal steps
        {{1, 0}, {0.6, 0.8}, 0, 0, 0},         // unit but oblique
        {{1, 0}, {1, 1e-9}, 1, 0, 0},
        {{1, 0}, {-2, 0}, 1, 0, 0},
        {{0.7071067811865476, 0.7071067811865476}, {-0.7071067811865476, 0.7071067811865476}, 0, 1, 1},
    };
    FigObject* cs = cs1(free_point(0, 0));
    for (const Row& r : rows) {
        ASSERT_TRUE(obj_set_coordsystem_axes_data(cs, &r.u, &r.v));
        // The functions with data in their name read the record as it stands, while the others
        // work on the object. Marking it makes the second group answer for a system that has to be
        // recomputed, and the axes just set must survive that.
        obj_mark_changed(cs);
        EXPECT_EQ(obj_coordsystem_data_is_degenerate(cs), r.degenerate) << r.u.x << "," << r.v.x << "," << r.v.y;
        EXPECT_EQ(obj_coordsystem_data_is_square(cs), r.square) << r.u.x << "," << r.v.x << "," << r.v.y;
        EXPECT_EQ(obj_coordsystem_data_is_orthonormal(cs), r.orthonormal) << r.u.x << "," << r.v.x;
        EXPECT_EQ(obj_coordsystem_is_degenerate(cs), r.degenerate);
        EXPECT_EQ(obj_coordsystem_is_square(cs), r.square);
        EXPECT_EQ(obj_coordsystem_is_orthonormal(cs), r.orthonormal != 0);
    }
    FigObject* p = free_point(0, 0);
    EXPECT_EQ(obj_coordsystem_data_is_degenerate(p), 0);
    EXPECT_EQ(obj_coordsystem_data_is_square(p), 0);
    EXPECT_EQ(obj_coordsystem_data_is_orthonormal(nullptr), 0);
}

// A grid and an axis stand in for the system they belong to, so callers can pass any of the three.
// A point or null leads to no system.
TEST_F(ShapeTests, GettersReachTheSystemThroughItsGridAndAxes)
{
    FigObject* cs = cs1(free_point(0, 0), {3, 0}, {0, 3});
    FigObject* g = grid(cs);
    FigObject* a = axis(cs, 0);
    for (FigObject* via : {cs, g, a}) {
        EXPECT_EQ(obj_get_coordsystem(via), cs);
        EXPECT_EQ(obj_coordsystem_is_square(via), 1);
        Vec2 steps;
        EXPECT_EQ(obj_get_coordsystem_grad_steps(via, &steps), 1);
        EXPECT_DOUBLE_EQ(steps.x, 0.5);
    }
    EXPECT_EQ(obj_get_coordsystem(free_point(1, 1)), nullptr);
    EXPECT_EQ(obj_get_coordsystem(nullptr), nullptr);
}

class AxesRule : public CoordSysTest {};

// Lengths from 5e-14 to 5e13 are accepted; 4e-14 and 6e13 are just outside. The two vectors are
// accepted or refused together: with u = (1,0) and v = (0,6e13), the valid u is not stored either.
TEST_F(AxesRule, LengthsOutsideTheRangeAreRefusedAndLeaveBothAxes)
{
    const double inf = std::numeric_limits<double>::infinity();
    struct Row {
        Vec2 u;
        Vec2 v;
        int accepted;
    } rows[] = {
        {{2, 0}, {0, 3}, 1},
        {{5e-14, 0}, {0, 5e13}, 1},
        {{4e-14, 0}, {0, 1}, 0},
        {{1, 0}, {0, 6e13}, 0},
        {{0, 0}, {0, 1}, 0},
        {{std::nan(""), 0}, {0, 1}, 0},
        {{inf, 0}, {0, 1}, 0},
        {{1, 0}, {0, 1e-15}, 0},
    };
    const Vec2 old_u = {7, 0}, old_v = {0, 8};
    FigObject* cs = cs1(free_point(0, 0));
    for (const Row& r : rows) {
        // Restored before each row, so an accepted row cannot leave behind values that the next
        // refused row would be compared with.
        ASSERT_TRUE(obj_set_coordsystem_axes_data(cs, &old_u, &old_v));
        EXPECT_EQ(obj_set_coordsystem_axes_data(cs, &r.u, &r.v), r.accepted) << r.u.x << " " << r.v.y;
        Vec2 u, v;
        ASSERT_EQ(obj_coordsystem_axes_data(cs, &u, &v), 1);
        // A refused row expects the old axes, 7 and 8. Comparing one component each is enough to
        // tell them apart, as u lies along x and v along y.
        Vec2 want_u = r.accepted ? r.u : old_u;
        Vec2 want_v = r.accepted ? r.v : old_v;
        EXPECT_EQ(u.x, want_u.x);
        EXPECT_EQ(v.y, want_v.y);
    }
}

// Null means that the axis stays as it is, not that the call is wrong. The object must still be a
// coordinate system.
TEST_F(AxesRule, AMissingVectorKeepsThatAxis)
{
    FigObject* cs = cs1(free_point(0, 0), {7, 0}, {0, 8});
    Vec2 u = {2, 2};
    ASSERT_EQ(obj_set_coordsystem_axes_data(cs, &u, nullptr), 1);
    Vec2 a, b;
    obj_coordsystem_axes_data(cs, &a, &b);
    EXPECT_EQ(a.x, 2);
    EXPECT_EQ(b.y, 8);
    EXPECT_EQ(obj_set_coordsystem_axes_data(free_point(0, 0), &u, nullptr), 0);
}

class Computation : public CoordSysTest {};

// The origin is taken from the parent point at each computation, while the axes live in the record
// and are not derived from anything.
TEST_F(Computation, OnePointSystemFollowsItsOriginAndKeepsItsAxes)
{
    FigObject* o = free_point(1, 2);
    FigObject* cs = cs1(o, {2, 0}, {0, 3});
    ASSERT_TRUE(obj_is_defined(cs));
    Vec2 origin, u, v;
    EXPECT_EQ(obj_get_coordsystem_origin(cs, &origin), 1);
    EXPECT_EQ(origin.x, 1);
    EXPECT_EQ(origin.y, 2);
    *obj_point_coords(o) = {5, -1};
    // The coordinates were written directly, so nothing else tells the system that its origin is
    // out of date.
    obj_mark_changed(o);
    EXPECT_EQ(obj_get_coordsystem_origin(cs, &origin), 1);
    EXPECT_EQ(origin.x, 5);
    EXPECT_EQ(origin.y, -1);
    EXPECT_EQ(obj_get_coordsystem_axes(cs, &u, &v), 1);
    EXPECT_EQ(u.x, 2);
    EXPECT_EQ(v.y, 3);
}

// The axes are the end points minus the origin: (3,1) - (1,1) = (2,0) and (1,4) - (1,1) = (0,3).
// The test then moves the first end onto the origin and away again.
TEST_F(Computation, ThreePointSystemTakesOriginAndBothAxisEnds)
{
    FigObject* o = free_point(1, 1);
    FigObject* a = free_point(3, 1);
    FigObject* b = free_point(1, 4);
    FigObject* cs = cs3(o, a, b);
    Vec2 origin, u, v;
    ASSERT_EQ(obj_get_coordsystem_origin(cs, &origin), 1);
    ASSERT_EQ(obj_get_coordsystem_axes(cs, &u, &v), 1);
    EXPECT_EQ(origin.x, 1);
    EXPECT_EQ(origin.y, 1);
    EXPECT_EQ(u.x, 2);
    EXPECT_EQ(u.y, 0);
    EXPECT_EQ(v.x, 0);
    EXPECT_EQ(v.y, 3);

    // An axis end on the origin is refused: undefined, previous axes kept.
    *obj_point_coords(a) = {1, 1};
    // The first axis now has length 0, which the length rule refuses, so the computation fails and
    // the record keeps its last valid axes.
    obj_mark_changed(a);
    EXPECT_FALSE(obj_is_defined(cs));
    EXPECT_EQ(obj_coordsystem_axes_data(cs, &u, &v), 1);
    EXPECT_EQ(u.x, 2);
    Vec2 steps = {0, 0};
    // The record still holds (2,0), but the getters do not report it for an undefined system: the
    // steps fall back to (1, 1) and the origin reads 0. Only the data functions show the kept
    // values.
    EXPECT_EQ(obj_get_coordsystem_grad_steps(cs, &steps), 0);
    EXPECT_EQ(steps.x, 1.0);
    EXPECT_EQ(steps.y, 1.0);
    EXPECT_EQ(obj_get_coordsystem_origin(cs, &origin), 0);
    EXPECT_EQ(origin.x, 0);

    *obj_point_coords(a) = {1, 5};
    // The first axis becomes (0,4), parallel to the second one, (0,3), and the system is defined
    // again. Being defined therefore does not mean that the axes span the plane; the degenerate
    // test has to be asked separately.
    obj_mark_changed(a);
    EXPECT_TRUE(obj_is_defined(cs));
    EXPECT_EQ(obj_coordsystem_axes_data(cs, &u, &v), 1);
    EXPECT_EQ(u.y, 4);
}

// The systems are made with obj_new so that they can have parents the constructors refuse: a
// number as origin, and two points where three are needed. The computation has to check its
// parents itself.
TEST_F(Computation, WrongParentsLeaveTheSystemUndefined)
{
    FigObject* n = number(2);
    FigObject* p = free_point(0, 0);
    FigObject* on_number = obj_new(obj_record_size(sizeof(CoordSystemData), KIND_COORDSYS_1P), list,
                                   KIND_COORDSYS_1P, 1, &n);
    // Gives the record valid unit axes, so the parents are the reason the system stays undefined.
    obj_init_coordsystem_data(on_number);
    FigObject* two[2] = {p, p};
    FigObject* short_3p = obj_new(obj_record_size(sizeof(CoordSystemData), KIND_COORDSYS_3P), list,
                                  KIND_COORDSYS_3P, 2, two);
    obj_init_coordsystem_data(short_3p);
    EXPECT_FALSE(obj_is_defined(on_number));
    EXPECT_FALSE(obj_is_defined(short_3p));
    EXPECT_EQ(obj_compute_coordsystem_1pt(p), 0);
    EXPECT_EQ(obj_compute_coordsystem_3pts(nullptr), 0);
}

TEST_F(Computation, NewAndFreedRecords)
{
    FigObject* cs = cs1(free_point(0, 0), {4, 0}, {0, 4});
    // Moves clip away from its starting value, as the axes of length 4 already are, so that the
    // initialisation has something to reset.
    obj_set_coordsystem_clip_data(cs, 0);
    ASSERT_EQ(obj_init_coordsystem_data(cs), 1);
    CoordSystemData* d = obj_coordsystem_data(cs);
    EXPECT_EQ(d->axis1.x, 1);
    EXPECT_EQ(d->axis2.y, 1);
    EXPECT_EQ(d->clip, 1);
    EXPECT_EQ(obj_get_coordsystem_clip(cs), 1);
    // Freeing clears the contents but leaves the record in place, so d can still be read and shows
    // zeros. Zero axes are the state for which the graduation steps need their fallback.
    ASSERT_EQ(obj_free_coordsystem_data(cs), 1);
    EXPECT_EQ(d->axis1.x, 0);
    EXPECT_EQ(d->clip, 0);
    EXPECT_EQ(obj_coordsystem_data(free_point(0, 0)), nullptr);
    EXPECT_EQ(obj_coordsystem_clip_data(nullptr), 0);
}

// One-point and three-point systems share one record type, so either can be copied onto the other.
// Grids have their own, and a copy between a grid and a system is refused.
TEST_F(Computation, CopyTakesTheWholeRecordOfTheSameFamily)
{
    FigObject* src = cs1(free_point(0, 0), {2, 1}, {-1, 2});
    obj_set_coordsystem_clip_data(src, 0);
    Vec2 origin = {4, 5};
    obj_set_coordsystem_origin_data(src, &origin);
    FigObject* dst = cs3(free_point(0, 0), free_point(1, 0), free_point(0, 1));
    ASSERT_EQ(obj_copy_data_by_kind(dst, src), 1);
    CoordSystemData* d = obj_coordsystem_data(dst);
    EXPECT_EQ(d->origin.x, 4);
    EXPECT_EQ(d->axis1.y, 1);
    EXPECT_EQ(d->axis2.x, -1);
    EXPECT_EQ(d->clip, 0);

    FigObject* g1 = grid(src, {1, 2}, 3, 4);
    FigObject* g2 = grid(dst);
    ASSERT_EQ(obj_copy_data_by_kind(g2, g1), 1);
    double w, h;
    obj_grid_size_data(g2, &w, &h);
    EXPECT_EQ(w, 3);
    EXPECT_EQ(h, 4);
    // Called directly, without the dispatch by kind, to show that each copy function checks both
    // of its objects.
    EXPECT_EQ(obj_coordsys_copy_data(g2, src), 0);
    EXPECT_EQ(obj_grid_copy_data(dst, g1), 0);
}

// The check looks at the count and kind of the parents, not at their positions: the same point
// three times is accepted, although such a system could not be computed. It reads only as many
// entries as the count says, so three_points with a count of 1 suits a one-point system. An axis
// is refused even on a system, as this function does not handle that kind.
TEST_F(Computation, ParentRules)
{
    FigObject* p = free_point(0, 0);
    FigObject* n = number(1);
    FigObject* cs = cs1(p);
    FigObject* one_point[] = {p};
    FigObject* three_points[] = {p, p, p};
    FigObject* point_number_point[] = {p, n, p};
    FigObject* one_cs[] = {cs};
    FigObject* null_parent[] = {nullptr};
    struct Row {
        FigObject* const* parents;
        int32_t count;
        int32_t kind;
        int expected;
    } rows[] = {
        {one_point, 1, KIND_COORDSYS_1P, 1},     {three_points, 1, KIND_COORDSYS_1P, 1},
        {three_points, 3, KIND_COORDSYS_1P, 0},  {one_cs, 1, KIND_COORDSYS_1P, 0},
        {three_points, 3, KIND_COORDSYS_3P, 1},  {point_number_point, 3, KIND_COORDSYS_3P, 0},
        {one_point, 1, KIND_COORDSYS_3P, 0},     {one_cs, 1, KIND_GRID, 1},
        {one_point, 1, KIND_GRID, 0},            {null_parent, 1, KIND_GRID, 0},
        {nullptr, 1, KIND_GRID, 0},              {one_cs, 1, KIND_AXIS, 0},
    };
    for (const Row& r : rows)
        EXPECT_EQ(obj_check_coordsystem_parents(r.parents, r.count, r.kind), r.expected)
            << r.kind << " with " << r.count;
}

class CoordsGetters : public CoordSysTest {};

// The offset from the origin is split along the axes: (5,3) - (1,1) = (4,2), which is 2 times
// (2,0) plus 2 times (0,1).
TEST_F(CoordsGetters, CoordinatesInTheSystem)
{
    FigObject* cs = cs1(free_point(1, 1), {2, 0}, {0, 1});
    Vec2 world = {5, 3};
    Vec2 out = {9, 9};
    ASSERT_EQ(obj_get_coords_in_coordsystem(cs, &world, &out), 1);
    EXPECT_DOUBLE_EQ(out.x, 2);
    EXPECT_DOUBLE_EQ(out.y, 2);
    // A degenerate basis leaves the output as it was.
    Vec2 u = {1, 0}, v = {2, 1e-12};
    // Both lengths are within the accepted range, so the axes are stored, but they are almost
    // parallel and no coordinates can be computed from them.
    obj_set_coordsystem_axes_data(cs, &u, &v);
    out = {9, 9};
    EXPECT_EQ(obj_get_coords_in_coordsystem(cs, &world, &out), 0);
    // Unlike the origin getter, this one does not clear its output on failure, so a caller must
    // test the answer before using it.
    EXPECT_EQ(out.x, 9);
    EXPECT_EQ(obj_get_coords_in_coordsystem(free_point(0, 0), &world, &out), 0);
    EXPECT_EQ(out.x, 9);
}

// Axes are found among the dependents of their system, so the order in which the objects are
// created here decides the positions checked below.
TEST_F(CoordsGetters, AxesOfTheSystem)
{
    FigObject* cs = cs1(free_point(0, 0), {2, 0}, {0, 3});
    FigObject* other = cs1(free_point(0, 0));
    EXPECT_EQ(obj_coordsystem_has_both_axes(cs), 0);
    EXPECT_EQ(obj_coordsystem_is_single_axis(cs), 0);
    int32_t position = -1;
    EXPECT_EQ(obj_find_axis(cs, 1, &position), nullptr);
    // Not found is reported as the number of dependents, one past the last valid position, and not
    // as -1.
    EXPECT_EQ(position, cs->dependent_count);

    // The grid takes position 0 among the dependents, axis 1 comes at position 1 and axis 0 at
    // position 2. The search goes by the axis index, not by the order of creation.
    grid(cs);
    FigObject* a1 = axis(cs, 1);
    EXPECT_EQ(obj_coordsystem_is_single_axis(cs), 1);
    EXPECT_EQ(obj_coordsystem_has_both_axes(cs), 0);
    FigObject* a0 = axis(cs, 0);
    // An axis on another system, to show that the answers count only the axes of the system asked.
    axis(other, 0);
    EXPECT_EQ(obj_coordsystem_is_single_axis(cs), 0);
    EXPECT_EQ(obj_coordsystem_has_both_axes(cs), 1);
    EXPECT_EQ(obj_coordsystem_has_both_axes(a0), 1);
    EXPECT_EQ(obj_coordsystem_has_both_axes(other), 0);
    EXPECT_EQ(obj_find_axis(cs, 0, &position), a0);
    EXPECT_EQ(position, 2);
    EXPECT_EQ(obj_find_axis(cs, 1, &position), a1);
    EXPECT_EQ(position, 1);
    EXPECT_EQ(obj_get_axis_index(a1), 1);
    // An object that is no axis also answers 0, the same as the first axis, so the kind has to be
    // known before the index means anything.
    EXPECT_EQ(obj_get_axis_index(cs), 0);

    Vec2 w;
    EXPECT_EQ(obj_get_axis_vector(a0, &w), 1);
    EXPECT_EQ(w.x, 2);
    EXPECT_EQ(obj_get_axis_vector(a1, &w), 1);
    EXPECT_EQ(w.y, 3);
    // The output may be left out here, which makes the call a plain test for a valid axis. The
    // origin and steps getters fail in that case.
    EXPECT_EQ(obj_get_axis_vector(a1, nullptr), 1);
    // The helper creates an axis with an index no system has. The getter fails and sets the vector
    // to 0 instead of leaving the 5s.
    FigObject* odd = axis(cs, 2);
    w = {5, 5};
    EXPECT_EQ(obj_get_axis_vector(odd, &w), 0);
    EXPECT_EQ(w.x, 0);
    EXPECT_EQ(w.y, 0);
    EXPECT_EQ(obj_get_axis_vector(cs, &w), 0);
}

TEST_F(CoordsGetters, MissingOutputsFail)
{
    FigObject* cs = cs1(free_point(0, 0));
    Vec2 v = {3, 3};
    EXPECT_EQ(obj_get_coordsystem_origin(cs, nullptr), 0);
    // One missing output fails the whole call, and the output that was given is cleared, not
    // filled.
    EXPECT_EQ(obj_get_coordsystem_axes(cs, &v, nullptr), 0);
    EXPECT_EQ(v.x, 0);
    EXPECT_EQ(obj_get_coordsystem_grad_steps(cs, nullptr), 0);
    FigObject** texts = nullptr;
    EXPECT_EQ(obj_get_axis_texts(cs, &texts, nullptr), 0);
    EXPECT_EQ(obj_get_coordsystem_origin(nullptr, &v), 0);
    EXPECT_EQ(obj_get_coordsystem_clip(nullptr), 0);
}

class AxisTexts : public CoordSysTest {
protected:
    // An axis text has two parents, the axis first and then the grid. The search below starts from
    // the grid and looks through its dependents.
    FigObject* axis_text(FigObject* a, FigObject* g)
    {
        FigObject* parents[2] = {a, g};
        return obj_new(obj_record_size(1024, KIND_AXIS_TEXT), list, KIND_AXIS_TEXT, 2, parents);
    }
};

// Follows the answers from a system without a grid, through a grid without texts, to two texts
// with another object between them.
TEST_F(AxisTexts, TheTextsOnTheGridInDependentOrder)
{
    FigObject* cs = cs1(free_point(0, 0));
    // The count of 5 and the non-null array show that the failing call resets both outputs.
    int32_t count = 5;
    FigObject* dummy = nullptr;
    FigObject** texts = &dummy;
    EXPECT_EQ(obj_coordsystem_axis_texts(cs, &count, &texts), 0);  // no grid
    EXPECT_EQ(count, 0);
    EXPECT_EQ(texts, nullptr);

    FigObject* g = grid(cs);
    // A grid without texts is a success with nothing to report: the array stays null, so there is
    // nothing to free.
    EXPECT_EQ(obj_coordsystem_axis_texts(cs, &count, &texts), 1);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(texts, nullptr);

    FigObject* a0 = axis(cs, 0);
    FigObject* t1 = axis_text(a0, g);
    // Puts another dependent of the grid between the two texts; it must be skipped without
    // disturbing their order.
    plain({g});
    FigObject* t2 = axis_text(a0, g);
    ASSERT_EQ(obj_coordsystem_axis_texts(cs, &count, &texts), 1);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(texts[0], t1);
    EXPECT_EQ(texts[1], t2);
    // The caller owns the array and frees it after each successful call. The texts it points to
    // stay in the list.
    mem_free(texts);

    ASSERT_EQ(obj_get_axis_texts(g, &texts, &count), 1);
    EXPECT_EQ(count, 2);
    mem_free(texts);
    // Only the getter finds its way from a grid to the system, so callers of the data function
    // must do that step themselves.
    EXPECT_EQ(obj_coordsystem_axis_texts(g, &count, &texts), 0);  // the data operation wants the system
}

}  // namespace
