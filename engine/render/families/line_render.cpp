// Lines, rays, segments, edges and axes.
#include <cmath>

#include "kernel/coordsys_access.h"
#include "kernel/dispatch.h"
#include "kernel/figure.h"
#include "kernel/figure_tool_questions.h"
#include "kernel/geometry/geo_plane.h"
#include "kernel/kind_table.h"
#include "kernel/tool_commands.h"
#include "render/render_emit.h"
#include "render/render_family_table.h"
#include "render/render_pass.h"

namespace {

// An edge of a polygon shows only while it is being pointed at or a tool
// works with it; otherwise the polygon's own outline stands for it.
int line_shows(Figure* fig, FigObject* line)
{
    if (line->kind != KIND_EDGE)
        return 1;
    if (fig->current_tool == TOOL_CMD_POINTER && (line->state & STATE_DESIGNATED))
        return 1;
    return fig_tool_involves(fig, line, 1) ? 1 : 0;
}

void draw_line(RenderContext* ctx, const ObjGeometry* geom, const DrawStyle* style)
{
    const Vec2& a = geom->crossings.points[0];
    const Vec2& b = geom->crossings.points[1];
    if (!ctx->flags[RF_ARROWS_ON_LINES] || geom->shape == GEO_SEGMENT) {
        render_segment(ctx->figure, &a, &b, style);
        return;
    }
    render_arrow(style, ctx->figure, &a, &b);
    if (geom->shape == GEO_LINE)
        render_arrow(style, ctx->figure, &b, &a);
}

// The dashes of an axis fall on its graduations: one period is one step of
// the system along the axis, counted from the system's origin.
void draw_axis(RenderContext* ctx, FigObject* axis, const ObjGeometry* geom, const DrawStyle* style)
{
    Vec2 direction{}, origin{}, steps{1.0, 1.0};
    if (!obj_get_axis_vector(axis, &direction) || !obj_get_coordsystem_origin(axis, &origin))
        return;
    obj_get_coordsystem_grad_steps(axis, &steps);
    const double unit = obj_get_axis_index(axis) == 1 ? steps.y : steps.x;
    const double period = unit * std::hypot(direction.x, direction.y);
    render_axis(style, period, &geom->crossings.points[0], ctx->figure, &geom->crossings.points[1], &origin);
}

void line_draw(RenderContext* ctx, FigObject* obj, const ObjGeometry* geom, DrawStyle* style)
{
    if (geom->crossings.count < 2)
        return;
    if (obj->kind == KIND_AXIS)
        draw_axis(ctx, obj, geom, style);
    else
        draw_line(ctx, geom, style);
}

}  // namespace

extern const RenderFamilyOps line_render_ops = [] {
    RenderFamilyOps ops = {};
    ops.shows = line_shows;
    ops.draw = line_draw;
    return ops;
}();
