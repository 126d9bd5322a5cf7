/*
 * Turns what a user does on a figure into replayable input records while a sequence is being
 * captured. The note functions store what happened in the figure's sequence block;
 * seq_capture_release then reads those notes together with the drag record, settles on one input
 * type, appends a copy to the pending list and resets the notes. Pending records own their strings
 * but borrow their object pointers, so seq_forget_object has to run when an object goes. The block
 * also holds the player's state, which is why freeing and forgetting cover more than the capture
 * fields.
 */
#include "tools/seq_capture.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "kernel/drag_record.h"
#include "kernel/figure.h"
#include "kernel/figure_rotation.h"
#include "kernel/graph.h"
#include "kernel/kind_table.h"
#include "kernel/kinds/sequence.h"
#include "kernel/object.h"
#include "kernel/ptr_array.h"
#include "kernel/tool_commands.h"
#include "kernel/util.h"
#include "kernel/accessors.h"
#include "kernel/coordsys_access.h"
#include "kernel/kinds/fraction.h"
#include "kernel/number_value.h"
#include "kernel/object_roles.h"
#include "objects/calculator_kind.h"
#include "objects/mcq_kind.h"
#include "objects/object_values.h"
#include "kernel/box_objects.h"
#include "objects/seq_pick.h"
#include "objects/slider_kind.h"
#include "tools/seq_binding.h"
#include "tools/seq_tool_click.h"

namespace {

// Values for the type of a StepRecord. None of them is 0 and the numbering leaves out 6, so they
// do not form an index range.
constexpr int32_t kClick = 1;
constexpr int32_t kMove = 2;
constexpr int32_t kDrop = 3;
constexpr int32_t kRotate = 4;
constexpr int32_t kResize = 5;
constexpr int32_t kObjectValue = 7;
constexpr int32_t kObjectHeight = 8;
constexpr int32_t kFacetAngle = 9;
constexpr int32_t kText = 10;
constexpr int32_t kCheck = 11;
constexpr int32_t kCalc = 12;
constexpr int32_t kCloseKey = 33;  // the calculator's close key
constexpr int32_t kModeKey = 34;   // its values-or-letters key

// Gives the note functions a single test for figure, block and capture flag; null means there is
// nothing to record.
SequenceState* capturing_state(Figure* fig)
{
    return seq_is_capturing(fig) ? fig->sequence : nullptr;
}

// This list owns its stages: the contents of a record go first, then the record, then the array.
void free_stage_list(PtrArray** holder)
{
    if (!*holder)
        return;
    for (int32_t i = 0; i < (*holder)->count; ++i) {
        StageRecord* stage = static_cast<StageRecord*>((*holder)->items[i]);
        seq_stage_record_free(stage);
        mem_free(stage);
    }
    ptr_array_free(*holder);
    *holder = nullptr;
}

// Frees the array but not its items, unlike free_stage_list, because the lists passed here only
// point at things kept elsewhere.
void free_list(PtrArray** holder)
{
    ptr_array_free(*holder);
    *holder = nullptr;
}

bool list_has(const PtrArray* list, const void* item)
{
    for (int32_t i = 0; i < ptr_array_count(list); ++i)
        if (list->items[i] == item)
            return true;
    return false;
}

void list_drop(PtrArray* list, const void* item)
{
    // Walks from the end so that a removal shifts no item still to be tested; repeated entries go
    // as well.
    for (int32_t i = ptr_array_count(list) - 1; i >= 0; --i)
        if (list->items[i] == item)
            ptr_array_remove_at(i, list);
}

// Keeps an absent string as null, which lets seq_step_record_copy tell "there was none" from "the
// copy failed".
char* dup_or_null(const char* text)
{
    return text ? str_dup(text) : nullptr;
}

// True when another moved object lies above one of the object's parents:
// moving that one already moves this one.
bool carried_by_other(FigObject* obj, FigObject* const* objects, int32_t count)
{
    for (int32_t i = 0; i < count; ++i) {
        FigObject* other = objects[i];
        if (!other || other == obj)
            continue;
        for (int32_t k = 0; k < obj->parent_count; ++k)
            if (obj_is_ancestor_of(other, obj->parents[k], 1))
                return true;
    }
    return false;
}

bool input_is_close_key(const StepRecord& r)
{
    return r.type == kCalc && r.key && std::strcmp(r.key, "CLOSE") == 0;
}

// A click on an in-page button (kinds 52 to 54), the click that chose the tool.
bool input_is_button_click(const StepRecord& r, int32_t tool)
{
    if (r.type != kClick || !r.object)
        return false;
    // For the macro instantiation tool a macro button is required; with another tool whatever
    // obj_is_button accepts will do.
    return tool == TOOL_CMD_MACRO_INSTANTIATION ? obj_is_macro_button(r.object) : obj_is_button(r.object);
}

// The calculator's close and mode keys are inputs of their own; the other
// keys reach the stage through what the calculator shows.
int capture_calculator_key(Figure* fig, SequenceState* s, int32_t key)
{
    // The mode key is recorded as NUM when calculator_mode is nonzero and as ALG when it is 0.
    // Other keys leave name null and return 1: nothing is appended, but that is no failure.
    const char* name = key == kCloseKey ? "CLOSE" : key == kModeKey ? (fig->calculator_mode ? "NUM" : "ALG") : nullptr;
    if (!name)
        return 1;
    StepRecord r{};
    r.type = kCalc;
    r.calc = 1;
    r.modifiers = fig->pointer.modifiers;
    // The cast is tolerable because the literal is neither written nor freed through r:
    // seq_append_input stores its own duplicate. Passing r to seq_step_record_free would free a
    // literal.
    r.key = const_cast<char*>(name);
    if (key == kCloseKey)
        s->tool_override = TOOL_CMD_POINTER;
    const int ok = seq_append_input(&s->pending, &s->pending_count, &r);
    seq_reset_edit_notes(fig);
    return ok;
}

int capture_slider(Figure* fig, SequenceState* s, FigObject* slider)
{
    StepRecord r{};
    r.type = kObjectValue;
    r.object = slider;
    r.modifiers = fig->pointer.modifiers;
    // The input holds the value the slider ended on, not the path of the drag. An unreadable value
    // or a slider in the area list gives 0 with nothing appended, and the notes are reset in
    // either case.
    const int read = obj_get_slider_value(slider, &r.number_value);
    const int ok = read && !list_has(s->area_objects, slider) && seq_append_input(&s->pending, &s->pending_count, &r);
    seq_reset_edit_notes(fig);
    return ok;
}

// The fraction that a member text belongs to; null when none.
FigObject* fraction_of(FigObject* member)
{
    // The null test sits in the loop condition, so a null member skips the loop and yields null.
    for (int32_t i = 0; member && i < member->dependent_count; ++i)
        if (obj_is_fraction(member->dependents[i]))
            return member->dependents[i];
    return nullptr;
}

// 0 stands for "no object", which is why callers test for numbers above 0. The details are read
// untested, so an object passed here must have them.
int32_t capture_number(FigObject* obj)
{
    return obj ? obj->details->text_number : 0;
}

// The calculator's variables in the order its VAR keys name them, each
// with the label the author took it from.
void take_calc_points(SequenceState* s, FigObject* calculator)
{
    const CalculatorData* c = calc_data(calculator);
    // Variables beyond SEQ_STEP_IDS are left out, and a calculator without data gives two counts
    // of 0.
    const int32_t count = c ? std::min(c->variable_count, int32_t(SEQ_STEP_IDS)) : 0;
    for (int32_t i = 0; i < count; ++i) {
        // Reset for each variable, so one without a label stores 0 in the second row. Entry i of
        // both rows therefore still belongs to variable i.
        FigObject* label = nullptr;
        obj_number_label(c->variables[i], &label);
        s->calc_points[0][i] = capture_number(c->variables[i]);
        s->calc_points[1][i] = capture_number(label);
    }
    s->calc_point_count[0] = count;
    s->calc_point_count[1] = count;
}

// A facet of a polyhedron is moved with its solid.
bool is_template(const FigObject* obj)
{
    return obj && (obj->state & STATE_TEMPLATE);
}

// A point of a template pulls a copy of the template out when pressed:
// the replay presses the template itself, as the drag did.
FigObject* template_source(FigObject* obj)
{
    if (!obj_is_point(obj) || is_template(obj))
        return obj;
    // Parents are searched before dependents and the first template found is taken; a point tied
    // to no template stands for itself.
    for (int32_t k = 0; k < obj->parent_count; ++k)
        if (is_template(obj->parents[k]))
            return obj->parents[k];
    for (int32_t k = 0; k < obj->dependent_count; ++k)
        if (is_template(obj->dependents[k]))
            return obj->dependents[k];
    return obj;
}

FigObject* moved_target(FigObject* obj)
{
    // A facet is replaced by its first parent when that is a polyhedron, so the move is recorded
    // on the solid. Everything else goes through template_source.
    FigObject* solid = obj_is_facet(obj) && obj->parent_count > 0 ? obj->parents[0] : nullptr;
    return obj_is_polyhedron(solid) ? solid : template_source(obj);
}

// The text being edited goes because its edit emptied it: a text the
// stage made goes with its inputs; an older one is replayed as destroyed.
void note_text_end(Figure* fig, SequenceState* s, FigObject* text)
{
    // A positive capture number on a text missing from new_objects marks it as older than this
    // stage. Just its number is kept in deleted_id, and the pending inputs stay.
    if (text->details->text_number > 0 && !list_has(s->new_objects, text)) {
        s->deleted_id = text->details->text_number;
        return;
    }
    seq_clear_pending(fig);
    s->text_object = nullptr;
    s->text_target = nullptr;
    s->tool_override = 0;
}

// The number the release entered: the calculator's expression with the
// capture numbers of its variables and of the labels they were taken
// from; the replay types the keys that lead there.
int capture_calculator_drop(Figure* fig, SequenceState* s)
{
    FigObject* number = s->calc_drop;
    FigObject* calculator = fig->calculator_object;
    StepRecord r{};
    char* expression = nullptr;
    // The expression buffer belongs to this function and is freed on both ways out. A missing or
    // empty expression returns 1, since there is simply nothing to record.
    if (!calculator || !calc_get_text(calculator, &expression) || !expression || !*expression) {
        mem_free(expression);
        seq_reset_edit_notes(fig);
        return 1;
    }
    r.type = kDrop;
    r.calc = 1;
    r.modifiers = fig->pointer.modifiers;
    r.object = number;
    // Lent to r for the append, which duplicates it; the buffer itself is freed below.
    r.calc_expr = expression;
    take_calc_points(s, calculator);
    r.calc_var_count = s->calc_point_count[0];
    r.calc_aux_count = s->calc_point_count[1];
    std::copy(s->calc_points[0], s->calc_points[0] + r.calc_var_count, r.calc_vars);
    std::copy(s->calc_points[1], s->calc_points[1] + r.calc_aux_count, r.calc_auxs);
    FigObject* label = nullptr;
    Vec2 at{};
    // id_drop tells where the number went: above 0 it is the capture number of the target, -1
    // means a free place given by x and y, taken from the label's position. With neither, it keeps
    // its initial value.
    if (s->drop_target > 0) {
        r.id_drop = s->drop_target;
    } else if (obj_number_label(number, &label) && obj_get_text_position(label, &at)) {
        r.id_drop = -1;
        r.x = at.x;
        r.y = at.y;
    }
    const int ok = list_has(s->area_objects, number) ? 0 : seq_append_input(&s->pending, &s->pending_count, &r);
    mem_free(expression);
    seq_reset_edit_notes(fig);
    return ok;
}

}  // namespace

// ---- Records --------------------------------------------------------------------------------

void seq_step_record_clear(StepRecord* record)
{
    // Overwrites the record without freeing its strings, so a record that owns some needs
    // seq_step_record_free instead.
    if (record)
        *record = StepRecord{};
}

void seq_step_record_free(StepRecord* record)
{
    if (!record)
        return;
    // These are the strings seq_step_record_copy duplicates. A string field added to the record
    // has to be handled in both places, or two records would share and free the same buffer.
    // Object pointers are borrowed and are not freed.
    mem_free(record->number_type);
    mem_free(record->den_type);
    mem_free(record->text_def);
    mem_free(record->key);
    mem_free(record->calc_expr);
    *record = StepRecord{};
}

int seq_step_record_copy(StepRecord* target, const StepRecord* source)
{
    if (!target || !source)
        return 0;
    *target = *source;
    // The assignment above copied the source's pointers, and whatever target held before is
    // overwritten unfreed. All five pointers are replaced before success is checked, so freeing
    // target after a failure cannot touch the source's strings.
    target->number_type = dup_or_null(source->number_type);
    target->den_type = dup_or_null(source->den_type);
    target->text_def = dup_or_null(source->text_def);
    target->key = dup_or_null(source->key);
    target->calc_expr = dup_or_null(source->calc_expr);
    // A null duplicate counts as a failure only where the source had a string.
    const bool ok = (!source->number_type || target->number_type) && (!source->den_type || target->den_type) &&
                    (!source->text_def || target->text_def) && (!source->key || target->key) &&
                    (!source->calc_expr || target->calc_expr);
    if (!ok)
        seq_step_record_free(target);
    return ok ? 1 : 0;
}

int seq_append_input(StepRecord** array, int32_t* count, const StepRecord* record)
{
    // The bound on the count keeps the byte size of count + 1 records within INT32_MAX.
    if (!array || !count || !record || *count < 0 || *count >= INT32_MAX / int32_t(sizeof(StepRecord)))
        return 0;
    // The copy is made before the array grows, so record may even point into the same array, which
    // growing can move. A failed copy leaves the array and count as they were.
    StepRecord copy;
    if (!seq_step_record_copy(&copy, record))
        return 0;
    // The result goes into a local first: *array is replaced and *count raised only once the
    // growth has succeeded.
    void* grown = mem_realloc(sizeof(StepRecord) * size_t(*count + 1), *array);
    if (!grown) {
        seq_step_record_free(&copy);
        return 0;
    }
    *array = static_cast<StepRecord*>(grown);
    (*array)[(*count)++] = copy;
    return 1;
}

void seq_stage_record_free(StageRecord* stage)
{
    // Frees the contents but not the struct, because stages live in two ways: committed ones are
    // allocated singly and freed by free_stage_list, while those in the stages array are held by
    // value.
    if (!stage)
        return;
    for (int32_t i = 0; i < stage->count; ++i)
        seq_step_record_free(&stage->inputs[i]);
    mem_free(stage->inputs);
    mem_free(stage->text);
    *stage = StageRecord{};
}

// ---- Block --------------------------------------------------------------------------------

int seq_init_state(Figure* fig)
{
    if (!fig)
        return 0;
    // Releases a block left from an earlier run, which the assignment below would otherwise lose.
    seq_free_state(fig);
    // The zeroed memory matters: seq_free_state relies on unset pointers being null and unset
    // counts being 0.
    SequenceState* s = static_cast<SequenceState*>(mem_alloc_zeroed(sizeof(SequenceState)));
    if (!s)
        return 0;
    s->moved_objects = ptr_array_new(4);
    s->new_objects = ptr_array_new(4);
    s->area_objects = ptr_array_new(16);
    s->committed = ptr_array_new(8);
    s->tool_override = TOOL_CMD_POINTER;
    // Hung on the figure before the lists are checked, because seq_free_state finds the block
    // through the figure and is what undoes a partial set-up.
    fig->sequence = s;
    if (!s->moved_objects || !s->new_objects || !s->area_objects || !s->committed) {
        seq_free_state(fig);
        return 0;
    }
    return 1;
}

void seq_free_state(Figure* fig)
{
    if (!fig || !fig->sequence)
        return;
    SequenceState* s = fig->sequence;
    // The helpers called here reach the block through the figure, so fig->sequence must stay set
    // until the end.
    seq_clear_pending(fig);
    free_list(&s->moved_objects);
    free_list(&s->new_objects);
    free_list(&s->area_objects);
    free_stage_list(&s->committed);
    seq_binding_free(&s->binding);
    seq_clear_area_identifiers(fig);
    mem_free(s->lent_identifiers);
    for (int32_t i = 0; i < s->stage_count; ++i)
        seq_stage_record_free(&s->stages[i]);
    mem_free(s->stages);
    for (int32_t i = 0; i < s->sub_count; ++i)
        seq_step_record_free(&s->sub_inputs[i]);
    mem_free(s->sub_inputs);
    free_list(&s->hints);
    free_list(&s->calc_objects);
    mem_free(s);
    fig->sequence = nullptr;
}

bool seq_is_capturing(const Figure* fig)
{
    return fig && fig->sequence && fig->sequence->capturing;
}

// ---- Notes ----------------------------------------------------------------------------------

void seq_note_new_object(Figure* fig, FigObject* obj)
{
    // What a replay builds carries its sequence's number, so that stopping
    // the sequence takes it away.
    if (fig && fig->sequence && fig->sequence->loaded && obj)
        if (const SequenceData* played = obj_sequence_data(fig->active_sequence))
            obj_set_sequence_mark(obj, played->number);
    // The mark above needs a loaded sequence, the list below a capturing one; the two conditions
    // are tested separately. An object is listed once however often it is noted.
    SequenceState* s = capturing_state(fig);
    if (s && obj && !list_has(s->new_objects, obj))
        ptr_array_push(s->new_objects, obj);
}

void seq_note_moved_objects(Figure* fig, FigObject* const* objects, int32_t count)
{
    SequenceState* s = capturing_state(fig);
    if (!s || !objects)
        return;
    for (int32_t i = 0; i < count; ++i) {
        FigObject* obj = objects[i];
        if (!obj || obj_is_calculator(obj) || list_has(s->moved_objects, obj))
            continue;
        // A point is listed even when another moved object carries it; other kinds are listed only
        // when nothing else in the batch does. Order counts, since seq_capture_release acts on the
        // first entry.
        if (obj_is_point(obj) || !carried_by_other(obj, objects, count))
            ptr_array_push(s->moved_objects, obj);
    }
}

void seq_clear_moved_objects(Figure* fig)
{
    // Resetting the count keeps the array itself for the next press.
    if (fig && fig->sequence && fig->sequence->moved_objects)
        fig->sequence->moved_objects->count = 0;
}

void seq_forget_object(Figure* fig, FigObject* obj)
{
    if (!fig || !fig->sequence || !obj)
        return;
    SequenceState* s = fig->sequence;
    // Has to come before the removals below: note_text_end looks for the text in new_objects to
    // decide whether this stage made it.
    if (s->capturing && obj == s->text_object)
        note_text_end(fig, s, obj);
    list_drop(s->moved_objects, obj);
    list_drop(s->new_objects, obj);
    list_drop(s->area_objects, obj);
    seq_binding_forget(s->binding, obj);
    // Only the pointers are cleared. The input keeps its place, type and number, so the order of
    // the stage is unchanged, and readers must accept a null object.
    for (int32_t i = 0; i < s->pending_count; ++i) {
        if (s->pending[i].object == obj)
            s->pending[i].object = nullptr;
        if (s->pending[i].companion == obj)
            s->pending[i].companion = nullptr;
    }
    if (s->text_object == obj)
        s->text_object = nullptr;
    if (s->text_target == obj)
        s->text_target = nullptr;
    if (s->calc_drop == obj)
        s->calc_drop = nullptr;
    // The noted flag goes with the question; otherwise the next release would append a check that
    // has no object.
    if (s->answer_question == obj) {
        s->answer_question = nullptr;
        s->answer_noted = 0;
    }
    // The player keeps live objects across ticks: none may outlive its object.
    list_drop(s->hints, obj);
    list_drop(s->calc_objects, obj);
    for (int32_t i = 0; i < s->sub_count; ++i)
        if (s->sub_inputs[i].object == obj)
            s->sub_inputs[i].object = nullptr;
    if (s->drop_object == obj)
        s->drop_object = nullptr;
    if (s->target_object == obj)
        s->target_object = nullptr;
    if (s->played == obj)
        s->played = nullptr;
}

int seq_capture_release(Figure* fig)
{
    SequenceState* s = capturing_state(fig);
    if (!s)
        return 0;
    const int32_t tool = fig->current_tool;
    // Stored before the early exits, so it is set even when the release records nothing.
    s->release_tool = tool;
    const DragState* d = fig_drag_state(fig);
    if (!d) {
        seq_reset_edit_notes(fig);
        return 0;
    }
    const DragHandles& h = d->handles;
    // A drag that took its objects after the press (a handle, a chosen
    // piece) reports them only in the drag record.
    if (ptr_array_count(s->moved_objects) == 0 && d->dragMoved)
        seq_note_moved_objects(fig, d->moved.items, d->moved.count);
    // A line's end pulled out is a view of the line, not a change of it.
    if (h.lineEnd) {
        seq_reset_edit_notes(fig);
        return 0;
    }
    // A key counts only when the key pressed and the pointer's current key agree.
    if (tool == TOOL_CMD_CALCULATOR && h.calculatorKeyPressed && h.calculatorKey == fig->pointer.calculatorKey)
        return capture_calculator_key(fig, s, h.calculatorKey);
    // Counted after the drag record has had its chance to add objects, so a drag that took them
    // late is not mistaken for an idle release.
    const int32_t moved_count = ptr_array_count(s->moved_objects);
    FigObject* first = moved_count > 0 ? static_cast<FigObject*>(s->moved_objects->items[0]) : nullptr;
    const bool noted = s->text_object || s->answer_noted || (s->dropped_number > 0 && s->drop_target > 0);
    const bool text_tool = tool >= TOOL_CMD_TEXT && tool <= TOOL_CMD_EXPRESSION;
    const bool slider = h.sliderThumb && h.sliderThumbObject && fig->pointer.moved;
    const bool calculator_moved = tool == TOOL_CMD_CALCULATOR && h.calculator.on && d->dragMoved;
    // With the pointer or a text tool, a release that moved nothing, slid nothing and has no note
    // is no input. This exit leaves the notes as they are.
    if ((tool == TOOL_CMD_POINTER || text_tool) && moved_count == 0 && !noted && !slider)
        return 0;
    StepRecord r{};
    r.modifiers = fig->pointer.modifiers;
    // A text being edited takes precedence over the first moved object.
    r.object = s->text_object ? s->text_object : first;
    // The first matching branch wins. The special drags are tested ahead of the rotation and the
    // plain move, which could otherwise claim the same release, and a click is what remains.
    if (h.solidHeight) {
        r.type = kObjectHeight;
        r.z = h.solidValue;
    } else if (h.axisScale && h.axisStart != 0.0) {
        // An axis scale that cannot be read keeps no type: the replay skips it.
        Vec2 unit{};
        if (first && obj_get_axis_vector(first, &unit)) {
            r.type = kResize;
            // w is the length after the drag and t the value at its start: a vector (3, 4) gives w
            // = 5.
            r.w = std::hypot(unit.x, unit.y);
            r.t = h.axisStart;
        }
    } else if (h.netFold && tool == TOOL_CMD_POINTER) {
        r.type = kFacetAngle;
        r.angle = h.netFoldAngle;
    } else if (s->dropped_number > 0 && s->drop_target > 0) {
        r.type = kDrop;
        // Both ends of the drop are named by capture number, so the record needs no object.
        r.id = s->dropped_number;
        r.id_drop = s->drop_target;
        r.object = nullptr;
    } else if (s->calc_drop) {
        return capture_calculator_drop(fig, s);
    } else if (s->answer_noted) {
        r.type = kCheck;
        r.index = s->answer_index;
        r.state = s->answer_state;
        r.object = s->answer_question;
    } else if (slider) {
        return capture_slider(fig, s, h.sliderThumbObject);
    } else if (d->rotationAngle != 0.0 && first) {
        // The replay turns the object to where it now stands.
        if (!fig_rotation_angle(fig, first, &r.angle)) {
            // Without a readable angle there is nothing a replay could turn to, so the notes are
            // dropped and no input is appended.
            seq_reset_edit_notes(fig);
            return 0;
        }
        r.type = kRotate;
    } else if (calculator_moved && fig->calculator_object) {
        Vec2 at{};
        if (!obj_get_calculator_position(fig->calculator_object, &at)) {
            seq_reset_edit_notes(fig);
            return 0;
        }
        r.type = kMove;
        // The flag says that the calculator is meant, since the record carries no object.
        // seq_note_moved_objects leaves the calculator out, so this branch does not depend on
        // first.
        r.calc = 1;
        r.x = at.x;
        r.y = at.y;
        r.object = nullptr;
    } else if (fig->pointer.moved && d->dragMoved && first) {
        r.type = kMove;
        r.object = moved_target(r.object);
        // The press point is a fallback: when seq_pick_position succeeds its position replaces it,
        // using the second pair if asked for and the object is not a box object.
        r.x = d->pressPoint.x;
        r.y = d->pressPoint.y;
        int use_second = 0;
        Vec2 at{}, in_space{};
        if (r.object && seq_pick_position(fig, r.object, &at, &use_second, &in_space)) {
            const bool second = use_second && !obj_is_box_object(r.object);
            r.x = second ? in_space.x : at.x;
            r.y = second ? in_space.y : at.y;
        }
        // The displacement is taken from the drag points, not from x and y: pressed at (2, 1) and
        // last at (5, 3) gives dx = 3 and dy = 2.
        r.dx = d->lastPoint.x - d->pressPoint.x;
        r.dy = d->lastPoint.y - d->pressPoint.y;
    } else if ((tool == TOOL_CMD_POINTER && !s->text_object && !seq_click_chooses_tool(first)) ||
               (tool == TOOL_CMD_CALCULATOR && (obj_is_text(first) || obj_number_value(first)))) {
        // A click that chooses no tool is not an input, yet the release was handled, hence 1. The
        // edit clicks go first because finding them needs text_object, which the reset may clear.
        seq_drop_edit_clicks(fig);
        seq_reset_edit_notes(fig);
        return 1;
    } else {
        r.type = kClick;
        r.x = fig->last_pointer_x;
        r.y = fig->last_pointer_y;
    }
    // Objects in the area list do not become inputs; the release ends with 0 and the pending list
    // unchanged.
    if (r.object && list_has(s->area_objects, r.object)) {
        seq_reset_edit_notes(fig);
        return 0;
    }
    // A text acted on stands for what it shows.
    if (obj_is_text(r.object) && obj_reference_count(r.object) > 0)
        r.companion = obj_references(r.object)[0].target;
    seq_drop_edit_clicks(fig);
    const int ok = seq_append_input(&s->pending, &s->pending_count, &r);
    seq_reset_edit_notes(fig);
    return ok;
}

void seq_reset_pending(Figure* fig, int keep_close, int32_t tool, int keep_moves)
{
    if (!fig || !fig->sequence)
        return;
    SequenceState* s = fig->sequence;
    StepRecord* kept = nullptr;
    int32_t kept_count = 0;
    int32_t close = -1, button = -1;
    // Finds the first close key and the first button click. The kept list is rebuilt in a fixed
    // order, not the original one: a move, a button click and a close key, with both flags set,
    // come out as close key, button click, move.
    for (int32_t i = 0; keep_close && i < s->pending_count; ++i) {
        if (close < 0 && input_is_close_key(s->pending[i]))
            close = i;
        else if (button < 0 && input_is_button_click(s->pending[i], tool))
            button = i;
    }
    if (close >= 0)
        seq_append_input(&kept, &kept_count, &s->pending[close]);
    if (button >= 0)
        seq_append_input(&kept, &kept_count, &s->pending[button]);
    // Moves without an object are not kept, which leaves out calculator moves and moves whose
    // object has been forgotten.
    for (int32_t i = 0; keep_moves && i < s->pending_count; ++i)
        if (s->pending[i].type == kMove && s->pending[i].object)
            seq_append_input(&kept, &kept_count, &s->pending[i]);
    // Frees the originals, so the copies must be complete by now and the new array can be attached
    // only afterwards.
    seq_clear_pending(fig);
    s->pending = kept;
    s->pending_count = kept_count;
    s->pick_order = 0;
}

void seq_find_pending_match(Figure* fig, StepRecord* out, int32_t tool)
{
    if (!out)
        return;
    // Cleared before the other tests, so the caller gets an empty record when nothing matches.
    seq_step_record_clear(out);
    if (!fig || !fig->sequence)
        return;
    const SequenceState* s = fig->sequence;
    for (int32_t i = 0; i < s->pending_count; ++i) {
        if (input_is_button_click(s->pending[i], tool)) {
            // Type, object and number are all that is handed over. No string is shared, so the
            // result needs no freeing.
            out->type = kClick;
            out->object = s->pending[i].object;
            out->id = s->pending[i].id;
            return;
        }
    }
}

int32_t seq_pending_index(Figure* fig, FigObject* obj)
{
    if (!fig || !fig->sequence || !obj)
        return -1;
    const SequenceState* s = fig->sequence;
    // Searches by companion, not by object, and the earliest match wins.
    for (int32_t i = 0; i < s->pending_count; ++i)
        if (s->pending[i].companion == obj)
            return i;
    return -1;
}

void seq_drop_last_pending(Figure* fig)
{
    if (!fig || !fig->sequence || fig->sequence->pending_count <= 0)
        return;
    SequenceState* s = fig->sequence;
    seq_step_record_free(&s->pending[--s->pending_count]);
    // An emptied list gives up its array too, leaving pending null as after a full clear.
    if (s->pending_count == 0)
        seq_clear_pending(fig);
}

void seq_clear_pending(Figure* fig)
{
    if (!fig || !fig->sequence)
        return;
    SequenceState* s = fig->sequence;
    for (int32_t i = 0; i < s->pending_count; ++i)
        seq_step_record_free(&s->pending[i]);
    mem_free(s->pending);
    // Null with a count of 0 is the state from which seq_append_input starts a new array.
    s->pending = nullptr;
    s->pending_count = 0;
}

void seq_reset_edit_notes(Figure* fig)
{
    if (!fig || !fig->sequence)
        return;
    SequenceState* s = fig->sequence;
    seq_clear_moved_objects(fig);
    // The text being edited stays noted until its edit ends the stage.
    if (!s->text_object || s->text_object != fig->edit_text) {
        s->text_object = nullptr;
        s->text_target = nullptr;
    }
    s->deleted_id = 0;
    s->dropped_number = 0;
    s->drop_target = 0;
    s->calc_drop = nullptr;
    s->answer_noted = 0;
    s->answer_question = nullptr;
    s->answer_index = 0;
    s->answer_state = 0;
}

namespace {

// A text input with neither object nor definition. One that has received its text no longer
// matches, so finished edits are not removed by mistake.
bool is_placeholder(const StepRecord& r)
{
    return r.type == kText && !r.object && !r.text_def;
}

bool edit_member(const SequenceState* s, FigObject* obj)
{
    if (!obj)
        return false;
    if (obj == s->text_object || obj == s->text_target)
        return true;
    // The terms of one fraction count as a single edit, so a click on the fraction or on another
    // of its terms belongs to it as well.
    FigObject* fraction = fraction_of(s->text_object);
    return fraction && (obj == fraction || fraction_of(obj) == fraction);
}

}  // namespace

void seq_drop_edit_clicks(Figure* fig)
{
    if (!fig || !fig->sequence || !fig->sequence->text_object)
        return;
    SequenceState* s = fig->sequence;
    // Searches backwards for the latest placeholder; without one there is no open edit and nothing
    // is removed.
    int32_t last = s->pending_count - 1;
    while (last >= 0 && !is_placeholder(s->pending[last]))
        --last;
    if (last < 0)
        return;
    int32_t first = last;
    // Takes in at most two clicks directly before the placeholder, and only those on the edited
    // text or its relatives. With a click on A, two on the text and the placeholder, last is 3,
    // first goes back to 1 and three records go, leaving the click on A.
    while (first > 0 && last - first < 2 && s->pending[first - 1].type == kClick &&
           edit_member(s, s->pending[first - 1].object))
        --first;
    for (int32_t i = first; i <= last; ++i)
        seq_step_record_free(&s->pending[i]);
    const int32_t gone = last - first + 1;
    // Later records slide down by plain assignment, so their strings change place without being
    // duplicated. The slots past the new count still hold the old pointers and must not be freed.
    for (int32_t i = last + 1; i < s->pending_count; ++i)
        s->pending[i - gone] = s->pending[i];
    s->pending_count -= gone;
    if (s->pending_count == 0)
        seq_clear_pending(fig);
}

void seq_note_text_edit(Figure* fig, FigObject* text)
{
    SequenceState* s = capturing_state(fig);
    if (!s || !text || !obj_is_text(text) || s->dropped_number > 0)
        return;
    // Set before the early return below, so a switch to the other term updates the noted text
    // while target, tool and placeholder stay as they were.
    s->text_object = text;
    // A label of a number is typed as the number's value; a term of a
    // fraction as the fraction's.
    FigObject* number = nullptr;
    FigObject* fraction = fraction_of(text);
    // The fraction is tried first; when there is one, number stays null and the fraction becomes
    // the target.
    const bool labels = fraction || obj_label_number(text, &number);
    // Moving on to the other term of a number's text continues the edit
    // the stage already holds.
    if (labels && fig->text_switch)
        return;
    if (labels) {
        s->text_target = fraction ? fraction : number;
        s->tool_override = fig->current_tool == TOOL_CMD_FREE_FRACTION ? TOOL_CMD_FREE_FRACTION : TOOL_CMD_FREE_NUMBER;
    } else {
        s->text_target = text;
        s->tool_override = TOOL_CMD_TEXT;
    }
    // A placeholder keeps the stage from being the area text alone; the
    // typing replaces it when the stage is committed.
    StepRecord placeholder{};
    placeholder.type = kText;
    seq_append_input(&s->pending, &s->pending_count, &placeholder);
}

void seq_note_pick_order(Figure* fig, int object_first)
{
    if (SequenceState* s = capturing_state(fig))
        s->pick_order = object_first ? 1 : 0;
}

void seq_note_number_drop(Figure* fig, FigObject* target, FigObject* number)
{
    SequenceState* s = capturing_state(fig);
    if (!s || !target || !number)
        return;
    s->drop_target = capture_number(target);
    // A number the calculator took is entered there, not into the text.
    FigObject* shown = nullptr;
    // Leaves dropped_number at 0, so the release passes over the plain drop branch and reaches the
    // calculator one, where drop_target still serves as id_drop. This works only if
    // seq_note_calc_drop ran first.
    if (number == s->calc_drop)
        shown = nullptr;
    else if (obj_is_fraction_bar_text(number))
        shown = fraction_of(number);
    else
        obj_number_label(number, &shown);
    s->dropped_number = capture_number(shown);
    // Stores the capture numbers while the objects are still known: seq_forget_object later clears
    // the pointer but leaves id.
    for (int32_t i = 0; i < s->pending_count; ++i)
        if (s->pending[i].object)
            s->pending[i].id = s->pending[i].object->details->text_number;
}

void seq_forget_number_drop(Figure* fig)
{
    if (!fig || !fig->sequence)
        return;
    // Clears just these two numbers; an edited text, a noted answer or a calculator drop stays
    // noted for the release.
    fig->sequence->dropped_number = 0;
    fig->sequence->drop_target = 0;
}

void seq_note_mcq_check(Figure* fig, int32_t index, FigObject* question)
{
    SequenceState* s = capturing_state(fig);
    if (!s || !(obj_is_mcq(question) || obj_is_mcq_group(question)))
        return;
    int32_t count = 0;
    const McqAnswer* answers = obj_get_mcq_answers(question, &count);
    // An index outside the answers, or a question without any, leaves earlier notes untouched.
    if (!answers || index < 0 || index >= count)
        return;
    s->answer_noted = 1;
    s->answer_index = index;
    s->answer_question = question;
    // The state is read at the moment of this call, so a later change of the answer is not seen.
    s->answer_state = answers[index].checked ? 1 : 0;
}

void seq_note_calc_drop(Figure* fig, FigObject* number)
{
    if (SequenceState* s = capturing_state(fig); s && number)
        s->calc_drop = number;
}

void seq_clear_calc_points(Figure* fig)
{
    if (!fig || !fig->sequence)
        return;
    // Only the counts are reset. Old numbers remain in the rows, so readers must go by the counts.
    fig->sequence->calc_point_count[0] = 0;
    fig->sequence->calc_point_count[1] = 0;
}

void seq_clear_area_identifiers(Figure* fig)
{
    if (!fig || !fig->sequence)
        return;
    mem_free(fig->sequence->area_identifiers);
    // Null and 0 make a repeated call harmless, such as the one seq_free_state makes on its way
    // out.
    fig->sequence->area_identifiers = nullptr;
    fig->sequence->area_identifier_count = 0;
}
