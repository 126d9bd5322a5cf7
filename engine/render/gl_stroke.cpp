/*
 * Turns a path and a style into textured triangles. A style first yields a list of layers, widest
 * at the bottom; for each layer the path is projected if asked, cleaned of repeated points and
 * built into a mesh, which then joins the open batch or goes straight to OpenGL. Layers must be
 * emitted in list order, since later ones paint over earlier ones. The path, projection and mesh
 * buffers are globals reused by successive strokes, so a built mesh is valid only until the next
 * build and the code must stay on one thread.
 */
#include "render/gl_stroke.h"

#include <cmath>
#include <cstdlib>

#include "kernel/object_style.h"
#include "render/gl_batch.h"
#include "render/gl_camera.h"
#include "render/gl_pass.h"
#include "render/gl_style.h"
#include "render/gl_textures.h"

namespace {

// Either bit makes gl_arrow_layers answer no layers, while gl_stroke_layers refuses only when the
// style is filled as well.
const uint32_t kSlab = 0x3000;

struct P2 {
    double x;
    double y;
};

P2 p2_add(P2 a, P2 b) { return P2{a.x + b.x, a.y + b.y}; }
P2 p2_sub(P2 a, P2 b) { return P2{a.x - b.x, a.y - b.y}; }
P2 p2_scale(P2 a, double k) { return P2{a.x * k, a.y * k}; }
double p2_dot(P2 a, P2 b) { return a.x * b.x + a.y * b.y; }
double p2_len(P2 a) { return std::sqrt(a.x * a.x + a.y * a.y); }
P2 p2_unit(P2 a)
{
    double l = p2_len(a);
    // A zero vector comes back unchanged instead of as NaN, so callers that need a real direction
    // must rule out coincident points first.
    return l > 0.0 ? P2{a.x / l, a.y / l} : a;
}
// The side that the ribbon's t = 1 edge lies on.
P2 p2_left(P2 d) { return P2{d.y, -d.x}; }
// Exact, without tolerance: a path whose last point misses the first by a rounding error counts as
// open, and points that nearly coincide stay separate.
bool p2_equal(P2 a, P2 b) { return a.x == b.x && a.y == b.y; }

// The unit direction halfway between two unit directions; fallback when they
// cancel.
P2 p2_between(P2 a, P2 b, P2 fallback)
{
    P2 sum = p2_add(a, b);
    // Opposite directions sum to almost nothing, and normalising that remainder would give an
    // arbitrary direction; hence the threshold and the caller's fallback.
    return p2_len(sum) <= 1e-8 ? fallback : p2_unit(sum);
}

struct Ribbon {
    GlStrokeMesh* mesh;
    // Set to 0.5 / h, so a stretch of 2h, the ribbon's full width, spans one unit of s just as the
    // width spans one unit of t. The texture therefore keeps its proportions at any half width.
    double k;  // texture units per unit of length
};

void ribbon_tri(Ribbon& r, GlStrokeVertex a, GlStrokeVertex b, GlStrokeVertex c)
{
    // There is no capacity check here: gl_ribbon_build must have reserved room for the worst case
    // before the first triangle is written.
    GlStrokeVertex* v = r.mesh->vertices + r.mesh->count;
    v[0] = a;
    v[1] = b;
    v[2] = c;
    r.mesh->count += 3;
}

GlStrokeVertex vtx(P2 p, double s, double t) { return GlStrokeVertex{p.x, p.y, s, t}; }

void ribbon_quad(Ribbon& r, GlStrokeVertex a, GlStrokeVertex b, GlStrokeVertex c, GlStrokeVertex d)
{
    // The corners must come in order round the quad, because it is split along the diagonal from a
    // to c; a crossed order would give overlapping triangles.
    ribbon_tri(r, a, b, c);
    ribbon_tri(r, a, c, d);
}

// A fan from centre through rim[0..n-1].
void ribbon_fan(Ribbon& r, GlStrokeVertex centre, const GlStrokeVertex* rim, int n)
{
    // n rim points give n - 1 triangles, so the five-point rims used here cost four each. The
    // reserve in gl_ribbon_build counts on that.
    for (int i = 0; i + 1 < n; ++i)
        ribbon_tri(r, centre, rim[i], rim[i + 1]);
}

// The rounded cap at p, bulging against d (scaled to the half width); s falls
// along the unit travel direction, rim texture coordinate t.
void ribbon_cap(Ribbon& r, P2 p, P2 d, P2 l, P2 travel, double s, double t)
{
    // cos 45°, which puts the two diagonal rim points on the same circle as the others. With p =
    // (0, 0), d = (1, 0) and l = (0, -1) the rim runs (0, -1), (-0.71, -0.71), (-1, 0), (-0.71,
    // 0.71), (0, 1).
    const double q = 1.0 / std::sqrt(2.0);
    P2 rim_points[5] = {p2_add(p, l), p2_add(p, p2_scale(p2_sub(l, d), q)), p2_sub(p, d),
                        p2_sub(p, p2_scale(p2_add(l, d), q)), p2_sub(p, l)};
    GlStrokeVertex rim[5];
    // Only the distance along the travel direction changes s. The tip of a start cap lies h behind
    // p, so its s is s + 0.5; the tip of an end cap lies h ahead and gets s - 0.5. This continues
    // the segment's own mapping without a seam.
    for (int i = 0; i < 5; ++i)
        rim[i] = vtx(rim_points[i], s - r.k * p2_dot(p2_sub(rim_points[i], p), travel), t);
    ribbon_fan(r, vtx(p, s, 0.5), rim, 5);
}

// The state carried from one point of the path to the next.
struct Edge {
    P2 point;  // on the centre line
    P2 left;   // t = 1
    P2 right;  // t = 0
    // Texture coordinate at point. It falls along the path and is not wrapped, so a path starting
    // at 0 runs into negative values.
    double s;
};

// The quad that closes a segment straight at p with the normal l (scaled).
// One quad across is enough: t runs linearly from edge to edge, so it is 0.5
// on the centre line without a vertex there.
void ribbon_straight(Ribbon& r, const Edge& prev, P2 p, P2 l, double s)
{
    ribbon_quad(r, vtx(prev.left, prev.s, 1), vtx(prev.right, prev.s, 0), vtx(p2_sub(p, l), s, 0),
                vtx(p2_add(p, l), s, 1));
}

// The join at p between directions a and b (next point n); draws it unless
// silent and moves prev on to p.
void ribbon_join(Ribbon& r, Edge& prev, P2 p, P2 n, double h, bool silent)
{
    // Both directions need distinct neighbours: the removal of repeated points in gl_ribbon_build
    // is what keeps a and b from being zero.
    P2 a = p2_unit(p2_sub(p, prev.point));
    P2 b = p2_unit(p2_sub(n, p));
    P2 la = p2_left(a);
    P2 lb = p2_left(b);
    // c is the sine and e the cosine of the turn from a to b; the sign of c tells which way the
    // path bends.
    double c = b.y * a.x - b.x * a.y;
    double e = p2_dot(b, a);
    double s = prev.s - r.k * p2_len(p2_sub(p, prev.point));
    // Turns below about 11.5° take this branch: 10° has a sine of 0.17 and gets a plain quad, 15°
    // has 0.26 and gets the fan and arc. The test on e keeps out near U-turns, whose sine is just
    // as small.
    if (std::fabs(c) < 0.2 && e > 0.2) {
        if (!silent)
            ribbon_straight(r, prev, p, p2_scale(lb, h), s);
        // The edge is set square to the outgoing direction, and the next segment starts from these
        // same two corners, so no gap opens between the quads.
        prev = Edge{p, p2_add(p, p2_scale(lb, h)), p2_sub(p, p2_scale(lb, h)), s};
        return;
    }
    // Outer side: the t = 1 side when c > 0, else the t = 0 side; o flips
    // every normal so that one walk serves both.
    double o = c > 0 ? 1.0 : -1.0;
    double t_outer = c > 0 ? 1.0 : 0.0;
    P2 oa = p2_scale(la, o);
    P2 ob = p2_scale(lb, o);
    P2 inner_prev = c > 0 ? prev.right : prev.left;
    P2 outer_prev = c > 0 ? prev.left : prev.right;
    // The inner corner, where the inner edges of both segments meet. For a = (1, 0), b = (0, 1)
    // and h = 1 it is p + (-1, 1), one unit away from either centre line.
    P2 mitre = p2_add(p, p2_scale(p2_sub(b, a), h / std::fabs(c)));
    // The corner is unusable when it lies before the previous point or beyond the next one, as
    // happens with sharp turns on short segments, or when it is not finite, as in an exact U-turn
    // where c is 0. Each segment then keeps its own square inner corner at p.
    bool rejected = !std::isfinite(mitre.x) || !std::isfinite(mitre.y) ||
                    p2_dot(p2_sub(mitre, prev.point), a) < 0.0 ||
                    p2_dot(p2_sub(mitre, p), b) > p2_len(p2_sub(n, p));
    P2 fan_inner = rejected ? p2_sub(p, p2_scale(oa, h)) : mitre;
    if (!silent) {
        // The body of the incoming segment as a fan round p: from the outer corner at p back along
        // the outer edge, across the previous end and forward along the inner edge.
        P2 rim_points[5] = {p2_add(p, p2_scale(oa, h)), outer_prev, prev.point, inner_prev, fan_inner};
        double rim_t[5] = {t_outer, t_outer, 0.5, 1.0 - t_outer, 1.0 - t_outer};
        // When the inner corner is not ahead of the previous inner one, the last triangle would
        // fold back over the fan, so it is left out.
        int rim_count = p2_dot(p2_sub(fan_inner, inner_prev), a) > 0.0 ? 5 : 4;
        GlStrokeVertex rim[5];
        // s follows the projection onto the incoming direction, so corners ahead of or behind p
        // get the value that fits their place along the segment, not that of p.
        for (int i = 0; i < 5; ++i)
            rim[i] = vtx(rim_points[i], s - r.k * p2_dot(p2_sub(rim_points[i], p), a), rim_t[i]);
        ribbon_fan(r, vtx(p, s, 0.5), rim, rim_count);
        // A full U-turn has no halfway normal; its arc passes beyond the turn.
        P2 m = p2_between(oa, ob, a);
        // Five directions from the incoming to the outgoing outer normal, made by halving twice. A
        // 90° turn gives steps of 22.5°, drawn as four triangles that fill the outer wedge.
        P2 dirs[5] = {oa, p2_between(oa, m, m), m, p2_between(m, ob, m), ob};
        // Runs on by the chord lengths inside the arc only; the next segment starts again from s,
        // so a rounded corner adds nothing to the texture position along the centre line.
        double arc_s = s;
        P2 last = p2_add(p, p2_scale(dirs[0], h));
        for (int i = 1; i < 5; ++i) {
            P2 next = p2_add(p, p2_scale(dirs[i], h));
            double next_s = arc_s - r.k * p2_len(p2_sub(next, last));
            ribbon_tri(r, vtx(p, s, 0.5), vtx(last, arc_s, t_outer), vtx(next, next_s, t_outer));
            last = next;
            arc_s = next_s;
        }
    }
    // With a usable mitre both segments share one inner corner; otherwise the next segment starts
    // at its own square corner, matching its direction instead of the old one.
    P2 inner_next = rejected ? p2_sub(p, p2_scale(ob, h)) : mitre;
    P2 outer_next = p2_add(p, p2_scale(ob, h));
    // Must come after all drawing, which still reads the old edge. Outer and inner are mapped back
    // to left and right here, because the next join may bend the other way.
    prev = c > 0 ? Edge{p, outer_next, inner_next, s} : Edge{p, inner_next, outer_next, s};
}

bool all_finite(int32_t count, const double* values)
{
    for (int32_t i = 0; i < count; ++i)
        if (!std::isfinite(values[i]))
            return false;
    return true;
}

}  // namespace

int gl_stroke_has_halo(const DrawStyle* style)
{
    // The provisional bit wins over the emphasised and involved ones: with it set this answers 0
    // whatever else the style carries.
    if (!style || (style->flags & GL_BIT_PROVISIONAL))
        return 0;
    return (style->flags & (GL_BITS_EMPHASISED | GL_BIT_INVOLVED)) ? 1 : 0;
}

void gl_mesh_init(GlStrokeMesh* mesh)
{
    if (!mesh)
        return;
    mesh->vertices = nullptr;
    mesh->count = 0;
    mesh->capacity = 0;
}

void gl_mesh_free(GlStrokeMesh* mesh)
{
    if (!mesh)
        return;
    std::free(mesh->vertices);
    // Resetting the record makes a second free harmless and lets the mesh be built again.
    gl_mesh_init(mesh);
}

namespace {

// Grows *buffer to hold at least `need` items of `size` bytes, keeping
// nothing of what it held; false (buffer unchanged) when memory runs out.
bool scratch_reserve(void** buffer, size_t* capacity, size_t need, size_t size)
{
    if (need <= *capacity)
        return true;
    // A fresh block instead of realloc, since the old contents need no copying. The old one is
    // freed only after success, so a failure leaves the caller's buffer and capacity valid.
    void* grown = std::malloc(need * size);
    if (!grown)
        return false;
    std::free(*buffer);
    *buffer = grown;
    *capacity = need;
    return true;
}

// The path's distinct points, kept between builds: strokes are built many
// times a frame, and all drawing runs on the main thread.
P2* g_path_points = nullptr;
// Belongs to g_path_points: scratch_reserve updates it directly, so the new pointer must be stored
// straight after the call, or the size would describe a block that has been freed.
size_t g_path_capacity = 0;

bool mesh_reserve(GlStrokeMesh* mesh, size_t capacity)
{
    // The record stores its counts as int32_t, so a larger request is refused before the cast
    // below could truncate it.
    if (capacity > static_cast<size_t>(INT32_MAX))
        return false;
    void* vertices = mesh->vertices;
    size_t held = static_cast<size_t>(mesh->capacity);
    if (!scratch_reserve(&vertices, &held, capacity, sizeof(GlStrokeVertex)))
        return false;
    mesh->vertices = static_cast<GlStrokeVertex*>(vertices);
    mesh->capacity = static_cast<int32_t>(held);
    return true;
}

}  // namespace

int gl_ribbon_build(int32_t count, const double* points, double h, double s0, GlStrokeMesh* mesh)
{
    if (!mesh)
        return 0;
    // A mesh that is rebuilt keeps its vertices when they are enough.
    mesh->count = 0;
    // The form !(h > 0.0) also catches NaN, which h <= 0.0 would let through. The sign of count is
    // tested before all_finite reads the array.
    if (!points || count < 0 || !(h > 0.0) || !std::isfinite(h) || !std::isfinite(s0) ||
        !all_finite(count, points)) {
        gl_mesh_free(mesh);
        return 0;
    }
    // An odd trailing value belongs to no point and is dropped.
    int32_t n = count / 2;
    void* scratch = g_path_points;
    // The two extra places take the points appended to a closed path below.
    if (!scratch_reserve(&scratch, &g_path_capacity, static_cast<size_t>(n) + 2, sizeof(P2))) {
        gl_mesh_free(mesh);
        return 0;
    }
    g_path_points = static_cast<P2*>(scratch);
    P2* work = g_path_points;
    int32_t m = 0;
    for (int32_t i = 0; i < n; ++i) {
        P2 p{points[2 * i], points[2 * i + 1]};
        if (m == 0 || !p2_equal(p, work[m - 1]))
            work[m++] = p;
    }
    // Success with an empty mesh: a path that collapses to one point is not an error, so callers
    // must also test the count.
    if (m < 2)
        return 1;
    bool closed = p2_equal(work[m - 1], work[0]);
    if (closed) {
        // The first two segments' ends are repeated so that the loop comes round to the corner at
        // work[1] again. A closed path has at least three entries here, since neighbours differ,
        // so work[2] exists. A square stored as P0 P1 P2 P3 P0 becomes P0 P1 P2 P3 P0 P1 P2.
        work[m] = work[1];
        work[m + 1] = work[2];
        m += 2;
    }
    // Each join needs at most 8 triangles, each end 6.
    if (!mesh_reserve(mesh, (static_cast<size_t>(m) * 8 + 12) * 3)) {
        gl_mesh_free(mesh);
        return 0;
    }
    Ribbon r{mesh, 0.5 / h};
    P2 d = p2_unit(p2_sub(work[1], work[0]));
    P2 l = p2_scale(p2_left(d), h);
    // Square start edge of the first segment. A closed path uses it only to find the edge at
    // work[1].
    Edge prev{work[0], p2_add(work[0], l), p2_sub(work[0], l), s0};
    if (m == 2)
        ribbon_cap(r, work[0], p2_scale(d, h), l, d, s0, 1.0);
    // On a closed path the first join is silent: it only works out the mitred edge at work[1]. The
    // appended points then bring the last join back there, which draws the first side with both
    // its ends properly joined.
    for (int32_t i = 1; i + 1 < m; ++i)
        ribbon_join(r, prev, work[i], work[i + 1], h, closed && i == 1);
    if (!closed) {
        P2 last = work[m - 1];
        P2 dl = p2_unit(p2_sub(last, prev.point));
        P2 ll = p2_scale(p2_left(dl), h);
        double s = prev.s - r.k * p2_len(p2_sub(last, prev.point));
        ribbon_straight(r, prev, last, ll, s);
        // The same cap turned round: with d and l negated it bulges forward past the last point,
        // while the true travel direction keeps s falling.
        if (m == 2)
            ribbon_cap(r, last, p2_scale(dl, -h), p2_scale(ll, -1.0), dl, s, 0.0);
    }
    return 1;
}

int gl_rect_path(double x, double y, double w, double h, double* out)
{
    if (!out)
        return 0;
    // The last point copies x and y unchanged, so the exact comparison in gl_ribbon_build
    // recognises the path as closed.
    const double path[10] = {x, y, x + w, y, x + w, y + h, x, y + h, x, y};
    for (int i = 0; i < 10; ++i)
        out[i] = path[i];
    return 1;
}

namespace {

void layer_set(GlStrokeLayer* layer, int32_t texture, int32_t head, const double* rgb, double alpha,
               double half_width, double s0)
{
    layer->texture = texture;
    layer->head = head;
    for (int i = 0; i < 3; ++i)
        layer->rgba[i] = rgb[i];
    layer->rgba[3] = alpha;
    layer->half_width = half_width;
    layer->s0 = s0;
}

const double kWhite[3] = {1.0, 1.0, 1.0};

// Halo, white under-layer and pen layer of half width w, s from s0.
int32_t layers_fill(const DrawStyle* style, double phi, double w, double s0, int32_t halo_head, int32_t white_head,
                    int32_t pen_head, GlStrokeLayer* out)
{
    double e = gl_emphasis_alpha_at(style, phi);
    int32_t n = 0;
    // The pen layer is put last whether or not there is a halo; gl_draw_dashed_segment relies on
    // finding it at index n - 1. With a pen size of 2 the half widths are halo + 1.4, 2.4 and 1.4,
    // so the white shows as a rim of 1 beside the pen.
    if (gl_stroke_has_halo(style)) {
        layer_set(&out[n++], GLTEX_LINE_CRAPO, halo_head, GL_HIGHLIGHT_BLUE, 0.8 * e,
                  gl_halo_width_at(style, phi) + w, s0);
        layer_set(&out[n++], GLTEX_LINE_FULL, white_head, kWhite, 1.0, w + 1.0, s0);
    }
    layer_set(&out[n++], GLTEX_LINE_FULL, pen_head, style->pencolor,
              gl_blink_alpha(style) * e * style->pencolor[3], w, s0);
    return n;
}

}  // namespace

int32_t gl_stroke_layers(const DrawStyle* style, double phi, GlStrokeLayer* out)
{
    if (!style || !out || ((style->flags & kSlab) && style->filled))
        return 0;
    double w = style->pensize * 0.7;
    // A pulse scale of 0 leaves the width as it is; 0.5 makes it half as wide again. The halo and
    // white layers grow along, as they are built from the same w.
    if (style->flags & STYLE_FLAG_PULSE)
        w *= gl_pulse_scale(style) + 1.0;
    return layers_fill(style, phi, w, 0.0, -1, -1, -1, out);
}

int32_t gl_arrow_layers(const DrawStyle* style, double phi, GlStrokeLayer* out)
{
    if (!style || !out || (style->flags & kSlab))
        return 0;
    int32_t head = -1;
    if (style->arrowshape == 1)
        head = GLTEX_ARROW;
    else if (style->arrowshape == 2)
        head = GLTEX_ARROW_CONCAVE_CIRCULAR;
    else if (style->arrowshape == 3)
        head = GLTEX_ARROW_CONCAVE_STRAIGHT;
    // The arrow's texture runs from the phase.
    gl_note_pulse_phase_use();
    return layers_fill(style, phi, style->pensize * 0.7, phi, GLTEX_ARROW_BLURRED, GLTEX_ARROW_CRAPO, head, out);
}

int gl_arrow_head_quad(double x0, double y0, double x1, double y1, double h, GlStrokeVertex* out)
{
    const double v[5] = {x0, y0, x1, y1, h};
    if (!out || !all_finite(5, v) || (x0 == x1 && y0 == y1))
        return 0;
    P2 tip{x1, y1};
    // Four half widths long, so twice this reaches the back edge and once to either side gives the
    // width. For (0, 0) to (10, 0) with h = 1 the corners are (2, 4), (10, 4), (10, -4) and (2,
    // -4).
    P2 rr = p2_scale(p2_unit(p2_sub(tip, P2{x0, y0})), 4.0 * h);
    P2 p{rr.y, -rr.x};
    P2 back = p2_sub(tip, p2_scale(rr, 2.0));
    out[0] = vtx(p2_sub(back, p), 0, 0);
    out[1] = vtx(p2_sub(tip, p), 1, 0);
    out[2] = vtx(p2_add(tip, p), 1, 1);
    out[3] = vtx(p2_add(back, p), 0, 1);
    return 1;
}

namespace {

struct DashSink {
    double* out;
    int32_t capacity;
    int32_t count;
};

void dash_put(DashSink& sink, P2 a, P2 b)
{
    if (sink.count < sink.capacity) {
        double* o = sink.out + 4 * static_cast<size_t>(sink.count);
        o[0] = a.x;
        o[1] = a.y;
        o[2] = b.x;
        o[3] = b.y;
    }
    // Counts dashes that did not fit too, so a first call without a buffer gives the size needed
    // for the second.
    ++sink.count;
}

}  // namespace

int32_t gl_dash_layout(double x0, double y0, double x1, double y1, double ax, double ay, double m, double g,
                       double* out, int32_t capacity)
{
    const double v[8] = {x0, y0, x1, y1, ax, ay, m, g};
    // The lower limit on the period also keeps the loop below to roughly one step per unit of
    // length at most.
    if (!all_finite(8, v) || !(m >= 1.0) || (x0 == x1 && y0 == y1))
        return 0;
    DashSink sink{out, out ? capacity : 0, 0};
    P2 p0{x0, y0}, p1{x1, y1}, a{ax, ay};
    P2 dd = p2_sub(p1, p0);
    double len = p2_len(dd);
    P2 d = p2_unit(dd);
    double s = p2_len(p2_sub(p0, a));
    // Distance from P0 to the first gap centre when the segment runs towards A. The marks are
    // measured along the segment, so they fall on whole periods from A only if A lies on its line.
    double hh = s - m * std::floor(s / m);
    // Both ends on the same side of A with P1 farther off means the segment runs away from A, so
    // the first mark lies the rest of a period ahead. With A at 0, P0 at 3, P1 at 30 and a period
    // of 10, hh turns from 3 into 7, the mark at 10.
    if (p2_dot(p2_sub(p1, a), p2_sub(p0, a)) >= 0.0 && p2_len(p2_sub(p1, a)) > s)
        hh = m - hh;
    double k = g / 2.0;
    if (hh > k && k < len) {
        // A segment shorter than the way to the first mark ends inside the
        // dash, not half a gap before its end.
        double q = hh > m - k ? k - (m - hh) : 0.0;
        double end = std::fmin(hh - k, len);
        if (end > q)
            dash_put(sink, p2_add(p0, p2_scale(d, q)), p2_add(p0, p2_scale(d, end)));
    }
    // Whole dashes between two marks inside the segment. From P0 = A = (0, 0) to (30, 0) with
    // period 10 and gap 4, the first dash is 2 to 8 and this loop adds 12 to 18 and 22 to 28.
    while (hh + m <= len) {
        dash_put(sink, p2_add(p0, p2_scale(d, hh + k)), p2_add(p0, p2_scale(d, hh + m - k)));
        hh += m;
    }
    // What remains after the last mark, shortened at P1 when the gap of the mark beyond it reaches
    // back. If hh already lies beyond the end, the difference is negative and nothing is added.
    if (k < len - hh) {
        double rest = len - hh;
        double q = rest > m - k ? k - (m - rest) : 0.0;
        dash_put(sink, p2_add(p0, p2_scale(d, hh + k)), p2_sub(p1, p2_scale(d, q)));
    }
    return sink.count;
}

int gl_wavy_path(double x0, double y0, double x1, double y1, double* out)
{
    const double v[4] = {x0, y0, x1, y1};
    if (!out || !all_finite(4, v) || (x0 == x1 && y0 == y1))
        return 0;
    P2 p0{x0, y0};
    P2 dd{x1 - x0, y1 - y0};
    double len = p2_len(dd);
    P2 d = p2_unit(dd);
    P2 n = p2_left(d);
    // Flattens long coils: at length 400 the factor is about 0.5, so the swing across is about 5
    // instead of 10. Up to a length of just under 100 it stays at 1.
    double a = std::fmin(1.0, 10.0 / (std::sqrt(len) + 0.001));
    out[0] = x0;
    out[1] = y0;
    for (int i = 0; i < 80; ++i) {
        // At i = 0 this is a quarter turn, where the cosine is 0, so the coil begins on the
        // segment's axis, 10 ahead of P0. Eighty steps of 0.15π make the six turns.
        double t = (i + 3.3333333333333335) * 0.47123889803846897;
        P2 p = p2_add(p2_add(p0, p2_scale(d, 10.0 * std::sin(t) + i * len * 0.96 / 80.0)),
                      p2_scale(n, 10.0 * a * std::cos(t)));
        out[2 + 2 * i] = p.x;
        out[3 + 2 * i] = p.y;
    }
    out[162] = x1;
    out[163] = y1;
    return 1;
}

void gl_stroke_to_screen(double x, double y, double* out)
{
    if (!out)
        return;
    const Vec2 page{x, y};
    Vec2 screen{};
    if (gl_page_to_screen(&page, &screen)) {
        out[0] = screen.x;
        out[1] = screen.y;
        return;
    }
    out[0] = x;
    out[1] = y;
}

int32_t gl_rect_halo_layers(const DrawStyle* style, double phi, double x, double y, double w, double h,
                            double size_scale, GlRectLayer* out)
{
    if (!style || !out)
        return 0;
    uint32_t f = style->flags;
    // These extra bits ask for a rectangle halo even where a stroke would have none, for instance
    // on a provisional style.
    bool show = gl_stroke_has_halo(style) || (f & 0x800182);
    // Bit 0x800000 without one of these three cancels the halo, even if another bit of the mask
    // above asks for it.
    if ((f & 0x800000) && !(f & (GL_BITS_EMPHASISED | GL_BIT_INVOLVED | GL_BIT_PROVISIONAL)))
        show = false;
    if (!show)
        return 0;
    w *= size_scale;
    h *= size_scale;
    if (style->boxframe != 0) {
        x -= 2.0;
        y -= 2.0;
        w += 4.0;
        h += 4.0;
    }
    double m = style->pensize / 2.0 + gl_halo_width_at(style, phi);
    double v = style->pensize / 2.0 + 1.0;
    const double widths[2] = {m, v};
    for (int i = 0; i < 2; ++i) {
        GlRectLayer& layer = out[i];
        const double* rgb = i == 0 ? GL_HIGHLIGHT_BLUE : kWhite;
        for (int c = 0; c < 3; ++c)
            layer.rgba[c] = rgb[c];
        layer.rgba[3] = i == 0 ? 0.8 * gl_emphasis_alpha_at(style, phi) : 1.0;
        layer.texture = i == 0 ? GLTEX_LINE_CRAPO : GLTEX_LINE_FULL;
        double g = widths[i];
        // Moving the centre line out by half the band width puts the ribbon's inner edge on the
        // rectangle. With a pen size of 2 the white band has g = 2 and covers the strip from 0 to
        // 2 outside it, leaving the inside free.
        layer.rect[0] = x - g / 2.0;
        layer.rect[1] = y - g / 2.0;
        layer.rect[2] = w + g;
        layer.rect[3] = h + g;
        layer.half_width = g / 2.0;
    }
    return 2;
}

// ---- OpenGL part ------------------------------------------------------------------------------

namespace {

// The overlay rule: whether a slot drawer draws in the current pass.
bool overlay_pass(int overlay) { return gl_get_render_pass() == (overlay ? 4 : 0); }

void set_colour(const double* rgba) { glColor4d(rgba[0], rgba[1], rgba[2], rgba[3]); }

// What the OpenGL part reuses from one stroke to the next, so that a
// stroke allocates nothing once the buffers have grown to the largest path
// seen (all drawing runs on the main thread).
struct StrokeScratch {
    double* screen = nullptr;
    size_t screen_capacity = 0;
    // Its vertices are replaced by the next stroke_mesh call, so a pointer to it must not be kept
    // across layers.
    GlStrokeMesh mesh{nullptr, 0, 0};
};

StrokeScratch g_scratch;

// Projects count/2 points into the scratch buffer; null when memory runs out.
const double* project_points(int32_t count, const double* points)
{
    void* buffer = g_scratch.screen;
    if (!scratch_reserve(&buffer, &g_scratch.screen_capacity, static_cast<size_t>(count) + 1, sizeof(double)))
        return nullptr;
    g_scratch.screen = static_cast<double*>(buffer);
    // Goes to a buffer of its own because gl_ribbon_build reads this one while filling
    // g_path_points.
    for (int32_t i = 0; i + 1 < count; i += 2)
        gl_stroke_to_screen(points[i], points[i + 1], g_scratch.screen + i);
    return g_scratch.screen;
}

void emit_triangles(const GlStrokeVertex* v, int32_t count, GLenum mode)
{
    // One call for the whole mesh: the per-vertex calls of immediate mode
    // cost more than the driver's copy of the array.
    glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glVertexPointer(2, GL_DOUBLE, sizeof(GlStrokeVertex), &v[0].x);
    glTexCoordPointer(2, GL_DOUBLE, sizeof(GlStrokeVertex), &v[0].s);
    glDrawArrays(mode, 0, count);
    glPopClientAttrib();
}

void layer_head(const GlStrokeLayer& layer, const GLuint* textures, const double* seg, int project)
{
    if (layer.head < 0)
        return;
    glBindTexture(GL_TEXTURE_2D, textures[layer.head]);
    gl_arrow_head(seg[0], seg[1], seg[2], seg[3], layer.half_width, project);
}

}  // namespace

namespace {

// The stroke's mesh in the scratch buffer, in window space when projected;
// null when there is nothing to draw.
const GlStrokeMesh* stroke_mesh(int32_t count, const double* points, int project, double h, double s0)
{
    if (!points || count < 4)
        return nullptr;
    const double* path = project ? project_points(count, points) : points;
    if (!path)
        return nullptr;
    GlStrokeMesh& mesh = g_scratch.mesh;
    if (!gl_ribbon_build(count, path, h, s0, &mesh) || mesh.count == 0)
        return nullptr;
    return &mesh;
}

// Queues a projected layer in the open batch; false when the caller must
// draw it (what was queued before has then been drawn).
bool queue_layer(const GlStrokeLayer& layer, int32_t count, const double* points)
{
    // Asked before any geometry is built, so a layer the batch refuses does not have its mesh
    // built twice.
    if (!gl_batch_takes(layer.texture))
        return false;
    const GlStrokeMesh* mesh = stroke_mesh(count, points, 1, layer.half_width, layer.s0);
    // An empty mesh counts as done: answering false would make the caller flush the batch and try
    // the same path again for nothing.
    return !mesh || gl_batch_triangles(layer.texture, layer.rgba, mesh->vertices, mesh->count);
}

// Queues the projected head of a layer as the two triangles of its quad;
// false when the caller must draw it.
bool queue_head(const GlStrokeLayer& layer, const double* seg)
{
    if (!gl_batch_takes(layer.head))
        return false;
    double screen[4];
    gl_stroke_to_screen(seg[0], seg[1], screen);
    gl_stroke_to_screen(seg[2], seg[3], screen + 2);
    GlStrokeVertex quad[4];
    // No quad means there is no head to draw, so the layer counts as handled.
    if (!gl_arrow_head_quad(screen[0], screen[1], screen[2], screen[3], layer.half_width, quad))
        return true;
    const GlStrokeVertex triangles[6] = {quad[0], quad[1], quad[2], quad[0], quad[2], quad[3]};
    return gl_batch_triangles(layer.head, layer.rgba, triangles, 6);
}

// One layer's ribbon along the path: queued when projected and the batch
// takes it, else drawn at once with texturing on only meanwhile.
void layer_ribbon(const GlStrokeLayer& layer, int32_t count, const double* points, int project,
                  const GLuint* textures)
{
    if (project && queue_layer(layer, count, points))
        return;
    // What waits in the batch was issued earlier and must reach the screen first, or this layer
    // would end up beneath it.
    gl_batch_flush();
    glEnable(GL_TEXTURE_2D);
    set_colour(layer.rgba);
    gl_stroke_path(count, points, textures[layer.texture], project, layer.half_width, layer.s0);
    glDisable(GL_TEXTURE_2D);
}

// One layer's head at the segment's tip, queued or drawn as its ribbon is.
void layer_head_part(const GlStrokeLayer& layer, const double* seg, int project, const GLuint* textures)
{
    if (layer.head < 0 || (project && queue_head(layer, seg)))
        return;
    gl_batch_flush();
    glEnable(GL_TEXTURE_2D);
    set_colour(layer.rgba);
    layer_head(layer, textures, seg, project);
    glDisable(GL_TEXTURE_2D);
}

}  // namespace

void gl_stroke_path(int32_t count, const double* points, GLuint texture, int project, double h, double s0)
{
    const GlStrokeMesh* found = stroke_mesh(count, points, project, h, s0);
    // Leaves before any OpenGL call, so a degenerate path does not change the bound texture.
    if (!found)
        return;
    const GlStrokeMesh& mesh = *found;
    glBindTexture(GL_TEXTURE_2D, texture);
    if (project) {
        // The points are already in window space, so the current transform must not act on them
        // again. This expects the modelview to be the current matrix mode.
        glPushMatrix();
        glLoadIdentity();
    }
    emit_triangles(mesh.vertices, mesh.count, GL_TRIANGLES);
    if (project)
        glPopMatrix();
}

void gl_stroke(int project, const DrawStyle* style, int32_t count, const double* points, const GLuint* textures)
{
    GlStrokeLayer layers[3];
    // The style is checked in gl_stroke_layers, so a null one ends here with no layers.
    int32_t n = textures && points ? gl_stroke_layers(style, gl_get_pulse_phase(), layers) : 0;
    if (n == 0)
        return;
    for (int32_t i = 0; i < n; ++i)
        layer_ribbon(layers[i], count, points, project, textures);
}

void gl_draw_segment(double x0, double y0, double x1, double y1, const DrawStyle* style, const GLuint* textures,
                     int overlay)
{
    if (overlay_pass(overlay))
        gl_draw_line(x0, y0, x1, y1, style, textures, !overlay);
}

void gl_draw_line(double x0, double y0, double x1, double y1, const DrawStyle* style, const GLuint* textures,
                  int project)
{
    const double seg[4] = {x0, y0, x1, y1};
    gl_stroke(project, style, 4, seg, textures);
}

void gl_draw_polyline(int32_t count, const double* points, const DrawStyle* style, const GLuint* textures)
{
    if (gl_get_render_pass() == 0)
        gl_stroke(1, style, count, points, textures);
}

void gl_stroke_rect(GLuint texture, int project, double x, double y, double w, double h, double half_width,
                    double s0)
{
    double path[10];
    gl_rect_path(x, y, w, h, path);
    glEnable(GL_TEXTURE_2D);
    gl_stroke_path(10, path, texture, project, half_width, s0);
    glDisable(GL_TEXTURE_2D);
}

void gl_draw_rect_halo(double x, double y, double w, double h, const DrawStyle* style, const GLuint* textures,
                       int scale)
{
    GlRectLayer layers[2];
    double zoom = gl_view()->zoom;
    // A zoom of 0 falls back to 1 instead of dividing by it. At zoom 2 a width of 100 is passed on
    // as 50; the position is not scaled.
    double size_scale = scale && zoom != 0.0 ? 1.0 / zoom : 1.0;
    int32_t n = textures ? gl_rect_halo_layers(style, gl_get_pulse_phase(), x, y, w, h, size_scale, layers) : 0;
    for (int32_t i = 0; i < n; ++i) {
        set_colour(layers[i].rgba);
        const double* r = layers[i].rect;
        gl_stroke_rect(textures[layers[i].texture], 0, r[0], r[1], r[2], r[3], layers[i].half_width, 0.0);
    }
}

void gl_draw_highlight_rect(double x, double y, double w, double h, const DrawStyle* style,
                            const GLuint* textures)
{
    glDisable(GL_LIGHTING);
    gl_draw_rect_halo(x, y, w, h, style, textures, 0);
}

void gl_arrow_head(double x0, double y0, double x1, double y1, double h, int project)
{
    double seg[4] = {x0, y0, x1, y1};
    if (project) {
        // Projecting before the quad is built means h is taken in window units, so the head keeps
        // its size on screen at any zoom.
        gl_stroke_to_screen(x0, y0, seg);
        gl_stroke_to_screen(x1, y1, seg + 2);
    }
    GlStrokeVertex quad[4];
    if (!gl_arrow_head_quad(seg[0], seg[1], seg[2], seg[3], h, quad))
        return;
    if (project) {
        glPushMatrix();
        glLoadIdentity();
    }
    emit_triangles(quad, 4, GL_QUADS);
    if (project)
        glPopMatrix();
}

void gl_draw_arrow_segment(double x0, double y0, double x1, double y1, const DrawStyle* style,
                           const GLuint* textures, int overlay)
{
    GlStrokeLayer layers[3];
    if (!textures || !overlay_pass(overlay))
        return;
    int32_t n = gl_arrow_layers(style, gl_get_pulse_phase(), layers);
    const double seg[4] = {x0, y0, x1, y1};
    for (int32_t i = 0; i < n; ++i) {
        // Ribbon and head go out together for each layer, so the head's halo lies under the white
        // and pen of the line. Drawing all ribbons first would put that halo on top of the
        // finished line.
        layer_ribbon(layers[i], 4, seg, !overlay, textures);
        layer_head_part(layers[i], seg, !overlay, textures);
    }
}

void gl_draw_dashed_segment(double x0, double y0, double x1, double y1, double ax, double ay, double period,
                            double gap, const DrawStyle* style, const GLuint* textures, int overlay)
{
    GlStrokeLayer layers[3];
    if (!textures || !(period >= 1.0) || !overlay_pass(overlay))
        return;
    int32_t n = gl_arrow_layers(style, gl_get_pulse_phase(), layers);
    if (n == 0)
        return;
    int32_t dashes = gl_dash_layout(x0, y0, x1, y1, ax, ay, period, gap, nullptr, 0);
    // One place more than needed, so that a layout without dashes does not ask malloc for 0 bytes,
    // whose null answer would look like a failure.
    double* layout = static_cast<double*>(std::malloc(sizeof(double) * 4 * (static_cast<size_t>(dashes) + 1)));
    if (!layout)
        return;
    gl_dash_layout(x0, y0, x1, y1, ax, ay, period, gap, layout, dashes);
    const double seg[4] = {x0, y0, x1, y1};
    const GlStrokeLayer& pen = layers[n - 1];
    // The halo and white layers run solid along the whole segment; only the pen layer is broken
    // into dashes.
    for (int32_t i = 0; i + 1 < n; ++i) {
        layer_ribbon(layers[i], 4, seg, !overlay, textures);
        layer_head_part(layers[i], seg, !overlay, textures);
    }
    for (int32_t i = 0; i < dashes; ++i)
        layer_ribbon(pen, 4, layout + 4 * i, !overlay, textures);
    // For a pen size of 2 the half width is 1.4, so a segment shorter than 5.6 gets no pen head.
    // The halo heads above do not depend on the length.
    if (std::hypot(x1 - x0, y1 - y0) >= 4.0 * pen.half_width)
        layer_head_part(pen, seg, !overlay, textures);
    std::free(layout);
}

void gl_draw_wavy_segment(double x0, double y0, double x1, double y1, const DrawStyle* style,
                          const GLuint* textures, int overlay)
{
    double path[2 * GL_WAVY_POINTS];
    if (overlay_pass(overlay) && gl_wavy_path(x0, y0, x1, y1, path))
        gl_stroke(!overlay, style, 2 * GL_WAVY_POINTS, path, textures);
}
