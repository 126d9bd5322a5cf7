// The tree of translucent triangles without OpenGL: what is inserted where,
// how straddling triangles are cut, and in which order a flush would draw
// the nodes. Triangles are given in device coordinates, z growing away from
// the viewer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "render/gl_translucent.h"

namespace {

// The tag travels in the first colour channel, which pieces inherit, so a node can be traced to
// its source after cutting. The normals point to −z, towards the viewer.
TranslucentTriangle tri(Vec3 a, Vec3 b, Vec3 c, double tag = 0, int32_t cls = TRANSLUCENT_FLAT)
{
    TranslucentTriangle t{};
    t.vertices[0] = a;
    t.vertices[1] = b;
    t.vertices[2] = c;
    for (Vec3& n : t.normals)
        n = Vec3{0, 0, -1};
    t.colour[0] = tag;
    t.colour[3] = 0.5;
    t.cls = cls;
    return t;
}

void collect(const BspNode*, int32_t index, void* user)
{
    static_cast<std::vector<int32_t>*>(user)->push_back(index);
}

// The walk starts at node 0, the root, and the callback appends each index as it is visited, so
// the vector holds the drawing order rather than the order of insertion.
std::vector<int32_t> draw_order(void)
{
    std::vector<int32_t> order;
    bsp_walk(0, collect, &order);
    return order;
}

Vec3 sub(Vec3 a, Vec3 b) { return Vec3{a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3 cross(Vec3 a, Vec3 b) { return Vec3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
double dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
// Left unscaled on purpose of its callers: the length is twice the triangle's area, the direction
// follows the winding, and collinear vertices give zero.
Vec3 normal_of(const TranslucentTriangle& t)
{
    return cross(sub(t.vertices[1], t.vertices[0]), sub(t.vertices[2], t.vertices[0]));
}
double area_of(const TranslucentTriangle& t)
{
    const Vec3 n = normal_of(t);
    return 0.5 * std::sqrt(dot(n, n));
}

// Queue and tree live outside the fixture and are cleared separately. Clearing both before and
// after each test keeps triangles from reaching the next one, even when an assertion ends a test
// early.
class BspTree : public ::testing::Test {
protected:
    void SetUp() override
    {
        bsp_queue_clear();
        bsp_clear();
    }
    void TearDown() override
    {
        bsp_queue_clear();
        bsp_clear();
    }
};

// The root lies in the plane z = 0.5; each case adds one triangle after it.
const TranslucentTriangle kRoot = tri({-1, -1, 0.5}, {1, -1, 0.5}, {0, 1, 0.5}, 1);

struct InsertCase {
    const char* name;
    TranslucentTriangle second;
    int32_t nodes;
    int32_t splits;
    int32_t dropped;
    std::vector<int32_t> order;  // node indices as drawn
};

TEST_F(BspTree, InsertionCasesCutAndOrderAsTheirPlanesSay)
{
    // In "three pieces" the edges from z = 0.2 to 0.8 meet the plane 0.5 halfway, at (−0.25, 0.25)
    // and (0.25, 0.25). The tip becomes node 1 on the far side, and the remaining quad becomes
    // nodes 2 and 3, hence the order 1, 0, 2, 3. With a vertex on the plane only one edge is cut,
    // leaving one piece on each side. The degenerate triangle has collinear vertices and so no
    // plane.
    const InsertCase cases[] = {
        {"coplanar keeps queue order", tri({-0.5, -0.5, 0.5}, {0.5, -0.5, 0.5}, {0, 0.5, 0.5}, 2), 2, 0, 0, {0, 1}},
        {"wholly far is drawn first", tri({-0.5, -0.5, 0.7}, {0.5, -0.5, 0.7}, {0, 0.5, 0.9}, 2), 2, 0, 0, {1, 0}},
        {"wholly near is drawn last", tri({-0.5, -0.5, 0.1}, {0.5, -0.5, 0.2}, {0, 0.5, 0.3}, 2), 2, 0, 0, {0, 1}},
        // One vertex beyond the plane: its piece goes far, the two others near
        // (the second meets the first's plane and joins it as coplanar).
        {"three pieces", tri({-0.5, 0, 0.2}, {0.5, 0, 0.2}, {0, 0.5, 0.8}, 2), 4, 1, 0, {1, 0, 2, 3}},
        {"one vertex on the plane gives two pieces", tri({0, 0, 0.5}, {0.5, 0, 0.2}, {0, 0.5, 0.8}, 2), 3, 1, 0,
         {2, 0, 1}},
        {"degenerate is dropped", tri({0, 0, 0.2}, {0.5, 0.5, 0.3}, {1, 1, 0.4}, 2), 1, 0, 1, {0}},
    };
    for (const InsertCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the queue is emptied between cases. The expected counts rely on bsp_build starting
        // a new tree with new counters.
        bsp_queue_clear();
        ASSERT_EQ(bsp_queue_append(&kRoot), 1);
        ASSERT_EQ(bsp_queue_append(&c.second), 1);
        EXPECT_EQ(bsp_build(), c.nodes);
        EXPECT_EQ(bsp_stats().splits, c.splits);
        EXPECT_EQ(bsp_stats().dropped, c.dropped);
        EXPECT_EQ(draw_order(), c.order);
        for (int32_t i = 1; i < bsp_node_count(); ++i) {
            // Pieces keep their parent's colour and plane.
            EXPECT_EQ(bsp_node(i)->triangle.colour[0], 2);
            // As z grows away from the viewer, a plane with z not below zero faces the far side,
            // which keeps "far" and "near" independent of the winding.
            EXPECT_GE(bsp_node(i)->triangle.plane.z, 0);
        }
    }
}

TEST_F(BspTree, EmptyQueueBuildsNothingAndWalksNothing)
{
    // Walking from root index 0 has to be allowed even when no node exists.
    EXPECT_EQ(bsp_build(), 0);
    EXPECT_TRUE(draw_order().empty());
}

TEST_F(BspTree, ClassesEnterTopsFirstThenFlatThenBevelThenCurved)
{
    // The classes are queued in exactly the reverse of the expected order, so the test passes only
    // if the build sorts them. The planes are parallel and nothing is cut, which makes the node
    // index the order of entry, not of drawing.
    const int32_t classes[] = {TRANSLUCENT_CURVED, TRANSLUCENT_BEVEL, TRANSLUCENT_FLAT, TRANSLUCENT_BLOCK_TOP,
                               TRANSLUCENT_TANGRAM_TOP};
    for (int32_t i = 0; i < 5; ++i) {
        const double z = 0.1 * (i + 1);
        const TranslucentTriangle t = tri({-1, -1, z}, {1, -1, z}, {0, 1, z}, classes[i], classes[i]);
        bsp_queue_append(&t);
    }
    ASSERT_EQ(bsp_build(), 5);
    const int32_t expected[] = {TRANSLUCENT_TANGRAM_TOP, TRANSLUCENT_BLOCK_TOP, TRANSLUCENT_FLAT, TRANSLUCENT_BEVEL,
                                TRANSLUCENT_CURVED};
    for (int32_t i = 0; i < 5; ++i)
        EXPECT_EQ(bsp_node(i)->triangle.cls, expected[i]) << i;
}

TEST_F(BspTree, CapacitiesDropTheExcessSilently)
{
    const TranslucentTriangle t = tri({-1, -1, 0.5}, {1, -1, 0.5}, {0, 1, 0.5});
    for (int32_t i = 0; i < BSP_MAX_QUEUED; ++i)
        ASSERT_EQ(bsp_queue_append(&t), 1);
    EXPECT_EQ(bsp_queue_append(&t), 0);
    EXPECT_EQ(bsp_queue_count(), BSP_MAX_QUEUED);

    bsp_clear();
    // bsp_add_node only takes a slot and returns its index; it links nothing, so node 0 still has
    // no children when the table is full.
    for (int32_t i = 0; i < BSP_MAX_NODES; ++i)
        ASSERT_EQ(bsp_add_node(&t), i);
    // The 32,769th node: an inserted triangle and a cut piece are dropped.
    const TranslucentTriangle far = tri({-0.5, -0.5, 0.7}, {0.5, -0.5, 0.7}, {0, 0.5, 0.9});
    bsp_insert(0, &far, 1);
    EXPECT_EQ(bsp_node_count(), BSP_MAX_NODES);
    EXPECT_EQ(bsp_stats().dropped, 1);
    // The link must stay −1 after the drop, or the walk would follow an index that has no node.
    EXPECT_EQ(bsp_node(0)->far_child, -1);
}

TEST_F(BspTree, EightThousandParallelTrianglesQueuedNearToFarAreAllDrawnFarthestFirst)
{
    for (int32_t k = 0; k < BSP_MAX_QUEUED; ++k) {
        // Each triangle lies behind all earlier ones, so the tree degenerates into a single chain
        // of far children, as deep as the queue is long. Insertion and walk must cope with that
        // depth; recursion per level would need as many stack frames. The tags then come back in
        // reverse.
        const double z = -0.9 + k * (1.8 / BSP_MAX_QUEUED);
        const TranslucentTriangle t = tri({-1, -1, z}, {1, -1, z}, {0, 1, z}, k);
        ASSERT_EQ(bsp_queue_append(&t), 1);
    }
    ASSERT_EQ(bsp_build(), BSP_MAX_QUEUED);
    std::vector<int32_t> order = draw_order();
    ASSERT_EQ(order.size(), size_t(BSP_MAX_QUEUED));
    for (int32_t i = 0; i < BSP_MAX_QUEUED; ++i)
        ASSERT_EQ(bsp_node(order[i])->triangle.colour[0], BSP_MAX_QUEUED - 1 - i) << i;
}

// ---- Seeded random triangles, crossing ones included --------------------------------------------

// The part of two screen triangles (x, y) that both cover, clipped one by
// the other; empty when they only touch.
std::vector<Vec3> clip(std::vector<Vec3> poly, const TranslucentTriangle& by)
{
    const Vec3* v = by.vertices;
    // Twice the signed area of the clipping triangle. Multiplying the edge tests by it makes
    // "inside" positive for either winding.
    const double orient = (v[1].x - v[0].x) * (v[2].y - v[0].y) - (v[1].y - v[0].y) * (v[2].x - v[0].x);
    for (int e = 0; e < 3 && !poly.empty(); ++e) {
        const Vec3 a = v[e], b = v[(e + 1) % 3];
        auto inside = [&](Vec3 p) {
            return orient * ((b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x)) > 0;
        };
        std::vector<Vec3> out;
        for (size_t i = 0; i < poly.size(); ++i) {
            const Vec3 p = poly[i], q = poly[(i + 1) % poly.size()];
            const double dp = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
            const double dq = (b.x - a.x) * (q.y - a.y) - (b.y - a.y) * (q.x - a.x);
            if (inside(p))
                out.push_back(p);
            if (inside(p) != inside(q) && dp != dq) {
                // dp and dq are proportional to the distances from the edge, so t is where the
                // line from p to q crosses it: dp = 1 and dq = −3 give t = 0.25. Depth is written
                // as 0 because only the screen shape matters.
                const double t = dp / (dp - dq);
                out.push_back(Vec3{p.x + t * (q.x - p.x), p.y + t * (q.y - p.y), 0});
            }
        }
        poly = out;
    }
    return poly;
}

// Sums the cross products of neighbouring vertices; the absolute value makes the winding
// irrelevant, and an empty polygon gives 0.
double polygon_area(const std::vector<Vec3>& p)
{
    double a = 0;
    for (size_t i = 0; i < p.size(); ++i)
        a += p[i].x * p[(i + 1) % p.size()].y - p[(i + 1) % p.size()].x * p[i].y;
    return std::fabs(a) / 2;
}

// The depth of the triangle's plane under the screen point.
double depth_at(const TranslucentTriangle& t, double x, double y)
{
    // Solves the plane equation for z, which divides by n.z, so callers must first skip triangles
    // seen edge-on.
    const Vec3 n = normal_of(t);
    const Vec3 p = t.vertices[0];
    return p.z - (n.x * (x - p.x) + n.y * (y - p.y)) / n.z;
}

TEST_F(BspTree, RandomTrianglesArePiecedWithoutLossAndDrawnBackToFront)
{
    // The seed fixes the engine's sequence, but the standard leaves the distribution's mapping to
    // the library, so the checks below must hold for whatever coordinates come out.
    std::mt19937 random(1234);
    std::uniform_real_distribution<double> coord(-1, 1), depth(0.05, 0.95);
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        bsp_queue_clear();
        std::vector<TranslucentTriangle> sources;
        for (int i = 0; i < 16; ++i) {
            TranslucentTriangle t = tri({coord(random), coord(random), depth(random)},
                                        {coord(random), coord(random), depth(random)},
                                        {coord(random), coord(random), depth(random)}, i, i % 5);
            sources.push_back(t);
            bsp_queue_append(&t);
        }
        bsp_build();
        EXPECT_EQ(bsp_stats().dropped, 0);
        // Without at least one cut the round would say nothing about pieces.
        EXPECT_GT(bsp_stats().splits, 0);
        const std::vector<int32_t> order = draw_order();
        ASSERT_EQ(order.size(), size_t(bsp_node_count()));

        // Each source is exactly covered by its pieces, in its plane and
        // with its orientation.
        std::vector<double> covered(sources.size(), 0);
        for (int32_t i = 0; i < bsp_node_count(); ++i) {
            const TranslucentTriangle& piece = bsp_node(i)->triangle;
            const TranslucentTriangle& source = sources[size_t(piece.colour[0])];
            const Vec3 n = normal_of(source);
            // Dividing by the normal's length turns the dot product into a distance from the
            // source's plane, so the tolerance means the same for large and small triangles.
            const double length = std::sqrt(dot(n, n));
            for (const Vec3& v : piece.vertices)
                EXPECT_NEAR(dot(sub(v, source.vertices[0]), n) / length, 0, 1e-9);
            EXPECT_GE(dot(normal_of(piece), n), 0);
            // The areas of all pieces of a source are added up; a lost piece would bring the ratio
            // below 1 and a doubled one above it.
            covered[size_t(piece.colour[0])] += area_of(piece);
        }
        for (size_t s = 0; s < sources.size(); ++s)
            EXPECT_NEAR(covered[s] / area_of(sources[s]), 1, 1e-9) << s;

        // Wherever two pieces overlap on screen the earlier one is the
        // farther there.
        for (size_t i = 0; i < order.size(); ++i) {
            const TranslucentTriangle& first = bsp_node(order[i])->triangle;
            // An edge-on triangle covers almost no screen area, and its depth under a point would
            // divide by nearly zero.
            if (std::fabs(normal_of(first).z) < 1e-6)
                continue;
            const std::vector<Vec3> a(first.vertices, first.vertices + 3);
            for (size_t j = i + 1; j < order.size(); ++j) {
                const TranslucentTriangle& later = bsp_node(order[j])->triangle;
                if (std::fabs(normal_of(later).z) < 1e-6)
                    continue;
                const std::vector<Vec3> both = clip(a, later);
                if (both.size() < 3 || polygon_area(both) < 1e-9)
                    continue;
                Vec3 c{0, 0, 0};
                // The mean of the corners lies inside the convex overlap. One point is enough,
                // because correctly cut pieces do not pass through each other and their depth
                // order cannot change within the overlap.
                for (const Vec3& p : both) {
                    c.x += p.x / both.size();
                    c.y += p.y / both.size();
                }
                // Larger z is farther, so the piece drawn first must not be nearer; the small
                // allowance covers rounding and pieces that meet or share a plane.
                EXPECT_GE(depth_at(first, c.x, c.y), depth_at(later, c.x, c.y) - 1e-6)
                    << "nodes " << order[i] << " then " << order[j];
            }
        }
    }
}

}  // namespace
