// Calculators: the pass remembers the last one it meets, which the host
// draws over the figure.
#include "render/render_family_table.h"
#include "render/render_pass.h"

namespace {

void calculator_draw(RenderContext* ctx, FigObject* calculator, const ObjGeometry*, DrawStyle*)
{
    ctx->calculator = calculator;
}

}  // namespace

extern const RenderFamilyOps calculator_render_ops = [] {
    RenderFamilyOps ops = {};
    ops.draw = calculator_draw;
    return ops;
}();
