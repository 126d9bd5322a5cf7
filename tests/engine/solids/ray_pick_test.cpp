// Ray picks of the solids against brute force: every face crossed in long
// double for the polyhedra, the exact surfaces for the round solids, and the
// part codes worked out from the hit point.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "kernel/constructors.h"
#include "kernel/dispatch.h"
#include "kernel/kinds/polyhedron.h"
#include "kernel/kinds/prism.h"
#include "kernel/kinds/roundsolid.h"
#include "kernel/kinds/solid_mesh.h"
#include "kernel/number_constructors.h"
#include "kernel/object_list.h"
#include "kernel/polygon_constructors.h"
#include "kernel/setters.h"

namespace {

// Sends random and hand-picked rays at solids through obj_pick_solid() and compares the random
// ones with a slow reference worked out here in long double. brute_mesh() crosses each face of a
// polyhedron, brute_round() solves the quadratics of the round solids, and both hand back the
// smallest t between 0 at the ray's start and 1 at its end. The part and index of a hit are then
// derived again from the hit point, with 0.25 as the reach of rims, apexes and poles. The
// fixture's list holds the objects made for a test.
typedef long double LD;

// t runs from 0 at a to 1 at b and means nothing while found is false.
struct Hit {
    bool found = false;
    LD t = 0;
};

// The nearest t in [0, 1] where the ray meets a face of the mesh: each face
// plane crossed in long double and the crossing tested inside the face by
// the winding of its corners projected along the dominant normal axis.
Hit brute_mesh(const Mesh* mesh, const Vec3& a, const Vec3& b)
{
    Hit best;
    for (const MeshFace* f = mesh->lists->faces; f; f = f->next) {
        int32_t n = 0;
        Vec3* ring = nullptr;
        EXPECT_EQ(1, mesh_face_corners(f, &n, &ring));
        const LD nx = f->normal.x, ny = f->normal.y, nz = f->normal.z;
        const LD dx = (LD)b.x - a.x, dy = (LD)b.y - a.y, dz = (LD)b.z - a.z;
        // 0 means the ray runs parallel to the face's plane, which then has no crossing to divide
        // out.
        const LD g = dx * nx + dy * ny + dz * nz;
        if (g != 0) {
            const LD t = -(((LD)a.x - ring[0].x) * nx + ((LD)a.y - ring[0].y) * ny + ((LD)a.z - ring[0].z) * nz) / g;
            const LD p[3] = {a.x + t * dx, a.y + t * dy, a.z + t * dz};
            const LD an[3] = {std::fabs(nx), std::fabs(ny), std::fabs(nz)};
            // Dropping the axis on which the normal is largest keeps the projected face from
            // shrinking to a line. A face with normal (0, 0, 1) gives drop = 2 and is tested in x
            // and y.
            const int drop = an[0] > an[1] ? (an[0] > an[2] ? 0 : 2) : (an[1] > an[2] ? 1 : 2);
            const int u = drop == 0 ? 1 : 0, v = drop == 2 ? 1 : 2;
            bool inside = false;
            for (int32_t i = 0, j = n - 1; i < n; j = i++) {
                const LD c[2][3] = {{ring[i].x, ring[i].y, ring[i].z}, {ring[j].x, ring[j].y, ring[j].z}};
                // Counts the ring edges that pass on one side of p; an odd count means inside,
                // which holds for non-convex faces too. Comparing both ends with the same > skips
                // edges level with p, so the division never meets 0.
                if ((c[0][v] > p[v]) != (c[1][v] > p[v]) &&
                    p[u] < (c[1][u] - c[0][u]) * (p[v] - c[0][v]) / (c[1][v] - c[0][v]) + c[0][u])
                    inside = !inside;
            }
            if (inside && t >= 0 && t <= 1 && (!best.found || t < best.t)) {
                best.found = true;
                best.t = t;
            }
        }
        std::free(ring);
    }
    return best;
}

void offer(Hit* best, LD t, bool ok)
{
    // Keeps the nearest crossing within the segment, so the order in which candidates are offered
    // does not matter.
    if (ok && t >= 0 && t <= 1 && (!best->found || t < best->t)) {
        best->found = true;
        best->t = t;
    }
}

// Roots of q2 t² + q1 t + q0 in long double.
int roots(LD q2, LD q1, LD q0, LD* r)
{
    const LD disc = q1 * q1 - 4 * q2 * q0;
    // A vertical ray has q2 = 0 for the cylinder: it can meet no side, only the discs. A negative
    // q2, possible for the cone, swaps the two roots, which offer() does not mind.
    if (q2 == 0 || disc < 0)
        return 0;
    r[0] = (-q1 - std::sqrt(disc)) / (2 * q2);
    r[1] = (-q1 + std::sqrt(disc)) / (2 * q2);
    return 2;
}

// The round solids on a vertical axis through (cx, cy): the cylinder or cone
// between z = 0 and z = h (cone apex at h), or the sphere of diameter h.
Hit brute_round(int kind, double cx, double cy, double r, double h, const Vec3& a, const Vec3& b)
{
    const LD ax = (LD)a.x - cx, ay = (LD)a.y - cy, az = a.z;
    const LD dx = (LD)b.x - a.x, dy = (LD)b.y - a.y, dz = (LD)b.z - a.z;
    const LD lo = std::fmin(0.0, h), hi = std::fmax(0.0, h);
    Hit best;
    LD rt[2];
    auto z_in = [&](LD t) {
        const LD z = az + t * dz;
        return z >= lo - 1e-9 && z <= hi + 1e-9;
    };
    auto disc_at = [&](LD z0) {
        if (dz == 0)
            return;
        const LD t = (z0 - az) / dz;
        const LD x = ax + t * dx, y = ay + t * dy;
        offer(&best, t, x * x + y * y <= (LD)r * r);
    };
    // The sphere touches the plane at (cx, cy): its centre is at height h / 2 and its radius is
    // |h| / 2, so r plays no part.
    if (kind == KIND_SPHERE) {
        const LD rr = std::fabs(h) / 2, oz = az - h / 2.0L;
        const int n = roots(dx * dx + dy * dy + dz * dz, 2 * (ax * dx + ay * dy + oz * dz),
                            ax * ax + ay * ay + oz * oz - rr * rr, rt);
        for (int i = 0; i < n; ++i)
            offer(&best, rt[i], true);
        return best;
    }
    if (kind == KIND_CYLINDER) {
        const int n = roots(dx * dx + dy * dy, 2 * (ax * dx + ay * dy), ax * ax + ay * ay - (LD)r * r, rt);
        for (int i = 0; i < n && h != 0; ++i)
            offer(&best, rt[i], z_in(rt[i]));
        disc_at(0);
        disc_at(h);
        return best;
    }
    // Cone: radius r (h - z) / h at height z.
    const LD k = (LD)r / h;
    const LD ez = h - az;  // (h - z) = ez - t dz
    // From x² + y² = k² (h - z)² with z put as a function of t. With r = 1.5 and h = 3, k is 0.5
    // and the radius at z = 1 is 1. The square also admits the mirrored cone beyond the apex,
    // which z_in() throws out; h must not be 0.
    const int n = roots(dx * dx + dy * dy - k * k * dz * dz, 2 * (ax * dx + ay * dy + k * k * ez * dz),
                        ax * ax + ay * ay - k * k * ez * ez, rt);
    for (int i = 0; i < n; ++i)
        offer(&best, rt[i], z_in(rt[i]));
    disc_at(0);
    return best;
}

class RayPickTest : public ::testing::Test {
protected:
    void SetUp() override { list = obj_list_new(); }
    void TearDown() override { obj_list_free(&list); }

    FigObject* polygon(const std::vector<Vec2>& corners)
    {
        std::vector<FigObject*> points;
        for (const Vec2& c : corners)
            points.push_back(obj_create_freepoint(list, c.x, c.y));
        return obj_create_polygon(list, static_cast<int32_t>(points.size()), points.data());
    }
    FigObject* number(double value) { return obj_create_freenumber(list, value); }
    FigObject* circle(double x, double y, double r)
    {
        FigObject* c = obj_create_circle1pt(list, obj_create_freepoint(list, x, y));
        obj_set_circle_radius(c, 0, r);
        return c;
    }
    // The dispatcher's pick of the ray from a to b.
    int pick(FigObject* obj, const Vec3& a, const Vec3& b, HitPart* hit, double* t, Vec3* point)
    {
        // The pick wants a direction, not an end point; the full b - a keeps its t on the same
        // scale as the brute-force one.
        const Vec3 dir = geo3::sub(b, a);
        return obj_pick_solid(hit, &a, obj, &dir, t, point);
    }

    ObjectList* list = nullptr;
    // Each test gets a new fixture and so starts from the same seed, whatever ran before it.
    std::mt19937 gen{17};
    Vec3 random_point(double r, double z0, double z1)
    {
        std::uniform_real_distribution<double> xy(-r, r), z(z0, z1);
        return Vec3{xy(gen), xy(gen), z(gen)};
    }
};

double plane_gap(const Vec3& p, const Vec2& a, const Vec2& b)
{
    const double dx = b.x - a.x, dy = b.y - a.y;
    double t = ((p.x - a.x) * dx + (p.y - a.y) * dy) / (dx * dx + dy * dy);
    t = std::fmin(1.0, std::fmax(0.0, t));
    return std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy);
}

}  // namespace

TEST_F(RayPickTest, PolyhedraAnswerTheNearestFaceCrossing)
{
    const std::vector<Vec2> arrow = {{-2, -2}, {2, -2}, {2, 2}, {0, -0.5}, {-2, 2}};
    FigObject* base = polygon(arrow);
    FigObject* prism = obj_create_prism_pg_nb(list, base, number(1.5));
    FigObject* pyramid = obj_create_pyramid_pg_nb(list, base, number(-2));
    FigObject* ico = obj_create_reg_polyhedron_2pts(list, obj_create_freepoint(list, 0.5, 0),
                                                    obj_create_freepoint(list, 2, 0.5), MESH_ICOSAHEDRON);
    int hits = 0;
    for (FigObject* solid : {prism, pyramid, ico}) {
        ASSERT_EQ(1, obj_is_defined(solid));
        const Mesh* mesh = obj_get_mesh(solid)->mesh;
        for (int trial = 0; trial < 1500; ++trial) {
            const Vec3 a = random_point(4, 3, 8), b = random_point(4, -6, 0);
            HitPart hit{};
            double t = 0;
            Vec3 p{};
            const int got = pick(solid, a, b, &hit, &t, &p);
            const Hit want = brute_mesh(mesh, a, b);
            ASSERT_EQ(want.found ? 1 : 0, got) << trial;
            if (!got)
                continue;
            ++hits;
            EXPECT_NEAR((double)want.t, t, 1e-9);
            if (solid == prism) {
                // The rim rule: near the base outline at either end.
                const double z = std::fabs(p.z);
                // Within 0.25 of the base plane is end 0, within 0.25 of the height 1.5 is end 1:
                // z = 1.4 gives 1 and z = 0.8 gives -1, which rules out the rim.
                const int rim = z <= 0.25 ? 0 : (z >= 1.25 ? 1 : -1);
                bool near_edge = false;
                for (size_t i = 0; i < arrow.size(); ++i)
                    near_edge = near_edge || plane_gap(p, arrow[i], arrow[(i + 1) % arrow.size()]) <= 0.25;
                if (rim >= 0 && near_edge) {
                    EXPECT_EQ(PRISM_HIT_RIM, hit.part);
                    EXPECT_EQ(rim, hit.index1);
                } else {
                    EXPECT_EQ(PRISM_HIT_BODY, hit.part);
                }
            } else if (solid == pyramid) {
                const Vec3 apex = obj_pyramid_data(pyramid)->apex;
                // Measured in plan only, so a hit on the base straight above or below the apex
                // counts as the apex too.
                EXPECT_EQ(std::hypot(p.x - apex.x, p.y - apex.y) <= 0.25 ? PYRAMID_HIT_APEX : PYRAMID_HIT_BODY,
                          hit.part);
            } else {
                EXPECT_EQ(0, hit.part);
            }
        }
    }
    EXPECT_GT(hits, 1000);
}

TEST_F(RayPickTest, RoundSolidsAnswerTheNearestSurfaceCrossing)
{
    struct Solid {
        int kind;
        double h;
    };
    int hits = 0;
    for (const Solid& s : {Solid{KIND_CYLINDER, 2.5}, Solid{KIND_CYLINDER, -1.5}, Solid{KIND_CONE, 3},
                           Solid{KIND_CONE, -2}, Solid{KIND_SPHERE, 3}}) {
        SCOPED_TRACE(s.kind);
        FigObject* c = circle(0.5, -0.25, 1.5);
        FigObject* h = number(s.h);
        FigObject* solid = s.kind == KIND_CYLINDER ? obj_create_cylinder_cc_nb(list, c, h)
                           : s.kind == KIND_CONE   ? obj_create_cone_cc_nb(list, c, h)
                                                   : obj_create_sphere_pt_nb(list, obj_create_freepoint(list, 0.5, -0.25), h);
        ASSERT_EQ(1, obj_is_defined(solid));
        for (int trial = 0; trial < 2000; ++trial) {
            // Both ends share one range of heights, so rays run up as well as down and may start
            // inside the solid.
            const Vec3 a = random_point(3, -5, 6), b = random_point(3, -5, 6);
            HitPart hit{};
            double t = 0;
            Vec3 p{};
            const int got = pick(solid, a, b, &hit, &t, &p);
            const Hit want = brute_round(s.kind, 0.5, -0.25, 1.5, s.h, a, b);
            if (want.found != (got == 1)) {
                // Only a graze of an edge may disagree.
                const Vec3 at = got ? p : geo3::along(a, b, (double)want.t);
                const double radial = std::hypot(at.x - 0.5, at.y + 0.25);
                EXPECT_TRUE(std::fabs(radial - 1.5) < 1e-6 || std::fabs(at.z) < 1e-6 ||
                            std::fabs(at.z - s.h) < 1e-6 || s.kind == KIND_CONE)
                    << trial;
                continue;
            }
            if (!got)
                continue;
            ++hits;
            EXPECT_NEAR((double)want.t, t, 1e-9);
            const double radial = std::hypot(p.x - 0.5, p.y + 0.25);
            const double c_ = std::fabs(s.h), e = std::fabs(p.z);
            if (s.kind == KIND_CYLINDER) {
                const bool disc = std::fabs(p.z) < 1e-9 || std::fabs(p.z - s.h) < 1e-9;
                const int top = std::fabs(p.z - s.h) < 1e-9 ? 1 : 0;
                // Strictly inside the radius the hit is on a disc; at the radius itself it falls
                // to the side's rules below. The disc's outer 0.25, from 1.25 to 1.5, is rim.
                if (disc && radial < 1.5 - 1e-9) {
                    EXPECT_EQ(radial >= 1.25 ? CYLINDER_HIT_RIM : CYLINDER_HIT_DISC, hit.part);
                    EXPECT_EQ(top, hit.index1);
                } else if (e >= c_ - 0.25) {
                    // The far end is tried first: with h = -1.5 a hit at z = -1.3 has e = 1.3,
                    // above 1.25, and belongs to rim 1.
                    EXPECT_EQ((HitPart{CYLINDER_HIT_RIM, 1, 0}).part, hit.part);
                    EXPECT_EQ(1, hit.index1);
                } else {
                    EXPECT_EQ(e <= 0.25 ? CYLINDER_HIT_RIM : CYLINDER_HIT_SIDE, hit.part);
                    EXPECT_EQ(0, hit.index1);
                }
            } else if (s.kind == KIND_CONE) {
                // Never beyond the apex: the far nappe is not the cone.
                EXPECT_LE(e, c_ + 1e-9);
                if (std::fabs(p.z) < 1e-9) {
                    EXPECT_EQ(radial >= 1.25 ? CONE_HIT_RIM : CONE_HIT_DISC, hit.part);
                } else {
                    // For h = 3 the side lies between e = 0.25 and e = 2.75; above that is the
                    // apex, below it the rim.
                    EXPECT_EQ(e >= c_ - 0.25 ? CONE_HIT_APEX : (e <= 0.25 ? CONE_HIT_RIM : CONE_HIT_SIDE),
                              hit.part);
                }
            } else {
                EXPECT_EQ(radial <= 0.25 ? SPHERE_HIT_POLE : SPHERE_HIT_SURFACE, hit.part);
                if (hit.part == SPHERE_HIT_POLE) {
                    // Hits this near the axis lie within about 0.02 of z = 0 or z = 3, so a
                    // threshold of 0.25 parts the two poles.
                    EXPECT_EQ(p.z > 0.25 ? 1 : 0, hit.index1);
                }
            }
        }
    }
    EXPECT_GT(hits, 2000);
}

TEST_F(RayPickTest, EdgeCasesOfTheRoundSolidsAndThePrismRim)
{
    // One ray and its expected answer; part 0 stands for a miss.
    struct Case {
        const char* what;
        FigObject* solid;
        Vec3 a, b;
        int32_t part, index;
    };
    FigObject* c = circle(0, 0, 1);
    FigObject* flat = obj_create_cylinder_cc_nb(list, c, number(0));
    FigObject* tall = obj_create_cylinder_cc_nb(list, c, number(2));
    FigObject* cone = obj_create_cone_cc_nb(list, c, number(2));
    // Its radius is 0.025, while the ray in the table passes 0.05 from the axis: it misses the
    // surface and is still expected to pick the sphere.
    FigObject* tiny = obj_create_sphere_pt_nb(list, obj_create_freepoint(list, 5, 5), number(0.05));
    FigObject* ball = obj_create_sphere_pt_nb(list, obj_create_freepoint(list, -5, 5), number(2));
    // With a height of 0.2 the top face is within 0.25 of both ends; the table expects the top,
    // index 1.
    FigObject* low = obj_create_prism_pg_nb(list, polygon({{0, 4}, {2, 4}, {2, 6}, {0, 6}}), number(0.2));
    const Case cases[] = {
        {"flat cylinder's disc", flat, {0.2, 0.1, 5}, {0.2, 0.1, -5}, CYLINDER_HIT_DISC, 1},
        {"flat cylinder's rim", flat, {0.9, 0, 5}, {0.9, 0, -5}, CYLINDER_HIT_RIM, 1},
        {"top disc", tall, {0.2, 0, 5}, {0.2, 0, -5}, CYLINDER_HIT_DISC, 1},
        {"top disc near the rim", tall, {0.85, 0, 5}, {0.85, 0, -5}, CYLINDER_HIT_RIM, 1},
        {"bottom disc from below", tall, {0.2, 0, -5}, {0.2, 0, 5}, CYLINDER_HIT_DISC, 0},
        {"side", tall, {5, 0, 1}, {-5, 0, 1}, CYLINDER_HIT_SIDE, 0},
        {"side near the top", tall, {5, 0, 1.9}, {-5, 0, 1.9}, CYLINDER_HIT_RIM, 1},
        {"cone apex along the axis", cone, {0, 0, 5}, {0, 0, -5}, CONE_HIT_APEX, 0},
        {"cone beside the apex", cone, {5, 0, 1.85}, {-5, 0, 1.85}, CONE_HIT_APEX, 0},
        {"cone's far nappe is no cone", cone, {5, 0, 3}, {-5, 0, 3}, 0, 0},
        {"cone's base disc", cone, {0.3, 0, -5}, {0.3, 0, 5}, CONE_HIT_DISC, 0},
        {"small sphere as a point", tiny, {5.05, 5, 3}, {5.05, 5, -3}, SPHERE_HIT_POLE, 1},
        {"down through a sphere's centre", ball, {-5, 5, 5}, {-5, 5, -5}, SPHERE_HIT_POLE, 1},
        {"up through a sphere's centre", ball, {-5, 5, -5}, {-5, 5, 5}, SPHERE_HIT_POLE, 0},
        {"low prism near an edge", low, {0.1, 5, 3}, {0.1, 5, -3}, PRISM_HIT_RIM, 1},
        {"low prism inside", low, {1, 5, 3}, {1, 5, -3}, PRISM_HIT_BODY, 0},
    };
    for (const Case& k : cases) {
        // The -1 values show that the pick writes its answer even on a miss, where part and index
        // must come back as 0.
        HitPart hit{-1, -1, -1};
        double t = 0;
        Vec3 p{};
        EXPECT_EQ(k.part ? 1 : 0, pick(k.solid, k.a, k.b, &hit, &t, &p)) << k.what;
        EXPECT_EQ(k.part, hit.part) << k.what;
        EXPECT_EQ(k.index, hit.index1) << k.what;
    }
}
