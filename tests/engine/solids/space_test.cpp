// Space primitives against independent long-double computations on random
// lines, and their degenerate inputs.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <random>
#include <vector>

#include "kernel/geometry/geo_space.h"

namespace {

// Checks the geo3 functions against the same geometry worked out separately in long double. Random
// lines are cut with spheres, cylinders, cones, planes, discs and polygons; the returned points
// are put back into the surface's equation, and where a hit or miss is predicted, cases too close
// to call are skipped. Fixed tables then cover the return codes for degenerate input, and small
// hand-computed figures cover areas, normals, tolerances and triangulation.
typedef long double LD;

struct V3L {
    LD x, y, z;
};
V3L L(const Vec3& v) { return V3L{v.x, v.y, v.z}; }
V3L lsub(V3L a, V3L b) { return V3L{a.x - b.x, a.y - b.y, a.z - b.z}; }
LD ldot(V3L a, V3L b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
V3L lcross(V3L a, V3L b) { return V3L{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }

// The tests pass fixed seeds, so a trial number in a failure message leads back to the same line
// on the same standard library. Each draw advances the one generator, so adding or moving a draw
// changes the input of all later trials.
class Random {
public:
    explicit Random(unsigned seed) : gen_(seed) {}
    double uniform(double a, double b) { return std::uniform_real_distribution<double>(a, b)(gen_); }
    // Braced initialisers are evaluated left to right, which fixes the order of the three draws as
    // x, y, z.
    Vec3 point(double r) { return Vec3{uniform(-r, r), uniform(-r, r), uniform(-r, r)}; }

private:
    std::mt19937 gen_;
};

// The quadratic q2 t² + q1 t + q0 in long double: its real roots, and whether
// the line is near tangency (the roots too close to tell apart reliably).
struct Roots {
    int count;
    bool near_tangent;
};

// Counts roots by the sign of the discriminant and flags those near zero. For t² - 3t + 2 it is 1
// against a scale of 17: two roots, not near. For t² - 2t + 1 it is 0: one root, flagged.
Roots long_roots(LD q2, LD q1, LD q0)
{
    LD disc = q1 * q1 - 4 * q2 * q0;
    // The size of the two terms whose difference is the discriminant. Comparing against it makes
    // the flag independent of how the coefficients are scaled.
    LD scale = q1 * q1 + std::fabs(4 * q2 * q0);
    bool near = std::fabs(disc) <= 1e-6L * scale;
    return Roots{disc > 0 ? 2 : (disc == 0 ? 1 : 0), near};
}

// Expects value to be zero up to 1e-9 of scale, and never demands better than 1e-9: a scale of 25
// allows 2.5e-8, a scale of 0.01 still 1e-9.
void expect_relative(LD value, LD scale, const char* what)
{
    EXPECT_LE(std::fabs(value), 1e-9L * (scale > 1 ? scale : 1)) << what;
}

}  // namespace

TEST(SpacePrimitives, RandomLinesMeetSpheresCylindersAndConesOnTheirSurfaces)
{
    Random rnd(11);
    // Totals the hits over all three surfaces, so the final check can tell that the loops over
    // returned points really ran.
    int crossings = 0;
    for (int trial = 0; trial < 3000; ++trial) {
        Vec3 a = rnd.point(5), b = rnd.point(5), c = rnd.point(3), e = rnd.point(3);
        double r = rnd.uniform(0.2, 3.0);
        double t[2];
        Vec3 pts[2];
        V3L d = lsub(L(b), L(a));

        // Sphere.
        {
            V3L w = lsub(L(c), L(a));
            // With w = c - a, the condition |a + t·d - c|² = r² expands to (d·d)t² - 2(d·w)t + w·w
            // - r² = 0.
            Roots want = long_roots(ldot(d, d), -2 * ldot(d, w), ldot(w, w) - (LD)r * r);
            int got = geo3_intersect_line_sphere(&a, &b, &c, r, t, pts);
            // Close to tangency, rounding may turn two roots into one or none, so only the count
            // is excused; any points returned must still lie on the sphere.
            if (!want.near_tangent) {
                EXPECT_EQ(want.count, got) << "sphere trial " << trial;
            }
            for (int i = 0; i < got; ++i) {
                V3L off = lsub(L(pts[i]), L(c));
                expect_relative(ldot(off, off) - (LD)r * r, (LD)r * r + ldot(off, off), "sphere");
            }
            // Two crossings must come in increasing order of the line parameter.
            if (got == 2) {
                EXPECT_LT(t[0], t[1]);
            }
            crossings += got;
        }
        // Cylinder about the axis c–e.
        {
            V3L axis = lsub(L(e), L(c));
            LD u = ldot(axis, axis);
            V3L w0 = lsub(L(a), L(c));
            LD ad = ldot(axis, d), wa = ldot(w0, axis);
            // The sphere's quadratic with the part along the axis taken out of each term, which
            // leaves the squared distance from the axis. Dividing by u, the squared axis length,
            // makes up for the axis not being a unit vector.
            Roots want = long_roots(ldot(d, d) - ad * ad / u, 2 * (ldot(w0, d) - wa * ad / u),
                                    ldot(w0, w0) - wa * wa / u - (LD)r * r);
            int got = geo3_intersect_line_cylinder(&a, &b, &c, &e, r, t, pts);
            if (!want.near_tangent) {
                EXPECT_EQ(want.count, got) << "cylinder trial " << trial;
            }
            for (int i = 0; i < got; ++i) {
                V3L off = lsub(L(pts[i]), L(c));
                V3L cr = lcross(off, axis);
                // |off × axis| is the distance from the axis times the axis length, so dividing
                // the square by u gives the squared distance.
                LD dist2 = ldot(cr, cr) / u;
                expect_relative(dist2 - (LD)r * r, (LD)r * r + ldot(off, off), "cylinder");
            }
            crossings += got;
        }
        // Double cone of apex e over the base centre c.
        {
            V3L axis = lsub(L(e), L(c));
            LD v = ldot(axis, axis);
            // The apex goes in before the base centre, the reverse of how the axis points. No root
            // count is predicted here; only the points are checked.
            int got = geo3_intersect_line_cone(&a, &b, &e, &c, r, t, pts);
            ASSERT_GE(got, 0);
            for (int i = 0; i < got; ++i) {
                // Distance to the axis over the distance along it from the
                // apex stays r / |axis|.
                V3L off = lsub(L(pts[i]), L(e));
                LD along = ldot(off, axis);
                V3L cr = lcross(off, axis);
                LD radial2 = ldot(cr, cr) / v;
                // Squaring accepts both halves of the double cone. At the base centre along is -v,
                // so this becomes v²/v × r²/v = r², the base radius squared.
                LD expect2 = along * along / v * ((LD)r * r / v);
                expect_relative(radial2 - expect2, ldot(off, off) * (1 + (LD)r * r / v), "cone");
            }
            crossings += got;
        }
    }
    EXPECT_GT(crossings, 3000);
}

TEST(SpacePrimitives, RandomLinesMeetPlanesDiscsAndPolygonsInside)
{
    Random rnd(5);
    int inside_hits = 0;
    for (int trial = 0; trial < 2000; ++trial) {
        Vec3 a = rnd.point(6), b = rnd.point(6), q = rnd.point(2), n = rnd.point(1);
        double t = 0.0;
        Vec3 p{};
        ASSERT_EQ(1, geo3_intersect_line_plane(&a, &b, &q, &n, &t, &p));
        V3L off = lsub(L(p), L(q));
        // The plane equation gives |off|·|n|·sin of the angle out of the plane, so the error is
        // judged against |off|·|n|; n is not a unit vector here.
        expect_relative(ldot(off, L(n)), std::sqrt(ldot(off, off) * ldot(L(n), L(n))), "plane");

        double r = rnd.uniform(0.5, 3.0);
        int disc = geo3_intersect_line_disc(&a, &b, &q, &n, r, &t, &p);
        V3L d = lsub(L(b), L(a));
        // Solves (a + t·d - q)·n = 0 for t. The resulting point pl also serves the polygon checks
        // below.
        LD tl = -ldot(lsub(L(a), L(q)), L(n)) / ldot(d, L(n));
        V3L pl{a.x + tl * d.x, a.y + tl * d.y, a.z + tl * d.z};
        LD gap = std::sqrt(ldot(lsub(pl, L(q)), lsub(pl, L(q))));
        // A point within a billionth of the radius from the rim could fall on either side, so it
        // is not judged.
        if (std::fabs(gap - r) > 1e-9 * r) {
            EXPECT_EQ(gap < r ? 1 : 0, disc) << "disc trial " << trial;
        }

        // A star polygon (non-convex) and a regular hexagon (convex) in the
        // plane through q, with a random frame.
        Vec3 u = geo3::cross(n, Vec3{0.3, 0.7, 0.1});
        geo3_normalize(&u);
        Vec3 nn = n;
        geo3_normalize(&nn);
        Vec3 w = geo3::cross(nn, u);
        for (int convex = 0; convex < 2; ++convex) {
            // The star alternates between radii 2.0 and 0.8 over 10 corners; the hexagon keeps 2.0
            // on all 6. The convex flag passed on must match the outline.
            const int count = convex ? 6 : 10;
            std::vector<Vec3> corners;
            std::vector<double> px, py;
            for (int k = 0; k < count; ++k) {
                double angle = 2 * M_PI * k / count;
                double radius = convex || k % 2 == 0 ? 2.0 : 0.8;
                px.push_back(radius * std::cos(angle));
                py.push_back(radius * std::sin(angle));
                corners.push_back(geo3::add(q, geo3::add(geo3::scale(u, px.back()), geo3::scale(w, py.back()))));
            }
            double dist = 0.0;
            int got = geo3_intersect_line_polygon(&a, &b, count, corners.data(), &n, convex, &t, &p, &dist);
            ASSERT_GE(got, 0);
            // Independent even-odd test in the polygon's own frame.
            LD x = ldot(lsub(pl, L(q)), L(u)), y = ldot(lsub(pl, L(q)), L(w));
            bool inside = false;
            LD nearest = 1e30L;
            // j trails i by one and starts at the last corner, so the closing edge is included.
            for (int i = 0, j = count - 1; i < count; j = i++) {
                // One end must be strictly above y and the other not, so a corner at exactly y is
                // not counted twice and the division never meets a horizontal edge.
                if ((py[i] > y) != (py[j] > y) && x < (px[j] - px[i]) * (y - py[i]) / (py[j] - py[i]) + px[i])
                    inside = !inside;
                LD ex = px[i] - px[j], ey = py[i] - py[j];
                LD s = ((x - px[j]) * ex + (y - py[j]) * ey) / (ex * ex + ey * ey);
                // Clamping to the edge's ends makes the distance that to the nearest corner when
                // the foot of the perpendicular lies beyond the segment.
                s = s < 0 ? 0 : (s > 1 ? 1 : s);
                nearest = std::fmin(nearest, std::hypot(x - (px[j] + s * ex), y - (py[j] + s * ey)));
            }
            // Closer than 1e-7 to an edge, the two tests may disagree through rounding alone.
            if (nearest > 1e-7) {
                EXPECT_EQ(inside ? 1 : 0, got) << "polygon trial " << trial << " convex " << convex;
            }
            if (got == 1) {
                ++inside_hits;
                // On a hit, dist is the distance from the crossing to the nearest edge of the
                // outline.
                EXPECT_NEAR((double)nearest, dist, 1e-9);
                V3L o = lsub(L(p), L(q));
                expect_relative(ldot(o, L(nn)), std::sqrt(ldot(o, o)), "polygon plane");
            }
        }
    }
    EXPECT_GT(inside_hits, 100);
}

TEST(SpacePrimitives, DegenerateInputGivesItsCodes)
{
    const Vec3 o{0, 0, 0}, x{1, 0, 0}, y{0, 1, 0}, z{0, 0, 1}, zero{0, 0, 0};
    double t = 7;
    Vec3 p{1, 2, 3};
    double ts[2];
    Vec3 ps[2];
    struct Case {
        const char* what;
        int got;
        int want;
    };
    const Vec3 square[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    const Vec3 same[3] = {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}};
    const Vec3 collinear[3] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}};
    // Made to touch exactly: y to along is a vertical line tangent to the unit sphere, x to
    // on_side lies on the unit cylinder, and the line from ruling_a through ruling_b runs up to
    // the apex (0, 0, 1).
    const Vec3 along{0, 1, 1}, ruling_a{1, 0, 0}, ruling_b{0.5, 0, 0.5};
    const Vec3 apex{0, 0, 1}, on_side{1, 0, 5};
    Vec3 n{};
    double value = 0;
    // Codes belong to their function: -2 means A = B for the plane but a negative radius for the
    // sphere. The calls share their output variables, so the table can judge return values only.
    const Case cases[] = {
        {"plane: A = B", geo3_intersect_line_plane(&o, &o, &o, &z, &t, &p), -2},
        {"plane: zero normal", geo3_intersect_line_plane(&o, &x, &o, &zero, &t, &p), -3},
        {"plane: parallel, off the plane", geo3_intersect_line_plane(&z, &along, &o, &z, &t, &p), 0},
        {"plane: in the plane", geo3_intersect_line_plane(&o, &x, &o, &z, &t, &p), -4},
        {"plane: missing", geo3_intersect_line_plane(nullptr, &x, &o, &z, &t, &p), -1},
        {"disc: negative radius", geo3_intersect_line_disc(&z, &o, &o, &z, -1, &t, &p), -2},
        {"disc: zero normal", geo3_intersect_line_disc(&z, &o, &o, &zero, 1, &t, &p), -3},
        {"polygon: line in its plane", geo3_intersect_line_polygon(&o, &x, 4, square, &z, 1, &t, &p, nullptr), -2},
        {"polygon: two corners", geo3_intersect_line_polygon(&z, &o, 2, square, &z, 1, &t, &p, nullptr), -1},
        {"polygon: corners on corner 0", geo3_intersect_line_polygon(&z, &o, 3, same, &z, 1, &t, &p, nullptr), -4},
        {"polygon: normal along the first edge",
         geo3_intersect_line_polygon(&y, &x, 4, square, &x, 1, &t, &p, nullptr), -5},
        {"sphere: negative radius", geo3_intersect_line_sphere(&o, &x, &o, -1, ts, ps), -2},
        {"sphere: A = B", geo3_intersect_line_sphere(&o, &o, &o, 1, ts, ps), -3},
        {"sphere: tangent", geo3_intersect_line_sphere(&y, &along, &o, 1, ts, ps), 1},
        {"cylinder: A = B", geo3_intersect_line_cylinder(&x, &x, &o, &z, 1, ts, ps), -3},
        {"cylinder: degenerate axis", geo3_intersect_line_cylinder(&o, &x, &z, &z, 1, ts, ps), -4},
        {"cylinder: line on the surface", geo3_intersect_line_cylinder(&x, &on_side, &o, &z, 1, ts, ps), -5},
        {"cone: apex on the base centre", geo3_intersect_line_cone(&o, &x, &o, &o, 1, ts, ps), -4},
        {"cone: along a ruling gives the apex", geo3_intersect_line_cone(&ruling_a, &ruling_b, &apex, &o, 1, ts, ps),
         1},
        {"normal: collinear corners", geo3_polygon_normal(3, collinear, &n), -2},
        {"normal: two corners", geo3_polygon_normal(2, square, &n), 0},
        {"area: zero normal", geo3_polygon_area(&zero, square, 4, &value), -1},
        {"projection: A = B", geo3_project_point_on_line(&x, &o, &o, &p, &t), -1},
        {"projection: zero normal", geo3_project_point_on_plane(&x, &o, &zero, &p), -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.want, c.got) << c.what;
    // Called again so that ps surely holds this result, whatever order the table has. The double
    // root at the apex must come back as one point.
    EXPECT_EQ(1, geo3_intersect_line_cone(&ruling_a, &ruling_b, &apex, &o, 1, ts, ps));
    EXPECT_NEAR(0.0, ps[0].x, 1e-12);
    EXPECT_NEAR(1.0, ps[0].z, 1e-12);
}

TEST(SpacePrimitives, AreasNormalsAndTolerances)
{
    const Vec3 up{0, 0, 1}, down{0, 0, -1};
    const Vec3 ccw[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    double area = 0;
    // The sign follows the normal: corners counter-clockwise as seen from its tip give +1, and the
    // same corners under the opposite normal give -1.
    ASSERT_EQ(1, geo3_polygon_area(&up, ccw, 4, &area));
    EXPECT_DOUBLE_EQ(1.0, area);
    ASSERT_EQ(1, geo3_polygon_area(&down, ccw, 4, &area));
    EXPECT_DOUBLE_EQ(-1.0, area);

    // The first three corners are collinear: the normal comes from the next.
    const Vec3 bent[4] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {1, 1, 0}};
    Vec3 n{};
    ASSERT_EQ(1, geo3_polygon_normal(4, bent, &n));
    EXPECT_DOUBLE_EQ(1.0, n.z);

    // The tolerant version refuses a vector this short and leaves it unchanged; the plain one
    // still scales it to length 1.
    Vec3 tiny{1e-13, 0, 0};
    EXPECT_EQ(0, geo3_normalize_tolerant(&tiny));
    EXPECT_EQ(1e-13, tiny.x);
    EXPECT_EQ(1, geo3_normalize(&tiny));
    EXPECT_DOUBLE_EQ(1.0, tiny.x);
    // 2^-40 is about 9.1e-13 and counts as zero, while 1e-11 does not, so the threshold lies
    // between them.
    EXPECT_EQ(0, geo3_sign(std::ldexp(1.0, -40)));
    EXPECT_EQ(-1, geo3_sign(-1e-11));

    // A non-convex outline triangulates into triangles of its whole area.
    const Vec3 arrow[5] = {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {2, 1, 0}, {0, 4, 0}};
    int32_t count = 0;
    Triangle3* triangles = nullptr;
    ASSERT_EQ(1, geo3_triangulate_polygon(5, arrow, &up, &count, &triangles));
    double sum = 0;
    int boundary = 0;
    for (int32_t i = 0; i < count; ++i) {
        Vec3 c = geo3::cross(geo3::sub(triangles[i].corners[1], triangles[i].corners[0]),
                             geo3::sub(triangles[i].corners[2], triangles[i].corners[0]));
        // The absolute value ignores each triangle's turning direction, so overlapping triangles
        // would push the sum above 10.
        sum += 0.5 * std::fabs(c.z);
        // A flag marks a triangle side that is an edge of the outline. Five edges, each in one
        // triangle, give 5; the inner diagonals must not be flagged.
        boundary += triangles[i].boundary[0] + triangles[i].boundary[1] + triangles[i].boundary[2];
    }
    // The triangle array is handed to the caller, who releases it with free.
    std::free(triangles);
    EXPECT_NEAR(10.0, sum, 1e-9);
    EXPECT_EQ(5, boundary);
}
