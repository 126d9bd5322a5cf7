/*
 * Turns a polygon that arrives as 2D triangles with edge flags into a flat fill on the page or a
 * slab with rounded boundary edges. gl_draw_triangles is the entry: it adds the contact shadow,
 * then takes the flat path or, through the pass preset, draws the slab or its halo shell.
 * gl_slab_faces works out the geometry and hands each face to a visitor; emit_face is the visitor
 * that draws or queues it. Bevels and tops start from the same inset points of gl_inset_corner, so
 * they meet along them.
 */
#include "render/gl_slab.h"

#include <GL/gl.h>

#include <cmath>

#include "kernel/style.h"
#include "render/gl_camera.h"
#include "render/gl_model.h"
#include "render/gl_pass.h"
#include "render/gl_solid.h"
#include "render/gl_style.h"
#include "render/gl_translucent.h"

namespace {

const double kPi = 3.14159265358979323846;
const double kOpaqueAlpha = 0.95;
// Beyond this the two edges at a corner are taken as parallel.
const double kParallel = 1e4;

// The smaller count wins, so a triangle without its three flags is left out of the caller's loop.
// With 12 doubles and 3 flags the answer is 1.
int32_t triangles_in(int32_t triangle_count, int32_t flag_count)
{
    const int32_t by_points = triangle_count / 6, by_flags = flag_count / 3;
    return by_points < by_flags ? by_points : by_flags;
}

// k may run one past the last corner: the remainder turns 3 into 0, so corner k + 1 also ends the
// closing edge.
const double* corner_of(const double* triangles, int32_t t, int32_t k)
{
    return triangles + 6 * t + 2 * (k % 3);
}

Vec3 lifted(const double* xy, const Vec3& lift, double z)
{
    return Vec3{xy[0] + lift.x, xy[1] + lift.y, z};
}

struct EmitState {
    bool opaque;
    double colour[4];
};

void emit_face(const GlSlabFace* f, void* user)
{
    const EmitState* s = static_cast<const EmitState*>(user);
    if (s->opaque) {
        glBegin(f->corners == 4 ? GL_QUADS : GL_TRIANGLES);
        for (int32_t k = 0; k < f->corners; ++k) {
            glNormal3d(f->normals[k].x, f->normals[k].y, f->normals[k].z);
            glVertex3d(f->points[k].x, f->points[k].y, f->points[k].z);
        }
        glEnd();
        return;
    }
    const Vec3* p = f->points;
    const Vec3* n = f->normals;
    // The normal of the second point goes first in this call, then the points, then the normals of
    // the first and third. A quad is cut along the diagonal from point 0 to point 2.
    gl_queue_triangle(&n[1], &p[0], &p[1], &p[2], &n[0], &n[2], s->colour, f->cls);
    if (f->corners == 4)
        gl_queue_triangle(&n[2], &p[0], &p[2], &p[3], &n[0], &n[3], s->colour, f->cls);
}

}  // namespace

int gl_slab_shape(uint32_t flags, double fill_alpha, GlSlabShape* out)
{
    if (!out || !(flags & (GL_BIT_TANGRAM | GL_BIT_BLOCK)))
        return 0;
    // The tangram bit wins when both bits are set.
    const bool tangram = (flags & GL_BIT_TANGRAM) != 0;
    out->radius = tangram ? 1 : 3;
    out->height = tangram ? 7 : 12;
    out->steps = fill_alpha > kOpaqueAlpha ? 4 : 1;
    out->top_class = tangram ? TRANSLUCENT_TANGRAM_TOP : TRANSLUCENT_BLOCK_TOP;
    return 1;
}

int gl_inset_corner(int32_t triangle_count, const double* triangles, const int32_t* flags, const double* corner,
                    double radius, double* out)
{
    if (!triangles || !flags || !corner || !out)
        return 0;
    out[0] = corner[0];
    out[1] = corner[1];
    const double* s = nullptr;
    const double* n = nullptr;
    const int32_t count = triangle_count / 6;
    // The search covers the whole polygon, because the two boundary edges at a corner may belong
    // to different triangles. Shared corners must carry identical doubles; if several edges match,
    // the last one found counts.
    for (int32_t t = 0; t < count; ++t) {
        for (int32_t k = 0; k < 3; ++k) {
            if (!flags[3 * t + k])
                continue;
            const double* a = corner_of(triangles, t, k);
            const double* b = corner_of(triangles, t, k + 1);
            if (b[0] == corner[0] && b[1] == corner[1])
                s = a;
            if (a[0] == corner[0] && a[1] == corner[1])
                n = b;
        }
    }
    if (!s || !n)
        return 1;
    const double ds[2] = {s[0] - corner[0], s[1] - corner[1]}, dn[2] = {n[0] - corner[0], n[1] - corner[1]};
    const double ls = std::hypot(ds[0], ds[1]), ln = std::hypot(dn[0], dn[1]);
    if (!(ls > 0) || !(ln > 0))
        return 1;
    const double ns[2] = {-ds[1] / ls, ds[0] / ls}, nn[2] = {dn[1] / ln, -dn[0] / ln};
    // The inset point is P + j * dn + l * ds. Moving along ds keeps the distance to the arriving
    // edge, so j alone sets that distance, and l does the same for the leaving edge. For P (0, 0),
    // S (10, 0), N (0, 10) and radius 1, j and l are both 0.1 and the result is (1, 1).
    const double j = radius / (ns[0] * dn[0] + ns[1] * dn[1]);
    const double l = radius / (nn[0] * ds[0] + nn[1] * ds[1]);
    // j + l above 1 puts the point beyond the line from S to N, as with edges short against the
    // radius: S (4, 0), N (0, 4) and radius 3 give 0.75 each, and P moves to (0, 3) instead. The
    // negated comparisons also catch the infinities and NaN of parallel edges.
    if (!(j + l <= 1) || !(std::fabs(j) <= kParallel) || !(std::fabs(l) <= kParallel)) {
        out[0] = corner[0] + radius * ns[0];
        out[1] = corner[1] + radius * ns[1];
        return 1;
    }
    out[0] = corner[0] + j * dn[0] + l * ds[0];
    out[1] = corner[1] + j * dn[1] + l * ds[1];
    return 1;
}

int32_t gl_slab_faces(int32_t triangle_count, const double* triangles, int32_t flag_count, const int32_t* flags,
                      const DrawStyle* style, double lift, const double* projection,
                      void (*visit)(const GlSlabFace* face, void* user), void* user)
{
    GlSlabShape shape;
    if (!triangles || !flags || !style || !projection || !visit ||
        !gl_slab_shape(style->flags, style->fillcolor[3], &shape))
        return 0;
    const bool opaque = style->fillcolor[3] > kOpaqueAlpha;
    // A translucent slab gets no lift, so its bevel starts at z 0, where its bottoms lie.
    const double g = opaque ? lift : 0.0;
    const Vec3 L{-80 * g * projection[2], -80 * g * projection[6], -80 * g * projection[10]};
    const double rho = shape.radius, T = shape.height;
    const int32_t M = shape.steps, count = triangles_in(triangle_count, flag_count);
    int32_t faces = 0;
    for (int32_t t = 0; t < count; ++t) {
        for (int32_t k = 0; k < 3; ++k) {
            if (!flags[3 * t + k])
                continue;
            const double* a = corner_of(triangles, t, k);
            const double* b = corner_of(triangles, t, k + 1);
            const double edge = std::hypot(b[0] - a[0], b[1] - a[1]);
            // The edge length divides below; the negated test skips NaN as well as zero.
            if (!(edge > 0))
                continue;
            double ia[2], ib[2];
            gl_inset_corner(triangle_count, triangles, flags, a, rho, ia);
            gl_inset_corner(triangle_count, triangles, flags, b, rho, ib);
            // The way from the inset point back to the true corner. The bevel adds sin(theta) of
            // it, so it starts at the inset point and ends on the polygon's outline.
            const double oa[2] = {a[0] - ia[0], a[1] - ia[1]}, ob[2] = {b[0] - ib[0], b[1] - ib[1]};
            const double n[2] = {(a[1] - b[1]) / edge, (b[0] - a[0]) / edge};
            Vec3 lower_prev[2], upper_prev[2], lower_n_prev{}, upper_n_prev{};
            // theta runs from 0, at the flat face, to a quarter turn, at the wall. For a block
            // tile without lift, radius 3 and height 12, the lower bevel climbs from z 0 to 3 and
            // the upper one falls from 12 to 9.
            for (int32_t i = 0; i <= M; ++i) {
                const double theta = i * kPi / (2 * M), sn = std::sin(theta), cs = std::cos(theta);
                const double h = rho * cs + L.z;
                Vec3 lower[2], upper[2];
                const double* ends[2][2] = {{ia, oa}, {ib, ob}};
                for (int e = 0; e < 2; ++e) {
                    const double x = ends[e][0][0] + sn * ends[e][1][0] + L.x;
                    const double y = ends[e][0][1] + sn * ends[e][1][1] + L.y;
                    lower[e] = Vec3{x, y, rho - h};
                    upper[e] = Vec3{x, y, h + (T - rho)};
                }
                const Vec3 lower_n{sn * n[0], sn * n[1], -cs}, upper_n{sn * n[0], sn * n[1], cs};
                // A band needs two rows of points, so the first round only fills the previous row.
                if (i >= 1) {
                    const GlSlabFace low{{lower_prev[0], lower_prev[1], lower[1], lower[0]},
                                         {lower_n_prev, lower_n_prev, lower_n, lower_n},
                                         4,
                                         TRANSLUCENT_CURVED};
                    // Listed in the opposite sense to the lower quad: this band is its mirror
                    // image in z and would otherwise face the other way.
                    const GlSlabFace up{{upper_prev[1], upper_prev[0], upper[0], upper[1]},
                                        {upper_n_prev, upper_n_prev, upper_n, upper_n},
                                        4,
                                        TRANSLUCENT_CURVED};
                    visit(&low, user);
                    visit(&up, user);
                    faces += 2;
                }
                lower_prev[0] = lower[0];
                lower_prev[1] = lower[1];
                upper_prev[0] = upper[0];
                upper_prev[1] = upper[1];
                lower_n_prev = lower_n;
                upper_n_prev = upper_n;
            }
            // After the loop the previous rows hold the quarter turn, which gives the edges of the
            // wall.
            const Vec3 wall_n{n[0], n[1], 0};
            const GlSlabFace wall{{lower_prev[0], lower_prev[1], upper_prev[1], upper_prev[0]},
                                  {wall_n, wall_n, wall_n, wall_n},
                                  4,
                                  TRANSLUCENT_BEVEL};
            visit(&wall, user);
            ++faces;
        }
    }
    for (int32_t t = 0; t < count; ++t) {
        double inset[3][2];
        for (int32_t k = 0; k < 3; ++k)
            gl_inset_corner(triangle_count, triangles, flags, corner_of(triangles, t, k), rho, inset[k]);
        const Vec3 c2 = lifted(inset[2], L, T + L.z), c0 = lifted(inset[0], L, T + L.z),
                   c1 = lifted(inset[1], L, T + L.z);
        Vec3 normal{0, 0, 1};
        if (opaque)
            gl_flat_normal(&c2, &c0, &c1, &normal);
        const GlSlabFace top{{c2, c0, c1, {}}, {normal, normal, normal, {}}, 3, shape.top_class};
        visit(&top, user);
        ++faces;
        if (opaque)
            continue;
        const GlSlabFace bottom{{{c2.x, c2.y, 0}, {c0.x, c0.y, 0}, {c1.x, c1.y, 0}, {}},
                                {normal, normal, normal, {}},
                                3,
                                shape.top_class};
        visit(&bottom, user);
        ++faces;
    }
    // One opaque triangle with three flagged edges gives 3 * (2 * 4 + 1) + 1 = 28 faces, a
    // translucent one 3 * (2 * 1 + 1) + 2 = 11.
    return faces;
}

void gl_draw_slab(int32_t triangle_count, const double* triangles, int32_t flag_count, const int32_t* flags,
                  const DrawStyle* style, double lift)
{
    EmitState state{};
    // The colour must be current by now: its alpha chooses between drawing and queueing, while the
    // style's fill alpha sets steps, lift and bottoms.
    state.opaque = gl_current_colour_opaque(state.colour) != 0;
    gl_slab_faces(triangle_count, triangles, flag_count, flags, style, lift, gl_view()->projection, emit_face,
                  &state);
}

void gl_slab_outline(const int32_t* flags, const double* triangles, int32_t flag_count, int32_t triangle_count,
                     double top, double width)
{
    if (!flags || !triangles)
        return;
    const int32_t count = triangles_in(triangle_count, flag_count);
    const Vec3 flat{0, 0, 0};
    for (int32_t t = 0; t < count; ++t) {
        for (int32_t k = 0; k < 3; ++k) {
            if (!flags[3 * t + k])
                continue;
            const double* a = corner_of(triangles, t, k);
            const double* b = corner_of(triangles, t, k + 1);
            const Vec3 a0 = lifted(a, flat, 0), at = lifted(a, flat, top), b0 = lifted(b, flat, 0),
                       bt = lifted(b, flat, top);
            // The wall quad as two triangles sharing the diagonal from a0 to bt, at the true
            // corners and not the inset ones.
            gl_triangle_outline(&a0, &at, &bt, width);
            gl_triangle_outline(&a0, &bt, &b0, width);
        }
        const Vec3 c0 = lifted(corner_of(triangles, t, 0), flat, top), c1 = lifted(corner_of(triangles, t, 1), flat, top),
                   c2 = lifted(corner_of(triangles, t, 2), flat, top);
        gl_triangle_outline(&c0, &c2, &c1, width);
    }
}

void gl_draw_triangles(int32_t outline_count, const double* outline, int32_t triangle_count, const double* triangles,
                       int32_t flag_count, const int32_t* flags, const DrawStyle* style)
{
    if (!style || !triangles)
        return;
    const int32_t pass = gl_get_render_pass();
    // Comes before the choice of slab or flat, so that a flat polygon, otherwise skipped in pass
    // 1, still casts its shadow.
    if (pass == 1 && (style->flags & 0x400u))
        gl_draw_outline_shadow(outline_count, outline);
    GlSlabShape shape;
    if (!gl_slab_shape(style->flags, style->fillcolor[3], &shape)) {
        if (pass != 0)
            return;
        glColor4d(style->fillcolor[0], style->fillcolor[1], style->fillcolor[2],
                  gl_blink_alpha(style) * gl_emphasis_alpha(style) * style->fillcolor[3]);
        glBegin(GL_TRIANGLES);
        for (int32_t t = 0; t < triangle_count / 6; ++t) {
            const double* p = triangles + 6 * t;
            const Vec3 a{p[0], p[1], 0}, b{p[2], p[3], 0}, c{p[4], p[5], 0};
            gl_flat_triangle(&a, &c, &b);
        }
        glEnd();
        glNormal3d(0, 0, 1);
        return;
    }
    // The flat fill above does without flags, so they are required only from here on.
    if (!flags)
        return;
    // The preset comes before gl_draw_slab, which reads the current colour. The depth offset
    // counts as extra height for the halo and as lift for the slab.
    switch (gl_apply_pass_preset(style)) {
    case GL_PRESET_NONE:
        return;
    case GL_PRESET_HALO_MARK:
        gl_slab_outline(flags, triangles, flag_count, triangle_count, shape.height + style->depth_offset,
                        gl_halo_width(style));
        break;
    default:
        gl_draw_slab(triangle_count, triangles, flag_count, flags, style, style->depth_offset);
        break;
    }
    glNormal3d(0, 0, 1);
}
