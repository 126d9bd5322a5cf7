// The release of a pointer button: it finishes what the press started (a
// pressed button or question answer, a dropped token, a click or rectangle
// of the current tool) and leaves the pointer block and the drag record
// empty whatever happened.

#include "tools/pointer_release.h"

#include <cmath>
#include <initializer_list>

#include "kernel/accessors.h"
#include "kernel/clock.h"
#include "kernel/drag_queries.h"
#include "kernel/kinds/container_access.h"
#include "kernel/delete_selection.h"
#include "kernel/dispatch.h"
#include "kernel/figure.h"
#include "kernel/figure_pick.h"
#include "kernel/figure_state.h"
#include "kernel/graph.h"
#include "kernel/kind_table.h"
#include "kernel/kinds/container.h"
#include "kernel/number_value.h"
#include "kernel/object.h"
#include "kernel/object_list.h"
#include "kernel/object_roles.h"
#include "kernel/screen.h"
#include "kernel/setters.h"
#include "kernel/tool_commands.h"
#include "kernel/util.h"
#include "objects/calculator_kind.h"
#include "objects/figure_texts.h"
#include "objects/text_services.h"
#include "tools/families/container_drop.h"
#include "tools/drag.h"
#include "tools/macro_button.h"
#include "tools/pointer_handlers.h"
#include "tools/release_tools.h"
#include "tools/tool_activate.h"
#include "tools/tool_engine_pointer.h"
#include "tools/tool_family_table.h"
#include "tools/tool_hover.h"
#include "tools/seq_capture.h"
#include "tools/tool_record.h"
#include "tools/tool_settings.h"
#include "tools/text_tools.h"
#include "objects/button_kind.h"

namespace {

constexpr int32_t kButtonFiresAnywhere = 3;  // toggle mode of a button that fires wherever it is released
constexpr double kMaxAnimationSpeed = 10.0;

enum : int32_t {
    CALCULATOR_KEY_CLEAR_ALL = 14,
    CALCULATOR_KEY_CLOSE = 33,
};

Vec2 world_of(Figure* fig, double x, double y)
{
    Vec2 world = {};
    fig_screen_point_to_world(x, y, fig, &world);
    return world;
}

// Whether the object lies under the world point, by its outline or inside.
bool object_under(Figure* fig, FigObject* obj, const Vec2* world)
{
    PickQuery query = {};
    query.point = world;
    query.keep_going = 1;
    for (int32_t mode : {PICK_OUTLINES, PICK_INTERIORS}) {
        query.mode = mode;
        int32_t count = 0;
        FigObject** items = nullptr;
        fig_pick_objects(fig, &query, &count, &items, 0);
        bool found = false;
        for (int32_t i = 0; i < count && !found; ++i)
            found = items[i] == obj;
        mem_free(items);
        if (found)
            return true;
    }
    return false;
}

// ---- Press targets ------------------------------------------------------------------------

// The button of the sequence being played stops it when released, and
// fires nothing else.
bool sequence_button_playing(const Figure* fig, const FigObject* button)
{
    const SequenceState* s = fig->sequence;
    return s && s->loaded && s->played && button->parent_count > 0 && button->parents[0] == s->played;
}

// A button fires when it is released over itself, or anywhere in its
// toggle mode 3; its script runs as its style fires ("onClick", or the
// next of "onDown" and "onUp") and the figure's conditions follow. A press
// held too long is no click; a push button still comes up, as its press
// already took it down. A macro button clicked starts its macro's
// instantiation once the release is over, or ends it when its macro is
// the one being applied, and then does not fire again.
void release_button(ReleaseWork* work, FigObject* button)
{
    Figure* fig = work->fig;
    int32_t mode = 0;
    obj_get_button_type(button, &mode);
    const bool clicked = fig_press_is_short(fig) && object_under(fig, button, &work->releaseWorld);
    if (mode != kButtonFiresAnywhere && !clicked)
        return;
    if (clicked && obj_is_macro_button(button))
        work->macroButton = button;
    if (clicked && obj_is_sequence_button(button))
        work->sequenceButton = button;
    if (fig_macro_button_armed(fig, button) || sequence_button_playing(fig, button))
        return;
    obj_trigger_button(button);
    fig_recompute_actions(fig);
}

// The counter of the user's changes whose source is the question: one
// built on it, or one that refers to it as the change-counter tool makes
// it; null when there is none.
FigObject* user_change_counter_of(Figure* fig, FigObject* question)
{
    for (int32_t i = 0; i < question->dependent_count; ++i) {
        FigObject* dep = question->dependents[i];
        if (dep && obj_is_user_change_counter(dep))
            return dep;
    }
    for (FigObject* obj = fig->objects->first; obj; obj = obj->next) {
        if (!obj_is_user_change_counter(obj))
            continue;
        for (int32_t i = 0; i < obj_reference_count(obj); ++i)
            if (obj_reference_at(i, obj) == question)
                return obj;
    }
    return nullptr;
}

// Ticks the pressed answer; a click that changes nothing clears the answers
// in the figure's "uncheck on click" mode and is otherwise no change.
void release_answer(Figure* fig, const DragHandles& h)
{
    FigObject* question = h.answerObject;
    bool editable = !fig_is_edit_locked(fig, question) || obj_is_mcq(question);
    if ((h.answerPart != 2 && h.answerPart != 3) || fig->current_tool == TOOL_CMD_RESETABLE_CHOOSE || !editable)
        return;
    int32_t changed = 0;
    obj_mcq_toggle_answer(question, h.answerIndex, &changed);
    if (!changed) {
        if (!fig->uncheck_mcq_button_mode)
            return;
        obj_mcq_clear_answers(question);
    }
    seq_note_mcq_check(fig, h.answerIndex, question);
    if (FigObject* counter = user_change_counter_of(fig, question))
        obj_set_or_add_number(counter, 1, 1.0);
    release_report_change(fig);
}

// The press targets that own the whole click: true when one did.
bool release_press_target(ReleaseWork* work, DragState* d)
{
    const DragHandles& h = d->handles;
    if (h.pressedButton && h.buttonPressed) {
        release_button(work, h.pressedButton);
        return true;
    }
    if (h.answerObject && h.answerPressed) {
        release_answer(work->fig, h);
        return true;
    }
    return h.sliderThumb && d->dragMoved;
}

// ---- Tools without a construction engine --------------------------------------------------

// A key pressed on the calculator and released over the same key is
// applied; the close key ends the tool.
void release_calculator(ReleaseWork* work, const DragHandles& h)
{
    Figure* fig = work->fig;
    if (!h.calculatorKeyPressed || !h.calculatorKeyObject || h.calculatorKey != fig->pointer.calculatorKey)
        return;
    obj_calculator_press_key(h.calculatorKeyObject, h.calculatorKey);
    fig_take_calculator_settings(fig);
    if (h.calculatorKey == CALCULATOR_KEY_CLOSE)
        work->returnToPointer = true;
    work->changed = true;
}

// The number a click names: a number itself, or the number a label shows.
FigObject* clicked_number(FigObject* obj)
{
    if (obj_is_number(obj))
        return obj;
    FigObject* shown = nullptr;
    if (!obj_is_text(obj) || !(obj_label_number(obj, &shown) || obj_label_last_number(obj, &shown)))
        return nullptr;
    return obj_is_number(shown) && obj_is_defined(shown) ? shown : nullptr;
}

// The first number the objects under the press name.
FigObject* number_under_press(Figure* fig, const DragState* d)
{
    PickQuery query = {};
    const Vec2 press = d->pressPoint;
    query.point = &press;
    query.mode = PICK_OUTLINES | PICK_INTERIORS;
    query.ignore_provisional = 1;
    query.no_calculators = 1;
    query.keep_going = 1;
    int32_t count = 0;
    FigObject** items = nullptr;
    fig_pick_objects(fig, &query, &count, &items, 0);
    FigObject* number = nullptr;
    for (int32_t i = 0; i < count && !number; ++i)
        number = clicked_number(items[i]);
    mem_free(items);
    return number;
}

// A number clicked while the calculator waits for an operand becomes a
// variable; the calculator starts afresh when its expression cannot take
// one, and a refused entry clears it. The number entered last, or one built
// on it, is not entered again: a second click on the same label would
// otherwise put the same variable in twice. Opened from a result's label,
// the calculator takes that result's formula and variables instead.
void enter_clicked_number(ReleaseWork* work, const DragState* d)
{
    Figure* fig = work->fig;
    FigObject* calculator = fig->calculator_object;
    if (!calculator || fig->pointer.moved || !d->objectDrag || d->handles.calculatorKeyPressed)
        return;
    FigObject* number = number_under_press(fig, d);
    if (fig->calculator_entry) {
        fig->calculator_entry = 0;
        if (number && obj_is_built_number(number) && obj_get_build_subtype(number) == SUB_CALCULATOR_RESULT) {
            if (!calc_link_number(number, calculator))
                obj_calculator_press_key(calculator, CALCULATOR_KEY_CLEAR_ALL);
            work->changed = true;
        }
        return;
    }
    FigObject* last = fig->calculator_last_number;
    if (!number || number == last || (last && obj_depends_on(number, last)))
        return;
    if (!calc_accepts_value(calculator, number))
        obj_calculator_press_key(calculator, CALCULATOR_KEY_CLEAR_ALL);
    if (obj_calculator_enter_number(calculator, number)) {
        fig->calculator_last_number = number;
        seq_note_calc_drop(fig, number);
    } else
        obj_calculator_press_key(calculator, CALCULATOR_KEY_CLEAR_ALL);
    work->changed = true;
}

// The pressed bars of the selected container switch its reduced, open and
// opaque states.
void release_container_bars(ReleaseWork* work, const DragHandles& h)
{
    Figure* fig = work->fig;
    FigObject* container = nullptr;
    for (FigObject* obj = fig->objects ? fig->objects->first : nullptr; obj && !container; obj = obj->next)
        if (obj->state & STATE_SELECTED)
            container = obj;
    int32_t closed = 0, iconized = 0, opaque = 0;
    if (!obj_kind_has(container, TRAIT_HOLDER) || !obj_container_get_state(container, &closed, &iconized, &opaque))
        return;
    iconized ^= h.containerBar[0] ? 1 : 0;
    closed ^= h.containerBar[1] ? 1 : 0;
    opaque ^= h.containerBar[2] ? 1 : 0;
    if (obj_set_container_state(container, closed, iconized, opaque))
        work->changed = true;
}

// The animated-manipulation tool sets the speed of the one moved point on
// an object from how far along its path the pointer was pulled.
void release_animation_speed(ReleaseWork* work, DragState* d)
{
    Figure* fig = work->fig;
    if (d->moved.count != 1)
        return;
    FigObject* point = d->moved.items[0];
    Vec2 tangent = {}, at = {};
    if (!tool_is(point, TT_ON_CARRIER) || !tool_pick_accepts(fig, point, work->modifiers) ||
        !obj_get_point_on_direction(point, &tangent) || !obj_get_point(point, &at))
        return;
    double length = std::hypot(tangent.x, tangent.y);
    if (!(length > 0.0))
        return;
    double speed = ((work->releaseWorld.x - at.x) * tangent.x + (work->releaseWorld.y - at.y) * tangent.y) / length;
    speed = std::fmax(-kMaxAnimationSpeed, std::fmin(kMaxAnimationSpeed, speed));
    AnimationRecord record;
    fig_get_object_animation(&record, point, fig);
    record.value_a = speed;
    fig_set_object_animation(fig, &record, point);
    fig_set_object_animated(fig, point, 1);
    if (fig->tool_settings.one_shot)
        work->returnToPointer = true;
    work->changed = true;
}

// The text a number dragged out by its label (or a fraction by its bar)
// was let go over: the first text under the release that is none of what
// was dragged; null when there is none.
FigObject* text_under_release(Figure* fig, const DragState* d, const Vec2* at)
{
    PickQuery query{};
    query.point = at;
    query.mode = PICK_OUTLINES | PICK_INTERIORS;
    query.respect_visibility = 1;
    query.keep_going = 1;
    int32_t count = 0;
    FigObject** picked = nullptr;
    FigObject* found = nullptr;
    if (fig_pick_objects(fig, &query, &count, &picked, 0))
        for (int32_t i = 0; i < count && !found; ++i)
            if (obj_is_text(picked[i]) && !drag_list_contains(&d->moved, picked[i]))
                found = picked[i];
    mem_free(picked);
    return found;
}

// A number dragged by its label goes into the text it is let go over.
bool release_number_into_text(ReleaseWork* work, const DragState* d)
{
    Figure* fig = work->fig;
    FigObject* number = d->handles.numberByLabel;
    FigObject* text = number && work->moved ? text_under_release(fig, d, &work->releaseWorld) : nullptr;
    if (!text)
        return false;
    if (fig_drop_number_into_text(fig, number, &work->releaseWorld, text) == 1) {
        if (fig->event_hooks.objects_changed_after_build)
            fig->event_hooks.objects_changed_after_build(fig);
        work->changed = true;
    }
    return true;
}

void release_by_tool(ReleaseWork* work, DragState* d)
{
    Figure* fig = work->fig;
    const int32_t tool = fig->current_tool;
    if (tool == TOOL_CMD_CALCULATOR) {
        release_calculator(work, d->handles);
        enter_clicked_number(work, d);
        return;
    }
    if (release_number_into_text(work, d))
        return;
    if (release_style_tools(work))
        return;
    if (d->handles.containerAnyBar) {
        release_container_bars(work, d->handles);
        return;
    }
    if (release_toggle_tools(work) || release_text_tools(work))
        return;
    if (tool == TOOL_CMD_ANIMANIPULATION)
        release_animation_speed(work, d);
}

// ---- Common end ---------------------------------------------------------------------------

int move_token_to_slot(FigObject* token, const Vec2* target, void* figure)
{
    return fig_container_move_token(token, obj_token_container(token), target, static_cast<Figure*>(figure));
}

void arrange(Figure* fig, FigObject* container)
{
    if (container)
        obj_container_arrange(container, move_token_to_slot, fig);
}

// Each moved token leaves the container it came from; dropped on a
// container, it goes in when that one takes it, and a refused token goes
// back to its own container, or to where it stood at press.
void drop_tokens(Figure* fig, DragState* d)
{
    FigObject* target = d->handles.dropContainer;
    bool rearrange = false;
    for (int32_t i = 0; i < d->moved.count; ++i) {
        FigObject* token = d->moved.items[i];
        if (!obj_is_token(token, fig))
            continue;
        FigObject* from = obj_get_holding_container(token);
        if (from)
            obj_container_remove(token, from);
        if (!target) {
            obj_mark_changed(token);
            continue;
        }
        if (container_accepts_token(fig, token, target)) {
            obj_container_add(target, token);
            rearrange = true;
        } else if (from) {
            obj_container_add(from, token);
            if (from == target)
                rearrange = true;
            else
                arrange(fig, from);
        } else if (token->details->view_state && token->details->view_state->saved_position) {
            obj_move_point(token, token->details->view_state->saved_position, 0);
        }
        obj_mark_changed(token);
    }
    if (rearrange)
        arrange(fig, target);
    for (int32_t i = 0; i < d->moved.count; ++i)
        if (FigObject* obj = d->moved.items[i]; obj && obj->details->view_state)
            mem_free_and_null(&obj->details->view_state->saved_position);
}

void release_common_end(Figure* fig, DragState* d)
{
    // A click gathers what it would drag without moving it: only a drag
    // that moved one object takes the edit away from its text.
    if (d->moved.count == 1 && d->dragMoved && fig_text_is_editing(fig) && d->moved.items[0] != fig->edit_text)
        txt_end_edit(fig);
    if (d->moved.count > 0 && d->handles.tokenDrag)
        drop_tokens(fig, d);
    if (d->snapSource && d->snapTarget)
        fig_drag_drop_pieces(fig);
}

// ---- Always -------------------------------------------------------------------------------

// The editing tool a second click chose becomes current, one-shot except
// for the calculator.
void activate_editing_tool(Figure* fig, int32_t tool)
{
    ToolSettings settings = {};
    settings.one_shot = tool == TOOL_CMD_CALCULATOR ? 0 : 1;
    fig_activate_tool(&settings, fig, tool);
}

void release_finish(Figure* fig, const ReleaseWork& work)
{
    // A release the figure refused (outside a recording's area) did
    // nothing a replay could repeat.
    if (work.taken)
        seq_capture_release(fig);
    const int32_t tool = fig->current_tool;
    if ((tool == TOOL_CMD_DELETE || tool == TOOL_CMD_DELETE_UNLOCKED) && fig->count_selected > 0)
        fig_delete_selection(fig);
    if (work.returnToPointer && tool != TOOL_CMD_POINTER)
        fig_activate_tool(nullptr, fig, TOOL_CMD_POINTER);
    if (work.editTool)
        activate_editing_tool(fig, work.editTool);
    // The drag record forgets a button that the release deleted (its own
    // script may have).
    const DragState* d = fig_drag_state(fig);
    if (work.macroButton && d && d->handles.pressedButton == work.macroButton)
        fig_press_macro_button(fig->pointer.x, fig->pointer.y, work.macroButton, fig);
    // The player belongs to the document, which answers for it here.
    if (work.sequenceButton && d && d->handles.pressedButton == work.sequenceButton &&
        fig->document_hooks.press_sequence_button)
        fig->document_hooks.press_sequence_button(fig, work.sequenceButton);
    fig_hint_clear(fig);
    fig->pointer = PointerState{};
    fig->pointer.cursor = 1;
    fig_drag_reset(fig);
}

}  // namespace

int fig_pointer_release(Figure* fig, double x, double y)
{
    if (!fig)
        return 0;
    PointerState& p = fig->pointer;
    p.x = x;
    p.y = y;
    if (p.down)
        p.releaseTime = static_cast<double>(clock_millis());
    ReleaseWork work = {};
    work.fig = fig;
    const bool taken = !fig_pointer_guard(fig, x, y) && p.down;
    DragState* d = taken ? fig_drag_state(fig) : nullptr;
    work.taken = d != nullptr;
    if (d) {
        fig_set_hot_all(0, fig);
        work.modifiers = p.pressModifiers;
        work.pressWorld = world_of(fig, p.pressX, p.pressY);
        work.releaseWorld = world_of(fig, x, y);
        work.moved = p.moved != 0;
        work.rectangle = p.moved && p.areaSelect;
        if (p.button == 1) {
            if (FigObject* dragged = d->handles.buttonDragObject)
                fig_select_object(fig, dragged, 0);
            bool construction = fig->tool && fig->tool->engine_tool != 0;
            if (!release_press_target(&work, d)) {
                if (construction)
                    fig_tool_engine_release(&work, d);
                else
                    release_by_tool(&work, d);
            }
        }
        release_common_end(fig, d);
        if (work.changed)
            release_report_change(fig);
    }
    release_finish(fig, work);
    return d ? 1 : 0;
}
