// The polygon and conic cases of the solver: edge numbering, the convex
// order, shared vertices, and crossings with ellipses against roots polished
// by Newton's method on both equations.

#include <algorithm>

#include "inters_fixture.h"
#include "kernel/kinds/conic.h"
#include "kernel/locus_samples.h"
#include "kernel/polygon_constructors.h"

namespace {

// An ellipse with centre c, semi-axes a, b, turned by phi.
struct Ellipse {
    Vec2 c;
    double a, b, phi;
    // The parameter s is the angle in the ellipse's equation, not the direction seen from the
    // centre, so equal steps of s are not equal steps of direction. s = 0 gives the end of the
    // semi-axis a, and phi turns the result counter-clockwise.
    Vec2 at(double s) const
    {
        double x = a * std::cos(s), y = b * std::sin(s);
        return Vec2{c.x + x * std::cos(phi) - y * std::sin(phi), c.y + x * std::sin(phi) + y * std::cos(phi)};
    }
    // (x/a)² + (y/b)² − 1 in the ellipse's own axes, and its gradient.
    long double f(long double px, long double py, long double* gx = nullptr, long double* gy = nullptr) const
    {
        // The offset from the centre is turned back by phi to give u and v along the ellipse's own
        // axes. The gradient then follows from the chain rule, with du/dx = cp and dv/dx = -sp. gx
        // and gy must be passed together: gy is written whenever gx is set.
        long double dx = px - c.x, dy = py - c.y;
        long double cp = std::cos((long double)phi), sp = std::sin((long double)phi);
        long double u = dx * cp + dy * sp, v = -dx * sp + dy * cp;
        long double A = (long double)a * a, B = (long double)b * b;
        if (gx) {
            *gx = 2 * u / A * cp - 2 * v / B * sp;
            *gy = 2 * u / A * sp + 2 * v / B * cp;
        }
        return u * u / A + v * v / B - 1;
    }
};

// Newton's method on two equations from a start point; false when it does
// not settle.
template <class F, class G>
bool polish(F f, G g, long double* x, long double* y)
{
    // The loop may also end by running out of its 60 rounds, so leaving it proves nothing; the
    // residuals tested at the end decide the result.
    for (int i = 0; i < 60; ++i) {
        long double fx, fy, gx, gy;
        long double fv = f(*x, *y, &fx, &fy), gv = g(*x, *y, &gx, &gy);
        // The determinant is zero where the two gradients are parallel or one vanishes. The linear
        // system then has no single solution, and the division below would fail.
        long double det = fx * gy - fy * gx;
        if (det == 0)
            return false;
        // Cramer's rule for fx·dx + fy·dy = fv and gx·dx + gy·dy = gv, the linearised equations at
        // the current point.
        long double dx = (fv * gy - gv * fy) / det, dy = (fx * gv - gx * fv) / det;
        *x -= dx;
        *y -= dy;
        if (std::fabs((double)dx) + std::fabs((double)dy) < 1e-17)
            break;
    }
    return std::fabs((double)f(*x, *y, nullptr, nullptr)) < 1e-12 && std::fabs((double)g(*x, *y, nullptr, nullptr)) < 1e-12;
}

// The crossings of the ellipse with the curve g = 0: sign changes of g along
// the ellipse, each polished by Newton. near_tangent is set where the test's
// own count is unreliable: a crossing at a small angle, or a dip of |g|
// towards zero without a sign change.
template <class G>
std::vector<Vec2> crossings_with(const Ellipse& e, G g, bool* near_tangent)
{
    std::vector<Vec2> out;
    // One step is about 0.0016 radians. Two crossings inside the same step leave the sign of g
    // unchanged and would be missed; the dip check below exists for them.
    const int n = 4000;
    *near_tangent = false;
    auto ef = [&](long double x, long double y, long double* gx, long double* gy) { return e.f(x, y, gx, gy); };
    std::vector<double> v(n + 1);
    // Sample n comes round to the angle of sample 0, so the last interval closes the ellipse.
    for (int i = 0; i <= n; ++i) {
        Vec2 p = e.at(2 * kPi * i / n);
        v[size_t(i)] = (double)g(p.x, p.y, nullptr, nullptr);
    }
    for (int i = 1; i <= n; ++i) {
        if (v[size_t(i)] != 0 && (v[size_t(i)] > 0) == (v[size_t(i - 1)] > 0)) {
            // The test i < n keeps v[i + 1] inside the array. A sample counts as a dip when |g| is
            // no larger than at both neighbours and below 1e-2.
            if (i < n && (v[size_t(i + 1)] > 0) == (v[size_t(i)] > 0) &&
                std::fabs(v[size_t(i)]) <= std::fabs(v[size_t(i - 1)]) &&
                std::fabs(v[size_t(i)]) <= std::fabs(v[size_t(i + 1)]) && std::fabs(v[size_t(i)]) < 1e-2)
                *near_tangent = true;
            continue;
        }
        // The sample at the end of the interval is at most one step from the crossing, which is
        // close enough to start Newton's method.
        Vec2 p = e.at(2 * kPi * i / n);
        long double x = p.x, y = p.y, fx, fy, gx, gy;
        if (!polish(ef, g, &x, &y)) {
            *near_tangent = true;
            continue;
        }
        ef(x, y, &fx, &fy);
        g(x, y, &gx, &gy);
        // The cross product of the gradients over the product of their lengths is the sine of the
        // angle between the curves. Below 1e-2, about 0.6 degrees, the root is still added, but
        // the flag tells the caller to drop the trial.
        double sine = double(std::fabs(fx * gy - fy * gx) / std::sqrt((fx * fx + fy * fy) * (gx * gx + gy * gy)));
        if (sine < 1e-2)
            *near_tangent = true;
        out.push_back(Vec2{double(x), double(y)});
    }
    return out;
}

// The conic's own parameter of a point on it: the t whose point
// base + 2t·tangent + t²·far (homogeneous) is the point. Each coordinate
// gives a quadratic in t; of their roots the one whose point lies nearest.
double shape_parameter(const ConicShape& s, Vec2 q)
{
    long double best_t = 0, best_d = INFINITY;
    // Evaluates the homogeneous point and keeps t if it lies nearer to q than the best so far.
    // Where w is 0 the distance is infinite or NaN, the comparison fails, and such a t is never
    // chosen.
    auto consider = [&](long double t) {
        long double w = s.base.w + 2 * t * s.tangent.w + t * t * s.far.w;
        long double x = (s.base.x + 2 * t * s.tangent.x + t * t * s.far.x) / w;
        long double y = (s.base.y + 2 * t * s.tangent.y + t * t * s.far.y) / w;
        long double d = std::hypot(x - q.x, y - q.y);
        if (d < best_d) {
            best_d = d;
            best_t = t;
        }
    };
    const long double coordinates[2][3] = {{s.base.x, s.tangent.x, s.far.x}, {s.base.y, s.tangent.y, s.far.y}};
    const long double along[2] = {q.x, q.y};
    for (int k = 0; k < 2; ++k) {
        // Setting base + 2t·tangent + t²·far equal to q times the same expression in w, and
        // collecting powers of t, gives a, b and c. A root matches q in this one coordinate only,
        // so it may belong to another point of the conic; consider() sorts that out by distance.
        long double a = coordinates[k][2] - along[k] * s.far.w;
        long double b = 2 * (coordinates[k][1] - along[k] * s.tangent.w);
        long double c = coordinates[k][0] - along[k] * s.base.w;
        long double disc = b * b - 4 * a * c;
        // With no t² term the equation is linear and has the one root -c / b.
        if (std::fabs(a) < 1e-300L) {
            if (b != 0)
                consider(-c / b);
        } else if (disc >= 0) {
            long double root = std::sqrt(disc);
            // The root is given the sign opposite to b, so the two terms add up instead of
            // cancelling. The other solution comes from the product of the roots, c / a. If first
            // is 0, both roots are 0 and nothing is left to try.
            long double first = (-b - (b < 0 ? -root : root)) / (2 * a);
            consider(first);
            if (first != 0)
                consider(c / (a * first));
        }
    }
    return double(best_t);
}

}  // namespace

// Adds builders for polygons and conics made from free points in the fixture's list. Each builder
// recomputes its object before returning it, so a test can hand it straight to the solver.
class ShapesTest : public IntersTest {
protected:
    // The order of the vertices fixes the edge numbers the tests expect: edge k starts at vertex
    // k, and the last edge returns to vertex 0.
    FigObject* polygon(std::initializer_list<Vec2> vertices)
    {
        std::vector<FigObject*> points;
        for (Vec2 v : vertices)
            points.push_back(pt(v));
        FigObject* p = obj_create_polygon(list, int32_t(points.size()), points.data());
        obj_recompute(p);
        return p;
    }
    // The five parameters run from 0.3 to 5.1, less than a full turn, so the points are distinct
    // and determine the ellipse.
    FigObject* conic(const Ellipse& e)
    {
        FigObject* points[5];
        for (int i = 0; i < 5; ++i)
            points[i] = pt(e.at(0.3 + 1.2 * i));
        FigObject* c = obj_create_conic5pts(list, points);
        obj_recompute(c);
        return c;
    }
    Ellipse random_ellipse(double span)
    {
        // The braces evaluate their arguments from left to right, so a given seed yields the same
        // ellipses. a may be smaller than b, and half a turn of phi covers every orientation.
        return Ellipse{rnd_point(span), rnd(0.8, 3), rnd(0.5, 2.5), rnd(0, kPi)};
    }
};

TEST_F(ShapesTest, PolygonEdgeCases)
{
    // A non-convex arrow whose vertex 2 at (2, 1) is reflex.
    FigObject* arrow = polygon({{0, 0}, {4, 0}, {2, 1}, {4, 2}, {0, 2}});
    FigObject* square = polygon({{0, 0}, {2, 0}, {2, 2}, {0, 2}});
    FigObject* square2 = polygon({{1, -1}, {3, -1}, {3, 1}, {1, 1}});
    FigObject* tilted = polygon({{2, 0}, {3, 1}, {2, 2}, {1, 1}});
    // Only the apex (1, 0) touches the square, in the middle of its edge 0.
    FigObject* wedge = polygon({{0.5, -1}, {1.5, -1}, {1, 0}});
    ASSERT_TRUE(arrow && square && square2 && tilted && wedge);
    struct Case {
        const char* name;
        FigObject* first;
        FigObject* second;
        // With 1, crossings off the drawn part of a ray or segment are dropped and the others keep
        // their indexes. The ray case expects index 1 alone, because index 0 at (0, 1) lies behind
        // the start.
        int restrict_flag;
        // For two polygons the index is the first's edge times the second's edge count, plus the
        // second's edge: edge 3 of tilted with edge 2 of square2 gives 3·4 + 2 = 14. A circle has
        // two indexes for each edge, 2k and 2k + 1, and a tangency fills both with the same point.
        std::vector<Expected> want;
    } const cases[] = {
        {"a line across a non-convex polygon: each crossing takes its edge's number",
         straight(0, {-1, 1.5}, {5, 1.5}), arrow, 0, {{2, {3, 1.5}}, {4, {0, 1.5}}}},
        {"a line through a vertex: only the edge starting there", straight(0, {5, 1}, {-1, 1}), arrow, 0, {{2, {2, 1}}, {4, {0, 1}}}},
        {"a convex polygon: index 0 has the smaller line parameter", straight(0, {3, 1}, {-1, 1}), square, 0,
         {{0, {2, 1}}, {1, {0, 1}}}},
        {"a ray starting inside keeps its forward crossing", straight(1, {1, 1}, {3, 1}), square, 1, {{1, {2, 1}}}},
        {"a vertex of the second polygon on an edge of the first comes twice", square, wedge, 0,
         {{1, {1, 0}}, {2, {1, 0}}}},
        {"shared vertices: each own edge takes its start, the other's edges both ends", tilted, square2, 0,
         {{5, {3, 1}}, {6, {3, 1}}, {14, {1, 1}}, {15, {1, 1}}}},
        {"a circle tangent to every edge of a square", round({1, 1}, {2, 1}), square, 0,
         {{0, {1, 0}}, {1, {1, 0}}, {2, {2, 1}}, {3, {2, 1}}, {4, {1, 2}}, {5, {1, 2}}, {6, {0, 1}}, {7, {0, 1}}}},
    };
    for (const Case& c : cases) {
        std::vector<IntersectionSlot> got = solve(c.first, c.second, c.restrict_flag);
        EXPECT_TRUE(same_slots(got, c.want, 1e-12)) << c.name;
    }
    FigObject* edge = obj_create_edge_polygon(list, square, 0);
    ASSERT_NE(edge, nullptr);
    // An edge cannot be paired with the polygon it belongs to, in either order, but it can with
    // another polygon.
    EXPECT_EQ(obj_inters_pair_valid(edge, square), 0);
    EXPECT_EQ(obj_inters_pair_valid(square, edge), 0);
    EXPECT_EQ(obj_inters_pair_valid(edge, square2), 1);
    // Two polygons need a slot for each pair of edges, 5·4 = 20. A line needs two for a convex
    // polygon but one per edge for the arrow, and a circle needs two per edge.
    EXPECT_EQ(obj_inters_solution_count(arrow, square), 20);
    EXPECT_EQ(obj_inters_solution_count(square, straight(0, {0, 0}, {1, 0})), 2);
    EXPECT_EQ(obj_inters_solution_count(arrow, straight(0, {0, 0}, {1, 0})), 5);
    EXPECT_EQ(obj_inters_solution_count(arrow, round({0, 0}, {1, 0})), 10);
}

TEST_F(ShapesTest, LineAndEllipseByLineParameter)
{
    random15_seed(5505);
    int compared = 0;
    for (int trial = 0; trial < 150; ++trial) {
        Ellipse e = random_ellipse(2);
        FigObject* c = conic(e);
        Vec2 p0 = rnd_point(4), p1 = rnd_point(1.5);
        // Shifting p1 to the neighbourhood of the ellipse's centre makes it likely that the line
        // meets the ellipse.
        p1 = Vec2{p1.x + e.c.x, p1.y + e.c.y};
        FigObject* line = straight(trial % 2 ? 2 : 0, p0, p1);
        bool near_tangent = false;
        long double dx = p1.x - p0.x, dy = p1.y - p0.y;
        // The line as g = 0: the cross product with its direction.
        auto g = [&](long double x, long double y, long double* gx, long double* gy) {
            if (gx) {
                *gx = -dy;
                *gy = dx;
            }
            return (x - p0.x) * dy * -1 + (y - p0.y) * dx;
        };
        std::vector<Vec2> roots = crossings_with(e, g, &near_tangent);
        if (near_tangent || !c)
            continue;
        // The projection on the line's direction, 0 at p0 and 1 at p1. Sorting by it gives the
        // indexes the solver must assign.
        auto t_of = [&](Vec2 p) { return ((p.x - p0.x) * dx + (p.y - p0.y) * dy) / (dx * dx + dy * dy); };
        std::sort(roots.begin(), roots.end(), [&](Vec2 l, Vec2 r) { return t_of(l) < t_of(r); });
        // kept takes its indexes from the full list: with roots at t = -0.2 and 0.4 on a segment,
        // all holds 0 and 1 while kept holds only index 1.
        std::vector<Expected> all, kept;
        for (size_t i = 0; i < roots.size(); ++i) {
            all.push_back({int32_t(i), roots[i]});
            double t = double(t_of(roots[i]));
            if (trial % 2 == 0 || (t >= 0 && t <= 1))
                kept.push_back({int32_t(i), roots[i]});
        }
        EXPECT_TRUE(same_slots(solve(line, c, 0), all, 1e-7)) << "trial " << trial;
        EXPECT_TRUE(same_slots(solve(c, line, 1), kept, 1e-7)) << "trial " << trial;
        compared += int(roots.size());
    }
    // Skipped trials compare nothing, so this keeps the test from passing on empty work.
    EXPECT_GT(compared, 100);
}

TEST_F(ShapesTest, CircleAndEllipseByAngleOnTheCircleAndTwoEllipses)
{
    random15_seed(6606);
    int compared = 0;
    for (int trial = 0; trial < 100; ++trial) {
        Ellipse e = random_ellipse(1.5);
        FigObject* c = conic(e);
        Vec2 centre = rnd_point(2);
        double r = rnd(0.5, 3);
        FigObject* circle = round(centre, Vec2{centre.x + r, centre.y});
        auto g = [&](long double x, long double y, long double* gx, long double* gy) {
            if (gx) {
                *gx = 2 * (x - centre.x);
                *gy = 2 * (y - centre.y);
            }
            return (x - centre.x) * (x - centre.x) + (y - centre.y) * (y - centre.y) - (long double)r * r;
        };
        bool near_tangent = false;
        std::vector<Vec2> roots = crossings_with(e, g, &near_tangent);
        if (near_tangent || !c)
            continue;
        std::sort(roots.begin(), roots.end(),
                  [&](Vec2 l, Vec2 rr) { return polar_angle(centre, l) < polar_angle(centre, rr); });
        std::vector<Expected> want;
        for (size_t i = 0; i < roots.size(); ++i)
            want.push_back({int32_t(i), roots[i]});
        // The conic comes first here, yet the numbering must still follow the angle on the circle.
        EXPECT_TRUE(same_slots(solve(c, circle, 0), want, 1e-7)) << "trial " << trial;
        compared += int(roots.size());

        // Two ellipses: the points numbered by the second conic's own
        // parameter.
        Ellipse e2 = random_ellipse(1.5);
        FigObject* c2 = conic(e2);
        auto g2 = [&](long double x, long double y, long double* gx, long double* gy) { return e2.f(x, y, gx, gy); };
        // crossings_with clears near_tangent at its start, so the flag now speaks for the two
        // ellipses alone.
        std::vector<Vec2> roots2 = crossings_with(e, g2, &near_tangent);
        if (near_tangent || !c2)
            continue;
        // The parameter depends on how the conic's base, tangent and far points were chosen, so
        // the order has to be read from the shape of c2 itself, the second argument of solve.
        const ConicShape& shape = obj_conic_data(c2)->record->shape;
        std::sort(roots2.begin(), roots2.end(),
                  [&](Vec2 l, Vec2 rr) { return shape_parameter(shape, l) < shape_parameter(shape, rr); });
        std::vector<Expected> want2;
        for (size_t i = 0; i < roots2.size(); ++i)
            want2.push_back({int32_t(i), roots2[i]});
        EXPECT_TRUE(same_slots(solve(c, c2, 0), want2, 1e-7)) << "trial " << trial;
        compared += int(roots2.size());
    }
    EXPECT_GT(compared, 100);
}

TEST_F(ShapesTest, PolygonAgainstAChainByEdgeAndFraction)
{
    FigObject* square = polygon({{0, 0}, {2, 0}, {2, 2}, {0, 2}});
    // A chain crossing edge 3 (x = 0, from (0, 2) down) at y = 0.5, then
    // edge 0 at x = 7/6 and x = 0.5, with a sample exactly on edge 2 at
    // (1, 2) that both its segments report.
    LocusSampleList chain = {nullptr, nullptr};
    LocusSample* last = nullptr;
    for (Vec2 p : {Vec2{-1, 0.5}, Vec2{1, 0.5}, Vec2{1.5, -1}, Vec2{0.5, -1}, Vec2{0.5, 1}, Vec2{1, 2}, Vec2{1, 3}})
        last = locus_insert_sample(0, last, &chain, &p);
    IntersectionSlot table[12];
    inters_table_init(12, table);
    EXPECT_EQ(inters_polygon_chain(square, chain.head, 12, table), 5);
    std::vector<IntersectionSlot> got(table, table + 5);
    // Order follows the polygon, not the chain. The chain meets (0, 0.5) first, but edge 3 comes
    // last, so it takes index 4. On edge 0, x = 0.5 at fraction 0.25 precedes x = 7/6 at about
    // 0.58, though the chain reaches it later.
    EXPECT_TRUE(same_slots(got, {{0, {0.5, 0}}, {1, {7.0 / 6.0, 0}}, {2, {1, 2}}, {3, {1, 2}}, {4, {0, 0.5}}}, 1e-12));
    locus_free_samples(chain.head);
}

// Margin around the ends of a chain segment, as a fraction of its length. A root this close to a
// sample may fall on either side of the end by rounding, so the trial is not compared.
constexpr double kMarginShapes = 1e-6;

TEST_F(ShapesTest, EllipseAgainstAChainInChainOrder)
{
    random15_seed(1414);
    int compared = 0;
    for (int trial = 0; trial < 120; ++trial) {
        Ellipse e = random_ellipse(1);
        FigObject* c = conic(e);
        ASSERT_NE(c, nullptr);
        // A random polyline with a break after its third sample.
        LocusSampleList chain = {nullptr, nullptr};
        LocusSample* last = nullptr;
        std::vector<Vec2> points;
        for (int i = 0; i < 7; ++i) {
            Vec2 p = rnd_point(4);
            points.push_back(p);
            last = locus_insert_sample(0, last, &chain, &p);
            if (i == 2)
                last->break_after = 1;
        }
        // The roots of f along each drawn segment, f quadratic in s from
        // its values at 0, ½ and 1.
        std::vector<Vec2> want;
        bool unsure = false;
        for (size_t i = 0; i + 1 < points.size(); ++i) {
            // Sample 2 carries the break, so nothing is drawn from it to sample 3.
            if (i == 2)
                continue;
            Vec2 a = points[i], b = points[i + 1];
            auto at = [&](long double s) {
                return e.f(a.x + s * ((long double)b.x - a.x), a.y + s * ((long double)b.y - a.y));
            };
            // On a straight segment f is exactly qa·s² + qb·s + f0, so three values fix it. For
            // the ellipse with semi-axes 2 and 1 and the segment from (-3, 0.5) to (3, 0.5), the
            // values 1.5, -0.75, 1.5 give qa = 9, qb = -9, disc = 27 and s ≈ 0.211 and 0.789, that
            // is x ≈ ∓1.732.
            long double f0 = at(0), fh = at(0.5L), f1 = at(1);
            long double qa = 2 * f1 - 4 * fh + 2 * f0, qb = 4 * fh - f1 - 3 * f0, disc = qb * qb - 4 * qa * f0;
            // Relative to its own terms the discriminant is almost zero: the segment's line nearly
            // touches the ellipse, and rounding could decide between no root and two.
            if (std::fabs((double)disc) < 1e-6 * (double)(qb * qb + std::fabs((double)(4 * qa * f0))))
                unsure = true;
            if (disc < 0)
                continue;
            long double root = std::sqrt(disc), s[2] = {(-qb - root) / (2 * qa), (-qb + root) / (2 * qa)};
            if (s[1] < s[0])
                std::swap(s[0], s[1]);
            for (long double t : s) {
                if (std::fabs((double)t) < kMarginShapes || std::fabs((double)t - 1) < kMarginShapes)
                    unsure = true;
                if (t >= 0 && t <= 1)
                    want.push_back(Vec2{double(a.x + t * ((long double)b.x - a.x)), double(a.y + t * ((long double)b.y - a.y))});
            }
        }
        // Five drawn segments with at most two crossings each give at most 10 solutions, so the
        // cap of 20 plays no part in this comparison.
        IntersectionSlot table[20];
        inters_table_init(20, table);
        int n = inters_conic_chain(c, chain.head, 20, table);
        // Released before the unsure check, so a skipped trial frees its samples too. The table
        // holds its own points and stays readable.
        locus_free_samples(chain.head);
        locus_free_samples(chain.spare);
        if (unsure)
            continue;
        // This must stop the test on a mismatch, because the loop below reads want up to n.
        ASSERT_EQ(n, int(want.size())) << "trial " << trial;
        for (int k = 0; k < n; ++k) {
            EXPECT_EQ(table[k].index, k);
            EXPECT_NEAR(table[k].point.x, want[size_t(k)].x, 1e-8) << "trial " << trial << " solution " << k;
            EXPECT_NEAR(table[k].point.y, want[size_t(k)].y, 1e-8) << "trial " << trial << " solution " << k;
        }
        compared += n;
    }
    EXPECT_GT(compared, 150);

    // The count caps the solutions; missing arguments.
    FigObject* unit = conic(Ellipse{{0, 0}, 2, 1, 0});
    LocusSampleList across = {nullptr, nullptr};
    LocusSample* last = nullptr;
    for (Vec2 p : {Vec2{-3, 0.5}, Vec2{3, 0.5}, Vec2{3, -0.5}, Vec2{-3, -0.5}})
        last = locus_insert_sample(0, last, &across, &p);
    IntersectionSlot table[3];
    inters_table_init(3, table);
    // The path goes right at y = 0.5, down outside the ellipse and back left at y = -0.5, crossing
    // four times. With room for three, the last crossing at (-x, -0.5) is left out.
    EXPECT_EQ(inters_conic_chain(unit, across.head, 3, table), 3);
    double x = 2 * std::sqrt(0.75);
    EXPECT_TRUE(same_slots(std::vector<IntersectionSlot>(table, table + 3), {{0, {-x, 0.5}}, {1, {x, 0.5}}, {2, {x, -0.5}}}, 1e-12));
    // A missing chain returns -1; a count of zero or a missing table returns -2.
    EXPECT_EQ(inters_conic_chain(unit, nullptr, 3, table), -1);
    EXPECT_EQ(inters_conic_chain(unit, across.head, 0, table), -2);
    EXPECT_EQ(inters_conic_chain(unit, across.head, 3, nullptr), -2);
    locus_free_samples(across.head);
}
