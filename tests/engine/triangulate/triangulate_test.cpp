// The constrained Delaunay triangulation against references written here: an
// even-odd ray test and a winding test for inside, the shoelace area, and a
// long-double circle test for the Delaunay property.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "kernel/geometry/geo_triangulate.h"
#include "kernel/random15.h"

namespace {

using Chain = std::vector<Vec2>; // a closed chain of vertices

// Both ends can be reached, since the divisor is the largest 15-bit value. The range holds at most
// 32768 different results: between -10 and 10 the step is about 0.0006. Each call moves the shared
// generator on, so a test that wants repeatable data seeds it first.
double uniform(double lo, double hi) { return lo + (hi - lo) * random15_next() / 32767.0; }

// Owns a triangulation for one test.
struct Tri {
    // Created with the object and released at scope exit, also when a failed ASSERT leaves the
    // test early.
    Triangulation* t = tri_new();
    ~Tri() { tri_free(t); }
};

// Chooses the classification in tessellate. The ray test is the reference for EvenOdd, the winding
// test for Enclosed.
enum class Rule { EvenOdd, Enclosed };

// Forces every side of every chain into a triangulation started from the
// chains' box with a margin.
int build(Triangulation* t, const std::vector<Chain>& chains)
{
    // The box starts inverted, so the first vertex sets all four limits.
    double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
    for (const Chain& c : chains)
        for (const Vec2& p : c) {
            x0 = std::fmin(x0, p.x);
            y0 = std::fmin(y0, p.y);
            x1 = std::fmax(x1, p.x);
            y1 = std::fmax(y1, p.y);
        }
    // A tenth of the longer side plus 1 keeps every chain strictly inside the rectangle, so no
    // side falls on the hull. A square from 0 to 4 gets m = 1.4 and a rectangle from -1.4 to 5.4.
    double m = 0.1 * std::fmax(x1 - x0, y1 - y0) + 1.0;
    int rc = tri_init_rect(t, x0 - m, y0 - m, x1 + m, y1 + m);
    if (rc != 1)
        return rc;
    for (const Chain& c : chains)
        for (size_t i = 0; i < c.size(); ++i) {
            const Vec2& p = c[i];
            // The modulo joins the last vertex to the first, which closes the chain.
            const Vec2& q = c[(i + 1) % c.size()];
            // The failure code holds the index of the side within its chain: -103 is the fourth
            // side. It cannot be mistaken for a code returned by the rectangle.
            if (tri_insert_segment(p.x, p.y, q.x, q.y, t) != 1)
                return -100 - static_cast<int>(i);
        }
    return 1;
}

std::vector<TriTriangleRecord> triangles(const Triangulation* t)
{
    std::vector<TriTriangleRecord> out;
    // The walk takes a plain function pointer, so the lambda captures nothing and reaches the
    // vector through the user pointer. Records are copied during the call, and the answer 1 keeps
    // the walk going.
    int n = tri_walk_triangles(
        t,
        [](const TriTriangleRecord* r, void* user) {
            static_cast<std::vector<TriTriangleRecord>*>(user)->push_back(*r);
            return 1;
        },
        &out);
    // The walk returns the number of triangles it passed to the callback.
    EXPECT_EQ(static_cast<int>(out.size()), n);
    return out;
}

// The triangulation is gone on return; the records are copies, so callers may keep them.
std::vector<TriTriangleRecord> tessellate(const std::vector<Chain>& chains, Rule rule)
{
    Tri tri;
    EXPECT_EQ(1, build(tri.t, chains));
    EXPECT_EQ(1, rule == Rule::EvenOdd ? tri_classify_even_odd(tri.t) : tri_classify_enclosed(tri.t));
    return triangles(tri.t);
}

// Positive when a, b, c turn counter-clockwise: (0,0), (2,0), (0,2) gives 2, and the reverse order
// gives -2. The tests read both size and orientation from it.
double signed_area(const Vec2& a, const Vec2& b, const Vec2& c)
{
    return 0.5 * ((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x));
}

// The sign follows the direction of the chain, so callers compare its absolute value. It equals
// the covered area only for chains that do not cross themselves, and the tests use it on such
// chains alone.
double shoelace(const Chain& c)
{
    double s = 0;
    for (size_t i = 0; i < c.size(); ++i) {
        const Vec2& p = c[i];
        const Vec2& q = c[(i + 1) % c.size()];
        s += p.x * q.y - q.x * p.y;
    }
    return 0.5 * s;
}

// Crossing-number parity of a horizontal ray to the right.
bool even_odd_inside(const std::vector<Chain>& chains, Vec2 p)
{
    bool inside = false;
    for (const Chain& c : chains)
        for (size_t i = 0; i < c.size(); ++i) {
            const Vec2& a = c[i];
            const Vec2& b = c[(i + 1) % c.size()];
            // One end strictly above and the other not: a vertex exactly at the height of the ray
            // is counted for one of the two sides passing through it, not both. Horizontal sides
            // never qualify, so the division below has a non-zero divisor.
            if ((a.y > p.y) != (b.y > p.y)) {
                double x = a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y);
                if (x > p.x)
                    inside = !inside;
            }
        }
    return inside;
}

// Non-zero winding number.
bool winding_inside(const std::vector<Chain>& chains, Vec2 p)
{
    int w = 0;
    for (const Chain& c : chains)
        for (size_t i = 0; i < c.size(); ++i) {
            const Vec2& a = c[i];
            const Vec2& b = c[(i + 1) % c.size()];
            // Positive when p lies left of the line from a to b.
            double side = (b.x - a.x) * (p.y - a.y) - (p.x - a.x) * (b.y - a.y);
            // An upward side with p on its left adds one turn, a downward side with p on its right
            // takes one away. Inside two nested squares drawn the same way w is 2, so the point
            // counts as inside where the parity test says outside.
            if (a.y <= p.y && b.y > p.y && side > 0)
                ++w;
            else if (a.y > p.y && b.y <= p.y && side < 0)
                --w;
        }
    return w != 0;
}

double segment_distance(Vec2 p, Vec2 a, Vec2 b)
{
    double dx = b.x - a.x, dy = b.y - a.y;
    double l2 = dx * dx + dy * dy;
    // Position of the foot of the perpendicular along the segment, 0 at a and 1 at b. A segment of
    // length zero uses 0 and so measures the distance to a.
    double t = l2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / l2 : 0;
    // Clamping turns a foot beyond an end into that end. For a = (0,0), b = (2,0), p = (5,4), t
    // falls from 2.5 to 1 and the distance is 5.
    t = std::fmax(0.0, std::fmin(1.0, t));
    return std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy);
}

// Smallest distance to any side, closing sides included; expect_covers uses it to drop probes
// whose side would depend on rounding.
double chains_distance(const std::vector<Chain>& chains, Vec2 p)
{
    double d = 1e300;
    for (const Chain& c : chains)
        for (size_t i = 0; i < c.size(); ++i)
            d = std::fmin(d, segment_distance(p, c[i], c[(i + 1) % c.size()]));
    return d;
}

// 1 strictly inside, 0 outside, -1 too near a side to tell.
int in_triangle(const TriTriangleRecord& r, Vec2 p)
{
    // Needs counter-clockwise corners, as the walk delivers them: one negative area is enough for
    // outside.
    int result = 1;
    for (int i = 0; i < 3; ++i) {
        const Vec2& a = r.corners[i];
        const Vec2& b = r.corners[(i + 1) % 3];
        // Being near a side wins over a 0 already found, which is why the loop does not stop at
        // the first negative area.
        if (segment_distance(p, a, b) < 1e-9)
            return -1;
        if (signed_area(a, b, p) < 0)
            result = 0;
    }
    return result;
}

// Star-shaped simple polygon: sorted random angles, random radii.
Chain random_star(int n, double r_min, double r_max)
{
    std::vector<double> angles;
    for (int i = 0; i < n; ++i)
        angles.push_back(uniform(0.0, 6.283185307179586));
    // Sorting makes the vertices follow one another by angle. In the order drawn, the sides would
    // jump across the polygon and cross.
    std::sort(angles.begin(), angles.end());
    Chain c;
    for (double a : angles) {
        double r = uniform(r_min, r_max);
        c.push_back({r * std::cos(a), r * std::sin(a)});
    }
    return c;
}

// Random vertices in a box: almost always a self-intersecting polygon.
Chain random_tangle(int n)
{
    Chain c;
    // Values in braces are evaluated from left to right, so x is drawn before y and the seed fixes
    // the polygon.
    for (int i = 0; i < n; ++i)
        c.push_back({uniform(-10, 10), uniform(-10, 10)});
    return c;
}

// Every probe away from the sides lies in exactly one triangle when the
// reference says inside, in none otherwise.
void expect_covers(const std::vector<Chain>& chains, const std::vector<TriTriangleRecord>& tris,
                   bool (*inside)(const std::vector<Chain>&, Vec2), int probes)
{
    // Probes are drawn in the bounding box of the chains, which gives points on both sides of the
    // outline.
    double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
    for (const Chain& c : chains)
        for (const Vec2& p : c) {
            x0 = std::fmin(x0, p.x);
            y0 = std::fmin(y0, p.y);
            x1 = std::fmax(x1, p.x);
            y1 = std::fmax(y1, p.y);
        }
    int checked = 0;
    for (int k = 0; k < probes; ++k) {
        Vec2 p{uniform(x0, x1), uniform(y0, y1)};
        // The limit grows with the width of the box, so it means the same for small and large
        // polygons.
        if (chains_distance(chains, p) < 1e-4 * (x1 - x0))
            continue;
        int hits = 0;
        bool unclear = false;
        for (const TriTriangleRecord& r : tris) {
            int in = in_triangle(r, p);
            // Inner triangle edges count here as well, not only the sides of the chains: a probe
            // on a diagonal could be claimed by two triangles or by none.
            unclear = unclear || in < 0;
            hits += in > 0 ? 1 : 0;
        }
        if (unclear)
            continue;
        ++checked;
        // Comparing the number of hits, and not just whether there is one, also catches
        // overlapping triangles, which give 2.
        ASSERT_EQ(inside(chains, p) ? 1 : 0, hits) << "probe " << p.x << ", " << p.y;
    }
    // More than half of the probes must have been decided; otherwise skipped probes could let the
    // check pass without showing anything.
    EXPECT_GT(checked, probes / 2);
}

// The vertex of the triangle on the face that is not on the edge.
const TriVertex* far_vertex(const TriEdge* e, const TriFace* f)
{
    // An edge belongs to up to two faces and holds one successor for each. next1 continues around
    // f1 and next2 around f2, so the step must look at which of them f is. Null means that no
    // third vertex turned up in three edges.
    const TriEdge* c = f->edge;
    for (int i = 0; i < 3; ++i) {
        for (const TriVertex* v : {c->v1, c->v2})
            if (v != e->v1 && v != e->v2)
                return v;
        c = c->f1 == f ? c->next1 : c->next2;
    }
    return nullptr;
}

// d strictly inside the circle through a, b, c, beyond a relative tolerance.
bool strictly_in_circle(const TriVertex* a, const TriVertex* b, const TriVertex* c,
                        const TriVertex* d)
{
    long double m[3][3];
    const TriVertex* p[3] = {a, b, c};
    long double scale = 0;
    for (int i = 0; i < 3; ++i) {
        // Coordinates are taken relative to d before squaring, which keeps the digits when the
        // points lie far from the origin.
        long double dx = static_cast<long double>(p[i]->x) - d->x;
        long double dy = static_cast<long double>(p[i]->y) - d->y;
        m[i][0] = dx;
        m[i][1] = dy;
        m[i][2] = dx * dx + dy * dy;
        scale = std::fmax(scale, m[i][2]);
    }
    // In-circle determinant: positive when d is inside and a, b, c turn counter-clockwise. For a =
    // (0,0), b = (2,0), c = (0,2), d = (1.5,1) it is 7.
    long double det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                      m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                      m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    long double orient = (static_cast<long double>(b->x) - a->x) * (c->y - a->y) -
                         (static_cast<long double>(b->y) - a->y) * (c->x - a->x);
    // The determinant changes sign with the orientation of a, b, c. Turning it back lets callers
    // pass the ends of an edge in either order.
    if (orient < 0)
        det = -det;
    // The determinant grows with the fourth power of length and scale with the second, hence the
    // square. Four points on one circle, or nearly so, are not counted as a violation.
    return det > 1e-6L * scale * scale;
}

// Winged-edge consistency: every face a clockwise triangle whose edges name
// it, every vertex's edge incident to it.
void expect_consistent(const Triangulation* t)
{
    for (const TriFace* f = t->lists->faces; f; f = f->next) {
        // Checked before the corners are fetched, because v has room for exactly three.
        ASSERT_EQ(3, tri_face_edge_count(f));
        TriVertex* v[3];
        ASSERT_EQ(1, tri_face_corners(f, v, nullptr, 0));
        // Faces inside the structure run clockwise, while the records from the walk come
        // counter-clockwise, so the expected sign here is the opposite of the one in the coverage
        // tests.
        EXPECT_LT(signed_area({v[0]->x, v[0]->y}, {v[1]->x, v[1]->y}, {v[2]->x, v[2]->y}), 0.0);
    }
    for (const TriVertex* v = t->lists->vertices; v; v = v->next)
        ASSERT_TRUE(v->edge && (v->edge->v1 == v || v->edge->v2 == v));
}

// Unconstrained interior edges pass the empty-circle test.
void expect_delaunay(const Triangulation* t)
{
    int checked = 0;
    for (const TriEdge* e = t->lists->edges; e; e = e->next) {
        // A forced edge stays whatever the circles say, and a hull edge has a face on one side
        // only, so neither can be tested.
        if ((e->flags & TRI_EDGE_CONSTRAINED) || !e->f1 || !e->f2)
            continue;
        const TriVertex* c = far_vertex(e, e->f1);
        const TriVertex* d = far_vertex(e, e->f2);
        ASSERT_TRUE(c && d);
        // The two faces at the edge are compared: the far vertex of one must not lie in the circle
        // of the other. When this holds at every unforced edge, the whole triangulation is
        // constrained Delaunay.
        EXPECT_FALSE(strictly_in_circle(e->v1, e->v2, c, d))
            << "edge " << e->v1->x << "," << e->v1->y << " - " << e->v2->x << "," << e->v2->y;
        ++checked;
    }
    // Guards against a pass in which no edge qualified.
    EXPECT_GT(checked, 0);
}

// Works for the vertex, edge and face lists alike, as each links its elements through next. A null
// head gives 0.
template <class T>
int list_length(const T* head)
{
    int n = 0;
    for (; head; head = head->next)
        ++n;
    return n;
}

// The areas keep their sign, so a triangle turned the wrong way lowers the sum and shows up
// against the expected area.
double area_of(const std::vector<TriTriangleRecord>& tris)
{
    double s = 0;
    for (const TriTriangleRecord& r : tris)
        s += signed_area(r.corners[0], r.corners[1], r.corners[2]);
    return s;
}

// ---- Coverage on random polygons ----------------------------------------------

TEST(TriangulateCoverage, SimplePolygonsAreCoveredOnceWithTheirArea)
{
    random15_seed(144);
    for (int round = 0; round < 30; ++round) {
        // From 3 vertices in round 0 to 90 in round 29.
        int n = 3 + round * 3;
        std::vector<Chain> chains{random_star(n, 0.5, 5.0)};
        // Odd rounds run clockwise, as the result must not depend on the direction of the input.
        if (round % 2)
            std::reverse(chains[0].begin(), chains[0].end());
        Tri tri;
        ASSERT_EQ(1, build(tri.t, chains)) << "round " << round;
        ASSERT_EQ(1, tri_classify_even_odd(tri.t));
        expect_consistent(tri.t);
        expect_delaunay(tri.t);
        auto tris = triangles(tri.t);
        // A simple polygon with n vertices splits into n - 2 triangles when no point is added. A
        // different number would mean merged vertices or extra ones.
        EXPECT_EQ(static_cast<size_t>(n - 2), tris.size()) << "round " << round;
        for (const TriTriangleRecord& r : tris)
            EXPECT_GT(signed_area(r.corners[0], r.corners[1], r.corners[2]), 0.0);
        double expected = std::fabs(shoelace(chains[0]));
        // Matching area and single coverage complete each other: a gap and an overlap of the same
        // size would cancel in the sum, but the probes can tell them apart.
        EXPECT_NEAR(expected, area_of(tris), 1e-9 * expected) << "round " << round;
        expect_covers(chains, tris, even_odd_inside, 300);
    }
}

TEST(TriangulateCoverage, LargeStarPolygonsKeepEveryTriangle)
{
    // Long, nearly radial sides: forcing them crosses many edges whose
    // quadrilaterals only turn convex after their neighbours flip.
    random15_seed(1441);
    for (int n : {1000, 4000}) {
        std::vector<Chain> chains{random_star(n, 50.0, 100.0)};
        Tri tri;
        ASSERT_EQ(1, build(tri.t, chains)) << n;
        ASSERT_EQ(1, tri_classify_even_odd(tri.t));
        auto tris = triangles(tri.t);
        // 998 and 3998 triangles: a side that was not forced all the way would change the count or
        // the area.
        EXPECT_EQ(static_cast<size_t>(n - 2), tris.size());
        double expected = std::fabs(shoelace(chains[0]));
        EXPECT_NEAR(expected, area_of(tris), 1e-9 * expected);
    }
}

TEST(TriangulateCoverage, SelfIntersectingPolygonsFollowTheRuleOfEachClassification)
{
    random15_seed(2144);
    for (int round = 0; round < 30; ++round) {
        // Between 4 and 15 vertices. Crossings add vertices of their own, so the n - 2 rule does
        // not hold and only coverage is compared.
        std::vector<Chain> chains{random_tangle(4 + round % 12)};
        if (round % 3 == 0)
            chains.push_back(random_tangle(5));
        Tri tri;
        ASSERT_EQ(1, build(tri.t, chains)) << "round " << round;
        // Structure and circles are checked as soon as the sides are in, before the faces are
        // classified.
        expect_consistent(tri.t);
        expect_delaunay(tri.t);
        ASSERT_EQ(1, tri_classify_even_odd(tri.t));
        expect_covers(chains, triangles(tri.t), even_odd_inside, 300);
    }
}

TEST(TriangulateCoverage, EnclosedRuleFillsWhatTheOutlineSurrounds)
{
    // A simple polygon with holes drawn the same way round, and a pentagram:
    // even-odd leaves their middles empty, the enclosed rule fills them.
    Chain outer{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    // Both chains run counter-clockwise, so the winding number between them is 1 and in the middle
    // 2; non-zero in both places, and therefore filled.
    Chain hole{{3, 3}, {7, 3}, {7, 7}, {3, 7}};
    Chain star;
    for (int i = 0; i < 5; ++i) {
        double a = 1.5707963267948966 + i * 2 * 2.5132741228718345;
        star.push_back({20 + 5 * std::cos(a), 5 * std::sin(a)});
    }
    random15_seed(7);
    for (const std::vector<Chain>& chains : {std::vector<Chain>{outer, hole}, std::vector<Chain>{star}}) {
        auto tris = tessellate(chains, Rule::Enclosed);
        expect_covers(chains, tris, winding_inside, 400);
    }
}

// ---- Edge cases ---------------------------------------------------------------------

struct Counts {
    int vertices, edges, faces;
};

Counts counts(const Triangulation* t)
{
    return {list_length(t->lists->vertices), list_length(t->lists->edges), list_length(t->lists->faces)};
}

TEST(TriangulateCases, StartingRectangle)
{
    Tri tri;
    struct Case {
        double x0, y0, x1, y1;
        int expected;
    } cases[] = {
        {0, 0, 4, 3, 1},
        {0, 0, 0, 3, 0},        // zero width
        {0, 0, 4, 0, 0},        // zero height
        {0, 0, 5e-9, 3, 0},     // not wider than 1e-8
        {4, 0, 0, 3, 0},        // corners swapped
    };
    for (const Case& c : cases) {
        // The same triangulation serves all cases. The first leaves four vertices behind, so the
        // zeros expected after a refused rectangle show that earlier content is cleared even then.
        EXPECT_EQ(c.expected, tri_init_rect(tri.t, c.x0, c.y0, c.x1, c.y1)) << c.x1;
        Counts n = counts(tri.t);
        EXPECT_EQ(c.expected ? 4 : 0, n.vertices);
        // Four sides and one diagonal, which make two triangles.
        EXPECT_EQ(c.expected ? 5 : 0, n.edges);
        EXPECT_EQ(c.expected ? 2 : 0, n.faces);
    }
    // A null triangulation answers -1, apart from the 0 of a refused rectangle.
    EXPECT_EQ(-1, tri_init_rect(nullptr, 0, 0, 1, 1));
    Vec2 lo{-1, -2}, hi{3, 4};
    // The upper corner comes first and the lower one last, with the triangulation between them.
    EXPECT_EQ(1, tri_init_corners(&hi, tri.t, &lo));
    EXPECT_EQ(-1, tri_init_corners(nullptr, tri.t, &lo));
    expect_consistent(tri.t);
}

TEST(TriangulateCases, PointsNearVerticesAndEdges)
{
    Tri tri;
    ASSERT_EQ(1, tri_init_rect(tri.t, -10, -10, 10, 10));
    TriVertex *a = nullptr, *b = nullptr, *again = nullptr, *on_edge = nullptr, *out = nullptr;
    ASSERT_EQ(1, tri_insert_point(tri.t, &a, -2, 0));
    ASSERT_EQ(1, tri_insert_point(tri.t, &b, 2, 0));
    Counts before = counts(tri.t);
    // Within 0.00001 of a vertex: that vertex, nothing added.
    ASSERT_EQ(1, tri_insert_point(tri.t, &again, -2 + 6e-6, 4e-6));
    EXPECT_EQ(a, again);
    EXPECT_EQ(before.vertices, counts(tri.t).vertices);
    // Within 0.00001 of the edge a–b: the edge is split, two faces added.
    ASSERT_EQ(1, tri_force_edge(tri.t, a, b, TRI_EDGE_CONSTRAINED, 7, nullptr, 0));
    before = counts(tri.t);
    ASSERT_EQ(1, tri_insert_point(tri.t, &on_edge, 0.5, 9e-6));
    Counts after = counts(tri.t);
    EXPECT_EQ(before.vertices + 1, after.vertices);
    EXPECT_EQ(before.faces + 2, after.faces);
    // The split edge turns into two, one more than before, and the new vertex is joined to the far
    // corner on each side, which gives two more.
    EXPECT_EQ(before.edges + 3, after.edges);
    TriEdge* left = tri_find_edge(a, on_edge);
    TriEdge* right = tri_find_edge(on_edge, b);
    ASSERT_TRUE(left && right);
    // Both halves must stay forced and keep the mark; a lost flag would open a gap in an outline.
    EXPECT_TRUE((left->flags & TRI_EDGE_CONSTRAINED) && (right->flags & TRI_EDGE_CONSTRAINED));
    EXPECT_EQ(7, left->mark);
    EXPECT_EQ(7, right->mark);
    // Outside the rectangle: refused.
    EXPECT_EQ(0, tri_insert_point(tri.t, &out, 11, 0));
    // A refused point leaves the output pointer untouched.
    EXPECT_EQ(nullptr, out);
    expect_consistent(tri.t);
}

TEST(TriangulateCases, SegmentsThroughVerticesCrossingAndRepeated)
{
    // Each case lists what goes in, the forced edges expected at the end, and how many edges carry
    // the shared flag. Off centre, the lines y = 1 + x/2 and y = 10 - 4x meet at (2,2), so four
    // edges end there. Overlapping segments give three edges, of which only the common part from
    // -2 to 2 is shared. A segment of length zero is accepted and forces nothing.
    struct Case {
        const char* name;
        std::vector<std::vector<double>> segments; // x0 y0 x1 y1; a pair gives a point
        std::vector<std::vector<double>> constrained;
        int shared;
    } cases[] = {
        {"through a vertex", {{0, 0}, {-4, 0, 4, 0}}, {{-4, 0, 0, 0}, {0, 0, 4, 0}}, 0},
        {"crossing", {{-4, 0, 4, 0}, {0, -4, 0, 4}},
         {{-4, 0, 0, 0}, {0, 0, 4, 0}, {0, -4, 0, 0}, {0, 0, 0, 4}}, 0},
        {"crossing off centre", {{-4, -1, 4, 3}, {3, -2, 1, 6}},
         {{-4, -1, 2, 2}, {2, 2, 4, 3}, {3, -2, 2, 2}, {2, 2, 1, 6}}, 0},
        {"identical", {{-3, 1, 3, 2}, {-3, 1, 3, 2}}, {{-3, 1, 3, 2}}, 1},
        {"identical reversed", {{-3, 1, 3, 2}, {3, 2, -3, 1}}, {{-3, 1, 3, 2}}, 1},
        {"overlapping", {{-4, 0, 2, 0}, {-2, 0, 4, 0}}, {{-4, 0, -2, 0}, {-2, 0, 2, 0}, {2, 0, 4, 0}}, 1},
        {"through three vertices", {{-1, 1}, {0, 1}, {1, 1}, {-5, 1, 5, 1}},
         {{-5, 1, -1, 1}, {-1, 1, 0, 1}, {0, 1, 1, 1}, {1, 1, 5, 1}}, 0},
        {"zero length", {{1, 1, 1, 1}}, {}, 0},
    };
    for (const Case& c : cases) {
        // A fresh triangulation for each case, so the flags counted below come from its own
        // segments.
        Tri tri;
        ASSERT_EQ(1, tri_init_rect(tri.t, -10, -10, 10, 10));
        for (const auto& s : c.segments) {
            if (s.size() == 2) {
                TriVertex* v = nullptr;
                ASSERT_EQ(1, tri_insert_point(tri.t, &v, s[0], s[1])) << c.name;
            } else {
                ASSERT_EQ(1, tri_insert_segment(s[0], s[1], s[2], s[3], tri.t)) << c.name;
            }
        }
        expect_consistent(tri.t);
        expect_delaunay(tri.t);
        int constrained = 0, shared = 0;
        for (const TriEdge* e = tri.t->lists->edges; e; e = e->next) {
            constrained += (e->flags & TRI_EDGE_CONSTRAINED) ? 1 : 0;
            shared += (e->flags & TRI_EDGE_SHARED) ? 1 : 0;
        }
        // The total is compared as well as each listed edge: together they rule out both missing
        // and surplus forced edges.
        EXPECT_EQ(static_cast<int>(c.constrained.size()), constrained) << c.name;
        EXPECT_EQ(c.shared, shared) << c.name;
        for (const auto& s : c.constrained) {
            TriLocation la, lb;
            ASSERT_EQ(1, tri_locate(tri.t, s[0], s[1], &la)) << c.name;
            ASSERT_EQ(1, tri_locate(tri.t, s[2], s[3], &lb)) << c.name;
            // The ends must be found as vertices, which for a crossing proves that a vertex was
            // created at the computed point.
            ASSERT_EQ(TRI_LOC_VERTEX, la.kind) << c.name << " " << s[0] << "," << s[1];
            ASSERT_EQ(TRI_LOC_VERTEX, lb.kind) << c.name << " " << s[2] << "," << s[3];
            TriEdge* e = tri_find_edge(la.vertex, lb.vertex);
            ASSERT_TRUE(e) << c.name << " " << s[0] << "," << s[1] << " " << s[2] << "," << s[3];
            EXPECT_TRUE(e->flags & TRI_EDGE_CONSTRAINED) << c.name;
        }
    }
}

TEST(TriangulateCases, SquareWithSquareHole)
{
    Chain outer{{0, 0}, {4, 0}, {4, 4}, {0, 4}};
    Chain hole{{1, 1}, {3, 1}, {3, 3}, {1, 3}};
    std::vector<Chain> chains{outer, hole};
    auto even_odd = tessellate(chains, Rule::EvenOdd);
    // The outer square of 16 less the hole of 4.
    EXPECT_NEAR(12.0, area_of(even_odd), 1e-12);
    for (const TriTriangleRecord& r : even_odd) {
        // The centroid lies strictly inside its triangle, so triangles that merely touch the
        // border of the hole do not trip the test.
        Vec2 c{(r.corners[0].x + r.corners[1].x + r.corners[2].x) / 3,
               (r.corners[0].y + r.corners[1].y + r.corners[2].y) / 3};
        EXPECT_FALSE(c.x > 1 && c.x < 3 && c.y > 1 && c.y < 3) << "triangle in the hole";
    }
    auto enclosed = tessellate(chains, Rule::Enclosed);
    // The hole is surrounded by the outer square and is filled: the full 16.
    EXPECT_NEAR(16.0, area_of(enclosed), 1e-12);
}

TEST(TriangulateCases, PolygonOnTheRectangleBorder)
{
    // Sides on the hull: the even-odd rule floods inward from them.
    Tri tri;
    // Set up by hand, since build would add a margin and keep the sides away from the hull.
    ASSERT_EQ(1, tri_init_rect(tri.t, 0, 0, 4, 4));
    Chain c{{0, 0}, {4, 0}, {4, 4}, {2, 1}};
    for (size_t i = 0; i < c.size(); ++i)
        ASSERT_EQ(1, tri_insert_segment(c[i].x, c[i].y, c[(i + 1) % 4].x, c[(i + 1) % 4].y, tri.t));
    ASSERT_EQ(1, tri_classify_even_odd(tri.t));
    // The expected area is 6: the half square of 8 less the notch of 2 cut by the vertex (2,1).
    EXPECT_NEAR(std::fabs(shoelace(c)), area_of(triangles(tri.t)), 1e-12);
}

TEST(TriangulateCases, TriangleRecordsNameTheirSides)
{
    Tri tri;
    ASSERT_EQ(1, tri_init_rect(tri.t, -5, -5, 5, 5));
    TriVertex* v[3];
    Vec2 p[3] = {{0, 0}, {2, 0}, {0, 2}};
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(1, tri_insert_point(tri.t, &v[i], p[i].x, p[i].y));
        // The marks 10, 11 and 12 identify the input points later on, whatever corner the record
        // starts with.
        v[i]->mark = 10 + i;
    }
    ASSERT_EQ(1, tri_force_edge(tri.t, v[0], v[1], TRI_EDGE_CONSTRAINED, 20, nullptr, 0));
    ASSERT_EQ(1, tri_force_edge(tri.t, v[1], v[2], TRI_EDGE_CONSTRAINED, 21, nullptr, 0));
    ASSERT_EQ(1, tri_force_edge(tri.t, v[2], v[0], TRI_EDGE_CONSTRAINED, 22, nullptr, 0));
    ASSERT_EQ(1, tri_classify_even_odd(tri.t));
    auto tris = triangles(tri.t);
    ASSERT_EQ(1u, tris.size());
    const TriTriangleRecord& r = tris[0];
    EXPECT_GT(signed_area(r.corners[0], r.corners[1], r.corners[2]), 0.0);
    for (int i = 0; i < 3; ++i) {
        // The marks lead back to the input index, so the check holds for any starting corner.
        int from = r.vertex_marks[i] - 10, to = r.vertex_marks[(i + 1) % 3] - 10;
        EXPECT_EQ(p[from].x, r.corners[i].x);
        EXPECT_EQ(p[from].y, r.corners[i].y);
        // The side from vertex k to k+1 carries mark 20 + k.
        int k = (to == (from + 1) % 3) ? from : to;
        EXPECT_EQ(20 + k, r.edge_marks[i]);
        EXPECT_EQ(1, r.edge_classes[i]);
    }
    // Enclosed everywhere: the rectangle's sides are hull edges (class 3).
    ASSERT_EQ(1, tri_init_rect(tri.t, 0, 0, 1, 1));
    // The flag is set by hand instead of by a classification, since no outline was forced here.
    for (TriFace* f = tri.t->lists->faces; f; f = f->next)
        f->state |= TRI_FACE_INSIDE;
    int hull_sides = 0;
    for (const TriTriangleRecord& t2 : triangles(tri.t))
        for (int c : t2.edge_classes)
            hull_sides += c == 3 ? 1 : 0;
    // Two triangles have six sides between them; the diagonal is counted twice and must not be of
    // class 3.
    EXPECT_EQ(4, hull_sides);
}

TEST(TriangulateCases, UnionOutlineOfOverlappingSquares)
{
    // Two overlapping squares under the enclosed rule: the border edges
    // trace the union's outline, the sides inside the union are not border.
    std::vector<Chain> chains{{{0, 0}, {2, 0}, {2, 2}, {0, 2}}, {{1, 1}, {3, 1}, {3, 3}, {1, 3}}};
    Tri tri;
    ASSERT_EQ(1, build(tri.t, chains));
    ASSERT_EQ(1, tri_classify_enclosed(tri.t));
    struct Sum {
        double border = 0, inner = 0;
        int edges = 0;
    } sum;
    int n = tri_walk_edges(
        tri.t,
        [](const TriEdgeRecord* r, void* user) {
            auto* s = static_cast<Sum*>(user);
            double len = std::hypot(r->ends[1].x - r->ends[0].x, r->ends[1].y - r->ends[0].y);
            (r->border ? s->border : s->inner) += len;
            ++s->edges;
            return 1;
        },
        &sum);
    EXPECT_EQ(sum.edges, n);
    // The two perimeters of 8 less the 4 units that lie inside the other square.
    EXPECT_NEAR(12.0, sum.border, 1e-12);
    // Exactly those 4 units. Diagonals of the triangulation would make the sum larger, so the walk
    // passes on the forced sides only.
    EXPECT_NEAR(4.0, sum.inner, 1e-12);
    // 4 + 4 less the common unit square.
    EXPECT_NEAR(7.0, area_of(triangles(tri.t)), 1e-12);
    // A callback answering 0 stops the walk after one edge.
    EXPECT_EQ(1, tri_walk_edges(tri.t, [](const TriEdgeRecord*, void*) { return 0; }, nullptr));
    // A missing callback is an error, not an empty walk.
    EXPECT_EQ(-1, tri_walk_edges(tri.t, nullptr, nullptr));
}

TEST(TriangulateCases, DelaunayFarFromTheOrigin)
{
    // The circle test must not lose its precision with the distance from the
    // origin: the same scattered points near the origin and far from it.
    for (double offset : {0.0, 300.0, 5000.0}) {
        Tri tri;
        // One unit of room around the scattered points, which lie between 0 and 20 from the
        // offset.
        ASSERT_EQ(1, tri_init_rect(tri.t, offset - 1, offset - 1, offset + 21, offset + 21));
        // Seeding again for each offset repeats the same random sequence, so only the distance
        // from the origin changes.
        random15_seed(99);
        for (int i = 0; i < 400; ++i) {
            TriVertex* v = nullptr;
            ASSERT_EQ(1, tri_insert_point(tri.t, &v, offset + uniform(0, 20), offset + uniform(0, 20)));
        }
        SCOPED_TRACE(offset);
        expect_consistent(tri.t);
        expect_delaunay(tri.t);
    }
}

TEST(TriangulateCases, InCircleAndNumericHelpers)
{
    // The circle through these points has its centre at (1,1) and radius √2. The first probe is
    // 0.5 from the centre, the second 2√2, and (2,2) lies exactly on the circle, which counts as
    // not inside.
    Vec2 a{0, 0}, b{2, 0}, c{0, 2};
    Vec2 in{1.5, 1.0}, out{3, 3}, on{2, 2};
    EXPECT_EQ(1, tri_in_circle(&a, &b, &c, &in));
    EXPECT_EQ(0, tri_in_circle(&a, &b, &c, &out));
    EXPECT_EQ(0, tri_in_circle(&a, &b, &c, &on));
    // Two equal points define no circle and have a code of their own.
    EXPECT_EQ(-2, tri_in_circle(&a, &a, &c, &in));
    EXPECT_EQ(-1, geo_compare(1, 2));
    EXPECT_EQ(0, geo_compare(2, 2));
    EXPECT_EQ(1, geo_compare(3, 2));
    // 1e-9 counts as zero, while -2e-8 already has a sign.
    EXPECT_EQ(0, geo_sign_eps(1e-9));
    EXPECT_EQ(-1, geo_sign_eps(-2e-8));
    Vec2 tiny{1e-9, 0}, v{3, 4};
    // A vector this short has no usable direction and is refused with 0 instead of being divided
    // by its length.
    EXPECT_EQ(0, geo_normalize_eps(&tiny));
    EXPECT_EQ(1, geo_normalize_eps(&v));
    // Scaled in place by the length 5: 3/5, and below 4/5.
    EXPECT_DOUBLE_EQ(0.6, v.x);
    Vec3 w{0, 3, 4};
    EXPECT_EQ(1, geo3_normalize_eps(&w));
    EXPECT_DOUBLE_EQ(0.8, w.z);
}

// ---- A flood over very many faces ----------------------------------------------

TEST(TriangulateFlood, TwoHundredThousandFacesInAChainClassify)
{
    // A strip one unit high and 100,000 long: its inside faces form one
    // chain, so a flood that recursed per face would go 200,000 calls deep.
    // Points on the rectangle's long sides keep the outside faces small.
    const int n = 100000;
    Tri tri;
    ASSERT_EQ(1, tri_init_rect(tri.t, -1, -1, n + 1, 2));
    // The last vertex of each row, at y = 0 and y = 1; null in the first column, where there is
    // nothing to join yet.
    TriVertex* prev[2] = {nullptr, nullptr};
    for (int i = 0; i <= n; ++i) {
        TriVertex* v = nullptr;
        ASSERT_EQ(1, tri_insert_point(tri.t, &v, i, -1));
        for (int row = 0; row < 2; ++row) {
            TriVertex* cur = nullptr;
            ASSERT_EQ(1, tri_insert_point(tri.t, &cur, i, row));
            if (prev[row]) {
                // Joins neighbours along a row, which builds the two long sides from unit pieces.
                ASSERT_EQ(1, tri_force_edge(tri.t, prev[row], cur, TRI_EDGE_CONSTRAINED, -1, nullptr, 0));
            }
            prev[row] = cur;
        }
        ASSERT_EQ(1, tri_insert_point(tri.t, &v, i, 2));
        // Only the two ends are closed. Forcing the verticals between them would cut the strip
        // into separate cells and break the single chain of faces.
        if (i == 0 || i == n) {
            ASSERT_EQ(1, tri_force_edge(tri.t, prev[0], prev[1], TRI_EDGE_CONSTRAINED, -1, nullptr, 0));
        }
    }
    ASSERT_EQ(1, tri_classify_even_odd(tri.t));
    auto tris = triangles(tri.t);
    // 100,000 unit squares of two triangles each, with a total area of n.
    EXPECT_EQ(size_t(2 * n), tris.size());
    EXPECT_NEAR(double(n), area_of(tris), 1e-6);
}

} // namespace
