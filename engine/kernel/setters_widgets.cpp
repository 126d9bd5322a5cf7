// Typed setters of texts, buttons, media, calculators, sliders, questions,
// tables, charts, containers, expressions, macros, sequences and traces.
// Their records come with the text, widget, media, container, expression,
// macro and trace modules; until then these setters refuse, except where
// the kind alone decides the answer.

#include "kernel/setters.h"

#include "kernel/kinds/sequence.h"
#include "kernel/accessor_util.h"
#include "kernel/kinds/container.h"
#include "kernel/graph.h"
#include "kernel/dispatch.h"
#include "kernel/object.h"

// ---- Texts --------------------------------------------------------------------

// A cell text takes its place and size from its cell: it accepts both and
// stores nothing, so that whatever is built on it is still brought up to date.
static int cell_text_accepts(FigObject* obj)
{
    if (!obj || obj->kind != KIND_CELL_TEXT)
        return 0;
    obj_mark_changed(obj);
    return 1;
}

int obj_set_text_position(FigObject* obj, const Vec2* position)
{
    return acc_finite(position) ? cell_text_accepts(obj) : 0;
}

int obj_set_text_size(FigObject* obj, double /*width*/, double /*height*/)
{
    return cell_text_accepts(obj);
}

int obj_set_text_box_size(FigObject* /*obj*/, double /*width*/, double /*height*/)
{
    return 0;
}

int obj_set_text_content(FigObject* /*obj*/, const char* /*markup*/)
{
    return 0;
}

int obj_set_text_zone_numeric(FigObject* obj, int /*on*/)
{
    // Only a text zone keeps the flag, in its text data.
    if (!obj_is_text(obj) || obj->kind == KIND_TEXT_ZONE)
        return 0;
    obj_mark_changed(obj);
    return 1;
}

int obj_set_text_zone_number_record(FigObject* /*obj*/, const NumberValue* /*record*/)
{
    return 0;
}

int obj_clear_text_zone_number_mode(FigObject* /*obj*/)
{
    return 0;
}

int32_t obj_text_zone_number_mode(FigObject* /*obj*/)
{
    return 0;
}

int obj_set_glue_text_flag(FigObject* /*obj*/, int /*on*/)
{
    return 0;
}

int obj_set_glue_text_mode(FigObject* /*obj*/, int32_t /*value*/)
{
    return 0;
}

int32_t obj_get_text_option(FigObject* /*obj*/)
{
    return 0;
}

// ---- Buttons --------------------------------------------------------------------

int obj_set_button_position(FigObject* /*obj*/, const Vec2* /*position*/)
{
    return 0;
}

int obj_set_button_scale(FigObject* /*obj*/, double /*scale*/)
{
    return 0;
}

int obj_set_button_size(FigObject* /*obj*/, double /*width*/, double /*height*/)
{
    return 0;
}

int obj_set_button_type(FigObject* /*obj*/, int32_t /*type*/)
{
    return 0;
}

int obj_set_button_behaviour(FigObject* /*obj*/, int32_t /*behaviour*/)
{
    return 0;
}

int obj_set_button_icon(FigObject* /*obj*/, const char* /*name*/)
{
    return 0;
}

int obj_set_button_option(FigObject* /*obj*/, int32_t /*value*/)
{
    return 0;
}

int obj_set_button_script(FigObject* /*obj*/, const char* /*text*/)
{
    return 0;
}

int obj_trigger_button(FigObject* /*obj*/)
{
    return 0;
}

int obj_trigger_event(FigObject* /*obj*/, const char* /*event*/)
{
    return 0;
}

// ---- Media and 3D models ------------------------------------------------------

int obj_set_media_position(FigObject* /*obj*/, const Vec2* /*position*/, int32_t /*flags*/)
{
    return 0;
}

int obj_set_media_size(FigObject* /*obj*/, double /*width*/, double /*height*/)
{
    return 0;
}

int obj_set_media_file(FigObject* /*obj*/, const char* /*name*/)
{
    return 0;
}

int obj_set_model3_position(FigObject* /*obj*/, const Vec2* /*position*/, int32_t /*flags*/)
{
    return 0;
}

int obj_set_model3_size(FigObject* /*obj*/, double /*width*/, double /*height*/)
{
    return 0;
}

int obj_set_model3_depth(FigObject* /*obj*/, double /*depth*/)
{
    return 0;
}

int obj_set_model3_file(FigObject* /*obj*/, const char* /*name*/)
{
    return 0;
}

// ---- Calculators ------------------------------------------------------------------

enum : int32_t {
    CALC_KEY_FIRST = 1,
    CALC_KEY_CLEAR = 14,
    CALC_KEY_LAST = 37,
    CALC_KEY_OPERAND = 138,
};

int obj_set_calculator_position(FigObject* /*obj*/, const Vec2* /*position*/)
{
    return 0;
}

int obj_set_calculator_settings(FigObject* /*obj*/, const int32_t* /*words*/)
{
    return 0;
}

int obj_calculator_press_key(FigObject* obj, int32_t key)
{
    if (!obj_is_calculator(obj) || key < CALC_KEY_FIRST || key > CALC_KEY_LAST)
        return 0;
    return obj_handle_key(obj, key, nullptr) == 1 ? 1 : 0;
}

int obj_calculator_clear(FigObject* obj)
{
    return obj_calculator_press_key(obj, CALC_KEY_CLEAR);
}

int obj_calculator_enter_number(FigObject* number, FigObject* calculator)
{
    // Fraction bars and unit texts, which enter their whole fraction, carry
    // no number record until the text module gives them one.
    if (!obj_number_value(number) || !obj_recompute(number) || !obj_is_calculator(calculator))
        return 0;
    if (obj_handle_key(calculator, CALC_KEY_OPERAND, number) != 1)
        return 0;
    obj_mark_changed(calculator);
    return 1;
}

int obj_calculator_attach_result(FigObject* /*number*/, FigObject* /*calculator*/)
{
    return 0;
}

int obj_calculator_detach_result(FigObject* /*obj*/)
{
    return 0;
}

int obj_calculator_accepts_operand(FigObject* /*obj*/, FigObject* /*context*/)
{
    return 0;
}

int32_t obj_get_calculator_flag(FigObject* /*obj*/)
{
    return 0;
}

// ---- Sliders ----------------------------------------------------------------------

int obj_set_slider_position(FigObject* /*obj*/, const Vec2* /*position*/)
{
    return 0;
}

int obj_set_slider_size(FigObject* /*obj*/, double /*width*/, double /*height*/)
{
    return 0;
}

int obj_set_slider_range(FigObject* /*obj*/, double /*minimum*/, double /*maximum*/)
{
    return 0;
}

int obj_set_slider_tick_count(FigObject* /*obj*/, int32_t /*n*/)
{
    return 0;
}

int obj_set_slider_constraint(FigObject* /*obj*/, int /*on*/)
{
    return 0;
}

// ---- Questions and question groups ------------------------------------------------

int obj_set_mcq_position(FigObject* /*obj*/, const Vec2* /*position*/)
{
    return 0;
}

int obj_mcq_toggle_answer(FigObject* /*obj*/, int32_t /*index*/, int32_t* out_changed)
{
    return acc_fail(out_changed);
}

int obj_mcq_clear_answers(FigObject* /*obj*/)
{
    return 0;
}

int obj_mcq_add_answer(FigObject* /*obj*/)
{
    return 0;
}

int obj_mcq_remove_answer(FigObject* /*obj*/, int32_t /*index*/)
{
    return 0;
}

int obj_set_mcq_from_text(FigObject* /*obj*/, const char* /*text*/)
{
    return 0;
}

int obj_set_mcq_font(FigObject* /*obj*/, const char* /*font_name*/, double /*size*/, const char* /*style*/)
{
    return 0;
}

int obj_set_mcq_flag(FigObject* /*obj*/, int32_t /*value*/)
{
    return 0;
}

int obj_set_mcq_question_text(FigObject* /*obj*/, const char* /*text*/)
{
    return 0;
}

int obj_set_mcq_answer_text(FigObject* /*obj*/, int32_t /*index*/, const char* /*text*/)
{
    return 0;
}

int obj_set_mcq_answer_correct(FigObject* /*obj*/, int32_t /*index*/, int /*on*/)
{
    return 0;
}

int obj_set_mcq_mode(FigObject* /*obj*/, int32_t /*mode*/)
{
    return 0;
}

// ---- Cell arrays and data views ---------------------------------------------------

int obj_set_cellarray_position(FigObject* /*obj*/, const Vec2* /*position*/)
{
    return 0;
}

int obj_set_cellarray_size(FigObject* /*obj*/, double /*width*/, double /*height*/)
{
    return 0;
}

int obj_set_cellarray_font(FigObject* /*obj*/, const char* /*font_name*/, const char* /*style*/, double /*size*/)
{
    return 0;
}

int obj_set_cell_content(FigObject* /*obj*/, int32_t /*column*/, int32_t /*row*/, const char* /*text*/)
{
    return 0;
}

int obj_set_cell_extent(FigObject* /*obj*/, int32_t /*row*/, int32_t /*column*/, double /*width*/, double /*height*/)
{
    return 0;
}

int obj_clear_cellarray_selection_cells(FigObject* /*obj*/)
{
    return 0;
}

int obj_clear_cellarray_selection(FigObject* /*obj*/)
{
    return 0;
}

int obj_set_cellarray_selection(FigObject* /*obj*/, int32_t /*first_column*/, int32_t /*first_row*/,
                                int32_t /*last_column*/, int32_t /*last_row*/)
{
    return 0;
}

int obj_set_dataview_position(FigObject* /*obj*/, const Vec2* /*position*/)
{
    return 0;
}

int obj_set_dataview_size(FigObject* /*obj*/, double /*width*/, double /*height*/)
{
    return 0;
}

int obj_set_dataview_range(FigObject* /*obj*/, double /*minimum*/, double /*maximum*/)
{
    return 0;
}

int obj_set_dataview_free(FigObject* /*obj*/, int /*on*/)
{
    return 0;
}

int obj_dataview_take_selection(FigObject* /*obj*/)
{
    return 0;
}

int obj_dataview_show_selection(FigObject* /*obj*/)
{
    return 0;
}

// ---- Containers, expressions, macros, sequences and traces ------------------------

int obj_set_container_position(FigObject* obj, const Vec2* position)
{
    if (!obj || obj->kind != KIND_CONTAINER || !acc_finite(position))
        return 0;
    if (!obj_set_container_position_data(position, obj_container_data(obj)))
        return 0;
    obj_mark_changed(obj);
    return 1;
}

int obj_set_container_size(FigObject* obj, double width, double height)
{
    if (!obj_set_container_size_data(obj, width, height))
        return 0;
    obj_mark_changed(obj);
    return 1;
}

int obj_set_container_state(FigObject* obj, int32_t closed, int32_t iconized, int32_t opaque)
{
    if (!obj_set_container_state_data(obj, closed, iconized, opaque))
        return 0;
    obj_mark_changed(obj);
    return 1;
}

int obj_set_container_grid(FigObject* obj, int32_t columns, int32_t rows)
{
    if (!obj_set_container_grid_data(obj, columns, rows))
        return 0;
    obj_mark_changed(obj);
    return 1;
}

int obj_set_expression_text(FigObject* obj, const char* text)
{
    const FamilyOps* ops = obj && obj->kind == KIND_EXPRESSION ? kind_ops(obj->kind) : nullptr;
    if (!ops || !ops->set_formula_text || ops->set_formula_text(obj, text) != 1)
        return 0;
    obj_mark_changed(obj);
    return 1;
}

int obj_set_macro_description(FigObject* /*obj*/, const char* /*text*/)
{
    return 0;
}

int obj_set_sequence_name(FigObject* obj, const char* text)
{
    SequenceData* seq = obj_sequence_data(obj);
    return seq ? str_assign(&seq->name, text) : 0;
}

int obj_set_trace_capacity(FigObject* /*obj*/, int32_t /*n*/)
{
    return 0;
}

int obj_clear_trace(FigObject* /*obj*/)
{
    return 0;
}
