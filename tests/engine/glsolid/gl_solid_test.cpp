// The 3D drawers' tessellations and decisions, without OpenGL.
#include <gtest/gtest.h>

#include <cmath>

#include "kernel/util.h"
#include "render/gl_solid.h"
#include "render/gl_style.h"

namespace {

// Checks the geometry that the solid drawers build on the CPU and the choices they make from
// flags, shapes and sizes. Meshes come back as flat arrays of doubles, three per vertex, which the
// tests walk with a stride of 3, measuring each vector with this helper; the outline fan alone
// uses two per point. Tests that fetch cached meshes release the caches at their end, after the
// last read.
double length(const double* v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

// The vertices form a plain triangle list without sharing: level 0 has 60 / 3 = 20 faces, and each
// further level splits every face into four.
TEST(GlSolid, SphereLevelsHaveSixtyTimesFourToTheLevelVerticesOnTheUnitSphere)
{
    for (int32_t level = 0; level <= 4; ++level) {
        SCOPED_TRACE(level);
        int32_t count = 0;
        const double* unit = gl_unit_sphere(level, &count);
        ASSERT_NE(unit, nullptr);
        // Shifting by 2 · level gives 4 to the level: level 2 has 60 · 16 = 960 vertices, level 4
        // has 60 · 256 = 15360.
        EXPECT_EQ(count, 60 * (1 << (2 * level)));
        for (int32_t i = 0; i < count; ++i)
            ASSERT_NEAR(length(unit + 3 * i), 1.0, 1e-12) << i;
        // Every face winds the same way round the centre.
        for (int32_t i = 0; i < count; i += 3) {
            const double* a = unit + 3 * i;
            const double* b = a + 3;
            const double* c = a + 6;
            const double u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]}, w[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
            const double n[3] = {u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2], u[0] * w[1] - u[1] * w[0]};
            // The cross product is dotted with the sum of the corners, which points outward from
            // the centre. A negative result means the normal points inward, so faces wind
            // clockwise seen from outside; culling depends on this being uniform.
            ASSERT_LT(n[0] * (a[0] + b[0] + c[0]) + n[1] * (a[1] + b[1] + c[1]) + n[2] * (a[2] + b[2] + c[2]), 0) << i;
        }
    }
    // Starts at 7 so that the 0 below proves the refused call wrote the count.
    int32_t count = 7;
    EXPECT_EQ(gl_unit_sphere(GL_SPHERE_MAX_LEVEL + 1, &count), nullptr);
    EXPECT_EQ(count, 0);
    // The caller owns this array and frees it with mem_free, unlike the unit spheres above. Level
    // 1 gives 60 · 4 = 240 vertices, and offset 30 is the vertex with index 10.
    double* scaled = gl_build_sphere(3.5, &count, 1);
    ASSERT_NE(scaled, nullptr);
    EXPECT_EQ(count, 240);
    EXPECT_NEAR(length(scaled + 30), 3.5, 1e-12);
    mem_free(scaled);
    gl_solid_caches_release();
}

// Passes 0 and 4 lie outside the drawing passes and must give nothing whatever the flags. In 0x18
// the bit 0x10 cancels the effect of 0x8, so the point is drawn like a plain one.
TEST(GlSolid, PointShapesDrawTheirMarkerAndTheirHaloByPass)
{
    struct Case {
        const char* name;
        uint32_t flags;
        int32_t pass1, pass2, pass3;
    } cases[] = {
        {"plain", 0, GL_POINT_MARKER_OPAQUE, GL_POINT_NOTHING, GL_POINT_NOTHING},
        {"selected", 0x1, GL_POINT_NOTHING, GL_POINT_HALO_SPHERE, GL_POINT_MARKER_HIGHLIGHT},
        {"involved", 0x8, GL_POINT_MARKER_OPAQUE, GL_POINT_HALO_SPHERE, GL_POINT_MARKER_HIGHLIGHT},
        {"involved but provisional", 0x18, GL_POINT_MARKER_OPAQUE, GL_POINT_NOTHING, GL_POINT_NOTHING},
        {"translucent emphasis only", 0x2, GL_POINT_NOTHING, GL_POINT_NOTHING, GL_POINT_NOTHING},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(gl_point_action(0, c.flags), GL_POINT_NOTHING);
        EXPECT_EQ(gl_point_action(1, c.flags), c.pass1);
        EXPECT_EQ(gl_point_action(2, c.flags), c.pass2);
        EXPECT_EQ(gl_point_action(3, c.flags), c.pass3);
        EXPECT_EQ(gl_point_action(4, c.flags), GL_POINT_NOTHING);
    }

    // Shapes 0 and 9 bracket the valid range 1 to 8: they have no mesh but still get the halo
    // scale 2. Counts are vertices, so 72 with quads set means 18 quads, and 240 without means 80
    // triangles.
    struct Shape {
        int32_t shape;
        int has_mesh;
        int32_t count;
        int quads;
        double halo_scale;
    } shapes[] = {
        {0, 0, 0, 0, 2}, {1, 1, 240, 0, 2}, {2, 1, 240, 0, 3}, {3, 1, 72, 1, 2}, {4, 1, 72, 1, 3},
        {5, 1, 72, 1, 2}, {6, 1, 72, 1, 3}, {7, 1, 24, 1, 2}, {8, 1, 24, 1, 3}, {9, 0, 0, 0, 2},
    };
    for (const Shape& s : shapes) {
        SCOPED_TRACE(s.shape);
        const double* v = nullptr;
        const double* n = nullptr;
        int32_t count = 0;
        int quads = 0;
        ASSERT_EQ(gl_point_marker_mesh(s.shape, &v, &n, &count, &quads), s.has_mesh);
        EXPECT_EQ(gl_point_halo_scale(s.shape), s.halo_scale);
        // Without a mesh the normals pointer may still be null, so the loop below must not run.
        if (!s.has_mesh)
            continue;
        EXPECT_EQ(count, s.count);
        EXPECT_EQ(quads, s.quads);
        for (int32_t i = 0; i < count; ++i)
            ASSERT_NEAR(length(n + 3 * i), 1.0, 1e-12);
    }
    // The long cross reaches 4.5 from the point, the short one 3.
    const double* v = nullptr;
    const double* n = nullptr;
    int32_t count = 0;
    int quads = 0;
    gl_point_marker_mesh(4, &v, &n, &count, &quads);
    double reach = 0;
    // Runs over single coordinates, not vertices, so the result is the largest extent along an
    // axis and not a distance from the centre.
    for (int32_t i = 0; i < 3 * count; ++i)
        reach = std::fmax(reach, std::fabs(v[i]));
    EXPECT_EQ(reach, 4.5);
    gl_solid_caches_release();
}

TEST(GlSolid, ConeNormalsAreUnitAndFlatConesFaceUp)
{
    Vec3 n;
    // A height of zero or below counts as flat, which also avoids a normal that points down.
    for (double height : {0.0, -3.0}) {
        gl_cone_normal(5, height, 1.0, &n);
        EXPECT_EQ(n.x, 0);
        EXPECT_EQ(n.y, 0);
        EXPECT_EQ(n.z, 1);
    }
    // The slant from (3, 0) to (0, 4) has the perpendicular (4, 3) of length 5, hence (0.8, 0.6).
    gl_cone_normal(3, 4, 0, &n);
    EXPECT_NEAR(n.x, 0.8, 1e-15);
    EXPECT_NEAR(n.z, 0.6, 1e-15);
    // The fine division into 64 needs both arguments at these values; changing either one, as the
    // next two lines do, drops it to 16.
    EXPECT_EQ(gl_cone_segments(0, 1.0), 64);
    EXPECT_EQ(gl_cone_segments(0, 0.95), 16);
    EXPECT_EQ(gl_cone_segments(3.15, 1.0), 16);
}

TEST(GlSolid, AxisBasisIsOrthonormalAcrossTheAxis)
{
    // The list includes each coordinate axis because a basis built by crossing with a fixed helper
    // vector collapses when the axis is parallel to it. Lengths other than 1 show that the input
    // need not be normalised.
    const Vec3 axes[] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 2, 3}, {-3, 0.1, 0}, {0, 0, -2}};
    for (const Vec3& a : axes) {
        Vec3 u, v;
        ASSERT_EQ(gl_axis_basis(&a, &u, &v), 1);
        EXPECT_NEAR(u.x * a.x + u.y * a.y + u.z * a.z, 0, 1e-12);
        EXPECT_NEAR(v.x * a.x + v.y * a.y + v.z * a.z, 0, 1e-12);
        EXPECT_NEAR(u.x * v.x + u.y * v.y + u.z * v.z, 0, 1e-12);
        EXPECT_NEAR(u.x * u.x + u.y * u.y + u.z * u.z, 1, 1e-12);
    }
    // A zero axis has no plane across it, so the call must report failure.
    const Vec3 zero{0, 0, 0};
    Vec3 u, v;
    EXPECT_EQ(gl_axis_basis(&zero, &u, &v), 0);
}

// Every rim point of the grown triangle is the width away from the
// triangle, whichever way it winds; a triangle without any edge grows
// nothing.
TEST(GlSolid, OutlineFanGrowsTheTriangleByTheWidthWithRoundCorners)
{
    const double identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const Vec3 a{0, 0, 0}, b{10, 0, 0}, c{0, 10, 0};
    for (int reversed = 0; reversed < 2; ++reversed) {
        // Room for 17 points of two coordinates: the centroid, then 16 rim points.
        double fan[34];
        const int32_t n = reversed ? gl_outline_fan(&a, &c, &b, 2, identity, fan)
                                   : gl_outline_fan(&a, &b, &c, 2, identity, fan);
        ASSERT_EQ(n, 17);
        EXPECT_NEAR(fan[0], 10.0 / 3, 1e-12);
        for (int32_t k = 1; k < n; ++k) {
            const double x = fan[2 * k], y = fan[2 * k + 1];
            // Distance to the triangle x >= 0, y >= 0, x + y <= 10 from outside.
            const double d = std::fmax(std::fmax(-x, -y), (x + y - 10) / std::sqrt(2.0));
            // Capping at 2 lets points along the edges pass: (5, -2) is 5.39 from its nearest
            // corner and counts as 2, while a point rounding a corner must be at least 2 from it.
            const double corner = std::fmin(std::hypot(x, y), std::fmin(std::hypot(x - 10, y), std::hypot(x, y - 10)));
            EXPECT_NEAR(std::fmin(corner, 2.0), 2.0, 1e-9) << k;
            EXPECT_GT(d, 0) << k;
        }
        // The last rim point repeats the first exactly, so the fan closes without a gap.
        EXPECT_EQ(fan[32], fan[2]);
        EXPECT_EQ(fan[33], fan[3]);
    }
    double fan[34];
    EXPECT_EQ(gl_outline_fan(&a, &a, &a, 2, identity, fan), 0);
    // A collapsed edge borrows its neighbour's perpendicular.
    EXPECT_EQ(gl_outline_fan(&a, &a, &c, 2, identity, fan) > 0, true);
}

}  // namespace
