// The polygon primitives against a plain reimplementation on random
// polygons with small integer vertices, so that repeated vertices, flat runs,
// self-crossings and zero areas all occur and areas are exact; then the
// shapes whose answers are known by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "kernel/geometry/geo_frame.h"
#include "kernel/geometry/geo_polygon.h"
#include "kernel/random15.h"

namespace {

using Poly = std::vector<Vec2>;

// Scales a draw below 32768 into [0, 1), so 1 itself does not come up and floor(rnd_unit() * 8)
// stays at 7 or less.
double rnd_unit() { return random15_next() / 32768.0; }

// Coordinates are whole numbers from 0 to span - 1. The braces in Vec2{...} fix the order of the
// two draws, x before y, so a given seed leads to the same polygons with any conforming compiler.
Poly random_polygon(int n, int span)
{
    Poly p(n);
    for (Vec2& v : p)
        v = Vec2{double(random15_next() % span), double(random15_next() % span)};
    return p;
}

// ---- The reference ---------------------------------------------------------

double ref_area(const Poly& p)
{
    // Shoelace sum, positive for a counter-clockwise outline; the index modulo the size closes it.
    // With small integer vertices each product and sum is exact in a double, which is what allows
    // the comparison with 0.0 further down.
    double s = 0.0;
    for (size_t i = 0; i < p.size(); ++i) {
        const Vec2& a = p[i];
        const Vec2& b = p[(i + 1) % p.size()];
        s += a.x * b.y - b.x * a.y;
    }
    return s / 2.0;
}

double ref_perimeter(const Poly& p)
{
    double s = 0.0;
    for (size_t i = 0; i < p.size(); ++i)
        s += std::hypot(p[(i + 1) % p.size()].x - p[i].x, p[(i + 1) % p.size()].y - p[i].y);
    return s;
}

// Area-weighted mean of the fan triangles from the origin.
Vec2 ref_centroid(const Poly& p)
{
    // Each triangle has the origin as its third corner, so its centroid is (a + b) / 3. The
    // weights are signed, and what lies outside the polygon cancels. The division needs a nonzero
    // total, so the caller checks ref_area first.
    double w = 0.0, x = 0.0, y = 0.0;
    for (size_t i = 0; i < p.size(); ++i) {
        const Vec2& a = p[i];
        const Vec2& b = p[(i + 1) % p.size()];
        double t = (a.x * b.y - b.x * a.y) / 2.0;
        w += t;
        x += t * (a.x + b.x) / 3.0;
        y += t * (a.y + b.y) / 3.0;
    }
    return Vec2{x / w, y / w};
}

bool on_segment(const Vec2& p, const Vec2& a, const Vec2& b)
{
    // Exact comparison is enough because vertices are whole numbers and edge midpoints are
    // multiples of one half. The bounding box then limits the line to the segment. For a repeated
    // vertex the product is 0 whatever p is, and the box, shrunk to one point, decides alone.
    double c = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
    return c == 0.0 && std::fmin(a.x, b.x) <= p.x && p.x <= std::fmax(a.x, b.x) && std::fmin(a.y, b.y) <= p.y &&
           p.y <= std::fmax(a.y, b.y);
}

// Points on the boundary are inside; elsewhere the crossings of a ray to +x
// decide (the points tested never share a vertex's height).
bool ref_inside(const Vec2& p, const Poly& poly)
{
    size_t n = poly.size();
    for (size_t i = 0; i < n; ++i)
        if (on_segment(p, poly[i], poly[(i + 1) % n]))
            return true;
    // Each crossing flips the answer, so a region that a self-crossing outline goes round twice
    // counts as outside. For (1, 1) in a square from 0 to 2, the ray meets just the right side:
    // one flip, inside.
    bool in = false;
    for (size_t i = 0; i < n; ++i) {
        const Vec2& a = poly[i];
        const Vec2& b = poly[(i + 1) % n];
        // The two height tests differ only when the edge passes through p's height, so a
        // horizontal edge is skipped before the division by b.y - a.y.
        if ((a.y > p.y) != (b.y > p.y) && p.x < a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y))
            in = !in;
    }
    return in;
}

}  // namespace

TEST(PolygonPrimitives, AgreeWithTheReferenceOnRandomPolygons)
{
    // A fixed seed makes the run repeatable, so the trial number in a failure message is enough to
    // find the polygon again.
    random15_seed(16);
    int zero_areas = 0, boundary_points = 0, inside_points = 0;
    for (int trial = 0; trial < 400; ++trial) {
        int n = 3 + random15_next() % 8;
        Poly p = random_polygon(n, 6);
        if (trial % 10 == 0)  // a flat run with a repeated vertex
            p = Poly{{0, 0}, {1, 1}, {2, 2}, {2, 2}, {3, 3}, {1, 0}};
        SCOPED_TRACE(trial);

        double area = 7.0, perimeter = 7.0;
        // n is assigned again here because the fixed polygon of every tenth trial has six
        // vertices, whatever count was drawn. The later calls and the k % n below depend on this.
        ASSERT_EQ(1, geo_polygon_signed_area(n = int(p.size()), &area, p.data()));
        EXPECT_NEAR(ref_area(p), area, 1e-12);
        ASSERT_EQ(1, geo_polygon_perimeter(p.data(), n, &perimeter));
        EXPECT_NEAR(ref_perimeter(p), perimeter, 1e-9);

        Vec2 c{7, 7};
        // Opposite loops or a flat outline can cancel to an exact zero. There is then no weighted
        // mean: the primitive answers -2 and clears the output, which held 7.
        if (ref_area(p) == 0.0) {
            ++zero_areas;
            EXPECT_EQ(-2, geo_polygon_centroid(p.data(), n, &c));
            EXPECT_EQ(0.0, c.x);
        } else {
            ASSERT_EQ(1, geo_polygon_centroid(p.data(), n, &c));
            Vec2 r = ref_centroid(p);
            // The allowance grows with the coordinate, since a self-crossing polygon with a tiny
            // net area can have its centroid far outside the outline.
            EXPECT_NEAR(r.x, c.x, 1e-9 * (1 + std::fabs(r.x)));
            EXPECT_NEAR(r.y, c.y, 1e-9 * (1 + std::fabs(r.y)));
        }

        for (int k = 0; k < 30; ++k) {
            // Off every vertex height, or exactly on an edge's midpoint.
            Vec2 q{rnd_unit() * 7 - 0.5, std::floor(rnd_unit() * 8) - 1 + 0.05 + 0.9 * rnd_unit()};
            // Six of the thirty points are edge midpoints. Such a point may share a vertex's
            // height, but ref_inside returns from its boundary test before the ray comes into
            // play. The other heights lie between 0.05 and 0.95 above a whole number, so they miss
            // the vertices.
            if (k % 5 == 0) {
                const Vec2& a = p[k % n];
                const Vec2& b = p[(k + 1) % n];
                q = Vec2{(a.x + b.x) / 2, (a.y + b.y) / 2};
                ++boundary_points;
            }
            int inside = 9;
            ASSERT_EQ(1, geo_point_in_polygon(&q, p.data(), n, 0, &inside));
            EXPECT_EQ(ref_inside(q, p), inside == 1) << q.x << "," << q.y;
            inside_points += inside;
        }
    }
    // The random polygons did reach the degenerate cases.
    EXPECT_GT(zero_areas, 10);
    // Counters for the cases met on the way, so that a change of seed or range that no longer
    // reaches them fails here instead of weakening the comparison unnoticed.
    EXPECT_GT(boundary_points, 0);
    EXPECT_GT(inside_points, 1000);
}

TEST(PolygonPrimitives, ConvexShortcutAgreesOnConvexPolygons)
{
    random15_seed(17);
    for (int trial = 0; trial < 200; ++trial) {
        int n = 3 + random15_next() % 9;
        std::vector<double> angles(n);
        for (double& a : angles)
            a = rnd_unit() * 6.283185307179586;
        // Points on a circle taken in order of angle form a convex, counter-clockwise polygon;
        // unsorted, they would cross and the shortcut would not apply.
        std::sort(angles.begin(), angles.end());
        Poly p;
        for (double a : angles)
            p.push_back(Vec2{2 + 3 * std::cos(a), -1 + 3 * std::sin(a)});
        for (int k = 0; k < 40; ++k) {
            // The circle spans -1 to 5 in x and -4 to 2 in y. The sample area reaches one unit
            // further on each side, so points both inside and outside come up.
            Vec2 q{-2 + 8 * rnd_unit(), -5 + 8 * rnd_unit()};
            int full = 9, quick = 9;
            // The fifth argument tells the primitive that the polygon is convex. With 0 it takes
            // the general path, with 1 the shortcut, and both must agree with each other and with
            // the reference.
            ASSERT_EQ(1, geo_point_in_polygon(&q, p.data(), n, 0, &full));
            ASSERT_EQ(1, geo_point_in_polygon(&q, p.data(), n, 1, &quick));
            EXPECT_EQ(full, quick);
            EXPECT_EQ(ref_inside(q, p), full == 1);
        }
    }
}

TEST(PolygonPrimitives, InsideNearVerticesAndEdgesAndBadArguments)
{
    const Poly sq{{0, 0}, {2, 0}, {2, 2}, {0, 2}};
    // Near the corner (2, 2), an offset of 9e-8 on both axes still counts as inside and 2e-7 in x
    // does not. Along the top side, a point 1e-6 above it is already outside.
    struct Case {
        Vec2 p;
        int inside;
    } cases[] = {
        {{1, 1}, 1}, {{0, 0}, 1}, {{2 + 9e-8, 2 - 9e-8}, 1}, {{2 + 2e-7, 2}, 0}, {{1, 0}, 1},
        {{3, 0}, 0},  // on the extension of an edge: the crossings decide
        {{-1, 2}, 0}, {{1, 2 + 1e-6}, 0}, {{2, 1}, 1},
    };
    for (const Case& c : cases) {
        int inside = 9;
        ASSERT_EQ(1, geo_point_in_polygon(&c.p, sq.data(), 4, 0, &inside));
        EXPECT_EQ(c.inside, inside) << c.p.x << "," << c.p.y;
    }
    int inside = 9;
    // Two vertices make no polygon: the answer is 0 and the output is cleared as well, so a caller
    // that reads it gets outside.
    EXPECT_EQ(0, geo_point_in_polygon(&cases[0].p, sq.data(), 2, 0, &inside));
    EXPECT_EQ(0, inside);
    EXPECT_EQ(0, geo_point_in_polygon(nullptr, sq.data(), 4, 0, &inside));
}

TEST(PolygonPrimitives, RegularityConvexityAndStars)
{
    const double tau = 6.283185307179586;
    Poly square{{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    Poly star;
    for (int i = 0; i < 5; ++i)
        star.push_back(Vec2{3 * std::cos(tau * 2 * i / 5), 3 * std::sin(tau * 2 * i / 5)});
    Poly kite{{0, 0}, {2, -1}, {4, 0}, {2, 3}};
    // step and the count are expected as 0 when the polygon is not regular. The pentagram turns
    // left by 144 degrees at each of its five vertices, 720 in all, so a look at the turn
    // directions alone would take it for convex. The kite is the reverse: convex, with sides of
    // two lengths.
    struct Case {
        const char* name;
        const Poly* p;
        int regular;
        int step;
        int convex;
    } cases[] = {
        {"square", &square, 1, 1, 1},
        {"pentagram", &star, 1, 2, 0},
        {"kite", &kite, 0, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int n = int(c.p->size());
        Vec2 centre{9, 9};
        int32_t count = 9, step = 9;
        EXPECT_EQ(c.regular, geo_polygon_regularity(n, c.p->data(), &centre, &count, &step));
        EXPECT_EQ(c.step, step);
        EXPECT_EQ(c.regular ? n : 0, count);
        EXPECT_EQ(c.convex, geo_polygon_is_convex(n, c.p->data()));
    }
    Vec2 centre;
    int32_t count, step;
    ASSERT_EQ(1, geo_polygon_regularity(4, square.data(), &centre, &count, &step));
    EXPECT_NEAR(0.5, centre.x, 1e-12);
    EXPECT_NEAR(0.5, centre.y, 1e-12);
    // A repeated vertex makes the polygon irregular, answer 0. Too few vertices give -1 instead,
    // so the two outcomes can be told apart.
    Poly doubled{{0, 0}, {1, 0}, {1, 0}, {0, 1}};
    EXPECT_EQ(0, geo_polygon_regularity(4, doubled.data(), &centre, &count, &step));
    EXPECT_EQ(-1, geo_polygon_regularity(2, square.data(), &centre, &count, &step));
}

TEST(PolygonPrimitives, BoundaryParametersAndProjection)
{
    const Poly sq{{0, 0}, {2, 0}, {2, 2}, {0, 2}};
    Vec2 p;
    // The whole part of the parameter is the edge and the rest is the share along it: 1.25 is a
    // quarter of the way from (2, 0) to (2, 2). Valid values run from 0 up to but not including
    // the vertex count; 4.0 is refused and does not wrap round to vertex 0.
    ASSERT_EQ(1, geo_polygon_point_at(1.25, &p, sq.data(), 4));
    EXPECT_EQ(2.0, p.x);
    EXPECT_EQ(0.5, p.y);
    EXPECT_EQ(-2, geo_polygon_point_at(4.0, &p, sq.data(), 4));
    EXPECT_EQ(-2, geo_polygon_point_at(-0.5, &p, sq.data(), 4));
    Vec2 d;
    // The direction is the full edge vector from (0, 2) to (0, 0), with its length of 2 and not
    // scaled to 1.
    ASSERT_EQ(1, geo_polygon_direction_at(3.5, 4, &d, sq.data()));
    EXPECT_EQ(0.0, d.x);
    EXPECT_EQ(-2.0, d.y);

    struct Case {
        Vec2 q;
        double t;
        double distance;
    } cases[] = {
        {{3, 3}, 2.0, std::sqrt(2.0)},  // nearest at a vertex: fraction 0 of the edge leaving it
        {{1, -1}, 0.5, 1.0},
        {{-1, 1}, 3.5, 1.0},
        {{1, 1}, 0.5, 1.0},  // equal distances: the lowest edge
    };
    for (const Case& c : cases) {
        Vec2 foot;
        double t = 9, dist = 9;
        ASSERT_EQ(1, geo_polygon_project_point(4, sq.data(), &c.q, &foot, &t, &dist));
        EXPECT_DOUBLE_EQ(c.t, t);
        EXPECT_DOUBLE_EQ(c.distance, dist);
        Vec2 at;
        // The foot and the point computed from its parameter must be equal to the last bit. That
        // also needs t below the vertex count, which holds for a vertex because it is given as the
        // start of an edge.
        geo_polygon_point_at(t, &at, sq.data(), 4);
        EXPECT_EQ(at.x, foot.x);
        EXPECT_EQ(at.y, foot.y);
    }
}

TEST(PolygonPrimitives, InnerParametersRoundTripAndReachTheVertices)
{
    const Poly hex{{2, 0}, {1, 1.7}, {-1, 1.7}, {-2, 0}, {-1, -1.7}, {1, -1.7}};
    random15_seed(5);
    for (int k = 0; k < 200; ++k) {
        // Samples the bounding box of the hexagon, whose corners lie outside it, so both branches
        // below are taken.
        Vec2 q{-2 + 4 * rnd_unit(), -1.7 + 3.4 * rnd_unit()};
        int inside = 0;
        geo_point_in_polygon(&q, hex.data(), 6, 1, &inside);
        double u = 0, v = 0;
        // A point outside is accepted too. Its parameters describe the place where it is brought
        // back to the outline, so the round trip returns a different point.
        ASSERT_EQ(1, geo_polygon_inner_params(6, hex.data(), &q, &u, &v));
        Vec2 back;
        ASSERT_EQ(1, geo_polygon_inner_point(6, u, v, hex.data(), &back));
        if (inside) {
            EXPECT_NEAR(q.x, back.x, 1e-9);
            EXPECT_NEAR(q.y, back.y, 1e-9);
        } else {
            int on = 0;
            geo_point_in_polygon(&back, hex.data(), 6, 1, &on);
            EXPECT_EQ(1, on);  // brought back onto the edge it crossed
        }
    }
    // A vertex is stored with u on the edge before it, v = 1: a share of
    // exactly 1 that the boundary parameters refuse.
    double u = 0, v = 0;
    ASSERT_EQ(1, geo_polygon_inner_params(6, hex.data(), &hex[0], &u, &v));
    EXPECT_EQ(5.0, u);
    EXPECT_EQ(1.0, v);
    Vec2 back;
    ASSERT_EQ(1, geo_polygon_inner_point(6, u, v, hex.data(), &back));
    EXPECT_NEAR(2.0, back.x, 1e-12);
    EXPECT_NEAR(0.0, back.y, 1e-12);
    EXPECT_EQ(-2, geo_polygon_point_at(6.0, &back, hex.data(), 6));
    // The codes tell the causes apart: 6.0 names an edge past the last one and gives -2, whereas
    // the pair (1.5, 1.5) names an existing edge and fails with -3.
    EXPECT_EQ(-2, geo_polygon_inner_point(6, 6.0, 0.0, hex.data(), &back));
    EXPECT_EQ(-3, geo_polygon_inner_point(6, 1.5, 1.5, hex.data(), &back));
}

TEST(PolygonPrimitives, EnclosedRectangleNeitherMeetsNorClips)
{
    PolygonData big{};
    // Reserving also sets the vertex count, so the corners can be written straight into the array.
    ASSERT_EQ(1, polygon_data_reserve(&big, 4));
    const Vec2 corners[4] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    for (int i = 0; i < 4; ++i)
        big.vertices[i] = corners[i];
    SegmentList list{};
    const WorldRect inner{4, 4, 6, 6};
    // Without a list the function just answers whether the outline is met. With one, an enclosed
    // rectangle leaves it empty and unallocated, so there is nothing to free at this point.
    EXPECT_EQ(0, geo_polygon_clip_to_rect(&inner, &big, nullptr));
    EXPECT_EQ(0, geo_polygon_clip_to_rect(&inner, &big, &list));
    EXPECT_EQ(0, list.count);
    EXPECT_EQ(nullptr, list.points);

    // Crossing the right side: the closing edge comes first, then edges 0...
    const WorldRect across{9, 4, 11, 6};
    ASSERT_EQ(1, geo_polygon_clip_to_rect(&across, &big, &list));
    // count is in points, two for each clipped piece. The right side is cut at the rectangle's
    // heights 4 and 6, and the piece keeps the direction of the edge.
    ASSERT_EQ(2, list.count);
    EXPECT_EQ(10.0, list.points[0].x);
    EXPECT_EQ(4.0, list.points[0].y);
    EXPECT_EQ(6.0, list.points[1].y);
    geo_segment_list_free(&list);

    const Vec2 quad_in[4] = {{4, 4}, {6, 4}, {6, 6}, {4, 6}};
    const Vec2 quad_across[4] = {{9, 4}, {11, 4}, {11, 6}, {9, 6}};
    EXPECT_EQ(0, geo_polygon_meets_quad(quad_in, 4, big.vertices));
    EXPECT_EQ(1, geo_polygon_meets_quad(quad_across, 4, big.vertices));
    polygon_data_free(&big);
    EXPECT_EQ(nullptr, big.vertices);
}

TEST(PolygonPrimitives, ReserveKeepsVerticesAndRefusesDisagreeingTriangles)
{
    PolygonData d{};
    EXPECT_EQ(0, polygon_data_reserve(&d, 2));
    // The first reservation sets the count. The second, for 7, succeeds but leaves the count at 5,
    // and it clears tessellated so that triangles made before are not taken as current.
    ASSERT_EQ(1, polygon_data_reserve(&d, 5));
    EXPECT_EQ(5, d.count);
    d.tessellated = 1;
    ASSERT_EQ(1, polygon_data_reserve(&d, 7));
    EXPECT_EQ(5, d.count);  // an existing array stays
    EXPECT_EQ(0, d.tessellated);
    d.triangle_capacity = 3;  // a capacity without an array
    EXPECT_EQ(0, polygon_data_reserve(&d, 5));
    // The capacity is put back to match the missing array before the data is freed.
    d.triangle_capacity = 0;
    polygon_data_free(&d);
}

TEST(PolygonPrimitives, DropCollinearKeepsTriangles)
{
    Poly p{{0, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 3}};
    int32_t n = 5;
    // Works in place: the kept vertices move to the front and n receives their number. (1, 0) and
    // (2, 0) go, so (3, 0) is now at index 1; the vector itself still has five entries.
    ASSERT_EQ(1, geo_polygon_drop_collinear(&n, p.data()));
    EXPECT_EQ(3, n);
    EXPECT_EQ(3.0, p[1].x);
    EXPECT_EQ(0.0, p[1].y);
    Poly flat{{0, 0}, {1, 0}, {2, 0}};
    n = 3;
    // Dropping the middle point would leave two vertices, so the call fails and n stays at 3.
    EXPECT_EQ(-1, geo_polygon_drop_collinear(&n, flat.data()));
    EXPECT_EQ(3, n);
}
