// Raised slabs of tangram and block-pattern pieces without OpenGL: where
// their corners are inset and which faces they are made of.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "kernel/style.h"
#include "render/gl_slab.h"
#include "render/gl_translucent.h"

namespace {

// The projection's third column as the camera makes it at an eye distance
// of 1000: a lift g raises the slab by 80·g/1000.
const double kProjection[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -0.001, 0, 0, 0, 0, 1};

double line_distance(const double* p, const double* a, const double* b)
{
    const double dx = b[0] - a[0], dy = b[1] - a[1];
    return std::fabs(dx * (p[1] - a[1]) - dy * (p[0] - a[0])) / std::hypot(dx, dy);
}

TEST(GlSlab, InsetCornerLiesTheRadiusFromBothEdgesOrFallsBackOnNearlyParallelOnes)
{
    std::mt19937 random(77);
    std::uniform_real_distribution<double> coord(-50, 50);
    const int32_t flags[3] = {1, 1, 1};
    int checked = 0;
    for (int round = 0; round < 200; ++round) {
        const double tri[6] = {coord(random), coord(random), coord(random), coord(random), coord(random), coord(random)};
        for (int k = 0; k < 3; ++k) {
            const double* p = tri + 2 * k;
            const double* s = tri + 2 * ((k + 2) % 3);
            const double* n = tri + 2 * ((k + 1) % 3);
            double out[2];
            ASSERT_EQ(gl_inset_corner(6, tri, flags, p, 2.0, out), 1);
            const double ds = line_distance(out, s, p), dn = line_distance(out, p, n);
            if (std::fabs(ds - 2) < 1e-6 && std::fabs(dn - 2) < 1e-6) {
                ++checked;
                continue;
            }
            // The fallback: the arriving edge's normal.
            const double l = std::hypot(s[0] - p[0], s[1] - p[1]);
            EXPECT_NEAR(out[0], p[0] - 2 * (s[1] - p[1]) / l, 1e-9);
            EXPECT_NEAR(out[1], p[1] + 2 * (s[0] - p[0]) / l, 1e-9);
        }
    }
    EXPECT_GT(checked, 300);

    // S → P → N nearly straight: P moves along the arriving edge's normal,
    // into the triangles below the edges.
    const double nearly[12] = {0, 0, 10, 0, 5, -5, 10, 0, 20, 1e-7, 15, -5};
    const int32_t nearly_flags[6] = {1, 0, 0, 1, 0, 0};
    double out[2];
    ASSERT_EQ(gl_inset_corner(12, nearly, nearly_flags, nearly + 2, 1.0, out), 1);
    EXPECT_NEAR(out[0], 10, 1e-12);
    EXPECT_NEAR(out[1], -1, 1e-12);

    // A corner with no boundary edge stays put.
    const int32_t none[3] = {0, 0, 0};
    ASSERT_EQ(gl_inset_corner(6, nearly, none, nearly + 2, 1.0, out), 1);
    EXPECT_EQ(out[0], 10);
    EXPECT_EQ(out[1], 0);
}

struct Collected {
    std::vector<GlSlabFace> faces;
};

void collect(const GlSlabFace* face, void* user)
{
    static_cast<Collected*>(user)->faces.push_back(*face);
}

DrawStyle slab_style(uint32_t kind, double alpha)
{
    DrawStyle s{};
    s.flags = kind;
    s.fillcolor[3] = alpha;
    return s;
}

// A 40 × 40 square of two triangles whose diagonal is interior.
const double kSquare[12] = {0, 0, 40, 0, 40, 40, 0, 0, 40, 40, 0, 40};
const int32_t kSquareFlags[6] = {1, 1, 0, 0, 1, 1};

TEST(GlSlab, SlabsAreBandsWallsAndTopsByOpacity)
{
    struct Case {
        const char* name;
        uint32_t kind;
        double alpha, lift;
        int32_t bands_per_edge;  // quads of the two bevel bands
        int32_t tops;            // with the bottoms when sorted
        double height;
        int32_t top_class;
        double lift_z;
    } cases[] = {
        {"opaque tangram", GL_BIT_TANGRAM, 1.0, 2, 8, 2, 7, TRANSLUCENT_TANGRAM_TOP, 0.16},
        {"translucent tangram", GL_BIT_TANGRAM, 0.5, 2, 2, 4, 7, TRANSLUCENT_TANGRAM_TOP, 0},
        {"opaque block", GL_BIT_BLOCK, 1.0, 0, 8, 2, 12, TRANSLUCENT_BLOCK_TOP, 0},
        {"translucent block", GL_BIT_BLOCK, 0.95, 3, 2, 4, 12, TRANSLUCENT_BLOCK_TOP, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DrawStyle style = slab_style(c.kind, c.alpha);
        Collected got;
        const int32_t n = gl_slab_faces(12, kSquare, 6, kSquareFlags, &style, c.lift, kProjection, collect, &got);
        // Four boundary edges, each with its bands and one wall; the
        // diagonal has none.
        ASSERT_EQ(n, 4 * (c.bands_per_edge + 1) + c.tops);
        ASSERT_EQ(got.faces.size(), size_t(n));
        int32_t walls = 0, tops = 0;
        for (const GlSlabFace& f : got.faces) {
            for (int32_t k = 0; k < f.corners; ++k) {
                EXPECT_GE(f.points[k].z, -c.lift_z - 1e-12);
                EXPECT_LE(f.points[k].z, c.height + c.lift_z + 1e-12);
            }
            if (f.cls == TRANSLUCENT_BEVEL) {
                ++walls;
                // Walls stand on boundary edges: x or y is 0 or 40 inset by nothing.
                EXPECT_EQ(f.normals[0].z, 0);
            }
            if (f.cls == c.top_class)
                ++tops;
        }
        EXPECT_EQ(walls, 4);
        EXPECT_EQ(tops, c.tops);
    }
    const DrawStyle flat = slab_style(0, 1.0);
    Collected none;
    EXPECT_EQ(gl_slab_faces(12, kSquare, 6, kSquareFlags, &flat, 0, kProjection, collect, &none), 0);
}

}  // namespace
