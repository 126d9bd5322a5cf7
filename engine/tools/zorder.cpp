/*
 * Reduces the selection to units, then moves those through the object list, between layers, or
 * into and out of groups. Reordering skips an object that a later selected one carries along as a
 * parent, then relinks blocks of parents, unit and dependents; the test form reads the cached
 * per-layer draw order and leaves the list alone. Grouping works on outermost composites and loose
 * members. Each selection-wide change copies the selection into a temporary pointer list first, so
 * relinking cannot disturb a walk in progress, and reports through one shared step;
 * obj_move_to_layer leaves that report to its caller.
 */
#include "tools/zorder.h"

#include "kernel/composite_constructors.h"
#include "kernel/dispatch.h"
#include "kernel/draw_order.h"
#include "kernel/figure.h"
#include "kernel/figure_context.h"
#include "kernel/figure_layers.h"
#include "kernel/figure_state.h"
#include "kernel/graph.h"
#include "kernel/kind_table.h"
#include "kernel/kinds/composite.h"
#include "kernel/kinds/fraction.h"
#include "kernel/object.h"
#include "kernel/object_list.h"
#include "kernel/setters.h"
#include "kernel/tool_commands.h"
#include "kernel/util.h"
#include "kernel/work_stack.h"

namespace {

// A plain array of objects.
struct UnitList {
    int32_t count = 0;
    FigObject** items = nullptr;
    UnitList() = default;
    // The destructor frees the array, so a copied list would free the same memory twice; functions
    // fill a caller's list through a pointer instead.
    UnitList(const UnitList&) = delete;
    UnitList& operator=(const UnitList&) = delete;
    // Frees the pointer array alone; the objects stay in the figure's list.
    ~UnitList() { mem_free_and_null(&items); }
};

bool ptr_list_push(UnitList* list, FigObject* obj)
{
    return ptr_list_append(&list->count, &list->items, obj) == 1;
}

bool ptr_list_contains(const UnitList* list, const FigObject* obj)
{
    for (int32_t i = 0; i < list->count; ++i)
        if (list->items[i] == obj)
            return true;
    return false;
}

bool is_selected(const FigObject* obj)
{
    return (obj->state & STATE_SELECTED) != 0;
}

// Edges, answer texts and actions go with what they belong to and are never
// arranged for themselves.
bool listed_for_arranging(const FigObject* obj)
{
    return is_selected(obj) && !obj_is_edge(obj) && !obj_is_answer_text(obj) && !obj_is_action(obj);
}

// The selected objects in list order, the figure's object index untouched.
bool fig_list_selection(Figure* fig, UnitList* out)
{
    // A figure without an object list gives an empty result and true; false is kept for a failed
    // append.
    for (FigObject* obj = fig->objects ? fig->objects->first : nullptr; obj; obj = obj->next)
        if (listed_for_arranging(obj) && !ptr_list_push(out, obj))
            return false;
    return true;
}

// False for a missing figure, so the group functions test this first and may use the figure after
// it.
bool pointer_tool_current(Figure* fig)
{
    return fig && fig->current_tool == TOOL_CMD_POINTER;
}

void report_change(Figure* fig)
{
    // The order goes stale before the hook runs, so a hook that asks which z-order moves are
    // possible gets a rebuilt order and not the old one.
    fig_invalidate_draw_order(fig);
    if (fig->event_hooks.changed)
        fig->event_hooks.changed(fig);
}

// ---- Layers ----------------------------------------------------------------------------------

bool lies_on_other_layer(const FigObject* obj, int32_t layer_id)
{
    // An object on layers 3 and 5 counts as lying on another layer than 3, although it is on 3 as
    // well; an object on no layer gives false.
    for (int32_t i = 0; i < obj->details->layer_count; ++i)
        if (obj->details->layers[i] != layer_id)
            return true;
    return false;
}

bool lies_on_layer(const FigObject* obj, int32_t layer_id)
{
    for (int32_t i = 0; i < obj->details->layer_count; ++i)
        if (obj->details->layers[i] == layer_id)
            return true;
    return false;
}

bool set_only_layer(FigObject* obj, int32_t layer_id)
{
    obj_clear_layers(obj);
    return obj_add_layer(obj, layer_id) == 1;
}

// What must share the object's layer or be torn from it: its actions, a
// fraction's parts, a table's cells, a question group's members.
bool collect_layer_companions(FigObject* obj, UnitList* out)
{
    // Goes one level deep: dependents of a companion are not followed. A cell text counts just
    // when the object itself is a table.
    for (int32_t i = 0; i < obj->dependent_count; ++i) {
        FigObject* dep = obj->dependents[i];
        bool companion = obj_is_action(dep) || (obj_is_cellarray(obj) && obj_is_cell_text(dep));
        if (companion && !ptr_list_contains(out, dep) && !ptr_list_push(out, dep))
            return false;
    }
    if (obj_is_fraction(obj) || obj_is_mcq_group(obj)) {
        int32_t count = 0;
        FigObject** members = obj_get_members(obj, &count);
        // Member slots can be null, and a member may already have been taken as a dependent above,
        // so both are tested before the push.
        for (int32_t i = 0; i < count; ++i)
            if (members[i] && !ptr_list_contains(out, members[i]) && !ptr_list_push(out, members[i]))
                return false;
    }
    return true;
}

// ---- Z-order ---------------------------------------------------------------------------------

bool parent_allows_unit(FigObject* parent)
{
    return obj_is_free_point(parent) || obj_is_number(parent) || obj_is_expression(parent) ||
           obj_is_cellarray(parent);
}

bool dependent_allows_unit(FigObject* dep)
{
    // The last case is a leaf built on this one object. A leaf with two parents is refused,
    // because sending the block to the back would put it ahead of its other parent in the list.
    return obj_is_number(dep) || obj_is_text(dep) || obj_is_dataview(dep) ||
           (dep->dependent_count == 0 && dep->parent_count == 1);
}

// Only objects whose block (parents, object, dependents) can be moved
// through the list without tearing what is built on it.
bool zorder_unit_allowed(FigObject* obj)
{
    if (obj_is_3d(obj) || obj_is_calculator(obj))
        return false;
    for (int32_t i = 0; i < obj->parent_count; ++i)
        if (!parent_allows_unit(obj->parents[i]))
            return false;
    for (int32_t i = 0; i < obj->dependent_count; ++i)
        if (!dependent_allows_unit(obj->dependents[i]))
            return false;
    // bring_to_front and send_to_back move a group's members but not what is built on those
    // members, so one member with a dependent rules the group out.
    if (obj_is_mcq_group(obj)) {
        int32_t count = 0;
        FigObject** members = obj_get_members(obj, &count);
        for (int32_t i = 0; i < count; ++i)
            if (members[i] && members[i]->dependent_count > 0)
                return false;
    }
    return true;
}

// A selected object that may move is a unit unless an allowed object later
// in the list is built on it: that one moves it as part of its block. One
// walk from the end, with a set of what the later units are built on.
bool zorder_make_units(Figure* fig, UnitList* units)
{
    UnitList selection;
    if (!fig_list_selection(fig, &selection))
        return false;
    // Holds the parents of the allowed objects met so far, which are the ones later in the list.
    // Walking from the end means an object's selected dependents have been seen before the object
    // itself is judged.
    PtrSet covered;
    for (int32_t i = selection.count - 1; i >= 0; --i) {
        FigObject* obj = selection.items[i];
        if (!zorder_unit_allowed(obj)) {
            // A refused object adds no parents to the set, so a selected parent of it can still be
            // a unit of its own.
            selection.items[i] = nullptr;
            continue;
        }
        if (covered.contains(obj))
            selection.items[i] = nullptr;
        // With point P and text T built on it both selected, in the order P, T: T is met first,
        // stays and puts P in the set; then P is found there and dropped. The one unit is T, which
        // takes P along.
        for (int32_t j = 0; j < obj->parent_count; ++j)
            if (covered.insert(obj->parents[j]) < 0)
                return false;
    }
    // The backward walk left null in the dropped slots; this forward pass hands out the rest in
    // list order.
    for (int32_t i = 0; i < selection.count; ++i) {
        FigObject* obj = selection.items[i];
        if (obj && !ptr_list_push(units, obj))
            return false;
    }
    return true;
}

// The selected objects listed for arranging that are no unit: not allowed
// to move, or built on by an allowed object later in the list (as
// zorder_make_units decides). Usually few, so the draw order's walk tells
// a unit by its selection and this set.
bool zorder_non_units(Figure* fig, PtrSet* others)
{
    UnitList selection;
    if (!fig_list_selection(fig, &selection))
        return false;
    PtrSet covered;
    // Must decide exactly as zorder_make_units does, or the test form would offer moves that the
    // apply form does not make.
    for (int32_t i = selection.count - 1; i >= 0; --i) {
        FigObject* obj = selection.items[i];
        const bool allowed = zorder_unit_allowed(obj);
        if ((!allowed || covered.contains(obj)) && others->insert(obj) < 0)
            return false;
        // A refused object covers nothing, hence the test of allowed in the loop condition.
        for (int32_t j = 0; allowed && j < obj->parent_count; ++j)
            if (covered.insert(obj->parents[j]) < 0)
                return false;
    }
    return true;
}

// A unit can go to the front or the back when the object past its block
// on its layer's draw order has its draw class.
void zorder_note_unit(FigObject** layer, int32_t n, int32_t j, bool* front, bool* back)
{
    FigObject* unit = layer[j];
    // Counts the parents as lying right before the unit and the dependents right after it. For a
    // unit at 4 with two parents and one dependent the block is 2 to 5, so the neighbours looked
    // at are 6 ahead and 1 behind.
    const int32_t ahead = j + unit->dependent_count + 1;
    const int32_t behind = j - unit->parent_count - 1;
    // A block that reaches the end of the layer has no neighbour there and cannot go further that
    // way; the same holds for the start below.
    if (ahead < n && obj_draw_class(layer[ahead]) == obj_draw_class(unit))
        *front = true;
    if (behind >= 0 && obj_draw_class(layer[behind]) == obj_draw_class(unit))
        *back = true;
}

// Walks the cached draw order, noting each object `is_unit` accepts, and
// stops once both directions are known.
template <typename IsUnit>
bool zorder_walk(Figure* fig, IsUnit is_unit, bool* front, bool* back)
{
    // The draw order is built on demand here, so a test after a change pays for one rebuild and
    // later tests reuse it.
    if (!fig->draw_order.order_valid && !fig_build_draw_order(fig))
        return false;
    const DrawOrder& order = fig->draw_order;
    // The flags are not cleared here: callers set both to false first, since flags already true
    // would end the walk at once.
    for (int32_t l = 0; l < order.order_layer_count && !(*front && *back); ++l) {
        FigObject** layer = order.order_objects[l];
        const int32_t n = order.order_counts[l];
        for (int32_t j = 0; j < n && !(*front && *back); ++j)
            if (is_unit(layer[j]))
                zorder_note_unit(layer, n, j, front, back);
    }
    return true;
}

// Whether some unit can go to the front or the back, from the full list
// of the selection's non-units.
bool zorder_possible(Figure* fig, bool* front, bool* back)
{
    *front = false;
    *back = false;
    PtrSet others;
    if (!zorder_non_units(fig, &others))
        return false;
    return zorder_walk(
        fig, [&others](FigObject* obj) { return listed_for_arranging(obj) && !others.contains(obj); }, front, back);
}

// A unit whatever else is selected: allowed to move, and nothing selected
// is built on it (only a selected object built on it could cover it).
bool zorder_sure_unit(FigObject* obj)
{
    if (!listed_for_arranging(obj))
        return false;
    // Stricter than needed: a selected dependent that may not move would cover nothing, but such
    // an object is left to the full listing.
    for (int32_t i = 0; i < obj->dependent_count; ++i)
        if (is_selected(obj->dependents[i]))
            return false;
    return zorder_unit_allowed(obj);
}

// The sure units mostly answer both directions within the first few
// selected objects of the draw order; only what they leave open needs the
// selection's non-units listed.
bool zorder_possible_soon(Figure* fig, bool* front, bool* back)
{
    *front = false;
    *back = false;
    if (!zorder_walk(fig, zorder_sure_unit, front, back))
        return false;
    // The second pass clears both flags and starts over. No answer is lost, because a sure unit is
    // also accepted by the full test.
    return (*front && *back) || zorder_possible(fig, front, back);
}

bool move_to_end(ObjectList* list, FigObject* obj, bool* moved)
{
    // An object already last leaves moved as it was, so a call that changes nothing is not
    // reported. The flag is set before the relinking, so a failed attempt is reported too.
    if (list->last == obj)
        return true;
    *moved = true;
    return obj_list_move_after(list, obj, list->last) == 1;
}

bool move_to_head(ObjectList* list, FigObject* obj, bool* moved)
{
    if (list->first == obj)
        return true;
    *moved = true;
    FigObject* old_first = list->first;
    // Success also requires that the object really leads the list afterwards.
    return obj_list_move_before(old_first, obj, list) == 1 && list->first == obj;
}

bool bring_to_front(ObjectList* list, FigObject* unit, bool* moved)
{
    if (obj_is_mcq_group(unit)) {
        int32_t count = 0;
        FigObject** members = obj_get_members(unit, &count);
        for (int32_t i = 0; i < count; ++i)
            if (members[i] && !move_to_end(list, members[i], moved))
                return false;
    }
    // Each step appends at the end, so the order of the steps is the final order: parents, unit,
    // dependents. With A P U D X, where U is built on P and D on U, the list becomes A U D X P,
    // then A D X P U, then A X P U D.
    for (int32_t i = 0; i < unit->parent_count; ++i)
        if (!move_to_end(list, unit->parents[i], moved))
            return false;
    if (!move_to_end(list, unit, moved))
        return false;
    for (int32_t i = 0; i < unit->dependent_count; ++i)
        if (!move_to_end(list, unit->dependents[i], moved))
            return false;
    return true;
}

bool send_to_back(ObjectList* list, FigObject* unit, bool* moved)
{
    if (obj_is_mcq_group(unit)) {
        int32_t count = 0;
        FigObject** members = obj_get_members(unit, &count);
        FigObject* last = nullptr;
        // Each move puts an object at the head, so walking the members backwards leaves them in
        // their own order: for members M1, M2 first M2 leads, then M1 goes before it.
        for (int32_t i = count - 1; i >= 0; --i) {
            if (!members[i])
                continue;
            if (!move_to_head(list, members[i], moved))
                return false;
            if (!last)
                last = members[i];
        }
        // A group whose member slots are all null moves like a single object.
        if (!last)
            return move_to_head(list, unit, moved);
        if (unit->next == last)
            return true;
        *moved = true;
        // The members now lead the list, so the group lies after its last one.
        return obj_list_move_before(last, unit, list) == 1;
    }
    // The mirror of bring_to_front: dependents go first and parents last, each walked backwards,
    // so the block again reads parents, unit, dependents and no parent ends up behind what is
    // built on it.
    for (int32_t i = unit->dependent_count - 1; i >= 0; --i)
        if (!move_to_head(list, unit->dependents[i], moved))
            return false;
    if (!move_to_head(list, unit, moved))
        return false;
    for (int32_t i = unit->parent_count - 1; i >= 0; --i)
        if (!move_to_head(list, unit->parents[i], moved))
            return false;
    return true;
}

// ---- Groups ----------------------------------------------------------------------------------

bool free_point_movable(Figure* fig, FigObject* parent)
{
    return obj_is_free_point(parent) && !(parent->state & STATE_TEMPLATE) && !fig_is_move_locked(fig, parent);
}

}  // namespace

bool group_is_loose_member(Figure* fig, FigObject* obj)
{
    if (!fig || !obj || (obj->state & STATE_TEMPLATE))
        return false;
    // Tested before the move lock, so a locked object of such a kind still counts as loose; the
    // lock matters just for kinds that group on their free points.
    if (obj_kind_has(obj, TRAIT_GROUPS_ALONE))
        return true;
    if (!obj_kind_has(obj, TRAIT_GROUPS_ON_FREE_POINTS) || fig_is_move_locked(fig, obj))
        return false;
    // One parent that is no free point, belongs to a template or is locked refuses the object. An
    // object without parents passes.
    for (int32_t i = 0; i < obj->parent_count; ++i)
        if (!free_point_movable(fig, obj->parents[i]))
            return false;
    return true;
}

namespace {

// The selection split for grouping: outermost composites without duplicates, and objects that can
// join a group by themselves.
struct GroupUnits {
    UnitList composites;
    UnitList loose;
};

bool group_collect_units(Figure* fig, GroupUnits* units)
{
    UnitList selection;
    if (!fig_list_selection(fig, &selection))
        return false;
    for (int32_t i = 0; i < selection.count; ++i) {
        FigObject* obj = selection.items[i];
        FigObject* owner = obj_get_outermost_owner(obj);
        // A selected composite that nothing owns stands for itself. An owned one is replaced by
        // its outermost owner, so nested groups count as one unit.
        if (!owner && obj_get_composite_data(obj))
            owner = obj;
        if (owner) {
            // Several selected members can share an owner. Two members of one group plus a loose
            // text give one composite and one loose member, two units in all. An object that is
            // neither is passed over without an error.
            if (!ptr_list_contains(&units->composites, owner) && !ptr_list_push(&units->composites, owner))
                return false;
        } else if (group_is_loose_member(fig, obj) && !ptr_list_push(&units->loose, obj)) {
            return false;
        }
    }
    return true;
}

bool any_fraction(const UnitList* composites)
{
    for (int32_t i = 0; i < composites->count; ++i)
        if (obj_is_fraction(composites->items[i]))
            return true;
    return false;
}

}  // namespace

// ---- Layer membership ------------------------------------------------------------------------

int obj_copy_layer_ids(FigObject* obj, int32_t* out_count, int32_t** out_ids)
{
    // The outputs are reset before the arguments are checked, so a failed call still leaves null
    // and 0 in whichever output was given.
    if (out_count)
        *out_count = 0;
    if (out_ids)
        *out_ids = nullptr;
    if (!obj || !out_count || !out_ids)
        return 0;
    if (obj->details->layer_count <= 0)
        return 1;
    const ObjectDetails* details = obj->details;
    *out_ids = static_cast<int32_t*>(mem_dup(details->layers, sizeof(int32_t) * static_cast<size_t>(details->layer_count)));
    // The count is written after the copy succeeded, so it never exceeds what the array holds.
    if (!*out_ids)
        return 0;
    *out_count = obj->details->layer_count;
    return 1;
}

bool fig_selection_on_layer(Figure* fig, int32_t layer_id)
{
    for (FigObject* obj = fig && fig->objects ? fig->objects->first : nullptr; obj; obj = obj->next)
        if (is_selected(obj) && lies_on_layer(obj, layer_id))
            return true;
    return false;
}

int obj_move_to_layer(FigObject* obj, int32_t layer_id)
{
    if (!obj || layer_id <= 0)
        return 0;
    // The bar is not moved alone: the fraction takes its place, and its members are then collected
    // as companions.
    if (obj_is_fraction_bar(obj))
        obj = obj_owning_fraction(obj);
    UnitList companions;
    // The companions are listed before any layer changes, so running out of memory while listing
    // leaves the object where it was.
    if (!collect_layer_companions(obj, &companions) || !set_only_layer(obj, layer_id))
        return 0;
    for (int32_t i = 0; i < companions.count; ++i)
        if (!set_only_layer(companions.items[i], layer_id))
            return 0;
    return 1;
}

int fig_move_selection_to_layer(Figure* fig, int32_t layer_id)
{
    int32_t index = -1;
    // The index found is not used; the lookup just proves that the layer exists.
    if (!fig || layer_id <= 0 || !layer_table_find(fig->layer_count, fig->layers, layer_id, &index))
        return 0;
    UnitList selected;
    bool elsewhere = false;
    for (FigObject* obj = fig->objects ? fig->objects->first : nullptr; obj; obj = obj->next) {
        // Takes whatever is selected, including the edges, answer texts and actions that
        // listed_for_arranging leaves out.
        if (!is_selected(obj))
            continue;
        elsewhere = elsewhere || lies_on_other_layer(obj, layer_id);
        if (!ptr_list_push(&selected, obj))
            return 0;
    }
    // One object elsewhere is enough to move the whole selection; with none, the changed hook does
    // not run.
    if (!elsewhere)
        return 1;
    int result = 1;
    for (int32_t i = 0; i < selected.count && result; ++i)
        result = obj_move_to_layer(selected.items[i], layer_id);
    report_change(fig);
    return result;
}

// ---- Z-order ---------------------------------------------------------------------------------

int fig_change_z_order(Figure* fig, int32_t direction, ZOrderRequest* request)
{
    if (!fig || !fig->objects || !request || (direction != ZORDER_FRONT && direction != ZORDER_BACK))
        return 0;
    request->possible = 0;
    // In the test form the request's answer comes from the draw order, and the object list is not
    // touched.
    if (!request->apply) {
        bool front = false, back = false;
        if (!zorder_possible(fig, &front, &back))
            return 0;
        request->possible = (direction == ZORDER_FRONT ? front : back) ? 1 : 0;
        return 1;
    }
    UnitList units;
    // The units are settled before the first move, because covering depends on list positions that
    // the moves change.
    if (!zorder_make_units(fig, &units))
        return 0;
    bool moved = false;
    bool ok = true;
    for (int32_t i = 0; i < units.count && ok; ++i)
        ok = direction == ZORDER_FRONT ? bring_to_front(fig->objects, units.items[i], &moved)
                                       : send_to_back(fig->objects, units.items[i], &moved);
    // Runs once after the loop and also after a failure, since units moved before it stay moved.
    if (moved) {
        obj_list_order_changed(fig->objects);
        report_change(fig);
    }
    return ok ? 1 : 0;
}

int fig_z_order_possible(Figure* fig, int32_t* front, int32_t* back)
{
    if (front)
        *front = 0;
    if (back)
        *back = 0;
    if (!fig || !fig->objects || !front || !back)
        return 0;
    // The count of selected objects is relied on just while counting is not suspended; then zero
    // answers without a walk.
    if (!fig->counting_suspended && fig->count_selected == 0)
        return 1;
    bool to_front = false, to_back = false;
    if (!zorder_possible_soon(fig, &to_front, &to_back))
        return 0;
    *front = to_front ? 1 : 0;
    *back = to_back ? 1 : 0;
    return 1;
}

// ---- Groups ----------------------------------------------------------------------------------

bool fig_can_group(Figure* fig)
{
    GroupUnits units;
    if (!pointer_tool_current(fig) || !group_collect_units(fig, &units))
        return false;
    // Composites and loose members count alike: one group and one loose text make two units and
    // can be grouped, while two members of one group make a single unit and cannot.
    return units.composites.count + units.loose.count > 1 && !any_fraction(&units.composites);
}

bool fig_can_ungroup(Figure* fig)
{
    GroupUnits units;
    if (!pointer_tool_current(fig) || !group_collect_units(fig, &units))
        return false;
    return units.composites.count > 0 && !any_fraction(&units.composites);
}

int fig_group_selection(Figure* fig)
{
    GroupUnits units;
    if (!pointer_tool_current(fig) || !fig->objects || !group_collect_units(fig, &units))
        return 0;
    // Nothing here can be grouped, so the selection is listed again to tell an empty one (0) from
    // one without groupable objects (1).
    if (units.composites.count + units.loose.count == 0) {
        UnitList selection;
        return fig_list_selection(fig, &selection) && selection.count > 0 ? 1 : 0;
    }
    if (units.composites.count + units.loose.count < 2)
        return 1;
    FigObject* group = obj_create_group(fig->objects);
    if (!group)
        return 0;
    // Linking stops at the first failure, and the figure then never adopts the group.
    bool ok = true;
    for (int32_t i = 0; i < units.composites.count && ok; ++i)
        ok = obj_link_member(group, units.composites.items[i]) == 1;
    for (int32_t i = 0; i < units.loose.count && ok; ++i)
        ok = obj_link_member(group, units.loose.items[i]) == 1;
    if (!ok || !fig_adopt_new_object(fig, group)) {
        // Deleting the half-built group covers both a failed link and a failed adoption, and the
        // changed hook is not called.
        fig_delete_object(&group, fig);
        return 0;
    }
    report_change(fig);
    return 1;
}

int fig_ungroup_selection(Figure* fig)
{
    GroupUnits units;
    if (!pointer_tool_current(fig) || !group_collect_units(fig, &units))
        return 0;
    for (int32_t i = 0; i < units.composites.count; ++i) {
        // The delete call takes the address of a pointer, so it gets a local copy and the list
        // entry stays as it was. The list holds outermost composites, so a group inside a group is
        // not deleted by the same call.
        FigObject* composite = units.composites.items[i];
        fig_delete_object(&composite, fig);
    }
    if (units.composites.count > 0)
        report_change(fig);
    return 1;
}
