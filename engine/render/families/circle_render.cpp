// Circles and arcs: the disc when filled, then the visible arcs; the angle
// marks share the drawing.
#include <cmath>

#include "kernel/accessors.h"
#include "kernel/coordsys_access.h"
#include "kernel/dispatch.h"
#include "kernel/kind_table.h"
#include "kernel/style.h"
#include "render/render_arc.h"
#include "render/render_emit.h"
#include "render/render_family_table.h"
#include "render/render_pass.h"

namespace {

void set_frame(DrawStyle* style, const Vec2& origin, const Vec2& u, const Vec2& v)
{
    style->has_frame = 1;
    style->frame_origin[0] = origin.x;
    style->frame_origin[1] = origin.y;
    style->frame_xaxis[0] = u.x;
    style->frame_xaxis[1] = u.y;
    style->frame_yaxis[0] = v.x;
    style->frame_yaxis[1] = v.y;
}

// A circle in a coordinate system follows the system's axes: its radius is
// measured in the system, so it is drawn in the system's frame. The frame is
// scaled by the larger graduation step and the radius divided by it, which
// draws the same curve with better conditioned numbers.
bool frame_for(FigObject* obj, bool mark, bool pieces, DrawStyle* style, double* radius)
{
    FigObject* cs = obj_get_first_coordsystem(obj);
    if (!cs)
        return true;
    Vec2 origin{}, u{}, v{}, steps{1.0, 1.0};
    if (!obj_get_coordsystem_origin(cs, &origin) || !obj_get_coordsystem_axes(cs, &u, &v))
        return false;
    obj_get_coordsystem_grad_steps(cs, &steps);
    const double g = std::fmax(steps.x, steps.y) > 0.0 ? std::fmax(steps.x, steps.y) : 1.0;
    if (mark) {
        if (!render_normalise(&u) || !render_normalise(&v))
            return false;
        if (!pieces)
            set_frame(style, origin, u, v);
        return true;
    }
    *radius /= g;
    u = Vec2{u.x * g, u.y * g};
    v = Vec2{v.x * g, v.y * g};
    set_frame(style, origin, u, v);
    return true;
}

}  // namespace

void render_round_outline(RenderContext* ctx, FigObject* obj, const ObjGeometry* geom, DrawStyle* style)
{
    Figure* fig = ctx->figure;
    const bool mark = obj_is_anglemark(obj);
    Vec2 centre{};
    double radius = 0.0;
    if (!(mark ? obj_get_anglemark_center_radius(obj, &centre, &radius)
               : obj_get_circle_center_radius(obj, &centre, &radius)))
        return;
    const bool pieces = mark && geom->point_count > 0 && geom->points;
    DrawStyle s = *style;
    if (!frame_for(obj, mark, pieces, &s, &radius))
        return;
    if (s.filled && obj_is_circle(obj) && !obj_is_arc(obj))
        render_disc(fig, &centre, &s, radius);
    s.filled = 0;
    if (pieces)
        render_polyline_pieces(fig, geom->point_count, geom->points, &s);
    else if (geom->crossings.count == -1)
        render_full_circle(radius, &centre, fig, &s);
    else
        render_visible_arcs(fig, &geom->crossings, &centre, radius, &s);
}

extern const RenderFamilyOps circle_render_ops = [] {
    RenderFamilyOps ops = {};
    ops.draw = render_round_outline;
    ops.draw_covering = render_fill_when_inside;
    return ops;
}();
