#include "document/doc_keys.h"

#include "document/arrange.h"
#include "document/doc_modify.h"
#include "document/doc_record.h"
#include "document/seq_record.h"
#include "kernel/accessors.h"
#include "kernel/delete_selection.h"
#include "kernel/figure_layers.h"
#include "kernel/kinds/composite.h"
#include "kernel/style_access.h"
#include "kernel/figure.h"
#include "kernel/figure_queries.h"
#include "kernel/figure_state.h"
#include "kernel/number_value.h"
#include "kernel/object.h"
#include "kernel/object_list.h"
#include "kernel/setters.h"
#include "kernel/tool_commands.h"
#include "kernel/util.h"
#include "document/selection_props.h"
#include "kernel/kinds/fraction.h"
#include "objects/fraction_edit.h"
#include "objects/mcqgroup_kind.h"
#include "objects/text_edit.h"
#include "objects/text_services.h"
#include "objects/text_kind.h"
#include "tools/drag.h"
#include "tools/pointer_handlers.h"
#include "tools/tool_activate.h"
#include "tools/tool_hover.h"
#include "tools/tool_record.h"

namespace {

// Calculator keys of the engine codes "+" (12) to "P" (26); digits follow.
const int32_t kCalculatorKeys[] = {20, 19, 18, 17, 11, 21, 22, 23, 12, 24, 25, 26, 27, 28, 13};

bool is_modifier_key(int32_t code)
{
    return code == ENGINE_KEY_CONTROL || code == ENGINE_KEY_SHIFT;
}

bool is_navigation_key(int32_t code)
{
    return code >= ENGINE_KEY_UP && code <= ENGINE_KEY_RIGHT;
}

int32_t modifier_bit(int32_t code)
{
    return code == ENGINE_KEY_CONTROL ? POINTER_CONTROL : POINTER_SHIFT;
}

// The releases of Up, Down and "/" reach the figure also without their
// press: a text being edited takes the press for itself.
bool release_needs_press(int32_t code)
{
    return code != ENGINE_KEY_UP && code != ENGINE_KEY_DOWN && code != ENGINE_KEY_DIVIDE;
}

bool sequence_loaded(Figure* fig)
{
    return fig->active_sequence || (fig->document && fig->document->play_state != 0);
}

// Runs the hover as if the modifiers were held, leaving the stored ones as
// they are: a modifier key alone is no pointer event.
int refresh_hover_with(Figure* fig, int32_t modifiers)
{
    const int32_t stored = fig->pointer.modifiers;
    tool_refresh_hover(fig, modifiers);
    fig->pointer.modifiers = stored;
    return 1;
}

int delete_selection(Figure* fig)
{
    if (fig_is_capturing(fig) || sequence_loaded(fig))
        return 0;
    int deleted = fig_delete_selection(fig);
    fig->locks_suspended = 0;
    return deleted;
}

bool tool_has_picks(Figure* fig)
{
    return fig->tool && fig->tool->inputs.count > 0;
}

int press_calculator_key(Figure* fig, int32_t code)
{
    if (fig->pointer.modifiers & POINTER_CONTROL)
        return 0;
    return fig->calculator_object ? obj_calculator_press_key(fig->calculator_object, fig_calculator_key(code)) : 0;
}

// A question takes at most this many members, the question text included.
constexpr int32_t kMaxQuestionMembers = 31;

// Calls act(group) for every selected question group; 1 when any act did.
template <class Act>
int each_selected_group(Figure* fig, Act act)
{
    int done = 0;
    for (FigObject* obj = fig->objects ? fig->objects->first : nullptr; obj; obj = obj->next)
        if (obj_mcq_group_data(obj) && obj_is_selected(fig, obj) && act(obj))
            done = 1;
    return done;
}

// A new answer text under the last member, in its font, style and flags,
// selected; the group gives it its state.
bool add_answer_below(Figure* fig, FigObject* group)
{
    int32_t count = 0;
    FigObject** members = obj_get_members(group, &count);
    if (count <= 0 || count >= kMaxQuestionMembers)
        return false;
    FigObject* last = members[count - 1];
    Vec2 at{};
    double w = 0, h = 0;
    char *face = nullptr, *style = nullptr, *markup = nullptr;
    double size = 0;
    obj_get_text_position(last, &at);
    obj_get_text_size(last, &w, &h);
    fig_cb_object_font(fig->objects, last, &face, &style, &size);
    fig_cb_make_markup(fig->objects, "", face, style, size, &markup);
    mem_free(face);
    mem_free(style);
    FigObject* answer = obj_create_dynamicmcq_text(fig->objects);
    const Vec2 below = {at.x, at.y - 0.1 - h};
    ObjectStyle look{};
    int32_t layer = 0;
    bool ok = answer && fig_register_object(answer, fig) && fig_copy_object_flags(last, fig, answer) &&
              (!obj_get_style(last, &look) || obj_set_style(answer, &look)) && obj_set_text_content(answer, markup) &&
              obj_set_text_position(answer, &below) && obj_link_member(group, answer) && obj_mcq_add_answer(group);
    mem_free(markup);
    if (ok && fig_get_active_layer(fig, &layer)) {
        obj_clear_layers(answer);
        obj_add_layer(answer, layer);
    }
    if (!ok) {
        if (answer)
            obj_delete(fig->objects, &answer, nullptr, nullptr);
        return false;
    }
    fig_select_object(fig, answer, 1);
    if (fig->event_hooks.objects_changed_after_build)
        fig->event_hooks.objects_changed_after_build(fig);
    return true;
}

bool remove_last_answer(FigObject* group)
{
    const int32_t count = obj_get_member_count(group);
    return count > 1 && obj_mcq_remove_answer(group, count - 1);
}

// Space switches selected question groups between one and several
// answers; "+" and "-" add an answer under the last or remove the last.
int question_key(Figure* fig, int32_t code)
{
    if (fig_is_capturing(fig))
        return 0;
    if (code == ENGINE_KEY_SPACE)
        return each_selected_group(fig, [](FigObject* g) { return obj_set_mcq_mode(g, obj_get_mcq_mode(g) ? 0 : 1); });
    if (code == ENGINE_KEY_PLUS)
        return each_selected_group(fig, [fig](FigObject* g) { return add_answer_below(fig, g); });
    if (code == ENGINE_KEY_MINUS)
        return each_selected_group(fig, remove_last_answer);
    return 0;
}

// With the pointer tool an arrow key nudges the selection a tenth of a unit.
int nudge_key(Figure* fig, int32_t code)
{
    if (fig->current_tool != TOOL_CMD_POINTER || fig_is_capturing(fig))
        return 0;
    const int32_t type = ARRANGE_UP + (code - ENGINE_KEY_UP);
    return arrange_can_nudge(type, fig) ? arrange_nudge_by(fig, type, 0.1) : 0;
}

int key_press_action(Figure* fig, int32_t code)
{
    if (is_navigation_key(code))
        return nudge_key(fig, code);
    switch (code) {
    case ENGINE_KEY_ESCAPE:
        fig_tool_escape(fig);
        fig_drag_reset(fig);
        fig_pointer_reset(fig, 1, 0);
        return 1;
    case ENGINE_KEY_RETURN:
        return fig_tool_enter(fig);
    case ENGINE_KEY_BACKSPACE:
        if (tool_has_picks(fig) || fig->current_tool == TOOL_CMD_CALCULATOR)
            return fig_tool_backspace(fig);
        return delete_selection(fig);
    case ENGINE_KEY_DELETE:
        return delete_selection(fig);
    case ENGINE_KEY_SPACE:
        return question_key(fig, code);
    default:
        if (fig->current_tool == TOOL_CMD_CALCULATOR && fig_calculator_key(code))
            return press_calculator_key(fig, code);
        if (code >= ENGINE_KEY_PLUS && code <= ENGINE_KEY_P && fig->current_tool != TOOL_CMD_CALCULATOR)
            return question_key(fig, code);
        return 0;
    }
}

// The selected numbers show one decimal more (step 1) or fewer (-1) when
// the result stays in 0..7; 1 when they changed.
int step_decimals(Figure* fig, int32_t step)
{
    const int32_t decimals = fig_get_number_decimals(fig) + step;
    if (decimals < 0 || decimals > 7)
        return 0;
    return fig_set_number_decimals(fig, decimals);
}

bool text_tool_edits(Figure* fig)
{
    return fig->current_tool >= TOOL_CMD_TEXT && fig->current_tool <= TOOL_CMD_EXPRESSION && fig->edit_text;
}

// Opens the text for editing, unlocking an edit-locked one for the opening.
int open_for_editing(Figure* fig, FigObject* text)
{
    const bool locked = (text->state & STATE_EDIT_LOCK) != 0;
    if (locked)
        text->state &= ~STATE_EDIT_LOCK;
    const int opened = txt_begin_edit(fig, text, nullptr);
    if (locked)
        text->state |= STATE_EDIT_LOCK;
    return opened;
}

// Up and Down move the edit from one fraction term to the other.
int switch_fraction_term(Figure* fig)
{
    FigObject* edited = fig->edit_text;
    FigObject* fraction = obj_owning_fraction(edited);
    FigObject* other = obj_is_fraction_numerator(edited)     ? obj_get_fraction_denominator(fraction)
                       : obj_is_fraction_denominator(edited) ? obj_get_fraction_numerator(fraction)
                                                             : nullptr;
    if (!other)
        return 0;
    fig->part_switch = 1;
    txt_apply_edit(fig);
    fig->text_switch = 1;
    return open_for_editing(fig, other);
}

// Up and Down move the edit from an answer of a question to the member
// before or after it, round the question.
int switch_answer(Figure* fig, int32_t step)
{
    FigObject* edited = fig->edit_text;
    FigObject* group = mcq_owner_of(edited);
    int32_t count = 0;
    FigObject** members = group ? obj_get_members(group, &count) : nullptr;
    int32_t position = -1;
    for (int32_t i = 0; i < count && position < 0; ++i)
        if (members[i] == edited)
            position = i;
    if (position < 1)
        return 0;
    FigObject* next = members[(position + step + count) % count];
    if (!next || next == edited)
        return 0;
    txt_apply_edit(fig);
    fig->text_switch = 1;
    return open_for_editing(fig, next);
}

// Up and Down while a text tool edits: another fraction term or answer.
int switch_edited_part(Figure* fig, int32_t code)
{
    if (obj_owning_fraction(fig->edit_text))
        return switch_fraction_term(fig);
    return switch_answer(fig, code == ENGINE_KEY_UP ? -1 : 1);
}

// "/" turns the number text being edited into a fraction: a text zone, or
// the label of one free number, that is no fraction's part yet.
int make_fraction(Figure* fig)
{
    FigObject* edited = fig->edit_text;
    if (obj_get_fraction(edited))
        return 0;
    const bool zone = obj_zone_data(edited) != nullptr;
    const bool label = obj_glue_data(edited) && edited->parent_count == 1 && obj_is_free_number(edited->parents[0]);
    if (!zone && !label)
        return 0;
    return frac_make_from_edited(edited, fig) ? 1 : 0;
}

// Closes the key bracket once no key is held any more.
void close_key_bracket(DocRecord* doc)
{
    if (doc->key_depth > 0)
        return;
    if (doc->key_bracket)
        doc_end_modification(doc);
    doc->key_bracket = 0;
}

}  // namespace

// ---- Host entry points ----------------------------------------------------------------------

void doc_end_key_step(DocRecord* doc)
{
    if (!doc)
        return;
    if (doc->key_bracket && doc_modification_open(doc))
        doc_end_modification(doc);
    doc->key_bracket = 0;
}

bool doc_key_press(DocRecord* doc, int32_t code, int32_t repeated)
{
    if (!doc || doc->view_animating)
        return false;
    if (!repeated) {
        if (doc->key_depth <= 0) {
            doc->key_depth = 0;
            doc->key_bracket = 0;
        }
        // Also while other keys are held: a click in between may have closed
        // their step, and what this key changes must still be one.
        if (!doc_modification_open(doc)) {
            doc_begin_modification(doc, 0);
            doc->key_bracket = 1;
        }
        doc->key_depth += 1;
    }
    if (code == ENGINE_KEY_ESCAPE) {
        if (seq_stop_playback(doc)) {
            doc->dirty |= DIRTY_CONTENT | DIRTY_CURSOR;
            return true;
        }
        if (doc->record_state != 0 && doc->figure && doc->figure->current_tool == TOOL_CMD_POINTER) {
            seq_stop_recording(doc, 0);
            return true;
        }
    }
    if (doc->play_state == 2)
        return false;
    if (!fig_key_press(doc->figure, code))
        return false;
    doc->dirty |= DIRTY_CONTENT | DIRTY_CURSOR;
    if (!is_modifier_key(code) && !is_navigation_key(code))
        doc->dirty |= DIRTY_CONTENT | DIRTY_TOOL | DIRTY_CURSOR | DIRTY_SELECTION;
    doc->untouched = 0;
    return true;
}

bool doc_key_release(DocRecord* doc, int32_t code, int32_t repeated)
{
    if (!doc || repeated)
        return false;
    // Every release ends a held key, also one that is refused below, so that
    // the run's modification closes and the next key gets its own step.
    const bool held = doc->key_depth > 0;
    if (held)
        doc->key_depth -= 1;
    if (doc->view_animating || doc->play_state == 2 || (!held && release_needs_press(code))) {
        close_key_bracket(doc);
        return false;
    }
    const int handled = fig_key_release(doc->figure, code);
    close_key_bracket(doc);
    if (!handled)
        return false;
    doc->dirty |= DIRTY_CONTENT | DIRTY_CURSOR;
    if (!is_modifier_key(code) && !is_navigation_key(code))
        doc->dirty |= DIRTY_CONTENT | DIRTY_TOOL | DIRTY_CURSOR;
    doc->untouched = 0;
    return true;
}

// ---- Figure keys ----------------------------------------------------------------------------

int fig_key_press(Figure* fig, int32_t code)
{
    if (!fig)
        return 0;
    if (is_modifier_key(code))
        return refresh_hover_with(fig, fig->pointer.modifiers | modifier_bit(code));
    if (!key_press_action(fig, code))
        return 0;
    if (fig->pointer.inView)
        tool_refresh_hover(fig, fig->pointer.modifiers);
    return 1;
}

int fig_key_release(Figure* fig, int32_t code)
{
    if (!fig)
        return 0;
    if (is_modifier_key(code))
        return refresh_hover_with(fig, fig->pointer.modifiers & ~modifier_bit(code));
    if ((code == ENGINE_KEY_UP || code == ENGINE_KEY_DOWN) && text_tool_edits(fig))
        return switch_edited_part(fig, code);
    if ((code == ENGINE_KEY_PLUS || code == ENGINE_KEY_MINUS) && !fig_is_capturing(fig) && !fig->calculator_object)
        return step_decimals(fig, code == ENGINE_KEY_PLUS ? 1 : -1);
    if (code == ENGINE_KEY_DIVIDE && text_tool_edits(fig))
        return make_fraction(fig);
    return 0;
}

int32_t fig_calculator_key(int32_t code)
{
    if (code >= ENGINE_KEY_DIGIT0 && code <= ENGINE_KEY_DIGIT9)
        return code - ENGINE_KEY_DIGIT0 + 1;
    if (code >= ENGINE_KEY_PLUS && code <= ENGINE_KEY_P)
        return kCalculatorKeys[code - ENGINE_KEY_PLUS];
    return 0;
}
