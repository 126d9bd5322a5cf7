// Positions of points on objects, in regions, vertices and built points,
// computed through the kernel's recomputation.

#include <cstddef>

#include "kernel/kinds/sector.h"
#include "point_fixture.h"

namespace {

using PointCompute = PointTest;

// The offsets are compared with "less than", so the checks fix the order of the fields but no
// sizes or gaps. Only parameter is pinned to an exact place, offset 0. Swapping two of the
// compared fields in a record fails here even when every computation still agrees with itself.
TEST_F(PointCompute, RecordsFollowTheHeaderInTheirOrder)
{
    EXPECT_EQ(offsetof(PointOnData, parameter), 0u);
    EXPECT_LT(offsetof(PointOnData, parameter), offsetof(PointOnData, position));
    EXPECT_LT(offsetof(PointOnData, position), offsetof(PointOnData, tangent));
    EXPECT_LT(offsetof(PointInData, param_b), offsetof(PointInData, position));
    EXPECT_LT(offsetof(VertexPointData, index), offsetof(VertexPointData, position));
    EXPECT_LT(offsetof(BuiltPointData, position), offsetof(BuiltPointData, subtype));
    EXPECT_LT(offsetof(BuiltPointData, subtype), offsetof(BuiltPointData, reverse));
    EXPECT_LT(offsetof(InterPointData, position), offsetof(InterPointData, index));
}

// One object of each point family is built, each keeping its position in a different record type.
// Position sits at different places in those records, so the lookup has to go by the object's
// kind.
TEST_F(PointCompute, CoordsAnswerForEveryPointKindAndOnlyThose)
{
    FigObject* s = line(GEO_SEGMENT, {0, 0}, {4, 0});
    struct Row {
        FigObject* obj;
        Vec2* expected;
    };
    FigObject* p1 = free_point(1, 2);
    FigObject* p2 = point_on(s, 0.5);
    FigObject* p3 = point_in(circle({0, 0}, 1), 0, 0);
    FigObject* p4 = object(KIND_POINT_INTER, sizeof(InterPointData), {s, circle({0, 0}, 1)});
    FigObject* p5 = vertex(KIND_LINE_VERTEX, s, 0);
    FigObject* p9 = built(PT_MIDDLE_SEGMENT, {s});
    FigObject* p90 = object(KIND_MACRO_POINT, sizeof(FreePointData));
    Row rows[] = {
        {p1, &data<FreePointData>(p1)->position},
        {p2, &data<PointOnData>(p2)->position},
        {p3, &data<PointInData>(p3)->position},
        {p4, &data<InterPointData>(p4)->position},
        {p5, &data<VertexPointData>(p5)->position},
        {p9, &data<BuiltPointData>(p9)->position},
        {p90, &static_cast<FreePointData*>(obj_family_data(p90))->position},
    };
    // Addresses are compared, not values: the answer must be the position inside the object's own
    // record. A pointer to an equal copy would fail.
    for (const Row& row : rows)
        EXPECT_EQ(obj_point_coords(row.obj), row.expected) << "kind " << row.obj->kind;
    // What is not a point, and a null object, both give null, so the result must be tested before
    // it is read.
    EXPECT_EQ(obj_point_coords(s), nullptr);
    EXPECT_EQ(obj_point_coords(number(1)), nullptr);
    EXPECT_EQ(obj_point_coords(nullptr), nullptr);
}

// Snapping rounds each coordinate to the nearest half: 1.26 doubled is 2.52, which rounds to 3 and
// gives 1.5; -0.74 doubled is -1.48, which rounds to -1 and gives -0.5. With flags 0 the same
// input is stored unchanged.
TEST_F(PointCompute, FreePointStoresAndRoundsToHalves)
{
    FigObject* p = free_point(0, 0);
    Vec2 drag{1.26, -0.74};
    EXPECT_EQ(obj_set_free_point(&drag, p, PT_SNAP_HALF), 1);
    EXPECT_AT(1.5, -0.5, at(p));
    EXPECT_EQ(obj_set_free_point(&drag, p, 0), 1);
    EXPECT_AT(1.26, -0.74, at(p));

    Vec2 nan{std::nan(""), 0.0};
    EXPECT_EQ(obj_set_free_point(&nan, p, 0), 0) << "a position that is not a number is refused";
    // The refusal comes before anything is written: the valid y of the refused pair is not stored
    // either, and the earlier position stays whole.
    EXPECT_AT(1.26, -0.74, at(p));
    // The setter also answers 0 for a point that is bound to a carrier and for a null position, so
    // callers can tell a refusal from a stored move by the result alone.
    EXPECT_EQ(obj_set_free_point(&drag, point_on(line(GEO_LINE, {0, 0}, {1, 0}), 0), 0), 0);
    EXPECT_EQ(obj_set_free_point(nullptr, p, 0), 0);
}

// The parameter is a fraction of the way from the first defining point to the second, here 4 units
// apart: 0.25 gives x = 1 and 3.0 gives x = 12. The mode sets its range: a segment takes 0 to 1
// with both ends included, a ray refuses values below 0, and a line also accepts -2.
TEST_F(PointCompute, PointOnLineLikeCarriers)
{
    struct Row {
        int32_t mode;
        double t;
        bool defined;
        Vec2 position;
    };
    const Row rows[] = {
        {GEO_SEGMENT, 0.25, true, {1, 0}},  {GEO_SEGMENT, 1.0, true, {4, 0}},
        {GEO_SEGMENT, 1.5, false, {}},      {GEO_SEGMENT, -0.1, false, {}},
        {GEO_RAY, 3.0, true, {12, 0}},      {GEO_RAY, -0.1, false, {}},
        {GEO_LINE, -2.0, true, {-8, 0}},
    };
    for (const Row& row : rows) {
        FigObject* p = point_on(line(row.mode, {0, 0}, {4, 0}), row.t);
        ASSERT_EQ(defined(p), row.defined) << "mode " << row.mode << " t " << row.t;
        if (row.defined) {
            EXPECT_AT(row.position.x, row.position.y, at(p));
            // The tangent has unit length although the carrier's direction is (4, 0), so it tells
            // direction only and not the speed along the parameter.
            EXPECT_AT(1, 0, data<PointOnData>(p)->tangent);
        }
    }
    FigObject* on_vector = point_on(vector({0, 0}, {2, 2}), 0.5);
    ASSERT_TRUE(defined(on_vector));
    EXPECT_AT(1, 1, at(on_vector));
}

// On a circle the parameter is an angle in radians added to the reference angle; on an arc it is a
// fraction of the turn. Half of a clockwise quarter turn from angle 0 is -π/4, giving (h, -h). The
// tangent follows the direction of travel, so there it is (-h, -h) and not its opposite.
TEST_F(PointCompute, PointOnCirclesAndArcs)
{
    const double h = std::sqrt(0.5);
    struct Row {
        const char* name;
        FigObject* carrier;
        double t;
        Vec2 position;
        Vec2 tangent;
    };
    const Row rows[] = {
        // Measured from the reference angle π/2: t = π/2 lands at angle π.
        {"circle", circle({1, 1}, 2, kPi / 2), kPi / 2, {-1, 1}, {0, -1}},
        {"arc middle", arc({0, 0}, 1, 0, kPi / 2), 0.5, {h, h}, {-h, h}},
        {"arc turning clockwise", arc({0, 0}, 1, 0, -kPi / 2), 0.5, {h, -h}, {-h, -h}},
    };
    for (const Row& row : rows) {
        FigObject* p = point_on(row.carrier, row.t);
        ASSERT_TRUE(defined(p)) << row.name;
        EXPECT_AT(row.position.x, row.position.y, at(p)) << row.name;
        EXPECT_AT(row.tangent.x, row.tangent.y, data<PointOnData>(p)->tangent) << row.name;
    }
}

// The comparison allows no tolerance. A position worked out again from angle and radius may differ
// from the stored end in the last bits, and this test would then fail.
TEST_F(PointCompute, ArcEndsAreTheStoredEndPointsExactly)
{
    FigObject* a = arc({0, 0}, 1, 0.3, 2.0);
    const ArcData* d = data<ArcData>(a);
    FigObject* start = point_on(a, 0.0);
    FigObject* end = point_on(a, 1.0);
    ASSERT_TRUE(defined(start));
    ASSERT_TRUE(defined(end));
    EXPECT_EQ(at(start).x, d->start_point.x);
    EXPECT_EQ(at(start).y, d->start_point.y);
    EXPECT_EQ(at(end).x, d->end_point.x);
    EXPECT_EQ(at(end).y, d->end_point.y);
}

TEST_F(PointCompute, ZeroRadiusKeepsTheLastTangent)
{
    FigObject* p = point_on(circle({2, 3}, 0), 1.0);
    // A circle of radius 0 gives no direction to derive a tangent from, so a recognisable one is
    // planted before the point is evaluated. It must survive, while the position falls on the
    // centre.
    data<PointOnData>(p)->tangent = Vec2{0, 1};
    ASSERT_TRUE(defined(p));
    EXPECT_AT(2, 3, at(p));
    EXPECT_AT(0, 1, data<PointOnData>(p)->tangent);
}

// Positions scale with the axis vector: 1.5 times (2, 0) from the origin (1, 2) gives (4, 2), and
// -1 times (0, 3) gives (1, -1). The tangents are still unit vectors.
TEST_F(PointCompute, PointOnAxisCountsAxisUnits)
{
    FigObject* cs = system({1, 2}, {2, 0}, {0, 3});
    FigObject* x = point_on(axis(cs, 0), 1.5);
    FigObject* y = point_on(axis(cs, 1), -1.0);
    ASSERT_TRUE(defined(x));
    ASSERT_TRUE(defined(y));
    EXPECT_AT(4, 2, at(x));
    EXPECT_AT(1, 0, data<PointOnData>(x)->tangent);
    EXPECT_AT(1, -1, at(y));
    EXPECT_AT(0, 1, data<PointOnData>(y)->tangent);
}

// For these carrier kinds the point must end up undefined, so that no meaningless position is
// taken for a real one.
TEST_F(PointCompute, CarriersOfLaterModulesLeaveThePointUndefined)
{
    for (int32_t kind : {KIND_POLYGON, KIND_CONIC_5P, KIND_LOCUS, KIND_GRAPH}) {
        FigObject* carrier = fixed(object(kind, 256));
        EXPECT_FALSE(defined(point_on(carrier, 0.5))) << "kind " << kind;
    }
    EXPECT_FALSE(defined(point_in(fixed(object(KIND_POLYGON, 256)), 0.5, 0.5)));
}

// In a circle, a is the fraction of the radius and b the angle from the reference angle: 0.5 of
// radius 2 at π/2 puts the point one unit above (1, 1). In a system, a and b multiply the two axis
// vectors, even oblique ones: (1, 2) + 1·(2, 0) + 2·(1, 1) = (5, 4). An arc is not accepted as a
// region.
TEST_F(PointCompute, PointInCirclesAndSystems)
{
    struct Row {
        const char* name;
        FigObject* region;
        double a, b;
        bool defined;
        Vec2 position;
    };
    const Row rows[] = {
        {"circle, half the radius", circle({1, 1}, 2, kPi / 2), 0.5, 0.0, true, {1, 2}},
        {"circle, centre", circle({1, 1}, 2, kPi / 2), 0.0, 1.0, true, {1, 1}},
        {"circle, on the rim", circle({1, 1}, 2, 0), 1.0, kPi, true, {-1, 1}},
        {"oblique system", system({1, 2}, {2, 0}, {1, 1}), 1.0, 2.0, true, {5, 4}},
        {"arc", arc({0, 0}, 1, 0, 1), 0.5, 0.0, false, {}},
    };
    for (const Row& row : rows) {
        FigObject* p = point_in(row.region, row.a, row.b);
        ASSERT_EQ(defined(p), row.defined) << row.name;
        if (row.defined) {
            EXPECT_AT(row.position.x, row.position.y, at(p)) << row.name;
        }
    }
}

TEST_F(PointCompute, Vertices)
{
    FigObject* s = line(GEO_SEGMENT, {0, 0}, {4, 2});
    FigObject* a = arc({0, 0}, 1, 0.3, 2.0);
    struct Row {
        int32_t kind;
        FigObject* parent;
        int32_t index;
        bool defined;
        Vec2 position;
    };
    // The sector's record is filled in by hand, so the expected vertices are simply its first
    // three points in record order, the corner (0, 0) being index 1.
    FigObject* sector = fixed(object(KIND_SECTOR_2P, sizeof(CircleSectorData)));
    *data<CircleSectorData>(sector) = CircleSectorData{{2, 0}, {0, 0}, {0, 2}, {}, 0};
    const Row rows[] = {
        {KIND_LINE_VERTEX, s, 0, true, {0, 0}},
        {KIND_LINE_VERTEX, s, 1, true, {4, 2}},
        {KIND_LINE_VERTEX, s, 2, false, {}},
        {KIND_LINE_VERTEX, s, -1, false, {}},
        {KIND_ARC_VERTEX, a, 0, true, data<ArcData>(a)->start_point},
        {KIND_ARC_VERTEX, a, 1, true, data<ArcData>(a)->end_point},
        {KIND_ARC_VERTEX, circle({0, 0}, 1), 0, false, {}},
        {KIND_ARC_VERTEX, a, 2, false, {}},
        {KIND_POLYGON_VERTEX, fixed(object(KIND_POLYGON, 256)), 0, false, {}},
        {KIND_SECTOR_VERTEX, sector, 0, true, {2, 0}},
        {KIND_SECTOR_VERTEX, sector, 1, true, {0, 0}},
        {KIND_SECTOR_VERTEX, sector, 2, true, {0, 2}},
        {KIND_SECTOR_VERTEX, sector, 3, false, {}},
    };
    // An index outside the parent's vertices, or a parent of the wrong kind such as a circle for
    // an arc vertex, leaves the point undefined. Defined vertices are compared without tolerance,
    // because they repeat the parent's stored points.
    for (const Row& row : rows) {
        FigObject* p = vertex(row.kind, row.parent, row.index);
        ASSERT_EQ(defined(p), row.defined) << "kind " << row.kind << " index " << row.index;
        if (row.defined) {
            EXPECT_EQ(at(p).x, row.position.x);
            EXPECT_EQ(at(p).y, row.position.y);
        }
    }
}

TEST_F(PointCompute, IntersectionPointsComputeThroughTheSolver)
{
    // The lines are y = 0 and x = 3, and neither pair of defining points reaches the crossing at
    // (3, 0). It is found only if both are treated as unbounded.
    FigObject* p = object(KIND_POINT_INTER, sizeof(InterPointData),
                          {line(GEO_LINE, {1, 0}, {2, 0}), line(GEO_LINE, {3, 5}, {3, 6})});
    ASSERT_TRUE(defined(p));
    EXPECT_AT(3, 0, at(p));
}

TEST_F(PointCompute, BuiltPointsBySubtype)
{
    FigObject* o = free_point(0, 0);
    FigObject* a = free_point(2, 4);
    struct Row {
        const char* name;
        FigObject* point;
        Vec2 position;
    };
    // A transfer measures world length, and the result is not cut off at the carrier's end: 10
    // along a vector of length 5 covers it twice, from (1, 1) to (7, 9). On radius 2 a length of π
    // is a turn of π/2, taken clockwise on an arc that runs that way. Length 0 on a ray without
    // direction still gives its origin, and a circle of radius 0 gives its centre.
    const Row rows[] = {
        {"middle of two points", built(PT_MIDDLE_2P, {o, a}), {1, 2}},
        {"middle of a segment", built(PT_MIDDLE_SEGMENT, {line(GEO_SEGMENT, {0, 0}, {4, 2})}), {2, 1}},
        {"two numbers", built(PT_TWO_NUMBERS, {number(3), number(-1)}), {3, -1}},
        {"transfer on a ray, 2", built(PT_MEASURE_TRANSFER, {number(2), line(GEO_RAY, {0, 0}, {0, 3})}), {0, 2}},
        {"transfer on a ray, 1", built(PT_MEASURE_TRANSFER, {number(1), line(GEO_RAY, {0, 0}, {0, 3})}), {0, 1}},
        {"transfer on a zero ray, 0", built(PT_MEASURE_TRANSFER, {number(0), line(GEO_RAY, {5, 5}, {5, 5})}), {5, 5}},
        {"transfer on a vector", built(PT_MEASURE_TRANSFER, {number(10), vector({1, 1}, {4, 5})}), {7, 9}},
        {"transfer on a circle", built(PT_MEASURE_TRANSFER, {number(kPi), circle({0, 0}, 2)}), {0, 2}},
        {"transfer on a clockwise arc", built(PT_MEASURE_TRANSFER, {number(kPi), arc({0, 0}, 2, 0, -1)}), {0, -2}},
        {"transfer on a point circle", built(PT_MEASURE_TRANSFER, {number(3), circle({1, 1}, 0)}), {1, 1}},
        {"central symmetry", built(PT_CENTRAL_SYMMETRY, {free_point(1, 0), free_point(2, 2)}), {3, 4}},
        {"axial symmetry", built(PT_AXIAL_SYMMETRY, {free_point(1, 2), line(GEO_LINE, {0, 0}, {1, 1})}), {2, 1}},
        {"translation by a vector", built(PT_TRANSLATE_VECTOR, {free_point(1, 1), vector({0, 0}, {2, -1})}), {3, 0}},
        {"translation by two points",
         built(PT_TRANSLATE_2P, {free_point(1, 1), free_point(1, 0), free_point(3, 3)}), {3, 4}},
        {"rotation, degrees", built(PT_ROTATE, {free_point(1, 0), o, number(90)}), {0, 1}},
        {"rotation, radians", built(PT_ROTATE, {free_point(1, 0), o, number(kPi / 2, NUMBER_RADIANS)}), {0, 1}},
        {"dilation", built(PT_DILATE, {free_point(3, 1), free_point(1, 1), number(-2)}), {-3, 1}},
    };
    for (const Row& row : rows) {
        ASSERT_TRUE(defined(row.point)) << row.name;
        EXPECT_AT(row.position.x, row.position.y, at(row.point)) << row.name;
    }
}

TEST_F(PointCompute, BuiltPointFailures)
{
    FigObject* o = free_point(0, 0);
    FigObject* p = free_point(1, 0);
    struct Row {
        const char* name;
        FigObject* point;
    };
    // A number's state counts before its value: 1e308 is finite but marked infinite, so the
    // rotation fails. A zero ray fails here because length 2 needs a direction, which length 0 did
    // not. In the last row 1e300 times 1e300 exceeds the range of a double, and the infinite
    // result is refused.
    const Row rows[] = {
        {"indeterminate coordinate", built(PT_TWO_NUMBERS, {number(1), number(0, 0, NUMBER_UNDEFINED)})},
        {"infinite angle", built(PT_ROTATE, {p, o, number(1e308, 0, NUMBER_INFINITE)})},
        {"transfer along a zero ray", built(PT_MEASURE_TRANSFER, {number(2), line(GEO_RAY, {5, 5}, {5, 5})})},
        {"transfer on a segment", built(PT_MEASURE_TRANSFER, {number(1), line(GEO_SEGMENT, {0, 0}, {1, 0})})},
        {"reflection in a zero line", built(PT_AXIAL_SYMMETRY, {p, line(GEO_LINE, {1, 1}, {1, 1})})},
        {"parents of another subtype", built(PT_MIDDLE_2P, {o})},
        {"unknown subtype", built(12, {o, p})},
        {"overflow to infinity", built(PT_DILATE, {free_point(1e300, 0), o, number(1e300)})},
    };
    for (const Row& row : rows)
        EXPECT_FALSE(defined(row.point)) << row.name;
}

TEST_F(PointCompute, TransferFromAPointOnTheCarrier)
{
    FigObject* seg = line(GEO_SEGMENT, {0, 0}, {4, 0});
    FigObject* on_seg = point_on(seg, 0.25);
    FigObject* round = circle({0, 0}, 2);
    FigObject* on_circle = point_on(round, 0.0);
    FigObject* back_arc = arc({0, 0}, 2, 0, -kPi);
    FigObject* on_arc = point_on(back_arc, 0.0);
    FigObject* cs = system({0, 0}, {2, 0}, {0, 1});
    FigObject* x_axis = axis(cs, 0);
    FigObject* on_axis = point_on(x_axis, 1.0);
    struct Row {
        const char* name;
        FigObject* point;
        Vec2 position;
    };
    // The start on the segment is (1, 0), so length 2 leads to (3, 0), or with the reverse flag to
    // (-1, 0), which lies off the segment and is still valid.
    const Row rows[] = {
        {"along a segment", built(PT_MEASURE_TRANSFER_EX, {number(2), seg, on_seg}), {3, 0}},
        {"reversed", built(PT_MEASURE_TRANSFER_EX, {number(2), seg, on_seg}, 1), {-1, 0}},
        {"round a circle", built(PT_MEASURE_TRANSFER_EX, {number(kPi), round, on_circle}), {0, 2}},
        {"round a clockwise arc", built(PT_MEASURE_TRANSFER_EX, {number(kPi), back_arc, on_arc}), {0, -2}},
        // l counts units of the axis vector (2, 0): 1.5 units are 3 world units.
        {"along an axis", built(PT_MEASURE_TRANSFER_EX, {number(1.5), x_axis, on_axis}), {5, 0}},
    };
    for (const Row& row : rows) {
        ASSERT_TRUE(defined(row.point)) << row.name;
        EXPECT_AT(row.position.x, row.position.y, at(row.point)) << row.name;
    }
    // This segment has the same end points as seg but is another object. Lying on the carrier is
    // thus decided by the point's parent, not by comparing coordinates.
    FigObject* elsewhere = point_on(line(GEO_SEGMENT, {0, 0}, {4, 0}), 0.25);
    EXPECT_FALSE(defined(built(PT_MEASURE_TRANSFER_EX, {number(2), seg, elsewhere})))
        << "the start must lie on the carrier";
}

TEST_F(PointCompute, BuiltPointWorksInItsSystemsFrame)
{
    // Axes of unequal length: a quarter turn of the system's (1, 0) is the
    // system's (0, 1), which is the world's (0, 1), not (0, 2).
    FigObject* cs = system({0, 0}, {2, 0}, {0, 1});
    // The point has system coordinates (1, 0), which is (2, 0) in the world. Turning that world
    // position directly would give the wrong length on the second axis.
    FigObject* p = point_in(cs, 1, 0);
    FigObject* centre = point_in(cs, 0, 0);
    FigObject* turned = built(PT_ROTATE, {p, centre, number(90)});
    ASSERT_TRUE(defined(turned));
    EXPECT_AT(0, 1, at(turned));
    // The frame stack is shared state outside the objects, so a frame left on it would reach into
    // later computations.
    EXPECT_EQ(frame_stack_top, nullptr) << "the frame is popped again";
}

TEST_F(PointCompute, UndefinedParentMakesThePointUndefined)
{
    FigObject* s = line(GEO_SEGMENT, {0, 0}, {4, 0});
    // The segment's end points stay usable; only its flag says undefined, and that alone must be
    // enough to stop the point.
    s->defined = 0;
    EXPECT_FALSE(defined(point_on(s, 0.5)));
}

// The image is a reflected in the midpoint of a and b, which always lands on b. Its position
// therefore stays (4, 0) after the move, and only the cleared up_to_date flag and the new midpoint
// (2, 1) show that the change travelled through.
TEST_F(PointCompute, FollowsAMovedFreePointThroughTheKernel)
{
    FigObject* a = free_point(0, 0);
    FigObject* b = free_point(4, 0);
    FigObject* mid = built(PT_MIDDLE_2P, {a, b});
    FigObject* image = built(PT_CENTRAL_SYMMETRY, {a, mid});
    ASSERT_EQ(obj_recompute(image), 1);
    EXPECT_AT(4, 0, at(image));

    Vec2 moved{0, 2};
    ASSERT_EQ(obj_set_free_point(&moved, a, 0), 1);
    // Storing a position and announcing it are separate steps. The mark must reach image through
    // mid, since recomputing works from these flags.
    obj_mark_changed(a);
    EXPECT_EQ(image->up_to_date, 0);
    ASSERT_EQ(obj_recompute(image), 1);
    EXPECT_AT(2, 1, at(mid));
    EXPECT_AT(4, 0, at(image));
}

TEST_F(PointCompute, PointOnASegmentOfFreePointsFollowsTheirMove)
{
    FigObject* a = free_point(0, 0);
    FigObject* b = free_point(4, 0);
    // This segment has the free points as parents, so its end points come from them on
    // recomputation; only the mode is set by hand.
    FigObject* seg = object(KIND_SEGMENT, sizeof(LineData), {a, b});
    data<LineData>(seg)->mode = GEO_SEGMENT;
    FigObject* p = point_on(seg, 0.25);
    ASSERT_EQ(obj_recompute(p), 1);
    ASSERT_TRUE(p->defined);
    EXPECT_AT(1, 0, at(p));

    Vec2 moved{0, 8};
    ASSERT_EQ(obj_set_free_point(&moved, b, 0), 1);
    obj_mark_changed(b);
    // Only the last object is asked for, and the segment between must be brought up to date first.
    // The parameter stays 0.25 while the carrier turns: a quarter of the way from (0, 0) to (0, 8)
    // is (0, 2), and the tangent turns with it.
    ASSERT_EQ(obj_recompute(p), 1);
    EXPECT_AT(0, 2, at(p));
    EXPECT_AT(0, 1, data<PointOnData>(p)->tangent);
}

}  // namespace
