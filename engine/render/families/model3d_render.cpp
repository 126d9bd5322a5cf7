// 3D models: the model over its four corners at its depth.
#include "kernel/accessors.h"
#include "kernel/dispatch.h"
#include "kernel/util.h"
#include "render/render_emit.h"
#include "render/render_family_table.h"
#include "render/render_pass.h"

namespace {

void model3d_draw(RenderContext* ctx, FigObject* model, const ObjGeometry*, DrawStyle* style)
{
    Figure* fig = ctx->figure;
    Vec2 quad[4];
    double depth = 0.0;
    char* name = nullptr;
    // One call gives both corners and depth, and the name is fetched only once that has succeeded.
    // No return follows this line, so the name always reaches str_free below.
    if (!obj_get_model3_corners(model, quad, &depth) || !obj_get_model3_file(model, &name))
        return;
    double corners[8];
    render_flatten(quad, 4, corners);
    render_model(name, style, depth, fig, corners);
    // The name is owned here and must outlive the render_model call.
    str_free(&name);
}

}  // namespace

extern const RenderFamilyOps model3d_render_ops = [] {
    RenderFamilyOps ops = {};
    ops.draw = model3d_draw;
    return ops;
}();
