// Containers: the box with its bars; a closed or opaque one hides what it
// holds.
#include "kernel/accessors.h"
#include "kernel/kinds/container.h"
#include "kernel/dispatch.h"
#include "kernel/figure_state.h"
#include "kernel/object_style.h"
#include "kernel/style.h"
#include "render/render_emit.h"
#include "render/render_family_table.h"
#include "render/render_pass.h"

namespace {

void outline_quad(Figure* fig, const Vec2* quad, const DrawStyle* style)
{
    double closed[10];
    render_flatten(quad, 4, closed);
    closed[8] = quad[0].x;
    closed[9] = quad[0].y;
    render_polyline(fig, 5, closed, style);
}

// The rectangle (filled when the style says so, with its two triangles when
// the pass asks for inner edges) and its outline; its three bars too unless
// it is move- or edit-locked.
void container_draw(RenderContext* ctx, FigObject* container, const ObjGeometry*, DrawStyle* style)
{
    Figure* fig = ctx->figure;
    const int inner = ctx->flags[RF_INNER];
    Vec2 quad[4];
    if (!obj_get_container_rect(container, quad))
        return;
    if (style->filled) {
        double corners[8];
        render_flatten(quad, 4, corners);
        // Two triangles across a diagonal: only the rectangle's sides are edges.
        const double triangles[12] = {quad[0].x, quad[0].y, quad[1].x, quad[1].y, quad[2].x, quad[2].y,
                                      quad[0].x, quad[0].y, quad[2].x, quad[2].y, quad[3].x, quad[3].y};
        const int32_t flags[6] = {1, 1, 0, 0, 1, 1};
        render_filled_polygon(4, fig, corners, inner ? 2 : 0, inner ? triangles : nullptr, inner ? flags : nullptr,
                              style);
    }
    outline_quad(fig, quad, style);
    if (obj_is_movelocked(fig, container) || obj_is_editlocked(fig, container))
        return;
    DrawStyle bar = *style;
    bar.pensize = 1.0;
    bar.flags &= ~(STYLE_FLAG_SELECTED | STYLE_FLAG_HIGHLIGHT);
    bar.filled = 0;
    int (*const bars[3])(FigObject*, Vec2*) = {obj_get_container_button_quad, obj_get_container_second_button_quad,
                                               obj_get_container_third_button_quad};
    for (auto* get : bars)
        if (get(container, quad))
            outline_quad(fig, quad, &bar);
}

// An undefined, reduced or opaque container hides what it holds.
int container_hides_members(FigObject* container)
{
    int32_t closed = 0, reduced = 0, opaque = 0;
    if (!obj_get_container_state(container, &closed, &reduced, &opaque))
        return 1;
    return reduced || opaque ? 1 : 0;
}

}  // namespace

extern const RenderFamilyOps container_render_ops = [] {
    RenderFamilyOps ops = {};
    ops.draw = container_draw;
    ops.hides_members = container_hides_members;
    return ops;
}();
