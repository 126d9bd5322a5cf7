// Facets reach the host as 3D triangles in view pixels: a cube's six faces
// give back their corners and triangles, and an opaque face is drawn as two
// faces a little apart, the second facing the other way.
#include <cmath>
#include <vector>

#include "kernel/accessors.h"
#include "kernel/graph.h"
#include "kernel/kinds/facet.h"
#include "kernel/kinds/polyhedron.h"
#include "kernel/object_style.h"
#include "kernel/util.h"
#include "renderkind_fixture.h"

namespace {

// Where the fixture's view shows a point of space: (100 + 10x, 100 − 10y,
// 10z).
Vec3 in_view(const Vec3& p)
{
    return Vec3{100.0 + 10.0 * p.x, 100.0 - 10.0 * p.y, 10.0 * p.z};
}

Vec3 value_at(const RecordedCall* call, size_t at)
{
    return Vec3{call->values[at], call->values[at + 1], call->values[at + 2]};
}

double distance(const Vec3& a, const Vec3& b)
{
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}

double triangle_area(const Vec3& a, const Vec3& b, const Vec3& c)
{
    const Vec3 u{b.x - a.x, b.y - a.y, b.z - a.z}, v{c.x - a.x, c.y - a.y, c.z - a.z};
    const Vec3 n{u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x};
    return 0.5 * std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
}

struct Face {
    std::vector<Vec3> corners;  // in view pixels
    Vec3 normal;                // in view pixels' directions
};

Face face_of(FigObject* facet)
{
    Vec3* corners = nullptr;
    int32_t count = 0, convex = 0;
    Face face{};
    EXPECT_EQ(1, obj_get_facet_corners(facet, &corners, &face.normal, &count, &convex));
    for (int32_t i = 0; i < count; ++i)
        face.corners.push_back(in_view(corners[i]));
    face.normal.y = -face.normal.y;
    mem_free(corners);
    return face;
}

// The call's outline is the face moved by `shift` along its normal, in the
// face's order or reversed; its triangles cover the face (their corners are
// the face's, their areas add up to its area) and flag exactly the sides
// that lie on the outline.
void expect_face(const RecordedCall* call, const Face& face, double shift, bool reversed)
{
    const size_t n = face.corners.size();
    ASSERT_GE(call->ints.size(), 3u);
    ASSERT_EQ(int32_t(3 * n), call->ints[0]);
    const int32_t triangles = call->ints[1] / 9;
    ASSERT_EQ(9 * triangles, call->ints[1]);
    ASSERT_EQ(int32_t(n - 2), triangles);
    ASSERT_EQ(3 * triangles, call->ints[2]);
    ASSERT_EQ(size_t(3 + 3 * triangles), call->ints.size());
    ASSERT_EQ(3 * n + 9 * size_t(triangles), call->values.size());
    const Vec3 move{shift * face.normal.x, shift * face.normal.y, shift * face.normal.z};
    auto moved = [&](size_t i) {
        const Vec3& c = face.corners[i];
        return Vec3{c.x + move.x, c.y + move.y, c.z + move.z};
    };
    for (size_t i = 0; i < n; ++i)
        EXPECT_NEAR(0.0, distance(value_at(call, 3 * i), moved(reversed ? n - 1 - i : i)), 1e-9) << "corner " << i;
    // Which corner of the face each triangle corner is.
    auto corner_index = [&](const Vec3& p) {
        for (size_t i = 0; i < n; ++i)
            if (distance(p, moved(i)) < 1e-9)
                return int(i);
        return -1;
    };
    double area = 0.0, face_area = 0.0;
    for (size_t i = 1; i + 1 < n; ++i)
        face_area += triangle_area(face.corners[0], face.corners[i], face.corners[i + 1]);
    int32_t boundary = 0;
    for (int32_t t = 0; t < triangles; ++t) {
        int idx[3];
        Vec3 p[3];
        for (int k = 0; k < 3; ++k) {
            p[k] = value_at(call, 3 * n + 9 * size_t(t) + 3 * size_t(k));
            idx[k] = corner_index(p[k]);
            ASSERT_GE(idx[k], 0) << "triangle " << t << " corner " << k;
        }
        area += triangle_area(p[0], p[1], p[2]);
        for (int k = 0; k < 3; ++k) {
            const int a = idx[k], b = idx[(k + 1) % 3];
            const bool on_outline = (a + 1) % int(n) == b || (b + 1) % int(n) == a;
            EXPECT_EQ(on_outline ? 1 : 0, call->ints[3 + 3 * t + k]) << "triangle " << t << " side " << k;
            boundary += call->ints[3 + 3 * t + k];
        }
    }
    EXPECT_NEAR(face_area, area, 1e-9);
    EXPECT_EQ(int32_t(n), boundary);
}

}  // namespace

TEST_F(RenderKindTest, ACubesFacetsGiveTheirTrianglesInViewPixels)
{
    FigObject* cube = obj_create_reg_polyhedron_2pts(list, pt(1, 2), pt(3, 2), 4);
    ASSERT_NE(nullptr, cube);
    DrawStyle see_through{};
    see_through.fillcolor[3] = 0.5;
    DrawStyle opaque{};
    opaque.fillcolor[3] = 1.0;
    DrawStyle fading = opaque;
    fading.flags = STYLE_FLAG_ANIMATION;
    for (int32_t index = 0; index < 6; ++index) {
        SCOPED_TRACE(index);
        FigObject* facet = obj_create_facet_polyhedron(list, cube, index);
        ASSERT_EQ(1, obj_recompute(facet));
        const Face face = face_of(facet);
        ASSERT_EQ(4u, face.corners.size());

        for (const DrawStyle* style : {&see_through, &fading}) {
            host.clear();
            render_facet(facet, fig, 1, style);
            ASSERT_EQ(1u, host.calls.size());
            expect_face(&host.calls[0], face, 0.0, false);
        }

        host.clear();
        render_facet(facet, fig, 1, &opaque);
        ASSERT_EQ(2u, host.calls.size());
        expect_face(&host.calls[0], face, 0.1, false);
        expect_face(&host.calls[1], face, -0.1, true);

        // Without the inner triangles, the outline alone.
        host.clear();
        render_facet(facet, fig, 0, &see_through);
        ASSERT_EQ(1u, host.calls.size());
        EXPECT_EQ((std::vector<int32_t>{12, 0, 0}), host.calls[0].ints);
    }
}
