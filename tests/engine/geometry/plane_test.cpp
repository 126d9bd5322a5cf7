// Plane geometry: the listed edge cases and error codes, as tables.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "kernel/geometry/geo_frame.h"
#include "geo_test_util.h"
#include "kernel/geometry/geo_plane.h"
#include "kernel/geometry/geo_polygon.h"

namespace {

const double kPi = 3.141592653589793;

// Compares the stored bytes, so rounding is not forgiven and 0.0 differs from -0.0. The tests use
// it where a function must hand back the caller's own end point instead of a recomputed one.
bool same_bits(const Vec2& a, const Vec2& b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

class Plane : public FrameFixture {};

// Return codes checked here: 1 for a point on the line, 0 for a parameter outside the range of the
// mode, -1 for a null end point, -2 for an unknown mode.
TEST_F(Plane, LinePointAt)
{
    // Ends chosen so that P0 + 1·(P1 − P0) is not P1 in floating point.
    const Vec2 p0{0.1, 0.7}, p1{0.3, 0.2};
    struct Case {
        int mode;
        double t;
        int rc;
    };
    // A segment accepts t from 0 to 1, a ray accepts t from 0 up, and a line accepts negative
    // values too. That is why -0.1 fails for both segment and ray while -3.0 passes for a line.
    const Case cases[] = {{GEO_SEGMENT, 1.5, 0}, {GEO_SEGMENT, -0.1, 0}, {GEO_RAY, -0.1, 0},
                          {GEO_RAY, 7.0, 1},     {GEO_LINE, -3.0, 1},    {GEO_SEGMENT, 0.5, 1},
                          {3, 0.5, -2},          {-1, 0.5, -2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "mode " << c.mode << " t " << c.t);
        // The output starts at 9 so that the zero check below proves the function wrote to it. A
        // rejected parameter and an invalid mode must both clear the point.
        Vec2 out{9, 9};
        EXPECT_EQ(c.rc, geo_line_point_at(c.t, c.mode, &out, &p0, &p1));
        if (c.rc == 1)
            EXPECT_VEC_NEAR(p0.x + c.t * (p1.x - p0.x), p0.y + c.t * (p1.y - p0.y), out, 1e-15);
        else
            EXPECT_TRUE(out.x == 0.0 && out.y == 0.0);
    }
    Vec2 out{};
    // At t = 1 and t = 0 the result must be the given end itself, so shapes that share an end
    // point still match exactly after the call.
    ASSERT_EQ(1, geo_line_point_at(1.0, GEO_SEGMENT, &out, &p0, &p1));
    EXPECT_TRUE(same_bits(p1, out));
    ASSERT_EQ(1, geo_line_point_at(0.0, GEO_RAY, &out, &p0, &p1));
    EXPECT_TRUE(same_bits(p0, out));
    EXPECT_EQ(-1, geo_line_point_at(0.5, GEO_LINE, &out, nullptr, &p1));
    // A line has no parameter limits, yet NaN is still refused with 0. A range test written only
    // as "reject if below or above" would let NaN through, because every ordered comparison with
    // it is false.
    EXPECT_EQ(0, geo_line_point_at(NAN, GEO_LINE, &out, &p0, &p1));
}

// Snapping pulls a parameter that misses an end by rounding onto that end. It reports 1 whether or
// not the value moved, so the return value only tells that the pointer was usable.
TEST_F(Plane, SnapLineParameter)
{
    struct Case {
        int mode;
        double t, expected;
    };
    // An overshoot of 5e-9 is snapped and one of 2e-8 is not, so the tolerance lies between them.
    // A segment has ends at 0 and 1, a ray only at 0 and a line has none, so 1.000000005 stays as
    // it is on a ray and -5e-9 stays on a line.
    const Case cases[] = {
        {GEO_SEGMENT, 1.000000005, 1.0}, {GEO_SEGMENT, 1.00000002, 1.00000002},
        {GEO_RAY, -5e-9, 0.0},           {GEO_LINE, -5e-9, -5e-9},
        {GEO_RAY, 1.000000005, 1.000000005}, {GEO_SEGMENT, -2e-8, -2e-8},
    };
    for (const Case& c : cases) {
        double t = c.t;
        EXPECT_EQ(1, geo_snap_line_parameter(c.mode, &t));
        // The comparison is exact on purpose: a value that is not snapped must come back
        // unchanged, not merely close.
        EXPECT_EQ(c.expected, t) << "mode " << c.mode << " t " << c.t;
    }
    EXPECT_EQ(0, geo_snap_line_parameter(GEO_RAY, nullptr));
}

TEST_F(Plane, IntersectLines)
{
    // t is the parameter of the crossing along P0-P1 and s the one along Q0-Q1. All the rows with
    // rc 0 or below expect a zero point and zero parameters.
    struct Case {
        const char* what;
        Vec2 p0, p1;
        int mode1;
        Vec2 q0, q1;
        int mode2;
        int rc;
        Vec2 point;
        double t, s;
    };
    // In the second row the crossing lies at t = 1 / 0.999999999, about 1.000000001. That is
    // within the snapping tolerance, so t becomes 1 and the point becomes P1. With the end at 0.9,
    // t is about 1.11 and the segments miss. The ray row would need t = -1. Both small cross
    // products, 1 · 5e-9 and 1e4 · 5e-13, come to about 5e-9 and count as parallel.
    const Case cases[] = {
        {"segments meeting at an end", {0, 0}, {1, 0}, 2, {1, -1}, {1, 1}, 2, 1, {1, 0}, 1, 0.5},
        {"snapped to the segment's end", {0, 0}, {0.999999999, 0}, 2, {1, -1}, {1, 1}, 2, 1,
         {0.999999999, 0}, 1, 0.5},
        {"segment too short", {0, 0}, {0.9, 0}, 2, {1, -1}, {1, 1}, 2, 0, {0, 0}, 0, 0},
        {"ray behind its origin", {2, 0}, {3, 0}, 1, {1, -1}, {1, 1}, 0, 0, {0, 0}, 0, 0},
        {"lines", {0, 0}, {1, 1}, 0, {0, 2}, {1, 1}, 0, 1, {1, 1}, 1, 1},
        {"cross product 5e-9", {0, 0}, {1, 0}, 0, {0, 1}, {1, 1 + 5e-9}, 0, 0, {0, 0}, 0, 0},
        {"cross product 5e-9, long and short", {0, 0}, {1e4, 0}, 0, {0, 1}, {1e-4, 1 + 5e-13}, 0,
         0, {0, 0}, 0, 0},
        {"missing nothing but mode 1 invalid", {0, 0}, {1, 0}, 5, {0, 1}, {1, 2}, 0, -4, {0, 0}, 0,
         0},
        {"mode 2 invalid", {0, 0}, {1, 0}, 0, {0, 1}, {1, 2}, -1, -5, {0, 0}, 0, 0},
        {"first direction zero", {1, 1}, {1, 1}, 0, {0, 1}, {1, 2}, 0, -6, {0, 0}, 0, 0},
        {"second direction zero", {0, 0}, {1, 0}, 0, {2, 2}, {2, 2}, 0, -7, {0, 0}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starting from 9 shows that every failing call clears its three outputs instead of
        // leaving old values behind.
        Vec2 point{9, 9};
        double t = 9, s = 9;
        ASSERT_EQ(c.rc, geo_intersect_lines(&c.p0, &c.p1, c.mode1, &c.q0, &c.q1, c.mode2, &point, &t,
                                            &s));
        EXPECT_VEC_NEAR(c.point.x, c.point.y, point, 1e-15);
        EXPECT_NEAR(c.t, t, 1e-15);
        EXPECT_NEAR(c.s, s, 1e-15);
    }
    const Vec2 a{0, 0}, b{0.999999999, 0}, q0{1, -1}, q1{1, 1};
    Vec2 point{};
    // Both parameter outputs may be null. The snapped point must equal the segment's end bit for
    // bit, although the other line crosses at x = 1, a little beyond it.
    ASSERT_EQ(1, geo_intersect_lines(&a, &b, 2, &q0, &q1, 2, &point, nullptr, nullptr));
    EXPECT_TRUE(same_bits(b, point));
    // A null point on the first line gives -1 and one on the second gives -2, so the caller can
    // tell which line was incomplete.
    EXPECT_EQ(-1, geo_intersect_lines(nullptr, &b, 2, &q0, &q1, 2, &point, nullptr, nullptr));
    EXPECT_EQ(-2, geo_intersect_lines(&a, &b, 2, &q0, nullptr, 2, &point, nullptr, nullptr));
}

// The arguments interleave the line and the box: P0, low corner, P1, high corner. All four are
// Vec2 pointers, so the compiler will not notice a swap.
TEST_F(Plane, ClipLineToRect)
{
    const Vec2 lo{0, 0}, hi{1, 1};
    struct Case {
        const char* what;
        int mode;
        Vec2 p0, p1;
        int rc, count;
        Vec2 first;
        double t0;
        Vec2 second;
        double t1;
    };
    // Crossings are listed by increasing parameter, not by position. In the first row x runs from
    // -1 by 3 per unit of t, reaching 0 at 1/3 and 1 at 2/3. Run backwards from x = 2 by -0.5 per
    // unit, the line reaches x = 1 at t = 2 and x = 0 at t = 4. The line x + y = 2 only touches
    // the corner (1, 1) and yields a single point. A ray or segment that starts inside contributes
    // its own start at t = 0.
    const Case cases[] = {
        {"horizontal line", 0, {-1, 0.5}, {2, 0.5}, 1, 2, {0, 0.5}, 1.0 / 3, {1, 0.5}, 2.0 / 3},
        {"the same line run backwards", 0, {2, 0.5}, {1.5, 0.5}, 1, 2, {1, 0.5}, 2, {0, 0.5}, 4},
        {"segment inside", 2, {0.5, 0.5}, {0.6, 0.6}, 1, 2, {0.5, 0.5}, 0, {0.6, 0.6}, 1},
        {"line touching a corner", 0, {1, 1}, {2, 0}, 1, 1, {1, 1}, 0, {0, 0}, 0},
        {"ray leaving the box", 1, {0.5, 0.5}, {0.75, 0.5}, 1, 2, {0.5, 0.5}, 0, {1, 0.5}, 2},
        {"ray pointing away", 1, {2, 0.5}, {3, 0.5}, 0, 0, {0, 0}, 0, {0, 0}, 0},
        {"segment outside on one side", 2, {-2, 0}, {-1, 1}, 0, 0, {0, 0}, 0, {0, 0}, 0},
        {"line missing the box", 0, {0, 2}, {1, 3}, 0, 0, {0, 0}, 0, {0, 0}, 0},
        {"segment along an edge", 2, {0.25, 0}, {0.75, 0}, 1, 2, {0.25, 0}, 0, {0.75, 0}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GeoCrossings r;
        // The stale count of 99 makes sure the function resets the record even when nothing is
        // visible.
        r.count = 99;
        ASSERT_EQ(c.rc, geo_clip_line_to_rect(c.mode, &c.p0, &lo, &c.p1, &hi, &r));
        ASSERT_EQ(c.count, r.count);
        if (c.count >= 1) {
            EXPECT_VEC_NEAR(c.first.x, c.first.y, r.points[0], 1e-15);
            EXPECT_NEAR(c.t0, r.params[0], 1e-15);
        }
        if (c.count == 2) {
            EXPECT_VEC_NEAR(c.second.x, c.second.y, r.points[1], 1e-15);
            EXPECT_NEAR(c.t1, r.params[1], 1e-15);
            // Two crossings must have strictly increasing parameters; a touch is reported as one
            // point, not as two equal ones.
            EXPECT_LT(r.params[0], r.params[1]);
        }
        // Without a result record the call still gives the same yes or no answer, so it can serve
        // as a plain visibility test.
        EXPECT_EQ(c.rc, geo_clip_line_to_rect(c.mode, &c.p0, &lo, &c.p1, &hi, nullptr));
    }
    const Vec2 p{0.5, 0.5}, q{0.6, 0.6};
    GeoCrossings r;
    ASSERT_EQ(1, geo_clip_line_to_rect(2, &p, &lo, &q, &hi, &r));
    // A segment wholly inside keeps its ends bit for bit, because nothing was cut.
    EXPECT_TRUE(same_bits(p, r.points[0]) && same_bits(q, r.points[1]));
    EXPECT_EQ(-1, geo_clip_line_to_rect(2, nullptr, &lo, &q, &hi, &r));
    EXPECT_EQ(-2, geo_clip_line_to_rect(4, &p, &lo, &q, &hi, &r));
    EXPECT_EQ(-3, geo_clip_line_to_rect(2, &p, &lo, &q, nullptr, &r));
    // Passing P twice gives the line no direction, which has a code of its own, apart from null
    // points (-1), a bad mode (-2) and null corners (-3).
    EXPECT_EQ(-5, geo_clip_line_to_rect(2, &p, &lo, &p, &hi, &r));
    // The successful call above left two crossings in the record, so a zero here shows that failed
    // calls clear it.
    EXPECT_EQ(0, r.count);
}

TEST_F(Plane, LineMeetsQuad)
{
    // A diamond around the origin.
    const Vec2 q0{1, 0}, q1{0, 1}, q2{-1, 0}, q3{0, -1};
    struct Case {
        Vec2 p0, p1;
        int mode, expected;
    };
    // The segment from (2, 2) to (3, 3) lies on the diagonal y = x. The answer therefore depends
    // on the mode alone: the full line goes back through the origin, while the ray and the segment
    // never return to the diamond.
    const Case cases[] = {
        {{0.1, 0.1}, {5, 5}, 2, 1},  // starts inside
        {{-5, 0.2}, {5, 0.2}, 2, 1}, // crosses two sides
        {{2, 2}, {3, 3}, 2, 0},      // short segment outside
        {{2, 2}, {3, 3}, 0, 1},      // the same as a line passes through
        {{2, 2}, {3, 3}, 1, 0},      // as a ray it points away
        {{1, 1.5}, {2, 1.5}, 0, 0},  // line above the top vertex
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, geo_line_meets_quad(&c.p0, &c.p1, c.mode, &q0, &q1, &q2, &q3))
            << c.p0.x << "," << c.p0.y << " mode " << c.mode;
    // A null argument counts as not meeting and returns 0, unlike the negative codes of the
    // clipping functions.
    EXPECT_EQ(0, geo_line_meets_quad(nullptr, &q1, 0, &q0, &q1, &q2, &q3));
}

// The foot is first found on the infinite line and then limited to the range of the mode. The
// distance is measured to the limited foot.
TEST_F(Plane, ProjectPointOnLine)
{
    const Vec2 p0{0, 0}, p1{2, 0};
    struct Case {
        int mode;
        Vec2 q;
        Vec2 foot;
        double t, distance;
    };
    // The line runs from (0, 0) to (2, 0), so t is x / 2. For (3, 1) that gives 1.5; a segment
    // limits it to 1, the foot becomes (2, 0) and the distance √(1 + 1). For (-1, -1) t is -0.5,
    // which a ray raises to 0 and a line keeps.
    const Case cases[] = {
        {GEO_SEGMENT, {3, 1}, {2, 0}, 1, std::sqrt(2.0)},
        {GEO_LINE, {3, 1}, {3, 0}, 1.5, 1},
        {GEO_RAY, {-1, -1}, {0, 0}, 0, std::sqrt(2.0)},
        {GEO_LINE, {-1, -1}, {-1, 0}, -0.5, 1},
        {GEO_SEGMENT, {1, 0}, {1, 0}, 0.5, 0},
    };
    for (const Case& c : cases) {
        Vec2 foot{};
        double t = 9, d = 9;
        ASSERT_EQ(1, geo_project_point_on_line(&p0, &p1, c.mode, &c.q, &foot, &t, &d));
        EXPECT_VEC_NEAR(c.foot.x, c.foot.y, foot, 1e-15);
        EXPECT_NEAR(c.t, t, 1e-15);
        EXPECT_NEAR(c.distance, d, 1e-15);
    }
    Vec2 foot{};
    double t = 0, d = 0;
    const Vec2 q{3, 1};
    EXPECT_EQ(-1, geo_project_point_on_line(nullptr, &p1, 0, &q, &foot, &t, &d));
    EXPECT_EQ(-2, geo_project_point_on_line(&p0, &p1, 7, &q, &foot, &t, &d));
    EXPECT_EQ(-3, geo_project_point_on_line(&p0, &p1, 0, nullptr, &foot, &t, &d));
    EXPECT_EQ(-4, geo_project_point_on_line(&p0, &p1, 0, &q, &foot, nullptr, &d));
    EXPECT_EQ(-5, geo_project_point_on_line(&p0, &p0, 0, &q, &foot, &t, &d));
    // The foot and the distance may be left out, but the parameter is required: a null t above
    // returned -4.
    EXPECT_EQ(1, geo_project_point_on_line(&p0, &p1, 0, &q, nullptr, &t, nullptr));
}

TEST_F(Plane, ProjectPointOnCircle)
{
    const Vec2 c{1, 1};
    Vec2 foot{9, 9};
    double angle = 9, d = 9;
    // The centre is equally far from every point of the circle, so there is no nearest one. The
    // function returns 0 and clears all three outputs.
    EXPECT_EQ(0, geo_project_point_on_circle(&c, &c, &foot, &angle, &d, 2));
    EXPECT_TRUE(foot.x == 0 && foot.y == 0 && angle == 0 && d == 0);
    const Vec2 below{1.3, -4};
    ASSERT_EQ(1, geo_project_point_on_circle(&c, &below, &foot, &angle, &d, 2));
    // Angles are reported from 0 up to 2π, not from -π to π, so a point below the centre gets a
    // value above π.
    EXPECT_GT(angle, kPi);
    EXPECT_LT(angle, 2 * kPi);
    EXPECT_NEAR(2.0, std::hypot(foot.x - c.x, foot.y - c.y), 1e-15);
    EXPECT_NEAR(std::hypot(below.x - c.x, below.y - c.y) - 2.0, d, 1e-14);
    // Just below the positive axis the angle stays below 2π.
    const Vec2 o{0, 0}, nearly{1, -1e-300};
    // Adding 2π to an angle of about -1e-300 rounds to exactly 2π in a double, which is outside
    // the half-open range. The function has to handle that rounding, or code that looks up the
    // angle in an arc would see a full turn instead of zero. The foot and the distance are
    // optional here.
    ASSERT_EQ(1, geo_project_point_on_circle(&o, &nearly, nullptr, &angle, nullptr, 2));
    EXPECT_LT(angle, 2 * kPi);
    EXPECT_EQ(-1, geo_project_point_on_circle(&c, &below, &foot, &angle, &d, 0));
    EXPECT_EQ(-2, geo_project_point_on_circle(&c, nullptr, &foot, &angle, &d, 2));
    EXPECT_EQ(-3, geo_project_point_on_circle(&c, &below, &foot, nullptr, &d, 2));
}

TEST_F(Plane, IntersectCircles)
{
    const Vec2 o{0, 0}, two{2, 0}, one{1, 0}, far{3, 0};
    Vec2 p1{}, p2{};
    double a11, a12, a21, a22;
    // In the angle names the first digit is the point and the second the circle it is measured on.
    // The circles touch at (1, 0), which lies at angle 0 seen from the first centre and at π seen
    // from the second.
    ASSERT_EQ(1, geo_intersect_circles(&o, 1, &two, 1, &p1, &a11, &a12, &p2, &a21, &a22));
    EXPECT_VEC_NEAR(1, 0, p1, 1e-15);
    EXPECT_NEAR(0.0, a11, 1e-15);
    EXPECT_NEAR(kPi, a12, 1e-15);
    // A single touching point fills only the first set of outputs; the second set is cleared.
    EXPECT_TRUE(p2.x == 0 && p2.y == 0 && a21 == 0 && a22 == 0);

    // The first point is the one to the left when looking from the first centre to the second.
    // Seen from (0, 0) it lies at π/3, and from (1, 0) it is offset by (-0.5, h), which is 2π/3.
    ASSERT_EQ(2, geo_intersect_circles(&o, 1, &one, 1, &p1, &a11, &a12, &p2, &a21, &a22));
    const double h = std::sqrt(3.0) / 2;
    EXPECT_VEC_NEAR(0.5, h, p1, 1e-15);
    EXPECT_NEAR(2 * kPi / 3, a12, 1e-15); // θ + acos(k) on circle 2
    EXPECT_NEAR(kPi / 3, a11, 1e-15);
    EXPECT_VEC_NEAR(0.5, -h, p2, 1e-15);
    EXPECT_NEAR(4 * kPi / 3, a22, 1e-15);
    EXPECT_NEAR(5 * kPi / 3, a21, 1e-15);

    // Three ways to have no common point share the code 0: too far apart, concentric with
    // different radii, and one circle lying inside the other.
    EXPECT_EQ(0, geo_intersect_circles(&o, 1, &far, 1, &p1, &a11, &a12, &p2, &a21, &a22));
    EXPECT_EQ(0, geo_intersect_circles(&o, 1, &o, 2, &p1, &a11, &a12, &p2, &a21, &a22));
    EXPECT_EQ(0, geo_intersect_circles(&o, 5, &one, 1, &p1, &a11, &a12, &p2, &a21, &a22));
    EXPECT_EQ(-1, geo_intersect_circles(&o, 0, &one, 1, &p1, &a11, &a12, &p2, &a21, &a22));
    EXPECT_EQ(-2, geo_intersect_circles(&o, 1, nullptr, 1, &p1, &a11, &a12, &p2, &a21, &a22));
    // A missing output of the first point gives -3 and a missing second point -4. All of them must
    // be supplied even if the circles might only touch.
    EXPECT_EQ(-3, geo_intersect_circles(&o, 1, &one, 1, &p1, nullptr, &a12, &p2, &a21, &a22));
    EXPECT_EQ(-4, geo_intersect_circles(&o, 1, &one, 1, &p1, &a11, &a12, nullptr, &a21, &a22));
}

TEST_F(Plane, IntersectCirclesKeepsTheCallersSuspensionOnBadArguments)
{
    // The frame is suspended by the caller before the call. An early return that reset the flag to
    // 0 would switch the frame back on underneath that caller.
    push({2, 0}, {0, 1}, {0, 0});
    geo_frame_set_suspended(1);
    const Vec2 o{0, 0};
    Vec2 p1, p2;
    double a11, a12, a21, a22;
    EXPECT_EQ(-1, geo_intersect_circles(&o, -1, &o, 1, &p1, &a11, &a12, &p2, &a21, &a22));
    EXPECT_EQ(1, frame_suspended);
}

TEST_F(Plane, IntersectLineCircle)
{
    const Vec2 c{0, 0};
    struct Case {
        const char* what;
        Vec2 p0, p1;
        int mode, count;
        Vec2 first, second;
    };
    // Points come in order of the line parameter, so reversing the line swaps them. From the
    // centre towards (2, 0) the circle is crossed at t = -0.5 and t = 0.5; a ray or segment drops
    // the first, and the remaining crossing moves into the first slot. Towards (0.5, 0) the
    // crossings lie at t = ±2, so the segment meets nothing.
    const Case cases[] = {
        {"line through the centre", {-3, 0}, {-2, 0}, 0, 2, {-1, 0}, {1, 0}},
        {"the same line run backwards", {3, 0}, {2, 0}, 0, 2, {1, 0}, {-1, 0}},
        {"ray from the centre", {0, 0}, {2, 0}, 1, 1, {1, 0}, {0, 0}},
        {"ray from outside towards the circle", {-3, 0}, {-2, 0}, 1, 2, {-1, 0}, {1, 0}},
        {"ray pointing away", {3, 0}, {4, 0}, 1, 0, {0, 0}, {0, 0}},
        {"segment inside", {0, 0}, {0.5, 0}, 2, 0, {0, 0}, {0, 0}},
        {"segment leaving", {0, 0}, {2, 0}, 2, 1, {1, 0}, {0, 0}},
        {"tangent", {-1, 1}, {1, 1}, 0, 1, {0, 1}, {0, 0}},
        {"missing", {-1, 2}, {1, 2}, 0, 0, {0, 0}, {0, 0}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Vec2 q1{9, 9}, q2{9, 9};
        double a1 = 9, t1 = 9, a2 = 9, t2 = 9;
        ASSERT_EQ(k.count,
                  geo_intersect_line_circle(&k.p0, &k.p1, k.mode, &c, 1, &q1, &a1, &t1, &q2, &a2, &t2));
        EXPECT_VEC_NEAR(k.first.x, k.first.y, q1, 1e-15);
        EXPECT_VEC_NEAR(k.second.x, k.second.y, q2, 1e-15);
        if (k.count == 2) {
            EXPECT_LT(t1, t2);
        } else {
            // With fewer than two points the second angle and parameter must be zero, as must the
            // second point checked above.
            EXPECT_TRUE(a2 == 0 && t2 == 0);
        }
    }
    const Vec2 a{-3, 0}, b{-2, 0};
    Vec2 q1, q2;
    double a1, t1, a2, t2;
    // The codes separate a bad radius (-1), a null line point (-2), a missing output of the first
    // (-3) or second crossing (-4), and a line without direction (-5).
    EXPECT_EQ(-1, geo_intersect_line_circle(&a, &b, 0, &c, 0, &q1, &a1, &t1, &q2, &a2, &t2));
    EXPECT_EQ(-2, geo_intersect_line_circle(nullptr, &b, 0, &c, 1, &q1, &a1, &t1, &q2, &a2, &t2));
    EXPECT_EQ(-3, geo_intersect_line_circle(&a, &b, 0, &c, 1, &q1, nullptr, &t1, &q2, &a2, &t2));
    EXPECT_EQ(-4, geo_intersect_line_circle(&a, &b, 0, &c, 1, &q1, &a1, &t1, &q2, &a2, nullptr));
    EXPECT_EQ(-5, geo_intersect_line_circle(&a, &a, 0, &c, 1, &q1, &a1, &t1, &q2, &a2, &t2));
}

TEST_F(Plane, CircleThroughPoints)
{
    // The arc starts at A, passes through B and ends at C. The sweep carries the direction in its
    // sign: positive is counterclockwise.
    struct Case {
        const char* what;
        Vec2 a, b, c;
        int rc;
        Vec2 centre;
        double radius, start, sweep;
    };
    // The first two rows share A and C, and only B decides which half is meant, so the sweep
    // changes from π to -π. Coinciding points are also collinear, so they have to be recognised
    // first to get their own codes -2 and -3 instead of -5.
    const Case cases[] = {
        {"upper half", {1, 0}, {0, 1}, {-1, 0}, 1, {0, 0}, 1, 0, kPi},
        {"lower half, clockwise", {1, 0}, {0, -1}, {-1, 0}, 1, {0, 0}, 1, 0, -kPi},
        {"collinear", {0, 0}, {1, 1}, {2, 2}, -5, {0, 0}, 0, 0, 0},
        {"A = B", {1, 1}, {1, 1}, {2, 0}, -2, {0, 0}, 0, 0, 0},
        {"A = C", {1, 1}, {0, 0}, {1, 1}, -3, {0, 0}, 0, 0, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Vec2 centre{9, 9};
        double radius = 9, start = 9, sweep = 9;
        ASSERT_EQ(k.rc, geo_circle_through_points(&k.a, &k.b, &k.c, &centre, &radius, &start, &sweep));
        EXPECT_VEC_NEAR(k.centre.x, k.centre.y, centre, 1e-15);
        EXPECT_NEAR(k.radius, radius, 1e-15);
        EXPECT_NEAR(k.start, start, 1e-15);
        EXPECT_NEAR(k.sweep, sweep, 1e-15);
    }
    const Vec2 a{1, 0}, b{0, 1}, c{-1, 0};
    Vec2 centre;
    double radius;
    // The start angle and sweep are optional, which suits callers that only need the circle; a
    // null radius is an error.
    EXPECT_EQ(1, geo_circle_through_points(&a, &b, &c, &centre, &radius, nullptr, nullptr));
    EXPECT_EQ(-1, geo_circle_through_points(&a, &b, &c, &centre, nullptr, nullptr, nullptr));
}

// The angle is measured counterclockwise from the first arm to the second and lies from 0 up to
// 2π. From (1, 0) to (0, -1) it is therefore 3π/2, not -π/2. The output pointer is the second
// argument, before the vertex.
TEST_F(Plane, OrientedAngle)
{
    const Vec2 o{0, 0};
    struct Case {
        Vec2 a, b;
        int rc;
        double angle;
    };
    // An arm of length 5e-9 counts as zero just like an arm of no length: the direction is
    // undefined, so the call returns 0 and an angle of 0.
    const Case cases[] = {
        {{1, 0}, {0, -1}, 1, 3 * kPi / 2},
        {{1, 0}, {0, 1}, 1, kPi / 2},
        {{0, 2}, {0, 3}, 1, 0},
        {{1, 0}, {-1, 0}, 1, kPi},
        {{5e-9, 0}, {0, 1}, 0, 0},
        {{1, 0}, {0, 0}, 0, 0},
    };
    for (const Case& c : cases) {
        double angle = 9;
        EXPECT_EQ(c.rc, geo_oriented_angle(&c.a, &angle, &o, &c.b));
        EXPECT_NEAR(c.angle, angle, 1e-15);
    }
    double angle = 9;
    EXPECT_EQ(-1, geo_oriented_angle(nullptr, &angle, &o, &o));
    EXPECT_EQ(0.0, angle);
}

// The value argument works both ways: it brings in an angle and returns the position along the
// arc, 0 at the start and 1 at the end.
TEST_F(Plane, ArcParameterAndAngleInArc)
{
    const Vec2 s{1, 0}, e{0, 1}; // quarter arc from 0 to π/2
    struct Case {
        double start, sweep, alpha, param;
    };
    // In the clockwise row the angle has moved 3π/8 from π/2 out of a sweep of π/2, giving 0.75.
    // In the row across zero, π/8 is read as 17π/8, which is 3π/8 past 7π/4 and again gives 0.75.
    // The last row has no sweep; its start must give 0 without a division by zero.
    const Case inside[] = {
        {0, kPi / 2, kPi / 4, 0.5},
        {kPi / 2, -kPi / 2, kPi / 8, 0.75}, // run clockwise: 0 at π/2
        {7 * kPi / 4, kPi / 2, kPi / 8, 0.75}, // across the zero angle
        {1, 0, 1, 0},
    };
    for (const Case& c : inside) {
        double value = c.alpha;
        Vec2 nearest{9, 9};
        double d = 9;
        ASSERT_EQ(1, geo_arc_parameter(&s, &d, c.start, c.sweep, &s, &nearest, &value, &e));
        EXPECT_NEAR(c.param, value, 1e-15);
        // When the angle lies on the arc the nearest end is not needed, so that output keeps its
        // 9.
        EXPECT_EQ(9.0, nearest.x);
        EXPECT_EQ(1, geo_angle_in_arc(c.start, c.sweep, c.alpha));
    }
    // Outside: the nearer end; a tie gives the start.
    const Vec2 near_end{-1, 1}, between{-1, -1};
    double value = kPi;
    Vec2 nearest{};
    double d = 0;
    // The point (-1, 1) is 1 away from the end (0, 1) and √5 away from the start (1, 0), so the
    // end wins and the parameter is 1.
    ASSERT_EQ(1, geo_arc_parameter(&near_end, &d, 0, kPi / 2, &s, &nearest, &value, &e));
    EXPECT_EQ(1.0, value);
    EXPECT_VEC_NEAR(0, 1, nearest, 0);
    EXPECT_NEAR(1.0, d, 1e-15);
    value = 5 * kPi / 4;
    // From (-1, -1) both ends are √5 away, which is the tie.
    ASSERT_EQ(1, geo_arc_parameter(&between, &d, 0, kPi / 2, &s, &nearest, &value, &e));
    EXPECT_EQ(0.0, value);
    EXPECT_VEC_NEAR(1, 0, nearest, 0);
    EXPECT_EQ(0, geo_angle_in_arc(0, kPi / 2, kPi));
    // Both ends belong to the arc, and an angle of 2π is treated as 0.
    EXPECT_EQ(1, geo_angle_in_arc(0, kPi / 2, kPi / 2));
    EXPECT_EQ(1, geo_angle_in_arc(0, kPi / 2, 2 * kPi));
    EXPECT_EQ(-1, geo_arc_parameter(nullptr, &d, 0, 1, &s, &nearest, &value, &e));
    EXPECT_EQ(-2, geo_arc_parameter(&s, &d, 0, 1, &s, &nearest, nullptr, &e));
}

TEST_F(Plane, ClipCircleToRect)
{
    const Vec2 lo{0, 0}, hi{10, 10};
    // A count of -1 means that the whole circle is visible and there are no crossings to list. It
    // must not be confused with 0, which means that nothing is visible.
    struct Case {
        const char* what;
        Vec2 c;
        double r;
        int rc, count;
        int quick; // the answer without a result record: culling only
    };
    // With radius 100 the box corners, about 7.07 from the centre, lie within the circle, so its
    // outline is never in view. The circle at (-3, -3) is about 4.24 from the corner and misses it
    // with radius 4, although its bounding square overlaps the box. Radius 6 exceeds the 5 to each
    // side but not the 7.07 to the corners, hence eight crossings.
    const Case cases[] = {
        {"inside", {5, 5}, 2, 1, -1, 1},
        {"touching two sides from inside", {5, 5}, 5, 1, -1, 1},
        {"box inside the circle", {5, 5}, 100, 0, 0, 0},
        {"far away", {50, 5}, 2, 0, 0, 0},
        {"beyond a corner", {-3, -3}, 4, 0, 0, 0},
        {"crossing one side", {5, 0}, 2, 1, 2, 1},
        {"crossing a corner", {0, 0}, 2, 1, 2, 1},
        {"crossing all sides", {5, 5}, 6, 1, 8, 1},
        {"touching a side from outside", {5, -2}, 2, 0, 0, 1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        GeoCrossings r;
        r.count = 77;
        ASSERT_EQ(k.rc, geo_clip_circle_to_rect(&hi, &k.c, &lo, &r, k.r));
        ASSERT_EQ(k.count, r.count);
        // The quick answer may say 1 where the full clip finds nothing, as for the circle touching
        // from outside. Callers may skip a circle on 0 but must not take 1 as proof of a visible
        // arc.
        EXPECT_EQ(k.quick, geo_clip_circle_to_rect(&hi, &k.c, &lo, nullptr, k.r));
    }
    // One side crossed: the entry (angle 0 at (7, 0)) comes before the exit.
    const Vec2 c{5, 0};
    GeoCrossings r;
    ASSERT_EQ(1, geo_clip_circle_to_rect(&hi, &c, &lo, &r, 2));
    // Each pair of crossings bounds one visible arc, read counterclockwise from the first to the
    // second. From (7, 0) at angle 0 to (3, 0) at π, that is the half above the bottom side.
    EXPECT_VEC_NEAR(7, 0, r.points[0], 1e-15);
    EXPECT_NEAR(0.0, r.params[0], 1e-15);
    EXPECT_VEC_NEAR(3, 0, r.points[1], 1e-15);
    EXPECT_NEAR(kPi, r.params[1], 1e-15);
    EXPECT_EQ(-1, geo_clip_circle_to_rect(&hi, &c, &lo, &r, 0));
    EXPECT_EQ(-1, geo_clip_circle_to_rect(&hi, nullptr, &lo, &r, 1));
    EXPECT_EQ(-2, geo_clip_circle_to_rect(nullptr, &c, &lo, &r, 1));
}

TEST_F(Plane, ClipCircleToQuad)
{
    const Vec2 square[4] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    GeoCrossings r;
    int flag = 9;
    const Vec2 mid{5, 5}, out{50, 50};
    // The flag tells the two invisible cases apart: here the circle encloses the whole square, so
    // nothing of its outline shows but the square is covered.
    EXPECT_EQ(0, geo_clip_circle_to_quad(square, &mid, &r, &flag, 100));
    EXPECT_EQ(1, flag);
    EXPECT_EQ(1, geo_clip_circle_to_quad(square, &mid, &r, &flag, 1));
    EXPECT_EQ(-1, r.count);
    EXPECT_EQ(0, flag);
    // Radius 0 is accepted and treated as a point. Inside the square it gives a count of -2, so it
    // is not mistaken for a whole visible circle (-1); outside it gives 0.
    EXPECT_EQ(1, geo_clip_circle_to_quad(square, &mid, &r, nullptr, 0));
    EXPECT_EQ(-2, r.count);
    EXPECT_EQ(0, geo_clip_circle_to_quad(square, &out, &r, nullptr, 0));
    EXPECT_EQ(0, geo_clip_circle_to_quad(square, &out, &r, nullptr, 1));
    // Across the bottom side: one visible arc, ordered by angle.
    const Vec2 bottom{5, 0};
    ASSERT_EQ(1, geo_clip_circle_to_quad(square, &bottom, &r, nullptr, 2));
    ASSERT_EQ(2, r.count);
    EXPECT_VEC_NEAR(7, 0, r.points[0], 1e-15);
    EXPECT_VEC_NEAR(3, 0, r.points[1], 1e-15);
    // The record and the flag are both optional; the return value still answers whether anything
    // is visible.
    EXPECT_EQ(1, geo_clip_circle_to_quad(square, &bottom, nullptr, nullptr, 2));
    EXPECT_EQ(-1, geo_clip_circle_to_quad(nullptr, &bottom, &r, nullptr, 2));
    EXPECT_EQ(-1, geo_clip_circle_to_quad(square, &bottom, &r, nullptr, -1));
}

// The record is both input and output: it arrives with the visible pieces of the full circle, as a
// circle clip leaves them, and is cut down to the pieces that lie on the arc.
TEST_F(Plane, ClipArc)
{
    const Vec2 s{std::cos(1.0), std::sin(1.0)}, e{std::cos(2.0), std::sin(2.0)};
    // Appends one visible piece as an entry and an exit on the unit circle. The point must be
    // stored before the parameter, because storing the parameter advances the count. The second
    // angle may be smaller than the first when the piece passes the zero angle.
    auto piece = [](GeoCrossings* r, double a, double b) {
        r->points[r->count] = Vec2{std::cos(a), std::sin(a)};
        r->params[r->count++] = a;
        r->points[r->count] = Vec2{std::cos(b), std::sin(b)};
        r->params[r->count++] = b;
    };
    // Whole circle visible: the arc itself.
    GeoCrossings r;
    r.count = -1;
    ASSERT_EQ(1, geo_clip_arc(&s, &e, &r, 1.0, 1.0));
    ASSERT_EQ(2, r.count);
    EXPECT_TRUE(same_bits(s, r.points[0]) && same_bits(e, r.points[1]));
    EXPECT_EQ(1.0, r.params[0]);
    EXPECT_EQ(2.0, r.params[1]);
    // A clockwise arc runs from its end point counterclockwise.
    r.count = -1;
    // The arc runs from angle 2 back to 1, but the pieces are always counterclockwise, so the
    // caller's end point comes first in the result.
    ASSERT_EQ(1, geo_clip_arc(&e, &s, &r, 2.0, -1.0));
    EXPECT_TRUE(same_bits(s, r.points[0]) && same_bits(e, r.points[1]));

    // A piece that ends before the arc begins adds nothing; one that covers
    // the arc gives the arc.
    r.count = 0;
    piece(&r, 0.2, 0.5);
    piece(&r, 0.9, 2.5);
    ASSERT_EQ(1, geo_clip_arc(&s, &e, &r, 1.0, 1.0));
    ASSERT_EQ(2, r.count);
    EXPECT_TRUE(same_bits(s, r.points[0]) && same_bits(e, r.points[1]));

    // Pieces inside the arc stay as they are; one across the zero angle is
    // cut at the arc's end.
    r.count = 0;
    // The arc covers angles 1 to 2. The first piece lies within it and is kept; the second, 1.8 to
    // 2.6, ends at 2.0, and its last point is the arc's own end bit for bit.
    piece(&r, 1.2, 1.4);
    piece(&r, 1.8, 2.6);
    ASSERT_EQ(1, geo_clip_arc(&s, &e, &r, 1.0, 1.0));
    ASSERT_EQ(4, r.count);
    EXPECT_EQ(1.2, r.params[0]);
    EXPECT_EQ(1.4, r.params[1]);
    EXPECT_EQ(1.8, r.params[2]);
    EXPECT_EQ(2.0, r.params[3]);
    EXPECT_TRUE(same_bits(e, r.points[3]));

    const Vec2 s2{std::cos(6.0), std::sin(6.0)}, e2{std::cos(0.5), std::sin(0.5)};
    r.count = 0;
    piece(&r, 5.0, 0.3); // wraps past 2π
    // The arc runs from 6.0 to 0.5 + 2π, about 6.78, and the piece from 5.0 to 0.3 + 2π, about
    // 6.58. Their overlap starts at the arc's start and stops at the piece's end, which is
    // reported as 0.3, reduced to a single turn.
    ASSERT_EQ(1, geo_clip_arc(&s2, &e2, &r, 6.0, 0.5 + 2 * kPi - 6.0));
    ASSERT_EQ(2, r.count);
    EXPECT_EQ(6.0, r.params[0]);
    EXPECT_NEAR(0.3, r.params[1], 1e-15);

    r.count = 0;
    piece(&r, 3.0, 4.0);
    ASSERT_EQ(1, geo_clip_arc(&s, &e, &r, 1.0, 1.0));
    // An arc with no visible part still returns 1, so the caller has to read the count to learn
    // whether there is anything to draw.
    EXPECT_EQ(0, r.count);
    r.count = 0;
    EXPECT_EQ(1, geo_clip_arc(&s, &e, &r, 1.0, 1.0));
    EXPECT_EQ(-1, geo_clip_arc(nullptr, &e, &r, 1.0, 1.0));
}

TEST_F(Plane, LineSlope)
{
    const Vec2 o{0, 0};
    struct Case {
        Vec2 q;
        int rc;
        double slope;
    };
    // Upward and downward verticals have their own codes, -3 and -4, since no finite slope could
    // carry the direction. Differences as small as 5e-9 count as zero: (5e-9, 1) is vertical, (1,
    // 1e-9) has a slope of exactly 0, and (1e-9, 1e-9) counts as coinciding with the origin.
    const Case cases[] = {{{0, 1}, -3, 0},   {{0, -1}, -4, 0},     {{1e-9, 1e-9}, -2, 0},
                          {{1, 1e-9}, 1, 0}, {{2, -1}, 1, -0.5},   {{5e-9, 1}, -3, 0}};
    for (const Case& c : cases) {
        double slope = 9;
        EXPECT_EQ(c.rc, geo_line_slope(&o, &slope, &c.q));
        EXPECT_EQ(c.slope, slope);
    }
    double slope = 9;
    EXPECT_EQ(-1, geo_line_slope(nullptr, &slope, &o));
    EXPECT_EQ(0.0, slope);
}

TEST_F(Plane, BoxAnchor)
{
    struct Case {
        Vec2 dir, anchor;
    };
    // The expected anchors follow from dividing the direction by its larger component and taking
    // 0.5 - 0.5·d on each axis. For (2, 1) this is (1, 0.5), giving (0, 0.25). A zero direction
    // gives the middle of the box instead of a division by zero.
    const Case cases[] = {{{0, 1}, {0.5, 0}},  {{-1, 0}, {1, 0.5}}, {{1, 1}, {0, 0}},
                          {{0, 0}, {0.5, 0.5}}, {{0, -2}, {0.5, 1}}, {{2, 1}, {0, 0.25}}};
    for (const Case& c : cases) {
        Vec2 out{};
        ASSERT_EQ(1, geo_box_anchor(&c.dir, &out));
        EXPECT_VEC_NEAR(c.anchor.x, c.anchor.y, out, 1e-15);
    }
    Vec2 out{};
    EXPECT_EQ(0, geo_box_anchor(nullptr, &out));
}

TEST_F(Plane, Snapping)
{
    Vec2 v{1, 0.2};
    const double len = std::hypot(1.0, 0.2);
    // The vector points at about 11.3 degrees, and the nearest multiple of 15 is 15. A length step
    // of 0 leaves the length alone.
    ASSERT_EQ(1, geo_snap_polar(0, 15, &v));
    EXPECT_VEC_NEAR(std::cos(kPi / 12) * len, std::sin(kPi / 12) * len, v, 1e-15);
    Vec2 w{0, -2.6};
    // Here both steps apply: the length 2.6 rounds to 3 and the angle is already a multiple of 90.
    ASSERT_EQ(1, geo_snap_polar(1, 90, &w));
    EXPECT_VEC_NEAR(0, -3, w, 1e-15);
    Vec2 zero{0, 0};
    // A zero vector has no angle to snap. A negative length step and a zero angle step are refused
    // as well.
    EXPECT_EQ(0, geo_snap_polar(0, 15, &zero));
    EXPECT_EQ(0, geo_snap_polar(-1, 15, &w));
    EXPECT_EQ(0, geo_snap_polar(0, 0, &w));

    Vec2 p{0.74, -0.26};
    // Rounding goes to the nearest step: 0.74 / 0.5 is 1.48 and becomes 1, while -0.26 / 0.5 is
    // -0.52 and becomes -1, where truncation would give 0.
    ASSERT_EQ(1, geo_snap_to_step(0.5, &p));
    EXPECT_VEC_NEAR(0.5, -0.5, p, 0);
    EXPECT_EQ(0, geo_snap_to_step(0, &p));
}

TEST_F(Plane, MeasuresAndBoxes)
{
    double out = 9;
    EXPECT_EQ(1, geo_circle_perimeter(2, &out));
    EXPECT_NEAR(4 * kPi, out, 1e-15);
    // A negative radius is not an error: the call succeeds with a perimeter of 0.
    EXPECT_EQ(1, geo_circle_perimeter(-2, &out));
    EXPECT_EQ(0.0, out);
    EXPECT_EQ(1, geo_circle_area(2, &out));
    EXPECT_NEAR(4 * kPi, out, 1e-14);
    EXPECT_EQ(-1, geo_circle_area(2, nullptr));
    EXPECT_EQ(1, geo_abs_product(-2, 3, &out));
    EXPECT_EQ(6.0, out);

    const Vec2 lo{0, 0}, hi{1, 1}, on{1, 0.5}, off{1.5, 0.5};
    // A point on the edge counts as inside.
    EXPECT_EQ(1, geo_point_in_box(&on, &lo, &hi));
    EXPECT_EQ(0, geo_point_in_box(&off, &lo, &hi));
    EXPECT_EQ(-1, geo_point_in_box(nullptr, &lo, &hi));

    Vec2 p{5, -5};
    EXPECT_EQ(1, geo_clamp_to_box(0, 0, 1, 1, &p));
    EXPECT_VEC_NEAR(1, 0, p, 0);
    Vec2 q{0.5, 0.5};
    EXPECT_EQ(1, geo_clamp_to_box(2, 0, 1, 1, &q)); // min above max: the minimum wins
    EXPECT_EQ(2.0, q.x);

    Vec2 z{0, 0}, v{3, 4};
    EXPECT_EQ(0, geo_normalize(&z));
    EXPECT_EQ(1, geo_normalize(&v));
    EXPECT_VEC_NEAR(0.6, 0.8, v, 1e-15);
    EXPECT_EQ(-1, geo_normalize(nullptr));

    const Vec2 a{1, 1}, b{4, 5};
    EXPECT_EQ(1, geo_distance(&a, &out, &b));
    EXPECT_EQ(5.0, out);
    EXPECT_EQ(1, geo_distance_squared(&a, &out, &b));
    EXPECT_EQ(25.0, out);
    EXPECT_EQ(-1, geo_distance(&a, &out, nullptr));
    // Each quadrant around the reference point has its own bit: 1 lower left, 2 upper left, 4
    // lower right, 8 upper right. A point equal to the reference gets 1, so ties fall to the left
    // and lower side.
    EXPECT_EQ(8, geo_quadrant_code(&b, &a));
    const Vec2 corner{2, 2}, ll{1, 1}, ul{1, 3}, lr{3, 1};
    EXPECT_EQ(1, geo_quadrant_code(&ll, &corner));
    EXPECT_EQ(2, geo_quadrant_code(&ul, &corner));
    EXPECT_EQ(4, geo_quadrant_code(&lr, &corner));
    EXPECT_EQ(1, geo_quadrant_code(&corner, &corner));
    // Rounding can push a cosine slightly past ±1, where the plain arc cosine returns NaN;
    // clamping gives π or 0 instead.
    EXPECT_NEAR(kPi, geo_acos_clamped(-1.5), 0);
    EXPECT_EQ(0.0, geo_acos_clamped(1.0000001));
}

TEST_F(Plane, PointInQuad)
{
    const Vec2 quad[4] = {{0, 0}, {2, 0}, {2, 2}, {0, 2}};
    struct Case {
        Vec2 p;
        int inside;
    };
    // The boundary belongs to the polygon, with a small tolerance: 1e-16 outside still counts as
    // inside, while 1e-8 does not.
    const Case cases[] = {{{1, 1}, 1},   {{3, 1}, 0},       {{2, 1}, 1}, {{0, 0}, 1},
                          {{1, 2}, 1},   {{1, 2 + 1e-6}, 0}, {{-1e-16, 1}, 1}, {{-1e-8, 1}, 0}};
    for (const Case& c : cases) {
        int inside = 9;
        // The return value only says that the test could be carried out; the answer is in the
        // separate output.
        ASSERT_EQ(1, geo_point_in_polygon(&c.p, quad, 4, 0, &inside));
        EXPECT_EQ(c.inside, inside) << c.p.x << "," << c.p.y;
    }
    int inside;
    EXPECT_EQ(0, geo_point_in_polygon(nullptr, quad, 4, 0, &inside));
}

// ---- Under a coordinate frame ---------------------------------------------

TEST_F(Plane, FrameAwareOperationsWorkInTheFramesMetric)
{
    // The arguments are the first axis, the second axis and the origin, so frame (x, y) is world
    // (1 + 2x, y). World lengths along x are twice the frame lengths.
    push({2, 0}, {0, 1}, {1, 0});
    // A quarter turn of the frame's first axis is its second axis.
    const Vec2 u{2, 0};
    Vec2 turned{};
    ASSERT_EQ(1, geo_quarter_turn(&u, &turned));
    EXPECT_VEC_NEAR(0, 1, turned, 1e-15);
    // Distances and radii are in frame units.
    const Vec2 a{1, 0}, b{5, 0};
    double d = 0;
    // World (1, 0) and (5, 0) are frame (0, 0) and (2, 0), so the distance is 2 and not the 4
    // measured in the world.
    ASSERT_EQ(1, geo_distance(&a, &d, &b));
    EXPECT_EQ(2.0, d);
    // A polar point at radius 1 along the first axis lies one frame unit away.
    Vec2 p{};
    ASSERT_EQ(1, geo_point_at_polar(1, 0, &a, &p));
    EXPECT_VEC_NEAR(3, 0, p, 1e-15);
    // The frame's circle of radius 1 about its origin meets the world x axis
    // at world (−1, 0) and (3, 0).
    const Vec2 left{-5, 0}, right{-4, 0};
    Vec2 q1{}, q2{};
    double a1, t1, a2, t2;
    ASSERT_EQ(2, geo_intersect_line_circle(&left, &right, 0, &a, 1, &q1, &a1, &t1, &q2, &a2, &t2));
    EXPECT_VEC_NEAR(-1, 0, q1, 1e-15);
    EXPECT_VEC_NEAR(3, 0, q2, 1e-15);
    EXPECT_NEAR(kPi, a1, 1e-15);
    // Projection: perpendicular in the frame, not in the world.
    const Vec2 l0{1, 0}, l1{3, 1}; // frame direction (1, 1)
    const Vec2 q{1, 2};            // frame (0, 2)
    Vec2 foot{};
    double t = 0;
    // In the frame, t is (0, 2)·(1, 1) / 2 = 1. The same points taken in world coordinates would
    // give (0, 2)·(2, 1) / 5 = 0.4, so the expected value shows which metric was used.
    ASSERT_EQ(1, geo_project_point_on_line(&l0, &l1, 0, &q, &foot, &t, &d));
    EXPECT_NEAR(1.0, t, 1e-15); // frame foot (1, 1)
    EXPECT_VEC_NEAR(3, 1, foot, 1e-15);
    EXPECT_NEAR(std::sqrt(2.0), d, 1e-15);
    // Successful calls must leave the frame active for the next operation.
    EXPECT_EQ(0, frame_suspended);
}

TEST_F(Plane, DegenerateFrameCodes)
{
    // The axes are almost parallel, with a determinant of 1e-9, so world points cannot be turned
    // into usable frame coordinates. The code for this differs between functions and may share its
    // value with another error, such as -5 for a line without direction or -1 for a null pointer.
    push({1, 0}, {1, 1e-9}, {0, 0});
    const Vec2 a{0, 0}, b{1, 1}, c{2, 0};
    Vec2 p1{}, p2{};
    double x1, x2, x3, x4;
    EXPECT_EQ(-5, geo_intersect_circles(&a, 1, &c, 1.5, &p1, &x1, &x2, &p2, &x3, &x4));
    EXPECT_EQ(-5, geo_intersect_line_circle(&a, &b, 0, &c, 1, &p1, &x1, &x2, &p2, &x3, &x4));
    EXPECT_EQ(-1, geo_project_point_on_circle(&a, &b, &p1, &x1, &x2, 1));
    EXPECT_EQ(-1, geo_circle_through_points(&a, &b, &c, &p1, &x1, &x2, &x3));
    EXPECT_EQ(-1, geo_point_at_polar(1, 0, &a, &p1));
    EXPECT_EQ(-1, geo_bisector_direction(&a, &b, &c, &p1));
    EXPECT_EQ(-1, geo_project_point_on_line(&a, &b, 0, &c, &p1, &x1, &x2));
    EXPECT_EQ(-1, geo_distance(&a, &x1, &b));
    GeoCrossings r;
    EXPECT_EQ(-2, geo_clip_circle_to_rect(&b, &a, &c, &r, 1));
    r.count = -1;
    EXPECT_EQ(-1, geo_clip_arc(&a, &b, &r, 0, 1));
    p1 = Vec2{7, 7};
    EXPECT_EQ(-1, geo_quarter_turn(&b, &p1));
    EXPECT_EQ(7.0, p1.x); // left as it was
}

TEST_F(Plane, BisectorDirection)
{
    const Vec2 o{0, 0}, a{2, 0}, c{0, 3}, flat{-1, 0};
    Vec2 out{};
    // The result is a unit vector, and the arm lengths 2 and 3 have no influence on it.
    ASSERT_EQ(1, geo_bisector_direction(&a, &o, &c, &out));
    EXPECT_VEC_NEAR(std::sqrt(0.5), std::sqrt(0.5), out, 1e-15);
    // Opposite arms cancel when their unit vectors are added, so a perpendicular is used to keep
    // the direction defined.
    ASSERT_EQ(1, geo_bisector_direction(&a, &o, &flat, &out));
    EXPECT_VEC_NEAR(0, -1, out, 1e-15); // quarter turn of O − A = (−2, 0)
    EXPECT_EQ(0, geo_bisector_direction(&o, &o, &c, &out));
    // In a frame the bisector halves the frame's angle: the frame's axes
    // (2, 0) and (1, 1) have the frame bisector (1, 1)/√2 in frame units.
    push({2, 0}, {1, 1}, {0, 0});
    const Vec2 along_u{2, 0}, along_v{1, 1};
    // The result has length 1 in the frame, not in the world: (2, 0) + (1, 1) divided by √2 gives
    // (3, 1)/√2.
    ASSERT_EQ(1, geo_bisector_direction(&along_u, &o, &along_v, &out));
    EXPECT_VEC_NEAR(3 / std::sqrt(2.0), 1 / std::sqrt(2.0), out, 1e-15);
}

TEST_F(Plane, CircleClipInALargeFrameReturnsWorldPointsOnTheCircle)
{
    // Axis lengths above 1e7 make the computation rescale; the points must
    // still come back on the circle.
    const double g = 2e7;
    push({g, 0}, {0, g}, {0, 0});
    // In frame units the box reaches from -5 to 5 and the circle has radius 6, so it crosses every
    // side twice and leaves the corners outside.
    const Vec2 lo{-5 * g, -5 * g}, hi{5 * g, 5 * g}, c{0, 0};
    GeoCrossings r;
    ASSERT_EQ(1, geo_clip_circle_to_rect(&hi, &c, &lo, &r, 6.0));
    ASSERT_EQ(8, r.count);
    for (int i = 0; i < r.count; ++i) {
        // The radius is given in frame units but the points return in world units, hence 6g. The
        // tolerance grows with g because the rounding error does too.
        EXPECT_NEAR(6 * g, std::hypot(r.points[i].x, r.points[i].y), 1e-6 * g);
        EXPECT_LE(std::fabs(r.points[i].x), 5 * g * (1 + 1e-12));
        EXPECT_LE(std::fabs(r.points[i].y), 5 * g * (1 + 1e-12));
    }
    EXPECT_EQ(0, frame_suspended);
}

} // namespace
