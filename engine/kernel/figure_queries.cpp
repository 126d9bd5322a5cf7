/*
 * Answers small questions about a figure and stores a few of its settings, mostly by reading a
 * field or walking the object list once. Functions with an int result report failure as 0, but the
 * two emptiness tests return their answer that way. The calculator position setter and getter
 * share a flag that tells a stored position from none.
 */
#include "kernel/figure_queries.h"

#include <charconv>

#include "kernel/accessors.h"
#include "kernel/kind_table.h"
#include "kernel/figure.h"
#include "kernel/figure_settings.h"
#include "kernel/number_value.h"
#include "kernel/object.h"
#include "kernel/object_list.h"
#include "kernel/setters.h"
#include "kernel/text_buf.h"
#include "kernel/util.h"

int fig_layer_is_empty(Figure* fig, int32_t layer)
{
    // A missing figure or list also gives 0, so 0 does not prove that the layer holds an object.
    if (!fig || !fig->objects)
        return 0;
    for (FigObject* obj = fig->objects->first; obj; obj = obj->next)
        if (obj_in_layer(obj, layer))
            return 0;
    return 1;
}

int fig_selection_is_empty(Figure* fig)
{
    // Unlike the layer test, a missing figure counts as empty here.
    return !fig || fig->count_selected == 0 ? 1 : 0;
}

int fig_get_cursor_code(Figure* fig, int32_t* out)
{
    if (!fig || !out)
        return 0;
    *out = fig->pointer.cursor;
    return 1;
}

int fig_set_event_filter(Figure* fig, const char* text)
{
    if (!fig)
        return 0;
    // Null removes the filter and counts as success.
    if (!text) {
        mem_free_and_null(&fig->event_filter);
        return 1;
    }
    return str_assign(&fig->event_filter, text) ? 1 : 0;
}

int fig_set_calculator_modes(const FigCalcSettings* modes, Figure* fig)
{
    return fig_set_calc_settings(modes, fig);
}

int fig_get_calculator_modes(FigCalcSettings* out, Figure* fig)
{
    return fig_get_calc_settings(out, fig);
}

int fig_set_calculator_position(Figure* fig, double x, double y)
{
    if (!fig)
        return 0;
    fig->calculator_position_set = 1;
    fig->calculator_x = x;
    fig->calculator_y = y;
    // The position is kept in the figure even without a calculator object; an existing one is
    // moved at once.
    if (fig->calculator_object) {
        Vec2 position = {x, y};
        obj_set_calculator_position(fig->calculator_object, &position);
    }
    return 1;
}

int fig_get_calculator_position(Figure* fig, double* out_x, double* out_y)
{
    if (!fig || !out_x || !out_y)
        return 0;
    // With no position stored the outputs become 0, 0 and the result is 0, which sets this apart
    // from a stored origin.
    if (!fig->calculator_position_set) {
        *out_x = 0.0;
        *out_y = 0.0;
        return 0;
    }
    *out_x = fig->calculator_x;
    *out_y = fig->calculator_y;
    return 1;
}

int fig_get_score_value(Figure* fig, int32_t* out_flag, NumberValue* out_value)
{
    if (!fig || !out_flag || !out_value)
        return 0;
    *out_flag = 0;
    *out_value = NumberValue{};
    for (FigObject* obj = fig->objects ? fig->objects->first : nullptr; obj; obj = obj->next) {
        if (!(obj->state & STATE_SCORE))
            continue;
        if (obj_get_number_value(obj, out_value))
            *out_flag = 1;
        else
            *out_value = NumberValue{};
        // The first score object decides alone, even when its value cannot be read. The result is
        // 1 in that case too, so callers must check the flag.
        break;
    }
    return 1;
}

int fig_clear_number_texts(ObjectList* list)
{
    if (!list)
        return 0;
    for (FigObject* obj = list->first; obj; obj = obj->next)
        if (obj_is_built_number(obj))
            obj_set_number_input_text(obj, nullptr);
    return 1;
}

// Builds a list of ids in object order: valued objects 12 and 7 give "$12,$7". The caller owns the
// string; null means failure.
int fig_get_choose_result(Figure* fig, char** out)
{
    if (!out)
        return 0;
    *out = nullptr;
    if (!fig)
        return 0;
    TextBuf text = {};
    int ok = 1;
    for (FigObject* obj = fig->objects ? fig->objects->first : nullptr; ok && obj; obj = obj->next) {
        if (!(obj->state & STATE_VALUED))
            continue;
        char digits[16];
        // to_chars writes no terminator, so one byte is held back for it.
        std::to_chars_result r = std::to_chars(digits, digits + sizeof digits - 1, obj->id);
        *r.ptr = '\0';
        ok = (text.length == 0 || buf_append_char(',', &text)) && buf_append_char('$', &text) &&
             buf_append(digits, &text);
    }
    char* result = ok ? buf_detach(&text) : nullptr;
    if (ok && !result)
        result = str_dup("");  // nothing chosen
    buf_free(&text);
    *out = result;
    return result ? 1 : 0;
}

bool fig_is_capturing(Figure* fig)
{
    return fig && fig->sequence_recording;
}
