// Loci: the emitted outline pieces.
#include "kernel/dispatch.h"
#include "render/render_emit.h"
#include "render/render_family_table.h"

namespace {

void locus_draw(RenderContext* ctx, FigObject*, const ObjGeometry* geom, DrawStyle* style)
{
    // The pieces come wholly from the emitted geometry in geom; the locus object is not consulted,
    // so its parameter stays unnamed.
    render_emitted_pieces(ctx, geom, style);
}

}  // namespace

extern const RenderFamilyOps locus_render_ops = [] {
    RenderFamilyOps ops = {};
    ops.draw = locus_draw;
    return ops;
}();
