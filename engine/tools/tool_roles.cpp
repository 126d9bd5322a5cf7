/*
 * Moves objects in and out of the tool's roles on top of the hold counts kept by the tool record.
 * Adding goes through tool_hold_object, while accepting a candidate hands its hold over to a list.
 * Taking out goes through tool_pop_role, which detaches the object, gathers the companions it was
 * built on and then releases or keeps them together. Clearing a role and removing one object both
 * reduce to that pop. The remaining functions are small tests on objects and a reordering helper.
 */
#include "tools/tool_roles.h"

#include <cmath>

#include "kernel/accessors.h"
#include "kernel/dispatch.h"
#include "kernel/graph.h"
#include "kernel/number_value.h"
#include "kernel/object.h"
#include "kernel/util.h"
#include "tools/tool_record.h"

namespace {

ToolObjectList* list_of(ToolRecord* record, int32_t role)
{
    switch (role) {
    case TOOL_ROLE_INPUTS: return &record->inputs;
    case TOOL_ROLE_COMPANIONS: return &record->companions;
    case TOOL_ROLE_PREVIEWS: return &record->previews;
    case TOOL_ROLE_MACRO_INPUTS: return &record->macro_inputs;
    case TOOL_ROLE_MACRO_OUTPUTS: return &record->macro_outputs;
    default: return nullptr;
    }
}

bool has_parent(FigObject* obj, FigObject* parent)
{
    for (int32_t i = 0; i < obj->parent_count; ++i)
        if (obj->parents[i] == parent)
            return true;
    return false;
}

void settle(ToolRecord* record, FigObject* obj, int release)
{
    if (release)
        tool_release_hold(record, obj);
    else
        tool_keep_object(obj);
}

// The companions (edges standing for their polygons) that the popped
// object was built on go with it. They are taken off the list first and
// settled after the object, whose release may otherwise find them gone.
void pop_companions_of(ToolRecord* record, FigObject* obj, int release, ToolObjectList* taken)
{
    ToolObjectList& companions = record->companions;
    int32_t kept = 0;
    for (int32_t i = 0; i < companions.count; ++i) {
        FigObject* c = companions.items[i];
        // When releasing, a companion with more than one dependent stays, since something besides
        // the popped object may still be built on it. When keeping, the dependent count does not
        // matter. A companion that cannot be added to taken stays listed too.
        bool goes = has_parent(obj, c) && (!release || c->dependent_count <= 1);
        if (goes && tool_list_append(taken, c))
            continue;
        companions.items[kept++] = c;
    }
    companions.count = kept;
}

}  // namespace

int tool_set_candidate(ToolRecord* record, FigObject* obj, int is_new)
{
    if (!record)
        return 0;
    // A null object empties the slot and releases its hold; the answer is 1 even when the slot was
    // empty.
    if (!obj) {
        tool_pop_role(record, TOOL_ROLE_CANDIDATE, 1);
        return 1;
    }
    return tool_hold_object(record, TOOL_ROLE_CANDIDATE, obj, is_new);
}

int tool_add_preview(FigObject* obj, ToolRecord* record, int is_new)
{
    return tool_hold_object(record, TOOL_ROLE_PREVIEWS, obj, is_new);
}

int tool_push_role(ToolRecord* record, int32_t role, FigObject* obj, int is_new)
{
    // The macro roles are refused here, although tool_hold_object would accept them.
    if (role < TOOL_ROLE_CANDIDATE || role > TOOL_ROLE_PREVIEWS)
        return 0;
    return tool_hold_object(record, role, obj, is_new);
}

int tool_accept_candidate(ToolRecord* record, int32_t role)
{
    if (!record || !record->candidate || role == TOOL_ROLE_COMPANIONS)
        return 0;
    ToolObjectList* list = list_of(record, role);
    // The candidate's hold passes to the list entry, so the count stays as it is. The slot is
    // cleared after the append succeeded; on failure the candidate remains where it was.
    if (!list || !tool_list_append(list, record->candidate))
        return 0;
    record->candidate = nullptr;
    return 1;
}

int tool_pop_role(ToolRecord* record, int32_t role, int release)
{
    if (!record)
        return 0;
    FigObject* obj = nullptr;
    if (role == TOOL_ROLE_CANDIDATE) {
        obj = record->candidate;
        record->candidate = nullptr;
    } else if (ToolObjectList* list = list_of(record, role)) {
        if (list->count > 0)
            obj = list->items[--list->count];
    }
    if (!obj)
        return 0;
    ToolObjectList taken = {};
    if (role != TOOL_ROLE_COMPANIONS)
        pop_companions_of(record, obj, release, &taken);
    // Must come before settling, which may delete the object.
    obj_mark_changed(obj);
    settle(record, obj, release);
    for (int32_t i = 0; i < taken.count; ++i)
        settle(record, taken.items[i], release);
    mem_free(taken.items);
    return 1;
}

bool tool_role_contains(ToolRecord* record, int32_t role, FigObject* obj)
{
    if (!record || !obj)
        return false;
    if (role == TOOL_ROLE_CANDIDATE)
        return record->candidate == obj;
    const ToolObjectList* list = list_of(record, role);
    for (int32_t i = 0; list && i < list->count; ++i)
        if (list->items[i] == obj)
            return true;
    return false;
}

int tool_clear_role(int32_t role, ToolRecord* record, int release)
{
    if (!record || role < TOOL_ROLE_CANDIDATE || role > TOOL_ROLE_PREVIEWS)
        return 0;
    // Pops from the end, newest first, until the role is empty.
    while (tool_pop_role(record, role, release)) {
    }
    return 1;
}

int tool_remove_from_role(ToolRecord* record, FigObject* obj, int32_t role, int release)
{
    if (!tool_role_contains(record, role, obj))
        return 0;
    // Rotates the first match to the end so that the pop takes it and handles its companions:
    // removing A from [A, B, C] gives [B, C, A], and then [B, C]. The order of the others is kept.
    if (role != TOOL_ROLE_CANDIDATE) {
        ToolObjectList* list = list_of(record, role);
        int32_t i = 0;
        while (list->items[i] != obj)
            ++i;
        for (; i + 1 < list->count; ++i)
            list->items[i] = list->items[i + 1];
        list->items[list->count - 1] = obj;
    }
    return tool_pop_role(record, role, release);
}

void tool_candidates_last(int32_t count, FigObject** items, bool (*last)(const FigObject*))
{
    if (!items || !last)
        return;
    // A stable partition in place: pass 0 gathers the items that last rejects, pass 1 those it
    // accepts. With B and D accepted, [a, B, c, D] becomes [a, c, B, D]; c moves to index 1 by
    // shifting B one place up.
    int32_t placed = 0;
    for (int pass = 0; pass < 2; ++pass)
        for (int32_t i = placed; i < count; ++i) {
            FigObject* c = items[i];
            if (last(c) != (pass == 1))
                continue;
            for (int32_t k = i; k > placed; --k)
                items[k] = items[k - 1];
            items[placed++] = c;
        }
}

bool tool_object_is_held(FigObject* obj)
{
    return obj && obj_pick_count(obj) > 0;
}

bool obj_is_segment_shaped(FigObject* obj)
{
    return obj_is_segment(obj);
}

bool obj_number_is_determinate(FigObject* obj)
{
    NumberValue value = {};
    // An infinity or NaN fails even when the status is ordinary.
    return obj && obj_is_number(obj) && obj_get_number_value(obj, &value) && value.status == NUMBER_ORDINARY &&
           std::isfinite(value.value);
}

int32_t obj_kind_or_none(FigObject* obj)
{
    return obj ? obj->kind : -1;
}

bool obj_within_distance(FigObject* obj, const Vec2* point, double d)
{
    Vec2 at = {};
    // Written as !(d > 0.0) so that a NaN distance is refused along with zero and negative ones.
    if (!obj || !point || !(d > 0.0) || !obj_get_point(obj, &at))
        return false;
    // The limit is inclusive: a point at (3, 4) is within 5 of the origin.
    return std::hypot(at.x - point->x, at.y - point->y) <= d;
}
