// Intersection points in figures: creation at the nearest crossing or reuse
// of the point already there, the free index, refusals, and each point
// staying on its own index while the figure moves.

#include "inters_fixture.h"
#include "kernel/kinds/conic.h"

namespace {

struct Slot {
    bool defined;
    Vec2 point;
};

// Within 1e-6 of tangency the answer rests on tolerances.
bool near_tangent_line(Vec2 p0, Vec2 p1, Vec2 c, double r)
{
    double dx = p1.x - p0.x, dy = p1.y - p0.y;
    double dist = std::fabs((c.x - p0.x) * dy - (c.y - p0.y) * dx) / std::hypot(dx, dy);
    return std::fabs(dist - r) < 1e-6;
}

bool near_tangent_circles(Vec2 a, double ra, Vec2 b, double rb)
{
    double d = std::hypot(b.x - a.x, b.y - a.y);
    return std::fabs(d - (ra + rb)) < 1e-6 || std::fabs(d - std::fabs(ra - rb)) < 1e-6;
}

// Determinant of an n×n matrix (row-major, n ≤ 6), by elimination with
// partial pivoting in long double.
long double determinant(long double* m, int n)
{
    long double det = 1;
    for (int c = 0; c < n; ++c) {
        int pivot = c;
        for (int r = c + 1; r < n; ++r)
            if (std::fabs((double)m[r * n + c]) > std::fabs((double)m[pivot * n + c]))
                pivot = r;
        if (m[pivot * n + c] == 0)
            return 0;
        if (pivot != c) {
            for (int k = 0; k < n; ++k)
                std::swap(m[c * n + k], m[pivot * n + k]);
            det = -det;
        }
        det *= m[c * n + c];
        for (int r = c + 1; r < n; ++r) {
            long double f = m[r * n + c] / m[c * n + c];
            for (int k = c; k < n; ++k)
                m[r * n + k] -= f * m[c * n + k];
        }
    }
    return det;
}

// Coefficients of A x² + B xy + C y² + D x + E y + F through five points:
// the signed 5×5 minors of their rows.
void conic_through(const Vec2* p, long double out[6])
{
    long double rows[5][6];
    for (int i = 0; i < 5; ++i) {
        long double x = p[i].x, y = p[i].y;
        long double r[6] = {x * x, x * y, y * y, x, y, 1};
        std::copy(r, r + 6, rows[i]);
    }
    for (int j = 0; j < 6; ++j) {
        long double m[25];
        for (int i = 0; i < 5; ++i)
            for (int k = 0, c = 0; k < 6; ++k)
                if (k != j)
                    m[i * 5 + c++] = rows[i][k];
        out[j] = (j % 2 ? -1 : 1) * determinant(m, 5);
    }
}

}  // namespace

TEST_F(IntersTest, DraggingAPointOfAFivePointConicMovesItsCrossings)
{
    // Five points on the ellipse x²/9 + y²/4 = 1 and the line y = 0.5 from
    // left to right; the crossing nearer the west takes index 0.
    Vec2 at[5];
    FigObject* points[5];
    for (int i = 0; i < 5; ++i) {
        at[i] = Vec2{3 * std::cos(0.3 + 1.2 * i), 2 * std::sin(0.3 + 1.2 * i)};
        points[i] = pt(at[i]);
    }
    FigObject* conic = obj_create_conic5pts(list, points);
    ASSERT_NE(conic, nullptr);
    FigObject* line = straight(0, {-5, 0.5}, {5, 0.5});
    double x0 = 3 * std::sqrt(1 - 0.0625);
    Vec2 west{-x0, 0.5}, east{x0, 0.5};
    FigObject* w = obj_create_pointinter(list, conic, line, &west);
    FigObject* e = obj_create_pointinter(list, line, conic, &east);
    ASSERT_TRUE(w && e);
    EXPECT_EQ(index_of(w), 0);
    EXPECT_EQ(index_of(e), 1);
    // Point 0 pulled outwards and back in along its ray, then home.
    Vec2 home = at[0];
    int compared = 0;
    for (double scale : {1.0, 1.2, 1.5, 2.0, 0.9, 0.7, 0.5, 0.3, 1.0}) {
        at[0] = Vec2{home.x * scale, home.y * scale};
        move(points[0], at[0]);
        long double q[6];
        conic_through(at, q);
        // Along y = 0.5: (A) x² + (B y + D) x + (C y² + E y + F).
        long double y = 0.5, qa = q[0], qb = q[1] * y + q[3], qc = q[2] * y * y + q[4] * y + q[5];
        long double disc = qb * qb - 4 * qa * qc;
        Vec2 pw{0, 0}, pe{0, 0};
        bool dw = where(w, &pw), de = where(e, &pe);
        if (std::fabs((double)(disc / (qb * qb + std::fabs((double)(4 * qa * qc))))) < 1e-6)
            continue;
        if (disc < 0) {
            EXPECT_FALSE(dw || de) << scale;
            continue;
        }
        long double r = std::sqrt(disc), x1 = (-qb - r) / (2 * qa), x2 = (-qb + r) / (2 * qa);
        if (x2 < x1)
            std::swap(x1, x2);
        ASSERT_TRUE(dw && de) << scale;
        EXPECT_TRUE(near_point((double)x1, 0.5, pw, 1e-9)) << scale;
        EXPECT_TRUE(near_point((double)x2, 0.5, pe, 1e-9)) << scale;
        ++compared;
    }
    EXPECT_GE(compared, 6);
    EXPECT_EQ(index_of(w), 0);
    EXPECT_EQ(index_of(e), 1);
}

TEST_F(IntersTest, DraggedFigureKeepsEachPointOnItsOwnIndex)
{
    random15_seed(4404);
    // A line and a segment through the dragged point D, a circle about O
    // through Q and a circle about D through E: six intersection points.
    FigObject* d = pt(0.3, 0.2);
    FigObject* far = pt(4, 1);
    FigObject* line = obj_create_line2pts(list, d, far);
    FigObject* seg = obj_create_segment(list, d, pt(-3, 0.5));
    FigObject* c1 = obj_create_circle2pts(list, pt(0, 0), pt(2, 0));
    FigObject* c2 = obj_create_circle2pts(list, d, pt(1.8, 0.2));
    FigObject* pairs[3][2] = {{line, c1}, {seg, c1}, {c1, c2}};
    FigObject* inter[3][2];
    for (int k = 0; k < 3; ++k)
        for (int i = 0; i < 2; ++i) {
            inter[k][i] = obj_create_pointinter(list, pairs[k][0], pairs[k][1], nullptr);
            ASSERT_NE(inter[k][i], nullptr);
            EXPECT_EQ(index_of(inter[k][i]), i);
        }
    Vec2 at_d{0.3, 0.2};
    int checked = 0, undefined = 0;
    for (int step = 0; step < 400; ++step) {
        at_d.x = std::fmax(-3.5, std::fmin(3.5, at_d.x + rnd(-0.15, 0.15)));
        at_d.y = std::fmax(-3.5, std::fmin(3.5, at_d.y + rnd(-0.15, 0.15)));
        move(d, at_d);
        // Independent solutions of each pair, by index.
        Slot want[3][2] = {};
        bool skip = false;
        LineCircleRoots lr = line_circle_roots(at_d, Vec2{4, 1}, Vec2{0, 0}, 2);
        LineCircleRoots sr = line_circle_roots(at_d, Vec2{-3, 0.5}, Vec2{0, 0}, 2);
        double r2 = std::hypot(1.8 - at_d.x, 0.2 - at_d.y);
        CircleCircleRoots cr = circle_circle_roots(Vec2{0, 0}, 2, at_d, r2);
        for (int i = 0; i < 2; ++i) {
            want[0][i] = {lr.n == 2, lr.point[i]};
            bool on_seg = sr.t[i] >= 0 && sr.t[i] <= 1;
            want[1][i] = {sr.n == 2 && on_seg, sr.point[i]};
            skip = skip || (sr.n == 2 && (std::fabs(double(sr.t[i])) < 1e-6 || std::fabs(double(sr.t[i] - 1)) < 1e-6));
            want[2][i] = {cr.n == 2, cr.point[i]};
        }
        skip = skip || near_tangent_line(at_d, Vec2{4, 1}, Vec2{0, 0}, 2) ||
               near_tangent_line(at_d, Vec2{-3, 0.5}, Vec2{0, 0}, 2) ||
               near_tangent_circles(Vec2{0, 0}, 2, at_d, r2) || std::hypot(at_d.x + 3, at_d.y - 0.5) < 0.05;
        if (skip)
            continue;
        for (int k = 0; k < 3; ++k)
            for (int i = 0; i < 2; ++i) {
                Vec2 got{0, 0};
                bool defined = where(inter[k][i], &got);
                ASSERT_EQ(defined, want[k][i].defined) << "step " << step << " pair " << k << " index " << i;
                if (defined) {
                    EXPECT_TRUE(near_point(want[k][i].point.x, want[k][i].point.y, got, 1e-8))
                        << "step " << step << " pair " << k << " index " << i;
                }
                EXPECT_EQ(index_of(inter[k][i]), i);
                checked += defined;
                undefined += !defined;
            }
    }
    EXPECT_GT(checked, 500);
    EXPECT_GT(undefined, 50);
}

TEST_F(IntersTest, LineSweptAcrossACircleComesBackWithTheSameIndexes)
{
    FigObject* left = pt(-3, 0);
    FigObject* right = pt(3, 0);
    FigObject* line = obj_create_line2pts(list, left, right);
    FigObject* circle = obj_create_circle2pts(list, pt(0, 0), pt(1, 0));
    Vec2 west{-1, 0}, east{1, 0};
    FigObject* w = obj_create_pointinter(list, circle, line, &west);
    FigObject* e = obj_create_pointinter(list, line, circle, &east);
    ASSERT_NE(w, nullptr);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(index_of(w), 0);
    EXPECT_EQ(index_of(e), 1);
    // Up past the top, back down past the bottom, and home.
    std::vector<double> heights;
    for (int i = 0; i <= 30; ++i)
        heights.push_back(0.1 * i);
    for (int i = 30; i >= -30; --i)
        heights.push_back(0.1 * i + 0.05);
    for (int i = -30; i <= 0; ++i)
        heights.push_back(0.1 * i);
    for (double k : heights) {
        move(left, Vec2{-3, k});
        move(right, Vec2{3, k});
        Vec2 pw{0, 0}, pe{0, 0};
        bool dw = where(w, &pw), de = where(e, &pe);
        if (std::fabs(std::fabs(k) - 1) < 1e-6)
            continue;
        if (std::fabs(k) > 1) {
            EXPECT_FALSE(dw) << k;
            EXPECT_FALSE(de) << k;
            continue;
        }
        double x = std::sqrt(1 - k * k);
        ASSERT_TRUE(dw && de) << k;
        EXPECT_TRUE(near_point(-x, k, pw, 1e-9)) << k;
        EXPECT_TRUE(near_point(x, k, pe, 1e-9)) << k;
    }
    EXPECT_EQ(index_of(w), 0);
    EXPECT_EQ(index_of(e), 1);
}

TEST_F(IntersTest, CreationTakesTheNearestCrossingOrThePointAlreadyThere)
{
    FigObject* line = straight(0, {-3, 0}, {3, 0});
    FigObject* circle = round({0, 0}, {1, 0});
    Vec2 near_east{0.9, 0.2}, near_west{-1.3, -0.1};
    FigObject* e = obj_create_pointinter(list, line, circle, &near_east);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(index_of(e), 1);
    Vec2 got{0, 0};
    ASSERT_TRUE(where(e, &got));
    EXPECT_AT(1, 0, got);
    // A second click near the same crossing, in either parent order, gives
    // the same point back.
    EXPECT_EQ(obj_create_pointinter(list, circle, line, &near_east), e);
    FigObject* w = obj_create_pointinter(list, circle, line, &near_west);
    ASSERT_NE(w, nullptr);
    EXPECT_NE(w, e);
    EXPECT_EQ(index_of(w), 0);
    // The parents are stored earlier-created first.
    EXPECT_EQ(w->parents[0], line);
    // Both crossings taken: a click returns one of them, no position fails.
    EXPECT_EQ(obj_create_pointinter(list, line, circle, &near_west), w);
    EXPECT_EQ(obj_create_pointinter(list, line, circle, nullptr), nullptr);
    // A pair that cannot meet is refused.
    EXPECT_EQ(obj_create_pointinter(list, line, line, nullptr), nullptr);
    EXPECT_EQ(obj_create_pointinter(list, line, pt(0, 0), nullptr), nullptr);
}

TEST_F(IntersTest, ACommonPointOfTheParentsIsAvoidedAndReused)
{
    // Two circles through the constructed point P.
    FigObject* p = pt(0, 1);
    FigObject* o2 = pt(1.5, 0);
    FigObject* c1 = obj_create_circle2pts(list, pt(0, 0), p);
    FigObject* c2 = obj_create_circle2pts(list, o2, p);
    FigObject* other = obj_create_pointinter(list, c1, c2, nullptr);
    ASSERT_NE(other, nullptr);
    // Left of the line from (0, 0) to (1.5, 0) is P: index 0; the new point
    // takes the other.
    EXPECT_EQ(index_of(other), 1);
    Vec2 near_p{0.1, 1.1};
    EXPECT_EQ(obj_create_pointinter(list, c1, c2, &near_p), p);
    // Moving the second centre across the first circle's centre line swaps
    // the sides: P becomes index 1, and the point still avoids it.
    for (double x : {1.5, 0.8, 0.2, -0.2, -0.9, -1.6}) {
        move(o2, Vec2{x, 0.4});
        Vec2 got{0, 0};
        ASSERT_TRUE(where(other, &got)) << x;
        double r2 = std::hypot(x, 0.4 - 1);
        CircleCircleRoots roots = circle_circle_roots(Vec2{0, 0}, 1, Vec2{x, 0.4}, r2);
        ASSERT_EQ(roots.n, 2);
        int at_p = std::hypot(roots.point[0].x, roots.point[0].y - 1) < 1e-9 ? 0 : 1;
        Vec2 want = roots.point[1 - at_p];
        EXPECT_TRUE(near_point(want.x, want.y, got, 1e-9)) << x;
        EXPECT_EQ(index_of(other), 1);
    }
    // With P and the other crossing taken, no index is left.
    EXPECT_EQ(obj_create_pointinter(list, c1, c2, nullptr), nullptr);
}

TEST_F(IntersTest, ACrossingOffTheSegmentIsUndefinedUntilItMovesOn)
{
    FigObject* end = pt(0.5, 0);
    FigObject* seg = obj_create_segment(list, pt(0, 0), end);
    FigObject* circle = round({0, 0}, {1, 0});
    Vec2 click{1.05, 0};
    FigObject* inter = obj_create_pointinter(list, seg, circle, &click);
    ASSERT_NE(inter, nullptr);
    EXPECT_EQ(index_of(inter), 1);
    Vec2 got{0, 0};
    EXPECT_FALSE(where(inter, &got));
    move(end, Vec2{2, 0});
    ASSERT_TRUE(where(inter, &got));
    EXPECT_AT(1, 0, got);
    move(end, Vec2{0.9, 0});
    EXPECT_FALSE(where(inter, &got));
    EXPECT_EQ(index_of(inter), 1);
}

TEST_F(IntersTest, AnUndefinedPointDoesNotCatchClicksNearTheOrigin)
{
    // The segment from (5.5, 0) to (7, 0) meets the circle about (5, 0) of
    // radius 1 only at (6, 0); index 0 of the pair lies at (4, 0), off the
    // segment, so a point made there stays undefined (its table entry sits at
    // the origin).
    FigObject* seg = straight(2, {5.5, 0}, {7, 0});
    FigObject* circle = round({5, 0}, {6, 0});
    Vec2 near_off{4.1, 0};
    FigObject* off = obj_create_pointinter(list, seg, circle, &near_off);
    ASSERT_NE(off, nullptr);
    EXPECT_EQ(index_of(off), 0);
    Vec2 got{0, 0};
    EXPECT_FALSE(where(off, &got));
    // A click near the origin is nearest to (6, 0) among the crossings.
    Vec2 near_origin{0.2, 0.1};
    FigObject* made = obj_create_pointinter(list, seg, circle, &near_origin);
    ASSERT_NE(made, nullptr);
    EXPECT_NE(made, off);
    EXPECT_EQ(index_of(made), 1);
    ASSERT_TRUE(where(made, &got));
    EXPECT_AT(6, 0, got);
    EXPECT_EQ(index_of(off), 0);
}

TEST_F(IntersTest, TableClaimsAndOrderHelpers)
{
    IntersectionSlot table[3];
    inters_table_init(3, table);
    FigObject* existing = pt(1, 1);
    Vec2 at{1, 1}, beside{1, 1 + 5e-6}, away{2, 2}, origin{0, 0};
    ASSERT_EQ(inters_table_add(3, table, INTERS_COMMON, 1, &at, -1, existing), 1);
    ASSERT_EQ(inters_table_add(3, table, INTERS_EXISTING, 0, &origin, 1, existing), 1);
    // Within 1e-5 of the common point: claimed, nothing added.
    EXPECT_EQ(inters_table_add(3, table, INTERS_SOLUTION, 1, &beside, 0, nullptr), 1);
    EXPECT_EQ(table[0].index, 0);
    // The undefined existing point keeps index 1 reserved.
    EXPECT_EQ(inters_table_add(3, table, INTERS_SOLUTION, 1, &away, 1, nullptr), 1);
    EXPECT_EQ(table[2].role, INTERS_EMPTY);
    EXPECT_EQ(inters_table_add(3, table, INTERS_SOLUTION, 1, &away, 2, nullptr), 1);
    EXPECT_EQ(table[2].index, 2);
    EXPECT_EQ(inters_table_add(3, table, INTERS_SOLUTION, 1, &origin, 3, nullptr), 0);

    double t[] = {3, 1, 2, 1};
    Vec2 p[] = {{3, 0}, {1, 0}, {2, 0}, {1, 1}};
    EXPECT_EQ(geo_sort_by_parameter(4, p, t), 1);
    EXPECT_EQ(t[0], 1);
    EXPECT_AT(1, 0, p[0]);
    EXPECT_AT(1, 1, p[1]);
    EXPECT_AT(3, 0, p[3]);
    EXPECT_EQ(geo_sort_by_parameter(4, p, nullptr), 0);
}
