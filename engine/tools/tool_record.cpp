/*
 * Keeps the state of the running construction tool: the objects it holds in each role and what it
 * must give back. Taking a hold raises an object's count and releasing lowers it; at 0 the object
 * is deleted through forget_deleted, which clears it from the record and tells the host. A release
 * can therefore shrink the lists, so entries are detached before they are released. Previews can
 * be set aside while the next step is built, which lets objects shown again survive. Freeing the
 * record and switching tools both go through tool_reset.
 */
#include "tools/tool_family_table.h"
#include "tools/tool_record.h"
#include "tools/tool_bodies.h"

#include <initializer_list>

#include "kernel/object.h"
#include "kernel/object_kinds.h"
#include "kernel/setters.h"
#include "kernel/util.h"
#include "objects/button_kind.h"

namespace {

bool list_contains(const ToolObjectList& list, FigObject* obj)
{
    for (int32_t i = 0; i < list.count; ++i)
        if (list.items[i] == obj)
            return true;
    return false;
}

int list_push(ToolObjectList& list, FigObject* obj)
{
    if (list.count == list.capacity) {
        // Capacity goes 0, 4, 8, 16 and so on. The list's fields change after the allocation has
        // succeeded, so a failure leaves count, capacity and items as they were.
        int32_t grown = list.capacity ? list.capacity * 2 : 4;
        void* larger = mem_realloc(sizeof(FigObject*) * size_t(grown), list.items);
        if (!larger)
            return 0;
        list.items = static_cast<FigObject**>(larger);
        list.capacity = grown;
    }
    list.items[list.count++] = obj;
    return 1;
}

// Removes every occurrence, keeping the order of the others; true when one was there.
bool list_remove(ToolObjectList& list, FigObject* obj)
{
    // Compacts in place: removing A from [A, B, A, C] copies B and C to the front, kept ends at 2,
    // and 2 != 4 reports that A was there.
    int32_t kept = 0;
    for (int32_t i = 0; i < list.count; ++i)
        if (list.items[i] != obj)
            list.items[kept++] = list.items[i];
    bool found = kept != list.count;
    list.count = kept;
    return found;
}

// Frees the array but drops no holds, so a list whose entries carry holds must go through
// release_all first.
void list_free(ToolObjectList& list)
{
    mem_free_and_null(&list.items);
    list.count = 0;
    list.capacity = 0;
}

// The candidate is a single pointer rather than a list, so its role yields null here;
// tool_hold_object deals with it before calling this.
ToolObjectList* role_list(ToolRecord* record, int32_t role)
{
    switch (role) {
    case TOOL_ROLE_INPUTS:
        return &record->inputs;
    case TOOL_ROLE_COMPANIONS:
        return &record->companions;
    case TOOL_ROLE_PREVIEWS:
        return &record->previews;
    case TOOL_ROLE_MACRO_INPUTS:
        return &record->macro_inputs;
    case TOOL_ROLE_MACRO_OUTPUTS:
        return &record->macro_outputs;
    default:
        return nullptr;
    }
}

// Every object that a deletion removes leaves the tool's lists, so that no
// list keeps a freed object even when it was only built on a released one.
void forget_deleted(FigObject* obj, void* data)
{
    ToolRecord* record = static_cast<ToolRecord*>(data);
    if (record->candidate == obj)
        record->candidate = nullptr;
    if (record->hint_object == obj)
        record->hint_object = nullptr;
    for (ToolObjectList* list : {&record->inputs, &record->previews, &record->companions, &record->macro_inputs,
                                 &record->macro_outputs, &record->stale_previews})
        list_remove(*list, obj);
    // The lists are already purged when the host hears of the deletion. The previous value of
    // forgetting is saved and put back, so a deletion nested inside the callback does not wipe the
    // outer one.
    if (record->object_deleted) {
        FigObject* outer = record->forgetting;
        record->forgetting = obj;
        record->object_deleted(obj, record->user_data);
        record->forgetting = outer;
    }
}

void gain_hold(ToolRecord* record, FigObject* obj, int is_new)
{
    // An existing object with count 0 gains no hold, which is what keeps a later release from
    // deleting it. Once provisional, it gains one hold per call whatever is_new says.
    if (!is_new && obj_pick_count(obj) <= 0)
        return;
    int32_t picks = obj_pick_count(obj) < 0 ? 1 : obj_pick_count(obj) + 1;
    if (!obj_set_pick_count(obj, picks))
        return;
    // The host hears of an object once it reaches its first hold: a new preview goes 0 to 1 and is
    // reported, and picking it as an input takes it to 2 silently.
    if (picks == 1 && record->object_held)
        record->object_held(obj, record->user_data);
}

void release_all(ToolRecord* record, ToolObjectList& list)
{
    // The entry leaves the list before its release, because the deletion runs forget_deleted,
    // which may compact this same list. The count is read afresh on each round for the same
    // reason.
    while (list.count > 0) {
        FigObject* obj = list.items[--list.count];
        tool_release_hold(record, obj);
    }
}

// The media and model tools change an existing object while the pointer is
// over it; a reset gives it back what it had. Setters refuse the kinds they
// do not apply to.
void restore_replaced_media(ToolRecord* record)
{
    // The engine tool is tested as well as the flag, so this must run while the tool that made the
    // change is still the current one.
    if (!record->replaced_media_valid || (record->engine_tool != 57 && record->engine_tool != 58))
        return;
    const double* size = record->replaced_media_size;
    const char* file = record->replaced_media_file;
    for (int32_t i = 0; i < record->previews.count; ++i) {
        FigObject* obj = record->previews.items[i];
        // A non-zero count marks an object the tool built itself; it had no earlier media to give
        // back.
        if (obj_pick_count(obj) != 0)
            continue;
        // The result of the size setter tells whether the object is of the right kind; the file is
        // set only when the size was accepted.
        if (obj_set_media_size(obj, size[0], size[1]))
            obj_set_media_file(obj, file);
        if (obj_set_model3_size(obj, size[0], size[1])) {
            obj_set_model3_depth(obj, size[2]);
            obj_set_model3_file(obj, file);
        }
        if (tool_is(obj, TT_ICON_BUTTON)) {
            obj_set_button_icon(obj, file);
            obj_set_button_option(obj, record->replaced_button_option);
        }
    }
}

}  // namespace

ToolRecord* tool_new(ObjectList* list)
{
    if (!list)
        return nullptr;
    ToolRecord* record = static_cast<ToolRecord*>(mem_alloc_zeroed(sizeof(ToolRecord)));
    if (record)
        record->objects = list;
    return record;
}

int tool_free(ToolRecord** holder)
{
    if (!holder)
        return 0;
    ToolRecord* record = *holder;
    if (!record)
        return 1;
    // The macro lists carry no holds of their own and tool_reset leaves them standing, so they are
    // freed here. The other arrays must outlive the reset, which walks them to release their
    // objects.
    list_free(record->macro_inputs);
    list_free(record->macro_outputs);
    tool_reset(record);
    list_free(record->inputs);
    list_free(record->previews);
    list_free(record->companions);
    list_free(record->stale_previews);
    mem_free(record);
    *holder = nullptr;
    return 1;
}

int tool_reset(ToolRecord* record)
{
    if (!record)
        return 0;
    // Comes before the releases because it finds the changed objects in the previews, and before
    // the saved file name is freed further down.
    restore_replaced_media(record);
    tool_restore_redefined(record);
    release_all(record, record->stale_previews);
    release_all(record, record->previews);
    release_all(record, record->inputs);
    release_all(record, record->companions);
    if (FigObject* candidate = record->candidate) {
        // Cleared first, so the record no longer points at the object while its release may be
        // deleting it.
        record->candidate = nullptr;
        tool_release_hold(record, candidate);
    }
    record->pointer_x = record->pointer_y = 0.0;
    record->pointer_valid = 0;
    record->aux_valid = 0;
    record->aux_x = record->aux_y = 0.0;
    record->pair_mode = 0;
    record->compass = ToolCompassState{};
    record->replaced_media_valid = 0;
    for (double& size : record->replaced_media_size)
        size = 0.0;
    mem_free_and_null(&record->replaced_media_file);
    record->rect_corner_x = record->rect_corner_y = 0.0;
    record->transfer_with_direction = 0;
    record->macro_instance_pending = 0;
    mem_free_and_null(&record->redefinition_value);
    tool_clear_hint(record);
    record->step = 0;
    return 1;
}

int tool_set_callbacks(const ToolCallbacks* callbacks, ToolRecord* record)
{
    if (!callbacks || !record)
        return 0;
    record->object_held = callbacks->object_held;
    record->object_deleted = callbacks->object_deleted;
    record->set_ghost = callbacks->set_ghost;
    record->set_hidden = callbacks->set_hidden;
    record->set_grid_lines = callbacks->set_grid_lines;
    record->object_finalised = callbacks->object_finalised;
    record->object_replaced = callbacks->object_replaced;
    record->tool_changed = callbacks->tool_changed;
    record->user_data = callbacks->user_data;
    return 1;
}

int tool_set_engine_tool(int32_t engine_id, ToolRecord* record)
{
    if (!record)
        return 0;
    // The reset must see the old engine_tool: giving back replaced media depends on it being 57 or
    // 58.
    tool_reset(record);
    record->engine_tool = engine_id;
    const ToolObjectList* chosen = engine_id == 81 ? &record->macro_inputs
                                   : engine_id == 82 ? &record->macro_outputs
                                                     : nullptr;
    // The objects are pushed without gaining a hold. If the list cannot grow, the inputs are cut
    // short and the call still returns 1.
    if (chosen)
        for (int32_t i = 0; i < chosen->count; ++i)
            if (!list_push(record->inputs, chosen->items[i]))
                break;
    return 1;
}

bool tool_object_is_provisional(FigObject* obj)
{
    return obj && obj_pick_count(obj) > 0;
}

int tool_hold_object(ToolRecord* record, int32_t role, FigObject* obj, int is_new)
{
    if (!record || !obj)
        return 0;
    if (role == TOOL_ROLE_CANDIDATE) {
        // Setting the same candidate again must not add a hold, since one candidate slot is later
        // released once.
        if (record->candidate == obj)
            return 1;
        FigObject* previous = record->candidate;
        record->candidate = obj;
        // The new candidate is installed and held before the old one is released. That release may
        // also delete objects built on the old one; if the new candidate is among them,
        // forget_deleted clears the slot.
        gain_hold(record, obj, is_new);
        if (previous)
            tool_release_hold(record, previous);
        return 1;
    }
    ToolObjectList* list = role_list(record, role);
    // The push comes before the hold, so a list that cannot grow leaves the count untouched.
    // Duplicates are accepted, and each entry of a provisional object has its own hold.
    if (!list || !list_push(*list, obj))
        return 0;
    gain_hold(record, obj, is_new);
    return 1;
}

int tool_release_hold(ToolRecord* record, FigObject* obj)
{
    if (!record || !obj || obj_pick_count(obj) <= 0)
        return 0;
    int32_t left = obj_pick_count(obj) - 1;
    obj_set_pick_count(obj, left);
    if (left > 0)
        return 0;
    // obj_delete takes the address of a pointer, and here it gets a local one. The caller's
    // pointer is not cleared, so it must not be used after a return of 1.
    FigObject* holder = obj;
    return obj_delete(record->objects, &holder, forget_deleted, record);
}

int tool_restore_media(ToolRecord* record)
{
    if (!record || !record->replaced_media_valid)
        return 0;
    restore_replaced_media(record);
    record->replaced_media_valid = 0;
    mem_free_and_null(&record->replaced_media_file);
    return 1;
}

int tool_set_previews_aside(ToolRecord* record)
{
    if (!record)
        return 0;
    // Emptying the stale list first leaves it with count 0 but its array intact; the swap then
    // hands that array to the new previews for reuse. No hold changes in the swap: an object shown
    // again goes from 1 to 2, and releasing the stale list brings it back to 1 instead of deleting
    // it.
    tool_release_previews_aside(record);
    ToolObjectList spare = record->stale_previews;
    record->stale_previews = record->previews;
    record->previews = spare;
    return 1;
}

int tool_release_previews_aside(ToolRecord* record)
{
    if (!record)
        return 0;
    release_all(record, record->stale_previews);
    return 1;
}

int tool_delete_unheld(ToolRecord* record, FigObject* obj)
{
    // An object that existed before the tool also has count 0 and would pass this test, so callers
    // must hand in only objects they built themselves.
    if (!record || !obj || obj_pick_count(obj) > 0)
        return 0;
    FigObject* holder = obj;
    return obj_delete(record->objects, &holder, forget_deleted, record);
}

int tool_list_append(ToolObjectList* list, FigObject* obj)
{
    return list && obj ? list_push(*list, obj) : 0;
}

int tool_keep_object(FigObject* obj)
{
    if (!obj)
        return 0;
    // Drops however many holds there were at once but takes the object off no list. A later
    // release of a remaining entry finds count 0 and leaves the object alone.
    obj_set_pick_count(obj, 0);
    return 1;
}

int tool_pop_input(ToolRecord* record)
{
    if (!record || record->inputs.count == 0)
        return 0;
    // Unlike tool_pop_role, this leaves the companions of the popped input in place.
    FigObject* obj = record->inputs.items[--record->inputs.count];
    tool_release_hold(record, obj);
    return 1;
}

int tool_set_hint(ToolRecord* record, const char* key, FigObject* obj, const char* extra)
{
    if (!record)
        return 0;
    // The old texts are freed before the new ones are copied, so key and extra must not point into
    // the record's current hint.
    tool_clear_hint(record);
    char* key_copy = key ? str_dup(key) : nullptr;
    char* extra_copy = extra ? str_dup(extra) : nullptr;
    if ((key && !key_copy) || (extra && !extra_copy)) {
        mem_free(key_copy);
        mem_free(extra_copy);
        return 0;
    }
    record->hint_key = key_copy;
    record->hint_extra = extra_copy;
    record->hint_object = obj;
    // A snapshot taken now: keeping the object later does not change this flag.
    record->hint_object_is_new = tool_object_is_provisional(obj) ? 1 : 0;
    return 1;
}

int tool_clear_hint(ToolRecord* record)
{
    if (!record)
        return 0;
    mem_free_and_null(&record->hint_key);
    mem_free_and_null(&record->hint_extra);
    record->hint_object = nullptr;
    record->hint_object_is_new = 0;
    return 1;
}

int32_t tool_hover_state(ToolRecord* record)
{
    if (!record)
        return 0;
    int32_t engine = record->engine_tool;
    // These two tools report a candidate as 1 even when it is provisional, so they are answered
    // before the general rule.
    if (engine == 71 || engine == 72)
        return record->candidate ? 1 : 0;
    if (engine == 83 || engine == 89)
        return 3;
    // A candidate outranks the previews. A provisional polygon edge still counts as an existing
    // object.
    if (FigObject* candidate = record->candidate)
        return tool_object_is_provisional(candidate) && !tool_is(candidate, TT_POLYGON_EDGE) ? 2 : 1;
    if (record->previews.count == 0)
        return 0;
    // One provisional preview is enough for 2; the answer is 1 when the previews are all existing
    // objects.
    for (int32_t i = 0; i < record->previews.count; ++i)
        if (tool_object_is_provisional(record->previews.items[i]))
            return 2;
    return 1;
}

int tool_get_hint(ToolRecord* record, ToolHint* out)
{
    if (!out)
        return 0;
    *out = ToolHint{};
    if (!record)
        return 0;
    char* key = record->hint_key ? str_dup(record->hint_key) : nullptr;
    char* extra = record->hint_extra ? str_dup(record->hint_extra) : nullptr;
    // Both copies are checked before out is filled, so the caller gets either the complete hint or
    // the zeroed one.
    if ((record->hint_key && !key) || (record->hint_extra && !extra)) {
        mem_free(key);
        mem_free(extra);
        return 0;
    }
    out->key = key;
    out->object = record->hint_object;
    out->object_is_new = record->hint_object_is_new;
    out->extra = extra;
    return 1;
}

bool tool_holds_object(ToolRecord* record, FigObject* obj, int previews_excluded)
{
    if (!record || !obj)
        return false;
    if (record->candidate == obj || list_contains(record->inputs, obj) || list_contains(record->companions, obj))
        return true;
    return !previews_excluded && list_contains(record->previews, obj);
}

bool tool_object_is_involved(int previews_excluded, ToolRecord* record, FigObject* obj)
{
    if (!record || !obj)
        return false;
    if (tool_holds_object(record, obj, previews_excluded))
        return true;
    int32_t engine = record->engine_tool;
    // Engine tools 1 to 4 count their first preview at step 2 as involved. This matters when
    // previews_excluded is set, as tool_holds_object has then skipped the previews.
    if (engine >= 1 && engine <= 4 && record->step == 2)
        return record->previews.count > 0 && record->previews.items[0] == obj;
    if (engine == 80 && record->step == 2 && record->inputs.count == 1)
        return record->candidate == obj;
    FigObject* candidate = record->candidate;
    return candidate == obj && tool_object_is_provisional(candidate) &&
           tool_is(candidate, TT_SLIDES | TT_INTERSECTION_POINT);
}

bool tool_is_redefinition_target(ToolRecord* record, FigObject* obj)
{
    return record && obj && record->engine_tool == 80 && record->step == 2 && record->inputs.count == 1 &&
           record->inputs.items[0] != record->candidate && record->candidate == obj;
}

int tool_forget_macro_object(ToolRecord* record, FigObject* obj)
{
    if (!record || !obj)
        return 0;
    // Both removals run before the results are combined; joining the calls with || would skip the
    // outputs whenever the inputs held the object.
    bool in_inputs = list_remove(record->macro_inputs, obj);
    bool in_outputs = list_remove(record->macro_outputs, obj);
    return in_inputs || in_outputs ? 1 : 0;
}

bool tool_kind_is_text(int32_t kind)
{
    return (obj_kind_traits(kind) & TRAIT_TEXT) != 0;
}

int tool_place_macro_output(FigObject* obj, int is_new, ToolMacroPlacement* placement)
{
    if (!obj || !placement)
        return 0;
    bool text = tool_kind_is_text(obj->kind);
    if (is_new && (text || obj_is_dataview(obj))) {
        // The position accumulates in the placement from one output to the next. Starting at (2,
        // 5), the first object goes to (2, 4), the second to (2.25, 3.5) and the third to (2.5,
        // 3). Existing objects and other kinds use up no place.
        if (placement->placed_count == 0) {
            placement->y -= 1.0;
        } else {
            placement->x += 0.25;
            placement->y -= 0.5;
        }
        placement->placed_count++;
        Vec2 position = {placement->x, placement->y};
        if (text)
            obj_set_text_position(obj, &position);
        else
            obj_set_dataview_position(obj, &position);
    }
    tool_hold_object(placement->record, TOOL_ROLE_PREVIEWS, obj, is_new);
    int defined = obj->defined ? 1 : 0;
    if (defined)
        placement->defined_count++;
    else
        placement->undefined_count++;
    return defined;
}
