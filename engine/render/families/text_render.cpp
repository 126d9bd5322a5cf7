// Texts: drawn at their place with their markup; a cell is drawn by its
// table.
#include "kernel/dispatch.h"
#include "kernel/kind_table.h"
#include "render/render_emit.h"
#include "render/render_family_table.h"
#include "render/render_pass.h"

namespace {

int text_shows(Figure*, FigObject* text)
{
    return obj_is_cell_text(text) ? 0 : 1;
}

void text_draw(RenderContext* ctx, FigObject* text, const ObjGeometry*, DrawStyle* style)
{
    render_text(text, ctx->figure, ctx->flags[RF_INNER], style);
}

}  // namespace

extern const RenderFamilyOps text_render_ops = [] {
    RenderFamilyOps ops = {};
    ops.shows = text_shows;
    ops.draw = text_draw;
    return ops;
}();
