// Circles and arcs as polylines. The host has no arc primitive, so every
// arc reaches it as a flattened chain of cubic Bézier pieces (or, for a
// filled sector, as a fan of triangles).
#include "render/render_arc.h"

#include <climits>
#include <cmath>

#include "kernel/figure.h"
#include "kernel/geometry/geo_frame.h"
#include "kernel/geometry/geo_vec.h"
#include "kernel/style.h"
#include "kernel/util.h"
#include "render/draw_slots.h"
#include "render/render_emit.h"

using namespace geo_vec;

namespace {

const double kTwoPi = 6.283185307179586;
const double kHalfPi = 1.5707963267948966;
// Slightly above a quarter turn, so that an exact quarter turn stays one
// piece despite rounding in the caller's angles.
const double kPieceSpan = kHalfPi + 0.0001;
const int32_t kFlattenDepth = 8;
const double kTangentDeterminant = 1e-8;
// Room a point list gains beyond what an append needs.
const int32_t kPointListSlack = 128;

// A point list that frees itself on every way out.
struct PointList {
    int32_t count = 0;
    int32_t capacity = 0;
    double* points = nullptr;

    PointList() = default;
    ~PointList() { mem_free(points); }
    PointList(const PointList&) = delete;
    PointList& operator=(const PointList&) = delete;

    bool append(double x, double y)
    {
        const double p[2] = {x, y};
        return render_points_append(&count, 1, p, &capacity, &points) == 1;
    }
};

// An angle brought into [0, 2π) by a floating remainder, so that a huge
// angle costs no more than a small one.
double angle_in_turn(double angle)
{
    double r = std::fmod(angle, kTwoPi);
    if (r < 0.0)
        r += kTwoPi;
    return r < kTwoPi ? r : 0.0;
}

// Brings the end angle at or above the start angle and the start angle
// below one turn, keeping the sweep that the two angles describe.
void normalise_angles(double* start, double* end)
{
    if (*end < *start) {
        *start = angle_in_turn(*start);
        *end = angle_in_turn(*end);
        if (*end < *start)
            *end += kTwoPi;
    } else if (*start >= kTwoPi) {
        const double span = *end - *start;
        *start = angle_in_turn(*start);
        *end = *start + span;
    }
}

Vec2 rotate_about(const Vec2& p, const Vec2& centre, double angle)
{
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    const Vec2 d = sub(p, centre);
    return Vec2{centre.x + c * d.x - s * d.y, centre.y + s * d.x + c * d.y};
}

bool finite_point(const Vec2& p)
{
    return std::isfinite(p.x) && std::isfinite(p.y);
}

// Where the tangents of the circle at a and b meet; false when they are
// (nearly) parallel.
bool tangent_crossing(const Vec2& centre, const Vec2& a, const Vec2& b, Vec2* out)
{
    const Vec2 ra = sub(a, centre);
    const Vec2 rb = sub(b, centre);
    const double det = cross(ra, rb);
    if (std::fabs(det) <= kTangentDeterminant)
        return false;
    // Solved about the centre, so that a circle far from the origin loses
    // no digits: (X − C)·ra = |ra|², (X − C)·rb = |rb|².
    const double ka = dot(ra, ra);
    const double kb = dot(rb, rb);
    out->x = centre.x + (ka * rb.y - kb * ra.y) / det;
    out->y = centre.y + (kb * ra.x - ka * rb.x) / det;
    return true;
}

// Distance of p from the line through a and b (b ≠ a).
double distance_to_line(const Vec2& p, const Vec2& a, const Vec2& b)
{
    const Vec2 d = sub(b, a);
    return std::fabs(cross(d, sub(p, a))) / length(d);
}

Vec2 midpoint(const Vec2& a, const Vec2& b)
{
    return Vec2{0.5 * (a.x + b.x), 0.5 * (a.y + b.y)};
}

bool frame_of(const DrawStyle* style, Vec2* origin, Vec2* xaxis, Vec2* yaxis)
{
    if (!style->has_frame)
        return false;
    *origin = Vec2{style->frame_origin[0], style->frame_origin[1]};
    *xaxis = Vec2{style->frame_xaxis[0], style->frame_xaxis[1]};
    *yaxis = Vec2{style->frame_yaxis[0], style->frame_yaxis[1]};
    return true;
}

// Frame coordinates of a figure point under the style's frame (the point
// as it is without one); false for a degenerate frame.
bool to_style_frame(const DrawStyle* style, const Vec2& p, Vec2* out)
{
    Vec2 o, u, v;
    if (!frame_of(style, &o, &u, &v)) {
        *out = p;
        return true;
    }
    return geo_solve_in_basis(&u, &v, &p, &o, out) == 1;
}

// Maps count points from the style's frame back to figure units, from src
// into dst (which may be src).
void from_style_frame(const DrawStyle* style, int32_t count, const double* src, double* dst)
{
    Vec2 o, u, v;
    const bool framed = frame_of(style, &o, &u, &v);
    for (int32_t i = 0; i < count; ++i) {
        const double s = src[2 * i], t = src[2 * i + 1];
        dst[2 * i] = framed ? o.x + s * u.x + t * v.x : s;
        dst[2 * i + 1] = framed ? o.y + s * u.y + t * v.y : t;
    }
}

// Draws a list held in frame coordinates, through a scratch list of the
// same size for the mapped points when the style has a frame.
bool draw_mapped(Figure* fig, const DrawStyle* style, const PointList& list, PointList* scratch)
{
    // Without a frame the points are figure points already.
    if (!style->has_frame) {
        render_polyline(fig, list.count, list.points, style);
        return true;
    }
    if (scratch->count < list.count) {
        int32_t missing = list.count - scratch->count;
        if (!render_points_append(&scratch->count, missing, list.points, &scratch->capacity, &scratch->points))
            return false;
    }
    from_style_frame(style, list.count, list.points, scratch->points);
    render_polyline(fig, list.count, scratch->points, style);
    return true;
}

// The sector fan: one triangle (centre, point k, point k + 1) per arc
// chord; only the arc and the two radii are boundary edges.
void draw_sector_fan(Figure* fig, const DrawStyle* style, const PointList& outline)
{
    const int32_t arc_points = outline.count - 1;
    const int32_t triangles = arc_points - 1;
    if (triangles < 1) {
        render_filled_polygon(outline.count, fig, outline.points, 0, nullptr, nullptr, style);
        return;
    }
    double* tris = static_cast<double*>(mem_realloc(sizeof(double) * 6 * static_cast<size_t>(triangles), nullptr));
    int32_t* flags =
        static_cast<int32_t*>(mem_realloc(sizeof(int32_t) * 3 * static_cast<size_t>(triangles), nullptr));
    if (tris && flags) {
        const double* c = outline.points + 2 * arc_points;
        for (int32_t k = 0; k < triangles; ++k) {
            double* t = tris + 6 * k;
            t[0] = c[0];
            t[1] = c[1];
            t[2] = outline.points[2 * k];
            t[3] = outline.points[2 * k + 1];
            t[4] = outline.points[2 * k + 2];
            t[5] = outline.points[2 * k + 3];
            flags[3 * k] = k == 0 ? 1 : 0;
            flags[3 * k + 1] = 1;
            flags[3 * k + 2] = k == triangles - 1 ? 1 : 0;
        }
        render_filled_polygon(outline.count, fig, outline.points, triangles, tris, flags, style);
    }
    mem_free(tris);
    mem_free(flags);
}

}  // namespace

int render_points_append(int32_t* count, int32_t n, const double* source, int32_t* capacity, double** points)
{
    if (!count || !capacity || !points || n < 0 || (n > 0 && !source) || *count < 0 || *capacity < 0)
        return 0;
    if (n > INT32_MAX - kPointListSlack - *count)
        return 0;
    const int32_t need = *count + n;
    if (need > *capacity || !*points) {
        const int32_t grown = need + kPointListSlack;
        void* block = mem_realloc(sizeof(double) * 2 * static_cast<size_t>(grown), *points);
        if (!block)
            return 0;
        *points = static_cast<double*>(block);
        *capacity = grown;
    }
    if (n > 0)
        mem_copy(*points + 2 * static_cast<size_t>(*count), source, sizeof(double) * 2 * static_cast<size_t>(n));
    *count = need;
    return 1;
}

int render_bezier_flatten(Figure* fig, const double* control, int32_t depth, int32_t* count, int32_t* capacity,
                          double** points)
{
    if (!fig || !control || !count || !capacity || !points)
        return 0;
    const Vec2 p[4] = {{control[0], control[1]}, {control[2], control[3]}, {control[4], control[5]},
                       {control[6], control[7]}};
    // A curve that is nowhere would never turn flat: it is dropped.
    for (const Vec2& v : p) {
        if (!finite_point(v))
            return 1;
    }
    bool append = depth <= 0;
    if (!append) {
        // Flatness is judged where the geometry is computed: in the active
        // frame's own coordinates when one is pushed.
        Vec2 q[4] = {p[0], p[1], p[2], p[3]};
        if (geo_frame_active()) {
            for (Vec2& v : q) {
                if (!geo_to_frame_in_place(&v))
                    return 0;
            }
        }
        if (same_point(q[0], q[3]))
            return 1;
        const double tolerance = 0.5 / (fig->px_per_unit_x * fig->zoom);
        append = distance_to_line(q[1], q[0], q[3]) <= tolerance && distance_to_line(q[2], q[0], q[3]) <= tolerance;
    }
    if (append) {
        const bool first = *count == 0;
        return render_points_append(count, first ? 4 : 3, first ? control : control + 2, capacity, points);
    }
    // De Casteljau at one half: left half l0..l3, right half l3..r3.
    double l[8], r[8];
    for (int k = 0; k < 2; ++k) {
        const double a = control[k], b = control[2 + k], c = control[4 + k], d = control[6 + k];
        const double ab = 0.5 * (a + b), bc = 0.5 * (b + c), cd = 0.5 * (c + d);
        const double abc = 0.5 * (ab + bc), bcd = 0.5 * (bc + cd);
        const double mid = 0.5 * (abc + bcd);
        l[k] = a;
        l[2 + k] = ab;
        l[4 + k] = abc;
        l[6 + k] = mid;
        r[k] = mid;
        r[2 + k] = bcd;
        r[4 + k] = cd;
        r[6 + k] = d;
    }
    return render_bezier_flatten(fig, l, depth - 1, count, capacity, points) &&
                   render_bezier_flatten(fig, r, depth - 1, count, capacity, points)
               ? 1
               : 0;
}

int render_arc_points(const Vec2* centre, Figure* fig, const Vec2* start, const Vec2* end, int32_t* count,
                      int32_t* capacity, double** points, double radius, double start_angle, double end_angle)
{
    if (!centre || !fig || !start || !end || !count || !capacity || !points)
        return 0;
    if (!(radius > 0.0) || !std::isfinite(radius) || start_angle == end_angle)
        return 1;
    if (!std::isfinite(start_angle) || !std::isfinite(end_angle))
        return 1;
    if (!finite_point(*centre) || !finite_point(*start) || !finite_point(*end))
        return 1;
    normalise_angles(&start_angle, &end_angle);
    const double span = end_angle - start_angle;
    if (!std::isfinite(span))
        return 1;
    const double extra = std::floor(span / kPieceSpan);
    const int32_t pieces = extra >= 3.0 ? 4 : 1 + static_cast<int32_t>(extra);

    Vec2 a = *start;
    for (int32_t i = 1; i <= pieces; ++i) {
        const Vec2 b = i == pieces ? *end : rotate_about(*start, *centre, span * i / pieces);
        Vec2 x;
        if (tangent_crossing(*centre, a, b, &x)) {
            const double mid_angle = start_angle + span * (i - 0.5) / pieces;
            const Vec2 m{centre->x + radius * std::cos(mid_angle), centre->y + radius * std::sin(mid_angle)};
            const Vec2 cm = midpoint(a, b);
            const double factor = 4.0 * length(sub(m, cm)) / (3.0 * length(sub(x, cm)));
            const double control[8] = {a.x,
                                       a.y,
                                       a.x + factor * (x.x - a.x),
                                       a.y + factor * (x.y - a.y),
                                       b.x + factor * (x.x - b.x),
                                       b.y + factor * (x.y - b.y),
                                       b.x,
                                       b.y};
            if (!render_bezier_flatten(fig, control, kFlattenDepth, count, capacity, points))
                return 0;
        }
        a = b;
    }
    return 1;
}

int render_arc(const Vec2* end, Figure* fig, const Vec2* centre, const Vec2* start, int filled, int inner,
               const DrawStyle* style, double radius, double start_angle, double end_angle)
{
    if (!end || !fig || !centre || !start || !style)
        return 0;
    if (!fig_has_draw_slot(fig, DRAW_SEGMENT) && !fig_has_draw_slot(fig, DRAW_POLYLINE))
        return 0;
    Vec2 c, s, e;
    if (!to_style_frame(style, *centre, &c) || !to_style_frame(style, *start, &s) ||
        !to_style_frame(style, *end, &e))
        return 0;
    PointList list;
    if (!render_arc_points(&c, fig, &s, &e, &list.count, &list.capacity, &list.points, radius, start_angle,
                           end_angle) ||
        list.count == 0)
        return 0;
    from_style_frame(style, list.count, list.points, list.points);
    if (!filled) {
        render_polyline(fig, list.count, list.points, style);
        return 1;
    }
    if (!list.append(centre->x, centre->y))
        return 0;
    if (inner)
        draw_sector_fan(fig, style, list);
    else
        render_filled_polygon(list.count, fig, list.points, 0, nullptr, nullptr, style);
    return 1;
}

int render_full_circle(double radius, const Vec2* centre, Figure* fig, const DrawStyle* style)
{
    if (!centre || !fig || !style)
        return 0;
    if (fig_draw_circle(fig, fig_view_x(fig, centre->x), fig_view_y(fig, centre->y), fig_view_length(fig, radius),
                        style))
        return 1;
    return render_full_circle_polylines(centre, fig, style, radius);
}

int render_full_circle_polylines(const Vec2* centre, Figure* fig, const DrawStyle* style, double radius)
{
    if (!centre || !fig || !style)
        return 0;
    Vec2 c;
    if (!to_style_frame(style, *centre, &c))
        return 0;
    const Vec2 from{c.x + radius, c.y};
    const Vec2 to{c.x, c.y + radius};
    PointList quarter;
    if (!render_arc_points(&c, fig, &from, &to, &quarter.count, &quarter.capacity, &quarter.points, radius, 0.0,
                           kHalfPi) ||
        quarter.count == 0)
        return 0;
    // The other quadrants are mirror images of the first, in the order
    // second (x mirrored), third (then y), fourth (then x back).
    PointList scratch;
    for (int quadrant = 0; quadrant < 4; ++quadrant) {
        for (int32_t i = 0; quadrant > 0 && i < quarter.count; ++i) {
            double& v = quadrant == 2 ? quarter.points[2 * i + 1] : quarter.points[2 * i];
            v = 2.0 * (quadrant == 2 ? c.y : c.x) - v;
        }
        if (!draw_mapped(fig, style, quarter, &scratch))
            return 0;
    }
    return 1;
}
