// Nets of polygon faces: adding faces, folding about hinges, closing a
// cross of squares into the cube, snapping, turning a face towards a point
// and the ray pick.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "kernel/dispatch.h"
#include "kernel/kinds/net.h"
#include "support/test_lcg.h"
#include "net_fixture.h"

namespace {

const double kPi = 3.141592653589793;

// The cross: the root square, one square on each of its sides, and the lid
// beyond the upper one. Added in that order, ids 1 to 6.
FigObject* cross(NetFigure& f)
{
    FigObject* n = f.net();
    FigObject* faces[] = {f.square(0, 0), f.square(1, 0), f.square(-1, 0), f.square(0, 1), f.square(0, -1),
                          f.square(0, 2)};
    EXPECT_EQ(1, obj_net_attach_faces(n, 6, faces));
    return n;
}

void fold_all(FigObject* n, double angle)
{
    for (int32_t id = 2; id <= 6; ++id)
        ASSERT_EQ(1, obj_set_net_fold_angle(angle, n, id));
}

// How far the folded faces are from the faces of the unit cube: every
// corner within the cube's corners, and each of the six sides covered.
double cube_error(FigObject* n)
{
    double worst = 0.0;
    bool side[6] = {};
    for (int32_t id = 1; id <= 6; ++id) {
        Vec3 normal{};
        Vec3* corners = nullptr;
        int32_t count = 0, convex = 0;
        EXPECT_EQ(1, obj_net_get_face(n, id, &normal, &count, &corners, &convex)) << id;
        for (int32_t i = 0; i < count; ++i) {
            const Vec3 c = corners[i];
            for (double v : {c.x, c.y, c.z})
                worst = std::max(worst, std::min(std::fabs(v), std::fabs(v - 1.0)));
        }
        // The side the face lies on: the axis its corners share.
        for (int axis = 0; axis < 3 && count > 0; ++axis) {
            auto at = [&](int32_t i) { return axis == 0 ? corners[i].x : axis == 1 ? corners[i].y : corners[i].z; };
            bool flat = true;
            for (int32_t i = 1; i < count; ++i)
                flat = flat && std::fabs(at(i) - at(0)) < 1e-6;
            if (flat)
                side[2 * axis + (at(0) > 0.5)] = true;
        }
        mem_free(corners);
    }
    for (bool s : side)
        if (!s)
            return 1.0;
    return worst;
}

}  // namespace

TEST(NetFaces, AddingFacesFollowsTheEdgeCases)
{
    NetFigure f;
    FigObject* n = f.net();
    int32_t id = 0;
    ASSERT_EQ(1, obj_net_attach_face(&id, f.square(0, 0), n));
    EXPECT_EQ(1, id);
    ASSERT_EQ(1, obj_net_attach_face(&id, f.square(1, 0), n));
    EXPECT_EQ(2, id);
    double angle = 0;
    ASSERT_EQ(1, obj_get_net_fold_angle(n, &angle, 2));
    EXPECT_DOUBLE_EQ(10.0 * kPi / 180.0, angle);
    // The added square rises by sin 10° times its distance from the hinge.
    Vec3 normal{};
    Vec3* corners = nullptr;
    int32_t count = 0, convex = 0;
    ASSERT_EQ(1, obj_is_defined(n));
    ASSERT_EQ(1, obj_net_get_face(n, 2, &normal, &count, &corners, &convex));
    ASSERT_EQ(4, count);
    for (int32_t i = 0; i < count; ++i) {
        const double from_hinge = std::hypot(corners[i].x - 1.0, corners[i].z);
        EXPECT_NEAR(std::sin(10.0 * kPi / 180.0) * from_hinge, corners[i].z, 1e-12);
    }
    mem_free(corners);

    const struct {
        const char* what;
        FigObject* polygon;
    } refused[] = {
        {"touches no face", f.square(5, 5)},
        {"not convex", f.polygon({{0, 1}, {1, 1}, {0.5, 1.2}, {0.5, 2}})},
        {"undefined", nullptr},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.what);
        id = 0;
        EXPECT_EQ(0, obj_net_attach_face(&id, c.polygon, n));
        EXPECT_EQ(-1, id);
        EXPECT_EQ(1, obj_net_face_count(n, &count));
        EXPECT_EQ(2, count);
    }
    // A face whose outline runs clockwise is turned round; a triangle on the
    // top side of the root takes the next free id.
    ASSERT_EQ(1, obj_net_attach_face(&id, f.polygon({{1, 1}, {0.5, 2}, {0, 1}}), n));
    EXPECT_EQ(3, id);
    ASSERT_EQ(1, obj_is_defined(n));
    Vec3 start{}, end{};
    ASSERT_EQ(1, obj_get_net_hinge(&start, &end, &normal, n, 3));
    EXPECT_EQ(0.0, start.z);
    EXPECT_GT(normal.z, 0.0);
    EXPECT_LT(normal.y, 0.0);  // folded up towards the root's side
    EXPECT_EQ(0, obj_get_net_hinge(&start, &end, &normal, n, 1));  // the root hangs from nothing
}

TEST(NetFold, CrossOfSquaresClosesIntoTheCubeAtRightAngles)
{
    NetFigure f;
    FigObject* n = cross(f);
    fold_all(n, kPi / 2);
    ASSERT_EQ(1, obj_is_defined(n));
    EXPECT_LT(cube_error(n), 1e-9);
}

TEST(NetFold, SnappingClosesTheCubeFromEightyDegrees)
{
    NetFigure f;
    FigObject* n = cross(f);
    fold_all(n, 80.0 * kPi / 180.0);
    ASSERT_EQ(1, obj_is_defined(n));
    EXPECT_GT(cube_error(n), 0.1);
    ASSERT_EQ(1, obj_snap_net(n));
    ASSERT_EQ(1, obj_is_defined(n));
    EXPECT_LT(cube_error(n), 1e-9);
    for (int32_t id = 2; id <= 6; ++id) {
        double angle = 0;
        ASSERT_EQ(1, obj_get_net_fold_angle(n, &angle, id));
        EXPECT_NEAR(kPi / 2, angle, 1e-9) << id;
    }
}

TEST(NetFold, FacesStayCongruentAndOnTheirHingesAtAnyAngles)
{
    NetFigure f;
    FigObject* n = cross(f);
    // A pentagon and a triangle hang further out, so that faces of other
    // shapes and a second level of hinges are folded too.
    int32_t id = 0;
    ASSERT_EQ(1, obj_net_attach_face(&id, f.polygon({{2, 0}, {3, 0}, {3.3, 0.5}, {3, 1}, {2, 1}}), n));
    ASSERT_EQ(1, obj_net_attach_face(&id, f.polygon({{0, 3}, {1, 3}, {0.5, 3.8}}), n));
    int32_t count = 0;
    ASSERT_EQ(1, obj_net_face_count(n, &count));
    ASSERT_EQ(8, count);
    Lcg random{20261215};
    for (int round = 0; round < 20; ++round) {
        for (int32_t i = 1; i < count; ++i) {
            int32_t face = 0;
            ASSERT_EQ(1, obj_net_face_id_at(n, i, &face));
            ASSERT_EQ(1, obj_set_net_fold_angle((random.below(20001) / 10000.0 - 1.0) * kPi, n, face));
        }
        ASSERT_EQ(1, obj_is_defined(n));
        const NetTree* tree = obj_net_data(n)->tree;
        for (int32_t i = 0; i < tree->count; ++i) {
            const NetNode& face = tree->nodes[i];
            const PolygonData& flat = face.outline;
            ASSERT_EQ(flat.count, face.corner_count);
            for (int32_t a = 0; a < flat.count; ++a)
                for (int32_t b = a + 1; b < flat.count; ++b) {
                    const double want = std::hypot(flat.vertices[a].x - flat.vertices[b].x,
                                                   flat.vertices[a].y - flat.vertices[b].y);
                    EXPECT_NEAR(want, distance3(face.corners[a], face.corners[b]), 1e-9);
                }
            if (face.parent < 0)
                continue;
            // The corners on the hinge sit where the parent's corners do.
            const NetNode& parent = tree->nodes[face.parent];
            for (const Vec2& h : {face.hinge_start, face.hinge_end}) {
                auto at = [&h](const NetNode& node) {
                    for (int32_t k = 0; k < node.outline.count; ++k)
                        if (std::hypot(node.outline.vertices[k].x - h.x, node.outline.vertices[k].y - h.y) < 1e-9)
                            return node.corners[k];
                    ADD_FAILURE() << "no corner on the hinge";
                    return Vec3{};
                };
                EXPECT_LT(distance3(at(face), at(parent)), 1e-9);
            }
        }
    }
}

TEST(NetFold, TurningAFaceBringsItsPlaneThroughThePoint)
{
    NetFigure f;
    FigObject* n = cross(f);
    const Vec3 targets[] = {{1.5, 0.5, 2.0}, {3.0, 0.2, 0.4}, {1.2, 0.7, -1.0}, {0.6, 0.5, 0.3}};
    for (const Vec3& p : targets) {
        ASSERT_EQ(1, obj_turn_net_face(n, 2, &p));
        ASSERT_EQ(1, obj_is_defined(n));
        Vec3 start{}, end{}, normal{};
        ASSERT_EQ(1, obj_get_net_hinge(&start, &end, &normal, n, 2));
        const double off = normal.x * (p.x - start.x) + normal.y * (p.y - start.y) + normal.z * (p.z - start.z);
        EXPECT_NEAR(0.0, off, 1e-9) << p.x << " " << p.y << " " << p.z;
    }
    const Vec3 on_hinge{1.0, 3.0, 0.0};
    EXPECT_EQ(0, obj_turn_net_face(n, 2, &on_hinge));
    EXPECT_EQ(0, obj_turn_net_face(n, 1, &targets[0]));  // the root has no hinge
}

TEST(NetFold, TheRayPicksTheNearestFoldedFace)
{
    NetFigure f;
    FigObject* n = cross(f);
    fold_all(n, kPi / 2);
    const Vec3 down{0.0, 0.0, -10.0};
    HitPart hit{};
    double t = 0;
    Vec3 point{};
    // Straight down through the closed cube: the lid (6) is met first.
    const Vec3 above{0.3, 0.6, 5.0};
    ASSERT_EQ(1, obj_pick_solid(&hit, &above, n, &down, &t, &point));
    EXPECT_EQ(NET_HIT_FACE, hit.part);
    EXPECT_EQ(6, hit.index1);
    EXPECT_NEAR(1.0, point.z, 1e-9);
    // From the side through the right face (2).
    const Vec3 side{5.0, 0.5, 0.5}, left{-10.0, 0.0, 0.0};
    ASSERT_EQ(1, obj_pick_solid(&hit, &side, n, &left, &t, &point));
    EXPECT_EQ(2, hit.index1);
    const Vec3 away{5.0, 5.0, 5.0};
    EXPECT_EQ(0, obj_pick_solid(&hit, &away, n, &down, &t, &point));
    EXPECT_EQ(0, hit.part);
}

TEST(NetFold, TranslatingMovesTheLayoutAndTheLeafFollowsFirstChildren)
{
    NetFigure f;
    FigObject* n = cross(f);
    double area = 0;
    ASSERT_EQ(1, obj_net_area(n, &area));
    EXPECT_DOUBLE_EQ(6.0, area);
    ASSERT_EQ(1, obj_translate_net(Vec2{2.0, -1.0}, n));
    ASSERT_EQ(1, obj_is_defined(n));
    Vec3 normal{};
    Vec3* corners = nullptr;
    int32_t count = 0, convex = 0;
    ASSERT_EQ(1, obj_net_get_face(n, 1, &normal, &count, &corners, &convex));
    EXPECT_EQ(2.0, corners[0].x);
    EXPECT_EQ(-1.0, corners[0].y);
    mem_free(corners);
    int32_t leaf = 0, root = 0;
    ASSERT_EQ(1, obj_net_leaf_value(n, &leaf));
    EXPECT_EQ(2, leaf);  // the root's first child has no child
    ASSERT_EQ(1, obj_get_net_root_id(n, &root));
    EXPECT_EQ(1, root);
    EXPECT_EQ(0, obj_translate_net(Vec2{NAN, 0.0}, n));
}
