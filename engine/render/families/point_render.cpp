// Points: a mark at the emitted place.
#include "kernel/dispatch.h"
#include "render/render_emit.h"
#include "render/render_family_table.h"
#include "render/render_pass.h"

namespace {

void point_draw(RenderContext* ctx, FigObject*, const ObjGeometry* geom, DrawStyle* style)
{
    // The emitted place is the first crossing; any further ones are ignored, and with none the
    // point is not drawn.
    if (geom->crossings.count >= 1)
        render_point(ctx->figure, &geom->crossings.points[0], style);
}

}  // namespace

extern const RenderFamilyOps point_render_ops = [] {
    RenderFamilyOps ops = {};
    ops.draw = point_draw;
    return ops;
}();
