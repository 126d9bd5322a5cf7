// Fractions and fraction zones: the halo, which a valued zone's text drops
// while a choosing tool runs.
#include "kernel/dispatch.h"
#include "kernel/figure.h"
#include "kernel/kinds/fraction.h"
#include "kernel/object_style.h"
#include "kernel/style.h"
#include "kernel/tool_commands.h"
#include "render/draw_slots.h"
#include "render/render_emit.h"
#include "render/render_family_table.h"
#include "render/render_pass.h"

namespace {

// Draws the halo of a fraction or fraction zone, provided the host has a slot for it. During the
// two choosing tools, a zone may first lose its valued flag, so the halo is drawn from the style
// as changed here.
void fraction_draw(RenderContext* ctx, FigObject* fraction, const ObjGeometry*, DrawStyle* style)
{
    Figure* fig = ctx->figure;
    if (!fig_has_draw_slot(fig, DRAW_RECT_HALO))
        return;
    if (fraction->kind == KIND_FRACTION_ZONE &&
        (fig->current_tool == TOOL_CMD_VALUABLE_CHOOSE || fig->current_tool == TOOL_CMD_RESETABLE_CHOOSE)) {
        FigObject* zone_text = obj_get_fraction_zone_text(fraction);
        // Both the zone's text and the zone's style must be valued. The cleared style is also set
        // on the object, not just used for this halo.
        if (zone_text && (zone_text->state & STATE_VALUED) && (style->flags & STYLE_FLAG_VALUED)) {
            style->flags &= ~STYLE_FLAG_VALUED;
            fig_set_object_style(fig, style, fraction);
        }
    }
    render_fraction_halo(fraction, fig, style);
}

}  // namespace

extern const RenderFamilyOps fraction_render_ops = [] {
    RenderFamilyOps ops = {};
    ops.draw = fraction_draw;
    return ops;
}();
