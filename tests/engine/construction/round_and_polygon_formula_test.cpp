// What the circle, compass and regular-polygon tools build, against the
// formulas of plane geometry over random seeded inputs: each construction is
// picked with the engine and committed, then its geometry is read back.
#include "engine_scene.h"

#include <cmath>
#include <utility>

#include "kernel/accessors.h"
#include "kernel/kind_table.h"
#include "kernel/kinds/circle.h"
#include "kernel/kinds/polygon.h"
#include "support/test_lcg.h"

namespace {

// Picks go to the engine one at a time, with a step and a commit after each, and the object the
// last commit returns is compared with centres, radii, sweeps and vertices worked out here. The
// expected values come from the positions read back from the picked points, not from the random
// draws. Within a trial the points keep at least 0.5 apart, so no distance used as a radius
// shrinks to nothing. Three points too nearly in line are skipped before a tool runs on them.
constexpr int kTrials = 60;
constexpr double kPi = 3.14159265358979323846;

Vec2 minus(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
// Twice the signed area of a triangle when a and b are its sides from one corner, positive when b
// lies counterclockwise of a: (4, 0) and (0, 3) give 12, exchanged they give -12.
double cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }
double norm(Vec2 a) { return std::hypot(a.x, a.y); }
// The angle turned counterclockwise from a to b, in [0, 2π).
double turn(double a, double b)
{
    // std::fmod keeps the sign of the dividend, so turning from π/2 to 0 first gives -π/2 and
    // needs a full turn added to become 3π/2.
    double t = std::fmod(b - a, 2.0 * kPi);
    return t < 0.0 ? t + 2.0 * kPi : t;
}

// A pick: the object and where the pointer is when it is clicked.
using Pick = std::pair<FigObject*, Vec2>;

class RoundAndPolygonFormulas : public EngineScene {
protected:
    Vec2 random_position()
    {
        // Positions lie on a grid of 0.01 that starts at -10. Braces evaluate x before y, so the
        // order of the draws does not depend on the compiler.
        return {rng.below(2001) / 100.0 - 10.0, rng.below(2001) / 100.0 - 10.0};
    }
    FigObject* random_point(std::vector<Vec2>& taken)
    {
        // Draws again until the point is at least 0.5 from those in taken, then records it there.
        // Points of earlier trials are not considered; build names its own candidate, so they
        // cannot be picked instead.
        for (;;) {
            Vec2 p = random_position();
            bool apart = true;
            for (const Vec2& t : taken)
                apart = apart && norm(minus(p, t)) >= 0.5;
            if (!apart)
                continue;
            taken.push_back(p);
            return put("r", obj_create_freepoint(list, p.x, p.y));
        }
    }
    Vec2 at(FigObject* p)
    {
        Vec2 v = {};
        EXPECT_EQ(obj_get_point(p, &v), 1);
        return v;
    }
    Pick on(FigObject* point) { return {point, at(point)}; }
    // Clicks the picks in turn with the engine tool and the regular-polygon
    // settings; the committed result.
    FigObject* build(int32_t engine, const std::vector<Pick>& picks, int32_t vertices = 0, int32_t step = 0)
    {
        EXPECT_EQ(tool_set_engine_tool(engine, tool), 1);
        FigObject* out = nullptr;
        // Overwritten at each pick, so the check after the loop concerns the last commit, which
        // must report a finished construction with 1. The answers to earlier picks are not
        // examined.
        int answer = 0;
        for (const Pick& pick : picks) {
            // This one object is the whole candidate list, whatever else lies near the pointer.
            // The array lives for one pass, long enough for the step and the commit that belong to
            // this pick.
            FigObject* under[] = {pick.first};
            PointerInput input = {};
            input.position = pick.second;
            input.box_point = pick.second;
            input.candidate_count = 1;
            input.candidates = under;
            input.regular_vertices = vertices;
            input.regular_step = step;
            tool_engine_step(list, tool, &input, 4);
            answer = tool_commit(&out, list, tool);
        }
        EXPECT_EQ(answer, 1) << "engine " << engine;
        EXPECT_EQ(held(), 0);
        return out;
    }
    void expect_circle(FigObject* circle, Vec2 centre, double radius, int trial)
    {
        // A failed ASSERT leaves this helper but not the test that called it, so a caller that
        // goes on to use the object needs its own check.
        ASSERT_NE(circle, nullptr) << trial;
        Vec2 c = {};
        double r = 0.0;
        ASSERT_EQ(obj_get_circle_center_radius(circle, &c, &r), 1) << trial;
        EXPECT_NEAR(c.x, centre.x, 1e-9) << trial;
        EXPECT_NEAR(c.y, centre.y, 1e-9) << trial;
        EXPECT_NEAR(r, radius, 1e-9) << trial;
    }

    // The seed is fixed and googletest makes a new fixture for each test, so a failing trial
    // number can be reproduced by running that test alone.
    Lcg rng{20261215};
};

// The circumcentre by the closed formula of the three coordinates.
Vec2 circumcentre(Vec2 a, Vec2 b, Vec2 c)
{
    // Four times the signed area of the triangle, so it is zero for points in line and the caller
    // must rule those out. For (0, 0), (4, 0) and (0, 3) it is 24 and the centre comes out as (2,
    // 1.5).
    const double d = 2.0 * (a.x * (b.y - c.y) + b.x * (c.y - a.y) + c.x * (a.y - b.y));
    const double a2 = a.x * a.x + a.y * a.y, b2 = b.x * b.x + b.y * b.y, c2 = c.x * c.x + c.y * c.y;
    return {(a2 * (b.y - c.y) + b2 * (c.y - a.y) + c2 * (a.y - b.y)) / d,
            (a2 * (c.x - b.x) + b2 * (a.x - c.x) + c2 * (b.x - a.x)) / d};
}

TEST_F(RoundAndPolygonFormulas, CirclesAndArcsPassThroughTheirThreePoints)
{
    for (int trial = 0; trial < kTrials; ++trial) {
        std::vector<Vec2> taken;
        FigObject* a = random_point(taken);
        FigObject* b = random_point(taken);
        FigObject* c = random_point(taken);
        const Vec2 pa = at(a), pb = at(b), pc = at(c);
        const double turning = cross(minus(pb, pa), minus(pc, pa));
        // Below 1, the triangle has an area under one half; its circumcentre can lie far away and
        // lose the digits that a tolerance of 1e-9 needs. It also keeps the divisor in
        // circumcentre at 2 or more in size.
        if (std::fabs(turning) < 1.0)
            continue;
        const Vec2 centre = circumcentre(pa, pb, pc);
        const double radius = norm(minus(pa, centre));
        expect_circle(build(17, {on(a), on(b), on(c)}), centre, radius, trial);
        FigObject* arc = build(22, {on(a), on(b), on(c)});
        expect_circle(arc, centre, radius, trial);
        const ArcData* data = obj_arc_data(arc);
        ASSERT_NE(data, nullptr);
        // With points (0, 0), (4, 0) and (0, 3) the three angles are about -143°, -37° and 143°.
        // The triangle turns counterclockwise, so the sweep is about 286° and the second point is
        // reached after 106° of it.
        const double start = std::atan2(pa.y - centre.y, pa.x - centre.x);
        const double through = std::atan2(pb.y - centre.y, pb.x - centre.x);
        const double end = std::atan2(pc.y - centre.y, pc.x - centre.x);
        // From the first point through the second to the third: the way
        // round is the turning of the triangle.
        const double sweep = turning > 0 ? turn(start, end) : -turn(end, start);
        EXPECT_NEAR(data->sweep, sweep, 1e-9) << trial;
        // The second point must be met before the end when travelling the arc's own way. For a
        // clockwise arc both angles are measured backwards, which is why the arguments change
        // places.
        EXPECT_LT(turning > 0 ? turn(start, through) : turn(through, start), std::fabs(sweep)) << trial;
        EXPECT_NEAR(norm(minus(data->start_point, pa)), 0.0, 1e-12) << trial;
        EXPECT_NEAR(norm(minus(data->end_point, pc)), 0.0, 1e-12) << trial;
    }
}

TEST_F(RoundAndPolygonFormulas, CompassesCarryTheirRadiusToTheCentre)
{
    for (int trial = 0; trial < kTrials; ++trial) {
        std::vector<Vec2> taken;
        FigObject* centre = random_point(taken);
        FigObject* p = random_point(taken);
        FigObject* q = random_point(taken);
        const Vec2 o = at(centre);
        const double distance = norm(minus(at(q), at(p)));
        // The segment's length, the circle's radius and the span from p to q are one and the same
        // distance, so a single expected value serves for the three ways of giving it.
        FigObject* segment = put("s", obj_create_segment(list, p, q));
        const double value = 0.5 + rng.below(500) / 100.0;
        FigObject* number = put("n", obj_create_freenumber(list, value));
        FigObject* round = put("c", obj_create_circle2pts(list, p, q));
        // A circle is clicked on its line from outside, where no point in
        // its disc can be taken instead.
        const Vec2 beside_round = {at(p).x + distance + 0.3, at(p).y};
        // Far outside the range of the random points: a segment or number gives its own value as
        // the radius, and the click position must not enter the result.
        const Vec2 nowhere = {100.0, 100.0};
        expect_circle(build(16, {on(centre), on(p)}), o, norm(minus(at(p), o)), trial);
        // Engine 18 takes a radius and a centre in either order, and both orders are tried. Engine
        // 19 below also accepts two points as the radius, which makes that construction three
        // picks long.
        expect_circle(build(18, {{segment, nowhere}, on(centre)}), o, distance, trial);
        expect_circle(build(18, {on(centre), {number, nowhere}}), o, value, trial);
        expect_circle(build(18, {{round, beside_round}, on(centre)}), o, distance, trial);
        expect_circle(build(19, {on(p), on(q), on(centre)}), o, distance, trial);
        expect_circle(build(19, {{number, nowhere}, on(centre)}), o, value, trial);
        expect_circle(build(19, {{segment, nowhere}, on(centre)}), o, distance, trial);
        expect_circle(build(19, {on(centre), {round, beside_round}}), o, distance, trial);
    }
}

TEST_F(RoundAndPolygonFormulas, RegularPolygonsAndThePentagramTurnTheFirstVertexAboutTheCentre)
{
    // Pairs of vertex count and step: the step says how many places round the circle each vertex
    // is from the one before it.
    const int32_t shapes[][2] = {{3, 1}, {4, 1}, {5, 1}, {6, 1}, {8, 1}, {5, 2}};
    for (int trial = 0; trial < kTrials / 6; ++trial) {
        for (const auto& shape : shapes) {
            const int32_t n = shape[0], k = shape[1];
            std::vector<Vec2> taken;
            FigObject* centre = random_point(taken);
            FigObject* first = random_point(taken);
            const Vec2 c = at(centre), v = minus(at(first), c);
            FigObject* polygon = build(27, {on(centre), on(first)}, n, k);
            ASSERT_NE(polygon, nullptr);
            int32_t count = 0;
            const Vec2* points = obj_get_polygon_points(polygon, &count);
            ASSERT_NE(points, nullptr);
            // Must stop the test on failure, since the loop below indexes n vertices.
            ASSERT_EQ(count, n);
            for (int32_t j = 0; j < n; ++j) {
                // For the pentagram, n = 5 and k = 2, the vertices lie at 0°, 144°, 288°, 432° and
                // 576°, so the fourth is at 72°. The order is checked as well as the set, and j =
                // 0 must give the clicked point itself.
                const double angle = 2.0 * kPi * j * k / n;
                const Vec2 expected = {c.x + v.x * std::cos(angle) - v.y * std::sin(angle),
                                       c.y + v.x * std::sin(angle) + v.y * std::cos(angle)};
                EXPECT_NEAR(points[j].x, expected.x, 1e-9) << n << "/" << k << " vertex " << j;
                EXPECT_NEAR(points[j].y, expected.y, 1e-9) << n << "/" << k << " vertex " << j;
            }
        }
    }
}

}  // namespace
