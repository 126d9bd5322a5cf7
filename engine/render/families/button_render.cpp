// Buttons: the icon in its box, pressed while its tool is current.
#include "kernel/accessors.h"
#include "kernel/dispatch.h"
#include "kernel/util.h"
#include "render/render_emit.h"
#include "render/render_family_table.h"
#include "render/render_pass.h"
#include "objects/button_kind.h"

namespace {

void button_draw(RenderContext* ctx, FigObject* button, const ObjGeometry*, DrawStyle* style)
{
    // All three queries must succeed before the icon is fetched, so this early return has no
    // string to release.
    Figure* fig = ctx->figure;
    Vec2 centre{};
    double width = 0.0, height = 0.0, scale = 1.0;
    if (!obj_get_button_position(button, &centre) || !obj_get_button_size(button, &width, &height) ||
        !obj_get_button_scale(button, &scale))
        return;
    char* icon = nullptr;
    obj_get_button_icon(button, &icon);
    render_button_highlight(fig, button, style);
    // The size is multiplied by the button's scale while the centre stays put: a width of 40 at
    // scale 1.5 is passed as 60.
    render_button(icon, render_is_box_object(fig, button) ? 0 : 1, style, obj_get_button_option(button), centre.x, centre.y,
                  width * scale, height * scale, fig);
    // The icon text belongs to this function and is released once drawing is done.
    str_free(&icon);
}

}  // namespace

extern const RenderFamilyOps button_render_ops = [] {
    RenderFamilyOps ops = {};
    ops.draw = button_draw;
    return ops;
}();
