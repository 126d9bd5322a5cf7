/*
 * Computes normals, lengths, areas and projections in space, triangulates space polygons, and
 * crosses a line with planes, discs, polygons, spheres, cylinders and cones. Questions about a
 * flat polygon are moved to two dimensions: a frame is built from its corners and normal, the
 * corners are mapped into it, and the planar inside test or triangulation runs there. Disc and
 * polygon crossings start from the plane crossing, while the curved surfaces reduce to a quadratic
 * in t. A line is a + t·(b − a) with t unbounded, so crossings beyond a or b count too. Results
 * leave through pointers beside a status or a count.
 */
#include "kernel/geometry/geo_space.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "kernel/geometry/geo_polygon.h"
#include "kernel/geometry/geo_triangulate.h"
#include "kernel/geometry/num_poly.h"

using geo3::add;
using geo3::cross;
using geo3::dot;
using geo3::scale;
using geo3::sub;

namespace {

// Polygons up to this many corners are mapped into their plane on the stack.
constexpr int32_t kLocalCorners = 32;

// True for a value below 2^-39 in magnitude (zero included).
bool negligible(double x)
{
    // frexp gives exponent 0 for zero, which would fail the test below, so zero is answered first.
    if (x == 0.0)
        return true;
    int exponent = 0;
    std::frexp(x, &exponent);
    // frexp writes x as m·2^e with 0.5 ≤ |m| < 1, so e ≤ -39 means |x| < 2^-39. The value 2^-40 is
    // 0.5·2^-39 and passes; 2^-39 is 0.5·2^-38 and does not.
    return exponent <= -39;
}

// A plane frame of a space polygon: origin corner 0, u the first edge from
// corner 0 that has a length, v = normal × u.
struct PlaneFrame {
    Vec3 origin;
    Vec3 u;
    Vec3 v;
};

// 1, -4 when every corner lies on corner 0, -5 when the normal is zero or
// along u.
int plane_frame(int32_t n, const Vec3* corners, const Vec3& normal, PlaneFrame* f)
{
    f->origin = corners[0];
    int found = 0;
    // Corners that coincide with corner 0 give no direction and are passed over.
    for (int32_t i = 1; i < n && !found; ++i) {
        f->u = sub(corners[i], corners[0]);
        found = geo3_normalize(&f->u);
    }
    if (!found)
        return -4;
    // The normal need not have unit length, since v is normalized afterwards. As u × v points to
    // the side of the normal, corners counterclockwise about the normal stay counterclockwise in
    // plane coordinates.
    f->v = cross(normal, f->u);
    return geo3_normalize(&f->v) == 1 ? 1 : -5;
}

// Any part of p − origin along u × v is dropped, so a point off the plane gets the coordinates of
// its foot on it.
Vec2 to_plane(const PlaneFrame& f, const Vec3& p)
{
    Vec3 d = sub(p, f.origin);
    return Vec2{dot(d, f.u), dot(d, f.v)};
}

// The plane coordinates of the corners, on the stack or allocated.
struct PlaneCorners {
    // data may point at this array inside the object itself and heap is freed by the destructor,
    // so an object must not be copied, and map is meant to run once on each.
    Vec2 local[kLocalCorners];
    Vec2* heap = nullptr;
    Vec2* data = nullptr;

    bool map(const PlaneFrame& f, const Vec3* corners, int32_t n)
    {
        data = local;
        if (n > kLocalCorners) {
            heap = static_cast<Vec2*>(std::malloc(sizeof(Vec2) * static_cast<size_t>(n)));
            if (!heap)
                return false;
            data = heap;
        }
        for (int32_t i = 0; i < n; ++i)
            data[i] = to_plane(f, corners[i]);
        return true;
    }
    ~PlaneCorners() { std::free(heap); }
};

// The foot's parameter is clamped to the segment, and a segment without length is measured from a.
// For p = (4, 4), a = (0, 0), b = (1, 0), t is 4, clamped to 1, and the distance is hypot(3, 4) =
// 5.
double segment_distance(const Vec2& p, const Vec2& a, const Vec2& b)
{
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double len2 = dx * dx + dy * dy;
    double t = len2 > 0.0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0.0;
    t = t < 0.0 ? 0.0 : (t > 1.0 ? 1.0 : t);
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

// Starts with the closing edge, so n must be at least 1.
double boundary_distance(const Vec2& p, const Vec2* corners, int32_t n)
{
    double best = segment_distance(p, corners[n - 1], corners[0]);
    for (int32_t i = 1; i < n; ++i)
        best = std::fmin(best, segment_distance(p, corners[i - 1], corners[i]));
    return best;
}

// Clears the outputs of a quadric crossing.
void clear_pair(double* t, Vec3* points)
{
    t[0] = t[1] = 0.0;
    points[0] = points[1] = Vec3{};
}

// Solves q2·t² + q1·t + q0 = 0 into roots[0..1] ascending, a double root
// once: the count, or -1 when every coefficient vanishes (every t solves it).
int solve_ascending(double q2, double q1, double q0, double* roots)
{
    // With no t² or t term left, the equation is just q0 = 0: solved by every t or by none.
    if (std::fabs(q2) < 1e-100 && std::fabs(q1) < 1e-100)
        return q0 == 0.0 ? -1 : 0;
    int count = math_solve_quadratic(q2, q1, q0, roots);
    if (count == 2) {
        // Callers hand the roots on as they come, so the crossing with the smaller t is put first
        // here.
        if (roots[1] < roots[0]) {
            double s = roots[0];
            roots[0] = roots[1];
            roots[1] = s;
        }
        // Two equal roots are a line touching the surface, reported as a single crossing.
        if (roots[0] == roots[1])
            count = 1;
    }
    return count;
}

int points_of(const Vec3& a, const Vec3& b, int count, double* t, Vec3* points)
{
    for (int i = 0; i < count; ++i)
        points[i] = geo3::along(a, b, t[i]);
    return count;
}

}  // namespace

// Only a length of exactly zero is refused, and the vector is then left as it was.
int geo3_normalize(Vec3* v)
{
    if (!v)
        return 0;
    const double len = std::sqrt(dot(*v, *v));
    if (len == 0.0)
        return 0;
    *v = scale(*v, 1.0 / len);
    return 1;
}

// Refuses lengths below 2^-39 (about 1.8e-12) as well, where dividing would blow rounding noise up
// into a direction.
int geo3_normalize_tolerant(Vec3* v)
{
    if (!v || negligible(std::sqrt(dot(*v, *v))))
        return 0;
    return geo3_normalize(v);
}

int geo3_sign(double x)
{
    if (negligible(x))
        return 0;
    return x < 0.0 ? -1 : 1;
}

int geo3_length(const Vec3* v, double* out)
{
    if (!out)
        return 0;
    *out = v ? std::sqrt(dot(*v, *v)) : 0.0;
    return v ? 1 : 0;
}

int geo3_distance(const Vec3* a, const Vec3* b, double* out)
{
    if (!out)
        return 0;
    if (!a || !b) {
        *out = 0.0;
        return 0;
    }
    Vec3 d = sub(*a, *b);
    *out = std::sqrt(dot(d, d));
    return 1;
}

int geo3_cross(const Vec3* a, const Vec3* b, Vec3* out)
{
    if (!out)
        return 0;
    *out = a && b ? cross(*a, *b) : Vec3{};
    return a && b ? 1 : 0;
}

int geo3_triangle_normal(const Vec3* o, const Vec3* p, const Vec3* q, Vec3* out)
{
    if (!out)
        return 0;
    if (!o || !p || !q) {
        *out = Vec3{};
        return 0;
    }
    *out = cross(sub(*p, *o), sub(*q, *o));
    return 1;
}

int geo3_polygon_normal(int32_t n, const Vec3* corners, Vec3* out)
{
    if (!out)
        return 0;
    *out = Vec3{};
    if (!corners || n < 3)
        return 0;
    // Tries each corner with its two successors, wrapping round at the end, until three of them
    // are not in line. That first turning corner also decides which way the normal points; -2
    // means that all triples were flat.
    for (int32_t i = 1; i <= n; ++i) {
        const Vec3& o = corners[i - 1];
        Vec3 normal = cross(sub(corners[i % n], o), sub(corners[(i + 1) % n], o));
        if (geo3_normalize(&normal) == 1) {
            *out = normal;
            return 1;
        }
    }
    return -2;
}

int geo3_polygon_perimeter(const Vec3* corners, int32_t n, double* out)
{
    if (!out)
        return 0;
    *out = 0.0;
    if (!corners || n < 3)
        return 0;
    double sum = 0.0;
    for (int32_t i = 0; i < n; ++i) {
        Vec3 d = sub(corners[i], corners[i == 0 ? n - 1 : i - 1]);
        sum += std::sqrt(dot(d, d));
    }
    *out = sum;
    return 1;
}

int geo3_polygon_area(const Vec3* normal, const Vec3* corners, int32_t n, double* out)
{
    if (!out)
        return 0;
    *out = 0.0;
    if (!normal || !corners || n < 3)
        return 0;
    Vec3 unit = *normal;
    if (geo3_normalize(&unit) != 1)
        return -1;
    // Sums a fan of triangles from corner 0, each signed by its turn about the normal, so
    // triangles lying outside a concave outline cancel. The result is negative for corners
    // clockwise about the normal. A unit square gives 1 + 1, halved to 1.
    double sum = 0.0;
    const Vec3& p0 = corners[0];
    for (int32_t k = 2; k < n; ++k)
        sum += dot(unit, cross(sub(p0, corners[k - 1]), sub(p0, corners[k])));
    *out = 0.5 * sum;
    return 1;
}

namespace {

// State handed through the triangulation walk: the growing array, the frame that lifts triangles
// back into space, and an error flag that the caller checks after the walk.
struct Triangle3Collector {
    int32_t count;
    int32_t capacity;
    Triangle3* triangles;
    int32_t error;
    PlaneFrame frame;
};

int collect_triangle(const TriTriangleRecord* t, void* user)
{
    Triangle3Collector* c = static_cast<Triangle3Collector*>(user);
    if (!t) {
        c->error = 1;
        return 0;
    }
    if (c->count == c->capacity) {
        const int32_t grown = c->capacity + 32;
        // The result is kept apart until it is known to be good: on failure the old array is still
        // valid and stays in the collector for the caller to free.
        void* more = std::realloc(c->triangles, sizeof(Triangle3) * static_cast<size_t>(grown));
        if (!more) {
            c->error = 1;
            return 0;
        }
        c->triangles = static_cast<Triangle3*>(more);
        c->capacity = grown;
    }
    Triangle3& out = c->triangles[c->count++];
    for (int i = 0; i < 3; ++i) {
        out.corners[i] = add(c->frame.origin,
                             add(scale(c->frame.u, t->corners[i].x), scale(c->frame.v, t->corners[i].y)));
        // Edge class 1 becomes 1 and every other class 0.
        out.boundary[i] = t->edge_classes[i] == 1 ? 1 : 0;
    }
    return 1;
}

// The order matters: the rectangle is set up first, then the edges go in, and only then can
// triangles be classified. The rectangle is widened by 1 on each side so that no corner lies on
// its border.
bool triangulate_plane(Triangulation* t, const Vec2* p, int32_t n)
{
    double x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (int32_t i = 1; i < n; ++i) {
        x0 = std::fmin(x0, p[i].x);
        x1 = std::fmax(x1, p[i].x);
        y0 = std::fmin(y0, p[i].y);
        y1 = std::fmax(y1, p[i].y);
    }
    if (tri_init_rect(t, x0 - 1.0, y0 - 1.0, x1 + 1.0, y1 + 1.0) != 1)
        return false;
    for (int32_t i = 0; i < n; ++i) {
        const Vec2& a = p[i == 0 ? n - 1 : i - 1];
        const Vec2& b = p[i];
        if (tri_insert_segment(a.x, a.y, b.x, b.y, t) != 1)
            return false;
    }
    return tri_classify_even_odd(t) == 1;
}

}  // namespace

int geo3_triangulate_polygon(int32_t n, const Vec3* corners, const Vec3* normal, int32_t* out_count,
                             Triangle3** out)
{
    if (out_count)
        *out_count = 0;
    if (out)
        *out = nullptr;
    if (!corners || !normal || !out_count || !out || n < 3)
        return 0;
    Triangle3Collector c{};
    if (plane_frame(n, corners, *normal, &c.frame) != 1)
        return 0;
    PlaneCorners plane;
    if (!plane.map(c.frame, corners, n))
        return 0;
    Triangulation* t = tri_new();
    // Each step runs only if the one before succeeded. The triangulation is freed either way,
    // because the collected triangles are copies in space coordinates.
    bool ok = t && triangulate_plane(t, plane.data, n) && tri_walk_triangles(t, collect_triangle, &c) >= 0 &&
              !c.error;
    tri_free(t);
    // A partial array is discarded on failure. On success it passes to the caller, who releases it
    // with std::free.
    if (!ok) {
        std::free(c.triangles);
        return 0;
    }
    *out_count = c.count;
    *out = c.triangles;
    return 1;
}

// The foot may lie outside the stretch from a to b: for a = (0, 0, 0), b = (2, 0, 0), p = (3, 1,
// 0), t is 6 / 4 = 1.5 and the foot (3, 0, 0). The outputs are cleared before the inputs are read,
// so out_foot must not be one of the input points; the same holds for the plane version.
int geo3_project_point_on_line(const Vec3* p, const Vec3* a, const Vec3* b, Vec3* out_foot, double* out_t)
{
    if (!p || !a || !b || !out_foot || !out_t)
        return 0;
    *out_foot = Vec3{};
    *out_t = 0.0;
    Vec3 d = sub(*b, *a);
    const double len2 = dot(d, d);
    if (len2 == 0.0)
        return -1;
    *out_t = dot(sub(*p, *a), d) / len2;
    *out_foot = add(*a, scale(d, *out_t));
    return 1;
}

// Takes the signed height of p over the plane off along the unit normal. With q at the origin, n =
// (0, 0, 2) and p = (1, 2, 3), the height is 3 and the foot (1, 2, 0).
int geo3_project_point_on_plane(const Vec3* p, const Vec3* q, const Vec3* n, Vec3* out_foot)
{
    if (!p || !q || !n || !out_foot)
        return 0;
    *out_foot = Vec3{};
    Vec3 unit = *n;
    if (geo3_normalize(&unit) != 1)
        return -1;
    *out_foot = sub(*p, scale(unit, dot(sub(*p, *q), unit)));
    return 1;
}

// The length of n cancels in -s / g, so it need not be a unit vector. From a = (0, 0, 4) to b =
// (0, 0, 2) against the plane z = 0 with n = (0, 0, 1), g = -2 and s = 4, giving t = 2.
int geo3_intersect_line_plane(const Vec3* a, const Vec3* b, const Vec3* q, const Vec3* n, double* out_t,
                              Vec3* out_point)
{
    if (!a || !b || !q || !n || !out_t || !out_point)
        return -1;
    *out_t = 0.0;
    *out_point = Vec3{};
    Vec3 d = sub(*b, *a);
    const double g = dot(d, *n);
    const double s = dot(sub(*a, *q), *n);
    // The degenerate inputs are sorted out first: -2 for a line without direction, -3 for a zero
    // normal. What remains is a parallel line, 0 when off the plane and -4 when in it.
    if (g == 0.0) {
        if (d.x == 0.0 && d.y == 0.0 && d.z == 0.0)
            return -2;
        if (n->x == 0.0 && n->y == 0.0 && n->z == 0.0)
            return -3;
        return s != 0.0 ? 0 : -4;
    }
    *out_t = -s / g;
    *out_point = add(*a, scale(d, *out_t));
    return 1;
}

int geo3_intersect_line_disc(const Vec3* a, const Vec3* b, const Vec3* c, const Vec3* n, double r, double* out_t,
                             Vec3* out_point)
{
    if (!a || !b || !c || !n || !out_t || !out_point)
        return -1;
    *out_t = 0.0;
    *out_point = Vec3{};
    if (r < 0.0)
        return -2;
    double t = 0.0;
    Vec3 p{};
    const int crossing = geo3_intersect_line_plane(a, b, c, n, &t, &p);
    // Every plane error becomes -3, including a line that lies in the disc's plane.
    if (crossing < 0)
        return -3;
    if (crossing == 0)
        return 0;
    Vec3 off = sub(p, *c);
    // Comparing squares avoids a root; a point exactly on the rim counts as a hit.
    if (dot(off, off) > r * r)
        return 0;
    *out_t = t;
    *out_point = p;
    return 1;
}

int geo3_intersect_line_polygon(const Vec3* a, const Vec3* b, int32_t n, const Vec3* corners, const Vec3* normal,
                                int convex, double* out_t, Vec3* out_point, double* out_boundary)
{
    // Outputs are cleared before the arguments are checked, so they are defined even when the call
    // is refused.
    if (out_boundary)
        *out_boundary = 0.0;
    if (out_t)
        *out_t = 0.0;
    if (out_point)
        *out_point = Vec3{};
    if (!a || !b || !corners || !normal || !out_t || !out_point || n < 3)
        return -1;
    double t = 0.0;
    Vec3 p{};
    const int crossing = geo3_intersect_line_plane(a, b, &corners[0], normal, &t, &p);
    if (crossing < 0)
        return -2;
    if (crossing == 0)
        return 0;
    PlaneFrame frame{};
    // The frame's own codes, -4 and -5, are passed on unchanged, which is why the codes below
    // start at -6.
    const int framed = plane_frame(n, corners, *normal, &frame);
    if (framed != 1)
        return framed;
    PlaneCorners plane;
    if (!plane.map(frame, corners, n))
        return -6;
    const Vec2 at = to_plane(frame, p);
    int inside = 0;
    // Pass convex as nonzero only for a polygon known to be convex, as the planar test then stops
    // at the second edge crossing the horizontal.
    if (geo_point_in_polygon(&at, plane.data, n, convex, &inside) != 1)
        return -7;
    if (!inside)
        return 0;
    *out_t = t;
    *out_point = p;
    // The frame's axes are perpendicular unit vectors, so a distance measured in the plane equals
    // the distance in space.
    if (out_boundary)
        *out_boundary = boundary_distance(at, plane.data, n);
    return 1;
}

int geo3_intersect_line_sphere(const Vec3* a, const Vec3* b, const Vec3* c, double r, double* out_t,
                               Vec3* out_points)
{
    if (!a || !b || !c || !out_t || !out_points)
        return -1;
    clear_pair(out_t, out_points);
    if (r < 0.0)
        return -2;
    Vec3 d = sub(*b, *a);
    Vec3 w = sub(*c, *a);
    const double dd = dot(d, d);
    if (dd == 0.0)
        return -3;
    double roots[2] = {0.0, 0.0};
    // This is |a + t·d − c|² = r² multiplied out. From a = (0, 0, 0) towards b = (1, 0, 0), with c
    // = (5, 0, 0) and r = 2, it reads t² − 10t + 21 = 0, so t = 3 and 7.
    const int count = solve_ascending(dd, -2.0 * dot(d, w), dot(w, w) - r * r, roots);
    if (count < 0)
        return -4;
    out_t[0] = roots[0];
    // A merged double root leaves its copy in roots[1], so slots beyond the count are set to 0.
    out_t[1] = count == 2 ? roots[1] : 0.0;
    if (count == 0)
        out_t[0] = 0.0;
    return points_of(*a, *b, count, out_t, out_points);
}

int geo3_intersect_line_cylinder(const Vec3* a, const Vec3* b, const Vec3* e, const Vec3* f, double r,
                                 double* out_t, Vec3* out_points)
{
    if (!a || !b || !e || !f || !out_t || !out_points)
        return -1;
    clear_pair(out_t, out_points);
    if (r < 0.0)
        return -2;
    Vec3 d = sub(*b, *a);
    if (dot(d, d) == 0.0)
        return -3;
    Vec3 axis = sub(*f, *e);
    const double u = dot(axis, axis);
    if (u == 0.0)
        return -4;
    Vec3 w0 = sub(*a, *e);
    const double ad = dot(axis, d), wa = dot(w0, axis);
    double roots[2] = {0.0, 0.0};
    // Subtracting the share along the axis leaves the squared distance from it, set equal to r².
    // The surface has no ends: e and f only fix the axis. A line parallel to the axis loses its t²
    // and t terms, giving -5 on the surface and 0 elsewhere, as far as rounding leaves them zero.
    const int count = solve_ascending(dot(d, d) - ad * ad / u, 2.0 * (dot(w0, d) - wa * ad / u),
                                      dot(w0, w0) - wa * wa / u - r * r, roots);
    if (count < 0)
        return -5;
    for (int i = 0; i < count; ++i)
        out_t[i] = roots[i];
    return points_of(*a, *b, count, out_t, out_points);
}

int geo3_intersect_line_cone(const Vec3* a, const Vec3* b, const Vec3* v, const Vec3* c, double r,
                             double* out_t, Vec3* out_points)
{
    if (!a || !b || !v || !c || !out_t || !out_points)
        return -1;
    clear_pair(out_t, out_points);
    if (r < 0.0)
        return -2;
    Vec3 d = sub(*b, *a);
    if (dot(d, d) == 0.0)
        return -3;
    Vec3 axis = sub(*v, *c);
    const double vv = dot(axis, axis);
    if (vv == 0.0)
        return -4;
    const double k = 1.0 + r * r / vv;
    Vec3 w = sub(*a, *c);
    const double b1 = dot(axis, d), o = dot(w, axis);
    double roots[2] = {0.0, 0.0};
    // The radius shrinks from r at c to 0 at v, and squaring it admits the mirrored half beyond v;
    // neither half is cut off. For c = (0, 0, 0), v = (0, 0, 1), r = 1, a = (-2, 0, 0), b = (-1,
    // 0, 0) it reads −t² + 4t − 3 = 0, so t = 1 and 3, at x = -1 and 1.
    int count = solve_ascending(k * b1 * b1 - dot(d, d) * vv, 2.0 * (k * o * b1 - b1 * r * r - vv * dot(d, w)),
                                vv * (r * r - dot(w, w)) + k * o * o - 2.0 * o * r * r, roots);
    if (count <= 0) {
        // Along a ruling the equation vanishes or loses its roots: the
        // apex is then the one crossing.
        Vec3 foot{};
        double t = 0.0;
        double gap = 0.0;
        // The foot is the line's nearest point to v, so a gap above 1e-8 means no crossing. A line
        // lying wholly in the surface therefore answers 1, not an error as for the cylinder.
        if (geo3_project_point_on_line(v, a, b, &foot, &t) != 1 || geo3_distance(&foot, v, &gap) != 1 ||
            gap > 1e-8)
            return 0;
        out_t[0] = t;
        out_points[0] = foot;
        return 1;
    }
    for (int i = 0; i < count; ++i)
        out_t[i] = roots[i];
    return points_of(*a, *b, count, out_t, out_points);
}
