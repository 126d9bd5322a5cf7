// What the tools build, against the formulas of plane geometry, over random
// seeded inputs: each construction is picked with the pointer's engine and
// committed, then its geometry is read back.
#include "engine_scene.h"

#include <cmath>

#include "kernel/accessors.h"
#include "kernel/kind_table.h"
#include "support/test_lcg.h"

namespace {

// For values that come out directly as coordinates. Checks that multiply a direction by a longer
// difference of positions use 1e-7, since the rounding error grows with that length.
constexpr double kTolerance = 1e-9;
// An upper bound in the tests that skip nearly degenerate draws, where fewer trials are compared.
constexpr int kTrials = 60;

Vec2 minus(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
double dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
// Zero when the vectors are parallel, whichever way each points; for two unit vectors it is the
// sine of the angle between them.
double cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }
double norm(Vec2 a) { return std::hypot(a.x, a.y); }
// A zero vector would give a division by zero. The callers rely on points at least 0.5 apart or
// check the length first.
Vec2 unit(Vec2 a) { return {a.x / norm(a), a.y / norm(a)}; }

class EngineFormulas : public EngineScene {
protected:
    Vec2 random_position()
    {
        // A draw of 0 gives -10 and one of 2000 gives 10, in steps of 0.01. Inside braces x is
        // drawn before y by rule, so the sequence does not depend on the compiler.
        return {rng.below(2001) / 100.0 - 10.0, rng.below(2001) / 100.0 - 10.0};
    }
    // A new free point at a random place at least 0.5 from the others given.
    FigObject* random_point(std::vector<Vec2>& taken)
    {
        // Draws again until the place is far enough from the others. It ends quickly, as a trial
        // takes at most five points and each blocks only a disc of radius 0.5 in a 20 by 20
        // square.
        for (;;) {
            Vec2 at = random_position();
            bool apart = true;
            for (const Vec2& t : taken)
                apart = apart && norm(minus(at, t)) >= 0.5;
            if (!apart)
                continue;
            // Recording the place is what keeps the next point of the same trial away from this
            // one, so callers pass one vector through the whole trial.
            taken.push_back(at);
            return put("r", obj_create_freepoint(list, at.x, at.y));
        }
    }
    Vec2 at(FigObject* p)
    {
        Vec2 v = {};
        EXPECT_EQ(obj_get_point(p, &v), 1);
        return v;
    }
    // Clicks the objects in turn with the engine tool; the committed result.
    FigObject* build(int32_t engine, std::vector<FigObject*> picks)
    {
        EXPECT_EQ(tool_set_engine_tool(engine, tool), 1);
        FigObject* out = nullptr;
        int answer = 0;
        // Only the answer to the last click is kept, and it must be 1, meaning that this pick
        // completed the construction. If nothing was built the result stays null, which the
        // callers check.
        for (FigObject* obj : picks) {
            // Lines, vectors and numbers have no single position and are clicked at the origin;
            // click_over is told which object is under the pointer, so it need not lie there.
            Vec2 where = obj_is_point(obj) ? at(obj) : Vec2{0.0, 0.0};
            answer = click_over(where.x, where.y, {obj}, &out);
        }
        EXPECT_EQ(answer, 1) << "engine " << engine;
        EXPECT_EQ(held(), 0);
        return out;
    }
    // Distance from the point to the line of the object.
    double off_line(FigObject* line, Vec2 p)
    {
        Vec2 origin = {}, direction = {};
        EXPECT_EQ(obj_get_line_point_and_direction(line, &origin, &direction), 1);
        // This equals the distance when the direction has length 1. For the direction (1, 0)
        // through the origin, the point (3, 2) gives 1 * 2 - 0 * 3 = 2.
        return std::fabs(cross(direction, minus(p, origin)));
    }
    Vec2 direction_of(FigObject* line)
    {
        Vec2 origin = {}, direction = {};
        EXPECT_EQ(obj_get_line_point_and_direction(line, &origin, &direction), 1);
        return direction;
    }

    // The framework makes a new fixture for each test, so each starts from this seed and its
    // inputs do not depend on which tests ran before.
    Lcg rng{20241215};
};

TEST_F(EngineFormulas, MidpointsAndBisectorsOfTwoPoints)
{
    for (int trial = 0; trial < kTrials; ++trial) {
        std::vector<Vec2> taken;
        FigObject* a = random_point(taken);
        FigObject* b = random_point(taken);
        const Vec2 pa = at(a), pb = at(b);
        const Vec2 middle = {(pa.x + pb.x) / 2.0, (pa.y + pb.y) / 2.0};
        FigObject* m = build(6, {a, b});
        ASSERT_NE(m, nullptr);
        EXPECT_NEAR(at(m).x, middle.x, kTolerance) << trial;
        EXPECT_NEAR(at(m).y, middle.y, kTolerance) << trial;
        FigObject* bisector = build(14, {a, b});
        ASSERT_NE(bisector, nullptr);
        EXPECT_NEAR(off_line(bisector, middle), 0.0, 1e-7) << trial;
        // A perpendicular direction gives zero whichever way it points, so the sense of the
        // bisector is left open.
        EXPECT_NEAR(dot(direction_of(bisector), minus(pb, pa)), 0.0, 1e-7) << trial;
    }
}

TEST_F(EngineFormulas, PerpendicularsAndParallelsThroughAPoint)
{
    for (int trial = 0; trial < kTrials; ++trial) {
        std::vector<Vec2> taken;
        FigObject* r = random_point(taken);
        FigObject* s = random_point(taken);
        FigObject* q = random_point(taken);
        FigObject* segment = put("s", obj_create_segment(list, r, s));
        const Vec2 along = minus(at(s), at(r));
        // The points are kept apart from each other but not from the line through two of them, so
        // draws with q almost on that line are skipped.
        if (off_line(segment, at(q)) < 0.05)
            continue;
        FigObject* perpendicular = build(12, {q, segment});
        ASSERT_NE(perpendicular, nullptr);
        EXPECT_NEAR(off_line(perpendicular, at(q)), 0.0, 1e-7) << trial;
        EXPECT_NEAR(dot(direction_of(perpendicular), unit(along)), 0.0, 1e-9) << trial;
        // Here the segment is picked first and the point second, the reverse of the perpendicular
        // above, so both orders of picking are covered.
        FigObject* parallel = build(13, {segment, q});
        ASSERT_NE(parallel, nullptr);
        EXPECT_NEAR(off_line(parallel, at(q)), 0.0, 1e-7) << trial;
        EXPECT_NEAR(cross(direction_of(parallel), unit(along)), 0.0, 1e-9) << trial;
        // The parallel is drawn half the segment's length to each side of q, but at least 0.5. A
        // segment of length 6 gives 3 on each side; one of length 0.8 would give 0.4 and is raised
        // to 0.5.
        const double h = std::fmax(0.5, norm(along) / 2.0);
        for (int32_t end = 1; end <= 2; ++end) {
            Vec2 drawn = {};
            ASSERT_EQ(obj_get_line_drawn_end(parallel, end, &drawn), 1) << trial;
            EXPECT_NEAR(norm(minus(drawn, at(q))), h, 1e-7) << "end " << end << " trial " << trial;
        }
    }
}

TEST_F(EngineFormulas, AngleBisectorsHalveTheAngle)
{
    for (int trial = 0; trial < kTrials; ++trial) {
        std::vector<Vec2> taken;
        FigObject* a = random_point(taken);
        FigObject* vertex = random_point(taken);
        FigObject* c = random_point(taken);
        const Vec2 u = unit(minus(at(a), at(vertex)));
        const Vec2 w = unit(minus(at(c), at(vertex)));
        // The sum of the unit vectors points along the bisector but shrinks to nothing as the arms
        // become opposite. Below 0.05, within about 3 degrees of a straight angle, its direction
        // is too sensitive to rounding to compare.
        if (norm(Vec2{u.x + w.x, u.y + w.y}) < 0.05)
            continue;
        FigObject* bisector = build(15, {a, vertex, c});
        ASSERT_NE(bisector, nullptr);
        EXPECT_NEAR(off_line(bisector, at(vertex)), 0.0, 1e-7) << trial;
        EXPECT_NEAR(cross(direction_of(bisector), unit(Vec2{u.x + w.x, u.y + w.y})), 0.0, 1e-7) << trial;
    }
}

TEST_F(EngineFormulas, VectorSumsStartAtTheirPoint)
{
    for (int trial = 0; trial < kTrials; ++trial) {
        std::vector<Vec2> taken;
        FigObject* o = random_point(taken);
        FigObject* u = put("u", obj_create_vector2pts(list, random_point(taken), random_point(taken)));
        FigObject* v = put("v", obj_create_vector2pts(list, random_point(taken), random_point(taken)));
        // The ends are read back from the vectors because C++ does not fix the order in which the
        // two random_point arguments are evaluated, so either draw may be the tail.
        Vec2 u0 = {}, u1 = {}, v0 = {}, v1 = {};
        ASSERT_EQ(obj_get_vector_points(u, &u0, &u1), 1);
        ASSERT_EQ(obj_get_vector_points(v, &v0, &v1), 1);
        // The point is picked between the two vectors, so the tool has to sort its picks by kind
        // and not by position.
        FigObject* sum = build(11, {u, o, v});
        ASSERT_NE(sum, nullptr);
        Vec2 tail = {}, head = {};
        ASSERT_EQ(obj_get_vector_points(sum, &tail, &head), 1);
        // The sum is laid off from o: with o = (1, 1), u = (2, 0) and v = (0, 3) the head is (3,
        // 4).
        const Vec2 expected = {at(o).x + (u1.x - u0.x) + (v1.x - v0.x), at(o).y + (u1.y - u0.y) + (v1.y - v0.y)};
        EXPECT_NEAR(tail.x, at(o).x, kTolerance) << trial;
        EXPECT_NEAR(tail.y, at(o).y, kTolerance) << trial;
        EXPECT_NEAR(head.x, expected.x, 1e-9) << trial;
        EXPECT_NEAR(head.y, expected.y, 1e-9) << trial;
    }
}

TEST_F(EngineFormulas, TransfersCarryTheLengthAlongTheirSupport)
{
    for (int trial = 0; trial < kTrials; ++trial) {
        std::vector<Vec2> taken;
        const double length = 0.5 + rng.below(500) / 100.0;
        FigObject* number = put("n", obj_create_freenumber(list, length));
        FigObject* tail = random_point(taken);
        FigObject* vector = put("u", obj_create_vector2pts(list, tail, random_point(taken)));
        Vec2 v0 = {}, v1 = {};
        ASSERT_EQ(obj_get_vector_points(vector, &v0, &v1), 1);
        FigObject* carried = build(20, {vector, number});
        ASSERT_NE(carried, nullptr);
        // Only the direction and tail of the vector matter, not its length: from (0, 0) towards
        // (0, 2) a number of 3 gives (0, 3), beyond the head.
        const Vec2 expected = {v0.x + length * unit(minus(v1, v0)).x, v0.y + length * unit(minus(v1, v0)).y};
        EXPECT_NEAR(at(carried).x, expected.x, 1e-9) << trial;
        EXPECT_NEAR(at(carried).y, expected.y, 1e-9) << trial;
    }
}

}  // namespace
