/*
 * Makes the live object for a replayed value or text input whose object exists only in the stage
 * text. Both entry points check their arguments, create the parts in the figure and keep each new
 * object in a small array. When a step fails, that array is walked backwards to delete what was
 * already made. The value or content comes from the input, while placement and size are read from
 * the parsed object.
 */
#include "document/seq_created_inputs.h"

#include <cmath>

#include "document/seq_bind.h"
#include "document/seq_replay.h"
#include "formats/seq_xml.h"
#include "kernel/accessors.h"
#include "kernel/figure.h"
#include "kernel/figure_context.h"
#include "kernel/kind_table.h"
#include "kernel/number_constructors.h"
#include "kernel/number_value.h"
#include "kernel/object.h"
#include "kernel/setters.h"
#include "kernel/util.h"
#include "objects/expression_kind.h"
#include "objects/fraction_build.h"
#include "objects/object_values.h"
#include "objects/text_kind.h"
#include "objects/text_layout.h"
#include "objects/text_services.h"
#include "tools/seq_capture.h"

namespace {

// Takes back what a failed creation had made, in reverse order.
void drop_made(Figure* fig, FigObject** made, int count)
{
    // A later entry may hang on an earlier one, as a label does on its number, so the dependents
    // go first. Null slots are parts that were not made.
    for (int i = count - 1; i >= 0; --i)
        if (made[i])
            fig_delete_object(&made[i], fig);
}

NumberValue value_of(double value, const char* type)
{
    NumberValue v{};
    v.value = value;
    v.value_type = seq_type_text_kind(type);
    return v;
}

// The label of the stage text's object where it stood.
void place_like(FigObject* label, FigObject* parsed)
{
    FigObject* parsed_label = nullptr;
    Vec2 at{};
    if (obj_number_label(parsed, &parsed_label) && obj_get_text_position(parsed_label, &at))
        obj_set_text_position(label, &at);
}

// The live object bound to the stage text object's first parent.
FigObject* live_parent(Figure* fig, FigObject* parsed)
{
    // The lookup may also answer with an object of the stage text. The flag tells the two apart,
    // because a live label must not hang on a parsed parent.
    FigObject* parent = parsed->parent_count == 1 ? parsed->parents[0] : nullptr;
    int is_parsed = 0;
    FigObject* live = parent ? seq_find_object(fig, parent->details->text_number, &is_parsed) : nullptr;
    return live && !is_parsed ? live : nullptr;
}

}  // namespace

int seq_create_value_object(Figure* fig, FigObject* parsed, const StepRecord* input)
{
    if (!fig || !parsed || !input || input->type != SEQ_OBJECT_VALUE || !std::isfinite(input->number_value))
        return 0;
    // Slot 0 is the number, slot 1 its label and slot 2 the denominator of a fraction.
    FigObject* made[3] = {};
    const NumberValue top = value_of(input->number_value, input->number_type);
    if (!fig_create_number_with_label(fig, &made[0], &made[1], &top))
        return 0;
    if (!input->fraction) {
        place_like(made[1], parsed);
        return 1;
    }
    const NumberValue bottom = value_of(input->den_value, input->den_type);
    // Creation takes only the bare value, so the type follows through the number record. The
    // fraction comes last, from two numbers that the figure already holds.
    made[2] = std::isfinite(input->den_value) ? obj_create_freenumber(fig->objects, bottom.value) : nullptr;
    if (!made[2] || !obj_set_number_record(made[2], &bottom) || !fig_adopt_new_object(fig, made[2]) ||
        !frac_make_from_numbers(fig, made[0], made[2])) {
        drop_made(fig, made, 3);
        return 0;
    }
    return 1;
}

int seq_create_text_object(Figure* fig, FigObject* parsed, const StepRecord* input)
{
    if (!fig || !parsed || !input || input->type != SEQ_TEXT || !input->text_def)
        return 0;
    FigObject* made[2] = {};
    FigObject* shown = nullptr;
    // A label on an expression that is not live needs that expression first, so it goes into slot
    // 0. A kind matched by no branch leaves slot 1 null, and the check below fails.
    if (obj_is_free_text(parsed)) {
        made[1] = obj_create_freetext(fig->objects);
    } else if (obj_is_label(parsed) && (shown = live_parent(fig, parsed))) {
        made[1] = obj_create_gluetext(fig->objects, 1, &shown);
    } else if (obj_is_label(parsed) && parsed->parent_count == 1 && obj_is_expression(parsed->parents[0])) {
        char* text = nullptr;
        if (obj_get_expression_text(parsed->parents[0], &text) && text)
            made[0] = obj_create_expression(fig->objects, text);
        mem_free(text);
        if (!made[0] || !fig_adopt_new_object(fig, made[0])) {
            drop_made(fig, made, 2);
            return 0;
        }
        made[1] = obj_create_gluetext(fig->objects, 1, &made[0]);
    }
    Vec2 at{};
    double w = 0, h = 0;
    if (!made[1] || !obj_get_text_position(parsed, &at) || !obj_set_text_position(made[1], &at) ||
        !obj_set_text_content(made[1], input->text_def) || !fig_adopt_new_object(fig, made[1])) {
        drop_made(fig, made, 2);
        return 0;
    }
    // An unreadable size is no failure. The layout is computed last because it depends on both
    // content and size.
    if (obj_get_text_size(parsed, &w, &h))
        obj_set_text_size(made[1], w, h);
    txt_mark_dirty(fig, made[1]);
    txt_update_layout(made[1], fig, 1);
    return 1;
}
