// What the measure tools build, against the formulas of plane geometry,
// over random seeded inputs: each measure is picked with the engine and
// committed, then its value is read back.
#include "engine_scene.h"

#include <cmath>

#include "kernel/accessors.h"
#include "kernel/composite_constructors.h"
#include "kernel/frame_constructors.h"
#include "kernel/kinds/container_access.h"
#include "kernel/number_value.h"
#include "kernel/params.h"
#include "objects/expression_kind.h"
#include "support/test_lcg.h"

namespace {

// Drives the engine's measure tool over random figures and compares each value read back with the
// same quantity worked out here by vector arithmetic. The fixture sets up a coordinate system and
// wraps one tool run in build(), which returns the committed object; value() then reads its
// number. Where one run leaves several numbers on an object, measure_of() finds them among its
// dependents. Trials whose input is nearly degenerate are skipped before anything is built. The
// generator is a fixture member with a fixed seed, so a test draws the same sequence whichever
// tests ran before it.
constexpr double kTolerance = 1e-9;
constexpr int kTrials = 40;
constexpr double kPi = 3.14159265358979323846;

Vec2 minus(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
double dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
double cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }
double norm(Vec2 a) { return std::hypot(a.x, a.y); }

class MeasureFormulas : public EngineScene {
protected:
    void SetUp() override
    {
        // The base set-up comes first because the lines below already create objects in its list.
        // A fatal failure here makes gtest skip the test body, so the tests can use the grid
        // without checking it.
        EngineScene::SetUp();
        // A system with unit axes at (50, 0): coordinates are the offset
        // from its origin.
        FigObject* system = obj_create_coordsystem_1pt(list, put("Z", obj_create_freepoint(list, 50, 0)));
        ASSERT_NE(system, nullptr);
        put("xaxis", obj_create_axis(list, system, 0));
        put("yaxis", obj_create_axis(list, system, 1));
        grid = put("grid", obj_create_grid(list, system));
    }
    Vec2 random_position()
    {
        // Draws hundredths between -10.00 and 10.00: a draw of 1250 gives 2.5. Braces evaluate
        // left to right, so x takes the first draw and y the second under any compiler, which
        // keeps the seeded figures reproducible.
        return {rng.below(2001) / 100.0 - 10.0, rng.below(2001) / 100.0 - 10.0};
    }
    Vec2 at(FigObject* p)
    {
        Vec2 v = {};
        // ASSERT macros return without a value and can't be used in a helper that returns one, so
        // a failure is recorded here and the zero vector goes back to the caller.
        EXPECT_EQ(obj_get_point(p, &v), 1);
        return v;
    }
    FigObject* point_at(Vec2 where)
    {
        return put("r", obj_create_freepoint(list, where.x, where.y));
    }
    // A point of the system at the system coordinates.
    FigObject* system_point(Vec2 coords)
    {
        // The point is created in the grid without a position and then moved to its world place.
        // System coordinates (2.5, -1) become world (52.5, -1), since the origin lies at (50, 0)
        // and the axes are unit length.
        FigObject* p = put("q", obj_create_pointin(list, grid));
        const Vec2 world = {50.0 + coords.x, coords.y};
        obj_move_point(p, &world, 0);
        return p;
    }
    // Clicks the objects in turn with the engine tool, then a place when
    // the tool takes one; the committed first preview.
    FigObject* build(int32_t engine, std::vector<FigObject*> picks, bool place = false)
    {
        // The tool is set anew for each measure, so builds don't depend on what was picked before.
        // Only the answer to the last click is checked, because that is the one that must finish
        // the measure; held() must then be zero.
        EXPECT_EQ(tool_set_engine_tool(engine, tool), 1);
        FigObject* out = nullptr;
        int answer = 0;
        for (FigObject* obj : picks) {
            // The object under the click is passed explicitly, so an object that is not a point
            // can be clicked at (0, 0) wherever it really lies.
            Vec2 where = obj_is_point(obj) ? at(obj) : Vec2{0.0, 0.0};
            answer = click_over(where.x, where.y, {obj}, &out);
        }
        if (place)
            answer = click_over(-40.0, -40.0, {}, &out);
        EXPECT_EQ(answer, 1) << "engine " << engine;
        EXPECT_EQ(held(), 0);
        return out;
    }
    static double value(FigObject* number)
    {
        NumberValue v = {};
        EXPECT_EQ(obj_get_number_value(number, &v), 1);
        return v.value;
    }
    // The measure of the subtype built on the object.
    static FigObject* measure_of(FigObject* obj, int32_t subtype)
    {
        // Returns the first dependent with the subtype, or null when there is none. Callers pass
        // objects made in the current trial, so a measure from an earlier trial can't be found by
        // mistake.
        for (int32_t i = 0; i < obj->dependent_count; ++i)
            if (obj_number_build_subtype(obj->dependents[i]) == subtype)
                return obj->dependents[i];
        return nullptr;
    }

    FigObject* grid = nullptr;
    Lcg rng{20261215};
};

TEST_F(MeasureFormulas, CoordinatesAndEquationsInTheirSystem)
{
    for (int trial = 0; trial < kTrials; ++trial) {
        const Vec2 p = random_position(), q = random_position();
        // A nearly vertical line has no usable slope. With coordinates within 10 of the origin,
        // this bound keeps the slope to about 200 at most, so rounding in the intercept stays
        // small.
        if (std::fabs(q.x - p.x) < 0.1)
            continue;
        FigObject* a = system_point(p);
        FigObject* b = system_point(q);
        ASSERT_NE(build(41, {a}), nullptr);
        EXPECT_NEAR(value(measure_of(a, SUB_X_COORDINATE)), p.x, kTolerance) << trial;
        EXPECT_NEAR(value(measure_of(a, SUB_Y_COORDINATE)), p.y, kTolerance) << trial;

        FigObject* line = put("l", obj_create_line2pts(list, a, b));
        ASSERT_NE(build(41, {line}), nullptr);
        // For p = (1, 2) and q = (3, 6) the slope is 4 / 2 = 2 and the intercept is 2 - 2 * 1 = 0.
        const double slope = (q.y - p.y) / (q.x - p.x);
        EXPECT_NEAR(value(measure_of(line, SUB_A_PARAM_LINE)), slope, 1e-9) << trial;
        EXPECT_NEAR(value(measure_of(line, SUB_B_PARAM_LINE)), p.y - slope * p.x, 1e-8) << trial;

        FigObject* circle = put("c", obj_create_circle2pts(list, a, b));
        ASSERT_NE(build(41, {circle}), nullptr);
        // The circle is read as x² + y² + ax + by + c = 0, with centre p and q on it. For p = (1,
        // 2) and q = (4, 6), r2 is 25, so a = -2, b = -4 and c = 5 - 25 = -20.
        const double r2 = dot(minus(q, p), minus(q, p));
        EXPECT_NEAR(value(measure_of(circle, SUB_A_PARAM_CIRCLE)), -2.0 * p.x, 1e-9) << trial;
        EXPECT_NEAR(value(measure_of(circle, SUB_B_PARAM_CIRCLE)), -2.0 * p.y, 1e-9) << trial;
        EXPECT_NEAR(value(measure_of(circle, SUB_C_PARAM_CIRCLE)), p.x * p.x + p.y * p.y - r2, 1e-8) << trial;
    }
}

TEST_F(MeasureFormulas, AnglesOfThreePointsInDegrees)
{
    for (int trial = 0; trial < kTrials; ++trial) {
        const Vec2 pa = random_position(), po = random_position(), pc = random_position();
        const Vec2 u = minus(pa, po), w = minus(pc, po);
        if (norm(u) < 0.5 || norm(w) < 0.5)
            continue;
        // The vertex is the second pick, which is why both arms above are taken from po.
        FigObject* angle = build(42, {point_at(pa), point_at(po), point_at(pc)});
        ASSERT_NE(angle, nullptr);
        // Rounding can push the quotient just past 1 or -1 for aligned arms, and acos would then
        // give NaN, hence the clamp. The result is unsigned, from 0 to 180 degrees. acos also
        // magnifies rounding near both ends, and the tolerance is 1e-7 here against 1e-9 for plain
        // lengths.
        const double expected = std::acos(std::fmax(-1.0, std::fmin(1.0, dot(u, w) / (norm(u) * norm(w)))));
        EXPECT_NEAR(value(angle), expected * 180.0 / kPi, 1e-7) << trial;
    }
}

TEST_F(MeasureFormulas, DistancesBetweenPointsLinesAndCircles)
{
    for (int trial = 0; trial < kTrials; ++trial) {
        const Vec2 p = random_position(), l0 = random_position(), l1 = random_position();
        const Vec2 c = random_position();
        // Leaves out a line whose two points nearly coincide, which would divide by almost zero
        // below, and a point nearly on top of l0 or of the circle's centre.
        if (norm(minus(l1, l0)) < 0.5 || norm(minus(p, l0)) < 0.5 || norm(minus(p, c)) < 0.5)
            continue;
        const double r = 0.5 + rng.below(400) / 100.0;
        FigObject* point = point_at(p);
        FigObject* other = point_at(l0);
        EXPECT_NEAR(value(build(43, {point, other})), norm(minus(p, l0)), kTolerance) << trial;

        FigObject* line = put("l", obj_create_line2pts(list, other, point_at(l1)));
        // The cross product is the area of the parallelogram on the line's two points and p;
        // divided by its base it gives the height. For l0 = (0, 0), l1 = (4, 0) and p = (1, 3)
        // that is 12 / 4 = 3.
        const double to_line = std::fabs(cross(minus(l1, l0), minus(p, l0))) / norm(minus(l1, l0));
        EXPECT_NEAR(value(build(43, {line, point})), to_line, 1e-9) << trial;

        FigObject* centre = point_at(c);
        FigObject* circle = put("c", obj_create_circle2pts(list, centre, point_at({c.x + r, c.y})));
        // The distance is to the curve, not to the disc: a point 2 from the centre of a circle of
        // radius 3 is 1 away, just as a point 4 from the centre is.
        EXPECT_NEAR(value(build(43, {point, circle})), std::fabs(norm(minus(p, c)) - r), 1e-9) << trial;
    }
}

TEST_F(MeasureFormulas, LengthsAndAreasOfSegmentsPolygonsAndCircles)
{
    for (int trial = 0; trial < kTrials; ++trial) {
        const Vec2 v[3] = {random_position(), random_position(), random_position()};
        // Twice the signed area, negative for clockwise corners. Corners (0, 0), (4, 0), (0, 3)
        // give 12, hence area 6. Skipping small values also rules out coinciding corners, for
        // which the product is zero.
        const double doubled = cross(minus(v[1], v[0]), minus(v[2], v[0]));
        if (std::fabs(doubled) < 0.5)
            continue;
        FigObject* corners[3] = {point_at(v[0]), point_at(v[1]), point_at(v[2])};
        FigObject* segment = put("s", obj_create_segment(list, corners[0], corners[1]));
        EXPECT_NEAR(value(build(45, {segment})), norm(minus(v[1], v[0])), kTolerance) << trial;

        FigObject* triangle = put("t", obj_create_polygon(list, 3, corners));
        const double perimeter = norm(minus(v[1], v[0])) + norm(minus(v[2], v[1])) + norm(minus(v[0], v[2]));
        EXPECT_NEAR(value(build(45, {triangle})), perimeter, 1e-9) << trial;
        EXPECT_NEAR(value(build(46, {triangle})), std::fabs(doubled) / 2.0, 1e-9) << trial;

        // Centred on the first corner and passing through the third, so its radius is the length
        // of that side of the triangle.
        FigObject* circle = put("c", obj_create_circle2pts(list, corners[0], corners[2]));
        const double r = norm(minus(v[2], v[0]));
        EXPECT_NEAR(value(build(45, {circle})), 2.0 * kPi * r, 1e-9) << trial;
        EXPECT_NEAR(value(build(46, {circle})), kPi * r * r, 1e-8) << trial;
    }
}

TEST_F(MeasureFormulas, InsideCountersCountThePointsInTheirRegion)
{
    for (int trial = 0; trial < kTrials; ++trial) {
        const Vec2 v[3] = {random_position(), random_position(), random_position()};
        const double doubled = cross(minus(v[1], v[0]), minus(v[2], v[0]));
        if (std::fabs(doubled) < 1.0)
            continue;
        FigObject* corners[3] = {point_at(v[0]), point_at(v[1]), point_at(v[2])};
        FigObject* triangle = put("t", obj_create_polygon(list, 3, corners));
        std::vector<FigObject*> picks;
        int inside = 0;
        for (int k = 0; k < 6; ++k) {
            const Vec2 p = random_position();
            // Strictly inside: the three edge tests of one sign, with room
            // to spare so that no point sits on an edge.
            double sides[3];
            for (int e = 0; e < 3; ++e)
                sides[e] = cross(minus(v[(e + 1) % 3], v[e]), minus(p, v[e])) / norm(minus(v[(e + 1) % 3], v[e]));
            const bool in = (sides[0] > 1e-3 && sides[1] > 1e-3 && sides[2] > 1e-3) ||
                            (sides[0] < -1e-3 && sides[1] < -1e-3 && sides[2] < -1e-3);
            // True when p is clear of all three edge lines, which holds for inside points as well.
            // Distances 2, -1 and 3 make in false and out true, so the point is kept as an outside
            // one; only points too near a line are dropped.
            const bool out = std::fmin(std::fabs(sides[0]), std::fmin(std::fabs(sides[1]), std::fabs(sides[2]))) > 1e-3;
            if (!in && !out)
                continue;
            inside += in ? 1 : 0;
            picks.push_back(point_at(p));
        }
        if (picks.empty())
            continue;
        // The triangle is the last pick and closes the measure; the points before it, inside or
        // outside, are all handed to the counter.
        picks.push_back(triangle);
        EXPECT_EQ(value(build(48, picks)), inside) << trial;
    }
}

TEST_F(MeasureFormulas, ContainerPropertiesSumTheirTokens)
{
    FigObject* price = put("price", obj_create_expression(list, "price"));
    for (int trial = 0; trial < kTrials / 4; ++trial) {
        FigObject* box = put("box", obj_create_container_1pt(list, point_at(random_position())));
        double sum = 0.0;
        // The bound is drawn again before each pass. The first pass always runs and k never gets
        // past 4, so a box holds one to five tokens.
        for (int k = 0; k < 1 + rng.below(5); ++k) {
            const int cents = rng.below(10000);
            FigObject* token = point_at(random_position());
            // Tens and units of the cents are written separately to keep a leading zero: 1205
            // gives 12, 0 and 5, thus price="12.05".
            const std::string text = "price=\"" + std::to_string(cents / 100) + "." +
                                     std::to_string(cents % 100 / 10) + std::to_string(cents % 10) + "\"";
            ASSERT_EQ(obj_set_params(text.c_str(), token), 1);
            ASSERT_EQ(obj_container_add(box, token), 1);
            sum += cents / 100.0;
        }
        EXPECT_NEAR(value(build(56, {price, box})), sum, 1e-9) << trial;
    }
}

}  // namespace
