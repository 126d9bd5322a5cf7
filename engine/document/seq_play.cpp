/*
 * Replays a loaded sequence by moving a simulated pointer through the handlers that serve the real
 * one. seq_play_object loads the stages, seq_control takes requests, and seq_tick prepares a ready
 * sequence or advances a playing one by one step. Each input passes through numbered phases from
 * aiming to waiting, with the position kept in the figure's SequenceState. next_input and
 * next_stage move that position and match what was built. Stopping ends in seq_unload, which frees
 * the state, so a pointer to it must be fetched again after calls that may unload.
 */
#include "document/seq_play.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "document/button_press.h"
#include "document/doc_codes.h"
#include "document/doc_modify.h"
#include "document/doc_pointer.h"
#include "document/doc_record.h"
#include "document/seq_bind.h"
#include "document/seq_created_inputs.h"
#include "document/seq_record.h"
#include "document/seq_replay.h"
#include "document/seq_shape_inputs.h"
#include "formats/seq_xml.h"
#include "kernel/accessors.h"
#include "kernel/figure.h"
#include "kernel/figure_rotation.h"
#include "kernel/figure_state.h"
#include "kernel/kind_table.h"
#include "kernel/kinds/sequence.h"
#include "kernel/number_value.h"
#include "kernel/object.h"
#include "kernel/object_list.h"
#include "kernel/ptr_array.h"
#include "kernel/screen.h"
#include "kernel/setters.h"
#include "kernel/tool_commands.h"
#include "kernel/delete_selection.h"
#include "kernel/util.h"
#include "objects/calculator_kind.h"
#include "objects/mcq_kind.h"
#include "objects/object_values.h"
#include "objects/seq_anchors.h"
#include "objects/seq_pick.h"
#include "objects/slider_kind.h"
#include "tools/drag.h"
#include "tools/instrument_hints.h"
#include "tools/pointer_handlers.h"
#include "tools/seq_binding.h"
#include "tools/seq_capture.h"
#include "tools/tool_activate.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kArrivalTolerance = 1e-8;
constexpr int32_t kLeftButton = 1;
constexpr int32_t kCloseKey = 33;
constexpr int32_t kCalculatorDropKey = 32;
constexpr int32_t kAnswerBoxArea = 3;
// Snapshots of the sequence's objects.
constexpr int kPrepared = 0, kPlayed = 1;

// A block still being loaded counts as none: seq_play_object sets the loaded flag only after the
// stages have been read.
SequenceState* loaded_state(const Figure* fig)
{
    return fig && fig->sequence && fig->sequence->loaded ? fig->sequence : nullptr;
}

int32_t sequence_number(const FigObject* sequence)
{
    const SequenceData* data = obj_sequence_data(const_cast<FigObject*>(sequence));
    return data ? data->number : 0;
}

// The sub-state refines the play state: 0 follows preparing, 1 makes the next playing tick open
// the current input, and 2 means that input is running. Pausing stores 3 and finishing 4.
void set_play_state(SequenceState* s, int32_t state, int32_t sub_state)
{
    s->play_state = state;
    s->sub_state = sub_state;
}

// Non-finite results count as failure, so callers do not pass such a point to the pointer
// handlers.
bool screen_of(Figure* fig, const double* world, double* sx, double* sy)
{
    return fig_world_to_screen(fig, sx, 'x', world[0]) && fig_world_to_screen(fig, sy, 'y', world[1]) &&
           std::isfinite(*sx) && std::isfinite(*sy);
}

// The replayed pointer goes through the handlers that serve the real one.
void move_pointer(Figure* fig, SequenceState* s, int32_t modifiers)
{
    double sx = 0, sy = 0;
    if (screen_of(fig, s->pointer, &sx, &sy))
        fig_pointer_move_at(fig, modifiers, sx, sy);
}

void set_point(double* to, double x, double y)
{
    to[0] = x;
    to[1] = y;
}

// While sub-inputs last they run ahead of the recorded input. With count and index back at 0, the
// recorded one is current again.
void free_sub_inputs(SequenceState* s)
{
    for (int32_t i = 0; i < s->sub_count; ++i)
        seq_step_record_free(&s->sub_inputs[i]);
    mem_free(s->sub_inputs);
    s->sub_inputs = nullptr;
    s->sub_count = 0;
    s->sub_index = 0;
}

void empty_list(PtrArray* list)
{
    if (list)
        list->count = 0;
}

// Makes the list on first use and compares by pointer. An item already listed counts as success;
// false means memory ran out.
bool push_unique(PtrArray** list, void* item)
{
    if (!*list)
        *list = ptr_array_new(4);
    if (!*list)
        return false;
    for (int32_t i = 0; i < (*list)->count; ++i)
        if ((*list)->items[i] == item)
            return true;
    return ptr_array_push(*list, item) == 0;
}

bool finite2(double x, double y)
{
    return std::isfinite(x) && std::isfinite(y);
}

// ---- Where the pointer goes ----------------------------------------------------------------

bool is_blank(const StepRecord& in)
{
    // A blank input acts on empty space: a click or move with no identifier, calculator flag or
    // bound object. It is aimed by coordinates alone.
    return (in.type == SEQ_CLICK || in.type == SEQ_MOVE) && in.id == 0 && !in.calc && !in.object;
}

// The order decides: an object bound to the input wins, then the calculator, then the lookup by
// identifier. Only that lookup can set the parsed flag, which tells callers that the object stands
// in the stage text and not in the figure.
FigObject* input_object(Figure* fig, const StepRecord& in, int* parsed)
{
    if (parsed)
        *parsed = 0;
    if (in.object)
        return in.object;
    if (in.calc || in.type == SEQ_CALC)
        return fig->calculator_object;
    return seq_find_object(fig, in.id, parsed);
}

// Where the capture noted the input: the replay aims at the same point.
bool pick_position(Figure* fig, FigObject* obj, Vec2* out)
{
    // Three sources are tried in turn, each only when the one before gives no finite point: the
    // pick position, the object's anchor, and the middle of its value box. A box from x 2 to 6
    // gives x 4.
    if (seq_pick_position(fig, obj, out, nullptr, nullptr) && finite2(out->x, out->y))
        return true;
    if (seq_object_anchor(fig, obj, out) && finite2(out->x, out->y))
        return true;
    FigObject* owner = nullptr;
    ValueBox box{};
    if (!obj_value_box(obj, &owner, &box))
        return false;
    *out = Vec2{(box.x1 + box.x2) / 2, (box.y1 + box.y2) / 2};
    return finite2(out->x, out->y);
}

bool answer_box(FigObject* question, int32_t index, Vec2* out)
{
    int32_t count = 0;
    const McqArea* areas = obj_get_mcq_areas(question, &count);
    bool found = false;
    // The loop runs to the end, so when two boxes carry the same answer index the last one wins.
    for (int32_t i = 0; areas && i < count; ++i)
        if (areas[i].kind == kAnswerBoxArea && areas[i].answer_index == index) {
            *out = Vec2{(areas[i].left + areas[i].right) / 2, (areas[i].bottom + areas[i].top) / 2};
            found = true;
        }
    return found;
}

bool calculator_key(Figure* fig, int32_t code, Vec2* out)
{
    return fig->calculator_object && seq_calc_key_anchor(calc_data(fig->calculator_object), code, out);
}

// The point of a slider's track for the value.
bool slider_point(FigObject* slider, double value, Vec2* out)
{
    double low = 0, high = 0;
    Vec2 quad[4];
    // An empty range is refused because the next step divides by its length.
    if (!obj_get_slider_range(slider, &low, &high) || high == low || !slider_frame(slider, quad))
        return false;
    // Values outside the range aim at the ends of the track: in a range of 0 to 10, a value of 4
    // gives 0.4 and a value of 12 gives 1.
    const double f = std::clamp((value - low) / (high - low), 0.0, 1.0);
    // The corners are reduced to a bounding box whose longer side is taken as the track, a square
    // counting as horizontal. For a box from x 5 to 15 and 2 high, a fraction of 0.4 lands on x 9
    // at mid-height.
    double x0 = quad[0].x, x1 = quad[0].x, y0 = quad[0].y, y1 = quad[0].y;
    for (const Vec2& q : quad) {
        x0 = std::min(x0, q.x), x1 = std::max(x1, q.x);
        y0 = std::min(y0, q.y), y1 = std::max(y1, q.y);
    }
    *out = x1 - x0 >= y1 - y0 ? Vec2{x0 + f * (x1 - x0), (y0 + y1) / 2} : Vec2{(x0 + x1) / 2, y0 + f * (y1 - y0)};
    return true;
}

bool blank_target(Figure* fig, SequenceState* s, const StepRecord& in, Vec2* out)
{
    // A dangle means a compass turn: with the compass active the target lies on its circle, at the
    // pencil's angle plus the dangle, and with another tool the pointer keeps its present target.
    // Without a dangle, a non-zero dx or dy is a step from the pointer, and otherwise x and y are
    // the point itself.
    if (in.dangle != 0.0) {
        if (fig->current_tool != TOOL_CMD_VIRTUAL_COMPASS) {
            *out = Vec2{s->pointer_target[0], s->pointer_target[1]};
            return true;
        }
        Vec2 centre{};
        double radius = 0.0, pencil = 0.0;
        if (!seq_compass_state(fig, &centre, &radius, &pencil))
            return false;
        const double end = pencil + in.dangle;
        *out = Vec2{centre.x + radius * std::cos(end), centre.y + radius * std::sin(end)};
        return fig_project_point(out, fig) && finite2(out->x, out->y);
    }
    if (in.dx != 0.0 || in.dy != 0.0)
        *out = Vec2{s->pointer[0] + in.dx, s->pointer[1] + in.dy};
    else
        *out = Vec2{in.x, in.y};
    (void)fig;
    return finite2(out->x, out->y);
}

bool input_target(Figure* fig, SequenceState* s, const StepRecord& in, Vec2* out)
{
    // The hints describe the input at hand, so what the previous input left is cleared before a
    // new target is worked out.
    empty_list(s->hints);
    s->hint_end = 0;
    s->hint_value = 0;
    s->hint_rotation = s->hint_height = s->hint_value_set = 0;
    if (is_blank(in))
        return blank_target(fig, s, in, out);
    if (in.type == SEQ_CALC) {
        const int32_t code = calc_key_code(in.key);
        // A VAR_ key stands for a number in the figure, not for a key of the calculator. Resolving
        // it is relied on to set target_object, which the pointer then aims at.
        if (in.key && std::strncmp(in.key, "VAR_", 4) == 0)
            return seq_resolve_var_key(fig, in.key) && pick_position(fig, s->target_object, out);
        // Kept so that apply_calculator_key presses the same key the pointer was aimed at.
        s->calc_key = code;
        return calculator_key(fig, code, out);
    }
    FigObject* obj = input_object(fig, in, nullptr);
    if (!obj)
        return false;
    switch (in.type) {
    case SEQ_ROTATE:
        s->hint_rotation = 1;
        return seq_rotation_anchor(fig, obj, 0, 0, out) != 0;
    case SEQ_RESIZE:
        s->hint_end = in.line_end;
        if (seq_resize_axis_target(&in, obj, out)) {
            s->hint_value = in.t;
            return true;
        }
        return pick_position(fig, obj, out);
    case SEQ_OBJECT_HEIGHT:
        s->hint_height = 1;
        return pick_position(fig, obj, out);
    case SEQ_OBJECT_VALUE: {
        double value = 0;
        // The press lands on the slider's present value and release_position uses the input's
        // value, so the pointer travels along the track from the old value to the new one.
        if (obj_get_slider_value(obj, &value)) {
            s->hint_value_set = 1;
            return slider_point(obj, value, out);
        }
        return pick_position(fig, obj, out);
    }
    case SEQ_DROP:
        if (in.calc)
            return calculator_key(fig, kCalculatorDropKey, out);
        return pick_position(fig, obj, out);
    case SEQ_MCQ_CHECK:
        return answer_box(obj, in.index, out);
    default:
        return pick_position(fig, obj, out);
    }
}

// Where the pointer lets go; worked out before the press, so that a
// position that cannot be had never leaves the pointer down.
bool release_position(Figure* fig, SequenceState* s, const StepRecord& in, Vec2* out)
{
    // The movement of a blank input is already part of its target, so the pointer lets go where it
    // was aimed.
    if (is_blank(in)) {
        *out = Vec2{s->pointer_target[0], s->pointer_target[1]};
        return true;
    }
    FigObject* obj = input_object(fig, in, nullptr);
    if (!obj)
        return false;
    switch (in.type) {
    // These inputs do not drag: the pointer lets go where it stands.
    case SEQ_CLICK:
    case SEQ_DESTROY:
    case SEQ_MCQ_CHECK:
        *out = Vec2{s->pointer[0], s->pointer[1]};
        return true;
    case SEQ_MOVE:
        if (in.calc) {
            // The input holds the calculator's new position, and the pointer lets go half a width
            // further along x: x 10 with a width of 6 gives 13.
            double w = 0, h = 0;
            if (!obj_get_calculator_size(obj, &w, &h))
                return false;
            *out = Vec2{in.x + w / 2, in.y};
        } else {
            // The input keeps where the drag began and how far it went: the
            // pointer lets go that far from where it pressed.
            *out = Vec2{s->pointer_target[0] + in.dx, s->pointer_target[1] + in.dy};
        }
        return finite2(out->x, out->y);
    case SEQ_DROP:
        // With a target identifier the drop ends on that object, and fails if it cannot be found;
        // without one it ends at the recorded point.
        if (in.id_drop > 0) {
            FigObject* onto = seq_find_object(fig, in.id_drop, nullptr);
            return onto && pick_position(fig, onto, out);
        }
        *out = Vec2{in.x, in.y};
        return finite2(out->x, out->y);
    case SEQ_ROTATE:
        return std::isfinite(in.angle) && seq_rotation_anchor(fig, obj, 1, in.angle, out) != 0;
    case SEQ_OBJECT_VALUE:
        return std::isfinite(in.number_value) && slider_point(obj, in.number_value, out);
    case SEQ_RESIZE:
    case SEQ_OBJECT_HEIGHT:
    case SEQ_FACET_ANGLE: {
        // pointer_target still holds the pressed point here, because press_and_aim replaces it
        // only after this function has answered.
        const Vec2 pressed{s->pointer_target[0], s->pointer_target[1]};
        return seq_shape_release(fig, obj, &in, &pressed, out) != 0;
    }
    default:
        return false;
    }
}

// ---- What an input leaves behind ------------------------------------------------------------

// A value or text imposed ends the tool that was making it.
bool back_to_pointer(Figure* fig)
{
    // The calculator tool is left active as well as the pointer tool. The answer is true in either
    // case, so the call can close a chain of conditions.
    if (fig->current_tool != TOOL_CMD_POINTER && fig->current_tool != TOOL_CMD_CALCULATOR)
        fig_activate_tool(nullptr, fig, TOOL_CMD_POINTER);
    return true;
}

bool apply_value(Figure* fig, FigObject* obj, const StepRecord& in)
{
    if (!std::isfinite(in.number_value))
        return false;
    bool ok = false;
    double current = 0;
    if (obj_get_slider_value(obj, &current)) {
        ok = obj_set_slider_value(obj, in.number_value) != 0;
    } else {
        NumberValue v{};
        // The present record is read first and only its value and type are replaced, so the other
        // fields survive. If it cannot be read, nothing is written.
        ok = obj_get_number_value(obj, &v) != 0;
        v.value = in.number_value;
        v.value_type = seq_type_text_kind(in.number_type);
        ok = ok && obj_set_number_record(obj, &v) != 0;
    }
    return ok && back_to_pointer(fig);
}

bool apply_calculator_key(Figure* fig, SequenceState* s, const StepRecord& in)
{
    FigObject* calculator = fig->calculator_object;
    if (!calculator)
        return false;
    // A key whose effect is already there counts as done and is not pressed again.
    if (seq_input_satisfied(fig, &in, nullptr, 1))
        return true;
    if (in.key && std::strncmp(in.key, "VAR_", 4) == 0) {
        // The number found while aiming is reused; the key is resolved again only when there is
        // none.
        if (!s->target_object && !seq_resolve_var_key(fig, in.key))
            return false;
        return obj_calculator_enter_number(calculator, s->target_object) != 0;
    }
    // calc_key is 0 when aiming did not note a code, and the key's text is then used. A code of 0
    // from both means there is no key to press.
    const int32_t code = s->calc_key ? s->calc_key : calc_key_code(in.key);
    if (code == 0 || !obj_calculator_press_key(calculator, code))
        return false;
    // The figure takes over the calculator's settings before the close key switches to the pointer
    // tool.
    fig_take_calculator_settings(fig);
    if (code == kCloseKey)
        fig_activate_tool(nullptr, fig, TOOL_CMD_POINTER);
    return true;
}

// Does what the pointer's own press and release do not: clicks, drops and ordinary moves need
// nothing more, while values, texts, keys and shapes are imposed on the object. False means the
// input could not be carried out.
bool apply_input(Figure* fig, SequenceState* s, const StepRecord& in)
{
    if (is_blank(in))
        return true;
    int parsed = 0;
    FigObject* obj = in.type == SEQ_CALC ? nullptr : input_object(fig, in, &parsed);
    // Only calculator inputs may go on without an object, since they work on the figure's
    // calculator.
    if (in.type != SEQ_CALC && !obj)
        return false;
    switch (in.type) {
    case SEQ_NONE:
    case SEQ_CLICK:
    case SEQ_DROP:
        return true;
    case SEQ_MOVE:
        if (in.calc) {
            const Vec2 at{in.x, in.y};
            return finite2(in.x, in.y) && obj_set_calculator_position(obj, &at) != 0;
        }
        return true;
    case SEQ_ROTATE: {
        // The glide has already brought the pointer to its release point, so the rotation is
        // dragged to where the pointer stands.
        const Vec2 at{s->pointer[0], s->pointer[1]};
        fig_drag_rotate(fig, in.modifiers, &at);
        return true;
    }
    case SEQ_DESTROY:
        // An object that stands only in the stage text is not in the figure and cannot be deleted
        // from it.
        if (parsed)
            return false;
        // The selection is emptied first, so that nothing selected earlier is deleted along with
        // this object.
        fig_select_all(fig, 0, 0);
        fig_select_object(fig, obj, 1);
        return fig_delete_selection(fig) != 0;
    case SEQ_OBJECT_VALUE:
        if (parsed)
            return seq_create_value_object(fig, obj, &in) && back_to_pointer(fig);
        return apply_value(fig, obj, in);
    case SEQ_TEXT:
        if (parsed)
            return seq_create_text_object(fig, obj, &in) && back_to_pointer(fig);
        return in.text_def && obj_set_text_content(obj, in.text_def) != 0;
    case SEQ_MCQ_CHECK: {
        int32_t changed = 0;
        return !parsed && obj_mcq_toggle_answer(obj, in.index, &changed) != 0;
    }
    case SEQ_CALC:
        return apply_calculator_key(fig, s, in);
    case SEQ_RESIZE:
    case SEQ_OBJECT_HEIGHT:
    case SEQ_FACET_ANGLE:
        return !parsed && seq_apply_shape_input(fig, obj, &in) != 0;
    default:
        return false;
    }
}

// ---- Glides --------------------------------------------------------------------------------

// The pencil's sweep round the compass's circle by the input's dangle.
bool compass_glide(Figure* fig, SequenceState* s, const StepRecord& in, double e)
{
    if (fig->current_tool != TOOL_CMD_VIRTUAL_COMPASS || in.dangle == 0.0 || !std::isfinite(in.dangle))
        return false;
    Vec2 centre{};
    double radius = 0.0, pencil = 0.0, start = 0.0, end = 0.0;
    if (!seq_compass_state(fig, &centre, &radius, &pencil))
        return false;
    seq_compass_sweep(pencil, in.dangle, &start, &end);
    // The factor e falls from 1 to 0 during the glide, so the angle runs from start to end. With
    // the pencil at 1 and a dangle of 0.5, halfway gives 1.5 - 0.5 * 0.5 = 1.25.
    const double a = end - e * (end - start);
    Vec2 at{centre.x + radius * std::cos(a), centre.y + radius * std::sin(a)};
    if (!fig_project_point(&at, fig) || !finite2(at.x, at.y))
        return false;
    set_point(s->pointer, at.x, at.y);
    return true;
}

bool turning_glide(Figure* fig, SequenceState* s, const StepRecord& in, double e)
{
    // Only the drag after the press follows an arc; the approach in phase 1 is straight. False
    // leaves the straight movement to glide.
    if (s->phase != 4)
        return false;
    if (compass_glide(fig, s, in, e))
        return true;
    if (in.type != SEQ_ROTATE)
        return false;
    FigObject* obj = input_object(fig, in, nullptr);
    if (!obj || !std::isfinite(s->rotation_start) || !std::isfinite(in.angle))
        return false;
    Vec2 at{};
    if (!seq_rotation_anchor(fig, obj, 1, seq_turning_angle(s->rotation_start, in.angle, e), &at))
        return false;
    set_point(s->pointer, at.x, at.y);
    return true;
}

void glide(Figure* fig, SequenceState* s, const StepRecord& in, double now)
{
    // r is the share of the glide still to go, 1 at the start and 0 at the end.
    double r = 1.0 - (now - s->phase_start) / SEQ_GLIDE_MS;
    // Written as a negation so that a NaN also ends the glide. The pointer is then set on the
    // target itself, free of rounding, and the next phase begins: 1 becomes 2 and 4 becomes 5.
    if (!(r >= 0.0001)) {
        s->arrived = 1;
        s->phase_start = now;
        s->phase += 1;
        set_point(s->pointer, s->pointer_target[0], s->pointer_target[1]);
        return;
    }
    // A time before phase_start would give more than 1 and put the pointer behind its starting
    // point.
    r = std::min(r, 1.0);
    const double e = seq_ease_in_out(r);
    if (turning_glide(fig, s, in, e))
        return;
    for (int i = 0; i < 2; ++i)
        s->pointer[i] = s->pointer_target[i] - e * (s->pointer_target[i] - s->pointer_start[i]);
}

// ---- Cursor --------------------------------------------------------------------------------

void play_error(Figure* fig)
{
    SequenceState* s = fig->sequence;
    free_sub_inputs(s);
    // An input that cannot be replayed ends playback as finished, not as stopped: the sequence
    // stays loaded and the report carries the message key.
    set_play_state(s, SEQ_PLAY_FINISHED, 4);
    seq_notify_state(fig, "sequence_play_error");
}

void next_stage(Figure* fig)
{
    SequenceState* s = fig->sequence;
    // Matching runs before the index moves, while the stage just played is still the current one.
    if (!seq_match_stage(fig))
        play_error(fig);
    s->stage_index += 1;
    s->phase = 0;
    s->input_index = 0;
    s->sub_state = 1;
    // The index now equals the count, which tick_playing and seq_at_last_input check before
    // reading a stage. The pointer and drag are reset so that no replayed press outlives the
    // playback.
    if (s->stage_index >= s->stage_count) {
        empty_list(s->calc_objects);
        fig_pointer_reset(fig, 1, 0);
        fig_drag_reset(fig);
        set_play_state(s, SEQ_PLAY_FINISHED, 4);
    }
    seq_notify_state(fig, nullptr);
}

void next_input(Figure* fig)
{
    SequenceState* s = fig->sequence;
    const StageRecord& stage = s->stages[s->stage_index];
    // Sub-inputs run first. After the last one the two numbers are equal and the recorded input
    // itself runs, and only then does input_index move: two sub-inputs and their input take three
    // passes.
    if (s->sub_index < s->sub_count) {
        s->sub_index += 1;
    } else {
        const StepRecord& in = stage.inputs[s->input_index];
        if (in.type == SEQ_CALC && in.calc && in.id_drop < 1) {
            empty_list(s->calc_objects);
            // A 0 ends the list early, and SEQ_STEP_IDS bounds the reading even if the count is
            // larger. Identifiers that find no object are passed over.
            for (int32_t i = 0; i < in.calc_var_count && i < int32_t(SEQ_STEP_IDS) && in.calc_vars[i] != 0; ++i)
                if (FigObject* obj = seq_find_object(fig, in.calc_vars[i], nullptr))
                    push_unique(&s->calc_objects, obj);
        }
        s->input_index += 1;
        free_sub_inputs(s);
    }
    // What was noted while aiming belongs to one input. Left in place, an old compass position,
    // key or target object would be used for the next one.
    s->rotation_start = 0;
    s->compass_saved = 0;
    s->calc_key = 0;
    s->target_object = nullptr;
    // The next glide starts where the pointer is now, and sub-state 1 makes the next tick restart
    // the clock.
    set_point(s->pointer_start, s->pointer[0], s->pointer[1]);
    s->phase = 0;
    s->sub_state = 1;
    if (s->input_index >= stage.count)
        next_stage(fig);
}

// ---- Phases --------------------------------------------------------------------------------

int press_and_aim(Figure* fig, SequenceState* s, const StepRecord& in, double now)
{
    Vec2 release{};
    if (!release_position(fig, s, in, &release))
        return 0;
    if (in.type == SEQ_ROTATE) {
        FigObject* obj = input_object(fig, in, nullptr);
        double angle = 0;
        // The angle before the press is the start of the turning glide. If it cannot be read, the
        // 0 set by next_input stays.
        if (obj && fig_rotation_angle(fig, obj, &angle))
            s->rotation_start = angle;
    }
    double sx = 0, sy = 0;
    if (screen_of(fig, s->pointer_target, &sx, &sy))
        fig_pointer_press_at(fig, kLeftButton, in.modifiers, sx, sy);
    s->phase_start = now;
    // The pressed point becomes the start of the second glide and the release point its target.
    set_point(s->pointer_start, s->pointer_target[0], s->pointer_target[1]);
    set_point(s->pointer_target, release.x, release.y);
    s->phase = 4;
    return 1;
}

// Takes one step of the input: 0 aims, 1 glides to the object, 2 holds, 3 presses or applies in
// place, 4 glides to the release point, 5 holds, 6 releases and applies, 7 waits and moves on.
// Answers 1 when a step was taken, 0 when it failed and -1 for a phase outside 0 to 7.
int run_phase(Figure* fig, SequenceState* s, const StepRecord& in, double now)
{
    switch (s->phase) {
    case 0: {
        // An input whose effect is already there is passed over without moving the pointer.
        if (seq_input_satisfied(fig, &in, nullptr, 1)) {
            next_input(fig);
            return 1;
        }
        // Such an axis is not aimed at: the pointer stays where it is, and the input goes straight
        // to the hold, release and apply phases without a press.
        if (seq_axis_outside_grid(fig, &in)) {
            set_point(s->pointer_target, s->pointer[0], s->pointer[1]);
            s->phase = 5;
            s->phase_start = now;
            return 1;
        }
        Vec2 target{};
        if (!input_target(fig, s, in, &target)) {
            play_error(fig);
            return 0;
        }
        set_point(s->pointer_target, target.x, target.y);
        // When the pointer already stands on the target along both axes there is nothing to glide,
        // and the hold starts at once.
        if (std::fabs(target.x - s->pointer[0]) >= kArrivalTolerance ||
            std::fabs(target.y - s->pointer[1]) >= kArrivalTolerance) {
            s->phase = 1;
            glide(fig, s, in, now);
            move_pointer(fig, s, in.modifiers);
        } else {
            s->phase = 2;
            s->arrived = 1;
            s->phase_start = now;
        }
        return 1;
    }
    case 1:
    case 4:
        // A click has nowhere to travel after its press. The hold that follows is counted from the
        // press, where phase_start was set.
        if (s->phase == 4 && in.type == SEQ_CLICK) {
            s->phase = 5;
            return 1;
        }
        glide(fig, s, in, now);
        move_pointer(fig, s, in.modifiers);
        return 1;
    case 2:
        // A click presses without waiting; other inputs rest on the object first, so that the
        // pointer is seen to stop there.
        if (seq_input_is_click(fig, in.type, in.key) || now - s->phase_start > SEQ_HOLD_MS)
            s->phase = 3;
        else
            move_pointer(fig, s, in.modifiers);
        return 1;
    case 3:
        // An input done in place needs no press, drag or release and goes from here to the closing
        // wait.
        if (seq_input_in_place(fig, in.type, in.id, in.calc)) {
            // Applied first: a failed input stays here and is tried again.
            if (!apply_input(fig, s, in))
                return 0;
            s->phase_start = now;
            s->phase = 7;
            return 1;
        }
        return press_and_aim(fig, s, in, now);
    case 5:
        if (now - s->phase_start > SEQ_HOLD_MS)
            s->phase = 6;
        else
            move_pointer(fig, s, in.modifiers);
        return 1;
    case 6: {
        // The object dropped on joins the hints before the release, so it is already listed when
        // the release handler runs.
        if (in.id_drop > 0)
            if (FigObject* onto = seq_find_object(fig, in.id_drop, nullptr))
                push_unique(&s->hints, onto);
        double sx = 0, sy = 0;
        if (screen_of(fig, s->pointer_target, &sx, &sy))
            fig_pointer_release_at(fig, sx, sy);
        // Applied after the release, so that the tool has finished its own work before the
        // recorded values are imposed.
        if (!apply_input(fig, s, in)) {
            play_error(fig);
            return 0;
        }
        s->phase = 7;
        s->phase_start = now;
        return 1;
    }
    case 7:
        s->arrived = 0;
        if (now - s->phase_start > SEQ_WAIT_MS)
            next_input(fig);
        else
            move_pointer(fig, s, in.modifiers);
        return 1;
    default:
        return -1;
    }
}

int tick_playing(Figure* fig, SequenceState* s, double now)
{
    if (s->stage_index < 0 || s->stage_index >= s->stage_count)
        return -1;
    const StageRecord& stage = s->stages[s->stage_index];
    // Opening an input takes a tick of its own: the clock restarts here and phase 0 runs on the
    // next tick. The stage text is parsed only before the stage's first input, and if that fails
    // the sub-state stays 1, so the next tick tries again.
    if (s->sub_state == 1) {
        const char* text = stage.text ? stage.text : "";
        if (s->input_index == 0 && !seq_parse_stage_text(fig, text))
            return 0;
        s->sub_state = 2;
        s->phase_start = now;
        // A stage without inputs passes at once.
        if (stage.count > 0)
            return 0;
    }
    if (stage.count == 0) {
        next_stage(fig);
        return 0;
    }
    if (s->input_index < 0 || s->input_index >= stage.count)
        return -1;
    // Sub-inputs are derived only while the input is in phase 0 and has none, so a list already
    // being worked through is not replaced.
    if (s->phase == 0 && s->sub_count == 0 && !seq_derive_inputs(fig, &stage.inputs[s->input_index]))
        return 0;
    // A copy, because next_input may free the sub-inputs while run_phase is still using this
    // record.
    StepRecord in = s->sub_index < s->sub_count ? s->sub_inputs[s->sub_index] : stage.inputs[s->input_index];
    s->stepping = 1;
    // Both flags are raised only for the length of the phase, to mark the pointer events it sends
    // as replayed.
    fig->pointer.replayingStep = 1;
    const int result = run_phase(fig, s, in, now);
    // The phase may have ended playback and freed the block.
    if (SequenceState* after = fig->sequence) {
        after->stepping = 0;
        after->last_tick = now;
    }
    fig->pointer.replayingStep = 0;
    return result;
}

bool area_in_pixels(Figure* fig, const SequenceState* s, int32_t* out)
{
    double x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    if (!fig_world_to_screen(fig, &x0, 'x', s->area[0]) || !fig_world_to_screen(fig, &x1, 'x', s->area[2]) ||
        !fig_world_to_screen(fig, &y0, 'y', s->area[1]) || !fig_world_to_screen(fig, &y1, 'y', s->area[3]))
        return false;
    // The corners are ordered after conversion because the screen's y may run against the world's.
    // The result is left, right, top, bottom, the order in which seq_notify_state passes it on.
    const double v[4] = {std::min(x0, x1), std::max(x0, x1), std::min(y0, y1), std::max(y0, y1)};
    // The limit of 1e9 keeps the conversion within int32_t, and a non-finite edge becomes 0.
    for (int i = 0; i < 4; ++i)
        out[i] = std::isfinite(v[i]) ? int32_t(std::clamp(v[i], -1e9, 1e9)) : 0;
    return true;
}

// The snapshot gives an identifier to each object it sets apart, so that
// matching finds it again; the ones it gave are noted to be taken back.
bool snapshot_area_lending_identifiers(Figure* fig, SequenceState* s)
{
    // Objects without an identifier are listed before the snapshot; those that have one afterwards
    // are the ones it was lent to.
    std::vector<FigObject*> without;
    for (FigObject* o = fig->objects ? fig->objects->first : nullptr; o; o = o->next)
        if (o->id == 0)
            without.push_back(o);
    if (!seq_snapshot_area(fig))
        return false;
    mem_free(s->lent_identifiers);
    s->lent_identifiers = nullptr;
    s->lent_identifier_count = 0;
    std::vector<int32_t> lent;
    for (FigObject* o : without)
        if (o->id != 0)
            lent.push_back(o->id);
    // Lending nothing is a success with a null list, which take_back_identifiers accepts.
    if (lent.empty())
        return true;
    s->lent_identifiers = static_cast<int32_t*>(mem_alloc_zeroed(sizeof(int32_t) * lent.size()));
    if (!s->lent_identifiers)
        return false;
    std::copy(lent.begin(), lent.end(), s->lent_identifiers);
    s->lent_identifier_count = int32_t(lent.size());
    return true;
}

void take_back_identifiers(Figure* fig, const SequenceState* s)
{
    const int32_t* first = s->lent_identifiers;
    const int32_t* last = first ? first + s->lent_identifier_count : first;
    for (FigObject* o = fig->objects ? fig->objects->first : nullptr; o && first != last; o = o->next)
        if (o->id != 0 && std::find(first, last, o->id) != last)
            o->id = 0;
}

}  // namespace

// ---- Queries -------------------------------------------------------------------------------

int32_t seq_play_state(const Figure* fig)
{
    return fig && fig->sequence ? fig->sequence->play_state : SEQ_PLAY_STOPPED;
}

FigObject* seq_find_sequence_object(Figure* fig, int32_t number)
{
    // sequence_number answers 0 for an object without sequence data, so 0 is not a number to
    // search for.
    if (!fig || !fig->objects || number == 0)
        return nullptr;
    for (FigObject* o = fig->objects->first; o; o = o->next)
        if (obj_is_sequence(o) && sequence_number(o) == number)
            return o;
    return nullptr;
}

bool seq_at_last_input(const Figure* fig)
{
    const SequenceState* s = loaded_state(fig);
    if (!s || s->stage_index < 0 || s->stage_index >= s->stage_count)
        return false;
    // A stage without inputs gives -1 here, which an index counted from 0 does not reach.
    return s->input_index == s->stages[s->stage_index].count - 1;
}

int seq_pointer_position(const Figure* fig, double* x, double* y)
{
    // Answers in each loaded state, not just while playing, and either coordinate may be left out
    // with null.
    const SequenceState* s = loaded_state(fig);
    if (!s)
        return 0;
    if (x)
        *x = s->pointer[0];
    if (y)
        *y = s->pointer[1];
    return 1;
}

double seq_turning_angle(double from, double to, double e)
{
    if (std::fabs(to - from) > kPi) {
        if (to > kPi)
            to -= 2 * kPi;
        else if (from > kPi)
            from -= 2 * kPi;
    }
    return to - e * (to - from);
}

int seq_compass_state(Figure* fig, Vec2* centre, double* radius, double* angle)
{
    SequenceState* s = fig ? fig->sequence : nullptr;
    if (!s || !centre || !radius || !angle || fig->current_tool != TOOL_CMD_VIRTUAL_COMPASS)
        return 0;
    char* key = nullptr;
    int32_t count = 0;
    Vec2 points[INSTR_MAX_POINTS] = {};
    const int shown = fig_tool_instrument_hint(fig, &key, &count, points);
    const bool open = shown && count >= 2 && key && std::strcmp(key, "virtual_compass_pick_circle") == 0;
    mem_free(key);
    // Two equal points would leave the compass without a radius and its angle without a meaning.
    if (!open || !finite2(points[0].x, points[0].y) || !finite2(points[1].x, points[1].y)
        || (points[0].x == points[1].x && points[0].y == points[1].y))
        return 0;
    // The pencil's point is noted once for each input, and the angle is measured from that note.
    // The start of the sweep thus stays fixed during the glide even if the tool's second point
    // moves.
    if (!s->compass_saved) {
        s->compass_saved = 1;
        s->compass[0] = points[1].x;
        s->compass[1] = points[1].y;
        s->compass[2] = points[0].x;
        s->compass[3] = points[0].y;
    }
    *centre = points[0];
    *radius = std::hypot(points[1].x - points[0].x, points[1].y - points[0].y);
    *angle = std::atan2(s->compass[1] - points[0].y, s->compass[0] - points[0].x);
    return 1;
}

void seq_compass_sweep(double pencil, double dangle, double* start, double* end)
{
    *end = pencil + dangle;
    *start = pencil;
    if (dangle > 0 && *start > *end)
        *start -= 2 * kPi;
    else if (dangle < 0 && *end > *start)
        *start += 2 * kPi;
}

// ---- Loading -------------------------------------------------------------------------------

void seq_set_stages(Figure* fig, StageRecord* stages, int32_t count)
{
    // The stages belong to this function whatever happens: without a state to hold them they are
    // freed here, so the caller must not use them afterwards.
    SequenceState* s = fig ? fig->sequence : nullptr;
    if (!s) {
        for (int32_t i = 0; stages && i < count; ++i)
            seq_stage_record_free(&stages[i]);
        mem_free(stages);
        return;
    }
    seq_reset_maps(fig, 0);
    for (int32_t i = 0; i < s->stage_count; ++i)
        seq_stage_record_free(&s->stages[i]);
    mem_free(s->stages);
    s->stages = stages;
    s->stage_count = stages ? std::max(count, 0) : 0;
    // The old indexes may lie beyond the new count, so playback starts again from the first stage.
    s->stage_index = s->input_index = s->sub_state = s->phase = 0;
    empty_list(s->calc_objects);
}

// Loads the sequence and leaves it ready, not playing. A failure part way answers 0 and leaves the
// block in place for seq_unload to free.
int seq_play_object(Figure* fig, FigObject* sequence)
{
    if (!fig || !obj_is_sequence(sequence))
        return 0;
    seq_free_state(fig);
    if (!seq_init_state(fig))
        return 0;
    SequenceState* s = fig->sequence;
    s->played = sequence;
    fig->active_sequence = sequence;
    double rect[4] = {};
    obj_get_sequence_rect(sequence, rect);
    for (double v : rect)
        if (!std::isfinite(v))
            return 0;
    // The corners may come in either order; the area is kept as low x, low y, high x, high y.
    s->area[0] = std::min(rect[0], rect[2]);
    s->area[2] = std::max(rect[0], rect[2]);
    s->area[1] = std::min(rect[1], rect[3]);
    s->area[3] = std::max(rect[1], rect[3]);
    char* escaped = nullptr;
    // The stages are read from the object's name, which holds them as escaped XML.
    if (!obj_get_sequence_name(sequence, &escaped) || !escaped)
        return 0;
    char* text = str_xml_unescape(escaped);
    mem_free(escaped);
    const int read = text ? seq_hook_load_xml(fig, text) : 0;
    mem_free(text);
    // Reading the stages may have replaced the block, so it is fetched again and its played object
    // set once more.
    s = fig->sequence;
    if (!read || !s)
        return 0;
    s->played = sequence;
    s->stage_index = s->input_index = s->sub_state = s->phase = 0;
    s->loaded = 1;
    // Replayed calculator keys copy the calculator's modes to the figure.
    s->saved_calculator[0] = fig->calculator_mode;
    s->saved_calculator[1] = fig->calculator_settable_mode;
    s->saved_calculator[2] = fig->calculator_precision;
    // This flag and keep_duplicates below stay on while the sequence is loaded; seq_unload clears
    // both.
    fig->locks_suspended = 1;
    if (!snapshot_area_lending_identifiers(fig, s))
        return 0;
    if (fig->objects)
        fig->objects->keep_duplicates = 1;
    set_play_state(s, SEQ_PLAY_READY, 0);
    seq_notify_state(fig, nullptr);
    return 1;
}

int seq_notify_state(Figure* fig, const char* message)
{
    SequenceState* s = fig ? fig->sequence : nullptr;
    if (!s || !s->played || !fig->document)
        return 0;
    // Ready and finished both park the pointer in the middle of the area, so x from 2 to 10 gives
    // 6. Start and target are set alike, so that nothing glides from an old place.
    if (s->play_state == SEQ_PLAY_READY || s->play_state == SEQ_PLAY_FINISHED) {
        const double cx = (s->area[0] + s->area[2]) / 2, cy = (s->area[1] + s->area[3]) / 2;
        set_point(s->pointer, cx, cy);
        set_point(s->pointer_start, cx, cy);
        set_point(s->pointer_target, cx, cy);
        if (s->play_state == SEQ_PLAY_FINISHED) {
            // Nothing is matched after the end: the last stage's objects go.
            seq_binding_free_parsed(s->binding);
            fig_set_hot_all(0, fig);
        }
    }
    int32_t px[4] = {};
    // If the conversion fails the rectangle stays at zero and the report still goes out.
    area_in_pixels(fig, s, px);
    return seq_play_state_hook(fig, sequence_number(s->played), s->play_state, s->stage_index, s->stage_count, px[0],
                               px[1], px[2], px[3], message);
}

// A fresh call prepares a newly loaded sequence, takes the prepared snapshot and pauses. Otherwise
// the objects that playback made are deleted and a snapshot is put back.
int seq_prepare(Figure* fig, int fresh)
{
    SequenceState* s = loaded_state(fig);
    SeqBinding* b = seq_binding(fig);
    if (!s || !s->played || !b)
        return 0;
    s->input_index = 0;
    s->stage_index = 0;
    if (!fresh) {
        seq_delete_created(fig);
        seq_delete_stage_objects(fig);
        seq_reset_maps(fig, 1);
    }
    // The identifiers found before the first stage is applied are the
    // sequence's own objects; what the stage text adds is brought in.
    bool ok = seq_bind_first_stage(fig) && seq_list_identifier_objects(fig) && seq_apply_stage_text(fig);
    if (ok && fresh) {
        ObjectList* snapshot = seq_snapshot_objects(fig);
        ok = snapshot != nullptr;
        obj_list_free(&b->snapshots[kPrepared]);
        b->snapshots[kPrepared] = snapshot;
        if (ok) {
            set_play_state(s, SEQ_PLAY_PAUSED, 0);
            seq_notify_state(fig, nullptr);
        }
    } else if (ok) {
        // A replay returns to the objects as they were when play was pressed; a stop, or a missing
        // played snapshot, returns to the prepared ones.
        ObjectList* played = s->play_state != SEQ_PLAY_STOPPED ? b->snapshots[kPlayed] : nullptr;
        ok = seq_restore_snapshot(fig, played ? played : b->snapshots[kPrepared]) != 0;
    }
    if (!ok) {
        set_play_state(s, SEQ_PLAY_STOPPED, 0);
        seq_notify_state(fig, nullptr);
        // Unloads without restoring, because restoring would call this function again. The block
        // is gone afterwards, so callers must not go on using it.
        seq_unload(fig, 0);
        return 0;
    }
    s->phase = 0;
    s->sub_state = fresh ? 0 : s->sub_state;
    free_sub_inputs(s);
    return 1;
}

int seq_unload(Figure* fig, int restore)
{
    if (!fig)
        return 0;
    fig->locks_suspended = 0;
    SequenceState* s = loaded_state(fig);
    if (!s || !s->played) {
        // A load that failed half way leaves its block: it goes too.
        if (fig->sequence && !fig->sequence->capturing && !fig->sequence_recording)
            seq_free_state(fig);
        fig->active_sequence = nullptr;
        // seq_notify_state reports nothing without a played sequence, so a document still showing
        // another state is told directly.
        if (fig->document && fig->document->play_state != SEQ_PLAY_STOPPED)
            seq_play_state_hook(fig, 0, SEQ_PLAY_STOPPED, 0, 0, 0, 0, 0, 0, nullptr);
        return 1;
    }
    // A stage whose last input was released is matched, so that what it
    // built carries the sequence's mark and goes with the rest.
    if (s->stage_index >= 0 && s->stage_index < s->stage_count && s->phase > 5 && seq_at_last_input(fig))
        seq_match_stage(fig);
    // The tool is ended first, so that no half-finished construction refers to objects deleted
    // further down.
    fig_abandon_tool_input(fig);
    fig_activate_tool(nullptr, fig, TOOL_CMD_POINTER);
    // The state must be stopped before seq_prepare runs, since that is how it chooses the prepared
    // snapshot.
    set_play_state(s, SEQ_PLAY_STOPPED, 0);
    seq_notify_state(fig, nullptr);
    // Restoring may fail and unload on its own: the block is looked at again.
    if (restore)
        seq_prepare(fig, 0);
    if (SequenceState* left = loaded_state(fig)) {
        if (restore) {
            // The saved modes and lent identifiers live in the block, so both are used before
            // seq_free_state drops it.
            fig->calculator_mode = left->saved_calculator[0];
            fig->calculator_settable_mode = left->saved_calculator[1];
            fig->calculator_precision = left->saved_calculator[2];
        }
        seq_delete_stage_objects(fig);
        if (restore)
            take_back_identifiers(fig, left);
        seq_free_state(fig);
    }
    fig->active_sequence = nullptr;
    fig_pointer_reset(fig, 1, 0);
    fig_drag_reset(fig);
    if (fig->objects)
        fig->objects->keep_duplicates = 0;
    if (fig->document)
        fig->document->dirty |= DIRTY_CONTENT | DIRTY_CURSOR;
    return 1;
}

// ---- Requests and ticks --------------------------------------------------------------------

int seq_control(Figure* fig, int32_t request, int32_t number)
{
    FigObject* sequence = seq_find_sequence_object(fig, number);
    SequenceState* s = loaded_state(fig);
    // A request reaches only the sequence being played; the number of another one is refused.
    if (!sequence || !s || s->played != sequence)
        return 0;
    const int32_t old_state = s->play_state;
    switch (request) {
    case SEQ_REQUEST_STOP: {
        set_play_state(s, SEQ_PLAY_STOPPED, 0);
        FigObject* button = nullptr;
        for (int32_t i = 0; i < sequence->dependent_count && !button; ++i)
            if (obj_is_sequence_button(sequence->dependents[i]))
                button = sequence->dependents[i];
        // A sequence without its button still stops.
        if (!button || !fig_press_sequence_button(fig, button))
            seq_unload(fig, 1);
        return 1;
    }
    case SEQ_REQUEST_LOAD:
        set_play_state(s, SEQ_PLAY_READY, 1);
        break;
    case SEQ_REQUEST_PLAY:
        // Play pressed before the tick prepared the sequence prepares it now.
        if (old_state == SEQ_PLAY_READY && !seq_prepare(fig, 1))
            return 0;
        fig_select_all(fig, 0, 0);
        fig_set_hot_all(0, fig);
        // Play is starting before the first input has run. This snapshot is what playing again
        // after the end goes back to.
        if (s->stage_index == 0 && s->sub_state == 0) {
            SeqBinding* b = seq_binding(fig);
            ObjectList* snapshot = b ? seq_snapshot_objects(fig) : nullptr;
            if (!snapshot)
                return 0;
            obj_list_free(&b->snapshots[kPlayed]);
            b->snapshots[kPlayed] = snapshot;
        }
        if (old_state == SEQ_PLAY_FINISHED && !seq_prepare(fig, 0))
            return 0;
        if (old_state == SEQ_PLAY_READY || old_state == SEQ_PLAY_FINISHED || s->sub_state == 0)
            s->sub_state = 1;
        s->play_state = SEQ_PLAY_PLAYING;
        break;
    case SEQ_REQUEST_PAUSE:
        set_play_state(s, SEQ_PLAY_PAUSED, 3);
        break;
    case SEQ_REQUEST_FINISH:
        set_play_state(s, SEQ_PLAY_FINISHED, 4);
        break;
    default:
        return 0;
    }
    if (s->play_state != old_state)
        seq_notify_state(fig, nullptr);
    return 1;
}

int seq_tick(Figure* fig, double now)
{
    SequenceState* s = loaded_state(fig);
    if (!s || !std::isfinite(now))
        return 0;
    switch (s->play_state) {
    case SEQ_PLAY_READY:
        // Ready lasts until the first tick: preparing moves the sequence to paused, where it waits
        // for a play request.
        return seq_prepare(fig, 1);
    case SEQ_PLAY_PLAYING:
        return tick_playing(fig, s, now);
    case SEQ_PLAY_STOPPED:
    case SEQ_PLAY_PAUSED:
    case SEQ_PLAY_FINISHED:
        return 0;
    default:
        return -1;
    }
}

int doc_tick_playback(DocRecord* doc, double now, int32_t* fast)
{
    if (!doc || !doc->figure || (doc->play_state != SEQ_PLAY_READY && doc->play_state != SEQ_PLAY_PLAYING))
        return 0;
    // Each result but 0, including -1, marks the document to be drawn again.
    if (seq_tick(doc->figure, now) == 0)
        return 0;
    doc->dirty |= DIRTY_CONTENT | DIRTY_CURSOR;
    // The flag is raised but not cleared, so the caller must set it to 0 beforehand. The state is
    // read again because the tick may have ended playback.
    if (fast && doc->play_state == SEQ_PLAY_PLAYING)
        *fast = 1;
    return 1;
}
