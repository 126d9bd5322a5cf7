/*
 * Checks how a model is fitted onto a placement on the page and how a segment is tested against
 * its triangles. Meshes are built by hand with their bounds, scene_frame turns a placement and a
 * depth into an origin and three axes, and the tests map model points through that frame to see
 * where they land. Picking is compared with a separate ray-triangle test written here, on random
 * meshes from fixed seeds. The remaining tests cover flat models, picking without a scene and the
 * widened frame around a placement.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "kernel/random15.h"
#include "kernel/util.h"
#include "render/instrument_models.h"
#include "render/model_scene.h"

namespace {

Vec3 sub(const Vec3& a, const Vec3& b) { return Vec3{a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3 cross(const Vec3& a, const Vec3& b) { return Vec3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
double dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// Maps a draw of 0 to low and of 32767 to high. The draws share one generator, so adding a call
// changes the values that come after it.
double uniform(double low, double high) { return low + (high - low) * random15_next() / 32767.0; }

// One object of the given vertices and triangles, bounds computed.
ModelScene* mesh_scene(const std::vector<double>& vertices, const std::vector<int32_t>& triangles)
{
    // The record and its arrays come from the mem functions because the caller hands them to
    // scene_free. Zeroed memory leaves normals, materials and the rest absent.
    auto* scene = static_cast<ModelScene*>(mem_alloc_zeroed(sizeof(ModelScene)));
    scene->object_count = 1;
    scene->objects = static_cast<ModelObject*>(mem_alloc_zeroed(sizeof(ModelObject)));
    ModelObject& object = scene->objects[0];
    object.vertex_count = uint32_t(vertices.size() / 3);
    object.vertices = static_cast<double*>(mem_dup(vertices.data(), vertices.size() * sizeof(double)));
    object.triangle_count = uint32_t(triangles.size() / 3);
    object.triangles = static_cast<int32_t*>(mem_dup(triangles.data(), triangles.size() * sizeof(int32_t)));
    // The frame is scaled by the bounds, so they must be computed after the vertices are in place
    // and before the scene is used.
    scene_compute_bounds(scene);
    return scene;
}

// The rectangle with corner 3 at c3, corner 2 at c3 + u, corner 0 at c3 + v.
ModelPlacement parallelogram(double x, double y, double ux, double uy, double vx, double vy)
{
    ModelPlacement p{};
    p.corners[3][0] = x, p.corners[3][1] = y;
    p.corners[2][0] = x + ux, p.corners[2][1] = y + uy;
    p.corners[0][0] = x + vx, p.corners[0][1] = y + vy;
    // Corner 1 lies opposite corner 3. With u to the right and v upwards, the order 3, 2, 1, 0
    // runs counter-clockwise.
    p.corners[1][0] = x + ux + vx, p.corners[1][1] = y + uy + vy;
    return p;
}

// Takes a model point to the page: the origin plus each axis times its coordinate. The axes carry
// the scale, so they are not unit vectors.
Vec3 placed(const Vec3& o, const Vec3& x, const Vec3& y, const Vec3& z, const double* p)
{
    return Vec3{o.x + p[0] * x.x + p[1] * y.x + p[2] * z.x, o.y + p[0] * x.y + p[1] * y.y + p[2] * z.y,
                o.z + p[0] * x.z + p[1] * y.z + p[2] * z.z};
}

// Möller–Trumbore on the page, front faces only (the face's normal
// (v2 − v1) × (v0 − v1) along the segment). *margin gets how near the hit
// lies to an edge or an end, so that cases decided by rounding are skipped.
bool reference_hit(const Vec3& p0, const Vec3& p1, const Vec3& v0, const Vec3& v1, const Vec3& v2, double* t,
                   double* margin)
{
    const Vec3 d = sub(p1, p0);
    const Vec3 n = cross(sub(v2, v1), sub(v0, v1));
    // A face seen from behind, edge-on or without area ends here. The outputs are then left as
    // they were, so callers set them beforehand.
    if (dot(n, d) <= 0)
        return false;
    const Vec3 e1 = sub(v0, v1), e2 = sub(v2, v1);
    const Vec3 pv = cross(d, e2);
    // This determinant equals the dot product of n and d, which is positive by now, so the
    // divisions below do not meet a zero.
    const double det = dot(e1, pv);
    const Vec3 tv = sub(p0, v1);
    const double u = dot(tv, pv) / det;
    const Vec3 qv = cross(tv, e1);
    const double v = dot(d, qv) / det;
    *t = dot(e2, qv) / det;
    *margin = std::fmin(std::fmin(std::fabs(u), std::fabs(v)), std::fmin(std::fabs(1 - u - v), std::fabs(*t)));
    *margin = std::fmin(*margin, std::fabs(1 - *t));
    // The hit must lie in the triangle, edges included, and strictly between the two ends of the
    // segment.
    return u >= 0 && v >= 0 && u + v <= 1 && *t > 0 && *t < 1;
}

} // namespace

TEST(SceneFrame, FillsThePlacementAndTurnsClockwiseCornersAround)
{
    // A rectangle tilted in depth. Its box runs from -1 to 3 in x, 2 to 7 in y and 0 to 4 in z, so
    // no lower bound in x or y is zero and a forgotten offset would show.
    ModelScene* scene = mesh_scene({-1, 2, 0, 3, 2, 0, 3, 7, 4, -1, 7, 4}, {0, 1, 2, 0, 2, 3});
    struct Case {
        const char* name;
        ModelPlacement placement;
        bool reversed;
    } cases[] = {
        {"counter-clockwise", parallelogram(10, 20, 8, 0, 0, 5), false},
        {"clockwise", parallelogram(10, 20, 8, 0, 0, -5), true},
        {"sheared", parallelogram(-3, 4, 6, 2, -1, 9), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Vec3 o, x, y, z;
        scene_frame(&c.placement, &o, 12, &x, &y, &z, scene);
        // The bounding box's corners land on the placement's corners.
        const double low[3] = {-1, 2, 0}, high_x[3] = {3, 2, 0}, high_y[3] = {-1, 7, 0}, top[3] = {-1, 2, 4};
        // When the corners run clockwise, the box's low corner is put on corner 0 instead of 3.
        // For the second case that is (10, 15) rather than (10, 20).
        const int at_low = c.reversed ? 0 : 3, at_high_y = c.reversed ? 3 : 0;
        const Vec3 l = placed(o, x, y, z, low), hx = placed(o, x, y, z, high_x), hy = placed(o, x, y, z, high_y);
        EXPECT_NEAR(l.x, c.placement.corners[at_low][0], 1e-12);
        EXPECT_NEAR(l.y, c.placement.corners[at_low][1], 1e-12);
        EXPECT_NEAR(hx.x - l.x, c.placement.corners[2][0] - c.placement.corners[3][0], 1e-12);
        EXPECT_NEAR(hy.y, c.placement.corners[at_high_y][1], 1e-12);
        // The model is 4 deep and the depth is 12, so its top must land at a height of 12.
        EXPECT_NEAR(placed(o, x, y, z, top).z, 12, 1e-12);
        // The x and y axes keep their sense of rotation on the page. A mirrored frame would turn
        // front faces into back faces for picking.
        EXPECT_GE(x.x * y.y - x.y * y.x, 0);
    }
    scene_free(scene);
}

TEST(SceneFrame, AFlatModelIsFramedWithAnExtentOfOne)
{
    // Every vertex in z = 0.5 and x = 2: no extent on two axes.
    ModelScene* scene = mesh_scene({2, 0, 0.5, 2, 4, 0.5, 2, 4, 0.5}, {0, 1, 2});
    const ModelPlacement placement = parallelogram(0, 0, 10, 0, 0, 10);
    Vec3 o, x, y, z;
    scene_frame(&placement, &o, 6, &x, &y, &z, scene);
    // A division by a zero extent would show up here as an infinity or a NaN.
    for (const Vec3& v : {o, x, y, z}) {
        EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z));
    }
    // The placement is 10 wide and 10 high. The missing extents in x and z count as 1, giving 10
    // and the full depth 6; y has an extent of 4, giving 10 / 4 = 2.5.
    EXPECT_DOUBLE_EQ(x.x, 10);
    EXPECT_DOUBLE_EQ(y.y, 2.5);
    EXPECT_DOUBLE_EQ(z.z, 6);
    // Its one triangle is degenerate: never hit.
    const Vec3 above{-15, 5, 10}, below{-15, 5, -10};
    double t = 0;
    EXPECT_EQ(scene_pick(scene, &above, &t, 6, &below, &placement), 0);
    scene_free(scene);

    // Scaled by 2.5, this triangle covers (0, 0), (10, 0) and (0, 10) on the page, and its index
    // order makes it face a segment coming from above.
    ModelScene* flat = mesh_scene({0, 0, 0, 4, 0, 0, 0, 4, 0}, {0, 2, 1});
    scene_frame(&placement, &o, 6, &x, &y, &z, flat);
    EXPECT_DOUBLE_EQ(z.z, 6);
    EXPECT_EQ(scene_pick(flat, &above, &t, 6, &below, &placement), 0); // o.x = 0: the segment misses
    const Vec3 down_a{1, 1, 10}, down_b{1, 1, -10};
    ASSERT_EQ(scene_pick(flat, &down_a, &t, 6, &down_b, &placement), 1);
    // The triangle lies at height 0, halfway between 10 and -10.
    EXPECT_NEAR(t, 0.5, 1e-12);
    EXPECT_EQ(scene_pick(flat, &down_b, &t, 6, &down_a, &placement), 0); // from behind
    scene_free(flat);
}

TEST(FrameSolve, InvertsTheFrameOfRandomPlacements)
{
    random15_seed(56);
    for (int round = 0; round < 200; ++round) {
        const ModelPlacement placement = parallelogram(uniform(-500, 500), uniform(-500, 500), uniform(-90, 90),
                                                       uniform(-90, 90), uniform(-90, 90), uniform(-90, 90));
        // The two vertices lie at least 1 apart on each axis, so the flat case does not come up.
        // The mesh has no triangles because only its bounds matter.
        ModelScene* scene = mesh_scene({uniform(-5, 0), uniform(-5, 0), uniform(-5, 0), uniform(1, 5),
                                        uniform(1, 5), uniform(1, 5)},
                                       {});
        Vec3 o, x, y, z;
        scene_frame(&placement, &o, uniform(1, 50), &x, &y, &z, scene);
        const double p[3] = {uniform(-10, 10), uniform(-10, 10), uniform(-10, 10)};
        Vec3 q = sub(placed(o, x, y, z, p), o);
        // Works in place: the page offset from the origin goes in and the model coordinates come
        // out. The axes are passed in the order z, y, x.
        frame_solve(&q, &z, &y, &x);
        EXPECT_NEAR(q.x, p[0], 1e-7);
        EXPECT_NEAR(q.y, p[1], 1e-7);
        EXPECT_NEAR(q.z, p[2], 1e-7);
        scene_free(scene);
    }
    // Dependent axes leave the point as it was.
    Vec3 point{1, 2, 3};
    // The first two axes are parallel, so there is no unique solution to give.
    const Vec3 a{1, 0, 0}, b{2, 0, 0}, c{0, 0, 1};
    frame_solve(&point, &c, &b, &a);
    EXPECT_EQ(point.x + point.y + point.z, 6);
}

TEST(ScenePick, EqualsARayTriangleTestOnRandomPlacementsAndNeverHitsABackFace)
{
    random15_seed(4404);
    int hits = 0, compared = 0, back_only = 0;
    for (int round = 0; round < 300; ++round) {
        std::vector<double> vertices;
        std::vector<int32_t> triangles;
        for (int i = 0; i < 8 * 3; ++i)
            vertices.push_back(uniform(-4, 4));
        // Indices are drawn from the 8 vertices and may repeat. A triangle with a repeated vertex
        // has no area and must not be hit by either test.
        for (int i = 0; i < 6 * 3; ++i)
            triangles.push_back(random15_next() % 8);
        ModelScene* scene = mesh_scene(vertices, triangles);
        const ModelPlacement placement = parallelogram(uniform(-50, 50), uniform(-50, 50), uniform(5, 40),
                                                       uniform(-10, 10), uniform(-10, 10), uniform(5, 40));
        const double depth = uniform(2, 30);
        Vec3 o, x, y, z;
        scene_frame(&placement, &o, depth, &x, &y, &z, scene);
        // Segments through a point of the model's box, in both directions.
        const double inside[3] = {uniform(-3, 3), uniform(-3, 3), uniform(-3, 3)};
        // Aiming through a point within the model's range makes hits frequent enough to compare.
        const Vec3 through = placed(o, x, y, z, inside);
        const Vec3 way{uniform(-1, 1), uniform(-1, 1), uniform(-1, 1)};
        const double before = uniform(10, 80), after = uniform(10, 80);
        const Vec3 p0{through.x - before * way.x, through.y - before * way.y, through.z - before * way.z};
        const Vec3 p1{through.x + after * way.x, through.y + after * way.y, through.z + after * way.z};
        // Hits lie strictly below 1, so a best still at 1 after the loop means that nothing was
        // hit.
        double best = 1, margin_best = 1;
        bool any_back = false;
        for (size_t t = 0; t < triangles.size(); t += 3) {
            const Vec3 v0 = placed(o, x, y, z, &vertices[3 * triangles[t]]);
            const Vec3 v1 = placed(o, x, y, z, &vertices[3 * triangles[t + 1]]);
            const Vec3 v2 = placed(o, x, y, z, &vertices[3 * triangles[t + 2]]);
            double hit = 0, margin = 1;
            // Keeps the nearest front face along the segment, which is the one scene_pick has to
            // report.
            if (reference_hit(p0, p1, v0, v1, v2, &hit, &margin) && hit < best) {
                best = hit;
                margin_best = margin;
            }
            double back = 0;
            // Running the segment from end to start turns back faces into front faces, so a hit
            // here is a face met from behind.
            any_back = any_back || reference_hit(p1, p0, v0, v1, v2, &back, &margin);
            if (margin < 1e-6)
                margin_best = 0;
        }
        double t = -1;
        const int found = scene_pick(scene, &p0, &t, depth, &p1, &placement);
        // Freed before the skip below, so that rounds left out do not leak their scene.
        scene_free(scene);
        // So near an edge or an end, rounding could tip the two calculations to different answers,
        // and a mismatch would say nothing about the code.
        if (margin_best < 1e-6)
            continue;
        ++compared;
        ASSERT_EQ(found, best < 1 ? 1 : 0) << "round " << round;
        if (found) {
            ++hits;
            EXPECT_NEAR(t, best, 1e-9);
        } else if (any_back) {
            ++back_only;
        }
    }
    // The seed gives hits, misses and segments that meet faces only from behind.
    EXPECT_GT(compared, 250);
    EXPECT_GT(hits, 20);
    EXPECT_GT(back_only, 5);
}

TEST(ScenePick, WithoutASceneUsesTheMissingModelBoxOrFindsNothing)
{
    const ModelPlacement placement = parallelogram(0, 0, 10, 0, 0, 10);
    const Vec3 a{5, 5, 50}, b{5, 5, -50};
    double t = -1;
    instruments_free();
    EXPECT_EQ(scene_pick(nullptr, &a, &t, 10, &b, &placement), 0);
    EXPECT_EQ(t, -1);
    // A one-triangle stand-in facing down the segment.
    const char box[] = "<scene><objects count=\"1\"><object id=\"0\"><vertices count=\"3\">0 0 1 1 0 1 0 1 1"
                       "</vertices><triangles count=\"1\">0 2 1</triangles></object></objects></scene>";
    // The text goes into the second slot, the one for the missing model. The size leaves out the
    // closing zero.
    ASSERT_EQ(instruments_load(nullptr, 0, box, sizeof box - 1, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0,
                               nullptr, 0),
              1);
    // On the page the triangle covers (0, 0), (10, 0) and (0, 10), so the segment at (5, 5) meets
    // it exactly on its slanted edge, which counts as a hit.
    ASSERT_EQ(scene_pick(nullptr, &a, &t, 10, &b, &placement), 1);
    EXPECT_NEAR(t, 0.5, 1e-12);
    EXPECT_EQ(scene_pick(nullptr, nullptr, &t, 10, &b, &placement), 0);
    instruments_free();
}

TEST(SceneHaloFrame, CentresTheBoxAndWidensItByFiveUnits)
{
    const ModelPlacement counter = parallelogram(0, 0, 20, 0, 0, 10);
    // The same rectangle as above with its corners running the other way round, so both must give
    // one and the same frame.
    const ModelPlacement clockwise = parallelogram(0, 10, 20, 0, 0, -10);
    for (const ModelPlacement& placement : {counter, clockwise}) {
        Vec3 centre, x, y, z;
        scene_halo_frame(&placement, 8, &centre, &z, &y, &x);
        EXPECT_DOUBLE_EQ(centre.x, 10);
        EXPECT_DOUBLE_EQ(centre.y, 5);
        // Axes are half extents: 20 / 2 + 5 = 15 in x and 10 / 2 + 5 = 10 in y. The depth gains 5
        // in total, so z is (8 + 5) / 2 = 6.5.
        EXPECT_DOUBLE_EQ(x.x, 15);
        EXPECT_DOUBLE_EQ(y.y, 10);
        EXPECT_DOUBLE_EQ(z.z, 6.5);
    }
}
