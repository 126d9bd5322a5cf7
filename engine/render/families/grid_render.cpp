// Grids (kind 59): the filled area, the lines of both directions and the
// frame, or the tool icon for a grid of size 0.
#include "render/families/grid_render.h"

#include <climits>
#include <cmath>
#include <utility>

#include "kernel/coordsys_access.h"
#include "kernel/figure.h"
#include "kernel/geometry/geo_vec.h"
#include "kernel/kind_table.h"
#include "kernel/kinds/grid.h"
#include "kernel/object.h"
#include "kernel/style.h"
#include "render/draw_slots.h"
#include "render/render_emit.h"
#include "render/render_family_table.h"
#include "render/render_pass.h"

using namespace geo_vec;

namespace {

const double kEdgeTolerance = 1e-8;
// Lines of a one-point system never come closer than this (figure units
// per unit vector), whatever its axes.
const double kMinAxisSeparation = 0.2;

// Style bits that decide whether the grid lines show besides hasgridlines.
const uint32_t kGridLineBits = 0x2u | 0x800000u;
// Bits that a grid line does not take from the grid (selection and
// emphasis marks belong to the grid as a whole).
const uint32_t kLineDroppedBits = 0x1u | 0x8u | 0x200u | 0x4000u | 0x80000u;

bool finite(const Vec2& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y);
}

bool unit_vector(Vec2* v)
{
    const double l = length(*v);
    if (!(l > 0.0) || !std::isfinite(l))
        return false;
    *v = scale(*v, 1.0 / l);
    return true;
}

// A system placed by one point keeps whatever axes were last set, so they
// may lie nearly along each other; the graduation steps are then widened
// until neighbouring lines stay kMinAxisSeparation apart.
void widen_close_units(FigObject* system, Vec2 u, Vec2 v, Vec2* units)
{
    if (!system || system->parent_count != 1 || !obj_is_point(obj_parent_at(system, 0)))
        return;
    if (!unit_vector(&u) || !unit_vector(&v))
        return;
    // |u × v| of unit vectors: the distance of either tip from the other's
    // line.
    const double d = std::fabs(cross(u, v));
    if (!(d > 0.0) || d >= kMinAxisSeparation)
        return;
    if (v.x != 0.0)
        units->x *= kMinAxisSeparation / d;
    if (u.x != 0.0)
        units->y *= kMinAxisSeparation / d;
}

void draw_icon(Figure* fig, const Vec2& position, const DrawStyle* style)
{
    const double side = fig_view_length(fig, 1.5);
    fig_button_image(fig, "grid_tool", fig_view_x(fig, position.x) - 5.0,
                     fig_view_y(fig, position.y) + side / 2.0 - 3.5, side, side, style);
}

// The area as two triangles whose shared diagonal is the only inner edge.
void fill_area(Figure* fig, const Vec2* corners, const DrawStyle* style)
{
    DrawStyle fill = *style;
    fill.flags &= ~kGridLineBits;
    const double outline[8] = {corners[0].x, corners[0].y, corners[1].x, corners[1].y,
                               corners[2].x, corners[2].y, corners[3].x, corners[3].y};
    const double triangles[12] = {corners[0].x, corners[0].y, corners[1].x, corners[1].y, corners[2].x, corners[2].y,
                                  corners[2].x, corners[2].y, corners[3].x, corners[3].y, corners[0].x, corners[0].y};
    const int32_t flags[6] = {1, 1, 0, 1, 1, 0};
    render_filled_polygon(4, fig, outline, 2, triangles, flags, &fill);
}

// The closed outline, with a pen that does not show: the frame is there for
// the host's halo and hover marks, not as a stroke of its own.
void draw_frame(Figure* fig, const Vec2* corners, const DrawStyle* style)
{
    DrawStyle frame = *style;
    frame.pencolor[3] = 0.0;
    frame.pensize = 0.0;
    frame.filled = 0;
    double outline[10];
    for (int i = 0; i < 5; ++i) {
        outline[2 * i] = corners[i % 4].x;
        outline[2 * i + 1] = corners[i % 4].y;
    }
    render_polyline(fig, 5, outline, &frame);
}

// The part of the line p + t·d inside the rectangle, as its parameters;
// false when the line misses it.
bool clip_line(const Vec2& p, const Vec2& d, const double* rect, double* t0, double* t1)
{
    double lo = -INFINITY, hi = INFINITY;
    const double pc[2] = {p.x, p.y};
    const double dc[2] = {d.x, d.y};
    for (int k = 0; k < 2; ++k) {
        const double min = rect[k], max = rect[k + 2];
        if (dc[k] == 0.0) {
            if (pc[k] < min - kEdgeTolerance || pc[k] > max + kEdgeTolerance)
                return false;
            continue;
        }
        double a = (min - pc[k]) / dc[k], b = (max - pc[k]) / dc[k];
        if (a > b)
            std::swap(a, b);
        lo = std::fmax(lo, a);
        hi = std::fmin(hi, b);
    }
    *t0 = lo;
    *t1 = hi;
    return lo <= hi;
}

Vec2 clamped_point(const Vec2& p, const Vec2& d, double t, const double* rect)
{
    return Vec2{std::fmin(std::fmax(p.x + t * d.x, rect[0]), rect[2]),
                std::fmin(std::fmax(p.y + t * d.y, rect[1]), rect[3])};
}

}  // namespace

int render_grid(Figure* fig, FigObject* grid, const DrawStyle* style, const double* area)
{
    if (!fig || !grid || !style)
        return 0;
    Vec2 corners[4], position;
    double width = 0.0, height = 0.0;
    if (!obj_get_grid_corners(grid, corners) || !obj_get_grid_size(grid, &width, &height) ||
        !obj_get_grid_position(grid, &position))
        return 0;
    if (width == 0.0 && height == 0.0) {
        draw_icon(fig, position, style);
        return 1;
    }
    Vec2 origin, u, v, units;
    if (!obj_get_coordsystem_origin(grid, &origin) || !obj_get_coordsystem_axes(grid, &u, &v))
        return 0;
    obj_get_coordsystem_grad_steps(grid, &units);

    const bool lines = style->hasgridlines || (style->flags & kGridLineBits);
    if (lines)
        widen_close_units(obj_get_coordsystem(grid), u, v, &units);
    if (obj_coordsystem_is_degenerate(grid))
        return 1;

    const Vec2 step_x = scale(u, units.x);
    const Vec2 step_y = scale(v, units.y);
    double rect[4] = {corners[0].x, corners[0].y, corners[0].x, corners[0].y};
    for (const Vec2& c : corners) {
        rect[0] = std::fmin(rect[0], c.x);
        rect[1] = std::fmin(rect[1], c.y);
        rect[2] = std::fmax(rect[2], c.x);
        rect[3] = std::fmax(rect[3], c.y);
    }
    if (style->filled)
        fill_area(fig, corners, style);
    if (lines) {
        DrawStyle line_style = *style;
        line_style.flags &= ~kLineDroppedBits;
        render_grid_lines(&origin, &step_x, &step_y, rect, &line_style, fig, area);
        render_grid_lines(&origin, &step_y, &step_x, rect, &line_style, fig, area);
    }
    draw_frame(fig, corners, style);
    return 1;
}

int32_t render_grid_lines(const Vec2* origin, const Vec2* step, const Vec2* direction, const double* rect,
                          const DrawStyle* style, Figure* fig, const double* area)
{
    if (!origin || !step || !direction || !rect || !style || !fig)
        return 0;
    if (!finite(*origin) || !finite(*step) || !finite(*direction))
        return 0;
    // The enumeration runs over the part of the grid that is being drawn.
    double clip[4] = {rect[0], rect[1], rect[2], rect[3]};
    if (area) {
        clip[0] = std::fmax(clip[0], area[0]);
        clip[1] = std::fmax(clip[1], area[1]);
        clip[2] = std::fmin(clip[2], area[2]);
        clip[3] = std::fmin(clip[3], area[3]);
    }
    for (double c : clip) {
        if (!std::isfinite(c))
            return 0;
    }
    if (clip[0] > clip[2] || clip[1] > clip[3])
        return 0;

    // The direction points upwards (or along +x for horizontal lines): the
    // first end of each segment is its top end, or its left end.
    Vec2 d = *direction;
    if (d.y < 0.0 || (d.y == 0.0 && d.x < 0.0))
        d = scale(d, -1.0);
    const Vec2 a = *step;
    const double area_ad = cross(a, d);
    const double d_length = length(d);
    if (area_ad == 0.0 || !(d_length > 0.0))
        return 0;
    // Lines closer than a pixel would only paint the area over.
    const double spacing = std::fabs(area_ad) / d_length;
    if (!(fig_view_length(fig, spacing) >= 1.0))
        return 0;

    // Line k holds the points P with cross(P − O, d) = k·cross(a, d); the
    // lines crossing the clip rectangle have k between the extremes that its
    // corners give.
    double k_min = INFINITY, k_max = -INFINITY;
    for (int i = 0; i < 4; ++i) {
        const Vec2 corner{clip[(i & 1) ? 2 : 0], clip[(i & 2) ? 3 : 1]};
        const double k = cross(sub(corner, *origin), d) / area_ad;
        k_min = std::fmin(k_min, k);
        k_max = std::fmax(k_max, k);
    }
    const double slack = kEdgeTolerance / spacing;
    const double first = std::ceil(k_min - slack);
    const double last = std::floor(k_max + slack);
    // More lines than a count can hold cannot be meant to be drawn.
    if (!(first <= last) || last - first >= static_cast<double>(INT32_MAX))
        return 0;

    int32_t drawn = 0;
    const int32_t count = static_cast<int32_t>(last - first) + 1;
    for (int32_t i = 0; i < count; ++i) {
        const double k = first + i;
        const Vec2 p{origin->x + k * a.x, origin->y + k * a.y};
        double t0, t1;
        if (!clip_line(p, d, rect, &t0, &t1))
            continue;
        const Vec2 top = clamped_point(p, d, d.y == 0.0 ? t0 : t1, rect);
        const Vec2 bottom = clamped_point(p, d, d.y == 0.0 ? t1 : t0, rect);
        render_segment(fig, &top, &bottom, style);
        ++drawn;
    }
    return drawn;
}

namespace {

void grid_draw(RenderContext* ctx, FigObject* grid, const ObjGeometry*, DrawStyle* style)
{
    render_grid(ctx->figure, grid, style, ctx->area);
}

}  // namespace

extern const RenderFamilyOps grid_render_ops = [] {
    RenderFamilyOps ops = {};
    ops.draw = grid_draw;
    return ops;
}();
