// The small drawing routines shared by the per-kind, widget and grid
// drawing: each converts figure units to view pixels and calls one slot.
#include <cmath>
#include <initializer_list>

#include "kernel/figure.h"
#include "kernel/style.h"
#include "kernel/util.h"
#include "render/draw_slots.h"
#include "render/render_emit.h"

namespace {

// Room for the usual sizes on the stack; larger lists go to the heap.
enum { POLYLINE_STACK_POINTS = 256, POLYGON_STACK_ENTRIES = 512 };

// A buffer of doubles on the stack up to N, on the heap beyond.
template <int N>
struct Doubles {
    double local[N];
    double* data = local;
    bool ok = true;

    // Callers must test ok before using data, which is null after a failed allocation. With N =
    // 512, 512 doubles stay in local and 513 go to the heap.
    explicit Doubles(int64_t count)
    {
        if (count > N) {
            data = static_cast<double*>(mem_realloc(sizeof(double) * static_cast<size_t>(count), nullptr));
            ok = data != nullptr;
        }
    }
    ~Doubles()
    {
        // A pointer other than local is the only mark that the buffer came from mem_realloc and
        // has to be released.
        if (data != local)
            mem_free(data);
    }
    // data may point into the object's own local array, so a member-wise copy would refer to
    // another object's storage, or free the same heap block twice.
    Doubles(const Doubles&) = delete;
    Doubles& operator=(const Doubles&) = delete;
};

// The same buffer for 32-bit integers, under the same rules: test ok first, and no copies.
template <int N>
struct Ints {
    int32_t local[N];
    int32_t* data = local;
    bool ok = true;

    explicit Ints(int64_t count)
    {
        if (count > N) {
            data = static_cast<int32_t*>(mem_realloc(sizeof(int32_t) * static_cast<size_t>(count), nullptr));
            ok = data != nullptr;
        }
    }
    ~Ints()
    {
        if (data != local)
            mem_free(data);
    }
    Ints(const Ints&) = delete;
    Ints& operator=(const Ints&) = delete;
};

// Writes two doubles at out; callers pack several points by stepping out by 2 for each.
void to_view(const Figure* fig, double x, double y, double* out)
{
    out[0] = fig_view_x(fig, x);
    out[1] = fig_view_y(fig, y);
}

}  // namespace

void render_point(Figure* fig, const Vec2* point, const DrawStyle* style)
{
    if (!fig || !point || !style)
        return;
    fig_draw_point(fig, fig_view_x(fig, point->x), fig_view_y(fig, point->y), style, 0);
}

void render_segment(Figure* fig, const Vec2* p1, const Vec2* p2, const DrawStyle* style)
{
    if (!fig || !p1 || !p2 || !style)
        return;
    double v[4];
    to_view(fig, p1->x, p1->y, v);
    to_view(fig, p2->x, p2->y, v + 2);
    // When the segment call answers 0, the same four doubles go out as a two-point polyline. The 4
    // counts doubles, not points.
    if (!fig_draw_segment(fig, v[0], v[1], v[2], v[3], style, 0))
        fig_draw_polyline(fig, 4, v, style);
}

void render_arrow(const DrawStyle* style, Figure* fig, const Vec2* from, const Vec2* to)
{
    if (!fig || !from || !to || !style)
        return;
    double v[4];
    to_view(fig, from->x, from->y, v);
    to_view(fig, to->x, to->y, v + 2);
    // Nothing more is done once the arrow call has succeeded, nor when there is no segment slot to
    // build the arrow from.
    if (fig_draw_arrow_segment(fig, v[0], v[1], v[2], v[3], style, 0) || !fig_has_draw_slot(fig, DRAW_SEGMENT))
        return;
    // Without an arrow slot: the shaft and two barbs a quarter unit long.
    Vec2 d{to->x - from->x, to->y - from->y};
    double length = std::hypot(d.x, d.y);
    // Coinciding ends leave d at zero instead of dividing by zero; both barbs then shrink to the
    // tip.
    if (length > 0.0) {
        d.x /= length;
        d.y /= length;
    }
    fig_draw_segment(fig, v[0], v[1], v[2], v[3], style, 0);
    const Vec2 normal{d.y, -d.x};
    for (double side : {1.0, -1.0}) {
        // Each barb ends 0.25 back along the shaft and 0.0875 to one side, in figure units
        // whatever the shaft's length. For an arrow from (0, 0) to (1, 0), d is (1, 0) and normal
        // (0, -1), so the barbs run from the tip to (0.75, -0.0875) and (0.75, 0.0875).
        Vec2 barb{to->x - 0.25 * d.x + side * 0.0875 * normal.x, to->y - 0.25 * d.y + side * 0.0875 * normal.y};
        fig_draw_segment(fig, v[2], v[3], fig_view_x(fig, barb.x), fig_view_y(fig, barb.y), style, 0);
    }
}

void render_axis(const DrawStyle* style, double period, const Vec2* p1, Figure* fig, const Vec2* p2,
                 const Vec2* anchor)
{
    if (!fig || !p1 || !p2 || !anchor || !style)
        return;
    double v[6];
    to_view(fig, p1->x, p1->y, v);
    to_view(fig, p2->x, p2->y, v + 2);
    to_view(fig, anchor->x, anchor->y, v + 4);
    // The period and 0.15 are lengths, not positions, so they go through fig_view_length, while
    // the three points go through to_view. There is no fallback to other slots here.
    fig_draw_dashed_segment(fig, v[0], v[1], v[2], v[3], v[4], v[5], fig_view_length(fig, period),
                            fig_view_length(fig, 0.15), style, 0);
}

void render_polyline(Figure* fig, int32_t count, const double* points, const DrawStyle* style)
{
    if (!fig || !points || !style || count < 1)
        return;
    // The slots are looked up first, so that no buffer is filled for a host that can draw neither
    // polylines nor segments.
    const bool polyline = fig_has_draw_slot(fig, DRAW_POLYLINE);
    if (!polyline && !fig_has_draw_slot(fig, DRAW_SEGMENT))
        return;
    // Each point takes two doubles, so up to 256 points stay on the stack. The product is formed
    // in 64 bits because doubling a large count could overflow 32.
    Doubles<2 * POLYLINE_STACK_POINTS> view(2 * static_cast<int64_t>(count));
    if (!view.ok)
        return;
    for (int32_t i = 0; i < count; ++i)
        to_view(fig, points[2 * i], points[2 * i + 1], view.data + 2 * i);
    if (polyline) {
        fig_draw_polyline(fig, 2 * count, view.data, style);
        return;
    }
    // Three points give two segments, 0-1 and 1-2. A single point gives none here, though the
    // polyline slot above would still receive it.
    for (int32_t i = 0; i + 1 < count; ++i)
        fig_draw_segment(fig, view.data[2 * i], view.data[2 * i + 1], view.data[2 * i + 2], view.data[2 * i + 3],
                         style, 0);
}

void render_polyline_pieces(Figure* fig, int32_t count, const double* pairs, const DrawStyle* style)
{
    if (!fig || !pairs || !style || count < 2)
        return;
    const bool polyline = fig_has_draw_slot(fig, DRAW_POLYLINE);
    if (!polyline && !fig_has_draw_slot(fig, DRAW_SEGMENT))
        return;
    // count is in points, two to a segment and so four doubles to a pair; an odd last point is
    // ignored.
    const int32_t pair_count = count / 2;
    if (!polyline) {
        for (int32_t i = 0; i < pair_count; ++i) {
            const Vec2 a{pairs[4 * i], pairs[4 * i + 1]};
            const Vec2 b{pairs[4 * i + 2], pairs[4 * i + 3]};
            render_segment(fig, &a, &b, style);
        }
        return;
    }
    // A piece grows while the next pair starts where the piece ends.
    Doubles<2 * POLYGON_STACK_ENTRIES> piece(2 * static_cast<int64_t>(count));
    if (!piece.ok)
        return;
    int32_t n = 0;
    for (int32_t i = 0; i < pair_count; ++i) {
        const double* p = pairs + 4 * i;
        // The gap is measured in figure units, before conversion. The negated form also starts a
        // new piece when a coordinate is NaN, since such comparisons are false. Pairs (0,0)-(1,0),
        // (1,0)-(2,0), (5,0)-(6,0) give one piece of three points and one of two.
        if (n > 0 && !(std::fabs(p[0] - piece.data[2 * n - 2]) <= 1e-8 &&
                       std::fabs(p[1] - piece.data[2 * n - 1]) <= 1e-8)) {
            render_polyline(fig, n, piece.data, style);
            n = 0;
        }
        if (n == 0) {
            piece.data[0] = p[0];
            piece.data[1] = p[1];
            n = 1;
        }
        // Only the end point is added, since the pair's start already stands in the piece as its
        // first point or the previous end.
        piece.data[2 * n] = p[2];
        piece.data[2 * n + 1] = p[3];
        ++n;
    }
    // The loop draws a piece only when the next one begins, so the last is still waiting here.
    if (n > 0)
        render_polyline(fig, n, piece.data, style);
}

void render_filled_polygon(int32_t count, Figure* fig, const double* points, int32_t triangle_count,
                           const double* triangles, const int32_t* edge_flags, const DrawStyle* style)
{
    if (!fig || !points || !style || count < 3 || !fig_has_draw_slot(fig, DRAW_TRIANGLES))
        return;
    // Zero triangles are allowed, with both arrays missing; the outline then goes out alone.
    if (triangle_count < 0 || (triangle_count > 0 && (!triangles || !edge_flags)))
        return;
    // The outline is one segment per edge, closed back to the first point.
    Doubles<POLYGON_STACK_ENTRIES> outline(4 * static_cast<int64_t>(count));
    Doubles<POLYGON_STACK_ENTRIES> tris(6 * static_cast<int64_t>(triangle_count));
    Ints<POLYGON_STACK_ENTRIES> flags(3 * static_cast<int64_t>(triangle_count));
    if (!outline.ok || !tris.ok || !flags.ok)
        return;
    for (int32_t i = 0; i < count; ++i) {
        // The modulo closes the outline: with count 4, edge 3 runs from point 3 to point 0.
        const int32_t j = (i + 1) % count;
        to_view(fig, points[2 * i], points[2 * i + 1], outline.data + 4 * i);
        to_view(fig, points[2 * j], points[2 * j + 1], outline.data + 4 * i + 2);
    }
    for (int32_t t = 0; t < triangle_count; ++t) {
        // Corner k of triangle t has its point at 6t + 2k and its flag at 3t + k; the flags are
        // copied unchanged and must stay in step with the corners.
        for (int32_t k = 0; k < 3; ++k) {
            to_view(fig, triangles[6 * t + 2 * k], triangles[6 * t + 2 * k + 1], tris.data + 6 * t + 2 * k);
            flags.data[3 * t + k] = edge_flags[3 * t + k];
        }
    }
    // The counts are array entries, not shapes: a four-point outline with two triangles passes 16,
    // 12 and 6.
    fig_draw_triangles(fig, 4 * count, outline.data, 6 * triangle_count, tris.data, 3 * triangle_count, flags.data,
                       style);
}

void render_disc(Figure* fig, const Vec2* centre, const DrawStyle* style, double radius)
{
    if (!fig || !centre || !style)
        return;
    // The radius is scaled as a length; sending it through fig_view_x would treat it as a
    // position.
    fig_draw_disc(fig, fig_view_x(fig, centre->x), fig_view_y(fig, centre->y), fig_view_length(fig, radius), style);
}

void render_image(Figure* fig, const double* corners, const char* media, const DrawStyle* style, int32_t box)
{
    if (!fig || !corners || !style)
        return;
    double v[8];
    for (int i = 0; i < 4; ++i)
        to_view(fig, corners[2 * i], corners[2 * i + 1], v + 2 * i);
    // The 8 is the number of doubles in v, four corners in the order given. media and box are
    // handed on unchanged.
    fig_draw_image(fig, media, 8, v, style, box);
}

void render_model(const char* model, const DrawStyle* style, double depth, Figure* fig, const double* corners)
{
    if (!fig || !corners || !style)
        return;
    double v[8];
    for (int i = 0; i < 4; ++i)
        to_view(fig, corners[2 * i], corners[2 * i + 1], v + 2 * i);
    // Only the corners and the depth are converted, the depth as a length so that it scales with
    // the view; model is passed on as given.
    fig_draw_model3d(fig, model, 8, v, fig_view_length(fig, depth), style);
}
