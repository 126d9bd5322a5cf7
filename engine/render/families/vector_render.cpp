// Vectors: an arrow when the head is in the area, else a plain segment.
#include <cmath>

#include "kernel/accessors.h"
#include "kernel/dispatch.h"
#include "kernel/kind_table.h"
#include "kernel/style.h"
#include "render/render_emit.h"
#include "render/render_family_table.h"
#include "render/render_pass.h"

namespace {

constexpr double kSameEnd = 1e-8;

bool same_point(const Vec2& a, const Vec2& b)
{
    return std::fabs(a.x - b.x) <= kSameEnd && std::fabs(a.y - b.y) <= kSameEnd;
}

void vector_draw(RenderContext* ctx, FigObject* obj, const ObjGeometry* geom, DrawStyle* style)
{
    if (geom->crossings.count < 2)
        return;
    DrawStyle s = *style;
    if (obj->kind == KIND_VECTOR_2P && s.arrowshape == 0)
        s.arrowshape = 1;
    const Vec2& a = geom->crossings.points[0];
    const Vec2& b = geom->crossings.points[1];
    Vec2 tail{}, head{};
    // A head cut off by the area would put a false arrow at the area's edge.
    if (obj_get_vector_points(obj, &tail, &head) && same_point(head, b))
        render_arrow(&s, ctx->figure, &a, &b);
    else
        render_segment(ctx->figure, &a, &b, &s);
}

}  // namespace

extern const RenderFamilyOps vector_render_ops = [] {
    RenderFamilyOps ops = {};
    ops.draw = vector_draw;
    return ops;
}();
