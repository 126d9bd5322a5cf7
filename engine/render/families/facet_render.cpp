// Facets of solids and nets.
#include "render/render_emit.h"
#include "render/render_family_table.h"
#include "render/render_pass.h"

namespace {

// Passes the facet straight to render_facet, with the pass's inner flag telling it how to treat
// inner edges; no state is kept.
void facet_draw(RenderContext* ctx, FigObject* facet, const ObjGeometry*, DrawStyle* style)
{
    render_facet(facet, ctx->figure, ctx->flags[RF_INNER], style);
}

}  // namespace

extern const RenderFamilyOps facet_render_ops = [] {
    RenderFamilyOps ops = {};
    ops.draw = facet_draw;
    return ops;
}();
