// Question groups: the frame with its boxes through the question frame
// slot, then each answer text with its own style, its marks carried to the
// group. An answer being edited is drawn first, in the group's style, and
// the frame waits for the edit to end.
#include "kernel/dispatch.h"
#include "kernel/figure.h"
#include "kernel/kinds/composite.h"
#include "kernel/object_style.h"
#include "render/draw_slots.h"
#include "render/families/mcq_render.h"
#include "render/render_emit.h"
#include "render/render_family_table.h"
#include "render/render_pass.h"

namespace {

void group_draw(RenderContext* ctx, FigObject* group, const ObjGeometry*, DrawStyle* style)
{
    Figure* fig = ctx->figure;
    if (!fig_has_draw_slot(fig, DRAW_MCQ_FRAME))
        return;
    int32_t count = 0;
    FigObject** members = obj_get_members(group, &count);
    FigObject* edited = nullptr;
    for (int32_t i = 1; i < count; ++i)
        if (members[i] == fig->edit_text)
            edited = members[i];
    if (edited)
        render_answer(fig, edited, style);
    else
        render_question(fig, group, style, true);
    for (int32_t i = 0; i < count; ++i) {
        DrawStyle own;
        if (members[i] == edited || !fig_get_object_style(&own, fig, members[i]))
            continue;
        render_answer(fig, members[i], &own);
    }
}

}  // namespace

extern const RenderFamilyOps mcqgroup_render_ops = [] {
    RenderFamilyOps ops = {};
    ops.draw = group_draw;
    return ops;
}();
