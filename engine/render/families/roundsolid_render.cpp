// Cylinders, cones and spheres.
#include <cmath>

#include "kernel/kinds/roundsolid.h"
#include "kernel/dispatch.h"
#include "kernel/kind_table.h"
#include "render/render_emit.h"
#include "render/render_family_table.h"
#include "render/render_pass.h"

namespace {

void roundsolid_draw(RenderContext* ctx, FigObject* obj, const ObjGeometry*, DrawStyle* style)
{
    Figure* fig = ctx->figure;
    if (obj_is_sphere(obj))
        render_sphere(fig, obj, style);
    else
        render_cylinder_or_cone(obj, fig, style);
}

// Zoomed in until no outline is left in the area: a cylinder or cone still
// stands over the area while its centre lies on the base, a sphere while it
// lies within half the radius of the sphere's centre.
void roundsolid_draw_covering(RenderContext* ctx, FigObject* obj, DrawStyle* style)
{
    Vec2 centre{};
    double radius = 0.0, height = 0.0;
    if (!obj_get_round_solid(obj, &centre, &radius, &height))
        return;
    const double gap = std::hypot((ctx->area[0] + ctx->area[2]) / 2.0 - centre.x,
                                  (ctx->area[1] + ctx->area[3]) / 2.0 - centre.y);
    if (gap > (obj_is_sphere(obj) ? radius / 2.0 : radius))
        return;
    roundsolid_draw(ctx, obj, nullptr, style);
}

}  // namespace

extern const RenderFamilyOps roundsolid_render_ops = [] {
    RenderFamilyOps ops = {};
    ops.draw = roundsolid_draw;
    ops.draw_covering = roundsolid_draw_covering;
    return ops;
}();
