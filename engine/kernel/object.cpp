#include "kernel/object.h"

#include <algorithm>

#include "kernel/accessors.h"
#include "kernel/clock.h"
#include "kernel/construct_match.h"
#include "kernel/dispatch.h"
#include "kernel/graph.h"
#include "kernel/keyvalue.h"
#include "kernel/kinds/circle.h"
#include "kernel/kinds/line.h"
#include "kernel/kinds/point.h"
#include "kernel/kinds/polygon.h"
#include "kernel/kinds/sequence.h"
#include "kernel/number_value.h"
#include "kernel/object_list.h"
#include "kernel/object_pool.h"
#include "kernel/object_state.h"
#include "kernel/util.h"
#include "kernel/work_stack.h"

#include <cassert>

// ---- Storage ---------------------------------------------------------------

static void obj_list_link(ObjectList* list, FigObject* obj)
{
    obj->list = list;
    FigObject* after = nullptr;
    if (obj_is_cell_text(obj) && obj->parent_count == 1 && obj->parents[0]->list == list) {
        // Behind the table's cell texts already there, so that cells keep the
        // order they were made in and a figure text reads back as written.
        FigObject* table = obj->parents[0];
        after = table;
        while (after->next && obj_is_cell_text(after->next) && after->next->parent_count == 1 &&
               after->next->parents[0] == table)
            after = after->next;
        if (after == list->last)
            after = nullptr;
    }
    if (after) {
        obj->next = after->next;
        after->next = obj;
        obj_list_order_changed(list);
    } else {
        obj->next = nullptr;
        if (list->last)
            list->last->next = obj;
        else
            list->first = obj;
        list->last = obj;
        if (list->next_order_key == UINT32_MAX)
            obj_list_order_changed(list);
        obj->order_key = ++list->next_order_key;
    }
    list->count++;
    if (!obj->up_to_date)
        obj_list_queue_object(obj);
}

FigObject* obj_new(size_t record_size, ObjectList* list, int32_t kind, int32_t parent_count,
                   FigObject* const* parents)
{
    if (!list || record_size < sizeof(FigObject) || parent_count < 0)
        return nullptr;
    if (parent_count > 0 && !parents)
        return nullptr;
    for (int32_t i = 0; i < parent_count; ++i)
        if (!parents[i])
            return nullptr;

    // The parents live in the same block, past the kind data: no heap block
    // of their own to make or free. What the block's rounding leaves over
    // holds the first dependents.
    size_t parents_offset = obj_align_up(record_size);
    size_t used = parents_offset + sizeof(FigObject*) * size_t(parent_count);
    size_t block_size = obj_pool_block_size(used);
    if (block_size > UINT32_MAX || parents_offset > UINT16_MAX)
        return nullptr;
    ObjectDetails* details = static_cast<ObjectDetails*>(obj_pool_alloc_side(&list->pool, sizeof(ObjectDetails)));
    if (!details)
        return nullptr;
    FigObject* obj = static_cast<FigObject*>(obj_pool_alloc(&list->pool, block_size));
    if (!obj) {
        obj_pool_free_side(list->pool, details, sizeof(ObjectDetails));
        return nullptr;
    }
    obj->details = details;
    obj->pool = list->pool;
    obj->block_size = uint32_t(block_size);
    obj->data_size = uint16_t(parents_offset);
    obj->dependent_room = uint8_t(std::min<size_t>((block_size - used) / sizeof(FigObject*), UINT8_MAX));
    obj->kind = kind;
    obj->dependent_marks = obj_recompute_mark_of_kind(kind);
    if (parent_count > 0) {
        obj->parents = reinterpret_cast<FigObject**>(reinterpret_cast<char*>(obj) + parents_offset);
        std::copy(parents, parents + parent_count, obj->parents);
        obj->parent_count = parent_count;
        for (int32_t i = 0; i < parent_count; ++i) {
            if (!obj_dependents_append(parents[i], obj)) {
                obj_delete(list, &obj, nullptr, nullptr);
                return nullptr;
            }
            obj_note_dependent(parents[i], obj);
        }
    }
    obj_list_link(list, obj);
    // A new system changes what its points and everything below them lie
    // in; a new axis turns a number line into a plane system.
    if (obj_is_coordsystem(obj))
        for (int32_t i = 0; i < parent_count; ++i)
            obj_forget_coordsystems_below(parents[i]);
    if (obj_is_axis(obj) && parent_count == 1)
        obj_forget_coordsystems_below(parents[0]);
    return obj;
}

// Frees the parents array unless it lies in the record's block, and leaves
// the object without parents.
static void obj_free_parents(FigObject* obj)
{
    uintptr_t in_block = reinterpret_cast<uintptr_t>(obj) + obj->data_size;
    if (!obj->data_size || reinterpret_cast<uintptr_t>(obj->parents) != in_block)
        mem_free(obj->parents);
    obj->parents = nullptr;
    obj->parent_count = 0;
}

void obj_free_layers(FigObject* obj)
{
    if (!obj)
        return;
    if (obj->list && obj->details->layer_count > 0)
        ++obj->list->layer_edits;
    if (obj->details->layers != &obj->details->layer_first)
        mem_free(obj->details->layers);
    obj->details->layers = nullptr;
    obj->details->layer_count = 0;
    obj->details->layer_first = 0;
}

void obj_forget_coordsystems_below(FigObject* obj)
{
    if (!obj)
        return;
    WorkStack<FigObject*> stack;
    PtrSet seen;
    if (!stack.push(obj))
        return;
    seen.insert(obj);
    while (!stack.empty()) {
        FigObject* o = stack.pop();
        o->cs_cache_valid = 0;
        for (int32_t i = 0; i < o->dependent_count; ++i)
            if (seen.insert(o->dependents[i]) == 1 && !stack.push(o->dependents[i]))
                return;
        if (o->composite && seen.insert(o->composite) == 1 && !stack.push(o->composite))
            return;
    }
}

ObjectRare* obj_rare_make(FigObject* obj)
{
    if (obj && !obj->rare) {
        obj->rare = static_cast<ObjectRare*>(mem_alloc_zeroed(sizeof(ObjectRare)));
        if (obj->rare)
            obj->dependent_marks |= RECOMPUTE_MARK_RARE;
    }
    return obj ? obj->rare : nullptr;
}

// The rare record for a field set to `value`: null (and nothing made) when
// a zero value meets an object without one.
template <class T>
static ObjectRare* rare_for(FigObject* obj, T value, bool* cleared_none)
{
    *cleared_none = !value && !obj->rare;
    return *cleared_none ? nullptr : obj_rare_make(obj);
}

int obj_set_action_value_source(FigObject* obj, FigObject* source)
{
    bool none = false;
    ObjectRare* rare = obj ? rare_for(obj, source, &none) : nullptr;
    if (rare)
        rare->action_value_source = source;
    return rare || none ? 1 : 0;
}

int obj_set_sequence_built(FigObject* obj, int32_t number)
{
    bool none = false;
    ObjectRare* rare = obj ? rare_for(obj, number, &none) : nullptr;
    if (rare)
        rare->sequence_built = number;
    return rare || none ? 1 : 0;
}

int obj_set_sequence_mark(FigObject* obj, int32_t number)
{
    bool none = false;
    ObjectRare* rare = obj ? rare_for(obj, number, &none) : nullptr;
    if (rare)
        rare->sequence_mark = number;
    return rare || none ? 1 : 0;
}

int obj_set_written_mark(FigObject* obj, int32_t mark)
{
    bool none = false;
    ObjectRare* rare = obj ? rare_for(obj, mark, &none) : nullptr;
    if (rare)
        rare->written_mark = mark;
    return rare || none ? 1 : 0;
}

int obj_set_pick_count(FigObject* obj, int32_t count)
{
    bool none = false;
    ObjectRare* rare = obj ? rare_for(obj, count, &none) : nullptr;
    if (rare)
        rare->pick_count = count;
    return rare || none ? 1 : 0;
}

int obj_set_sequence_brought(FigObject* obj, int32_t number)
{
    bool none = false;
    ObjectRare* rare = obj ? rare_for(obj, number, &none) : nullptr;
    if (rare)
        rare->sequence_brought = number;
    return rare || none ? 1 : 0;
}

int obj_set_sequence_bound(FigObject* obj, int32_t mark)
{
    bool none = false;
    ObjectRare* rare = obj ? rare_for(obj, mark, &none) : nullptr;
    if (rare)
        rare->sequence_bound = mark;
    return rare || none ? 1 : 0;
}

KeyValueList** obj_properties_holder(FigObject* obj)
{
    ObjectRare* rare = obj_rare_make(obj);
    return rare ? &rare->properties : nullptr;
}

char** obj_action_script_holder(FigObject* obj)
{
    ObjectRare* rare = obj_rare_make(obj);
    return rare ? &rare->action_script : nullptr;
}

// The links to others (references and referrers) are freed, not undone,
// before this: it runs only for an object whose links are gone.
static void free_rare(FigObject* obj)
{
    if (ObjectRare* rare = obj->rare) {
        mem_free(rare->cs_cache_rest);
        str_free(&rare->action_value_text);
        str_free(&rare->action_value_raw);
        kv_free(&rare->properties);
        str_free(&rare->action_script);
        mem_free_and_null(&obj->rare);
    }
}

// The parts of an object that no other object points at: its layer list,
// style, properties, name, script, cached coordinate systems and rare
// fields.
static void free_own_fields(FigObject* obj)
{
    obj_free_layers(obj);
    free_rare(obj);
    mem_free_and_null(&obj->details->style);
    str_free(&obj->details->name);
}

// Frees the reference lists themselves (their entries' extras included),
// whatever links they still hold.
static void free_reference_lists(FigObject* obj)
{
    if (ObjectRare* rare = obj->rare) {
        for (int32_t i = 0; i < rare->reference_count; ++i)
            mem_free(rare->references[i].extra);
        mem_free_and_null(&rare->references);
        rare->reference_count = 0;
        mem_free_and_null(&rare->referrers);
        rare->referrer_count = 0;
    }
}

// Frees the parts of an object that concern only itself (steps 5 to 12 of a
// deletion, after its dependents are gone).
static void obj_finish_delete(FigObject* obj, ObjCleanupFn cleanup, void* user_data)
{
    obj_set_value_source(obj, nullptr);

    obj_remove_referrers(obj);
    obj_remove_references(obj);
    free_reference_lists(obj);

    if (FigObject* composite = obj->composite) {
        obj_holder_remove(composite, obj);
        obj->composite = nullptr;
        obj_note_graph_edit(composite);
        obj_invalidate_cells(composite, 0);
        obj_invalidate(composite);
    }
    if (FigObject* container = obj_token_container(obj)) {
        obj_holder_remove(container, obj);
        obj_set_token_container(obj, nullptr);
    }
    if (FigObject* calculator = obj_linked_calculator(obj)) {
        obj_holder_remove(calculator, obj);
        obj_handle_key(calculator, 14, nullptr);
        obj_set_linked_calculator(obj, nullptr);
    }

    free_own_fields(obj);
    obj->cs_cache_first = nullptr;
    obj->cs_cache_count = 0;
    obj->cs_cache_valid = 0;

    obj_free_kind_data(obj);
    if (cleanup)
        cleanup(obj, user_data);
    obj_pool_free_side(obj->pool, obj->details, sizeof(ObjectDetails));
    obj_pool_free(obj->pool, obj, obj->block_size);
}

// The surviving parents of a cascade, each with its dependents compacted
// once after the whole cascade is known: removing the objects one by one
// from a parent they share would be quadratic.
struct Survivors {
    WorkStack<FigObject*> order;  // first touched first
    PtrSet seen;
    PtrSet lost_coordsystem;      // parents that lose a coordinate system built on them
};

// Takes a dying object off its parents (step 3); the parents that survive
// are noted and dealt with at the end. A parent that is itself dying keeps
// its entries: nothing is freed before the whole cascade is detached.
static int obj_detach_from_parents(FigObject* obj, const PtrSet& dying, Survivors* survivors)
{
    bool is_coordsystem = obj_is_coordsystem(obj);
    for (int32_t i = 0; i < obj->parent_count; ++i) {
        FigObject* parent = obj->parents[i];
        obj->parents[i] = nullptr;
        obj_note_graph_edit(obj);
        if (!parent || dying.contains(parent))
            continue;
        int added = survivors->seen.insert(parent);
        if (added < 0 || (added == 1 && !survivors->order.push(parent)))
            return 0;
        if (is_coordsystem && survivors->lost_coordsystem.insert(parent) < 0)
            return 0;
    }
    obj_free_parents(obj);
    return 1;
}

// Drops the dying entries of a surviving parent's dependents in one pass,
// keeping the order of the others and the storage rule of counted arrays.
static void compact_dependents(FigObject* parent, const PtrSet& dying)
{
    int32_t kept = 0;
    for (int32_t i = 0; i < parent->dependent_count; ++i)
        if (!dying.contains(parent->dependents[i]))
            parent->dependents[kept++] = parent->dependents[i];
    if (kept == parent->dependent_count)
        return;
    obj_note_graph_edit(parent);
    parent->dependent_count = kept;
    obj_dependents_fit(parent);
}

// What the parents learn once the cascade has left them: a lost coordinate
// system changes what they lie in, and the extents of lines follow what
// lies on them.
static void notify_survivors(Survivors* survivors, const PtrSet& dying)
{
    for (int32_t i = 0; i < survivors->order.count; ++i) {
        FigObject* parent = survivors->order.items[i];
        if (!dying.contains(parent))
            compact_dependents(parent, dying);
    }
    for (int32_t i = 0; i < survivors->order.count; ++i) {
        FigObject* parent = survivors->order.items[i];
        if (dying.contains(parent))
            continue;
        if (survivors->lost_coordsystem.contains(parent)) {
            obj_invalidate_coordsystem_cache(parent);
            obj_mark_changed(parent);
        }
        line_extent_invalidate(parent);
        assert(obj_graph_links_agree(parent));
    }
}

// Takes the dying objects out of the list: one by one for a few, in one
// sweep for many, so that a large cascade stays linear.
static void obj_list_unlink_all(ObjectList* list, FigObject* const* dying, int32_t count, const PtrSet& set)
{
    if (count < 32) {
        for (int32_t i = 0; i < count; ++i)
            obj_list_unlink(list, dying[i]);
        return;
    }
    FigObject* previous = nullptr;
    for (FigObject* o = list->first; o;) {
        FigObject* next = o->next;
        if (set.contains(o)) {
            if (previous)
                previous->next = next;
            else
                list->first = next;
            if (list->last == o)
                list->last = previous;
            obj_list_dequeue_object(o);
            ++list->layer_edits;
            obj_list_note_graph_edit(list);
            o->list = nullptr;
            o->next = nullptr;
            list->count--;
        } else {
            previous = o;
        }
        o = next;
    }
}

// Walks the cascade of the root depth first in dependents order, adding
// each object to `dying` and recording it in `finished` once everything
// built on it is; with survivors given, each object is taken off its
// parents as it is reached. Objects already dying are passed over, without
// recursion. 1, or 0 when memory runs out.
static int collect_cascade(FigObject* root, PtrSet* dying, WorkStack<FigObject*>* finished, Survivors* survivors)
{
    struct Frame {
        FigObject* obj;
        int32_t next;
    };
    WorkStack<Frame> stack;
    auto enter = [&](FigObject* o) {
        return dying->insert(o) >= 0 && (!survivors || obj_detach_from_parents(o, *dying, survivors)) &&
               stack.push({o, 0});
    };
    if (!enter(root))
        return 0;
    while (!stack.empty()) {
        Frame& f = stack.top();
        if (f.next < f.obj->dependent_count) {
            FigObject* dependent = f.obj->dependents[f.next++];
            if (dependent && !dying->contains(dependent) && !enter(dependent))
                return 0;
            continue;
        }
        if (!finished->push(stack.pop().obj))
            return 0;
    }
    return 1;
}

int obj_delete(ObjectList* list, FigObject** holder, ObjCleanupFn cleanup, void* user_data)
{
    if (!list || !holder || !*holder)
        return 0;
    FigObject* root = *holder;
    *holder = nullptr;

    // First every object of the cascade is taken off its parents, recording
    // the order in which each one is finished (after everything built on
    // it); then the surviving parents drop their entries, the objects leave
    // the list, and are freed in that order.
    WorkStack<FigObject*> finished;
    PtrSet dying;
    Survivors survivors;
    if (!collect_cascade(root, &dying, &finished, &survivors))
        return 0;
    notify_survivors(&survivors, dying);
    obj_list_unlink_all(list, finished.items, finished.count, dying);
    for (int32_t i = 0; i < finished.count; ++i) {
        FigObject* obj = finished.items[i];
        obj_list_dequeue_object(obj);
        obj_dependents_release(obj);
        obj_finish_delete(obj, cleanup, user_data);
    }
    return 1;
}

int obj_list_delete_everything(ObjectList* list)
{
    if (!list)
        return 0;
    // The order of deleting the first object until none is left: cascade
    // after cascade. Working it out changes nothing, so running out of
    // memory here leaves the list whole.
    WorkStack<FigObject*> finished;
    PtrSet dying;
    for (FigObject* first = list->first; first; first = first->next)
        if (!dying.contains(first) && !collect_cascade(first, &dying, &finished, nullptr))
            return 0;
    // No object survives to be told of its lost dependents, so every link
    // goes at once and the list empties in one step.
    for (FigObject* o = list->first; o;) {
        FigObject* next = o->next;
        obj_list_dequeue_object(o);
        obj_free_parents(o);
        obj_dependents_release(o);
        o->list = nullptr;
        o->next = nullptr;
        o = next;
    }
    list->first = nullptr;
    list->last = nullptr;
    list->count = 0;
    ++list->layer_edits;
    obj_list_note_graph_edit(list);
    for (int32_t i = 0; i < finished.count; ++i)
        obj_finish_delete(finished.items[i], nullptr, nullptr);
    return 1;
}

// What an object owns apart from its block, for a sweep in which every
// object goes: the links to others are only freed, never undone.
static void free_owned_parts(FigObject* obj)
{
    obj_free_parents(obj);
    obj_dependents_release(obj);
    free_reference_lists(obj);
    free_own_fields(obj);
    obj_free_kind_data(obj);
}

int obj_list_sweep(ObjectList* list, ObjCleanupFn cleanup, void* user_data)
{
    if (!list)
        return 0;
    // One walk frees what each object owns; the blocks go afterwards, with
    // the pool, so that a family freeing its data may still clear a field
    // of another object it holds, whatever their order in the list.
    list->callbacks = FigureCallbacks{};
    for (FigObject* o = list->first; o; o = o->next) {
        obj_prefetch_ahead(o);
        free_owned_parts(o);
        if (cleanup)
            cleanup(o, user_data);
    }
    obj_pool_release(&list->pool);
    list->first = nullptr;
    list->last = nullptr;
    list->count = 0;
    ++list->layer_edits;
    obj_list_note_graph_edit(list);
    list->queue_length = 0;
    list->queue_live = 0;
    list->queue_lost = 0;
    return 1;
}

int obj_delete_and_clear(ObjectList* list, void* user_data, ObjCleanupFn cleanup, FigObject** holder)
{
    if (!list || !holder)
        return 0;
    if (*holder)
        obj_delete(list, holder, cleanup, user_data);
    *holder = nullptr;
    return 1;
}

static bool array_contains(FigObject* const* items, int32_t count, const FigObject* item)
{
    for (int32_t i = 0; i < count; ++i)
        if (items[i] == item)
            return true;
    return false;
}

static bool first_occurrence(FigObject* const* items, int32_t index)
{
    return !array_contains(items, index, items[index]);
}

// Takes every entry of the object out of a parent's dependents and puts one
// at the end, in place: the count does not grow, so nothing can fail.
static void move_entry_to_end(FigObject* parent, FigObject* obj)
{
    obj_note_graph_edit(parent);
    int32_t kept = 0;
    for (int32_t i = 0; i < parent->dependent_count; ++i)
        if (parent->dependents[i] != obj)
            parent->dependents[kept++] = parent->dependents[i];
    parent->dependents[kept++] = obj;
    parent->dependent_count = kept;
}

int obj_set_parents(FigObject* obj, FigObject* const* parents, int32_t count)
{
    if (!obj || count < 0 || (count > 0 && !parents))
        return 0;
    for (int32_t i = 0; i < count; ++i) {
        // A parent built on the object would close a cycle that no walk of
        // the graph could leave.
        if (!parents[i] || parents[i] == obj || obj_is_ancestor_of(obj, parents[i], 1))
            return 0;
    }
    FigObject** copy = nullptr;
    if (count > 0) {
        copy = static_cast<FigObject**>(mem_dup(parents, sizeof(FigObject*) * count));
        if (!copy)
            return 0;
    }
    FigObject* const* old = obj->parents;
    int32_t old_count = obj->parent_count;
    // The steps that allocate come first: registering with the new parents
    // that do not list the object yet. When one fails, those done are taken
    // back and the object stays exactly as it was.
    int32_t done = 0;
    for (; done < count; ++done) {
        FigObject* parent = copy[done];
        if (!first_occurrence(copy, done) || array_contains(old, old_count, parent))
            continue;
        if (!obj_dependents_append(parent, obj))
            break;
    }
    if (done < count) {
        for (int32_t i = done - 1; i >= 0; --i) {
            FigObject* parent = copy[i];
            if (first_occurrence(copy, i) && !array_contains(old, old_count, parent)) {
                parent->dependent_count--;
                obj_dependents_fit(parent);
            }
        }
        mem_free(copy);
        return 0;
    }
    // Then the steps that cannot fail: leaving the old parents that go, and
    // moving the entry of a kept parent to the end, where registering it
    // afresh would put it.
    for (int32_t i = 0; i < old_count; ++i) {
        FigObject* parent = old[i];
        if (parent && first_occurrence(old, i) && !array_contains(copy, count, parent))
            obj_dependents_remove(parent, obj);
    }
    for (int32_t i = 0; i < count; ++i)
        if (first_occurrence(copy, i) && array_contains(old, old_count, copy[i]))
            move_entry_to_end(copy[i], obj);
    obj_free_parents(obj);
    obj_note_graph_edit(obj);
    obj->parents = copy;
    obj->parent_count = count;
    for (int32_t i = 0; i < count; ++i) {
        if (!first_occurrence(copy, i))
            continue;
        obj_note_dependent(copy[i], obj);
        if (obj_is_coordsystem(obj))
            obj_forget_coordsystems_below(copy[i]);
    }
    obj_forget_coordsystems_below(obj);
    assert(obj_graph_links_agree(obj));
    return 1;
}

// ---- Identifiers -------------------------------------------------------------

// The smallest id from the seconds of the day up (1 at midnight).
static int32_t id_start_of_now()
{
    int64_t seconds = clock_epoch_seconds() % 86400;
    if (seconds < 0)
        seconds += 86400;
    return seconds == 0 ? 1 : static_cast<int32_t>(seconds);
}

int obj_assign_id(ObjectList* list, FigObject* obj)
{
    if (!list || !obj)
        return 0;
    if (obj->id != 0)
        return 1;
    int32_t candidate = id_start_of_now();
    // The candidate only rises past ids in use, so it ends at the smallest
    // free id from the time of day up.
    bool met;
    do {
        met = false;
        for (FigObject* o = list->first; o; o = o->next) {
            if (o->id == candidate) {
                ++candidate;
                met = true;
            }
        }
    } while (met);
    obj->id = candidate;
    return 1;
}

// The ids of the list's objects that have one, in list order, in a new
// array (mem_free); null with *out_count 0 when none has one or memory runs
// out (*failed then set). One walk: the list's count bounds the array, so
// a large figure, which does not fit in the cache, is not walked twice.
static int32_t* collect_ids(ObjectList* list, size_t* out_count, bool* failed)
{
    *out_count = 0;
    *failed = false;
    size_t capacity = list->count > 0 ? static_cast<size_t>(list->count) : 0;
    int32_t* ids = nullptr;
    size_t n = 0;
    for (FigObject* o = list->first; o; o = o->next) {
        if (o->id == 0)
            continue;
        if (n == capacity || !ids) {
            capacity = n == capacity ? capacity * 2 + 16 : capacity;
            void* larger = mem_realloc(sizeof(int32_t) * capacity, ids);
            if (!larger) {
                mem_free(ids);
                *failed = true;
                return nullptr;
            }
            ids = static_cast<int32_t*>(larger);
        }
        ids[n++] = o->id;
    }
    *out_count = n;
    if (n == 0)
        mem_free_and_null(&ids);
    return ids;
}

int id_allocator_init(IdAllocator* allocator, ObjectList* list)
{
    if (!allocator)
        return 0;
    *allocator = {};
    if (!list)
        return 0;
    allocator->candidate = id_start_of_now();
    size_t count = 0;
    bool failed = false;
    allocator->used = collect_ids(list, &count, &failed);
    if (failed)
        return 0;
    allocator->count = static_cast<int32_t>(count);
    std::sort(allocator->used, allocator->used + allocator->count);
    return 1;
}

int id_allocator_adopt(IdAllocator* allocator, int32_t* used, int32_t count)
{
    if (!allocator) {
        mem_free(used);
        return 0;
    }
    *allocator = {};
    allocator->candidate = id_start_of_now();
    if (!used || count <= 0) {
        mem_free(used);
        return 1;
    }
    std::sort(used, used + count);
    allocator->used = used;
    allocator->count = count;
    return 1;
}

int32_t id_allocator_next(IdAllocator* allocator)
{
    if (!allocator)
        return 0;
    // The ids handed out before all lie below the candidate, so only the
    // ids in use when the snapshot was taken need looking up.
    while (std::binary_search(allocator->used, allocator->used + allocator->count, allocator->candidate))
        ++allocator->candidate;
    return allocator->candidate++;
}

void id_allocator_free(IdAllocator* allocator)
{
    if (!allocator)
        return;
    mem_free(allocator->used);
    *allocator = {};
}

int obj_list_assign_missing_ids(ObjectList* list)
{
    IdAllocator allocator;
    if (!id_allocator_init(&allocator, list))
        return 0;
    int32_t given = 0;
    for (FigObject* o = list->first; o; o = o->next) {
        if (o->id == 0) {
            o->id = id_allocator_next(&allocator);
            ++given;
        }
    }
    id_allocator_free(&allocator);
    return given;
}

namespace {
struct IdEntry {
    FigObject* obj;
    uint32_t position;  // in list order
};

// What one walk over a list gathers for the repairs of repeated ids and
// sequence numbers: a large figure does not fit in the cache, so each walk
// over it costs a miss per object.
struct RepeatScan {
    IdEntry* entries = nullptr;  // objects with an id, in list order
    size_t count = 0;
    size_t capacity = 0;
    WorkStack<SequenceData*> sequences;
    ~RepeatScan() { mem_free(entries); }
};

bool scan_add_id(RepeatScan* scan, FigObject* o, uint32_t position)
{
    if (scan->count == scan->capacity || !scan->entries) {
        size_t capacity = scan->count == scan->capacity ? scan->capacity * 2 + 16 : scan->capacity;
        void* larger = mem_realloc(sizeof(IdEntry) * capacity, scan->entries);
        if (!larger)
            return false;
        scan->entries = static_cast<IdEntry*>(larger);
        scan->capacity = capacity;
    }
    scan->entries[scan->count++] = {o, position};
    return true;
}

// Gathers the objects with ids (when `ids`) and the sequences (when
// `sequences`), showing each object to the visitor (optional) on the way.
// False when memory runs out.
bool scan_list(ObjectList* list, bool ids, bool sequences, ObjVisitFn visit, void* user_value, RepeatScan* scan)
{
    // The list's count bounds the ids, so the array is sized once.
    scan->capacity = ids && list->count > 0 ? static_cast<size_t>(list->count) : 0;
    uint32_t position = 0;
    for (FigObject* o = list->first; o; o = o->next, ++position) {
        obj_prefetch_ahead(o);
        if (ids && o->id != 0 && !scan_add_id(scan, o, position))
            return false;
        SequenceData* data = sequences ? obj_sequence_data(o) : nullptr;
        if (data && !scan->sequences.push(data))
            return false;
        if (visit)
            visit(o, user_value);
    }
    return true;
}

int fix_repeated_ids(ObjectList* list, RepeatScan* scan)
{
    IdEntry* entries = scan->entries;
    size_t n = scan->count;
    if (n < 2)
        return 0;
    // Sorting the ids finds every repeat in n log n; a figure read from a
    // text of many objects would otherwise cost a pass per object.
    std::sort(entries, entries + n, [](const IdEntry& a, const IdEntry& b) {
        return a.obj->id != b.obj->id ? a.obj->id < b.obj->id : a.position < b.position;
    });
    // The first holder of an id keeps it; the repeats move to the front of
    // the array, then go back into list order.
    size_t repeats = 0;
    for (size_t i = 1; i < n; ++i)
        if (entries[i].obj->id == entries[i - 1].obj->id)
            entries[repeats++] = entries[i];
    if (repeats == 0)
        return 0;
    IdAllocator allocator;
    if (!id_allocator_init(&allocator, list))
        return 0;
    std::sort(entries, entries + repeats, [](const IdEntry& a, const IdEntry& b) { return a.position < b.position; });
    for (size_t i = 0; i < repeats; ++i) {
        FigObject* later = entries[i].obj;
        int32_t old_id = later->id;
        later->id = id_allocator_next(&allocator);
        obj_list_add_id_remap(list, old_id, later->id);
    }
    id_allocator_free(&allocator);
    return static_cast<int>(repeats);
}

// The sequences are few beside the figure, so the repeats are looked for
// among them alone.
int fix_repeated_sequence_numbers(ObjectList* list, const RepeatScan* scan)
{
    const WorkStack<SequenceData*>& sequences = scan->sequences;
    int changed = 0;
    for (int32_t i = 0; i < sequences.count; ++i) {
        for (int32_t j = i + 1; j < sequences.count; ++j) {
            if (sequences.items[j]->number != sequences.items[i]->number)
                continue;
            sequences.items[j]->number = seq_next_number(list);
            ++changed;
        }
    }
    return changed;
}
}  // namespace

int obj_list_fix_duplicate_ids(ObjectList* list)
{
    RepeatScan scan;
    if (!list || !scan_list(list, true, false, nullptr, nullptr, &scan))
        return 0;
    return fix_repeated_ids(list, &scan);
}

int obj_list_fix_duplicate_sequence_ids(ObjectList* list)
{
    RepeatScan scan;
    if (!list || !scan_list(list, false, true, nullptr, nullptr, &scan))
        return 0;
    return fix_repeated_sequence_numbers(list, &scan);
}

int obj_list_fix_duplicates_visiting(ObjectList* list, int (*visit)(FigObject* obj, void* user_value),
                                     void* user_value, int* ids_changed)
{
    if (ids_changed)
        *ids_changed = 0;
    RepeatScan scan;
    if (!list || !scan_list(list, true, true, visit, user_value, &scan))
        return 0;
    int changed = fix_repeated_ids(list, &scan);
    if (ids_changed)
        *ids_changed = changed;
    fix_repeated_sequence_numbers(list, &scan);
    return 1;
}

// ---- Moves ---------------------------------------------------------------------

int obj_list_unlink(ObjectList* list, FigObject* obj)
{
    if (!list || !obj)
        return 0;
    FigObject* previous = nullptr;
    for (FigObject* o = list->first; o; previous = o, o = o->next) {
        if (o != obj)
            continue;
        if (previous)
            previous->next = o->next;
        else
            list->first = o->next;
        if (list->last == o)
            list->last = previous;
        obj_list_dequeue_object(o);
        ++list->layer_edits;
        obj_list_note_graph_edit(list);
        o->list = nullptr;
        o->next = nullptr;
        list->count--;
        return 1;
    }
    return 0;
}

// A moved object keeps its place in the out-of-date queue; the order keys
// are renumbered when next needed.
static void relinked(ObjectList* list, FigObject* obj)
{
    obj_list_order_changed(list);
    if (!obj->up_to_date)
        obj_list_queue_object(obj);
}

int obj_list_move_before(FigObject* anchor, FigObject* obj, ObjectList* list)
{
    if (!anchor || !obj || !list || anchor == obj)
        return 0;
    FigObject* before_anchor = nullptr;
    FigObject* o = list->first;
    for (; o && o != anchor; o = o->next) {
        if (o == obj)
            return 1;  // already before the anchor
        before_anchor = o;
    }
    if (!o)
        return 1;
    bool after = false;
    for (FigObject* p = anchor->next; p; p = p->next)
        if (p == obj) {
            after = true;
            break;
        }
    if (!after)
        return 1;
    obj_list_unlink(list, obj);
    obj->list = list;
    obj->next = anchor;
    if (before_anchor)
        before_anchor->next = obj;
    else
        list->first = obj;
    list->count++;
    relinked(list, obj);
    return 1;
}

int obj_list_move_after(ObjectList* list, FigObject* obj, FigObject* anchor)
{
    if (!list || !obj || !anchor || anchor == obj)
        return 0;
    if (anchor->next == obj)
        return 1;
    if (!obj_list_unlink(list, obj))
        return 0;
    obj->list = list;
    obj->next = anchor->next;
    anchor->next = obj;
    if (list->last == anchor)
        list->last = obj;
    list->count++;
    relinked(list, obj);
    return 1;
}

// ---- Structural queries ------------------------------------------------------------

int obj_parent_index(const FigObject* obj, const FigObject* parent)
{
    if (!obj || !parent)
        return -1;
    for (int32_t i = 0; i < obj->parent_count; ++i)
        if (obj->parents[i] == parent)
            return i;
    return -1;
}

bool obj_same_parents(const FigObject* a, const FigObject* b)
{
    if (!a || !b || a->parent_count <= 0 || a->parent_count != b->parent_count)
        return false;
    for (int32_t i = 0; i < a->parent_count; ++i)
        if (a->parents[i] != b->parents[i])
            return false;
    return true;
}

FigObject* obj_macro_template_object(FigObject* instance)
{
    if (!instance || !kFamilyServices.macro)
        return nullptr;
    return kFamilyServices.macro->instance_template(instance);
}

static const char* obj_condition_operator(FigObject* obj)
{
    if (!obj_is_built_number(obj))
        return nullptr;
    return static_cast<BuiltNumberData*>(obj_kind_data(obj))->formula;
}

bool obj_same_construction(FigObject* a, FigObject* b)
{
    if (!a || !b || a == b)
        return false;
    if (a->parent_count <= 0 || a->parent_count != b->parent_count || a->kind != b->kind)
        return false;
    if (obj_traits(a) & TRAIT_NEVER_MERGED)
        return false;
    int32_t subtype = obj_get_build_subtype(a);
    if (subtype != obj_get_build_subtype(b))
        return false;
    if (obj_is_built_number(a) && subtype >= SUB_EXPRESSION_RESULT && subtype <= SUB_CONDITION)
        return false;
    if (obj_construction_parameter(a) != obj_construction_parameter(b))
        return false;
    int ordered = obj_build_parents_ordered(obj_condition_operator(a), a->kind, subtype);
    return obj_parents_match(ordered, a->parent_count, a->parents, b->parents) == 1;
}

FigObject* obj_list_find_equal_macro(ObjectList* list, FigObject* macro)
{
    if (!list || !obj_is_macro(macro) || !kFamilyServices.macro)
        return nullptr;
    return kFamilyServices.macro->find_equal(list, macro);
}

bool obj_parents_distinct(FigObject* const* parents, int32_t count)
{
    for (int32_t i = 0; i < count; ++i)
        for (int32_t j = i + 1; j < count; ++j)
            if (parents[i] == parents[j])
                return false;
    return true;
}

bool obj_parents_present(FigObject* const* parents, int32_t count)
{
    if (!parents || count < 1)
        return false;
    for (int32_t i = 0; i < count; ++i)
        if (!parents[i])
            return false;
    return true;
}

int obj_macro_instance_parents_fit(FigObject* const* parents, int32_t count)
{
    if (count < 2 || !obj_parents_present(parents, count))
        return 0;
    if (!obj_is_macro(parents[0]) || !obj_parents_distinct(parents, count))
        return 0;
    return kFamilyServices.macro ? kFamilyServices.macro->check_instance_parents(parents, count) : 1;
}
