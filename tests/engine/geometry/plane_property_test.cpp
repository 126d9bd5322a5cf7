// Randomised checks of the plane intersections, projections and clipping
// against independent long double computations: feet lie on their line with
// a perpendicular offset, crossings lie on both curves, clipped points lie in
// the box, and the counts agree wherever the case is not on a knife edge.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "kernel/geometry/geo_frame.h"
#include "geo_test_util.h"
#include "kernel/geometry/geo_plane.h"

namespace {

// Where long double is wider than double the references carry extra digits; on platforms where the
// two are the same, only the separate formulas make them independent.
typedef long double ld;

const int kRounds = 20000;
// Positions are up to 100 in size; results must hold to well below a
// millionth of that.
const ld kTol = 1e-9L;

struct L2 {
    ld x, y;
};

// Widening a double is exact, so the references start from the very values handed to the functions
// under test.
L2 lift(const Vec2& v) { return L2{v.x, v.y}; }
L2 operator-(const L2& a, const L2& b) { return L2{a.x - b.x, a.y - b.y}; }
ld dot(const L2& a, const L2& b) { return a.x * b.x + a.y * b.y; }
// Positive when b lies counterclockwise of a, zero when the two are parallel; its size is the area
// of the parallelogram they span.
ld cross(const L2& a, const L2& b) { return a.x * b.y - a.y * b.x; }
ld norm(const L2& a) { return std::sqrt(dot(a, a)); }

// Distance from p to the infinite line through a and b.
ld line_distance(const L2& p, const L2& a, const L2& b)
{
    L2 d = b - a;
    // Area divided by base gives the height. For a = (0, 0), b = (4, 0), p = (1, 3) that is 12 / 4
    // = 3. The points a and b must differ, or this divides by zero.
    return std::fabs(cross(d, p - a)) / norm(d);
}

bool in_mode(int mode, ld t)
{
    // The parameter is 0 at the first point and 1 at the second; a ray is bounded only at 0, a
    // segment at both, and the bounds themselves belong to the curve.
    return mode == GEO_LINE || (mode == GEO_RAY && t >= 0) || (mode == GEO_SEGMENT && t >= 0 && t <= 1);
}

// Within margin of a mode's bound: the snap may decide either way.
bool near_bound(int mode, ld t, ld margin)
{
    return (mode != GEO_LINE && std::fabs(t) < margin) || (mode == GEO_SEGMENT && std::fabs(t - 1) < margin);
}

class PlaneProperty : public FrameFixture {
protected:
    // The fixture is built anew for each test, so every test starts from the same seed and its
    // rounds do not depend on which tests ran before.
    std::mt19937 rng{20240611};
    std::uniform_real_distribution<double> coord{-100.0, 100.0};
    std::uniform_real_distribution<double> unit{0.0, 1.0};
    Vec2 point() { return Vec2{coord(rng), coord(rng)}; }
    int mode() { return static_cast<int>(rng() % 3); }
    // At least 0.5, so no round has a circle without size.
    double radius() { return 0.5 + 80.0 * unit(rng); }
};

TEST_F(PlaneProperty, LineCrossingsLieOnBothLines)
{
    int found = 0;
    for (int i = 0; i < kRounds; ++i) {
        Vec2 p0 = point(), p1 = point(), q0 = point(), q1 = point();
        int m1 = mode(), m2 = mode();
        L2 d1 = lift(p1) - lift(p0), d2 = lift(q1) - lift(q0);
        ld c = cross(d1, d2);
        // Nearly parallel lines are skipped, since c is the divisor below and its rounding error
        // would dominate the parameters.
        if (std::fabs(c) < 1e-6L)
            continue;
        L2 w = lift(q0) - lift(p0);
        // From p0 + t d1 = q0 + s d2, a cross product with d2 removes s, and one with d1 removes
        // t. For p0 = (0, 0), d1 = (2, 0), q0 = (1, -1), d2 = (0, 4): c = 8, t = 4 / 8 = 0.5, s =
        // 2 / 8 = 0.25, which meet at (1, 0).
        ld t = cross(w, d2) / c, s = cross(w, d1) / c;
        if (near_bound(m1, t, 1e-7L) || near_bound(m2, s, 1e-7L))
            continue;
        Vec2 x{};
        double gt = 0, gs = 0;
        int rc = geo_intersect_lines(&p0, &p1, m1, &q0, &q1, m2, &x, &gt, &gs);
        ASSERT_EQ(in_mode(m1, t) && in_mode(m2, s) ? 1 : 0, rc) << "round " << i;
        if (rc != 1)
            continue;
        ++found;
        // Lines close to parallel cross far away, at large parameters, where the same relative
        // rounding makes a larger absolute error; the tolerances grow accordingly.
        ld scale = 1 + std::fabs(t) + std::fabs(s);
        EXPECT_LT(line_distance(lift(x), lift(p0), lift(p1)), kTol * scale);
        EXPECT_LT(line_distance(lift(x), lift(q0), lift(q1)), kTol * scale);
        EXPECT_NEAR(static_cast<double>(t), gt, 1e-10 * static_cast<double>(scale));
        EXPECT_NEAR(static_cast<double>(s), gs, 1e-10 * static_cast<double>(scale));
    }
    // Keeps the test from passing emptily: if skips or misses took over, hardly any crossing would
    // have been checked.
    EXPECT_GT(found, kRounds / 10);
}

TEST_F(PlaneProperty, FeetLieOnTheLineWithAPerpendicularOffset)
{
    for (int i = 0; i < kRounds; ++i) {
        Vec2 p0 = point(), p1 = point(), q = point();
        int m = mode();
        Vec2 foot{};
        double t = 0, dist = 0;
        ASSERT_EQ(1, geo_project_point_on_line(&p0, &p1, m, &q, &foot, &t, &dist));
        L2 a = lift(p0), d = lift(p1) - a, f = lift(foot), qq = lift(q);
        // The reference parameter belongs to the infinite line; whether it falls inside the mode
        // decides if the foot must be perpendicular or clamped.
        ld tref = dot(qq - a, d) / dot(d, d);
        EXPECT_LT(line_distance(f, a, lift(p1)), kTol);
        EXPECT_NEAR(static_cast<double>(norm(qq - f)), dist, 1e-10);
        if (in_mode(m, tref)) {
            EXPECT_NEAR(static_cast<double>(tref), t, 1e-12);
            // The offset is perpendicular to the line.
            EXPECT_LT(std::fabs(dot(qq - f, d)) / norm(d), kTol);
        } else {
            // Clamped to the nearer end, which is then the foot exactly.
            const Vec2& end = tref < 0 ? p0 : p1;
            // A ray gets here only with tref below 0, so p1 is the expected end for segments
            // alone. The comparison is exact, because a clamped end must not be recomputed with
            // rounding.
            EXPECT_EQ(tref < 0 ? 0.0 : 1.0, t);
            EXPECT_TRUE(foot.x == end.x && foot.y == end.y);
        }
    }
}

TEST_F(PlaneProperty, CircleFeetLieOnTheCircleTowardsThePoint)
{
    for (int i = 0; i < kRounds; ++i) {
        Vec2 c = point(), q = point();
        double r = radius();
        Vec2 foot{};
        double angle = 0, dist = 0;
        ASSERT_EQ(1, geo_project_point_on_circle(&c, &q, &foot, &angle, &dist, r));
        L2 f = lift(foot) - lift(c), v = lift(q) - lift(c);
        EXPECT_NEAR(r, static_cast<double>(norm(f)), 1e-12 * r + 1e-13);
        EXPECT_LT(std::fabs(cross(f, v)) / norm(v), kTol); // same direction
        // A zero cross product would also accept the far side of the circle; the positive dot
        // product leaves only the near one.
        EXPECT_GT(dot(f, v), 0);
        // The distance is unsigned: a point inside the circle gets r - |v|, one outside |v| - r.
        EXPECT_NEAR(static_cast<double>(std::fabs(norm(v) - r)), dist, 1e-10);
        EXPECT_GE(angle, 0.0);
        EXPECT_LT(angle, GEO_TWO_PI);
    }
}

TEST_F(PlaneProperty, LineCircleCrossingsLieOnBothCurves)
{
    int crossings = 0;
    for (int i = 0; i < kRounds; ++i) {
        Vec2 p0 = point(), p1 = point(), c = point();
        double r = radius();
        int m = mode();
        L2 a = lift(p0), d = lift(p1) - a, ac = lift(c) - a;
        // Putting a + t d into the circle gives mm t² - 2 o t + |ac|² - r² = 0. Since o² + w² = mm
        // |ac|², its reduced discriminant is r² mm - w², which is positive when the line passes
        // closer to the centre than r.
        ld mm = dot(d, d), w = cross(d, ac), disc = (ld)r * r * mm - w * w;
        // The limit is relative to r² mm, so it means the same closeness to tangency for every
        // radius and length of d.
        if (std::fabs(disc) < 1e-6L * r * r * mm)
            continue; // near tangency the count is not decided
        int expected = 0;
        ld ts[2];
        if (disc > 0) {
            ld o = dot(d, ac), s = std::sqrt(disc);
            // For a = (0, 0), d = (4, 0), c = (1, 0), r = 2: mm = 16, o = 4, s = 8, so the
            // parameters are -0.25 and 0.75. A line then has two crossings, a ray or a segment
            // one.
            ts[0] = (o - s) / mm;
            ts[1] = (o + s) / mm;
            if (near_bound(m, ts[0], 1e-9L) || near_bound(m, ts[1], 1e-9L))
                continue;
            for (ld t : ts)
                expected += in_mode(m, t);
        }
        Vec2 x[2];
        double ang[2], t[2];
        int n = geo_intersect_line_circle(&p0, &p1, m, &c, r, &x[0], &ang[0], &t[0], &x[1], &ang[1], &t[1]);
        ASSERT_EQ(expected, n) << "round " << i;
        // Crossings fill the slots from the front, so a single one is in slot 0 even when it is
        // the later of the line's two.
        for (int k = 0; k < n; ++k) {
            ++crossings;
            L2 p = lift(x[k]);
            EXPECT_NEAR(r, static_cast<double>(norm(p - lift(c))), 1e-9);
            EXPECT_LT(line_distance(p, a, lift(p1)), kTol);
            EXPECT_TRUE(in_mode(m, t[k]));
            // Rebuilds the point from its angle, which ties the angle to the crossing in the same
            // slot.
            L2 polar{lift(c).x + r * std::cos((ld)ang[k]), lift(c).y + r * std::sin((ld)ang[k])};
            EXPECT_LT(norm(polar - p), 1e-9L);
        }
        if (n == 2) {
            // Two crossings come in the order in which the line passes them.
            EXPECT_LT(t[0], t[1]);
        }
    }
    EXPECT_GT(crossings, kRounds / 4);
}

// Counts two circles' crossings in long double, or -1 when too close to
// tangency to decide.
int reference_circle_count(const Vec2& c1, double r1, const Vec2& c2, double r2)
{
    ld l = norm(lift(c2) - lift(c1));
    // outer is the gap between the circles, inner tells whether one lies within the other. With
    // radii 5 and 3 there are two crossings for centre distances between 2 and 8, and none beyond
    // either limit.
    ld outer = l - (r1 + (ld)r2), inner = l - std::fabs((ld)r1 - r2);
    if (std::fabs(outer) < 1e-6L || std::fabs(inner) < 1e-6L)
        return -1;
    return outer < 0 && inner > 0 ? 2 : 0;
}

TEST_F(PlaneProperty, CircleCrossingsLieOnBothCircles)
{
    int crossings = 0;
    for (int i = 0; i < kRounds; ++i) {
        Vec2 c1 = point(), c2 = point();
        double r1 = radius(), r2 = radius();
        int expected = reference_circle_count(c1, r1, c2, r2);
        // A reference of -1 means undecided, not a count, so it must be left out before the
        // comparison.
        if (expected < 0)
            continue;
        Vec2 x[2];
        double a1[2], a2[2];
        // The angles go by point: each crossing is followed by its angle on the first circle and
        // then on the second.
        int n = geo_intersect_circles(&c1, r1, &c2, r2, &x[0], &a1[0], &a2[0], &x[1], &a1[1], &a2[1]);
        ASSERT_EQ(expected, n) << "round " << i;
        for (int k = 0; k < n; ++k) {
            ++crossings;
            EXPECT_NEAR(r1, static_cast<double>(norm(lift(x[k]) - lift(c1))), 1e-9);
            EXPECT_NEAR(r2, static_cast<double>(norm(lift(x[k]) - lift(c2))), 1e-9);
            // Each angle is measured about its own circle's centre, and both must lead back to the
            // same point.
            L2 on1{c1.x + r1 * std::cos((ld)a1[k]), c1.y + r1 * std::sin((ld)a1[k])};
            L2 on2{c2.x + r2 * std::cos((ld)a2[k]), c2.y + r2 * std::sin((ld)a2[k])};
            EXPECT_LT(norm(on1 - lift(x[k])), 1e-9L);
            EXPECT_LT(norm(on2 - lift(x[k])), 1e-9L);
        }
    }
    EXPECT_GT(crossings, kRounds / 4);
}

// Independent clipping of a line to a box (Liang–Barsky in long double):
// the parameter interval inside, or false when it misses.
bool reference_clip(int mode, const L2& a, const L2& d, const L2& lo, const L2& hi, ld* t0, ld* t1)
{
    // The value 1e30 stands for no bound; a line starts open at both ends, a ray at one.
    ld lo_t = mode == GEO_LINE ? -1e30L : 0, hi_t = mode == GEO_SEGMENT ? 1 : 1e30L;
    // Each side is written as p t <= q. For the left side, a.x + t d.x >= lo.x becomes -d.x t <=
    // a.x - lo.x.
    const ld p[4] = {-d.x, d.x, -d.y, d.y};
    const ld q[4] = {a.x - lo.x, hi.x - a.x, a.y - lo.y, hi.y - a.y};
    for (int k = 0; k < 4; ++k) {
        // The line runs parallel to this side, so t has no influence: it is outside for good when
        // q is negative, and otherwise the side sets no bound.
        if (p[k] == 0) {
            if (q[k] < 0)
                return false;
            continue;
        }
        // A negative p turns the inequality round and gives a lower bound, a positive one an upper
        // bound. For a = (-1, 0.5), d = (4, 0) and the unit box, the left side gives -1 / -4 =
        // 0.25 and the right side 2 / 4 = 0.5, so the interval is 0.25 to 0.5.
        ld r = q[k] / p[k];
        if (p[k] < 0)
            lo_t = std::fmax(lo_t, r);
        else
            hi_t = std::fmin(hi_t, r);
    }
    *t0 = lo_t;
    *t1 = hi_t;
    // An interval turned inside out means that the line leaves one pair of sides before it enters
    // the other.
    return lo_t <= hi_t;
}

TEST_F(PlaneProperty, ClippedLinePointsLieInTheBox)
{
    int clipped = 0;
    for (int i = 0; i < kRounds; ++i) {
        Vec2 u = point(), v = point();
        Vec2 lo{std::fmin(u.x, v.x), std::fmin(u.y, v.y)}, hi{std::fmax(u.x, v.x), std::fmax(u.y, v.y)};
        Vec2 p0 = point(), p1 = point();
        int m = mode();
        L2 a = lift(p0), d = lift(p1) - a;
        ld t0 = 0, t1 = 0;
        bool meets = reference_clip(m, a, d, lift(lo), lift(hi), &t0, &t1);
        // The difference is slightly negative for a narrow miss, so the absolute value skips both
        // sides of the decision. It is also zero when the reference returned early and left both
        // values untouched.
        if (std::fabs(t1 - t0) < 1e-6L)
            continue; // grazing a corner
        GeoCrossings r;
        // The arguments alternate between the line and the box: first point, one corner, second
        // point, opposite corner.
        int rc = geo_clip_line_to_rect(m, &p0, &lo, &p1, &hi, &r);
        ASSERT_EQ(meets ? 1 : 0, rc) << "round " << i;
        if (rc != 1)
            continue;
        ++clipped;
        // There are two points even when an end lies inside the box: the end itself then counts,
        // with its parameter 0 or 1.
        ASSERT_EQ(2, r.count);
        EXPECT_NEAR(static_cast<double>(t0), r.params[0], 1e-9);
        EXPECT_NEAR(static_cast<double>(t1), r.params[1], 1e-9);
        for (int k = 0; k < 2; ++k) {
            const Vec2& p = r.points[k];
            EXPECT_TRUE(p.x >= lo.x - 1e-9 && p.x <= hi.x + 1e-9 && p.y >= lo.y - 1e-9 && p.y <= hi.y + 1e-9)
                << "round " << i << " point " << p.x << "," << p.y;
            EXPECT_LT(line_distance(lift(p), a, lift(p1)), kTol);
        }
    }
    EXPECT_GT(clipped, kRounds / 10);
}

// Whether the angle φ of the circle lies in one of the returned arcs.
bool in_returned_arcs(const GeoCrossings& r, double phi)
{
    // A count of -1 means that the whole circle is visible, so there are no arcs to search.
    if (r.count == -1)
        return true;
    for (int k = 0; k + 1 < r.count; k += 2) {
        // Parameters come in pairs, start and end of an arc. An arc across angle zero has its end
        // below its start, as 6.0 to 0.5; the end becomes about 6.78, and an angle of 0.2 is then
        // found as about 6.48.
        double a = r.params[k], b = r.params[k + 1];
        if (b < a)
            b += GEO_TWO_PI;
        if ((phi >= a && phi <= b) || (phi + GEO_TWO_PI >= a && phi + GEO_TWO_PI <= b))
            return true;
    }
    return false;
}

TEST_F(PlaneProperty, ClippedCircleArcsAreExactlyTheVisibleParts)
{
    int partial = 0;
    const int samples = 720;
    // Fewer rounds than elsewhere, as each one tests 720 angles.
    for (int i = 0; i < kRounds / 4; ++i) {
        Vec2 u = point(), v = point();
        Vec2 lo{std::fmin(u.x, v.x), std::fmin(u.y, v.y)}, hi{std::fmax(u.x, v.x), std::fmax(u.y, v.y)};
        Vec2 c = point();
        double r = radius();
        GeoCrossings res;
        int rc = geo_clip_circle_to_rect(&hi, &c, &lo, &res, r);
        ASSERT_GE(rc, 0);
        if (rc == 0) {
            ASSERT_EQ(0, res.count);
        }
        // Only circles cut by the box count here; wholly visible or hidden ones say nothing about
        // the arcs' ends.
        if (res.count > 0)
            ++partial;
        ASSERT_TRUE(res.count == -1 || res.count % 2 == 0);
        // For a count of -1 the loop does not run, so no points are expected with a whole circle.
        for (int k = 0; k < res.count; ++k) {
            const Vec2& p = res.points[k];
            EXPECT_NEAR(r, static_cast<double>(norm(lift(p) - lift(c))), 1e-9);
            EXPECT_TRUE(p.x >= lo.x - 1e-9 && p.x <= hi.x + 1e-9 && p.y >= lo.y - 1e-9 && p.y <= hi.y + 1e-9)
                << "round " << i;
        }
        // Every sample angle well away from the box's sides is visible
        // exactly when the arcs returned contain it.
        for (int s = 0; s < samples; ++s) {
            // The half step puts the samples at 0.25, 0.75, 1.25 degrees and so on, never on the
            // circle's extreme points at multiples of 90 degrees.
            ld phi = GEO_TWO_PI * (s + 0.5L) / samples;
            L2 p{c.x + r * std::cos(phi), c.y + r * std::sin(phi)};
            // Measured to the full lines that carry the sides, not just to the box's edges; this
            // may skip a few clear samples but no doubtful one is kept.
            ld margin = std::fmin(std::fmin(std::fabs(p.x - lo.x), std::fabs(p.x - hi.x)),
                                  std::fmin(std::fabs(p.y - lo.y), std::fabs(p.y - hi.y)));
            if (margin < 1e-6L)
                continue;
            bool inside = p.x > lo.x && p.x < hi.x && p.y > lo.y && p.y < hi.y;
            ASSERT_EQ(inside, in_returned_arcs(res, static_cast<double>(phi)))
                << "round " << i << " sample " << s << " count " << res.count;
        }
    }
    EXPECT_GT(partial, kRounds / 40);
}

// A random frame with axes of different lengths at an angle.
void push_random_frame(std::mt19937& rng)
{
    // The angle between the axes stays between 0.4 and 2.7 radians, so its sine is at least about
    // 0.38: the frame is never near degenerate and its determinant is positive.
    std::uniform_real_distribution<double> len(0.3, 3.0), turn(0.0, GEO_TWO_PI), gap(0.4, 2.7),
        shift(-20.0, 20.0);
    double a = turn(rng), b = a + gap(rng), lu = len(rng), lv = len(rng);
    Vec2 u{lu * std::cos(a), lu * std::sin(a)}, v{lv * std::cos(b), lv * std::sin(b)};
    Vec2 o{shift(rng), shift(rng)};
    geo_push_frame(&u, &v, &o);
}

// Frame coordinates of a world point, solved in long double.
L2 to_frame_ld(const Vec2& p)
{
    // Needs a frame on the stack, as the top is dereferenced unchecked.
    const CoordFrame& f = *frame_stack_top;
    L2 u = lift(f.axis_u), v = lift(f.axis_v), d = lift(p) - lift(f.origin);
    ld det = cross(u, v);
    // Cramer's rule for d = x u + y v. With u = (2, 0), v = (0, 1), origin (1, 1) and p = (5, 3):
    // det = 2 and d = (4, 2), which gives (4 / 2, 4 / 2) = (2, 2).
    return L2{cross(d, v) / det, cross(u, d) / det};
}

TEST_F(PlaneProperty, UnderAFrameResultsLieOnTheFramesCurves)
{
    for (int i = 0; i < kRounds / 4; ++i) {
        // One frame per round, popped at its end; if an ASSERT leaves in between, the fixture's
        // teardown removes it.
        push_random_frame(rng);
        Vec2 c1 = point(), c2 = point(), p0 = point(), p1 = point(), q = point();
        double r1 = radius(), r2 = radius();
        // Circles are circles of the frame: centres and radii in its units.
        L2 f1 = to_frame_ld(c1), f2 = to_frame_ld(c2);
        Vec2 fc1{(double)f1.x, (double)f1.y}, fc2{(double)f2.x, (double)f2.y};
        // The radii go in unchanged because they are already in frame units; only the centres have
        // to be converted.
        int expected = reference_circle_count(fc1, r1, fc2, r2);
        Vec2 x[2];
        double a1[2], a2[2];
        int n = geo_intersect_circles(&c1, r1, &c2, r2, &x[0], &a1[0], &a2[0], &x[1], &a1[1], &a2[1]);
        // Near tangency the count is left open, but any points returned must still lie on both
        // circles.
        if (expected >= 0) {
            ASSERT_EQ(expected, n) << "round " << i;
        }
        for (int k = 0; k < n; ++k) {
            L2 fx = to_frame_ld(x[k]);
            EXPECT_NEAR(r1, static_cast<double>(norm(fx - f1)), 1e-8 * (1 + r1));
            EXPECT_NEAR(r2, static_cast<double>(norm(fx - f2)), 1e-8 * (1 + r2));
        }
        // The foot on a line is perpendicular in the frame's metric.
        Vec2 foot{};
        double t = 0, dist = 0;
        ASSERT_EQ(1, geo_project_point_on_line(&p0, &p1, GEO_LINE, &q, &foot, &t, &dist));
        L2 fa = to_frame_ld(p0), fd = to_frame_ld(p1) - fa, ff = to_frame_ld(foot), fq = to_frame_ld(q);
        // The limits are wider than in the world tests, since results pass through the frame and
        // back, and they grow with the lengths involved.
        EXPECT_LT(std::fabs(dot(fq - ff, fd)) / norm(fd), 1e-8L * (1 + norm(fq - ff)));
        EXPECT_LT(std::fabs(cross(fd, ff - fa)) / norm(fd), 1e-8L * (1 + std::fabs(t) * norm(fd)));
        // The distance too is in frame units, not the world distance between q and foot.
        EXPECT_NEAR(static_cast<double>(norm(fq - ff)), dist, 1e-8 * (1 + dist));
        geo_pop_frame();
        ASSERT_EQ(0, frame_suspended);
    }
}

} // namespace
