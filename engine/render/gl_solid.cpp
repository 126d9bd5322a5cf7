/*
 * Draws the 3D solids of the figure and the flat discs, and keeps the tessellations behind them.
 * The slots at the end check the pass or apply a preset, set the colour and call the drawing
 * pieces, which act on that current colour: spheres and the sides of cones and cylinders are drawn
 * at once when it is opaque and queued in page coordinates otherwise, while tubes, rings and point
 * markers are drawn at once. Meshes are built on first use and shared between calls. For the halo
 * pass a shape is widened, either by outlining its triangles in eye space or by growing its
 * dimensions.
 */
#include "render/gl_solid.h"

#include <GL/gl.h>

#include <cmath>
#include <cstring>

#include "kernel/style.h"
#include "kernel/util.h"
#include "render/gl_camera.h"
#include "render/gl_pass.h"
#include "render/gl_style.h"
#include "render/gl_translucent.h"

namespace {

const double kPi = 3.14159265358979323846;
// The squares of the two numbers add up to 1, so the twelve corners lie on the unit sphere and can
// serve as their own normals.
const double kIcoX = 0.5257311121191336, kIcoZ = 0.8506508083520399;

const double kIcosahedron[12][3] = {
    {-kIcoX, 0, kIcoZ}, {kIcoX, 0, kIcoZ}, {-kIcoX, 0, -kIcoZ}, {kIcoX, 0, -kIcoZ},
    {0, kIcoZ, kIcoX},  {0, kIcoZ, -kIcoX}, {0, -kIcoZ, kIcoX}, {0, -kIcoZ, -kIcoX},
    {kIcoZ, kIcoX, 0},  {-kIcoZ, kIcoX, 0}, {kIcoZ, -kIcoX, 0}, {-kIcoZ, -kIcoX, 0},
};
// Indices into kIcosahedron. The order within a triple fixes the winding, which subdivision passes
// on.
const int kIcosahedronFaces[20][3] = {
    {0, 4, 1},  {0, 9, 4},  {9, 5, 4},  {4, 5, 8},  {4, 8, 1},  {8, 10, 1}, {8, 3, 10}, {5, 3, 8},  {5, 2, 3},  {2, 7, 3},
    {7, 10, 3}, {7, 6, 10}, {7, 11, 6}, {11, 0, 6}, {0, 1, 6},  {6, 1, 10}, {9, 0, 11}, {9, 11, 2}, {9, 2, 5},  {7, 2, 11},
};

// Opaque surfaces are drawn at once, the others go to the translucent
// queue, whose triangles need page coordinates.
enum { SPHERE_OPAQUE_LEVEL = 4, SPHERE_TRANSLUCENT_LEVEL = 2, POINT_BALL_LEVEL = 1 };
const double kPointBallRadius = 3.5;
const double kOpaqueAlpha = 0.95;

// Indexed by level; null means not built yet. The cache owns the arrays.
double* sphere_cache[GL_SPHERE_MAX_LEVEL + 1] = {};
int32_t sphere_cache_count[GL_SPHERE_MAX_LEVEL + 1] = {};

// The marker solids: one ball, crosses and cube built on first use.
struct MarkerMesh {
    // Three doubles a vertex in both arrays, which the mesh owns.
    double* vertices;
    double* normals;
    int32_t count;
};
// Indexed by mesh number, not by shape: gl_point_marker_mesh uses slots 1, 3, 4 and 7.
MarkerMesh marker_cache[9] = {};

// The unit tube: nine pairs of points around the z axis at heights 0 and 1.
double tube_vertices[54], tube_normals[54];
// Stays set when the other caches are released, as the tube lives in static arrays and has nothing
// to free.
bool tube_built = false;

Vec3 v_sub(const Vec3& a, const Vec3& b) { return Vec3{a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3 v_add(const Vec3& a, const Vec3& b) { return Vec3{a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec3 v_scale(const Vec3& a, double s) { return Vec3{a.x * s, a.y * s, a.z * s}; }
Vec3 v_cross(const Vec3& a, const Vec3& b)
{
    return Vec3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double v_length(const Vec3& a) { return std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z); }
// A zero vector comes back unchanged instead of being divided by zero, so a caller that needs a
// direction must test the length.
Vec3 v_unit(const Vec3& a)
{
    const double l = v_length(a);
    return l > 0 ? v_scale(a, 1 / l) : a;
}

Vec3 vec_of(const double* p) { return Vec3{p[0], p[1], p[2]}; }

bool pass_is_3d_halo(void) { return gl_get_render_pass() == 2; }

// Emits a triangle at once (inside the caller's GL_TRIANGLES pair) or
// queues it: the choice the caller made from the current colour.
struct Surface {
    bool opaque;
    double colour[4];
    int32_t cls;
};

// The colour must be set before this call. It is read ahead of glBegin, because glGet is not
// allowed inside the pair; for the same reason surface_end must come before the next
// surface_begin.
Surface surface_begin(int32_t cls)
{
    Surface s{};
    s.opaque = gl_current_colour_opaque(s.colour) != 0;
    s.cls = cls;
    if (s.opaque)
        glBegin(GL_TRIANGLES);
    return s;
}

void surface_triangle(const Surface& s, const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& na, const Vec3& nb,
                      const Vec3& nc)
{
    if (!s.opaque) {
        // The queue takes the second point's normal first, then the points, then the normals of
        // the first and third.
        gl_queue_triangle(&nb, &a, &b, &c, &na, &nc, s.colour, s.cls);
        return;
    }
    glNormal3d(na.x, na.y, na.z);
    glVertex3d(a.x, a.y, a.z);
    glNormal3d(nb.x, nb.y, nb.z);
    glVertex3d(b.x, b.y, b.z);
    glNormal3d(nc.x, nc.y, nc.z);
    glVertex3d(c.x, c.y, c.z);
}

void surface_end(const Surface& s)
{
    if (s.opaque)
        glEnd();
}

// The arrays are tightly packed client memory read during glDrawArrays, so they need to live only
// until this returns. Both client states are off afterwards, whatever they were before.
void draw_arrays(GLenum mode, const double* vertices, const double* normals, int32_t count)
{
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glVertexPointer(3, GL_DOUBLE, 0, vertices);
    glNormalPointer(GL_DOUBLE, 0, normals);
    glDrawArrays(mode, 0, count);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
}

// Six faces of the box of half sides (hx, hy, hz), wound like the
// icosahedron's faces (clockwise seen from outside in page coordinates,
// whose y points down the screen).
int32_t box_quads(double hx, double hy, double hz, double* v, double* n)
{
    static const int kFaces[6][5] = {
        // axis, sign, then the two other axes in the order that winds the face
        {0, 1, 2, 1, 0}, {0, -1, 1, 2, 0}, {1, 1, 0, 2, 0}, {1, -1, 2, 0, 0}, {2, 1, 1, 0, 0}, {2, -1, 0, 1, 0},
    };
    const double half[3] = {hx, hy, hz};
    static const double kCorners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    int32_t k = 0;
    for (const auto& f : kFaces) {
        for (const auto& c : kCorners) {
            double p[3], nn[3] = {0, 0, 0};
            // f[0] is the axis the face looks along, f[1] its side, and f[2] and f[3] span it. The
            // first entry starts at the corner (hx, -hy, -hz). Swapping f[2] and f[3] would
            // reverse the winding.
            p[f[0]] = f[1] * half[f[0]];
            p[f[2]] = c[0] * half[f[2]];
            p[f[3]] = c[1] * half[f[3]];
            nn[f[0]] = f[1];
            std::memcpy(v + 3 * k, p, sizeof p);
            std::memcpy(n + 3 * k, nn, sizeof nn);
            ++k;
        }
    }
    // This is 24, so the caller needs room for 72 doubles in each array.
    return k;
}

bool build_marker(int32_t shape, MarkerMesh* mesh)
{
    if (shape == 1 || shape == 2) {
        int32_t count = 0;
        double* ball = gl_build_sphere(kPointBallRadius, &count, POINT_BALL_LEVEL);
        // The unit sphere of the same level lists its points in the same order, so it supplies the
        // normals of the scaled ball.
        const double* unit = gl_unit_sphere(POINT_BALL_LEVEL, &count);
        if (!ball || !unit) {
            mem_free(ball);
            return false;
        }
        double* normals = static_cast<double*>(mem_alloc_zeroed(sizeof(double) * 3 * count));
        if (!normals) {
            mem_free(ball);
            return false;
        }
        // Copied because the mesh frees its own normals, while the cached sphere is freed
        // separately.
        std::memcpy(normals, unit, sizeof(double) * 3 * count);
        *mesh = MarkerMesh{ball, normals, count};
        return true;
    }
    // The cube is one box of 24 vertices; a cross is three boxes, one along each axis.
    const int32_t count = shape >= 7 ? 24 : 72;
    double* v = static_cast<double*>(mem_alloc_zeroed(sizeof(double) * 3 * count));
    double* n = static_cast<double*>(mem_alloc_zeroed(sizeof(double) * 3 * count));
    if (!v || !n) {
        mem_free(v);
        mem_free(n);
        return false;
    }
    if (shape >= 7) {
        box_quads(2, 2, 2, v, n);
    } else {
        // These are half sides, so a bar of the small cross measures 6 by 1.5 by 1.5 and one of
        // the large cross 9 by 1.5 by 1.5. The count returned by box_quads moves the next box
        // along the arrays.
        const double length = (shape == 3 || shape == 5) ? 3 : 4.5, side = 0.75;
        int32_t k = box_quads(length, side, side, v, n);
        k += box_quads(side, length, side, v + 3 * k, n + 3 * k);
        box_quads(side, side, length, v + 3 * k, n + 3 * k);
    }
    *mesh = MarkerMesh{v, n, count};
    return true;
}

void build_tube(void)
{
    // Nine steps for eight sides: the last pair repeats the first to close the quad strip.
    for (int k = 0; k <= 8; ++k) {
        const double theta = k * 2 * kPi / 8, s = std::sin(theta), c = std::cos(theta);
        const double bottom[3] = {s, c, 0}, top[3] = {s, c, 1}, normal[3] = {s, c, 0};
        std::memcpy(tube_vertices + 6 * k, bottom, sizeof bottom);
        std::memcpy(tube_vertices + 6 * k + 3, top, sizeof top);
        std::memcpy(tube_normals + 6 * k, normal, sizeof normal);
        std::memcpy(tube_normals + 6 * k + 3, normal, sizeof normal);
    }
    tube_built = true;
}

// The style's preset for the current pass, set; GL_PRESET_NONE when the
// primitive is not drawn in this pass.
int32_t begin_3d(const DrawStyle* style)
{
    return style ? gl_apply_pass_preset(style) : GL_PRESET_NONE;
}

// Zero outside the halo pass, so callers take a non-zero growth as the sign that they are drawing
// a halo.
double growth_of(const DrawStyle* style)
{
    return pass_is_3d_halo() ? gl_halo_width(style) : 0.0;
}

// The pen's own alpha is not used; a caller that wants it multiplies it in.
void pen_colour(const DrawStyle* style, double alpha)
{
    glColor4d(style->pencolor[0], style->pencolor[1], style->pencolor[2], alpha);
}

// The circle's points go clockwise in page coordinates, so that the
// surfaces through them wind as the marker solids and spheres do.
double circle_angle(int32_t k, int32_t segments)
{
    // Step 16 of 64 gives -pi / 2, the point at y - radius, which is up the page.
    return -2 * kPi * k / segments;
}

}  // namespace

// ---- Tessellations ----------------------------------------------------------------------------

int32_t gl_sphere_vertex_count(int32_t level)
{
    if (level < 0 || level > GL_SPHERE_MAX_LEVEL)
        return 0;
    // Twenty faces of three vertices, and each level splits a triangle in four: 60, 240, 960, and
    // 15360 at level 4.
    return 60 << (2 * level);
}

// The corners should be unit vectors, since level 0 only multiplies them by the radius. The call
// writes 3 * 4^level vertices, so out needs 9 * 4^level doubles.
int32_t gl_subdivide_sphere(const Vec3* a, const Vec3* b, const Vec3* c, int32_t level, double radius, double* out)
{
    if (!a || !b || !c || !out || level < 0)
        return 0;
    if (level == 0) {
        const Vec3* corners[3] = {a, b, c};
        for (int k = 0; k < 3; ++k) {
            out[3 * k] = corners[k]->x * radius;
            out[3 * k + 1] = corners[k]->y * radius;
            out[3 * k + 2] = corners[k]->z * radius;
        }
        return 3;
    }
    // The midpoints are pushed out to the unit sphere, which rounds the shape. The four children
    // keep the parent's winding, and each starts behind the vertices already written: at level 1
    // the offsets are 0, 9, 18 and 27 doubles.
    const Vec3 ab = v_unit(v_add(*a, *b)), bc = v_unit(v_add(*b, *c)), ca = v_unit(v_add(*c, *a));
    int32_t n = gl_subdivide_sphere(a, &ab, &ca, level - 1, radius, out);
    n += gl_subdivide_sphere(b, &bc, &ab, level - 1, radius, out + 3 * n);
    n += gl_subdivide_sphere(c, &ca, &bc, level - 1, radius, out + 3 * n);
    n += gl_subdivide_sphere(&ab, &bc, &ca, level - 1, radius, out + 3 * n);
    return n;
}

// The caller owns the array and releases it with mem_free. Null comes back for a level out of
// range, a missing out_count or a failed allocation.
double* gl_build_sphere(double radius, int32_t* out_count, int32_t level)
{
    if (out_count)
        *out_count = 0;
    const int32_t count = gl_sphere_vertex_count(level);
    if (!out_count || count == 0)
        return nullptr;
    double* out = static_cast<double*>(mem_alloc_zeroed(sizeof(double) * 3 * count));
    if (!out)
        return nullptr;
    int32_t n = 0;
    for (const auto& f : kIcosahedronFaces) {
        const Vec3 a = vec_of(kIcosahedron[f[0]]), b = vec_of(kIcosahedron[f[1]]), c = vec_of(kIcosahedron[f[2]]);
        n += gl_subdivide_sphere(&a, &b, &c, level, radius, out + 3 * n);
    }
    *out_count = n;
    return out;
}

// The array stays with the cache, so callers must not free it. A failed build leaves the slot
// null, and the next call tries again.
const double* gl_unit_sphere(int32_t level, int32_t* out_count)
{
    if (out_count)
        *out_count = 0;
    if (!out_count || level < 0 || level > GL_SPHERE_MAX_LEVEL)
        return nullptr;
    if (!sphere_cache[level])
        sphere_cache[level] = gl_build_sphere(1.0, &sphere_cache_count[level], level);
    *out_count = sphere_cache_count[level];
    return sphere_cache[level];
}

void gl_solid_caches_release(void)
{
    // Slots are cleared after freeing, so later drawing rebuilds what it needs. Pointers that
    // gl_unit_sphere and gl_point_marker_mesh handed out earlier must not be used after this.
    for (int32_t level = 0; level <= GL_SPHERE_MAX_LEVEL; ++level) {
        mem_free(sphere_cache[level]);
        sphere_cache[level] = nullptr;
        sphere_cache_count[level] = 0;
    }
    for (MarkerMesh& m : marker_cache) {
        mem_free(m.vertices);
        mem_free(m.normals);
        m = MarkerMesh{};
    }
}

int gl_point_marker_mesh(int32_t shape, const double** vertices, const double** normals, int32_t* count,
                         int* quads)
{
    if (shape < 1 || shape > 8 || !vertices || !normals || !count || !quads)
        return 0;
    // Shapes that differ only by the marker's scale or turn share a mesh.
    static const int32_t kMeshOf[9] = {0, 1, 1, 3, 4, 3, 4, 7, 7};
    // Shape 2 takes the ball of shape 1, shapes 5 and 6 the crosses of 3 and 4, and shape 8 the
    // cube of 7; gl_draw_point_marker adds the scale or turn.
    MarkerMesh& mesh = marker_cache[kMeshOf[shape]];
    if (!mesh.vertices && !build_marker(kMeshOf[shape], &mesh))
        return 0;
    *vertices = mesh.vertices;
    *normals = mesh.normals;
    *count = mesh.count;
    *quads = shape > 2;
    return 1;
}

int32_t gl_point_action(int32_t pass, uint32_t flags)
{
    // An involved point counts only while it is not provisional; the bits of GL_BITS_EMPHASISED
    // count regardless.
    const bool emphasised =
        (flags & GL_BITS_EMPHASISED) || ((flags & GL_BIT_INVOLVED) && !(flags & GL_BIT_PROVISIONAL));
    switch (pass) {
    case 1:
        return (flags & GL_BITS_NOT_PLAIN) ? GL_POINT_NOTHING : GL_POINT_MARKER_OPAQUE;
    case 2:
        return emphasised ? GL_POINT_HALO_SPHERE : GL_POINT_NOTHING;
    case 3:
        return emphasised ? GL_POINT_MARKER_HIGHLIGHT : GL_POINT_NOTHING;
    default:
        return GL_POINT_NOTHING;
    }
}

double gl_point_halo_scale(int32_t shape)
{
    // Multiplies the ball radius of 3.5. Shape 1 gets a halo of radius 7; shape 2, whose ball is
    // drawn at radius 7, gets 10.5.
    return (shape == 2 || shape == 4 || shape == 6 || shape == 8) ? 3.0 : 2.0;
}

int gl_axis_basis(const Vec3* a, Vec3* u, Vec3* v)
{
    if (!a || !u || !v || v_length(*a) == 0)
        return 0;
    // The helper h is the coordinate axis along which a is smallest, so it cannot be parallel to a
    // and the cross product does not vanish. For a (0, 0, 1), h is (0, 1, 0), u comes out as (1,
    // 0, 0) and v as (0, -1, 0).
    const double ax = std::fabs(a->x), ay = std::fabs(a->y), az = std::fabs(a->z);
    Vec3 h{0, 0, 1};
    if (ay > ax && ax < az)
        h = Vec3{1, 0, 0};
    else if (ay < az)
        h = Vec3{0, 1, 0};
    *u = v_unit(v_cross(h, *a));
    *v = v_unit(v_cross(*u, *a));
    // Fails for an axis with NaN too, which passes the zero test above.
    return v_length(*u) > 0 ? 1 : 0;
}

void gl_cone_normal(double rho, double height, double theta, Vec3* out)
{
    if (!out)
        return;
    // A cone without height is a flat disc, so the normal points straight up.
    if (!(height > 0)) {
        *out = Vec3{0, 0, 1};
        return;
    }
    // The normal stands square to the slope from rim to apex. With rho 3, height 4 and theta 0, l
    // is 5 and the normal (0.8, 0, 0.6); its product with the slope (-3, 0, 4) is -2.4 + 2.4 = 0.
    const double l = std::sqrt(rho * rho + height * height);
    *out = Vec3{height * std::cos(theta) / l, height * std::sin(theta) / l, rho / l};
}

int32_t gl_cone_segments(double growth, double fill_alpha)
{
    // Halo and translucent cones get a quarter of the segments, so fewer triangles are outlined or
    // queued.
    return (growth == 0 && fill_alpha > kOpaqueAlpha) ? 64 : 16;
}

int32_t gl_outline_corner(const double* corner, const double* incoming, const double* outgoing, double width,
                          double* out)
{
    if (!corner || !incoming || !outgoing || !out)
        return 0;
    auto unit2 = [](double x, double y, double* r) {
        const double l = std::sqrt(x * x + y * y);
        if (!(l > 1e-12))
            return false;
        r[0] = x / l;
        r[1] = y / l;
        return true;
    };
    // The two normals must have unit length. Bisecting twice gives five directions a quarter of
    // the turn apart: for (1, 0) and (0, 1), m is (0.707, 0.707) and q1 (0.924, 0.383), so the
    // points sit at 0, 22.5, 45, 67.5 and 90 degrees. Opposite normals cancel out, have no
    // bisector and give no points.
    double m[2], q1[2], q2[2];
    if (!unit2(incoming[0] + outgoing[0], incoming[1] + outgoing[1], m) ||
        !unit2(incoming[0] + m[0], incoming[1] + m[1], q1) || !unit2(m[0] + outgoing[0], m[1] + outgoing[1], q2))
        return 0;
    const double* q[5] = {incoming, q1, m, q2, outgoing};
    for (int k = 0; k < 5; ++k) {
        out[2 * k] = corner[0] + width * q[k][0];
        out[2 * k + 1] = corner[1] + width * q[k][1];
    }
    return 5;
}

int32_t gl_outline_fan(const Vec3* a, const Vec3* b, const Vec3* c, double width, const double* modelview,
                       double* out)
{
    if (!a || !b || !c || !modelview || !out)
        return 0;
    // Only the eye's x and y shape the fan, so the width is measured across the view and not
    // within the triangle's plane.
    double eye[3][3];
    const Vec3* p[3] = {a, b, c};
    for (int k = 0; k < 3; ++k) {
        eye[k][0] = p[k]->x;
        eye[k][1] = p[k]->y;
        eye[k][2] = p[k]->z;
        if (!mat4_transform_point(modelview, eye[k]))
            return 0;
    }
    // The outward normal of each edge in the eye's xy-plane, whichever way
    // the triangle winds on the screen.
    const double turn = (eye[1][0] - eye[0][0]) * (eye[2][1] - eye[0][1]) -
                        (eye[1][1] - eye[0][1]) * (eye[2][0] - eye[0][0]);
    // turn is twice the signed area on the screen. Its sign flips the normals of a triangle that
    // winds the other way; a zero area counts as positive.
    const double sign = turn < 0 ? -1.0 : 1.0;
    double normal[3][2];
    bool have[3];
    for (int e = 0; e < 3; ++e) {
        const double dx = eye[(e + 1) % 3][0] - eye[e][0], dy = eye[(e + 1) % 3][1] - eye[e][1];
        const double l = std::sqrt(dx * dx + dy * dy);
        have[e] = l > 1e-8;
        if (have[e]) {
            normal[e][0] = sign * dy / l;
            normal[e][1] = -sign * dx / l;
        }
    }
    // Only one degenerate edge can be repaired. With two, one of them has a next edge without a
    // normal, and the result is 0.
    for (int e = 0; e < 3; ++e) {
        if (have[e])
            continue;
        // A degenerate edge borrows the perpendicular of the next one.
        const int next = (e + 1) % 3;
        if (!have[next])
            return 0;
        normal[e][0] = -normal[next][1];
        normal[e][1] = normal[next][0];
    }
    int32_t n = 0;
    out[0] = (eye[0][0] + eye[1][0] + eye[2][0]) / 3;
    out[1] = (eye[0][1] + eye[1][1] + eye[2][1]) / 3;
    n = 1;
    // Edge k leaves corner k and the edge before it arrives there, hence the index (k + 2) % 3. A
    // corner that gives no points is left out of the fan.
    for (int k = 0; k < 3; ++k)
        n += gl_outline_corner(eye[k], normal[(k + 2) % 3], normal[k], width, out + 2 * n);
    if (n == 1)
        return 0;
    // The first rim point again, to close the fan. The largest fan has 1 + 3 * 5 + 1 = 17 points,
    // which is the room gl_triangle_outline reserves.
    out[2 * n] = out[2];
    out[2 * n + 1] = out[3];
    return n + 1;
}

// ---- Drawing pieces ---------------------------------------------------------------------------

int gl_current_colour_opaque(double* rgba)
{
    // Asks OpenGL, so it must not be called between glBegin and glEnd.
    double c[4];
    glGetDoublev(GL_CURRENT_COLOR, c);
    if (rgba)
        std::memcpy(rgba, c, sizeof c);
    return c[3] > kOpaqueAlpha ? 1 : 0;
}

void gl_tube(const Vec3* a, const Vec3* b, double radius)
{
    if (!a || !b)
        return;
    const Vec3 axis = v_sub(*b, *a);
    Vec3 u, v;
    // Coincident ends leave no axis, and nothing is drawn.
    if (!gl_axis_basis(&axis, &u, &v))
        return;
    if (!tube_built)
        build_tube();
    const Vec3 ru = v_scale(u, radius), rv = v_scale(v, radius);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glTranslated(a->x, a->y, a->z);
    // The unit tube has length 1 and radius 1, so the axis goes in at full length while u and v
    // carry the radius.
    gl_mult_basis(&axis, &ru, &rv);
    glEnable(GL_RESCALE_NORMAL);
    draw_arrays(GL_QUAD_STRIP, tube_vertices, tube_normals, 18);
    glPopMatrix();
}

void gl_sphere(int32_t level, const Vec3* centre, double radius)
{
    if (!centre)
        return;
    double colour[4];
    const bool opaque = gl_current_colour_opaque(colour) != 0;
    // A level out of range, such as the 0 from gl_draw_sphere, asks for the default: 5120
    // triangles when drawn at once, 320 when queued.
    if (level < 1 || level > GL_SPHERE_MAX_LEVEL)
        level = opaque ? SPHERE_OPAQUE_LEVEL : SPHERE_TRANSLUCENT_LEVEL;
    int32_t count = 0;
    const double* unit = gl_unit_sphere(level, &count);
    if (!unit)
        return;
    if (opaque) {
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        glTranslated(centre->x, centre->y, centre->z);
        glScaled(radius, radius, radius);
        // The scale changes the length of the normals too; this brings them back to unit length
        // for the lighting. It stays enabled afterwards.
        glEnable(GL_RESCALE_NORMAL);
        draw_arrays(GL_TRIANGLES, unit, unit, count);
        glPopMatrix();
        return;
    }
    // The queue needs page coordinates, so centre and radius are applied to the points here and
    // not through the matrix.
    for (int32_t i = 0; i + 2 < count; i += 3) {
        Vec3 p[3], n[3];
        for (int k = 0; k < 3; ++k) {
            n[k] = vec_of(unit + 3 * (i + k));
            p[k] = v_add(*centre, v_scale(n[k], radius));
        }
        gl_queue_triangle(&n[1], &p[0], &p[1], &p[2], &n[0], &n[2], colour, TRANSLUCENT_CURVED);
    }
}

void gl_triangle_outline(const Vec3* a, const Vec3* b, const Vec3* c, double width)
{
    double fan[2 * 17];
    // A null corner also gives 0, which guards the reads of a, b and c further down.
    const int32_t n = gl_outline_fan(a, b, c, width, gl_view()->modelview, fan);
    if (n == 0)
        return;
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    // The fan is already in eye coordinates, so the modelview must not act on it again.
    glLoadIdentity();
    // Saves the culling and polygon offset settings, which the pop restores. Culling goes off
    // because the fan winds as the triangle does on the screen, which may be either way.
    glPushAttrib(GL_POLYGON_BIT);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-1.0f, -45000.0f);
    glDisable(GL_CULL_FACE);
    // The eye-space depth of the centroid keeps the shell where the
    // triangle is; the offset pulls it in front.
    double centre[3] = {(a->x + b->x + c->x) / 3, (a->y + b->y + c->y) / 3, (a->z + b->z + c->z) / 3};
    mat4_transform_point(gl_view()->modelview, centre);
    glBegin(GL_TRIANGLE_FAN);
    for (int32_t k = 0; k < n; ++k)
        glVertex3d(fan[2 * k], fan[2 * k + 1], centre[2]);
    glEnd();
    glPopAttrib();
    glPopMatrix();
}

void gl_draw_point_marker(const DrawStyle* style, const Vec3* point)
{
    if (!style || !point)
        return;
    const double* vertices = nullptr;
    const double* normals = nullptr;
    int32_t count = 0;
    int quads = 0;
    if (!gl_point_marker_mesh(style->pointshape, &vertices, &normals, &count, &quads))
        return;
    const int32_t shape = style->pointshape;
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    // The translation comes first so that the scale and turn below act on the mesh about its own
    // centre and leave the point in place.
    glTranslated(point->x, point->y, point->z);
    if (shape == 2 || shape == 8)
        glScaled(2, 2, 2);
    if (shape == 5 || shape == 6)
        glRotated(45, 0, 0, 1);
    glEnable(GL_RESCALE_NORMAL);
    glColor4dv(style->pencolor);
    draw_arrays(quads ? GL_QUADS : GL_TRIANGLES, vertices, normals, count);
    glPopMatrix();
}

// u and v span the circle's plane and carry its radius as their length, so they should be
// perpendicular and equally long.
void gl_ring(double tube_radius, const Vec3* centre, const Vec3* u, const Vec3* v)
{
    if (!centre || !u || !v)
        return;
    const Vec3 m = v_unit(v_cross(*u, *v));
    // Gives the point of the circle at step k and the direction out to it. Strip k ends on the
    // section where strip k + 1 begins, and step 64 is back at the start.
    auto ring = [&](int k, Vec3* c, Vec3* r) {
        const double angle = 2 * kPi * k / 64;
        const Vec3 offset = v_add(v_scale(*v, std::cos(angle)), v_scale(*u, std::sin(angle)));
        *c = v_add(*centre, offset);
        *r = v_unit(offset);
    };
    for (int k = 0; k < 64; ++k) {
        Vec3 c0, r0, c1, r1;
        ring(k, &c0, &r0);
        ring(k + 1, &c1, &r1);
        glBegin(GL_QUAD_STRIP);
        for (int j = 0; j <= 8; ++j) {
            const double e = 2 * kPi * j / 8;
            // e turns from the plane's normal m towards the outward direction r, so the sum is a
            // unit vector that serves both as normal and as offset from the circle.
            const Vec3 n1 = v_add(v_scale(r1, std::sin(e)), v_scale(m, std::cos(e)));
            const Vec3 n0 = v_add(v_scale(r0, std::sin(e)), v_scale(m, std::cos(e)));
            const Vec3 p1 = v_add(c1, v_scale(n1, tube_radius)), p0 = v_add(c0, v_scale(n0, tube_radius));
            glNormal3d(n1.x, n1.y, n1.z);
            glVertex3d(p1.x, p1.y, p1.z);
            glNormal3d(n0.x, n0.y, n0.z);
            glVertex3d(p0.x, p0.y, p0.z);
        }
        glEnd();
    }
}

void gl_disc(int transform, double x, double y, double radius, const double* matrix)
{
    glBegin(GL_TRIANGLES);
    glNormal3d(0, 0, 1);
    for (int k = 0; k < 64; ++k) {
        double o[2][2];
        for (int j = 0; j < 2; ++j) {
            // Each sector spans pi / 32. Its second rim point uses the angle of the next sector's
            // first, so neighbours meet.
            const double angle = (k + j) * kPi / 32;
            double ox = radius * std::cos(angle), oy = radius * std::sin(angle);
            if (transform && matrix) {
                // Entries 0 and 1 hold the x axis, 2 and 3 the y axis, and the resulting y is
                // negated: {1, 0, 0, 1} sends (ox, oy) to (ox, -oy). Only the offset is
                // transformed; the centre stays.
                const double tx = matrix[0] * ox + matrix[2] * oy, ty = -(matrix[1] * ox + matrix[3] * oy);
                ox = tx;
                oy = ty;
            }
            o[j][0] = ox;
            o[j][1] = oy;
        }
        const Vec3 c{x, y, 0}, p{x + o[0][0], y + o[0][1], 0}, q{x + o[1][0], y + o[1][1], 0};
        gl_flat_triangle(&c, &p, &q);
    }
    glEnd();
    glNormal3d(0, 0, 1);
}

void gl_fill_disc(const double* rgba, double x, double y, double radius)
{
    if (!rgba)
        return;
    glColor4dv(rgba);
    gl_disc(0, x, y, radius, nullptr);
}

// ---- The slots --------------------------------------------------------------------------------

void gl_draw_3d_point(const double* point, const DrawStyle* style)
{
    if (!point || !style)
        return;
    const Vec3 p = vec_of(point);
    switch (gl_point_action(gl_get_render_pass(), style->flags)) {
    case GL_POINT_MARKER_OPAQUE:
        gl_state_opaque(style);
        gl_draw_point_marker(style, &p);
        return;
    case GL_POINT_HALO_SPHERE: {
        gl_state_halo_mark();
        // Alpha 1 makes gl_sphere draw the ball at once instead of queueing it.
        glColor4d(1, 1, 1, 1);
        gl_sphere(POINT_BALL_LEVEL, &p, kPointBallRadius * gl_point_halo_scale(style->pointshape));
        return;
    }
    case GL_POINT_MARKER_HIGHLIGHT:
        gl_state_highlight(style);
        gl_draw_point_marker(style, &p);
        return;
    default:
        return;
    }
}

void gl_draw_3d_line(const double* a, const double* b, const DrawStyle* style)
{
    if (!a || !b || !style || gl_get_render_pass() != 3)
        return;
    pen_colour(style, gl_emphasis_alpha(style) * style->pencolor[3]);
    const Vec3 pa = vec_of(a), pb = vec_of(b);
    gl_tube(&pa, &pb, 0.85 * style->pensize);
}

void gl_draw_3d_circle(const double* centre, const double* normal, double radius, const DrawStyle* style)
{
    if (!centre || !normal || !style || gl_get_render_pass() != 3)
        return;
    const Vec3 n = vec_of(normal);
    Vec3 u, v;
    if (!gl_axis_basis(&n, &u, &v))
        return;
    // gl_ring reads the circle's radius from the length of these vectors.
    u = v_scale(u, radius);
    v = v_scale(v, radius);
    const Vec3 c = vec_of(centre);
    glColor4dv(style->pencolor);
    gl_ring(style->pensize, &c, &u, &v);
}

void gl_draw_3d_triangles(int32_t rim_count, const double* rim, int32_t triangle_count, const double* triangles,
                          const DrawStyle* style)
{
    if (begin_3d(style) == GL_PRESET_NONE)
        return;
    const double r = 0.85 * style->pensize, g = growth_of(style);
    // The counts are in doubles, nine a triangle here and three a rim point below; an incomplete
    // one at the end is dropped.
    const int32_t triangle_total = triangles && triangle_count > 0 ? triangle_count / 9 : 0;
    if (triangle_total > 0) {
        // The bit 0x400000 sends the polygon to the queue even when its colour is opaque.
        const bool translucent = !gl_current_colour_opaque(nullptr) || (style->flags & 0x400000u);
        const Vec3 a0 = vec_of(triangles), b0 = vec_of(triangles + 3), c0 = vec_of(triangles + 6);
        // One normal, from the first triangle, serves them all, so the lighting fits only
        // triangles that lie in one plane and wind alike.
        const Vec3 normal = v_unit(v_cross(v_sub(b0, a0), v_sub(c0, a0)));
        double colour[4];
        gl_current_colour_opaque(colour);
        // The glBegin pair is opened only for direct drawing, since gl_triangle_outline opens its
        // own and pairs cannot be nested.
        const bool direct = g == 0 && !translucent;
        if (direct) {
            glNormal3d(normal.x, normal.y, normal.z);
            glBegin(GL_TRIANGLES);
        }
        for (int32_t t = 0; t < triangle_total; ++t) {
            const Vec3 a = vec_of(triangles + 9 * t), b = vec_of(triangles + 9 * t + 3),
                       c = vec_of(triangles + 9 * t + 6);
            // r is added to the halo because the rim tubes reach beyond the triangles.
            if (g != 0)
                gl_triangle_outline(&a, &c, &b, g + r);
            else if (translucent)
                gl_queue_triangle(&normal, &a, &b, &c, &normal, &normal, colour, TRANSLUCENT_FLAT);
            else {
                glVertex3d(a.x, a.y, a.z);
                glVertex3d(b.x, b.y, b.z);
                glVertex3d(c.x, c.y, c.z);
            }
        }
        if (direct)
            glEnd();
    }
    const int32_t rim_total = rim && rim_count > 0 ? rim_count / 3 : 0;
    if (g != 0 || rim_total == 0)
        return;
    // Alpha 1 makes the balls at the corners draw at once, as the tubes do.
    pen_colour(style, 1.0);
    const double radius = 2 * gl_pulse_scale(style) + r;
    for (int32_t k = 0; k < rim_total; ++k) {
        // The remainder joins the last point to the first. A ball at each point fills the joint
        // between two tubes; a rim of one point leaves just the ball, as its tube has no length.
        const Vec3 a = vec_of(rim + 3 * k), b = vec_of(rim + 3 * ((k + 1) % rim_total));
        gl_tube(&a, &b, radius);
        gl_sphere(2, &a, radius);
    }
}

void gl_draw_sphere(double x, double y, double size, const DrawStyle* style)
{
    if (begin_3d(style) == GL_PRESET_NONE)
        return;
    // size is the diameter, and the centre lies one radius above the page, so the sphere rests on
    // it: size 10 gives radius 5 around z 5. Pulse and halo grow it about that centre.
    const double rho = size / 2;
    const Vec3 centre{x, y, rho};
    gl_sphere(0, &centre, rho + 2 * gl_pulse_scale(style) + growth_of(style));
}

void gl_draw_cone(double x, double y, double radius, double height, const DrawStyle* style)
{
    // A null style gives GL_PRESET_NONE, so style can be read after this.
    if (begin_3d(style) == GL_PRESET_NONE)
        return;
    const double g = growth_of(style);
    const int32_t segments = gl_cone_segments(g, style->fillcolor[3]);
    const Vec3 apex{x, y, height};
    // Begun only outside the halo pass, because each outline opens a glBegin pair of its own. Only
    // the sloping side is drawn, without a base.
    Surface s{};
    if (g == 0)
        s = surface_begin(TRANSLUCENT_CURVED);
    for (int32_t k = 0; k < segments; ++k) {
        const double t0 = circle_angle(k, segments), t1 = circle_angle(k + 1, segments);
        const Vec3 p{x + radius * std::cos(t0), y + radius * std::sin(t0), 0};
        const Vec3 q{x + radius * std::cos(t1), y + radius * std::sin(t1), 0};
        if (g != 0) {
            gl_triangle_outline(&apex, &q, &p, g);
            continue;
        }
        Vec3 np, nq;
        gl_cone_normal(radius, height, t0, &np);
        gl_cone_normal(radius, height, t1, &nq);
        // The apex has no single normal, so each sector uses the mean of its two rim normals
        // there.
        const Vec3 na = v_unit(v_add(np, nq));
        surface_triangle(s, apex, p, q, na, np, nq);
    }
    if (g == 0)
        surface_end(s);
}

void gl_draw_cylinder(double x, double y, double radius, double height, const DrawStyle* style)
{
    if (begin_3d(style) == GL_PRESET_NONE)
        return;
    const double g = growth_of(style);
    // The halo grows the cylinder itself: radius 5 and height 10 with g 2 and no depth offset
    // become radius 7 from z -2 to 12.
    const double rho = radius + g, bottom = -g, top = height + style->depth_offset + g;
    Surface side = surface_begin(TRANSLUCENT_CURVED);
    const int32_t segments = side.opaque ? 64 : 16;
    const Vec3 up{0, 0, 1};
    for (int32_t k = 0; k < segments; ++k) {
        const double t0 = circle_angle(k, segments), t1 = circle_angle(k + 1, segments);
        const Vec3 np{std::cos(t0), std::sin(t0), 0}, nq{std::cos(t1), std::sin(t1), 0};
        const Vec3 pb{x + rho * np.x, y + rho * np.y, bottom}, pt{pb.x, pb.y, top};
        const Vec3 qb{x + rho * nq.x, y + rho * nq.y, bottom}, qt{qb.x, qb.y, top};
        surface_triangle(side, qb, qt, pt, nq, nq, np);
        surface_triangle(side, qb, pt, pb, nq, np, np);
    }
    // Side and cap are separate surfaces because they are queued under different classes.
    surface_end(side);
    Surface cap = surface_begin(TRANSLUCENT_FLAT);
    const Vec3 centre{x, y, top};
    // The same segments and angles as the side, so the cap's rim meets the side's top edge. No
    // bottom is drawn.
    for (int32_t k = 0; k < segments; ++k) {
        const double t0 = circle_angle(k, segments), t1 = circle_angle(k + 1, segments);
        const Vec3 p{x + rho * std::cos(t0), y + rho * std::sin(t0), top};
        const Vec3 q{x + rho * std::cos(t1), y + rho * std::sin(t1), top};
        surface_triangle(cap, centre, p, q, up, up, up);
    }
    surface_end(cap);
}

void gl_draw_disc(double x, double y, double radius, const DrawStyle* style)
{
    if (!style || gl_get_render_pass() != 0)
        return;
    glColor4d(style->fillcolor[0], style->fillcolor[1], style->fillcolor[2],
              gl_blink_alpha(style) * gl_emphasis_alpha(style) * style->fillcolor[3]);
    // The frame's x axis comes first, then its y axis, the layout gl_disc reads; without a frame
    // the disc stays a plain circle.
    const double matrix[4] = {style->frame_xaxis[0], style->frame_xaxis[1], style->frame_yaxis[0],
                              style->frame_yaxis[1]};
    gl_disc(style->has_frame, x, y, radius, matrix);
}
