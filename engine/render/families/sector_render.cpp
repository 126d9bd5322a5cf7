// Sectors: the filled slice, the visible arcs and the straight sides.
#include <cmath>

#include "kernel/accessors.h"
#include "kernel/dispatch.h"
#include "kernel/style.h"
#include "render/render_arc.h"
#include "render/render_emit.h"
#include "render/render_family_table.h"
#include "render/render_pass.h"

namespace {

// Sectors: values[3] the start angle and values[4] the sweep, as circles
// give them; the visible arcs in crossings; the straight sides in points.
void sector_draw(RenderContext* ctx, FigObject* obj, const ObjGeometry* geom, DrawStyle* style)
{
    Figure* fig = ctx->figure;
    Vec2 centre{};
    double radius = 0.0;
    if (!obj_get_circle_sector_center_radius(obj, &centre, &radius))
        return;
    if (style->filled) {
        const double start = geom->values[3], end = geom->values[3] + geom->values[4];
        const Vec2 a{centre.x + radius * std::cos(start), centre.y + radius * std::sin(start)};
        const Vec2 b{centre.x + radius * std::cos(end), centre.y + radius * std::sin(end)};
        render_arc(&b, fig, &centre, &a, 1, ctx->flags[RF_INNER], style, radius, start, end);
    }
    DrawStyle s = *style;
    s.filled = 0;
    render_visible_arcs(fig, &geom->crossings, &centre, radius, &s);
    for (int32_t i = 0; geom->points && i + 1 < geom->point_count; i += 2) {
        const Vec2 a{geom->points[2 * i], geom->points[2 * i + 1]};
        const Vec2 b{geom->points[2 * i + 2], geom->points[2 * i + 3]};
        render_segment(fig, &a, &b, &s);
    }
}

}  // namespace

extern const RenderFamilyOps sector_render_ops = [] {
    RenderFamilyOps ops = {};
    ops.draw = sector_draw;
    return ops;
}();
