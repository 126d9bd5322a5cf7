// The engine tools that work on the construction itself: redefining a point
// or a number as another object, choosing and creating macros, applying a
// macro, and placing a recorded sequence.

#include "kernel/accessors.h"
#include "kernel/dispatch.h"
#include "kernel/graph.h"
#include "kernel/kinds/point.h"
#include "kernel/kinds/sequence.h"
#include "kernel/number_value.h"
#include "kernel/object.h"
#include "kernel/object_list.h"
#include "kernel/util.h"
#include "objects/button_kind.h"
#include "objects/macro_kind.h"
#include "objects/object_values.h"
#include "tools/tool_bodies.h"
#include "tools/tool_engine.h"
#include "tools/tool_filters.h"
#include "tools/tool_record.h"
#include "tools/tool_roles.h"

namespace {

// The TOOL values are matched against the record's engine_tool, while the FILTER values are passed
// to body_pick_point to say which points it may find or make.
enum : int32_t {
    REDEFINITION_TOOL = 80,
    MACRO_INPUTS_TOOL = 81,
    MACRO_OUTPUTS_TOOL = 82,
    MACRO_CREATION_TOOL = 83,
    MACRO_INSTANTIATION_TOOL = 84,
    SEQUENCE_CREATION_TOOL = 89,
    FILTER_EXISTING = PICK_POINT_EXISTING,
    FILTER_GRID_OR_FREE = PICK_POINT_FREE,
    FILTER_ANY_POINT = 63,
};

// What the first pick of the redefinition tool was before the hover drew
// it elsewhere.
struct RedefinedValue {
    // Tells tool_restore_redefined which of the two fields below to use: at when true, number when
    // false.
    bool is_point;
    Vec2 at;
    NumberValue number;
};

// Other tools keep something else in their first input, as the instantiation keeps its macro
// there, so the tool is tested before the input is read.
FigObject* redefined_object(ToolRecord* r)
{
    return r->engine_tool == REDEFINITION_TOOL && r->inputs.count > 0 ? r->inputs.items[0] : nullptr;
}

// Runs at the first click of the redefinition, from tool_commit_construction_edit, while the
// object is still the candidate and no hover has moved it yet. An object that is neither a point
// nor a number leaves no saved value.
void save_value(ToolRecord* r, FigObject* obj)
{
    // The old value goes first, so that each early return below leaves null and not the value of
    // an earlier pick.
    mem_free_and_null(&r->redefinition_value);
    auto* saved = static_cast<RedefinedValue*>(mem_alloc_zeroed(sizeof(RedefinedValue)));
    if (!saved)
        return;
    if (obj_is_point(obj)) {
        saved->is_point = obj_get_point(obj, &saved->at) != 0;
    } else if (NumberValue* value = obj_number_value(obj)) {
        saved->number = *value;
    } else {
        mem_free(saved);
        return;
    }
    r->redefinition_value = saved;
}

bool is_number(FigObject* obj)
{
    return obj_is_number(obj);
}

// Scans from the end, so the last fitting candidate wins; held objects are passed over before fits
// is asked.
FigObject* last_candidate(ToolStep& s, bool (*fits)(FigObject*))
{
    for (int32_t i = s.input->candidate_count - 1; i >= 0; --i) {
        FigObject* c = s.input->candidates[i];
        if (c && !tool_object_is_held(c) && fits(c))
            return c;
    }
    return nullptr;
}

// The object the redefined one would become is no definition of it when it
// is built on it, or when something built on it already rests on it: the
// merge would make the object follow itself.
bool loops_back(FigObject* candidate, FigObject* redefined)
{
    // The object itself is let through here; tool_commit_construction_edit later refuses to merge
    // an object with itself.
    if (candidate == redefined)
        return false;
    if (obj_depends_on(candidate, redefined))
        return true;
    // Looks at the direct dependents of the candidate and their parents. With M the midpoint of A
    // and B, redefining A as B finds M among the dependents of B and A among the parents of M, so
    // B is refused.
    for (int32_t i = 0; i < candidate->dependent_count; ++i) {
        FigObject* d = candidate->dependents[i];
        for (int32_t k = 0; k < d->parent_count; ++k)
            if (d->parents[k] == redefined)
                return true;
    }
    return false;
}

// What lies on the redefined object cannot become it, nor can a text zone
// that shows a number built on it.
void drop_built_on(ToolStep& s, FigObject* redefined)
{
    // Compacts the candidate array in place: kept never runs ahead of i, so no unread entry is
    // overwritten and the order survives. Of four candidates with the second refused, the first,
    // third and fourth remain and the count becomes 3. Later searches in the same step see the
    // shortened list.
    int32_t kept = 0;
    for (int32_t i = 0; i < s.input->candidate_count; ++i) {
        FigObject* c = s.input->candidates[i];
        FigObject* shown = obj_get_text_zone_number(c);
        const bool built_on = c == redefined || obj_depends_on(c, redefined) ||
                              (shown && (shown == redefined || obj_depends_on(shown, redefined)));
        if (!built_on)
            s.input->candidates[kept++] = c;
    }
    s.input->candidate_count = kept;
}

// Both boolean or both not: redefinition and macro inputs use this to keep a truth value from
// standing in for an ordinary number, or the reverse.
bool same_booleanness(FigObject* a, FigObject* b)
{
    return obj_is_boolean(a) == obj_is_boolean(b);
}

// Searches from the end as last_candidate does, but needs the redefined number for the comparison,
// which the plain fits test cannot carry.
FigObject* number_like(ToolStep& s, FigObject* redefined)
{
    for (int32_t i = s.input->candidate_count - 1; i >= 0; --i) {
        FigObject* c = s.input->candidates[i];
        if (c && !tool_object_is_held(c) && obj_is_number(c) && same_booleanness(c, redefined))
            return c;
    }
    return nullptr;
}

// The point the redefined point would become: an existing or new point
// under the pointer; else a grid point or a new free point. A grid point
// built on the redefined point is refused like any other; a new free point
// then stands in, since it rests on nothing.
FigObject* new_definition_of_point(ToolStep& s, FigObject* redefined, int* is_new)
{
    // The point is picked with the value source detached, and the source is put back right after
    // the pick, before the result is judged, so every way out of this function leaves it as it
    // was.
    FigObject* source = obj_value_source(redefined);
    obj_set_value_source(redefined, nullptr);
    obj_mark_changed(redefined);
    FigObject* found = body_pick_point(s, FILTER_ANY_POINT, is_new);
    obj_set_value_source(redefined, source);
    if (found && loops_back(found, redefined)) {
        // A refused point that this pick made must be dropped, or it would stay in the list; the
        // flag is cleared with it so that it does not describe an object that is gone.
        body_drop_new(s, found, *is_new);
        found = nullptr;
        *is_new = 0;
    }
    if (found)
        return found;
    // The second pass uses the narrower filter, and runs when the first found nothing or its find
    // was refused.
    found = body_pick_point(s, FILTER_GRID_OR_FREE, is_new);
    if (found && loops_back(found, redefined)) {
        body_drop_new(s, found, *is_new);
        found = body_free_point_at(s, s.input->position);
        *is_new = found ? 1 : 0;
    }
    return found;
}

// Works in two phases told apart by the input count. With no input it offers the object to
// redefine, and returns 1. With one input it searches for the new definition, shows the redefined
// point there, and returns 2, the step that tool_commit_construction_edit requires before it
// merges.
int32_t redefinition(ToolStep& s)
{
    ToolRecord* r = s.record;
    FigObject* redefined = body_input(s, 0);
    if (!redefined) {
        int is_new = 0;
        FigObject* c = body_pick_point(s, FILTER_EXISTING, &is_new);
        // Points come first; a number is offered when no existing point is under the pointer.
        if (!c)
            c = last_candidate(s, is_number);
        tool_set_candidate(r, c, is_new);
        body_hint(s, "redefinition_redefine_x", c);
        return 1;
    }
    // The hover of the last step drew the redefined object where its
    // candidate was; that candidate may go with this step.
    obj_set_value_source(redefined, nullptr);
    drop_built_on(s, redefined);
    int is_new = 0;
    FigObject* c = nullptr;
    if (obj_is_point(redefined)) {
        c = new_definition_of_point(s, redefined, &is_new);
    } else {
        c = number_like(s, redefined);
        if (c && loops_back(c, redefined))
            c = nullptr;
    }
    tool_set_candidate(r, c, is_new);
    if (!c) {
        // An earlier hover may have moved the object to a candidate that is no longer there, so it
        // goes back to its saved value.
        tool_restore_redefined(r);
        tool_clear_hint(r);
        return 1;
    }
    // A point follows its candidate through the value source while hovered. A number gets no
    // source here and keeps its own value until the commit.
    if (obj_is_point(redefined) && c != redefined)
        obj_set_value_source(redefined, c);
    obj_mark_changed(redefined);
    obj_recompute(redefined);
    if (obj_is_point(redefined) && tool_object_is_held(c))
        body_show_ghost(s, c);
    body_hint(s, "redefinition_to_x", c);
    return 2;
}

// Looks in the list opposite to the current tool, so that one object cannot be picked as both an
// input and an output of the macro.
bool is_other_list(ToolRecord* r, FigObject* obj)
{
    const int32_t other = r->engine_tool == MACRO_INPUTS_TOOL ? TOOL_ROLE_MACRO_OUTPUTS : TOOL_ROLE_MACRO_INPUTS;
    return tool_role_contains(r, other, obj);
}

bool anything(FigObject*)
{
    return true;
}

// Serves both list tools. An object already in the tool's own list is not refused here, because a
// second click on it is how commit_macro_list takes it back.
int32_t macro_list(ToolStep& s)
{
    ToolRecord* r = s.record;
    int is_new = 0;
    FigObject* c = body_pick_point(s, FILTER_EXISTING, &is_new);
    if (!c)
        c = body_first_candidate(s, anything, true);
    if (c && is_other_list(r, c))
        c = nullptr;
    tool_set_candidate(r, c, 0);
    body_hint(s, r->engine_tool == MACRO_INPUTS_TOOL ? "macro_input_x" : "macro_output_x", c);
    return r->step;
}

// The value labels of a numeric result are results too: a macro that
// rebuilt the number without them would show it bare.
void add_value_labels(ToolRecord* r)
{
    ToolObjectList& outputs = r->macro_outputs;
    // The count is fixed before the loop because labels are appended to the same list. With two
    // results, the first a number with one label, the list grows to three but the loop still ends
    // after index 1.
    const int32_t count = outputs.count;
    for (int32_t i = 0; i < count; ++i) {
        FigObject* result = outputs.items[i];
        if (!obj_is_number(result))
            continue;
        for (int32_t k = 0; k < obj_referrer_count(result); ++k) {
            FigObject* holder = obj_referrer_at(k, result);
            // The role test keeps a label from entering twice, whether the user picked it, it
            // belongs to two results, or this step runs again on the same lists.
            if (obj_is_label(holder) && !tool_role_contains(r, TOOL_ROLE_MACRO_OUTPUTS, holder))
                tool_list_append(&outputs, holder);
        }
    }
}

// A button for the macro or sequence at the box point, dressed as the
// button settings say; joins the previews.
void add_button(ToolStep& s, FigObject* button)
{
    if (!button)
        return;
    // The position and style are set in every case; a null icon or script in the input leaves the
    // button with what it was created with.
    btn_set_position(button, &s.input->box_point);
    if (s.input->button_icon)
        btn_icon_set(button, s.input->button_icon);
    if (s.input->button_script)
        btn_script_set(s.input->button_script, button);
    btn_set_style(button, s.input->button_style);
    obj_recompute(button);
    tool_add_preview(button, s.record, 1);
}

// Takes no picks of its own: its material is the two lists that commit_macro_list filled. Either
// list being empty keeps the step at 1 and creates nothing.
int32_t macro_creation(ToolStep& s)
{
    ToolRecord* r = s.record;
    tool_clear_role(TOOL_ROLE_INPUTS, r, 1);
    tool_set_candidate(r, nullptr, 0);
    if (r->macro_inputs.count < 1 || r->macro_outputs.count < 1)
        return 1;
    // Has to come before the macro is created, since that call reads the count and items of the
    // outputs.
    add_value_labels(r);
    ObjectList* list = s.list;
    int32_t before = list->count;
    FigObject* macro = obj_create_macro_from_objects(list, r->macro_inputs.count, r->macro_inputs.items,
                                                     r->macro_outputs.count, r->macro_outputs.items);
    if (!body_add_result(s, macro, before))
        return 1;
    // Counted again because the macro may have grown the list. If the count went from 10 to 11
    // with the macro, comparing with 10 would make a button that was merely found look new.
    before = list->count;
    FigObject* button = obj_create_button_of_macro(list, macro);
    // A button that existed already is left alone, so its position and style are not overwritten.
    if (button && list->count > before)
        add_button(s, button);
    body_hint(s, "macro_x", macro);
    return 2;
}

// Resolves a candidate to a macro, either directly or through a button whose single parent is one;
// null for anything else.
FigObject* macro_of(FigObject* obj)
{
    if (obj_is_macro(obj))
        return obj;
    if (obj_is_macro_button(obj) && obj->parent_count == 1 && obj_is_macro(obj->parents[0]))
        return obj->parents[0];
    return nullptr;
}

FigObject* macro_under_pointer(ToolStep& s)
{
    for (int32_t i = 0; i < s.input->candidate_count; ++i) {
        FigObject* c = s.input->candidates[i];
        if (c && !tool_object_is_held(c) && macro_of(c))
            return macro_of(c);
    }
    return nullptr;
}

// Null is refused before the macro is asked. A number must also match the template at that index
// in being boolean or not.
bool accepted(FigObject* macro, int32_t index, FigObject* obj)
{
    if (!obj || obj_macro_initial_accepts(macro, index, obj) != 1)
        return false;
    return !obj_is_number(obj) || same_booleanness(obj, macro_input_template(macro, index));
}

// The object that would stand for input `index` of the macro.
FigObject* macro_input_candidate(ToolStep& s, FigObject* macro, int32_t index, int* is_new)
{
    *is_new = 0;
    for (int32_t i = 0; i < s.input->candidate_count; ++i) {
        FigObject* c = s.input->candidates[i];
        // The first acceptable candidate ends the search even when it is an input already: the
        // answer is then null, and no new point is made in its place.
        if (c && !tool_object_is_held(c) && accepted(macro, index, c))
            return body_is_input(s, c) ? nullptr : c;
    }
    FigObject* c = body_pick_point(s, FILTER_ANY_POINT, is_new);
    if (!accepted(macro, index, c)) {
        // A point made by the pick but unfit for this input is dropped before a segment is tried,
        // so that a failed attempt leaves nothing in the list.
        body_drop_new(s, c, *is_new);
        *is_new = 0;
        c = tool_pick_segment(s.list, s.input, PICK_SEGMENT_EXISTING | PICK_SEGMENT_EDGE, is_new);
        if (!accepted(macro, index, c)) {
            body_drop_new(s, c, *is_new);
            *is_new = 0;
            c = nullptr;
        }
    }
    // The picks above can also return an object that was picked earlier, and one object may not
    // fill two inputs.
    if (c && body_is_input(s, c)) {
        body_drop_new(s, c, *is_new);
        *is_new = 0;
        c = nullptr;
    }
    return c;
}

// Called by obj_apply_macro for the results. The recompute comes first so that the placement works
// on current values; build_instance then reads the defined and undefined counts from the same
// placement.
int place_output(FigObject* obj, int is_new, void* data)
{
    obj_recompute(obj);
    tool_place_macro_output(obj, is_new, static_cast<ToolMacroPlacement*>(data));
    return 1;
}

// The instance of the macro on the picked inputs and the candidate, every
// result a preview. False, with nothing shown, when the macro cannot be
// applied or a result is undefined.
bool build_instance(ToolStep& s, FigObject* macro, FigObject* last)
{
    ToolRecord* r = s.record;
    // The inputs include the macro itself at index 0, so this count equals the picked objects plus
    // the candidate. With the macro, A and B picked, count is 3 and the array becomes A, B, last.
    const int32_t count = body_input_count(s);
    FigObject** inputs = static_cast<FigObject**>(mem_alloc_zeroed(sizeof(FigObject*) * size_t(count)));
    if (!inputs)
        return false;
    for (int32_t i = 1; i < count; ++i)
        inputs[i - 1] = body_input(s, i);
    inputs[count - 1] = last;
    ToolMacroPlacement placement = {r, 0, 0, 0, s.input->position.x, s.input->position.y};
    MacroPlacement place = {place_output, &placement};
    const int applied = obj_apply_macro(s.list, macro, count, inputs, &place);
    mem_free(inputs);
    // An instance needs a successful application, no undefined result and at least one defined
    // one; a macro that places nothing is refused too.
    if (applied == 1 && placement.undefined_count == 0 && placement.defined_count > 0) {
        r->step = 2;
        return true;
    }
    // Some results may have joined the previews before the failure showed, so they are cleared
    // along with the candidate.
    tool_clear_role(TOOL_ROLE_PREVIEWS, r, 1);
    tool_set_candidate(r, nullptr, 0);
    return false;
}

// Input 0 is the macro and the inputs after it are the objects it is applied to, in the macro's
// own order. Each step offers the object for the next index, and the last one also builds the
// instance as previews.
int32_t macro_instantiation(ToolStep& s)
{
    ToolRecord* r = s.record;
    if (body_input_count(s) == 0) {
        // A macro chosen beforehand is accepted without a click, and the step goes on to look for
        // its first object at once. The pending flag records this and selects another hint below.
        if (obj_is_macro(s.input->macro)) {
            tool_set_candidate(r, s.input->macro, 0);
            tool_accept_candidate(r, TOOL_ROLE_INPUTS);
            r->macro_instance_pending = 1;
        } else {
            FigObject* macro = macro_under_pointer(s);
            tool_set_candidate(r, macro, 0);
            body_hint(s, "macro_instantiation_apply_x", macro);
            return 1;
        }
    }
    FigObject* macro = body_input(s, 0);
    int32_t needed = 0;
    if (!obj_get_macro_initial_count(macro, &needed) || needed < 1) {
        tool_set_candidate(r, nullptr, 0);
        return 1;
    }
    // The macro takes one place among the inputs, hence the minus one. For a macro that needs 2
    // objects, one input gives index 0 and does not complete; two inputs give index 1, and a
    // candidate completes it.
    const int32_t index = body_input_count(s) - 1;
    int is_new = 0;
    FigObject* c = index < needed ? macro_input_candidate(s, macro, index, &is_new) : nullptr;
    tool_set_candidate(r, c, is_new);
    const bool completes = c && body_input_count(s) == needed;
    if (completes)
        build_instance(s, macro, c);
    // The first object has its own hints even when it completes a macro with a single input; from
    // the second on, the wording depends on whether the candidate is the last one needed.
    const char* key = body_input_count(s) > 1 ? (completes ? "macro_instantiation_and_x" : "macro_instantiation_x")
                      : r->macro_instance_pending ? "macro_instantiation_x"
                                                  : "macro_instantiation_to_x";
    // Reads the candidate from the record and not from c, because build_instance may have cleared
    // it, and a new object along with it.
    body_hint(s, key, r->candidate);
    return r->step;
}

// Like macro creation, works without picks: the recorded text comes with the input, and an empty
// or null one keeps the step at 1.
int32_t sequence_creation(ToolStep& s)
{
    ToolRecord* r = s.record;
    tool_clear_role(TOOL_ROLE_INPUTS, r, 1);
    tool_set_candidate(r, nullptr, 0);
    const char* recorded = s.input->recorded_sequence;
    if (!recorded || !*recorded)
        return 1;
    ObjectList* list = s.list;
    const double* area = s.input->sequence_area;
    // A null name becomes an empty string so that the test of its first character below is valid;
    // an empty name is not set on the sequence.
    const char* name = s.input->sequence_name ? s.input->sequence_name : "";
    int32_t before = list->count;
    FigObject* sequence =
        obj_create_sequence(list, seq_next_number(list), recorded, area[0], area[1], area[2], area[3]);
    if (sequence && name[0])
        obj_set_sequence_name(sequence, name);
    if (!body_add_result(s, sequence, before))
        return 1;
    before = list->count;
    FigObject* button = obj_create_button_of_sequence(list, sequence);
    if (button && list->count > before)
        add_button(s, button);
    body_hint(s, "sequence_x", sequence);
    return 2;
}

// The redefined object takes the place of the candidate: everything built
// on it now rests on the candidate, and it goes, unless it is a piece of
// the object it lies on.
int commit_redefinition(ToolRecord* r, FigObject** out)
{
    // The caller has checked that there is exactly one input and a candidate other than it, so
    // both pointers can be used untested.
    FigObject* redefined = r->inputs.items[0];
    FigObject* candidate = r->candidate;
    obj_set_value_source(redefined, nullptr);
    mem_free_and_null(&r->redefinition_value);
    // Removes at most one action built on the candidate, and stops there because the deletion can
    // change the dependents being walked.
    for (int32_t i = 0; i < candidate->dependent_count; ++i)
        if (obj_is_action(candidate->dependents[i])) {
            tool_delete_unheld(r, candidate->dependents[i]);
            break;
        }
    // Asked before the candidate is kept, since the answer decides whether object_finalised is
    // told of a newly made object.
    const bool was_new = tool_object_is_provisional(candidate);
    tool_keep_object(candidate);
    // The record lets go of both objects before the merge, so it no longer counts the redefined
    // object among its inputs when that one is deleted.
    r->candidate = nullptr;
    r->inputs.count = 0;
    tool_clear_role(TOOL_ROLE_PREVIEWS, r, 0);
    tool_clear_role(TOOL_ROLE_COMPANIONS, r, 0);
    if (was_new && r->object_finalised)
        r->object_finalised(candidate, r->user_data);
    if (obj_merge_into(candidate, redefined, nullptr, nullptr, nullptr, nullptr) == 1) {
        // The candidate gets its id first, because the next call moves the references by id over
        // to it.
        obj_assign_id(candidate->list, candidate);
        obj_replace_id_references(candidate, redefined);
        // The name passes to the candidate, so the construction keeps calling the object by it; an
        // unnamed object leaves the candidate's name as it was.
        if (redefined->details->name)
            obj_set_name(candidate, redefined->details->name);
        // Told before the deletion below, while the redefined object can still be read.
        if (r->object_replaced)
            r->object_replaced(candidate, redefined, r->user_data);
        obj_mark_changed(candidate);
        if (obj_is_point(redefined) && obj_kind_has(redefined, TRAIT_PIECE))
            obj_mark_changed(redefined);
        else
            tool_delete_unheld(r, redefined);
    } else {
        // When the merge is refused the redefined object stays, marked as changed because its
        // value source was taken away above.
        obj_mark_changed(redefined);
    }
    r->step = 0;
    *out = candidate;
    return 1;
}

// A click of the macro list tools picks the candidate, or takes it back
// when it was picked already.
int commit_macro_list(ToolRecord* r, FigObject** out)
{
    FigObject* c = r->candidate;
    if (c) {
        *out = c;
        if (tool_role_contains(r, TOOL_ROLE_INPUTS, c)) {
            tool_remove_from_role(r, c, TOOL_ROLE_INPUTS, 1);
            tool_set_candidate(r, nullptr, 0);
        } else {
            tool_accept_candidate(r, TOOL_ROLE_INPUTS);
        }
    }
    ToolObjectList& chosen = r->engine_tool == MACRO_INPUTS_TOOL ? r->macro_inputs : r->macro_outputs;
    // The macro's list is rebuilt from the inputs at each click, even one without a candidate.
    // After picking A, B and C, a second click on B leaves A and C in it.
    chosen.count = 0;
    for (int32_t i = 0; i < r->inputs.count; ++i)
        tool_list_append(&chosen, r->inputs.items[i]);
    return 1;
}

}  // namespace

// Runs the body of the current tool for one step and returns the step reached; an engine number
// not listed here gives 1.
int32_t body_construction_edit(ToolStep& s)
{
    switch (s.record->engine_tool) {
    case REDEFINITION_TOOL: return redefinition(s);
    case MACRO_INPUTS_TOOL:
    case MACRO_OUTPUTS_TOOL: return macro_list(s);
    case MACRO_CREATION_TOOL: return macro_creation(s);
    case MACRO_INSTANTIATION_TOOL: return macro_instantiation(s);
    case SEQUENCE_CREATION_TOOL: return sequence_creation(s);
    default: return 1;
    }
}

// Undoes what hovering did to the redefined object and returns 1, or 0 when no redefinition is
// under way. Without a saved value it still detaches the source and recomputes.
int tool_restore_redefined(ToolRecord* record)
{
    FigObject* redefined = record ? redefined_object(record) : nullptr;
    if (!redefined)
        return 0;
    // Detached before the value is written, so that the recompute below does not take the
    // candidate's value again.
    obj_set_value_source(redefined, nullptr);
    const auto* saved = static_cast<const RedefinedValue*>(record->redefinition_value);
    if (saved && saved->is_point)
        obj_move_point(redefined, &saved->at, 0);
    else if (NumberValue* value = saved ? obj_number_value(redefined) : nullptr)
        *value = saved->number;
    obj_mark_changed(redefined);
    obj_recompute(redefined);
    return 1;
}

// Returns 1 when the click was carried out here, as for a merge or a list pick, and -1 otherwise,
// including when it merely saved a value or emptied the macro lists.
int tool_commit_construction_edit(ToolRecord* record, FigObject** out)
{
    switch (record->engine_tool) {
    case REDEFINITION_TOOL:
        if (record->step == 2 && record->inputs.count == 1 && record->candidate &&
            record->candidate != record->inputs.items[0])
            return commit_redefinition(record, out);
        // First click of a redefinition: the value is saved now, because the next hover can
        // already move the object.
        if (record->inputs.count == 0 && record->candidate)
            save_value(record, record->candidate);
        return -1;
    case MACRO_INPUTS_TOOL:
    case MACRO_OUTPUTS_TOOL: return commit_macro_list(record, out);
    case MACRO_CREATION_TOOL:
        // Step 2 with a preview means that macro_creation succeeded, so both lists are emptied and
        // the next macro starts from nothing.
        if (record->step == 2 && record->previews.count > 0) {
            record->macro_inputs.count = 0;
            record->macro_outputs.count = 0;
        }
        return -1;
    default: return -1;
    }
}
