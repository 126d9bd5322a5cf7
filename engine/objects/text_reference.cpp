#include "objects/text_reference.h"

#include "kernel/accessors.h"
#include "kernel/figure_state.h"
#include "kernel/kind_table.h"
#include "kernel/object.h"
#include "kernel/object_roles.h"

FigObject* txt_reference_at_point(const Vec2* point, Figure* fig, FigObject* text)
{
    if (!point || !fig || !text || !obj_is_text(text) || obj_is_mcq_answer(text) ||
        fig_object_pick_blocked(text, fig))
        return nullptr;
    FigObject* expression = nullptr;
    if (obj_label_expression(text, &expression))
        return expression;
    return text->reference_count == 1 ? text->references[0].target : nullptr;
}
