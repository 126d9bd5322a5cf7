// Picking and drawing queries, copies, construction indexes, the scatter
// displacement and the walk along a polygon's boundary.

#include "kernel/geometry/geo_frame.h"
#include "kernel/dispatch.h"
#include "kernel/random15.h"
#include "point_fixture.h"

namespace {

using PointQueries = PointTest;

// The queries answer for points and refuse other kinds with 0. The point (1, 1) lies on the box's
// right side x = 1, which makes the first check a test of the border.
TEST_F(PointQueries, BoxQuadAndDistance)
{
    FigObject* p = free_point(1, 1);
    Vec2 lo{0, 0}, hi{1, 2};
    EXPECT_EQ(obj_point_in_box(p, &lo, &hi), 1) << "the box is inclusive";
    // This low corner lies to the right of hi, whose x is 1, so the box is empty and can't hold
    // the point.
    Vec2 lo2{1.5, 0};
    EXPECT_EQ(obj_point_in_box(p, &lo2, &hi), 0);
    EXPECT_EQ(obj_point_in_box(number(1), &lo, &hi), 0);

    // The sides of this quad are slanted and the point is its centre, so the test has to work for
    // more than upright rectangles.
    const Vec2 diamond[4] = {{1, -1}, {3, 1}, {1, 3}, {-1, 1}};
    const Vec2 away[4] = {{5, 5}, {6, 5}, {6, 6}, {5, 6}};
    EXPECT_EQ(obj_point_in_quad(p, diamond), 1);
    EXPECT_EQ(obj_point_in_quad(p, away), 0);
    EXPECT_EQ(obj_point_in_quad(p, nullptr), 0);

    double d = -1;
    // The offset is (3, 4), hence the distance 5. The general call must give the same kind of
    // answer through its dispatch by kind.
    EXPECT_EQ(obj_point_distance(p, Vec2{4, 5}, &d), 1);
    EXPECT_DOUBLE_EQ(d, 5.0);
    EXPECT_EQ(obj_distance(p, Vec2{1, 3}, &d), 1);
    EXPECT_DOUBLE_EQ(d, 2.0);
    // The output still holds 2.0 from the call before, so reading 0 shows that a refusal clears
    // it.
    EXPECT_EQ(obj_point_distance(number(1), Vec2{4, 5}, &d), 0);
    EXPECT_EQ(d, 0.0);
}

// A point is drawn as a single crossing at its position. The same geometry is used for both
// rectangles, so the second call has to reset the count left at 1 by the first.
TEST_F(PointQueries, EmitGivesThePositionInsideTheRectangle)
{
    FigObject* p = free_point(1, 1);
    ObjGeometry geom = {};
    WorldRect inside{0, 0, 2, 2};
    WorldRect outside{2, 2, 3, 3};
    EXPECT_EQ(obj_point_emit(p, &inside, &geom), 1);
    EXPECT_EQ(geom.crossings.count, 1);
    EXPECT_AT(1, 1, geom.crossings.points[0]);
    EXPECT_EQ(obj_point_emit(p, &outside, &geom), 0);
    EXPECT_EQ(geom.crossings.count, 0);
    EXPECT_EQ(obj_meets_rect(p, &inside, 0), 1);
    EXPECT_EQ(obj_meets_rect(p, &outside, 0), 0);
}

// Each index getter answers for its own kind of vertex. For other kinds or a null point it returns
// 0 and writes -1, a value that can't be mistaken for the valid index 0. A null output is refused
// as well.
TEST_F(PointQueries, IndexesAndReverseFlag)
{
    FigObject* s = line(GEO_SEGMENT, {0, 0}, {1, 0});
    FigObject* v = vertex(KIND_LINE_VERTEX, s, 1);
    int32_t index = 9;
    EXPECT_EQ(obj_vertex_line_index(&index, v), 1);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(obj_vertex_polygon_index(&index, v), 0);
    EXPECT_EQ(index, -1);
    EXPECT_EQ(obj_vertex_circle_index(&index, nullptr), 0);
    EXPECT_EQ(index, -1);
    EXPECT_EQ(obj_vertex_sector_index(nullptr, v), 0);

    FigObject* sector_vertex = vertex(KIND_SECTOR_VERTEX, fixed(object(KIND_SECTOR_2P, 256)), 2);
    EXPECT_EQ(obj_vertex_sector_index(&index, sector_vertex), 1);
    EXPECT_EQ(index, 2);

    FigObject* inter = object(KIND_POINT_INTER, sizeof(InterPointData), {s, circle({0, 0}, 1)});
    data<InterPointData>(inter)->index = 1;
    // This getter works across kinds and gives 0 for a point without an index. That 0 looks the
    // same as a real first index, unlike the -1 above.
    EXPECT_EQ(obj_point_construction_index(inter), 1);
    EXPECT_EQ(obj_point_construction_index(sector_vertex), 2);
    EXPECT_EQ(obj_point_construction_index(free_point(0, 0)), 0);
    EXPECT_EQ(obj_construction_parameter(v), 1);

    FigObject* b = built(PT_MEASURE_TRANSFER_EX, {number(1), s, free_point(0, 0)}, 1);
    int32_t reverse = 0;
    EXPECT_EQ(obj_built_point_reverse(&reverse, b), 1);
    EXPECT_EQ(reverse, 1);
    // The output holds 1 from the accepted call, so the 0 read next shows that it is cleared on
    // refusal.
    EXPECT_EQ(obj_built_point_reverse(&reverse, v), 0);
    EXPECT_EQ(reverse, 0);
    EXPECT_EQ(obj_get_build_subtype(b), PT_MEASURE_TRANSFER_EX);
}

// Copying takes over the computed position, here 0.25 * 4 = 1 along the segment, and leaves the
// target's own construction data in place.
TEST_F(PointQueries, CopiesCarryThePositionNotTheConstruction)
{
    FigObject* on = point_on(line(GEO_SEGMENT, {0, 0}, {4, 0}), 0.25);
    ASSERT_TRUE(defined(on));
    FigObject* instance = object(KIND_MACRO_POINT, sizeof(FreePointData));
    EXPECT_EQ(obj_point_copy_coords(instance, on), 1);
    EXPECT_AT(1, 0, *obj_point_coords(instance));
    EXPECT_EQ(obj_point_copy_coords(instance, number(1)), 0);

    // The target's line is vertical, so the tangent (1, 0) can have come only from the source. The
    // parameter stays 3.0, and the copied position therefore doesn't match the target's own
    // carrier.
    FigObject* other = point_on(line(GEO_LINE, {0, 0}, {0, 1}), 3.0);
    EXPECT_EQ(obj_copy_data_by_kind(other, on), 1);
    EXPECT_AT(1, 0, at(other));
    EXPECT_AT(1, 0, data<PointOnData>(other)->tangent);
    EXPECT_DOUBLE_EQ(parameter(other), 3.0);
}

// Without a request the call becomes a question and moves nothing. Free points, points on and
// points in can be scattered, while vertices and built points follow from their parents and can't.
TEST_F(PointQueries, JitterWithoutRequestTellsWhetherThePointCanMove)
{
    FigObject* s = line(GEO_SEGMENT, {0, 0}, {4, 0});
    struct Row {
        const char* name;
        FigObject* point;
        int answer;
    };
    const Row rows[] = {
        {"free point", free_point(0, 0), 1},
        {"point on", point_on(s, 0.5), 1},
        {"point in", point_in(circle({0, 0}, 1), 0, 0), 1},
        {"vertex", vertex(KIND_LINE_VERTEX, s, 0), 0},
        {"built point", built(PT_MIDDLE_SEGMENT, {s}), 0},
    };
    for (const Row& row : rows)
        EXPECT_EQ(obj_point_jitter(nullptr, row.point), row.answer) << row.name;
    EXPECT_EQ(obj_point_jitter(nullptr, nullptr), 0);
}

TEST_F(PointQueries, JitterOfFreeAndRegionPoints)
{
    FigObject* p = free_point(1, 1);
    JitterRequest still{0.0, 0, 0};
    EXPECT_EQ(obj_point_jitter(&still, p), 1);
    EXPECT_EQ(still.changed, 0);
    EXPECT_AT(1, 1, at(p));
    // An angle of 7.0 is more than a full turn. Converting to a position and back would give about
    // 0.717, so a move of 0 must leave the parameters untouched.
    FigObject* turned = point_in(circle({0, 0}, 1), 0.5, 7.0);
    ASSERT_TRUE(defined(turned));
    EXPECT_EQ(obj_point_jitter(&still, turned), 1);
    double a0 = 0, b0 = 0;
    obj_point_in_get_parameters(turned, &b0, &a0);
    EXPECT_EQ(b0, 7.0) << "no move leaves the parameters as they were";

    // A free point moves by exactly the amplitude in a random direction, so the seed fixes where
    // it lands.
    random15_seed(7);
    JitterRequest move{0.5, 0, 0};
    EXPECT_EQ(obj_point_jitter(&move, p), 1);
    EXPECT_EQ(move.changed, 1);
    Vec2 first = at(p);
    EXPECT_NEAR(std::hypot(first.x - 1, first.y - 1), 0.5, 1e-12);

    FigObject* q = free_point(1, 1);
    // The seed has to be set again right before the call, and q has to start at the same (1, 1),
    // for the two results to agree.
    random15_seed(7);
    obj_point_jitter(&move, q);
    EXPECT_AT(first.x, first.y, at(q)) << "the same seed scatters the same way";

    FigObject* in = point_in(circle({0, 0}, 2), 0.5, 0.0);
    ASSERT_TRUE(defined(in));
    // The point starts 1 from the centre. A move of 10 in whatever direction ends at least 9 away,
    // outside the radius of 2, so the result doesn't depend on the random draw.
    JitterRequest far{10.0, 0, 0};
    EXPECT_EQ(obj_point_jitter(&far, in), 1);
    EXPECT_EQ(far.changed, 1);
    double a = 0, b = 0;
    obj_point_in_get_parameters(in, &b, &a);
    EXPECT_EQ(a, 1.0) << "a move out of the disc stops on its rim";
}

// Along a line the amplitude is a signed world length, divided by the carrier's length: 1 / 4 =
// 0.25. From 0.9 this gives 1.15, cut to 1. The flag changed tells whether the parameter moved,
// and bounded that a limit was met. A line far out reports bounded although it still moves, from
// 10 to 10.25.
TEST_F(PointQueries, JitterAlongLines)
{
    struct Row {
        const char* name;
        int32_t mode;
        double t;
        double amplitude;
        double t_after;
        int changed;
        int bounded;
    };
    // Carrier from (0, 0) to (4, 0).
    const Row rows[] = {
        {"segment, inside", GEO_SEGMENT, 0.5, 1.0, 0.75, 1, 0},
        {"segment, past the end", GEO_SEGMENT, 0.9, 1.0, 1.0, 1, 1},
        {"segment, already at the end", GEO_SEGMENT, 1.0, 1.0, 1.0, 0, 1},
        {"segment, past the start", GEO_SEGMENT, 0.1, -1.0, 0.0, 1, 1},
        {"ray, behind the start", GEO_RAY, 0.1, -1.0, 0.0, 1, 1},
        {"line, far out", GEO_LINE, 10.0, 1.0, 10.25, 1, 1},
        {"line, near", GEO_LINE, 1.0, 1.0, 1.25, 1, 0},
    };
    for (const Row& row : rows) {
        FigObject* p = point_on(line(row.mode, {0, 0}, {4, 0}), row.t);
        ASSERT_TRUE(defined(p)) << row.name;
        JitterRequest request{row.amplitude, 0, 0};
        EXPECT_EQ(obj_point_jitter(&request, p), 1) << row.name;
        EXPECT_NEAR(parameter(p), row.t_after, 1e-12) << row.name;
        EXPECT_EQ(request.changed, row.changed) << row.name;
        EXPECT_EQ(request.bounded, row.bounded) << row.name;
    }
    // The point itself is defined, but no direction can be derived from equal end points, so the
    // scatter answers 0.
    FigObject* on_point = point_on(line(GEO_SEGMENT, {1, 1}, {1, 1}), 0.0);
    ASSERT_TRUE(defined(on_point));
    JitterRequest request{1.0, 0, 0};
    EXPECT_EQ(obj_point_jitter(&request, on_point), 0) << "a zero-length carrier gives no direction";
}

// The amplitude is an arc length: on radius 2, a move of 1 turns by 0.5. On circles the result is
// brought into one turn from 0, so 0.25 - 0.5 becomes 2π - 0.25. Starting at 40 takes six turns
// off. On the arc, 1 / (π/2) is about 0.64, and 0.5 + 0.64 is cut to 1 with bounded set. A radius
// of 0 keeps the parameter and still answers 1.
TEST_F(PointQueries, JitterRoundCircles)
{
    struct Row {
        const char* name;
        FigObject* carrier;
        double t;
        double amplitude;
        double t_after;
        int bounded;
    };
    const Row rows[] = {
        {"circle", circle({0, 0}, 2), 0.0, 1.0, 0.5, 0},
        {"circle, past a turn", circle({0, 0}, 2), 6.2, 1.0, 6.7 - 2 * kPi, 0},
        {"circle, many turns back", circle({0, 0}, 1), 40.0, 0.0001, std::fmod(40.0001, 2 * kPi), 0},
        {"circle, negative", circle({0, 0}, 1), 0.25, -0.5, 2 * kPi - 0.25, 0},
        {"arc", arc({0, 0}, 1, 0, kPi / 2), 0.25, kPi / 8, 0.5, 0},
        {"arc, past its end", arc({0, 0}, 1, 0, kPi / 2), 0.5, 1.0, 1.0, 1},
        {"zero circle", circle({0, 0}, 0), 0.3, 1.0, 0.3, 0},
    };
    for (const Row& row : rows) {
        FigObject* p = point_on(row.carrier, row.t);
        ASSERT_TRUE(defined(p)) << row.name;
        JitterRequest request{row.amplitude, 0, 0};
        EXPECT_EQ(obj_point_jitter(&request, p), 1) << row.name;
        EXPECT_NEAR(parameter(p), row.t_after, 1e-12) << row.name;
        EXPECT_EQ(request.bounded, row.bounded) << row.name;
    }
}

TEST_F(PointQueries, PolygonWalk)
{
    const Vec2 square[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    struct Row {
        const char* name;
        double start;
        double length;
        int whole_turns;
        double end;
    };
    const Row rows[] = {
        {"more than a turn", 0.0, 5.5, 1, 1.5},
        {"within an edge", 0.25, 0.5, 1, 0.75},
        {"to an edge's end", 0.5, 0.5, 1, 1.0},
        {"backwards from a vertex", 0.0, -0.25, 1, 3.75},
        {"backwards within an edge", 2.5, -0.25, 1, 2.25},
        {"backwards a whole turn", 1.0, -4.0, 1, 1.0},
        {"many turns at once", 0.0, 4000.5, 1, 0.5},
        {"many turns one by one", 0.0, 4000.5, 0, 0.5},
    };
    for (const Row& row : rows) {
        double end = -1;
        // Both settings of whole_turns must give the same end. Going round a thousand times edge
        // by edge can gather rounding error, hence the wider tolerance.
        ASSERT_EQ(point_polygon_walk(square, 4, row.start, row.length, row.whole_turns, &end), 1) << row.name;
        EXPECT_NEAR(end, row.end, 1e-9) << row.name;
    }
}

TEST_F(PointQueries, PolygonWalkEdgeCases)
{
    const Vec2 square[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    double end = -1;
    // The start must lie from 0 up to, but not including, the number of vertices. So 4.0 is
    // refused although it would name the first corner again, and two vertices are too few.
    EXPECT_EQ(point_polygon_walk(square, 4, 4.0, 1.0, 1, &end), 0);
    EXPECT_EQ(point_polygon_walk(square, 4, -0.5, 1.0, 1, &end), 0);
    EXPECT_EQ(point_polygon_walk(square, 2, 0.0, 1.0, 1, &end), 0);

    const Vec2 dot[3] = {{1, 1}, {1, 1}, {1, 1}};
    ASSERT_EQ(point_polygon_walk(dot, 3, 1.5, 7.0, 1, &end), 1);
    EXPECT_EQ(end, 1.5) << "no perimeter: the point stays";

    // A repeated vertex gives an edge of length 0, which the walk passes
    // instead of dividing by its length.
    const Vec2 doubled[5] = {{0, 0}, {1, 0}, {1, 0}, {1, 1}, {0, 1}};
    // The perimeter is 4, so this is one whole turn back from the middle of the edge of length 0.
    // It ends at 1.0, the same place (1, 0) under another number.
    ASSERT_EQ(point_polygon_walk(doubled, 5, 1.5, -4.0, 1, &end), 1);
    EXPECT_EQ(end, 1.0);
    // The first edge uses up 1, the empty one nothing, and the remaining 0.5 falls on edge 2,
    // which gives 2.5.
    ASSERT_EQ(point_polygon_walk(doubled, 5, 0.0, 1.5, 1, &end), 1);
    EXPECT_NEAR(end, 2.5, 1e-12);

    // A length far beyond the perimeter ends, in either mode.
    ASSERT_EQ(point_polygon_walk(square, 4, 0.0, 1e300, 0, &end), 1);
    // Taking 1 from 1e300 doesn't change a double, so a plain countdown would not finish. The
    // exact end has no meaning at this size, and the test asks just for a valid position.
    EXPECT_GE(end, 0.0);
    EXPECT_LT(end, 4.0);
}

}  // namespace
