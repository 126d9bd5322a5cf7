// Conic fitting, classification, parametrisation, crossings, drawing and
// the foci constructions, against long-double computations done here.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "kernel/geometry/geo_conic.h"
#include "conic_reference.h"

using namespace conic_ref;

namespace {

// A random ellipse, hyperbola or parabola, sampled at five points.
struct Sample {
    int type;
    Vec2 points[5];
};

// Samples the curve in its own frame first, then turns it by rot and shifts it to (cx, cy), so
// general positions are covered and not just axis-parallel ones.
Sample random_conic(std::mt19937& rng, int type)
{
    // The angle range stops short of ±π: across the wrap the ends are still 2π − 6 ≈ 0.28 apart,
    // more than the 0.2 spacing enforced below. The narrow range of u keeps cosh and sinh small,
    // with cosh(1.5) ≈ 2.35.
    std::uniform_real_distribution<double> pos(-5, 5), size(0.5, 4), angle(-3, 3), u(-1.5, 1.5);
    double cx = pos(rng), cy = pos(rng), a = size(rng), b = size(rng), rot = angle(rng);
    Sample s{type, {}};
    double used[5];
    for (int i = 0; i < 5; ++i) {
        double t;
        bool near;
        // Redraws until the parameter is at least 0.2 from the earlier ones, since nearly
        // coincident points would make the fit ill-conditioned. It can always finish: four earlier
        // values block at most 1.6 of the length 3 that u covers.
        do {
            t = type == CONIC_ELLIPSE ? angle(rng) : u(rng);
            near = false;
            for (int j = 0; j < i; ++j)
                near = near || std::fabs(used[j] - t) < 0.2;
        } while (near);
        used[i] = t;
        double x, y;
        if (type == CONIC_ELLIPSE) {
            x = a * std::cos(t), y = b * std::sin(t);
        } else if (type == CONIC_HYPERBOLA) {
            // Alternates between the branches, so samples 0, 2 and 4 lie on one and samples 1 and
            // 3 on the other.
            double branch = (i % 2) ? -1 : 1;
            x = branch * a * std::cosh(t), y = b * std::sinh(t);
        } else {
            // Satisfies x² = 4ay in the local frame; b plays no part for a parabola.
            x = 2 * a * t, y = a * t * t;
        }
        s.points[i] = Vec2{cx + x * std::cos(rot) - y * std::sin(rot),
                           cy + x * std::sin(rot) + y * std::cos(rot)};
    }
    return s;
}

// Indexed by round % 3 in the tests, so a reported round number also tells the kind: round 4 is a
// hyperbola.
const int kTypes[3] = {CONIC_ELLIPSE, CONIC_HYPERBOLA, CONIC_PARABOLA};

// Frees the record on scope exit, including the early return of a failed ASSERT. Pass it by
// reference, since a copy would free the same record again.
struct Record {
    ConicRecord* r = conic_record_new();
    ~Record() { conic_record_free(r); }
};

} // namespace

TEST(ConicFit, RandomConicsMatchTheIndependentEquationAndParametrisation)
{
    // A fixed seed makes a failing round repeatable.
    std::mt19937 rng(1234);
    std::uniform_real_distribution<double> tdist(-3, 3);
    for (int round = 0; round < 60; ++round) {
        int type = kTypes[round % 3];
        Sample s = random_conic(rng, type);
        Record rec;
        ASSERT_EQ(conic_through_five_points(s.points, rec.r), 1);
        EXPECT_EQ(conic_shape_type(nullptr, rec.r), type) << "round " << round;

        // An equation is determined only up to a factor, so both sides are normalised before their
        // coefficients are compared.
        Eq mine = normalised(solve_independently(s.points));
        Eq theirs = normalised(from_record(rec.r->equation));
        for (int j = 0; j < 6; ++j)
            EXPECT_NEAR((double)theirs.c[j], (double)mine.c[j], 1e-9) << "round " << round;

        // c[0] and c[1] belong to x² and y², and c[3] is half the xy coefficient, which is why no
        // factor 4 appears. For x²/4 + y² = 1 this is proportional to 1/4 · 1 − 0 > 0, an ellipse.
        ld disc = mine.c[0] * mine.c[1] - mine.c[3] * mine.c[3];
        if (type == CONIC_ELLIPSE) {
            EXPECT_GT(disc, 0);
        } else if (type == CONIC_HYPERBOLA) {
            EXPECT_LT(disc, 0);
        } else {
            // Zero in exact arithmetic only; the solved coefficients carry rounding, hence a
            // tolerance rather than a sign test.
            EXPECT_NEAR((double)disc, 0, 1e-10);
        }

        Vec2 p0;
        ASSERT_EQ(conic_point_at(rec.r, &p0, 0.0), 1);
        // The parametrisation starts at the first of the five points, so parameter 0 must give it
        // back.
        EXPECT_NEAR(p0.x, s.points[0].x, 1e-12);
        EXPECT_NEAR(p0.y, s.points[0].y, 1e-12);
        for (int k = 0; k < 10; ++k) {
            double t = tdist(rng);
            // A hyperbola goes to infinity at t = 1 and t = −1; close to them the coordinates grow
            // too large for the absolute tolerances below.
            if (type == CONIC_HYPERBOLA && std::fabs(std::fabs(t) - 1) < 0.05)
                continue;
            Vec2 p;
            ASSERT_EQ(conic_point_at(rec.r, &p, t), 1);
            EXPECT_LT(off_curve(mine, p), 1e-9) << "round " << round << " t " << t;
            double back = 99;
            ASSERT_EQ(conic_parameter_of_point(&rec.r->shape, &p, 1, &back), 1);
            // The tolerance widens with t, from 1e-7 at t = 0 to 1e-6 at t = 3, because equal
            // steps in t cover less of the curve far from the origin of the parameter.
            EXPECT_NEAR(back, t, 1e-7 * (1 + t * t)) << "round " << round;
        }
    }
}

TEST(ConicFit, TangentAndNearestPoint)
{
    std::mt19937 rng(77);
    std::uniform_real_distribution<double> tdist(-2, 2), off(-0.3, 0.3);
    for (int round = 0; round < 30; ++round) {
        int type = kTypes[round % 3];
        Sample s = random_conic(rng, type);
        Record rec;
        ASSERT_EQ(conic_through_five_points(s.points, rec.r), 1);
        Eq mine = normalised(solve_independently(s.points));
        double t = tdist(rng);
        // Replaces a parameter near infinity instead of skipping it, so every round still checks a
        // tangent.
        if (type == CONIC_HYPERBOLA && std::fabs(std::fabs(t) - 1) < 0.1)
            t = 0.5;
        // Both results are homogeneous: the point needs division by w, while the tangent is used
        // as a direction through its x and y alone.
        ConicH p, tan;
        ASSERT_EQ(conic_point_tangent_h(t, &rec.r->shape, &p, &tan), 1);
        Vec2 at{(double)(p.x / p.w), (double)(p.y / p.w)};
        // The tangent is perpendicular to the gradient.
        ld gx = mine.c[0] * at.x + mine.c[3] * at.y + mine.c[5];
        // gx and gy are half the true gradient, because the mixed and linear coefficients are
        // stored halved. Only the direction matters here.
        ld gy = mine.c[1] * at.y + mine.c[3] * at.x + mine.c[4];
        // Dividing by both lengths turns the dot product into the cosine of the angle, so the
        // bound does not depend on the scale of the equation or of the tangent.
        ld n = std::sqrt(gx * gx + gy * gy) * std::sqrt((ld)tan.x * tan.x + (ld)tan.y * tan.y);
        EXPECT_LT(std::fabs(gx * tan.x + gy * tan.y) / n, 1e-9);

        // A point pushed off along the normal projects back to the curve, no
        // farther than the start point.
        Vec2 q{at.x + off(rng) * (double)(gx / std::sqrt(gx * gx + gy * gy)),
               at.y + off(rng) * (double)(gy / std::sqrt(gx * gx + gy * gy))};
        Vec2 foot;
        double ft, fd;
        ASSERT_EQ(conic_project_point(rec.r, &q, &foot, &ft, &fd), 1);
        EXPECT_LT(off_curve(mine, foot), 1e-8);
        // The starting point is itself on the curve, so the nearest distance cannot exceed the
        // distance to it, apart from rounding.
        EXPECT_LE(fd, (double)dist(q, at) + 1e-9);
        EXPECT_NEAR(fd, (double)dist(q, foot), 1e-12);
    }
}

TEST(ConicCrossings, LinesCirclesAndConicsGivePointsOnBoth)
{
    std::mt19937 rng(99);
    std::uniform_real_distribution<double> pos(-5, 5), rad(0.5, 5);
    // Totals over all rounds. A single round may have no crossings, so without them the loops
    // could pass while checking nothing.
    int found_line = 0, found_circle = 0, found_conic = 0;
    for (int round = 0; round < 45; ++round) {
        Sample s1 = random_conic(rng, kTypes[round % 3]);
        // Changes once every three rounds while the first kind changes each round, so nine rounds
        // cover all ordered pairs of kinds and 45 rounds cover each pair five times.
        Sample s2 = random_conic(rng, kTypes[(round / 3) % 3]);
        Record a, b;
        ASSERT_EQ(conic_through_five_points(s1.points, a.r), 1);
        ASSERT_EQ(conic_through_five_points(s2.points, b.r), 1);
        Eq e1 = normalised(solve_independently(s1.points));
        Eq e2 = normalised(solve_independently(s2.points));

        Vec2 p1{pos(rng), pos(rng)}, p2{pos(rng), pos(rng)};
        Vec2 lp[2];
        double ls[2];
        int n = conic_intersect_line(a.r, &p1, &p2, 0, lp, ls);
        // Zero is a valid answer for curves that miss each other; a negative value reports an
        // error.
        ASSERT_GE(n, 0);
        for (int i = 0; i < n; ++i) {
            EXPECT_LT(off_curve(e1, lp[i]), 1e-8);
            // The line parameter is 0 at p1 and 1 at p2, so it must reproduce the crossing by
            // linear interpolation.
            EXPECT_NEAR(lp[i].x, p1.x + ls[i] * (p2.x - p1.x), 1e-9);
            EXPECT_NEAR(lp[i].y, p1.y + ls[i] * (p2.y - p1.y), 1e-9);
        }
        found_line += n;

        Vec2 centre{pos(rng), pos(rng)};
        double r = rad(rng);
        Vec2 cp[4];
        double ca[4];
        n = conic_intersect_circle(&centre, cp, ca, r, a.r);
        ASSERT_GE(n, 0);
        for (int i = 0; i < n; ++i) {
            EXPECT_LT(off_curve(e1, cp[i]), 1e-7);
            EXPECT_NEAR((double)dist(cp[i], centre), r, 1e-9);
            // The value returned with each crossing is an angle in radians about the circle's
            // centre, not a parameter of the conic.
            EXPECT_NEAR(cp[i].x, centre.x + r * std::cos(ca[i]), 1e-9);
        }
        found_circle += n;

        Vec2 pp[4];
        double pt[4];
        n = conic_intersect_conic(a.r, b.r, pp, pt);
        ASSERT_GE(n, 0);
        for (int i = 0; i < n; ++i) {
            EXPECT_LT(off_curve(e1, pp[i]), 1e-6) << "round " << round;
            EXPECT_LT(off_curve(e2, pp[i]), 1e-6) << "round " << round;
            Vec2 back;
            // The returned parameters belong to the second conic, so they have to be evaluated on
            // b and not on a.
            ASSERT_EQ(conic_point_at(b.r, &back, pt[i]), 1);
            EXPECT_NEAR(back.x, pp[i].x, 1e-12);
        }
        found_conic += n;
    }
    EXPECT_GT(found_line, 10);
    EXPECT_GT(found_circle, 10);
    EXPECT_GT(found_conic, 10);
}

TEST(ConicCrossings, ParabolaAndEllipseWithParallelDistinctAxes)
{
    // Ellipse x²/4 + y²/3 = 1; parabola (y − 0.5)² = 2(x + 1), whose axis
    // y = 0.5 is parallel to the ellipse's but not the same line.
    Vec2 f1{-1, 0}, f2{1, 0}, through{2, 0}, focus{-0.5, 0.5}, vertex{-1, 0.5};
    Record ellipse, parabola;
    // The distances from (2, 0) to the foci are 3 and 1, so 2a = 4 and b² = a² − c² = 4 − 1 = 3.
    ASSERT_EQ(conic_ellipse_from_foci(&through, &f1, &f2, ellipse.r), 1);
    // The focus is 0.5 from the vertex, which gives the factor 4 · 0.5 = 2 and the directrix x =
    // −1.5.
    ASSERT_EQ(conic_parabola_from_focus_vertex(&vertex, &focus, parabola.r), 1);
    // Both checks use the focal definitions of the curves, so they do not rely on the records'
    // coefficients. Each is zero exactly on its curve.
    auto on_ellipse = [&](const Vec2& p) { return (double)(dist(p, f1) + dist(p, f2) - 4); };
    auto on_parabola = [&](const Vec2& p) { return (double)(dist(p, focus) - (p.x + 1.5)); };
    // Both orders are tried because the arguments have different roles: the parameters returned
    // refer to the second one.
    const ConicRecord* order[2][2] = {{ellipse.r, parabola.r}, {parabola.r, ellipse.r}};
    for (auto& pair : order) {
        Vec2 pts[4];
        double ts[4];
        int n = conic_intersect_conic(pair[0], pair[1], pts, ts);
        // The parabola's vertex lies inside the ellipse, as 1/4 + 0.25/3 ≈ 0.33 is below 1, and
        // each arm leaves it once.
        EXPECT_EQ(n, 2);
        for (int i = 0; i < n; ++i) {
            EXPECT_NEAR(on_ellipse(pts[i]), 0, 1e-9) << pts[i].x << " " << pts[i].y;
            EXPECT_NEAR(on_parabola(pts[i]), 0, 1e-9) << pts[i].x << " " << pts[i].y;
        }
    }
}

TEST(ConicFoci, ConstructionsKeepTheFocalSumOrDifference)
{
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> pos(-5, 5), tdist(-3, 3);
    for (int round = 0; round < 40; ++round) {
        Vec2 f1{pos(rng), pos(rng)}, f2{pos(rng), pos(rng)}, p{pos(rng), pos(rng)};
        bool ellipse = round % 2 == 0;
        ld d1 = dist(p, f1), d2 = dist(p, f2);
        ld two_a = ellipse ? d1 + d2 : std::fabs(d1 - d2);
        EXPECT_NEAR(conic_focal_sum(&f2, &p, &f1, ellipse), (double)two_a, 1e-12);
        Record rec;
        int ok = ellipse ? conic_ellipse_from_foci(&p, &f1, &f2, rec.r)
                         : conic_hyperbola_from_foci(&p, &f1, &f2, rec.r);
        // With P almost equally far from both foci the hyperbola flattens towards their
        // perpendicular bisector, so no result is required there. The result of the call is
        // therefore checked only after this.
        if (!ellipse && two_a < 1e-3)
            continue;
        ASSERT_EQ(ok, 1) << "round " << round;
        for (int k = 0; k < 8; ++k) {
            double t = tdist(rng);
            Vec2 q;
            // A parameter may fall on a point at infinity, which has no coordinates to test.
            if (conic_point_at(rec.r, &q, t) != 1)
                continue;
            // The absolute value lets one check serve both branches, where the difference has
            // opposite signs.
            ld s = ellipse ? dist(q, f1) + dist(q, f2) : std::fabs(dist(q, f1) - dist(q, f2));
            // The tolerance grows with the distance from the focus, since coordinates far out
            // carry larger absolute rounding errors.
            EXPECT_NEAR((double)s, (double)two_a, 1e-8 * (1 + dist(q, f1))) << "round " << round;
        }
    }
    for (int round = 0; round < 20; ++round) {
        Vec2 v{pos(rng), pos(rng)}, f{pos(rng), pos(rng)};
        Record rec;
        ASSERT_EQ(conic_parabola_from_focus_vertex(&v, &f, rec.r), 1);
        ld p = dist(v, f);
        // Unit vector from vertex to focus; projecting on it gives a signed distance to the
        // directrix. With V = (0, 0) and F = (1, 0), the point (1, 2) is 2 from both the focus and
        // the line x = −1.
        ld ux = (f.x - v.x) / p, uy = (f.y - v.y) / p;
        for (int k = 0; k < 8; ++k) {
            Vec2 q;
            ASSERT_EQ(conic_point_at(rec.r, &q, tdist(rng)), 1);
            // Distance to the directrix through 2V − F, perpendicular to the axis.
            ld to_directrix = (q.x - (2 * v.x - f.x)) * ux + (q.y - (2 * v.y - f.y)) * uy;
            EXPECT_NEAR((double)dist(q, f), (double)to_directrix, 1e-8 * (1 + dist(q, f)));
        }
    }
}

TEST(ConicFoci, HyperbolasWhoseAsymptoteMeetsAFixedDirection)
{
    // Foci 4 apart: a = 1, √2, √3 give asymptotes at π/3, π/4 and π/6 from
    // the focal axis; both orders of the foci.
    const double as[3] = {1.0, std::sqrt(2.0), std::sqrt(3.0)};
    const Vec2 left{0, 0}, right{4, 0};
    // Half the focal distance is 2, so the asymptote's angle to the axis has cosine a/2: a = 1
    // gives 1/2, hence π/3.
    for (double a : as) {
        for (int swapped = 0; swapped < 2; ++swapped) {
            SCOPED_TRACE(testing::Message() << "a " << a << " swapped " << swapped);
            const Vec2& f1 = swapped ? right : left;
            const Vec2& f2 = swapped ? left : right;
            // This is the vertex nearer the left focus. Its distances to the foci are 2 − a and 2
            // + a, so the difference is 2a; for a = 1 they are 1 and 3.
            Vec2 p{2 - a, 0};
            Record rec;
            // EXPECT rather than ASSERT, so one failing combination does not hide the results of
            // the others.
            EXPECT_EQ(conic_hyperbola_from_foci(&p, &f1, &f2, rec.r), 1);
            EXPECT_EQ(rec.r->shape.type, CONIC_HYPERBOLA);
            // The parameter origin stays at the point found along the focal
            // axis from F1.
            Vec2 origin{};
            EXPECT_EQ(conic_point_at(rec.r, &origin, 0.0), 1);
            // The origin is the vertex farther from F1. For a = 1 that is x = 3 with F1 at 0, and
            // x = 1 with F1 at 4.
            EXPECT_NEAR(origin.x, swapped ? 2 - a : 2 + a, 1e-12);
            EXPECT_NEAR(origin.y, 0, 1e-12);
            // These values stay clear of 1 and −1, where a hyperbola has its points at infinity.
            for (double t : {-3.0, -0.5, 0.3, 2.0}) {
                Vec2 q{};
                EXPECT_EQ(conic_point_at(rec.r, &q, t), 1);
                EXPECT_NEAR((double)std::fabs(dist(q, f1) - dist(q, f2)), 2 * a, 1e-9);
            }
        }
    }
}

TEST(ConicDrawing, PolylineLiesOnTheCurveInsideItsRectangle)
{
    std::mt19937 rng(31);
    std::uniform_real_distribution<double> pos(-6, 6), side(1, 12);
    int drawn = 0;
    for (int round = 0; round < 60; ++round) {
        Sample s = random_conic(rng, kTypes[round % 3]);
        Record rec;
        ASSERT_EQ(conic_through_five_points(s.points, rec.r), 1);
        Eq e = normalised(solve_independently(s.points));
        Vec2 lo{pos(rng), pos(rng)};
        // The sides are at least 1, so lo stays below hi in both coordinates, as the clipping
        // requires.
        Vec2 hi{lo.x + side(rng), lo.y + side(rng)};
        GeoCrossings pieces;
        int visible = conic_visible_pieces(&pieces, &lo, rec.r, &hi);
        ASSERT_GE(visible, 0) << "round " << round;
        // With null for the pieces the call only answers whether something is visible, and the
        // answer must not change.
        EXPECT_EQ(conic_visible_pieces(nullptr, &lo, rec.r, &hi), visible);
        if (!visible)
            continue;
        int32_t count = 0;
        Vec2* pts = nullptr;
        // Allocates the points, which conic_polyline_free must release. The checks up to that call
        // are EXPECTs, so a failing one still reaches it.
        ASSERT_EQ(conic_polyline(&pieces, rec.r, &count, &pts, CONIC_DRAW_TOLERANCE), 1);
        EXPECT_GT(count, 0) << "round " << round;
        // The points come in pairs, each pair a separate segment, so an odd count would leave an
        // end without its partner.
        EXPECT_EQ(count % 2, 0);
        for (int i = 0; i < count; ++i) {
            EXPECT_LT(off_curve(e, pts[i]), 1e-7) << "round " << round;
            EXPECT_GE(pts[i].x, lo.x - 1e-7);
            EXPECT_LE(pts[i].x, hi.x + 1e-7);
            EXPECT_GE(pts[i].y, lo.y - 1e-7);
            EXPECT_LE(pts[i].y, hi.y + 1e-7);
        }
        for (int i = 0; i + 1 < count; i += 2) {
            // End points on the curve say nothing about the stretch between them; the midpoint
            // shows how far the chord strays from the arc.
            Vec2 mid{(pts[i].x + pts[i + 1].x) / 2, (pts[i].y + pts[i + 1].y) / 2};
            EXPECT_LT(off_curve(e, mid), 0.05) << "round " << round;
        }
        drawn += count > 0;
        conic_polyline_free(pts);
    }
    EXPECT_GT(drawn, 10);
}

namespace {

// Hands over only the data pointer, so the list must contain five points.
bool fit(Record& rec, std::vector<Vec2> pts)
{
    return conic_through_five_points(pts.data(), rec.r) == 1;
}

// Pieces may run through infinite t. When ta < tb the piece is the plain interval; otherwise it
// goes up from ta and returns from below to tb. With ta = 2 and tb = −3, t = 5 is inside and t = 1
// is not.
bool in_piece(double t, double ta, double tb)
{
    return ta < tb ? (ta <= t && t <= tb) : (t <= tb || t >= ta);
}

} // namespace

TEST(ConicEdges, FitsOfSpecialPointSets)
{
    Record equal;
    std::vector<Vec2> twice = {{0, 0}, {1, 2}, {1, 2}, {3, 1}, {-1, 4}};
    EXPECT_EQ(conic_through_five_points(twice.data(), equal.r), -3);
    // A failed fit leaves an empty record: no type, and points reset to zero even where the input
    // was (1, 2).
    EXPECT_EQ(equal.r->shape.type, CONIC_NONE);
    EXPECT_EQ(equal.r->points[2].x, 0);
    Vec2 copy[5] = {{9, 9}};
    EXPECT_EQ(conic_copy_points(copy, equal.r), -2);
    // The copy reports an error yet still writes, so the starting 9 is replaced by the empty
    // record's 0.
    EXPECT_EQ(copy[0].x, 0);
    Vec2 p;
    EXPECT_EQ(conic_point_at(equal.r, &p, 0.5), -3);

    Record lines;
    // Three points on the x axis rule out a proper conic. The other two lie on x = 0, so the curve
    // is the pair of lines xy = 0.
    ASSERT_TRUE(fit(lines, {{1, 0}, {2, 0}, {3, 0}, {0, 1}, {0, -2}}));
    EXPECT_EQ(lines.r->shape.type, CONIC_TWO_LINES);
    // The base is the point where the two lines cross, here the origin, held in homogeneous form.
    EXPECT_NEAR(lines.r->shape.base.x / lines.r->shape.base.w, 0, 1e-12);
    EXPECT_NEAR(lines.r->shape.base.y / lines.r->shape.base.w, 0, 1e-12);
    for (double t : {-2.0, -0.3, 0.4, 3.0}) {
        ASSERT_EQ(conic_point_at(lines.r, &p, t), 1);
        // The product vanishes on either line, so the check need not know which one t falls on.
        EXPECT_NEAR(p.x * p.y, 0, 1e-12) << t;
        double back;
        ASSERT_EQ(conic_parameter_of_point(&lines.r->shape, &p, 1, &back), 1);
        EXPECT_NEAR(back, t, 1e-12);
    }

    struct Case {
        const char* name;
        std::vector<Vec2> points;
        int circle;
    };
    // Sine and cosine of 45°, which put the fifth circle point at distance 2 from the centre (1,
    // 1), like the other four.
    const double h = std::sqrt(0.5);
    // The second set is symmetric about the origin apart from its last point and fits 1.9x² −
    // 1.5xy + 0.6y² = 1, an ellipse with a mixed term and unequal axes.
    const Case cases[] = {
        {"circle", {{3, 1}, {1, 3}, {-1, 1}, {1, -1}, {1 + 2 * h, 1 + 2 * h}}, 1},
        {"tilted ellipse", {{1, 1}, {-1, -1}, {0.5, -0.5}, {-0.5, 0.5}, {0.8, 0.2}}, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Record rec;
        ASSERT_TRUE(fit(rec, k.points));
        // Starts at −1, which neither expected value matches, so a flag left unwritten would fail.
        int flag = -1;
        EXPECT_EQ(conic_shape_type(&flag, rec.r), CONIC_ELLIPSE);
        EXPECT_EQ(flag, k.circle);
    }
}

TEST(ConicEdges, VisiblePiecesAndErrors)
{
    Record ellipse, parabola, hyperbola;
    ASSERT_TRUE(fit(ellipse, {{2, 0}, {0, 1}, {-2, 0}, {0, -1}, {std::sqrt(2.0), std::sqrt(0.5)}}));
    ASSERT_TRUE(fit(parabola, {{0, 0}, {1, 1}, {-1, 1}, {2, 4}, {-2, 4}}));
    // Points of x² − y² = 1 on both branches: for (2, √3), 4 − 3 = 1.
    ASSERT_TRUE(fit(hyperbola, {{1, 0}, {-1, 0}, {2, std::sqrt(3.0)}, {-2, std::sqrt(3.0)},
                                {2, -std::sqrt(3.0)}}));

    GeoCrossings pieces;
    Vec2 lo{-5, -5}, hi{5, 5};
    ASSERT_EQ(conic_visible_pieces(&pieces, &lo, ellipse.r, &hi), 1);
    ASSERT_EQ(pieces.count, 4);
    // A fully visible ellipse comes as two pieces: −100 to 0, then 0 upwards through infinity and
    // back to −100. Together they cover every parameter.
    const double whole[4] = {-100, 0, 0, -100};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(pieces.params[i], whole[i]);

    // The corners give 1/4 + 0.25 = 0.5, below 1, so the rectangle is inside the ellipse and
    // touches none of the curve. The count must drop from 4 to 0 in the reused result.
    Vec2 inner_lo{-1, -0.5}, inner_hi{1, 0.5};
    EXPECT_EQ(conic_visible_pieces(&pieces, &inner_lo, ellipse.r, &inner_hi), 0);
    EXPECT_EQ(pieces.count, 0);

    // The curve y = x² enters this rectangle at (1, 1) and leaves at (2, 4).
    Vec2 plo{0.5, 1}, phi{3, 4};
    ASSERT_EQ(conic_visible_pieces(&pieces, &plo, parabola.r, &phi), 1);
    ASSERT_EQ(pieces.count, 2);
    EXPECT_LT(pieces.params[0], pieces.params[1]);
    // The sum 3 and the difference 1 of the two x values fix them as 1 and 2 without assuming a
    // direction of travel.
    EXPECT_NEAR(pieces.points[0].x + pieces.points[1].x, 3, 1e-12);
    EXPECT_NEAR(std::fabs(pieces.points[0].x - pieces.points[1].x), 1, 1e-12);

    Vec2 big_lo{-6, -6}, big_hi{6, 6};
    ASSERT_EQ(conic_visible_pieces(&pieces, &big_lo, hyperbola.r, &big_hi), 1);
    ASSERT_EQ(pieces.count, 4);
    for (int i = 0; i < pieces.count; i += 2) {
        // Parameters 1 and −1 are at infinity, so a piece containing either would join the two
        // branches across the drawing.
        EXPECT_FALSE(in_piece(1.0, pieces.params[i], pieces.params[i + 1]));
        EXPECT_FALSE(in_piece(-1.0, pieces.params[i], pieces.params[i + 1]));
    }

    EXPECT_EQ(conic_visible_pieces(&pieces, &hi, ellipse.r, &lo), -2);
    Vec2 a{0, 0}, b{1, 1}, pts[4];
    EXPECT_EQ(conic_intersect_line(ellipse.r, &a, &b, 1, pts, nullptr), -2);
    EXPECT_EQ(conic_intersect_circle(&a, pts, nullptr, 0.0, ellipse.r), -2);
    // A conic shares all its points with itself, so there is no finite list of crossings and the
    // call reports an error.
    EXPECT_EQ(conic_intersect_conic(ellipse.r, ellipse.r, pts, nullptr), -2);
    Record empty;
    // An empty record, by contrast, counts as a curve without points: no crossings and no error.
    EXPECT_EQ(conic_intersect_conic(ellipse.r, empty.r, pts, nullptr), 0);
    EXPECT_EQ(conic_intersect_line(empty.r, &a, &b, 0, pts, nullptr), 0);
}

TEST(ConicEdges, TwoEllipsesMeetInFourPoints)
{
    Record wide, tall;
    ASSERT_TRUE(fit(wide, {{2, 0}, {0, 1}, {-2, 0}, {0, -1}, {std::sqrt(2.0), std::sqrt(0.5)}}));
    ASSERT_TRUE(fit(tall, {{1, 0}, {0, 2}, {-1, 0}, {0, -2}, {std::sqrt(0.5), std::sqrt(2.0)}}));
    Vec2 pts[4];
    double ts[4];
    ASSERT_EQ(conic_intersect_conic(wide.r, tall.r, pts, ts), 4);
    // Subtracting x²/4 + y² = 1 from x² + y²/4 = 1 gives x² = y², so 5x²/4 = 1 and |x| = |y| =
    // 2/√5 ≈ 0.894.
    const double c = 2 / std::sqrt(5.0);
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(std::fabs(pts[i].x), c, 1e-9);
        EXPECT_NEAR(std::fabs(pts[i].y), c, 1e-9);
        Vec2 back;
        ASSERT_EQ(conic_point_at(tall.r, &back, ts[i]), 1);
        // Exact equality: a returned point is the very value the second conic gives at the
        // returned parameter.
        EXPECT_EQ(back.x, pts[i].x);
        // The absolute values above would also accept one corner found four times; distinct
        // parameters show that the four points differ.
        for (int j = 0; j < i; ++j)
            EXPECT_GT(std::fabs(ts[i] - ts[j]), 1e-6);
    }
}
