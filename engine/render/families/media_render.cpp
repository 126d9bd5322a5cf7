// Images and films: the picture over its four corners.
#include "kernel/accessors.h"
#include "kernel/dispatch.h"
#include "kernel/util.h"
#include "render/render_emit.h"
#include "render/render_family_table.h"
#include "render/render_pass.h"

// Stands outside the unnamed namespace and takes the figure directly, so it can be called without
// a RenderContext.
void render_media(Figure* fig, FigObject* media, const DrawStyle* style)
{
    Vec2 quad[4];
    char* name = nullptr;
    // The corners are asked for first, so a media object without them returns before any name is
    // fetched.
    if (!obj_get_media_corners(media, quad) || !obj_get_media_file(media, &name))
        return;
    double corners[8];
    // Four points become eight doubles, x before y.
    render_flatten(quad, 4, corners);
    render_image(fig, corners, name, style, render_is_box_object(fig, media) ? 1 : 0);
    // The name belongs to this function and is released only after the drawing call has used it.
    str_free(&name);
}

namespace {

void media_draw(RenderContext* ctx, FigObject* media, const ObjGeometry*, DrawStyle* style)
{
    render_media(ctx->figure, media, style);
}

}  // namespace

extern const RenderFamilyOps media_render_ops = [] {
    RenderFamilyOps ops = {};
    ops.draw = media_draw;
    ops.draw_covering = render_fill_when_inside;
    return ops;
}();
