/*
 * Keeps one shared view state and derives from it the matrices that place a page under a tilting,
 * turning camera. Storing a camera fills the scalar fields, then builds the projection, the
 * model-view and, from those two, the combined matrix, its inverse and the normal matrix; loading
 * hands the first two to OpenGL. The conversions between page, screen and figure coordinates read
 * that stored state, so a camera must be stored before they mean anything. Frame setup clears
 * depth and stencil and places the lights, which needs the camera already loaded. Matrices are
 * row-major and act on column vectors.
 */
#include "render/gl_camera.h"

#include <GL/gl.h>

#include <cmath>
#include <cstring>
#include <initializer_list>

#include "kernel/figure.h"
#include "render/gl_page.h"
#include "render/gl_pass.h"
#include "render/gl_style.h"
#include "render/render_util.h"

namespace {

const double kDegree = 0.017453292519943295;
// The change in clip w for each unit of depth. At 0.0005 a point raised 1000 units towards the eye
// has w = 1 - 0.5 = 0.5 and is drawn twice as large, while the plane at depth 0 keeps w = 1 and
// its true size.
const double kBaseStrength = 0.0005;

// Starts the matrices as identities, stepping along the diagonals: indices 0, 5, 10 and 15 of a 4
// by 4 matrix, 0, 4 and 8 of a 3 by 3 one. Everything else stays zero, including the viewport,
// which several conversions divide by, until a camera is stored.
GlView make_initial_view()
{
    GlView v{};
    v.zoom = 1.0;
    v.inverse_zoom = 1.0;
    for (double* m : {v.projection, v.modelview, v.combined, v.inverse_combined})
        for (int i = 0; i < 4; ++i)
            m[5 * i] = 1.0;
    for (int i = 0; i < 3; ++i)
        v.normal[4 * i] = 1.0;
    return v;
}

GlView view_state = make_initial_view();
// Zeroed at start, so every light counts as disabled until its entry is filled through
// gl_light_table.
GlLightTable light_table{};

void set_identity(double* m)
{
    std::memset(m, 0, 16 * sizeof(double));
    for (int i = 0; i < 4; ++i)
        m[5 * i] = 1.0;
}

// Guards the values that are later divided by: zero, infinities and NaN are refused, while
// negative numbers pass.
bool usable(double v)
{
    return std::isfinite(v) && v != 0.0;
}

// Builds the clip transform as a viewport scale times a zoom and perspective matrix. The negative
// y scale turns the page's downward y into OpenGL's upward one.
void build_projection(GlView* v, double strength)
{
    double w = gl_camera_eye_distance(strength);
    set_identity(v->projection);
    camera_scale(v->projection, 2.0 / v->viewport_width, -2.0 / v->viewport_height, 1.0);
    // Rows three and four give z' = -z/w + w*strength and w' = 1 - strength*z. At strength 0.0005,
    // w is 1000: depth 1000 gives -0.5/0.5 = -1, the near plane, and depth -1000 gives 1.5/1.5 =
    // 1, the far plane. At strength 0 the divisor stays 1, a parallel projection with depths
    // -10000 to 10000 visible.
    const double q[16] = {v->zoom, 0, 0, 0, 0, v->zoom, 0, 0, 0, 0, -1.0 / w, w * strength, 0, 0, -strength, 1};
    mat4_mul(v->projection, v->projection, q);
}

// Each camera_ call multiplies on the right, so a point meets these steps from last to first: the
// page centre moves to the origin, the page turns by the azimuth, tilts by 90 degrees less the
// elevation, then shifts for the margins. At elevation 90 there is no tilt.
void build_modelview(GlView* v)
{
    set_identity(v->modelview);
    // The shift is divided by the zoom because the projection multiplies by it again. With margins
    // 20 and 0 and zoom 2 it is 5 units here and 10 pixels on screen, half the margin difference
    // at any zoom.
    camera_translate(v->modelview, (v->margin_left - v->margin_right) / 2.0 / v->zoom,
                     (v->margin_top - v->margin_bottom) / 2.0 / v->zoom, 0.0);
    camera_rotate(v->modelview, 90.0 - v->elevation / kDegree, 1.0, 0.0, 0.0);
    camera_rotate(v->modelview, v->azimuth / kDegree, 0.0, 0.0, 1.0);
    camera_translate(v->modelview, -v->page_width / 2.0, -v->page_height / 2.0, 0.0);
}

// Must run after both matrices are built, since everything here comes from them.
void build_derived(GlView* v)
{
    mat4_mul(v->combined, v->projection, v->modelview);
    // A singular camera (a page seen edge-on through a degenerate projection)
    // keeps an identity inverse so that picks stay finite.
    if (!mat4_invert(v->inverse_combined, v->combined))
        set_identity(v->inverse_combined);
    double mv3[9], p3[9];
    mat3_from_mat4(mv3, v->modelview);
    mat3_from_mat4(p3, v->projection);
    // The product of the two inverses, model-view first, is the inverse of projection times
    // model-view for the 3 by 3 parts. mat3_apply_transposed then applies it transposed, which
    // gives the inverse transpose that normals need. A singular part is left uninverted by
    // mat3_invert.
    mat3_invert(mv3);
    mat3_invert(p3);
    mat3_mul_normal(v->normal, mv3, p3);
}

// Works on a copy, because mat4_transform_point overwrites its point. On failure out is left as it
// was.
bool project_ndc(const double* m, double x, double y, double z, double* out)
{
    double p[3] = {x, y, z};
    if (!mat4_transform_point(m, p))
        return false;
    out[0] = p[0];
    out[1] = p[1];
    out[2] = p[2];
    return true;
}

}  // namespace

// ---- Matrix library -------------------------------------------------------------------------

double* mat4_mul(double* out, const double* other, const double* m)
{
    if (!out || !other || !m)
        return nullptr;
    double r[16];
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            double s = 0.0;
            for (int k = 0; k < 4; ++k)
                s += other[4 * i + k] * m[4 * k + j];
            r[4 * i + j] = s;
        }
    std::memcpy(out, r, sizeof r);
    return out;
}

// Transforms the point in place with the perspective division. When the fourth coordinate is
// exactly 0 the point has no finite image, so the answer is 0 and p is unchanged.
int mat4_transform_point(const double* m, double* p)
{
    if (!m || !p)
        return 0;
    double r[4];
    for (int i = 0; i < 4; ++i)
        r[i] = m[4 * i] * p[0] + m[4 * i + 1] * p[1] + m[4 * i + 2] * p[2] + m[4 * i + 3];
    if (r[3] == 0.0)
        return 0;
    for (int i = 0; i < 3; ++i)
        p[i] = r[i] / r[3];
    return 1;
}

// Inverts by cofactors: inv holds the transposed cofactor matrix, and the first row of m times its
// first column gives the determinant. Nothing is written to out until the determinant has proved
// finite and not zero, so a failure leaves out as it was and out may be m itself.
int mat4_invert(double* out, const double* m)
{
    if (!out || !m)
        return 0;
    double inv[16];
    inv[0] = m[5] * m[10] * m[15] - m[5] * m[11] * m[14] - m[9] * m[6] * m[15] + m[9] * m[7] * m[14] +
             m[13] * m[6] * m[11] - m[13] * m[7] * m[10];
    inv[4] = -m[4] * m[10] * m[15] + m[4] * m[11] * m[14] + m[8] * m[6] * m[15] - m[8] * m[7] * m[14] -
             m[12] * m[6] * m[11] + m[12] * m[7] * m[10];
    inv[8] = m[4] * m[9] * m[15] - m[4] * m[11] * m[13] - m[8] * m[5] * m[15] + m[8] * m[7] * m[13] +
             m[12] * m[5] * m[11] - m[12] * m[7] * m[9];
    inv[12] = -m[4] * m[9] * m[14] + m[4] * m[10] * m[13] + m[8] * m[5] * m[14] - m[8] * m[6] * m[13] -
              m[12] * m[5] * m[10] + m[12] * m[6] * m[9];
    inv[1] = -m[1] * m[10] * m[15] + m[1] * m[11] * m[14] + m[9] * m[2] * m[15] - m[9] * m[3] * m[14] -
             m[13] * m[2] * m[11] + m[13] * m[3] * m[10];
    inv[5] = m[0] * m[10] * m[15] - m[0] * m[11] * m[14] - m[8] * m[2] * m[15] + m[8] * m[3] * m[14] +
             m[12] * m[2] * m[11] - m[12] * m[3] * m[10];
    inv[9] = -m[0] * m[9] * m[15] + m[0] * m[11] * m[13] + m[8] * m[1] * m[15] - m[8] * m[3] * m[13] -
             m[12] * m[1] * m[11] + m[12] * m[3] * m[9];
    inv[13] = m[0] * m[9] * m[14] - m[0] * m[10] * m[13] - m[8] * m[1] * m[14] + m[8] * m[2] * m[13] +
              m[12] * m[1] * m[10] - m[12] * m[2] * m[9];
    inv[2] = m[1] * m[6] * m[15] - m[1] * m[7] * m[14] - m[5] * m[2] * m[15] + m[5] * m[3] * m[14] +
             m[13] * m[2] * m[7] - m[13] * m[3] * m[6];
    inv[6] = -m[0] * m[6] * m[15] + m[0] * m[7] * m[14] + m[4] * m[2] * m[15] - m[4] * m[3] * m[14] -
             m[12] * m[2] * m[7] + m[12] * m[3] * m[6];
    inv[10] = m[0] * m[5] * m[15] - m[0] * m[7] * m[13] - m[4] * m[1] * m[15] + m[4] * m[3] * m[13] +
              m[12] * m[1] * m[7] - m[12] * m[3] * m[5];
    inv[14] = -m[0] * m[5] * m[14] + m[0] * m[6] * m[13] + m[4] * m[1] * m[14] - m[4] * m[2] * m[13] -
              m[12] * m[1] * m[6] + m[12] * m[2] * m[5];
    inv[3] = -m[1] * m[6] * m[11] + m[1] * m[7] * m[10] + m[5] * m[2] * m[11] - m[5] * m[3] * m[10] -
             m[9] * m[2] * m[7] + m[9] * m[3] * m[6];
    inv[7] = m[0] * m[6] * m[11] - m[0] * m[7] * m[10] - m[4] * m[2] * m[11] + m[4] * m[3] * m[10] +
             m[8] * m[2] * m[7] - m[8] * m[3] * m[6];
    inv[11] = -m[0] * m[5] * m[11] + m[0] * m[7] * m[9] + m[4] * m[1] * m[11] - m[4] * m[3] * m[9] -
              m[8] * m[1] * m[7] + m[8] * m[3] * m[5];
    inv[15] = m[0] * m[5] * m[10] - m[0] * m[6] * m[9] - m[4] * m[1] * m[10] + m[4] * m[2] * m[9] +
              m[8] * m[1] * m[6] - m[8] * m[2] * m[5];
    double det = m[0] * inv[0] + m[1] * inv[4] + m[2] * inv[8] + m[3] * inv[12];
    if (!usable(det))
        return 0;
    for (int i = 0; i < 16; ++i)
        out[i] = inv[i] / det;
    return 1;
}

// Appends a rotation about the axis (x, y, z), which must have unit length because it is not
// normalised here. A turn of 90 degrees about z takes (1, 0, 0) to (0, 1, 0).
double* camera_rotate(double* mv, double angle_degrees, double x, double y, double z)
{
    if (!mv)
        return nullptr;
    double a = angle_degrees * kDegree;
    double c = std::cos(a), s = std::sin(a), t = 1.0 - c;
    const double r[16] = {t * x * x + c,     t * x * y - s * z, t * x * z + s * y, 0,
                          t * x * y + s * z, t * y * y + c,     t * y * z - s * x, 0,
                          t * x * z - s * y, t * y * z + s * x, t * z * z + c,     0,
                          0,                 0,                 0,                 1};
    return mat4_mul(mv, mv, r);
}

// The offsets sit in the last column, indices 3, 7 and 11, as row-major storage with column
// vectors requires. Being multiplied on the right, the shift is measured in the axes that mv has
// already turned and scaled.
double* camera_translate(double* mv, double x, double y, double z)
{
    if (!mv)
        return nullptr;
    const double t[16] = {1, 0, 0, x, 0, 1, 0, y, 0, 0, 1, z, 0, 0, 0, 1};
    return mat4_mul(mv, mv, t);
}

double* camera_scale(double* p, double x, double y, double z)
{
    if (!p)
        return nullptr;
    const double s[16] = {x, 0, 0, 0, 0, y, 0, 0, 0, 0, z, 0, 0, 0, 0, 1};
    return mat4_mul(p, p, s);
}

// Inverts in place from cofactors computed in full before m is touched. A zero or non-finite
// determinant answers 0 and leaves m unchanged.
int mat3_invert(double* m)
{
    if (!m)
        return 0;
    double inv[9] = {m[4] * m[8] - m[5] * m[7], m[2] * m[7] - m[1] * m[8], m[1] * m[5] - m[2] * m[4],
                     m[5] * m[6] - m[3] * m[8], m[0] * m[8] - m[2] * m[6], m[2] * m[3] - m[0] * m[5],
                     m[3] * m[7] - m[4] * m[6], m[1] * m[6] - m[0] * m[7], m[0] * m[4] - m[1] * m[3]};
    double det = m[0] * inv[0] + m[1] * inv[3] + m[2] * inv[6];
    if (!usable(det))
        return 0;
    for (int i = 0; i < 9; ++i)
        m[i] = inv[i] / det;
    return 1;
}

// Keeps the upper left block, dropping the translation and the perspective row, neither of which
// belongs in the linear part used for normals.
double* mat3_from_mat4(double* out3, const double* m4)
{
    if (!out3 || !m4)
        return nullptr;
    double r[9];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r[3 * i + j] = m4[4 * i + j];
    std::memcpy(out3, r, sizeof r);
    return out3;
}

double* mat3_mul_normal(double* out, const double* a, const double* b)
{
    if (!out || !a || !b)
        return nullptr;
    double r[9];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r[3 * i + j] = a[3 * i] * b[j] + a[3 * i + 1] * b[3 + j] + a[3 * i + 2] * b[6 + j];
    std::memcpy(out, r, sizeof r);
    return out;
}

// Multiplies by the transpose of n, reading its columns as rows, and overwrites v. The length is
// not restored, so a caller that needs a unit normal must normalise it.
double* mat3_apply_transposed(const double* n, double* v)
{
    if (!n || !v)
        return nullptr;
    double r[3];
    for (int i = 0; i < 3; ++i)
        r[i] = n[i] * v[0] + n[3 + i] * v[1] + n[6 + i] * v[2];
    std::memcpy(v, r, sizeof r);
    return v;
}

// ---- View state -----------------------------------------------------------------------------

GlView* gl_view(void)
{
    return &view_state;
}

GlLightTable* gl_light_table(void)
{
    return &light_table;
}

// Full strength holds up to 60 degrees, then fades linearly to 0 at 90 so that a page seen from
// straight above has no perspective: 75 degrees gives half, 0.00025. A zero flag switches off the
// fade, not the perspective, and keeps full strength at every elevation. The negated comparison
// sends a NaN elevation the same way.
double gl_camera_perspective(double elevation_degrees, int perspective)
{
    if (!perspective || !(elevation_degrees > 60.0))
        return kBaseStrength;
    if (elevation_degrees >= 90.0)
        return 0.0;
    return (1.0 - (elevation_degrees - 60.0) / 30.0) * kBaseStrength;
}

// Half the depth range the projection shows on either side of depth 0: strength 0.0005 gives 1000
// and 0.00025 gives 2000. Zero strength would divide by zero, so it takes a fixed range instead.
double gl_camera_eye_distance(double strength)
{
    return strength == 0.0 ? 10000.0 : 0.5 / strength;
}

// Touches no OpenGL state, so it can run without a context. Viewport and zoom are checked before
// anything is written, as they are divisors later; a refused camera leaves the previous view
// whole.
int gl_camera_store(double viewport_width, double viewport_height, double page_width,
                    double page_height, double margin_left, double margin_top, double margin_right,
                    double margin_bottom, double elevation_degrees, double azimuth_degrees,
                    double zoom, int perspective)
{
    if (!usable(viewport_width) || !usable(viewport_height) || !usable(zoom))
        return 0;
    GlView* v = &view_state;
    v->azimuth = azimuth_degrees * kDegree;
    v->elevation = elevation_degrees * kDegree;
    v->azimuth_degrees = azimuth_degrees;
    v->elevation_degrees = elevation_degrees;
    v->zoom = zoom;
    v->inverse_zoom = 1.0 / zoom;
    v->page_width = page_width;
    v->page_height = page_height;
    v->margin_left = margin_left;
    v->margin_top = margin_top;
    v->margin_right = margin_right;
    v->margin_bottom = margin_bottom;
    // The scroll is the zoomed page's half size less the margin shift. With page width 800, zoom 2
    // and margins 20 and 0 it is 800 - 10 = 790, so page x 400 lands at 800 - 790 = 10 pixels from
    // the viewport centre.
    v->scroll_x = zoom * page_width / 2.0 - (margin_left - margin_right) / 2.0;
    v->scroll_y = zoom * page_height / 2.0 - (margin_top - margin_bottom) / 2.0;
    v->viewport_width = viewport_width;
    v->viewport_height = viewport_height;
    v->viewport[0] = 0.0;
    v->viewport[1] = 0.0;
    v->viewport[2] = viewport_width;
    v->viewport[3] = viewport_height;
    // The builders read the fields set above, and build_derived reads both matrices, so this order
    // must stay.
    build_projection(v, gl_camera_perspective(elevation_degrees, perspective));
    build_modelview(v);
    build_derived(v);
    return 1;
}

// Needs a current OpenGL context. It leaves the model-view stack selected, the one later drawing
// expects to change.
int gl_camera_load(void)
{
    const GlView* v = &view_state;
    glViewport(0, 0, static_cast<GLsizei>(v->viewport_width), static_cast<GLsizei>(v->viewport_height));
    glMatrixMode(GL_PROJECTION);
    gl_load_matrix(v->projection);
    glMatrixMode(GL_MODELVIEW);
    gl_load_matrix(v->modelview);
    return 1;
}

int gl_set_camera(double viewport_width, double viewport_height, double page_width,
                  double page_height, double margin_left, double margin_top, double margin_right,
                  double margin_bottom, double elevation_degrees, double azimuth_degrees,
                  double zoom, int perspective)
{
    if (!gl_camera_store(viewport_width, viewport_height, page_width, page_height, margin_left,
                         margin_top, margin_right, margin_bottom, elevation_degrees,
                         azimuth_degrees, zoom, perspective))
        return 0;
    return gl_camera_load();
}

int gl_view_is_flat(void)
{
    const double pi = 3.141592653589793;
    const GlView* v = &view_state;
    // An exact comparison works because gl_camera_store forms the elevation with the same product.
    // The azimuth may also be a half turn, within 0.01 radians or about 0.57 degrees.
    if (v->elevation != 90.0 * kDegree)
        return 0;
    return v->azimuth == 0.0 || std::fabs(v->azimuth - pi) <= 0.01 ? 1 : 0;
}

// Gives a flat view without tilt, turn or perspective: a page point becomes zoom times its
// position less the scroll, in pixels from the viewport centre with y down. Both matrices go to
// the caller and none is loaded.
int gl_overlay_matrices(double* modelview, double* projection)
{
    if (!modelview || !projection)
        return 0;
    const GlView* v = &view_state;
    set_identity(modelview);
    camera_translate(modelview, -v->scroll_x, -v->scroll_y, 0.0);
    camera_scale(modelview, v->zoom, v->zoom, 1.0);
    set_identity(projection);
    camera_scale(projection, 2.0 / v->viewport_width, -2.0 / v->viewport_height, 1.0);
    return 1;
}

// ---- Conversions ----------------------------------------------------------------------------

int gl_page_to_screen(const Vec2* page, Vec2* out)
{
    if (!page || !out)
        return 0;
    const GlView* v = &view_state;
    // In pass 4 the result is in pixels and matches the model-view of gl_overlay_matrices. In the
    // other passes the zoom is divided out again, so the result is in the units the projection
    // takes before it applies the zoom.
    if (gl_get_render_pass() == 4) {
        out->x = (page->x - v->page_width / 2.0) * v->zoom + (v->margin_left - v->margin_right) / 2.0;
        out->y = (page->y - v->page_height / 2.0) * v->zoom + (v->margin_top - v->margin_bottom) / 2.0;
        return 1;
    }
    double n[3];
    if (!project_ndc(v->combined, page->x, page->y, 0.0, n))
        return 0;
    out->x = v->viewport_width * n[0] / (2.0 * v->zoom);
    out->y = -v->viewport_height * n[1] / (2.0 * v->zoom);
    return 1;
}

int gl_project_point(const Vec3* point, Vec3* out)
{
    if (!point || !out)
        return 0;
    double n[3];
    if (!project_ndc(view_state.combined, point->x, point->y, point->z, n))
        return 0;
    *out = Vec3{n[0], n[1], n[2]};
    return 1;
}

// Takes window pixels with y counted up from the bottom and a depth from 0 (near) to 1 (far),
// stretches each to -1 to 1 and applies the inverse camera, giving page coordinates. In a viewport
// 800 wide, x = 400 becomes 0.
int gl_unproject(double x, double y, double depth, Vec3* out)
{
    if (!out)
        return 0;
    const GlView* v = &view_state;
    double p[3];
    if (!project_ndc(v->inverse_combined, 2.0 * x / v->viewport_width - 1.0,
                     2.0 * y / v->viewport_height - 1.0, 2.0 * depth - 1.0, p))
        return 0;
    *out = Vec3{p[0], p[1], p[2]};
    return 1;
}

// Lands in the figure's view with y down. On a flat page with no depth the result is the page
// position itself when the view and the page have the same size.
int gl_project_to_view(Figure* fig, double* out_x, double* out_y, double x, double y, double z)
{
    if (!fig || !out_x || !out_y)
        return 0;
    const GlView* v = &view_state;
    double n[3];
    if (!project_ndc(v->combined, x, y, z, n))
        return 0;
    double view_w = fig->view_width, view_h = fig->view_height;
    // The camera shifts the page by half the margin differences; taking the
    // same shifts off again makes a flat page land on the kernel's pixels.
    *out_x = ((n[0] * v->viewport_width + v->margin_right - v->margin_left) / v->zoom + view_w) * 0.5;
    *out_y = view_h - (view_h + (n[1] * v->viewport_height + v->margin_top - v->margin_bottom) / v->zoom) * 0.5;
    return 1;
}

int gl_pick_ray(double x, double y, Figure* fig, Vec3* out_far, Vec3* out_near)
{
    if (!fig || !out_far || !out_near)
        return 0;
    const GlView* v = &view_state;
    // Figure units to page units; both are divided by below, so a zero or non-finite scale ends
    // the pick before any output is written.
    double sx = fig->zoom * fig->px_per_unit_x, sy = fig->zoom * fig->px_per_unit_y;
    if (!usable(sx) || !usable(sy))
        return 0;
    // Turns a view position into window pixels around the viewport centre. With a view 800 wide,
    // zoom 2, a viewport of 1600 and no margins, x = 400 gives 800, the middle.
    double wx = v->zoom * (x - fig->view_width / 2.0) +
                (v->margin_left + v->viewport_width - v->margin_right) / 2.0;
    double wy = v->zoom * (y - fig->view_height / 2.0) +
                (fig->y_down ? v->viewport_height + v->margin_bottom - v->margin_top
                             : v->margin_top + v->viewport_height - v->margin_bottom) / 2.0;
    Vec3 ends[2];
    // Depth 1 gives the far end and depth 0 the near end of the line of sight through the pixel.
    if (!gl_unproject(wx, wy, 1.0, &ends[0]) || !gl_unproject(wx, wy, 0.0, &ends[1]))
        return 0;
    // Takes both ends from page to figure coordinates by removing the origin and scale. Depth uses
    // the horizontal scale, and y changes sign for a figure whose y runs down.
    for (Vec3& e : ends) {
        e.x = (e.x - fig->screen_origin_x) / sx;
        e.y = (e.y - fig->screen_origin_y) / sy;
        if (fig->y_down)
            e.y = -e.y;
        e.z /= sx;
    }
    *out_far = ends[0];
    *out_near = ends[1];
    return 1;
}

// ---- Frame ----------------------------------------------------------------------------------

int gl_frame_store(float pulse_phase, uint8_t shadow)
{
    view_state.pulse_phase = pulse_phase;
    view_state.shadow = shadow;
    view_state.pulse_phase_used = 0;
    gl_set_render_pass(0);
    return 1;
}

// Load the camera first: the lights set at the end depend on it. Colour is not cleared here.
int gl_begin_frame(const PageFrame* frame)
{
    if (!frame)
        return 0;
    gl_frame_store(frame->pulse_phase, frame->shadow);
    // The scissor and the depth mask both limit glClear, so they are reset before it; otherwise
    // part or all of the old depth would survive.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_TEXTURE_2D);
    glDepthMask(GL_TRUE);
    glClearDepth(1.0);
    glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glEnable(GL_MULTISAMPLE);
    return gl_setup_lights();
}

namespace {

void set_light_colour(GLenum light, GLenum which, const uint8_t* rgb)
{
    GLfloat c[4] = {rgb[0] / 255.0f, rgb[1] / 255.0f, rgb[2] / 255.0f, 1.0f};
    glLightfv(light, which, c);
}

}  // namespace

// Answers in page coordinates with OpenGL's fourth component: 1 for a place, 0 for a direction. A
// camera-relative place is the centre of the near plane.
int gl_light_position(const GlLight* light, double* out)
{
    if (!light || !out)
        return 0;
    const GlView* v = &view_state;
    Vec3 near_c{}, far_c{};
    if (light->camera_relative) {
        gl_unproject(v->viewport_width / 2.0, v->viewport_height / 2.0, 0.0, &near_c);
        gl_unproject(v->viewport_width / 2.0, v->viewport_height / 2.0, 1.0, &far_c);
    }
    if (light->camera_relative && light->positional) {
        out[0] = near_c.x, out[1] = near_c.y, out[2] = near_c.z, out[3] = 1.0;
    } else if (light->camera_relative) {
        Vec3 d{};
        vec3_normalize(vec3_sub(&d, &near_c, &far_c));
        out[0] = d.x, out[1] = d.y, out[2] = d.z, out[3] = 0.0;
    } else if (light->positional) {
        out[0] = light->position[0], out[1] = light->position[1], out[2] = light->position[2], out[3] = 1.0;
    } else {
        // OpenGL wants the vector towards the light when the fourth component is 0, so the stored
        // direction is reversed.
        out[0] = -light->direction[0], out[1] = -light->direction[1], out[2] = -light->direction[2];
        out[3] = 0.0;
    }
    return 1;
}

int gl_setup_lights(void)
{
    glEnable(GL_LIGHTING);
    for (int i = 0; i < 8; ++i) {
        const GlLight& l = light_table.lights[i];
        GLenum light = static_cast<GLenum>(GL_LIGHT0 + i);
        if (!l.enabled) {
            glDisable(light);
            continue;
        }
        double p[4];
        gl_light_position(&l, p);
        const GLfloat pos[4] = {static_cast<GLfloat>(p[0]), static_cast<GLfloat>(p[1]),
                                static_cast<GLfloat>(p[2]), static_cast<GLfloat>(p[3])};
        // OpenGL multiplies the position by the model-view current at this call, so the camera's
        // matrix must be loaded by then, or the lights would not stay fixed to the page.
        glLightfv(light, GL_POSITION, pos);
        glEnable(light);
        set_light_colour(light, GL_AMBIENT, l.ambient);
        set_light_colour(light, GL_DIFFUSE, l.diffuse);
        set_light_colour(light, GL_SPECULAR, l.specular);
        glLightf(light, GL_CONSTANT_ATTENUATION, static_cast<GLfloat>(l.attenuation[0]));
        glLightf(light, GL_LINEAR_ATTENUATION, static_cast<GLfloat>(l.attenuation[1]));
        glLightf(light, GL_QUADRATIC_ATTENUATION, static_cast<GLfloat>(l.attenuation[2]));
    }
    glShadeModel(GL_SMOOTH);
    // Adds the highlight after texturing, so a dark texture does not dull it.
    glLightModeli(GL_LIGHT_MODEL_COLOR_CONTROL, GL_SEPARATE_SPECULAR_COLOR);
    glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, GL_TRUE);
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_FALSE);
    // Chosen before GL_COLOR_MATERIAL is enabled, because from that moment the current colour is
    // written into whichever material properties are selected.
    glColorMaterial(GL_FRONT, GL_AMBIENT_AND_DIFFUSE);
    const GLfloat black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, black);
    const uint8_t* ms = light_table.material_specular;
    const GLfloat spec[4] = {ms[0] / 255.0f, ms[1] / 255.0f, ms[2] / 255.0f, 1.0f};
    glMaterialfv(GL_FRONT, GL_SPECULAR, spec);
    glMaterialfv(GL_FRONT, GL_EMISSION, black);
    glMateriali(GL_FRONT, GL_SHININESS, light_table.shininess);
    glEnable(GL_COLOR_MATERIAL);
    return 1;
}

// Tints the pixels whose stencil value is 2, so the marks must have been written since
// gl_begin_frame cleared the stencil. On return the projection is restored, lighting and depth
// writes are on and the stencil test is off, but blending stays on and the depth test off.
int gl_halo_wash(void)
{
    const GlView* v = &view_state;
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_FALSE);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glEnable(GL_STENCIL_TEST);
    glStencilFunc(GL_EQUAL, 2, ~0u);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    glColor4d(GL_HIGHLIGHT_BLUE[0], GL_HIGHLIGHT_BLUE[1], GL_HIGHLIGHT_BLUE[2], 0.4);
    // With the identity projection the page rectangle covers the whole view,
    // so the stencil alone decides which pixels turn blue.
    glBegin(GL_QUADS);
    glVertex2d(0.0, 0.0);
    glVertex2d(v->page_width, 0.0);
    glVertex2d(v->page_width, v->page_height);
    glVertex2d(0.0, v->page_height);
    glEnd();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glDisable(GL_STENCIL_TEST);
    glEnable(GL_LIGHTING);
    glDepthMask(GL_TRUE);
    return 1;
}
