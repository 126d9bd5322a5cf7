/*
 * Manages the list of a figure's objects: its teardown, the recomputation of out-of-date objects,
 * a table of id pairs, the callbacks to the figure and a collected set of layer ids. Objects to
 * recompute wait in a queue, which obj_list_recompute_all works through in list order, or replaces
 * by a scan when that costs less or the queue has lost an entry. fig_install_callbacks fills the
 * list's callback table with functions that forward to the figure and its services; the fig_cb_
 * wrappers check their arguments, call through that table and turn the answer into 1 or 0.
 */
#include "kernel/object_list.h"

#include "kernel/figure_layers.h"
#include "kernel/figure.h"
#include "kernel/graph.h"
#include "kernel/object.h"
#include "kernel/object_pool.h"
#include "kernel/tool_commands.h"
#include "kernel/util.h"
#include "kernel/walk_scratch.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

// ---- List management -------------------------------------------------------------

ObjectList* obj_list_new(void)
{
    return static_cast<ObjectList*>(mem_alloc_zeroed(sizeof(ObjectList)));
}

int obj_list_free(ObjectList** holder)
{
    if (!holder || !*holder)
        return 0;
    ObjectList* list = *holder;
    // No host service may run while the objects go.
    list->callbacks = FigureCallbacks{};
    // Deleting object by object is the fallback for when the wholesale deletion reports failure.
    // Both need the list's storage, so the queue, the pool and the walk scratch are released only
    // afterwards.
    if (!obj_list_delete_everything(list))
        obj_list_delete_all(nullptr, list, nullptr);
    obj_list_free_id_remap(list);
    mem_free(list->queue);
    mem_free(list->layer_ids);
    obj_pool_release(&list->pool);
    walk_scratch_release(list);
    *list = ObjectList{};
    mem_free(list);
    *holder = nullptr;
    return 1;
}

int obj_list_delete_all(ObjCleanupFn cleanup, ObjectList* list, void* user_data)
{
    if (!list)
        return 0;
    // Takes the head afresh on each round instead of remembering a next pointer, so it does not
    // matter which other objects a deletion takes along. The loop relies on a successful
    // obj_delete removing the head; a refusal ends it with 0 and leaves the rest in the list.
    while (list->first) {
        FigObject* first = list->first;
        if (!obj_delete(list, &first, cleanup, user_data))
            return 0;
    }
    return 1;
}

int obj_list_for_each(ObjectList* list, void* user_value, ObjVisitFn fn)
{
    if (!list || !fn)
        return 0;
    for (FigObject* o = list->first; o;) {
        // The next pointer is read before the visit, so the visitor may delete the object it is
        // given, but not the one after it. Any answer other than 1 stops the walk, and the
        // function still returns 1.
        FigObject* next = o->next;
        if (fn(o, user_value) != 1)
            break;
        o = next;
    }
    return 1;
}

// ---- Out-of-date queue ------------------------------------------------------------

// Drops the holes and the objects up to date again.
static void queue_compact(ObjectList* list)
{
    // With no live entry left every slot is a hole, so the length can drop to 0 without touching
    // any object.
    if (list->queue_live == 0) {
        list->queue_length = 0;
        return;
    }
    int32_t kept = 0;
    for (int32_t i = 0; i < list->queue_length; ++i) {
        FigObject* o = list->queue[i];
        if (!o)
            continue;
        if (o->up_to_date) {
            o->queue_slot = 0;
            continue;
        }
        list->queue[kept] = o;
        // queue_slot is the index plus one, so that 0 can mean "not queued": an object kept at
        // index 2 gets slot 3. Writing in place is possible because kept never runs ahead of i.
        o->queue_slot = ++kept;
    }
    list->queue_length = kept;
    list->queue_live = kept;
}

int obj_list_queue_object(FigObject* obj)
{
    if (!obj || !obj->list)
        return 0;
    if (obj->queue_slot)
        return 1;
    ObjectList* list = obj->list;
    // A full queue is first squeezed and grows only if that freed nothing. During a pass it must
    // not be squeezed, because recompute_queued holds indexes into the array; then it grows at
    // once, from 64 to 128 to 256 and so on.
    if (list->queue_length == list->queue_capacity && !list->queue_pass)
        queue_compact(list);
    if (list->queue_length == list->queue_capacity) {
        int32_t grown = list->queue_capacity ? list->queue_capacity * 2 : 64;
        void* larger = mem_realloc(sizeof(FigObject*) * grown, list->queue);
        if (!larger) {
            // The object stays out of date but unqueued, so the queue alone no longer tells what
            // needs work. The flag makes obj_list_recompute_all scan the list instead and rebuild
            // the queue afterwards.
            list->queue_lost = 1;
            return 0;
        }
        list->queue = static_cast<FigObject**>(larger);
        list->queue_capacity = grown;
    }
    list->queue[list->queue_length] = obj;
    obj->queue_slot = ++list->queue_length;
    list->queue_live++;
    return 1;
}

int obj_list_order_changed(ObjectList* list)
{
    if (!list)
        return 0;
    // Only marks the order keys as outdated. They are renumbered at the next
    // obj_list_recompute_all outside a pass, so many moves in a row cost one renumbering; a queue
    // pass under way sees the flag and gives up comparing keys.
    list->order_stale = 1;
    return 1;
}

static void renumber_order(ObjectList* list)
{
    // Keys start at 1, so that the starting value 0 of reached in recompute_queued lies below
    // every one of them. For five objects the keys are 1 to 5 and next_order_key is left at 5.
    uint32_t key = 0;
    for (FigObject* o = list->first; o; o = o->next)
        o->order_key = ++key;
    list->next_order_key = key;
    list->order_stale = 0;
}

// Queues every out-of-date object again after the queue lost one.
static void queue_rebuild(ObjectList* list)
{
    // Cleared before the loop, because queuing sets it again if memory runs out once more; the
    // next recomputation then scans again. Objects still in the queue are not entered twice, since
    // their queue_slot is set.
    list->queue_lost = 0;
    for (FigObject* o = list->first; o; o = o->next)
        if (!o->up_to_date)
            obj_list_queue_object(o);
}

// Puts the entries from `from` on in list order and drops their holes.
// The holes go first, keeping the order of the rest; entries a walk queued
// in list order (the points on one dragged curve) then need no sort.
static void queue_sort(ObjectList* list, int32_t from)
{
    // For example, from 0 with keys 5, hole, 3: the hole is dropped, kept becomes 2, and 3 after 5
    // clears ordered. The sort gives 3, 5 and the slots are rewritten as 1 and 2. The live count
    // needs no change, as holes are not part of it.
    FigObject** q = list->queue;
    int32_t kept = from;
    bool ordered = true;
    for (int32_t i = from; i < list->queue_length; ++i) {
        FigObject* o = q[i];
        if (!o)
            continue;
        if (kept > from && q[kept - 1]->order_key > o->order_key)
            ordered = false;
        q[kept++] = o;
    }
    // With no hole dropped and nothing sorted every entry keeps its slot.
    bool moved = kept != list->queue_length;
    list->queue_length = kept;
    if (!ordered)
        std::sort(q + from, q + kept,
                  [](const FigObject* a, const FigObject* b) { return a->order_key < b->order_key; });
    if (!ordered || moved)
        for (int32_t i = from; i < kept; ++i)
            q[i]->queue_slot = i + 1;
}

// Entries queued during a pass beyond which the unsorted tail is sorted in.
constexpr int32_t QUEUE_TAIL_LIMIT = 32;

// The queued objects in list order, as a scan of the whole list would meet
// them out of date: objects queued during the pass ahead of the position
// are met in this pass, those behind it stay queued. A move during the pass
// hands the rest over to the scan itself.
static void recompute_queued(ObjectList* list)
{
    queue_sort(list, 0);
    // While this is set, queuing an object only appends or grows the array and never compacts it,
    // which keeps position and sorted_end valid.
    list->queue_pass = 1;
    int32_t position = 0;
    int32_t sorted_end = list->queue_length;
    uint32_t reached = 0;
    for (;;) {
        // Read again on every round, because recomputing an object may queue others and so move
        // the array to a new address.
        FigObject** q = list->queue;
        // Passes over holes and over entries the pass has already gone by. As reached only rises,
        // the loop ends even if a recomputation leaves its object out of date or queues earlier
        // ones.
        while (position < sorted_end && (!q[position] || q[position]->order_key <= reached))
            ++position;
        if (list->queue_length - sorted_end > QUEUE_TAIL_LIMIT) {
            // Merges the tail into the part not yet visited, so that the linear search below stays
            // short. Slots before position are left alone. Tail entries with a key not above
            // reached are sorted in as well, then skipped and kept for a later pass.
            queue_sort(list, position);
            sorted_end = list->queue_length;
            continue;
        }
        // Finds the tail entry with the smallest key still ahead. With reached at 4, a sorted
        // entry of key 9 and tail keys 7 and 2, the pick is 7; 2 lies behind and stays queued.
        int32_t tail = -1;
        for (int32_t i = sorted_end; i < list->queue_length; ++i)
            if (q[i] && q[i]->order_key > reached && (tail < 0 || q[i]->order_key < q[tail]->order_key))
                tail = i;
        int32_t pick = tail;
        if (position < sorted_end && (tail < 0 || q[position]->order_key < q[tail]->order_key))
            pick = position++;
        if (pick < 0)
            break;
        FigObject* o = q[pick];
        reached = o->order_key;
        if (!o->up_to_date)
            obj_recompute(o);
        // Once the order has changed or an entry was lost, keys and queue no longer show what
        // comes next, so the rest of the list is scanned from the following object. The pass is
        // closed first, as its indexes are not used again.
        if (list->order_stale || list->queue_lost) {
            list->queue_pass = 0;
            obj_recompute_from(o->next);
            return;
        }
        // An object that is still out of date after its recomputation keeps its place in the queue
        // for the next call.
        if (o->up_to_date)
            obj_list_dequeue_object(o);
    }
    list->queue_pass = 0;
}

int obj_list_recompute_all(ObjectList* list, const ObjFilter* filter)
{
    if (!list)
        return 0;
    // With a filter, the objects it answers 1 for are recomputed whether or not they are out of
    // date, and this function leaves the queue and the order keys alone.
    if (filter && filter->fn) {
        for (FigObject* o = list->first; o; o = o->next)
            if (filter->fn(o, filter->user_value) == 1)
                obj_recompute(o);
        return 1;
    }
    if (list->queue_pass) {
        // Asked again from inside a pass: the outer pass owns the queue.
        obj_recompute_from(list->first);
        return 1;
    }
    if (list->order_stale)
        renumber_order(list);
    // When most of the list is queued a plain scan costs less than putting
    // the queue in order.
    if (list->queue_lost || list->queue_live * 2 > list->count) {
        obj_recompute_from_dequeuing(list->first);
    } else if (list->queue_live > 0) {
        recompute_queued(list);
    }
    // An entry can also be lost during the work just done, so this is tested again here. The
    // rebuild relies on the up_to_date flags and comes before the compaction, which then sees the
    // complete queue.
    if (list->queue_lost)
        queue_rebuild(list);
    queue_compact(list);
    return 1;
}

FigObject* obj_list_find_by_id(ObjectList* list, int32_t id)
{
    if (!list)
        return nullptr;
    for (FigObject* o = list->first; o; o = o->next)
        if (o->id == id)
            return o;
    return nullptr;
}

ObjectList* obj_get_list(const FigObject* obj)
{
    return obj ? obj->list : nullptr;
}

// Clears the output before looking at the list, so a missing list reads as 0 with result 0. As a
// flag, a stored 4 comes out as 1. The callers test the list themselves because they read its
// field before this function is entered.
static int copy_option(int32_t* out, const ObjectList* list, int32_t value, bool as_flag)
{
    if (!out)
        return 0;
    *out = 0;
    if (!list)
        return 0;
    *out = as_flag ? (value != 0) : value;
    return 1;
}

int obj_list_get_write_mode(int32_t* out, const ObjectList* list)
{
    return copy_option(out, list, list ? list->write_mode : 0, false);
}

int obj_list_get_write_flag_a(int32_t* out, const ObjectList* list)
{
    return copy_option(out, list, list ? list->write_flag_a : 0, true);
}

int obj_list_get_write_flag_b(int32_t* out, const ObjectList* list)
{
    return copy_option(out, list, list ? list->write_flag_b : 0, true);
}

int obj_list_set_hold(ObjectList* list, int32_t hold)
{
    if (!list)
        return 0;
    list->hold = hold;
    return 1;
}

int obj_list_get_hold(int32_t* out, const ObjectList* list)
{
    return copy_option(out, list, list ? list->hold : 0, false);
}

bool obj_list_reuse_allowed(const ObjectList* list)
{
    return list && !list->keep_duplicates;
}

int obj_list_add_id_remap(ObjectList* list, int32_t old_id, int32_t new_id)
{
    // 0 is refused as an id on either side. Pairs are appended in call order without looking for
    // an earlier pair with the same old id, so duplicates are kept.
    if (!list || old_id == 0 || new_id == 0)
        return 0;
    if (!list->id_remap) {
        list->id_remap = static_cast<IdRemap*>(mem_alloc_zeroed(sizeof(IdRemap)));
        if (!list->id_remap)
            return 0;
    }
    IdRemap* remap = list->id_remap;
    if (remap->count == remap->capacity) {
        int32_t grown = remap->capacity ? remap->capacity * 2 : 8;
        void* larger = mem_realloc(sizeof(IdRemapEntry) * grown, remap->entries);
        if (!larger)
            return 0;
        remap->entries = static_cast<IdRemapEntry*>(larger);
        remap->capacity = grown;
    }
    remap->entries[remap->count++] = IdRemapEntry{old_id, new_id};
    return 1;
}

IdRemap* id_remap_copy(const IdRemap* remap)
{
    IdRemap* copy = static_cast<IdRemap*>(mem_alloc_zeroed(sizeof(IdRemap)));
    // A missing or empty source gives an empty table, not null; null from this function means that
    // memory ran out.
    if (!copy || !remap || remap->count <= 0)
        return copy;
    copy->entries = static_cast<IdRemapEntry*>(mem_dup(remap->entries, sizeof(IdRemapEntry) * remap->count));
    if (!copy->entries) {
        mem_free(copy);
        return nullptr;
    }
    // The copy has no spare room: one of 5 entries has capacity 5, and adding to a table in that
    // state would grow it to 10.
    copy->count = copy->capacity = remap->count;
    return copy;
}

IdRemap* obj_list_copy_id_remap(const ObjectList* list)
{
    return id_remap_copy(list ? list->id_remap : nullptr);
}

void id_remap_free(IdRemap** holder)
{
    if (!holder || !*holder)
        return;
    mem_free((*holder)->entries);
    mem_free_and_null(holder);
}

int obj_list_free_id_remap(ObjectList* list)
{
    if (!list)
        return 0;
    id_remap_free(&list->id_remap);
    return 1;
}

// ---- Installed services ----------------------------------------------------------------

static Figure* figure_of(void* ud)
{
    return static_cast<Figure*>(ud);
}

// Gives null both for a missing figure and for a figure without services. The callbacks below
// therefore test the table and then the single entry before calling it.
static const FigureServices* services_of(void* ud)
{
    Figure* fig = figure_of(ud);
    return fig ? fig->services : nullptr;
}

static void clear_text(char** out)
{
    if (out)
        *out = nullptr;
}

static int default_fire_action(ObjectList* /*list*/, const char* event, const char* command, const char* args,
                               void* ud)
{
    Figure* fig = figure_of(ud);
    if (!fig || !event || !*event || !command || !*command)
        return 0;
    // The filter is matched as plain text: with "onDown onUp" an "onClick" is dropped, yet
    // reported as 1, since being filtered out is not a failure. Without a filter every event
    // passes.
    if (fig->event_filter && !std::strstr(fig->event_filter, event))
        return 1;
    const FigureServices* services = fig->services;
    // A mouse event ends a text edit in progress before its command runs: first the edit is
    // closed, then applied, then the pointer tool is chosen if tool_options is set. Other events
    // leave the edit open.
    if (fig_text_is_editing(fig) &&
        (str_equal(event, "onClick") || str_equal(event, "onDown") || str_equal(event, "onUp"))) {
        if (services && services->end_text_edit)
            services->end_text_edit(fig);
        else
            fig->edit_text = nullptr;
        if (services && services->apply_text_edit)
            services->apply_text_edit(fig);
        if (fig->tool_options && services && services->activate_tool)
            services->activate_tool(nullptr, fig, TOOL_CMD_POINTER);
    }
    int handled = 0;
    if (services && services->execute_command)
        services->execute_command(args, command, fig, event, &handled);
    // The hook is the second choice, called when the command service is absent or leaves handled
    // at 0. The result is 1 even if neither took the event.
    if (!handled && fig->event_hooks.action)
        fig->event_hooks.action(fig, event, command, args);
    return 1;
}

static int default_object_text(ObjectList*, FigObject* obj, int localized, char** out, void* ud)
{
    const FigureServices* services = services_of(ud);
    // Services take their arguments in another order than the callbacks, and not all in the same
    // one: here the figure and the output come before the object, while plain_text starts with the
    // object. Each forwarder has to rearrange them.
    if (services && services->get_text)
        return services->get_text(figure_of(ud), out, obj, localized);
    clear_text(out);
    return 0;
}

static int default_measure_text(ObjectList*, const char* sample, const char* face, const char* style, double size,
                                double* out_w, double* out_h, void* ud)
{
    const FigureServices* services = services_of(ud);
    if (services && services->measure_text)
        return services->measure_text(figure_of(ud), out_w, out_h, sample, face, style, size);
    if (out_w)
        *out_w = 0.0;
    if (out_h)
        *out_h = 0.0;
    return 0;
}

static int default_default_font(ObjectList*, char** face, char** style, double* size, void* ud)
{
    return fig_get_default_font(figure_of(ud), face, style, size);
}

static int default_object_font(ObjectList* list, FigObject* obj, char** face, char** style, double* size, void* ud)
{
    const FigureServices* services = services_of(ud);
    if (services && services->font_style)
        return services->font_style(obj, figure_of(ud), face, style, size);
    // Without a font service the object plays no part and the figure's default font is the answer.
    return default_default_font(list, face, style, size, ud);
}

static int default_plain_text(ObjectList*, FigObject* obj, char** out, void* ud)
{
    const FigureServices* services = services_of(ud);
    if (services && services->plain_text)
        return services->plain_text(obj, out, figure_of(ud));
    clear_text(out);
    return 0;
}

static int default_stored_text(ObjectList*, FigObject* obj, char** out, void* ud)
{
    const FigureServices* services = services_of(ud);
    if (services && services->stored_text)
        return services->stored_text(figure_of(ud), obj, out);
    clear_text(out);
    return 0;
}

static int default_set_text(ObjectList*, FigObject* obj, const char* plain, void* ud)
{
    const FigureServices* services = services_of(ud);
    return services && services->set_plain_text ? services->set_plain_text(figure_of(ud), plain, obj) : 0;
}

static int default_make_markup(ObjectList*, const char* plain, const char* face, const char* style, double size,
                               char** out, void* ud)
{
    const FigureServices* services = services_of(ud);
    if (services && services->make_markup)
        return services->make_markup(figure_of(ud), plain, face, style, size, out);
    clear_text(out);
    return 0;
}

static int default_markup_is_empty(ObjectList*, const char* markup, int* out_empty, void* ud)
{
    const FigureServices* services = services_of(ud);
    if (services && services->markup_is_empty)
        *out_empty = services->markup_is_empty(markup);
    else
        *out_empty = !markup || !*markup ? 1 : 0;
    return 1;
}

static int default_shown_value(ObjectList*, FigObject* obj, NumberValue* out, void* ud)
{
    const FigureServices* services = services_of(ud);
    if (services && services->shown_value)
        return services->shown_value(figure_of(ud), out, obj);
    if (out)
        *out = NumberValue{};
    return 0;
}

static int default_number_format(ObjectList*, char** out, void*)
{
    *out = nullptr;
    const char* separator = num_decimal_separator();
    return separator && str_dup_to(separator, out) ? 1 : 0;
}

static int default_page_rect(ObjectList*, double* out4, void* ud)
{
    return fig_get_page_rect(figure_of(ud), out4);
}

static int default_current_coordsystem(ObjectList*, FigObject** out, void* ud)
{
    *out = fig_single_visible_coordsystem(figure_of(ud));
    // The result is 1 whatever the lookup returned, so a caller has to test the pointer as well.
    return 1;
}

static int default_object_masked(ObjectList*, FigObject* obj, int* out_flag, void*)
{
    *out_flag = (obj->state & STATE_MASKED) ? 1 : 0;
    return 1;
}

static int default_object_drawable(ObjectList*, FigObject* obj, int any_layer, int* out_flag, void* ud)
{
    *out_flag = fig_object_on_layer_with_flags(figure_of(ud), obj, any_layer ? 0u : static_cast<uint32_t>(LAYER_DRAWABLE)) ? 1 : 0;
    return 1;
}

static int default_object_pickable(ObjectList*, FigObject* obj, int* out_flag, void* ud)
{
    *out_flag = fig_object_is_pickable(figure_of(ud), obj) ? 1 : 0;
    return 1;
}

static int default_object_on_screen_layer(ObjectList*, FigObject* obj, int* out_flag, void* ud)
{
    *out_flag = fig_object_on_screen_layer(figure_of(ud), obj) ? 1 : 0;
    return 1;
}

static int default_active_layer_is_screen(ObjectList*, int* out_flag, void* ud)
{
    *out_flag = fig_active_layer_is_screen(figure_of(ud)) ? 1 : 0;
    return 1;
}

static int default_active_layer(ObjectList*, int32_t* out_id, void* ud)
{
    return fig_get_active_layer(figure_of(ud), out_id);
}

static int default_report_nonfree_parent(ObjectList*, int rests_on_nonfree_point, void* ud)
{
    Figure* fig = figure_of(ud);
    // The report is taken only when the figure has asked for one; otherwise nothing is stored and
    // the result is 0.
    if (!fig->nonfree_report_requested)
        return 0;
    fig->nonfree_report_value = rests_on_nonfree_point;
    return 1;
}

static int default_default_coordsystem(ObjectList*, FigObject** out, void* ud)
{
    *out = fig_single_visible_coordsystem(figure_of(ud));
    return 1;
}

int fig_install_callbacks(Figure* fig, ObjectList* list)
{
    if (!fig || !list)
        return 0;
    // The entries are matched by position, so their order must follow the declaration of
    // FigureCallbacks. Some neighbours, such as plain_text and stored_text, have the same
    // signature, and swapping them would compile without complaint. The figure goes first, as the
    // user data that the callbacks cast back. Earlier callbacks of the list are replaced as a
    // whole.
    list->callbacks = FigureCallbacks{
        fig,
        mem_free,
        default_fire_action,
        default_object_text,
        default_measure_text,
        default_object_font,
        default_default_font,
        default_plain_text,
        default_stored_text,
        default_set_text,
        default_make_markup,
        default_markup_is_empty,
        default_shown_value,
        default_number_format,
        default_page_rect,
        default_current_coordsystem,
        default_object_masked,
        default_object_drawable,
        default_object_pickable,
        default_object_on_screen_layer,
        default_active_layer_is_screen,
        default_active_layer,
        default_report_nonfree_parent,
        default_default_coordsystem,
    };
    return 1;
}

// ---- Wrappers -----------------------------------------------------------------------------

static void release_service_text(const ObjectList* list, char* made)
{
    if (!made)
        return;
    // A text has to go back to the allocator it came from. The table names the release function
    // for its services, and std::free serves when it names none.
    if (list->callbacks.free_fn)
        list->callbacks.free_fn(made);
    else
        std::free(made);
}

// Hands a text that a service made over to the caller's allocator.
static int take_service_text(const ObjectList* list, char* made, char** out)
{
    *out = str_dup(made);
    // The service's text is released even when the copy failed, so the caller never has to deal
    // with it.
    release_service_text(list, made);
    return *out ? 1 : 0;
}

int fig_cb_fire_action(ObjectList* list, const char* event, const char* command, const char* args)
{
    if (!list || !event || !*event || !command || !*command || !list->callbacks.fire_action)
        return 0;
    return list->callbacks.fire_action(list, event, command, args, list->callbacks.user_data) == 1 ? 1 : 0;
}

int fig_cb_object_text(ObjectList* list, FigObject* obj, int localized, char** out)
{
    if (!out)
        return 0;
    *out = nullptr;
    if (!list || !obj || !list->callbacks.object_text)
        return 0;
    // The service writes to a local pointer, so that out only ever receives memory of the engine's
    // own allocator. A service that fails may still have left a text, which is released too.
    char* made = nullptr;
    if (list->callbacks.object_text(list, obj, localized, &made, list->callbacks.user_data) != 1) {
        release_service_text(list, made);
        return 0;
    }
    return take_service_text(list, made, out);
}

int fig_cb_measure_text(ObjectList* list, const char* sample, const char* face, const char* style, double size,
                        double* out_w, double* out_h)
{
    if (!out_w || !out_h)
        return 0;
    *out_w = 0.0;
    *out_h = 0.0;
    if (!list || !sample || !*sample || !list->callbacks.measure_text)
        return 0;
    // The service writes straight into the caller's variables, so they are zeroed again below if
    // it fails halfway. The same pattern guards the number value and the page rectangle.
    if (list->callbacks.measure_text(list, sample, face, style, size, out_w, out_h, list->callbacks.user_data) == 1)
        return 1;
    *out_w = 0.0;
    *out_h = 0.0;
    return 0;
}

static int font_wrapper(int result, char** face, char** style, double* size)
{
    if (result == 1)
        return 1;
    // Here face and style are the caller's own pointers, filled directly by the service and not
    // copied. They are released through mem_free_and_null and not through free_fn, so a font
    // service has to allocate them with the engine's allocator.
    mem_free_and_null(face);
    mem_free_and_null(style);
    *size = 0.0;
    return 0;
}

int fig_cb_object_font(ObjectList* list, FigObject* obj, char** face, char** style, double* size)
{
    if (!face || !style || !size)
        return 0;
    *face = nullptr;
    *style = nullptr;
    *size = 0.0;
    if (!list || !obj || !list->callbacks.object_font)
        return 0;
    return font_wrapper(list->callbacks.object_font(list, obj, face, style, size, list->callbacks.user_data), face,
                        style, size);
}

int fig_cb_default_font(ObjectList* list, char** face, char** style, double* size)
{
    if (!face || !style || !size)
        return 0;
    *face = nullptr;
    *style = nullptr;
    *size = 0.0;
    if (!list || !list->callbacks.default_font)
        return 0;
    return font_wrapper(list->callbacks.default_font(list, face, style, size, list->callbacks.user_data), face,
                        style, size);
}

int fig_cb_plain_text(ObjectList* list, FigObject* obj, char** out)
{
    if (!out)
        return 0;
    *out = nullptr;
    if (!list || !obj || !list->callbacks.plain_text)
        return 0;
    char* made = nullptr;
    if (list->callbacks.plain_text(list, obj, &made, list->callbacks.user_data) != 1) {
        release_service_text(list, made);
        return 0;
    }
    return take_service_text(list, made, out);
}

int fig_cb_set_text(ObjectList* list, FigObject* obj, const char* plain)
{
    if (!list || !obj || !plain || !list->callbacks.set_text)
        return 0;
    return list->callbacks.set_text(list, obj, plain, list->callbacks.user_data) == 1 ? 1 : 0;
}

int fig_cb_make_markup(ObjectList* list, const char* plain, const char* face, const char* style, double size,
                       char** out)
{
    if (!out)
        return 0;
    *out = nullptr;
    if (!list || !plain || !list->callbacks.make_markup)
        return 0;
    // Unlike the object texts, the markup goes to the caller without a copy and is released with
    // the engine's own function on failure, so the service must allocate it the same way.
    if (list->callbacks.make_markup(list, plain, face, style, size, out, list->callbacks.user_data) == 1)
        return 1;
    mem_free_and_null(out);
    return 0;
}

int fig_cb_markup_is_empty(ObjectList* list, const char* markup, int* out_empty)
{
    if (!out_empty)
        return 0;
    *out_empty = 1;
    // Missing markup is empty by definition and is answered with 1 even without a list or a
    // service. For other markup a failure returns 0 and leaves the output at 1.
    if (!markup || !*markup)
        return 1;
    if (!list || !list->callbacks.markup_is_empty)
        return 0;
    int empty = 1;
    if (list->callbacks.markup_is_empty(list, markup, &empty, list->callbacks.user_data) != 1)
        return 0;
    *out_empty = empty;
    return 1;
}

int fig_cb_shown_value(ObjectList* list, FigObject* obj, NumberValue* out)
{
    if (!out)
        return 0;
    *out = NumberValue{};
    // The value is marked undefined before the call and again after a failure, so that a caller
    // who ignores the result does not take a cleared or half-written value for a number.
    out->status = NUMBER_UNDEFINED;
    if (!list || !obj || !list->callbacks.shown_value)
        return 0;
    if (list->callbacks.shown_value(list, obj, out, list->callbacks.user_data) == 1)
        return 1;
    *out = NumberValue{};
    out->status = NUMBER_UNDEFINED;
    return 0;
}

int fig_cb_number_format(ObjectList* list, char** out)
{
    if (!out)
        return 0;
    *out = nullptr;
    if (!list || !list->callbacks.number_format)
        return 0;
    if (list->callbacks.number_format(list, out, list->callbacks.user_data) == 1)
        return 1;
    str_free(out);
    return 0;
}

int fig_cb_page_rect(ObjectList* list, double* out4)
{
    if (!out4)
        return 0;
    for (int i = 0; i < 4; ++i)
        out4[i] = 0.0;
    if (!list || !list->callbacks.page_rect)
        return 0;
    if (list->callbacks.page_rect(list, out4, list->callbacks.user_data) == 1)
        return 1;
    for (int i = 0; i < 4; ++i)
        out4[i] = 0.0;
    return 0;
}

int fig_cb_current_coordsystem(ObjectList* list, FigObject** out)
{
    if (!out)
        return 0;
    *out = nullptr;
    if (!list || !list->callbacks.current_coordsystem)
        return 0;
    if (list->callbacks.current_coordsystem(list, out, list->callbacks.user_data) == 1)
        return 1;
    *out = nullptr;
    return 0;
}

int fig_cb_default_coordsystem(ObjectList* list, FigObject** out)
{
    if (!list || !out || !list->callbacks.default_coordsystem)
        return 0;
    // Unlike fig_cb_current_coordsystem, this leaves the output untouched on failure, so a value
    // the caller put there beforehand survives.
    FigObject* found = nullptr;
    if (list->callbacks.default_coordsystem(list, &found, list->callbacks.user_data) != 1)
        return 0;
    *out = found;
    return 1;
}

// The wrappers of the yes/no services share their shape.
static int flag_result(int result, int* out_flag)
{
    if (result == 1)
        return 1;
    *out_flag = 0;
    return 0;
}

int fig_cb_object_masked(ObjectList* list, FigObject* obj, int* out_flag)
{
    if (!out_flag)
        return 0;
    *out_flag = 0;
    if (!list || !obj || !list->callbacks.object_masked)
        return 0;
    return flag_result(list->callbacks.object_masked(list, obj, out_flag, list->callbacks.user_data), out_flag);
}

int fig_cb_object_drawable(ObjectList* list, FigObject* obj, int* out_flag)
{
    if (!out_flag)
        return 0;
    *out_flag = 0;
    if (!list || !obj || !list->callbacks.object_drawable)
        return 0;
    // The 0 for any_layer makes the installed callback ask for a layer with LAYER_DRAWABLE; any
    // other value would pass no flags.
    return flag_result(list->callbacks.object_drawable(list, obj, 0, out_flag, list->callbacks.user_data),
                       out_flag);
}

int fig_cb_object_pickable(ObjectList* list, FigObject* obj, int* out_flag)
{
    if (!out_flag)
        return 0;
    *out_flag = 0;
    if (!list || !obj || !list->callbacks.object_pickable)
        return 0;
    return flag_result(list->callbacks.object_pickable(list, obj, out_flag, list->callbacks.user_data), out_flag);
}

int fig_cb_object_on_screen_layer(ObjectList* list, FigObject* obj, int* out_flag)
{
    if (!out_flag)
        return 0;
    *out_flag = 0;
    if (!list || !obj || !list->callbacks.object_on_screen_layer)
        return 0;
    return flag_result(list->callbacks.object_on_screen_layer(list, obj, out_flag, list->callbacks.user_data),
                       out_flag);
}

int fig_cb_active_layer_is_screen(ObjectList* list, int* out_flag)
{
    if (!out_flag)
        return 0;
    *out_flag = 0;
    if (!list || !list->callbacks.active_layer_is_screen)
        return 0;
    return flag_result(list->callbacks.active_layer_is_screen(list, out_flag, list->callbacks.user_data), out_flag);
}

int fig_cb_report_nonfree_parent(ObjectList* list, int rests_on_nonfree_point)
{
    if (!list || !list->callbacks.report_nonfree_parent)
        return 0;
    return list->callbacks.report_nonfree_parent(list, rests_on_nonfree_point, list->callbacks.user_data) == 1
               ? 1
               : 0;
}

// ---- Layer ids in use ------------------------------------------------------------

void obj_list_layer_ids_begin(ObjectList* list)
{
    if (!list)
        return;
    // Starts a collection: begin, then one note per object, then end. The held set is invalid from
    // here until the end call, while the buffer and its capacity are kept for reuse.
    list->layer_id_count = 0;
    list->layer_ids_held = 0;
    list->layer_ids_failed = 0;
}

void obj_list_layer_ids_note(ObjectList* list, const FigObject* obj)
{
    if (!list || !obj || list->layer_ids_failed)
        return;
    // Most objects lie on the layer of the object before them, so a repeat
    // of the last id is not stored twice.
    for (int32_t i = 0; i < obj->details->layer_count; ++i) {
        // Layers noted as 3, 3, 5, 3 are stored as 3, 5, 3; the remaining repeat goes when the end
        // call sorts and makes them unique, leaving 3, 5.
        int32_t id = obj->details->layers[i];
        if (list->layer_id_count > 0 && list->layer_ids[list->layer_id_count - 1] == id)
            continue;
        if (list->layer_id_count == list->layer_id_capacity) {
            int32_t capacity = list->layer_id_capacity;
            // Doubling stops at INT32_MAX to avoid overflow. At that capacity grown equals
            // capacity, no memory is asked for, and the collection counts as failed.
            int32_t grown = capacity < 64 ? 64 : (capacity > INT32_MAX / 2 ? INT32_MAX : capacity * 2);
            void* larger = grown > capacity ? mem_realloc(sizeof(int32_t) * size_t(grown), list->layer_ids) : nullptr;
            if (!larger) {
                // An incomplete set must not be handed out: later notes are ignored and the end
                // call leaves the set unheld until a new collection begins.
                list->layer_ids_failed = 1;
                return;
            }
            list->layer_ids = static_cast<int32_t*>(larger);
            list->layer_id_capacity = grown;
        }
        list->layer_ids[list->layer_id_count++] = id;
    }
}

void obj_list_layer_ids_end(ObjectList* list)
{
    if (!list || list->layer_ids_failed)
        return;
    std::sort(list->layer_ids, list->layer_ids + list->layer_id_count);
    list->layer_id_count = int32_t(std::unique(list->layer_ids, list->layer_ids + list->layer_id_count) - list->layer_ids);
    // Records the edit count the set belongs to. Once layer_edits differs from it,
    // obj_list_layer_ids_copy answers 0 and the ids have to be collected again.
    list->layer_ids_at = list->layer_edits;
    list->layer_ids_held = 1;
}

int obj_list_layer_ids_copy(const ObjectList* list, int32_t** out_ids, int32_t* out_count)
{
    if (out_ids)
        *out_ids = nullptr;
    if (out_count)
        *out_count = 0;
    if (!list || !out_ids || !out_count || !list->layer_ids_held || list->layer_ids_at != list->layer_edits)
        return 0;
    // A result of 1 with a null pointer and count 0 means that no layer is in use, whereas 0 means
    // that the set is not known or could not be copied. A non-null array is a copy of its own,
    // which the caller has to free.
    if (list->layer_id_count == 0)
        return 1;
    int32_t* ids = static_cast<int32_t*>(mem_dup(list->layer_ids, sizeof(int32_t) * size_t(list->layer_id_count)));
    if (!ids)
        return 0;
    *out_ids = ids;
    *out_count = list->layer_id_count;
    return 1;
}
