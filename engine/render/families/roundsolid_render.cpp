// Cylinders, cones and spheres.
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

}  // namespace

extern const RenderFamilyOps roundsolid_render_ops = [] {
    RenderFamilyOps ops = {};
    ops.draw = roundsolid_draw;
    return ops;
}();
