#include "kernel/graph.h"

#include <algorithm>
#include <cstddef>
#include <cassert>
#include <cstdlib>
#include <cstring>

#include "kernel/coordsys_access.h"
#include "kernel/dispatch.h"
#include "kernel/kinds/line.h"
#include "kernel/kinds/point.h"
#include "kernel/number_value.h"
#include "kernel/object_list.h"
#include "kernel/util.h"
#include "kernel/walk_scratch.h"
#include "kernel/work_stack.h"

// ---- Counted pointer arrays ------------------------------------------------------

// Storage holds the smallest power of two not below the count.
static int32_t ptr_list_capacity(int32_t count)
{
    int32_t capacity = 1;
    while (capacity < count)
        capacity *= 2;
    return count == 0 ? 0 : capacity;
}

int ptr_list_append(int32_t* count, FigObject*** holder, FigObject* item)
{
    if (!count || !holder)
        return 0;
    int32_t n = *count;
    if (n == ptr_list_capacity(n)) {
        int32_t grown = n == 0 ? 1 : n * 2;
        void* larger = mem_realloc(sizeof(FigObject*) * grown, *holder);
        if (!larger)
            return 0;
        *holder = static_cast<FigObject**>(larger);
    }
    (*holder)[n] = item;
    *count = n + 1;
    return 1;
}

int ptr_list_fit(int32_t* count, FigObject*** holder)
{
    if (!count || !holder)
        return 0;
    if (*count <= 0) {
        *count = 0;
        mem_free_and_null(holder);
        return 1;
    }
    // A failed shrink keeps the larger block, which still holds the items.
    if (void* smaller = mem_realloc(sizeof(FigObject*) * ptr_list_capacity(*count), *holder))
        *holder = static_cast<FigObject**>(smaller);
    return 1;
}

int ptr_list_remove(int32_t* count, FigObject*** holder, FigObject* item)
{
    if (!count || !holder)
        return 0;
    FigObject** items = *holder;
    int32_t kept = 0;
    for (int32_t i = 0; i < *count; ++i)
        if (items[i] != item)
            items[kept++] = items[i];
    if (kept == *count)
        return 1;
    *count = kept;
    return ptr_list_fit(count, holder);
}

static FigObject** dependents_room(const FigObject* obj)
{
    if (obj->dependent_room == 0)
        return nullptr;
    uintptr_t end = reinterpret_cast<uintptr_t>(obj) + obj->block_size;
    return reinterpret_cast<FigObject**>(end) - obj->dependent_room;
}

bool obj_dependents_in_room(const FigObject* obj)
{
    return obj && obj->dependents && obj->dependents == dependents_room(obj);
}

void obj_list_note_graph_edit(ObjectList* list)
{
    if (!list || (++list->graph_edits & LINE_EXTENT_KEPT_EDITS) != 0)
        return;
    // What was gathered under a count that could come round again goes.
    line_extent_forget_kept(list);
    if (list->walk_scratch)
        list->walk_scratch->plan.held = false;
}

void obj_note_graph_edit(const FigObject* obj)
{
    if (obj)
        obj_list_note_graph_edit(obj->list);
}

int obj_dependents_append(FigObject* obj, FigObject* item)
{
    if (!obj)
        return 0;
    obj_note_graph_edit(obj);
    obj_note_graph_edit(item);
    FigObject** room = dependents_room(obj);
    if (!room || (obj->dependents && obj->dependents != room))
        return ptr_list_append(&obj->dependent_count, &obj->dependents, item);
    int32_t n = obj->dependent_count;
    if (n < obj->dependent_room) {
        room[n] = item;
        obj->dependents = room;
        obj->dependent_count = n + 1;
        return 1;
    }
    // Past the room the entries move to a heap array sized as any other.
    void* heap = mem_realloc(sizeof(FigObject*) * size_t(ptr_list_capacity(n + 1)), nullptr);
    if (!heap)
        return 0;
    FigObject** items = static_cast<FigObject**>(heap);
    std::copy(room, room + n, items);
    items[n] = item;
    obj->dependents = items;
    obj->dependent_count = n + 1;
    return 1;
}

int obj_dependents_fit(FigObject* obj)
{
    if (!obj)
        return 0;
    if (!obj_dependents_in_room(obj))
        return ptr_list_fit(&obj->dependent_count, &obj->dependents);
    if (obj->dependent_count <= 0) {
        obj->dependent_count = 0;
        obj->dependents = nullptr;
    }
    return 1;
}

int obj_dependents_remove(FigObject* obj, FigObject* item)
{
    if (!obj)
        return 0;
    obj_note_graph_edit(obj);
    obj_note_graph_edit(item);
    if (!obj_dependents_in_room(obj))
        return ptr_list_remove(&obj->dependent_count, &obj->dependents, item);
    int32_t kept = 0;
    for (int32_t i = 0; i < obj->dependent_count; ++i)
        if (obj->dependents[i] != item)
            obj->dependents[kept++] = obj->dependents[i];
    obj->dependent_count = kept;
    return obj_dependents_fit(obj);
}

void obj_dependents_release(FigObject* obj)
{
    if (!obj)
        return;
    obj_note_graph_edit(obj);
    if (obj_dependents_in_room(obj))
        obj->dependents = nullptr;
    else
        mem_free_and_null(&obj->dependents);
    obj->dependent_count = 0;
}

// How many times each distinct item occurs, as runs of a sorted copy.
template <class Visit>
static bool for_each_run(FigObject* const* items, int32_t count, Visit visit)
{
    WorkStack<FigObject*> sorted;
    for (int32_t i = 0; i < count; ++i)
        if (!sorted.push(items[i]))
            return true;  // no memory to check with
    std::sort(sorted.items, sorted.items + sorted.count);
    for (int32_t i = 0; i < sorted.count;) {
        int32_t j = i;
        while (j < sorted.count && sorted.items[j] == sorted.items[i])
            ++j;
        if (!visit(sorted.items[i], j - i))
            return false;
        i = j;
    }
    return true;
}

static int32_t occurrences(FigObject* const* items, int32_t count, const FigObject* item)
{
    int32_t n = 0;
    for (int32_t i = 0; i < count; ++i)
        n += items[i] == item;
    return n;
}

// An object registered k times with a parent it lists n times: k equals n
// (obj_new), or k is 1 (obj_set_parents registers once per parent).
static bool registrations_fit(int32_t registered, int32_t listed)
{
    return registered == listed || (registered == 1 && listed > 1);
}

bool obj_graph_links_agree(const FigObject* obj)
{
    if (!obj)
        return false;
    bool parents_ok = for_each_run(obj->parents, obj->parent_count, [&](FigObject* parent, int32_t listed) {
        return parent && registrations_fit(occurrences(parent->dependents, parent->dependent_count, obj), listed);
    });
    bool dependents_ok =
        for_each_run(obj->dependents, obj->dependent_count, [&](FigObject* dependent, int32_t registered) {
            return dependent &&
                   registrations_fit(registered, occurrences(dependent->parents, dependent->parent_count, obj));
        });
    return parents_ok && dependents_ok;
}

// ---- Dependent marks ---------------------------------------------------------------------

uint32_t obj_dependent_mark_of(int32_t kind)
{
    uint32_t traits = obj_kind_traits(kind);
    uint32_t marks = 0;
    if (traits & TRAIT_TRACE)
        marks |= DEP_MARK_TRACE;
    if (traits & TRAIT_DRIVEN)
        marks |= DEP_MARK_ACTION;
    if (traits & (TRAIT_GLUED | TRAIT_POINT))
        marks |= DEP_MARK_LABEL_POINT;
    if (traits & TRAIT_STRETCHER)
        marks |= DEP_MARK_STRETCHER;
    return marks;
}

int obj_note_dependent(FigObject* parent, const FigObject* dependent)
{
    if (!parent || !dependent)
        return 0;
    parent->dependent_marks |= obj_dependent_mark_of(dependent->kind);
    return 1;
}

uint32_t obj_recompute_mark_of_kind(int32_t kind)
{
    if (kind >= KIND_HOST_FIRST)
        return RECOMPUTE_MARK_HOST_KIND;
    if (static_cast<uint32_t>(kind) > static_cast<uint32_t>(KIND_LAST) || !kKindCompute.compute[kind] ||
        (kKindTable.traits[kind] & TRAIT_ORTHONORMAL))
        return 0;
    return RECOMPUTE_MARK_PLAIN_KIND | ((kKindTable.traits[kind] & TRAIT_LINE) ? uint32_t(RECOMPUTE_MARK_LINE_KIND) : 0u);
}

static void set_recompute_mark(FigObject* obj, uint32_t mark, bool on)
{
    obj->dependent_marks = on ? obj->dependent_marks | mark : obj->dependent_marks & ~mark;
}

// Sets a link kept in the rare fields: 1, or 0 for null or when memory
// runs out (nothing changed then). Clearing the link of an object without
// rare fields makes none.
static int set_rare_link(FigObject* obj, FigObject* ObjectRare::*field, FigObject* to)
{
    if (!obj)
        return 0;
    ObjectRare* rare = to || obj->rare ? obj_rare_make(obj) : nullptr;
    if (to && !rare)
        return 0;
    if (rare)
        rare->*field = to;
    return 1;
}

int obj_set_value_source(FigObject* obj, FigObject* source)
{
    if (!set_rare_link(obj, &ObjectRare::value_source, source))
        return 0;
    set_recompute_mark(obj, RECOMPUTE_MARK_VALUE_SOURCE, source != nullptr);
    return 1;
}

int obj_set_token_container(FigObject* obj, FigObject* container)
{
    if (!set_rare_link(obj, &ObjectRare::container, container))
        return 0;
    set_recompute_mark(obj, RECOMPUTE_MARK_HOLDER, container || obj_linked_calculator(obj));
    return 1;
}

int obj_set_linked_calculator(FigObject* obj, FigObject* calculator)
{
    if (!set_rare_link(obj, &ObjectRare::calculator, calculator))
        return 0;
    set_recompute_mark(obj, RECOMPUTE_MARK_HOLDER, calculator || obj_token_container(obj));
    return 1;
}

bool obj_recompute_marks_agree(const FigObject* obj)
{
    if (!obj)
        return false;
    uint32_t marks = obj->dependent_marks;
    uint32_t of_kind = RECOMPUTE_MARK_PLAIN_KIND | RECOMPUTE_MARK_LINE_KIND | RECOMPUTE_MARK_HOST_KIND;
    if ((marks & of_kind) && (marks & of_kind) != obj_recompute_mark_of_kind(obj->kind))
        return false;
    if (obj_value_source(obj) && !(marks & RECOMPUTE_MARK_VALUE_SOURCE))
        return false;
    if (obj->rare && !(marks & RECOMPUTE_MARK_RARE))
        return false;
    return !((obj_token_container(obj) || obj_linked_calculator(obj)) && !(marks & RECOMPUTE_MARK_HOLDER));
}

// ---- Invalidation ---------------------------------------------------------------------

// Every object made out of date goes through here, so that its list can
// bring up to date only what was queued. A drag queues every object it
// reaches, so the common case (room left in the queue) appends in place.
static inline void set_out_of_date(FigObject* obj)
{
    obj->up_to_date = 0;
    if (obj->queue_slot)
        return;
    ObjectList* list = obj->list;
    if (list && list->queue_length < list->queue_capacity) {
        list->queue[list->queue_length] = obj;
        obj->queue_slot = ++list->queue_length;
        list->queue_live++;
        return;
    }
    obj_list_queue_object(obj);
}

static void clear_referrers_current(FigObject* obj)
{
    for (int32_t i = 0; i < obj_referrer_count(obj); ++i)
        obj_referrers(obj)[i]->details->refs_current = 0;
}

// Walks from an object to everything built on it and to its owning
// composites; `enter` marks an object and says whether to go on from it.
template <class Enter>
static int walk_down_on(WorkStack<FigObject*>& stack, FigObject* start, Enter enter)
{
    stack.clear();
    if (!stack.push(start))
        return 0;
    while (!stack.empty()) {
        FigObject* o = stack.pop();
        if (!enter(o))
            continue;
        if (o->composite && !stack.push(o->composite))
            return 0;
        for (int32_t i = o->dependent_count - 1; i >= 0; --i)
            if (!stack.push(o->dependents[i]))
                return 0;
    }
    return 1;
}

template <class Enter>
static int walk_down(FigObject* start, Enter enter)
{
    WorkStack<FigObject*> stack;
    return walk_down_on(stack, start, enter);
}

// The end of the list's queue as the invalidation walk appends to it, held
// apart from the list while the walk stays in it, so that an append is no
// read and write of the list's own counts; written back before anything
// else can reach the queue.
struct QueueTail {
    ObjectList* list;
    FigObject** queue = nullptr;
    // Wide, so that an append indexes the queue with no widening step.
    int64_t length = 0;
    int64_t capacity = 0;

    explicit QueueTail(ObjectList* in) : list(in) { load(); }
    void load()
    {
        if (list) {
            queue = list->queue;
            length = list->queue_length;
            capacity = list->queue_capacity;
        }
    }
    // Every entry appended since the last load is an object.
    void store()
    {
        if (list) {
            list->queue_live += static_cast<int32_t>(length) - list->queue_length;
            list->queue_length = static_cast<int32_t>(length);
        }
    }
};

// Makes an object the walk reaches out of date as set_out_of_date does,
// with the appends to the walk's list kept in the tail.
static inline void set_out_of_date_at_tail(FigObject* o, QueueTail& tail)
{
    o->up_to_date = 0;
    if (!o->queue_slot) {
        if (o->list == tail.list && tail.length < tail.capacity) {
            tail.queue[tail.length] = o;
            o->queue_slot = static_cast<int32_t>(++tail.length);
        } else {
            tail.store();
            obj_list_queue_object(o);
            tail.load();
        }
    }
}

// The steps of an entered object after queueing it; `extent_follows`:
// line_extent_may_follow's answer for it.
static inline void invalidate_entered_rest(FigObject* o, QueueTail& tail, bool extent_follows)
{
    // Lines and the points that lie on them (which stretch their
    // extents) follow each change.
    if (extent_follows) {
        tail.store();
        line_extent_invalidate(o);
        tail.load();
    }
    if (o->rare)
        clear_referrers_current(o);
}

// Makes an object the walk reaches out of date and lets what follows its
// changes know.
static inline void invalidate_entered(FigObject* o, QueueTail& tail)
{
    set_out_of_date_at_tail(o, tail);
    invalidate_entered_rest(o, tail, line_extent_may_follow(o));
}

// Asks early for the link of a chain that the walk reaches a few steps on,
// and for the dependents that lead on from it. A chain built in one go lies
// in its pool at a steady distance from one link to the next, and links of
// one kind keep their dependents at one place in their blocks, so both
// addresses come from the two links at hand with no read of another header
// line. Only a hint: a wrong guess costs nothing but the fetch.
static inline void chain_prefetch_ahead(const FigObject* from, const FigObject* link)
{
    constexpr uintptr_t kSteps = 8;
    uintptr_t at = reinterpret_cast<uintptr_t>(link);
    uintptr_t ahead = at + kSteps * (at - reinterpret_cast<uintptr_t>(from));
    __builtin_prefetch(reinterpret_cast<const void*>(ahead));
    __builtin_prefetch(reinterpret_cast<const void*>(ahead + OBJ_FLAGS_AT));
    __builtin_prefetch(reinterpret_cast<const void*>(ahead + (reinterpret_cast<uintptr_t>(link->dependents) - at)));
}

// The walk of obj_invalidate, the order of walk_down's: an object, then
// the walk from each of its dependents in turn, then the walk from its
// composite, each taken only when still up to date as the walk reaches it
// (a trace made out of date on the way, an extent's follower, can cover
// objects met later). One frame per object that still has dependents or a
// composite to go, on a stack kept with the list (a drag runs the walk on
// every step): a dependent with nothing below it is entered in place and a
// last step down replaces its frame, so chains and fans need no stack.
struct NoContacts {
    void entered(FigObject*) {}
    void passed(FigObject*) {}
};

template <class Note = NoContacts>
static int invalidate_walk(FigObject* start, WorkStack<InvalidationFrame>& stack, Note&& note = Note{})
{
    stack.clear();
    QueueTail tail(start->list);
    note.entered(start);
    invalidate_entered(start, tail);
    InvalidationFrame f{start, 0};
    for (;;) {
        FigObject* o = f.obj;
        FigObject* down = nullptr;
        FigObject* const* dependents = o->dependents;
        int32_t count = o->dependent_count;
        while (f.next < count) {
            FigObject* d = dependents[f.next++];
            if (!d->up_to_date) {
                note.passed(d);
                continue;
            }
            note.entered(d);
            invalidate_entered(d, tail);
            if (d->dependent_count == 0 && !d->composite)
                continue;
            if (f.next < count || o->composite) {
                down = d;
                break;
            }
            // Nothing is left at o: the walk goes on from d in o's frame,
            // as down a chain.
            chain_prefetch_ahead(o, d);
            o = d;
            f = InvalidationFrame{d, 0};
            dependents = d->dependents;
            count = d->dependent_count;
        }
        if (!down && f.next == count) {
            f.next = count + 1;
            FigObject* composite = o->composite;
            if (composite && composite->up_to_date) {
                note.entered(composite);
                invalidate_entered(composite, tail);
                down = composite;
            } else if (composite) {
                note.passed(composite);
            }
        }
        if (down) {
            bool more = f.next < count || (f.next == count && o->composite);
            if (more && !stack.push(f)) {
                tail.store();
                return 0;
            }
            f = InvalidationFrame{down, 0};
            continue;
        }
        if (stack.empty()) {
            tail.store();
            return 1;
        }
        f = stack.pop();
    }
}

// Remembered walks. The walk's outcome depends on the links it follows,
// which stay as they are while the list's graph_edits does, and on which
// objects are out of date as it meets them. A record of the contacts of a walk is therefore
// replayed exactly by entering its entered objects in order, as long as
// each is still up to date when its turn comes and each object the walk
// passed over is still out of date: the contacts between them are the
// same, and so are the entered objects' own steps (queueing, extents,
// referrers), which run as the walk runs them. A contact that no longer
// holds (a point made out of date by hand, an extent's follower marked on
// the way) hands the rest to the graph at exactly that contact.

using Records = InvalidationRecords;

// The low bits of a contact: passed over; and for an entered object, how
// its replay asks whether line_extent_invalidate has work on it. The tag
// is decided when the walk is recorded, from what only an edit of a link
// changes, and so holds as long as the record does. An object that can
// have no such work then (a midpoint, a line nothing lies on) carries no
// tag and is asked nothing. A line whose work follows exactly its own
// extent being live, with its line data right after the header, is
// CONTACT_EXTENT_LIVE and read there; a point on lines of that kind whose
// work follows exactly one of them having a live extent is
// CONTACT_EXTENT_PARENTS and reads its parents; any other object that may
// have work is CONTACT_EXTENT_ASK and asked in full.
enum : uintptr_t {
    CONTACT_PASSED = 1,
    CONTACT_EXTENT_ASK = 2,
    CONTACT_EXTENT_LIVE = 4,
    CONTACT_EXTENT_PARENTS = CONTACT_EXTENT_ASK | CONTACT_EXTENT_LIVE,
    CONTACT_EXTENT = CONTACT_EXTENT_ASK | CONTACT_EXTENT_LIVE,
    CONTACT_TAGS = 7,
};
static_assert(alignof(FigObject) > CONTACT_TAGS, "a record's tags fit below an object's address");

static inline FigObject* contact_object(uintptr_t contact)
{
    return reinterpret_cast<FigObject*>(contact & ~CONTACT_TAGS);
}

static inline const LineData* contact_line_data(const FigObject* o)
{
    return reinterpret_cast<const LineData*>(reinterpret_cast<const char*>(o) + OBJ_HEADER_SIZE);
}

// The extent tag of an object the walk enters from a start of `list`.
static uintptr_t contact_extent_tag(const FigObject* o, const ObjectList* list)
{
    uint16_t at = line_extent_role(o);
    if (at == LINE_EXTENT_NONE)
        return 0;
    // The links of another list change without an edit of this one.
    if (o->list != list)
        return CONTACT_EXTENT_ASK;
    if (!line_extent_may_follow_while_linked(o))
        return 0;
    if (at >= LINE_EXTENT_FIRST_OFFSET) {
        // Such a line has something on it or stretching it; a line that
        // reaches its parents (a perpendicular) has work besides while its
        // own extent is not live.
        return at == OBJ_HEADER_SIZE && !line_extent_reaches_parents(o) ? CONTACT_EXTENT_LIVE : CONTACT_EXTENT_ASK;
    }
    // A point that reaches its parents: when each is a line that reaches
    // no further, they are settled exactly while none has a live extent.
    for (int32_t i = 0; i < o->parent_count; ++i) {
        const FigObject* parent = o->parents[i];
        if (!parent || line_extent_role(parent) != OBJ_HEADER_SIZE || line_extent_reaches_parents(parent))
            return CONTACT_EXTENT_ASK;
    }
    return CONTACT_EXTENT_PARENTS;
}

// line_extent_may_follow's answer for an entered contact's object.
static inline bool contact_extent_follows(uintptr_t contact, const FigObject* o)
{
    uintptr_t tag = contact & CONTACT_EXTENT;
    if (tag == CONTACT_EXTENT_LIVE)
        return line_extent_is_live(contact_line_data(o));
    if (tag == CONTACT_EXTENT_PARENTS) {
        for (int32_t i = 0; i < o->parent_count; ++i)
            if (line_extent_is_live(contact_line_data(o->parents[i])))
                return true;
        return false;
    }
    return tag == CONTACT_EXTENT_ASK && line_extent_may_follow(o);
}

// Takes down every record when a link of the list changed since they were
// made.
static void records_catch_up(Records& r, uint32_t graph_edits)
{
    if (r.era != 0 && r.graph_edits == graph_edits)
        return;
    ++r.era;
    r.graph_edits = graph_edits;
    r.contacts.clear();
    r.tagged.clear();
    r.used = 0;
    r.last_asked = -1;
}

static Records::Slot* records_find(Records& r, const FigObject* start)
{
    if (r.capacity == 0)
        return nullptr;
    uint32_t mask = static_cast<uint32_t>(r.capacity - 1);
    for (uint32_t i = work_ptr_slot(start, r.capacity);; i = (i + 1) & mask) {
        Records::Slot& slot = r.slots[i];
        if (slot.era != r.era)
            return nullptr;
        if (slot.start == start)
            return &slot;
    }
}

// A drag moves a few objects; a record of every object ever changed
// would only fill memory.
constexpr int32_t kRecordSlotsMost = 1 << 16;

static bool records_room_for_one_more(Records& r)
{
    if ((r.used + 1) * 2 <= r.capacity)
        return true;
    if (r.capacity >= kRecordSlotsMost)
        return false;
    int32_t grown = r.capacity ? r.capacity * 2 : 64;
    auto* slots = static_cast<Records::Slot*>(std::calloc(static_cast<size_t>(grown), sizeof(Records::Slot)));
    if (!slots)
        return false;
    for (int32_t i = 0; i < r.capacity; ++i) {
        const Records::Slot& old = r.slots[i];
        if (old.era != r.era)
            continue;
        uint32_t j = work_ptr_slot(old.start, grown);
        while (slots[j].era == r.era)
            j = (j + 1) & static_cast<uint32_t>(grown - 1);
        slots[j] = old;
    }
    std::free(r.slots);
    r.slots = slots;
    r.capacity = grown;
    r.last_asked = -1;
    return true;
}

// Keeps the record of a start, in place of the one it had.
static void records_keep(Records& r, const Records::Slot& slot)
{
    uint32_t mask = static_cast<uint32_t>(r.capacity - 1);
    uint32_t i = work_ptr_slot(slot.start, r.capacity);
    while (r.slots[i].era == r.era && r.slots[i].start != slot.start)
        i = (i + 1) & mask;
    if (r.slots[i].era != r.era)
        ++r.used;
    r.slots[i] = slot;
}

// Notes a walk's contacts at the end of the records' store, until the
// store reaches its limit.
struct ContactNote {
    WorkStack<uintptr_t>& contacts;
    int32_t limit;
    const ObjectList* list;
    bool full = false;

    void entered(FigObject* o) { add(reinterpret_cast<uintptr_t>(o) | contact_extent_tag(o, list)); }
    void passed(FigObject* o) { add(reinterpret_cast<uintptr_t>(o) | CONTACT_PASSED); }
    void add(uintptr_t contact)
    {
        if (!full && (contacts.count >= limit || !contacts.push(contact)))
            full = true;
    }
};

// Drops from a record the contacts with objects the walk had entered
// itself: they are out of date whenever the walk meets them again. Tells
// whether the record is plain: every contact left an entered object of
// the start's list. False when memory runs out (the record cannot be
// kept).
static bool record_keep_passed_strangers(Records& r, int32_t first, const ObjectList* list, bool* plain)
{
    uintptr_t* c = r.contacts.items;
    r.entered.clear();
    for (int32_t i = first; i < r.contacts.count; ++i)
        if (!(c[i] & CONTACT_PASSED) && r.entered.insert(contact_object(c[i])) < 0)
            return false;
    int32_t kept = first;
    *plain = true;
    for (int32_t i = first; i < r.contacts.count; ++i) {
        bool passed = c[i] & CONTACT_PASSED;
        if (passed && r.entered.insert(contact_object(c[i])) == 0)
            continue;
        if (passed || contact_object(c[i])->list != list)
            *plain = false;
        c[kept++] = c[i];
    }
    r.contacts.count = kept;
    return true;
}

// Lists the places of a plain record's tagged contacts, from `first` on,
// after the last record's. False when memory runs out.
static bool record_note_tagged(Records& r, int32_t first)
{
    for (int32_t i = first; i < r.contacts.count; ++i)
        if ((r.contacts.items[i] & CONTACT_EXTENT) && !r.tagged.push(i - first))
            return false;
    return true;
}

// The plain walk from start, recorded when there is room. Out of line:
// a drag's marks replay, and keep a small frame.
[[gnu::noinline]] static int invalidate_recording(FigObject* start, WalkScratch& scratch)
{
    Records& r = scratch.records;
    ObjectList* list = start->list;
    int32_t first = r.contacts.count;
    int64_t limit = std::max<int64_t>(1 << 16, 4 * int64_t(list->count));
    ContactNote note{r.contacts, static_cast<int32_t>(std::min<int64_t>(limit, INT32_MAX / 2)), list};
    int done = invalidate_walk(start, scratch.invalidation, note);
    bool plain = false;
    int32_t tagged_first = r.tagged.count;
    bool keep = done && !note.full && list->graph_edits == r.graph_edits && records_room_for_one_more(r) &&
                record_keep_passed_strangers(r, first, list, &plain) && (!plain || record_note_tagged(r, first));
    if (keep) {
        records_keep(r, Records::Slot{start, r.era, first, r.contacts.count - first, plain, false,
                                      tagged_first, r.tagged.count - tagged_first, -1});
    } else {
        r.contacts.count = first;
        r.tagged.count = tagged_first;
    }
    return done;
}

// The rest of a walk from start whose record held for its first `at`
// contacts: the graph walk, with the objects the record entered before
// that point followed as entered and passed over otherwise, then made out
// of date as the walk meets them.
static int invalidate_resume(FigObject* start, const uintptr_t* contacts, int32_t at)
{
    Records& r = start->list->walk_scratch->records;
    ++r.resumed;
    int32_t next = 0;
    auto next_entered = [&] {
        while (next < at && (contacts[next] & CONTACT_PASSED))
            ++next;
        return next < at ? contact_object(contacts[next]) : nullptr;
    };
    FigObject* followed = next_entered();
    QueueTail tail(start->list);
    int done = walk_down_on(r.resume_stack, start, [&](FigObject* o) {
        if (followed) {
            if (o != followed)
                return false;
            ++next;
            followed = next_entered();
            return true;
        }
        if (!o->up_to_date)
            return false;
        invalidate_entered(o, tail);
        return true;
    });
    tail.store();
    return done;
}

// A record names the objects a replay will touch well before it reaches
// them, and in a figure of thousands of objects each one's header has left
// the processor's caches since the last step: the replay asks for the
// object a few contacts on while it works on this one: the line of its
// flags, which is all a bare contact touches, and for an object whose kind
// can reach an extent, its extent flags in its kind data. Only a hint:
// the record may be cut short. A list shorter than
// kReplayPrefetchFromCount stays in the caches between steps.
constexpr int32_t kReplayPrefetchAhead = 20;
constexpr int32_t kReplayPrefetchFromCount = 4096;

static inline void replay_prefetch(uintptr_t contact)
{
    const char* at = reinterpret_cast<const char*>(contact_object(contact));
    __builtin_prefetch(at + OBJ_FLAGS_AT, 1);
    if (contact & CONTACT_EXTENT)
        __builtin_prefetch(at + OBJ_HEADER_SIZE + offsetof(LineData, extent) + offsetof(LineExtent, enabled));
    if (contact & CONTACT_EXTENT_ASK)
        __builtin_prefetch(at + offsetof(FigObject, parents));
}

// `stored`: the contacts kept from `contacts` on, this record's and those
// recorded after it, which a drag replays next in the same order; 0 asks
// for nothing.
static inline void replay_prefetch_ahead(const uintptr_t* contacts, int32_t i, int32_t stored)
{
    if (i + kReplayPrefetchAhead < stored)
        replay_prefetch(contacts[i + kReplayPrefetchAhead]);
}

// The walk a record describes, from its contact `from` on, each contact
// checked as it comes.
static int invalidate_replay_checked(FigObject* start, const uintptr_t* contacts, int32_t from, int32_t count,
                                     int32_t stored)
{
    QueueTail tail(start->list);
    for (int32_t i = from; i < count; ++i) {
        replay_prefetch_ahead(contacts, i, stored);
        uintptr_t contact = contacts[i];
        FigObject* o = contact_object(contact);
        bool passed = contact & CONTACT_PASSED;
        if ((o->up_to_date != 0) == passed) {
            tail.store();
            return invalidate_resume(start, contacts, i);
        }
        if (passed)
            continue;
        set_out_of_date_at_tail(o, tail);
        invalidate_entered_rest(o, tail, contact_extent_follows(contact, o));
    }
    tail.store();
    return 1;
}

// Makes the object of an entered contact out of date at the queue's tail,
// which has room for it: the common step of a plain record.
static inline void replay_enter(FigObject* o, QueueTail& tail)
{
    o->up_to_date = 0;
    if (!o->queue_slot) {
        tail.queue[tail.length] = o;
        o->queue_slot = static_cast<int32_t>(++tail.length);
    }
}

// The referrers' step of an entered object, told from its flags' line:
// its rare mark is set whenever it has rare fields.
static inline void replay_clear_referrers(FigObject* o)
{
    if ((o->dependent_marks & RECOMPUTE_MARK_RARE) && o->rare)
        clear_referrers_current(o);
}

// Enters the bare contacts from `c` on, up to `end`: the first one whose
// object is out of date, or `end`. `stored_end`: as replay_prefetch_ahead.
template <bool Prefetch>
static inline const uintptr_t* replay_run(const uintptr_t* c, const uintptr_t* end, const uintptr_t* stored_end,
                                          QueueTail& tail)
{
    for (; c != end; ++c) {
        if (Prefetch && stored_end - c > kReplayPrefetchAhead)
            replay_prefetch(c[kReplayPrefetchAhead]);
        FigObject* o = reinterpret_cast<FigObject*>(*c);
        if (!o->up_to_date)
            return c;
        replay_enter(o, tail);
        replay_clear_referrers(o);
    }
    return c;
}

// The walk a record describes. A record of a walk that stayed in the
// start's list and passed over nothing it had not entered itself (the
// usual drag) runs, while the queue has room for all it can add, with one
// test per contact; its contacts between two tagged ones are bare
// addresses, entered with no question of extents. Inlined into the mark,
// which a drag makes once a moved object on every step.
template <bool Prefetch>
[[gnu::always_inline]] static inline int invalidate_replay(FigObject* start, const Records::Slot& slot,
                                                           const uintptr_t* contacts, const int32_t* tagged,
                                                           int32_t stored)
{
    int32_t count = slot.count;
    if (!slot.plain)
        return invalidate_replay_checked(start, contacts, 0, count, stored);
    const int32_t* tagged_end = tagged + slot.tagged_count;
    const uintptr_t* end = contacts + count;
    const uintptr_t* stored_end = contacts + stored;
    QueueTail tail(start->list);
    if (tail.capacity - tail.length < count) {
        tail.store();
        return invalidate_replay_checked(start, contacts, 0, count, stored);
    }
    const uintptr_t* c = contacts;
    for (;;) {
        const uintptr_t* run_end = tagged != tagged_end ? contacts + *tagged : end;
        c = replay_run<Prefetch>(c, run_end, stored_end, tail);
        if (c != run_end || c == end)
            break;
        ++tagged;
        if (Prefetch)
            replay_prefetch_ahead(contacts, static_cast<int32_t>(c - contacts), stored);
        uintptr_t contact = *c;
        FigObject* o = contact_object(contact);
        if (!o->up_to_date)
            break;
        replay_enter(o, tail);
        ++c;
        if (contact_extent_follows(contact, o)) {
            tail.store();
            line_extent_invalidate(o);
            tail.load();
            replay_clear_referrers(o);
            // The extent's walk may have queued objects of its own.
            if (tail.capacity - tail.length < end - c) {
                tail.store();
                return invalidate_replay_checked(start, contacts, static_cast<int32_t>(c - contacts), count, stored);
            }
            continue;
        }
        replay_clear_referrers(o);
    }
    tail.store();
    return c == end ? 1 : invalidate_resume(start, contacts, static_cast<int32_t>(c - contacts));
}

// The slot of the start asked for right after the last one the last
// time, when `start` is that one, then noted as the last one asked; null
// otherwise. A drag marks its starts in the same order on every step, and
// so finds each with no hashing and with its link in place.
static inline Records::Slot* records_following(Records& r, const FigObject* start)
{
    if (r.last_asked < 0)
        return nullptr;
    int32_t next = r.slots[r.last_asked].next_asked;
    if (static_cast<uint32_t>(next) >= static_cast<uint32_t>(r.capacity))
        return nullptr;
    Records::Slot* slot = &r.slots[next];
    if (slot->start != start || slot->era != r.era)
        return nullptr;
    r.last_asked = next;
    return slot;
}

// Links the slot to the one asked for before it.
static void records_note_asked(Records& r, const Records::Slot* slot)
{
    int32_t at = static_cast<int32_t>(slot - r.slots);
    if (r.last_asked >= 0)
        r.slots[r.last_asked].next_asked = at;
    r.last_asked = at;
}

// Asks early for the slot that followed this one the last time: a figure
// of thousands of moved objects keeps its slots far apart in memory.
static void records_prefetch_following(const Records& r, const Records::Slot* slot)
{
    if (static_cast<uint32_t>(slot->next_asked) < static_cast<uint32_t>(r.capacity))
        __builtin_prefetch(&r.slots[slot->next_asked]);
}

static int invalidate_remembered(FigObject* start, WalkScratch& scratch)
{
    Records& r = scratch.records;
    if (!r.enabled)
        return invalidate_walk(start, scratch.invalidation);
    records_catch_up(r, start->list->graph_edits);
    Records::Slot* slot = records_following(r, start);
    if (!slot) {
        slot = records_find(r, start);
        if (slot && !slot->stale)
            records_note_asked(r, slot);
    }
    if (!slot || slot->stale)
        return invalidate_recording(start, scratch);
    ++r.replayed;
    bool large = start->list->count >= kReplayPrefetchFromCount;
    if (large)
        records_prefetch_following(r, slot);
    uint64_t resumed = r.resumed;
    const uintptr_t* contacts = r.contacts.items + slot->first;
    const int32_t* tagged = r.tagged.items + slot->tagged_first;
    int done = large ? invalidate_replay<true>(start, *slot, contacts, tagged, r.contacts.count - slot->first)
                     : invalidate_replay<false>(start, *slot, contacts, tagged, 0);
    // What the walk meets has changed for good more often than not (the
    // marks of a step come in another order): the next walk is recorded
    // afresh.
    if (r.resumed != resumed)
        slot->stale = true;
    return done;
}

int obj_invalidate(FigObject* obj)
{
    if (!obj)
        return 0;
    // Everything built on an out-of-date object is out of date already, so
    // the walk stops there.
    if (!obj->up_to_date)
        return 1;
    ObjectList* list = obj->list;
    WalkScratch* scratch = list && list->walk_scratch ? list->walk_scratch : walk_scratch_of(list);
    if (!scratch || scratch->invalidating) {
        WorkStack<InvalidationFrame> own;
        return invalidate_walk(obj, own);
    }
    scratch->invalidating = true;
    ++scratch->plan.marks;
    int done = invalidate_remembered(obj, *scratch);
    scratch->invalidating = false;
    return done;
}

int obj_invalidate_cells(FigObject* obj, int clear_own_refs)
{
    if (!obj)
        return 0;
    if (clear_own_refs)
        obj->details->refs_current = 0;
    // Nothing refers to most objects: there is no walk, and building its
    // set would cost an allocation per change (a document being read
    // changes every object it makes).
    if (obj_referrer_count(obj) == 0)
        return 1;
    WorkStack<FigObject*> stack;
    PtrSet seen;
    if (!stack.push(obj))
        return 0;
    seen.insert(obj);
    while (!stack.empty()) {
        FigObject* o = stack.pop();
        if (o != obj)
            o->details->refs_current = 0;
        for (int32_t i = 0; i < obj_referrer_count(o); ++i)
            if (seen.insert(obj_referrers(o)[i]) == 1 && !stack.push(obj_referrers(o)[i]))
                return 0;
    }
    return 1;
}

int obj_mark_changed(FigObject* obj)
{
    if (!obj)
        return 0;
    // Only an object with rare fields can have referrers.
    if (obj->rare)
        obj_invalidate_cells(obj, 0);
    return obj_invalidate(obj);
}

// Marks every object on a parent path from start up to the ancestor. Each
// object is looked at once, whatever the number of paths through it.
static int invalidate_paths(FigObject* ancestor, FigObject* start)
{
    struct Frame {
        FigObject* obj;
        int32_t next;
    };
    WorkStack<Frame> stack;
    PtrSet visited;
    PtrSet on_path;
    if (!stack.push({start, 0}))
        return 0;
    visited.insert(start);
    while (!stack.empty()) {
        Frame& f = stack.top();
        if (f.obj == ancestor) {
            on_path.insert(f.obj);
            set_out_of_date(f.obj);
            stack.pop();
            continue;
        }
        if (f.next < f.obj->parent_count) {
            FigObject* parent = f.obj->parents[f.next++];
            if (visited.insert(parent) == 1 && !stack.push({parent, 0}))
                return 0;
            continue;
        }
        FigObject* done = f.obj;
        stack.pop();
        for (int32_t i = 0; i < done->parent_count; ++i) {
            if (on_path.contains(done->parents[i])) {
                on_path.insert(done);
                set_out_of_date(done);
                break;
            }
        }
    }
    return on_path.contains(start) ? 1 : 0;
}

int obj_invalidate_path(FigObject* ancestor, FigObject* obj, int include_self)
{
    if (!ancestor || !obj)
        return 0;
    if (obj == ancestor) {
        if (!include_self)
            return 0;
        set_out_of_date(obj);
        return 1;
    }
    if (ancestor->dependent_count == 0)
        return 0;
    return invalidate_paths(ancestor, obj);
}

int obj_invalidate_if_depends(FigObject* obj, FigObject* ancestor)
{
    if (!obj || !ancestor)
        return 0;
    int found = 0;
    for (int32_t i = 0; i < obj->parent_count; ++i)
        if (obj_invalidate_path(ancestor, obj->parents[i], 1))
            found = 1;
    if (found)
        set_out_of_date(obj);
    return found;
}

int obj_invalidate_coordsystem_cache(FigObject* obj)
{
    if (!obj)
        return 0;
    walk_down(obj, [](FigObject* o) {
        if (!o->cs_cache_valid)
            return false;
        o->cs_cache_valid = 0;
        return true;
    });
    return 1;
}

// ---- Recomputation -------------------------------------------------------------------

// Traces record every new position of the object they follow.
static void recompute_following_traces(FigObject* obj)
{
    for (int32_t i = 0; i < obj->dependent_count; ++i) {
        FigObject* d = obj->dependents[i];
        if ((obj_kind_traits(d->kind) & TRAIT_TRACE) && d->parents[0] == obj)
            obj_recompute(d);
    }
}

static void recompute_driven_actions(FigObject* obj)
{
    bool boolean = obj_is_boolean(obj);
    for (int32_t i = 0; i < obj->dependent_count; ++i) {
        FigObject* d = obj->dependents[i];
        if (!(obj_traits(d) & TRAIT_DRIVEN) || d->parent_count == 0 || d->parents[0] != obj)
            continue;
        obj_recompute(d);
        if (boolean)
            obj_follow_parent(d, obj);
        if (!obj->up_to_date)
            set_out_of_date(d);
    }
}

// Hidden points and glued texts are not drawn, so nobody would ask for them;
// they follow their geometric parent at once.
static void recompute_hidden_followers(FigObject* obj)
{
    // Without a host to say what is masked nothing counts as hidden, and
    // the dependents need not be read at all.
    if (!obj->list || !obj->list->callbacks.object_masked)
        return;
    for (int32_t i = 0; i < obj->dependent_count; ++i) {
        FigObject* d = obj->dependents[i];
        int masked = 0;
        if ((obj_traits(d) & (TRAIT_GLUED | TRAIT_POINT)) &&
            fig_cb_object_masked(obj->list, d, &masked) && masked)
            obj_recompute(d);
    }
}

// Whether an undefined result still counts as defined for the object.
[[gnu::noinline]] static bool undefined_counts_as_defined(FigObject* obj, uint32_t traits)
{
    if (NumberValue* number = obj_number_value(obj)) {
        number->status = NUMBER_UNDEFINED;
        return true;
    }
    // A glued label that still follows its object, a table cell and an axis
    // text show that they are undefined.
    if (traits & TRAIT_TEXT)
        return !((traits & TRAIT_GLUED) && !obj_label_is_released(obj)) && !(traits & TRAIT_CELL) &&
               !obj_is_axis_text(obj);
    return (traits & TRAIT_TRACE) != 0;
}

static int32_t side_steps_held = 0;

void obj_hold_side_steps(void)
{
    ++side_steps_held;
}

void obj_release_side_steps(void)
{
    if (side_steps_held > 0)
        --side_steps_held;
}

// What follows a recomputation beyond the object itself: traces, holders,
// driven actions and hidden followers, in that order.
[[gnu::noinline]] static void recompute_followers(FigObject* obj, bool defined, uint32_t traits)
{
    uint32_t marks = obj->dependent_marks;
    if (defined && (marks & DEP_MARK_TRACE))
        recompute_following_traces(obj);
    if (FigObject* container = obj_token_container(obj))
        obj_follow_member(container, obj);
    if (FigObject* calculator = obj_linked_calculator(obj))
        obj_follow_member(calculator, obj);
    if ((marks & DEP_MARK_ACTION) && obj_number_value(obj))
        recompute_driven_actions(obj);
    if ((traits & TRAIT_GEOMETRIC) && (marks & DEP_MARK_LABEL_POINT))
        recompute_hidden_followers(obj);
}

constexpr uint64_t kReadyAndDefined = OBJ_READY_AND_DEFINED;

// Whether anything can follow the object's recomputation: the marks of its
// dependents and its holders answer, so that most objects of a drag finish
// in a few tests. Hidden followers need a host that masks objects.
static inline bool has_followers(const FigObject* obj, uint32_t traits)
{
    uint32_t marks = obj->dependent_marks;
    // One test for the common case, that nothing can follow; the holder's
    // mark is set exactly while a container or a calculator is.
    constexpr uint32_t kFollowing = DEP_MARK_TRACE | DEP_MARK_ACTION | RECOMPUTE_MARK_HOLDER;
    if (!(marks & (kFollowing | DEP_MARK_LABEL_POINT)))
        return false;
    bool hidden = (traits & TRAIT_GEOMETRIC) && (marks & DEP_MARK_LABEL_POINT) && obj->list &&
                  obj->list->callbacks.object_masked;
    return hidden || (marks & kFollowing);
}

// Steps that follow the decision whether an object is defined. Inline in
// the recomputation loops: the common case (nothing refers to the object,
// nothing follows it) is a few tests.
// True when nothing ran after the object was marked up to date that could
// have marked it out of date again, so that the caller need not look.
static inline bool finish_recompute_traits(FigObject* obj, bool defined, uint32_t traits)
{
    if (!defined)
        defined = undefined_counts_as_defined(obj, traits);
    // Both flags in one store, so that a dependent's ready test, which reads
    // them as one word, is served from it at once.
    const int32_t flags[2] = {1, defined ? 1 : 0};
    static_assert(sizeof(FigObject::up_to_date) + sizeof(FigObject::defined) == sizeof flags, "two flags");
    std::memcpy(&obj->up_to_date, flags, sizeof flags);
    if (obj->rare)
        clear_referrers_current(obj);
    bool quiet = true;
    if ((traits & TRAIT_LINE) && line_extent_needs_update(obj)) {
        line_extent_update(obj);
        quiet = false;
    }

    if (!has_followers(obj, traits) || side_steps_held)
        return quiet;
    recompute_followers(obj, defined, traits);
    return false;
}

static inline void finish_recompute(FigObject* obj, bool defined)
{
    finish_recompute_traits(obj, defined, uint32_t(obj_kind_traits(obj->kind)));
}

// Sectors and the conics by foci are drawn in the metric of their
// coordinate system, which must then be orthonormal.
static bool needs_orthonormal_frame(FigObject* obj)
{
    return (obj_kind_traits(obj->kind) & TRAIT_ORTHONORMAL) != 0;
}

[[gnu::noinline]] static bool parent_undefined_counts(FigObject* obj, int32_t index)
{
    if ((obj_traits(obj) & TRAIT_DRIVER_MAY_FAIL) && index == 0)
        return false;
    if (obj_is_built_number(obj) && index > 0 && obj_get_build_subtype(obj) == SUB_INSIDE_COUNTER)
        return false;
    return true;
}

// Whether any parent from `from` on is undefined in a way that makes the
// object undefined.
[[gnu::noinline]] static bool undefined_parent_counts(FigObject* obj, int32_t from)
{
    for (int32_t i = from; i < obj->parent_count; ++i)
        if (!obj->parents[i]->defined && parent_undefined_counts(obj, i))
            return true;
    return false;
}

namespace {
enum RecomputeStage { STAGE_ENTER, STAGE_SOURCE, STAGE_CHECK, STAGE_PARENTS };
struct RecomputeFrame {
    FigObject* obj;
    int32_t stage;
    int32_t next_parent;
    int32_t waiting;
    int32_t undefined;
};
}  // namespace

// Brings the object up to date parents first, with an explicit stack so
// that long chains of objects need no deep recursion. A value-source chain
// that loops back would grow the stack past the number of objects: it fails
// instead. Kept apart from obj_recompute so that its common case stays small.
[[gnu::noinline]] static int recompute_with_parents(FigObject* obj)
{
    int32_t depth_limit = obj->list ? obj->list->count + 2 : 1 << 20;
    WorkStack<RecomputeFrame> stack;
    if (!stack.push({obj, STAGE_ENTER, 0, 0, 0}))
        return 0;
    int result = 0;
    while (!stack.empty()) {
        RecomputeFrame& f = stack.top();
        FigObject* o = f.obj;
        switch (f.stage) {
        case STAGE_ENTER: {
            if (o->up_to_date) {
                result = 1;
                stack.pop();
                continue;
            }
            FigObject* source = obj_value_source(o);
            if (!source) {
                f.stage = STAGE_CHECK;
                continue;
            }
            if (source == o || stack.count > depth_limit) {
                o->defined = 0;
                result = 0;
                stack.pop();
                continue;
            }
            f.stage = STAGE_SOURCE;
            if (!source->up_to_date) {
                if (!stack.push({source, STAGE_ENTER, 0, 0, 0}))
                    return 0;
                continue;
            }
            result = 1;
        }
            [[fallthrough]];
        case STAGE_SOURCE: {
            FigObject* source = obj_value_source(o);
            if (result != 1) {
                o->defined = 0;
                stack.pop();
                continue;
            }
            if (!source->defined) {
                finish_recompute(o, false);
                result = 1;
                stack.pop();
                continue;
            }
            if (obj_is_point(o) && obj_is_point(source)) {
                result = obj_point_copy_coords(o, source) ? 1 : 0;
                if (result)
                    finish_recompute(o, true);
                else
                    o->defined = 0;
                stack.pop();
                continue;
            }
            NumberValue* mine = obj_number_value(o);
            NumberValue* theirs = obj_number_value(source);
            if (mine && theirs) {
                *mine = *theirs;
                finish_recompute(o, true);
                result = 1;
                stack.pop();
                continue;
            }
            obj_set_value_source(o, nullptr);
            f.stage = STAGE_CHECK;
            continue;
        }
        case STAGE_CHECK:
            if (needs_orthonormal_frame(o)) {
                FigObject* cs = obj_find_coordsystem(o);
                if (cs && !(obj_is_defined(cs) && obj_coordsystem_is_orthonormal(cs))) {
                    finish_recompute(o, false);
                    result = 1;
                    stack.pop();
                    continue;
                }
            }
            f.stage = STAGE_PARENTS;
            f.next_parent = 0;
            continue;
        case STAGE_PARENTS: {
            if (f.waiting) {
                f.waiting = 0;
                if (result != 1) {
                    o->defined = 0;
                    stack.pop();
                    continue;
                }
                int32_t done = f.next_parent - 1;
                if (!o->parents[done]->defined && parent_undefined_counts(o, done))
                    f.undefined = 1;
            }
            bool pushed = false;
            while (f.next_parent < o->parent_count) {
                int32_t i = f.next_parent++;
                FigObject* parent = o->parents[i];
                if (!parent->up_to_date) {
                    f.waiting = 1;
                    if (!stack.push({parent, STAGE_ENTER, 0, 0, 0}))
                        return 0;
                    pushed = true;
                    break;
                }
                if (!parent->defined && parent_undefined_counts(o, i))
                    f.undefined = 1;
            }
            if (pushed)
                continue;
            bool defined = !f.undefined && obj_compute_by_kind(o) == 1;
            finish_recompute(o, defined);
            result = 1;
            stack.pop();
            continue;
        }
        }
    }
    return result;
}

// Most objects are reached with their parents already up to date: they
// are computed and finished here. READY_NOT, with nothing done, for the
// others; READY_QUIET when the object is surely still up to date after.
enum ReadyResult { READY_NOT = 0, READY_QUIET = 1, READY_FOLLOWED = 2 };

// recompute_when_ready for any object: host kinds, value sources, kinds
// that need an orthonormal frame, parents undefined or out of date.
[[gnu::noinline]] static int recompute_when_ready_general(FigObject* obj)
{
    // The kind is looked at once for its traits and its compute entry, as
    // obj_compute_by_kind would find it.
    int32_t kind = obj->kind;
    uint32_t traits = 0;
    int (*compute)(FigObject*) = nullptr;
    if (static_cast<uint32_t>(kind) <= static_cast<uint32_t>(KIND_LAST)) {
        traits = uint32_t(kKindTable.traits[kind]);
        compute = kKindCompute.compute[kind];
    } else if (kind >= KIND_HOST_FIRST) {
        compute = g_kind_host_compute;
    }
    if (obj_value_source(obj) || (traits & TRAIT_ORTHONORMAL))
        return READY_NOT;
    // The parents' readiness first; whether an undefined parent counts is
    // asked after the loop, so that the loop makes no call.
    FigObject* const* parents = obj->parents;
    int32_t count = obj->parent_count;
    int32_t first_undefined = -1;
    for (int32_t i = 0; i < count; ++i) {
        const FigObject* parent = parents[i];
        if (obj_ready_flags(parent) == kReadyAndDefined)
            continue;
        if (!parent->up_to_date)
            return READY_NOT;
        if (!parent->defined && first_undefined < 0)
            first_undefined = i;
    }
    bool undefined = first_undefined >= 0 && undefined_parent_counts(obj, first_undefined);
    return finish_recompute_traits(obj, !undefined && (compute ? compute(obj) : obj_compute_by_kind_row(obj)) == 1,
                                   traits)
               ? READY_QUIET
               : READY_FOLLOWED;
}

// The finishing steps of an object of a plain or host kind after a
// compute that answered undefined, or for an object that something refers
// to or that something may follow: finish_recompute_traits's own path.
[[gnu::noinline]] static int finish_when_ready_general(FigObject* obj, bool defined)
{
    return finish_recompute_traits(obj, defined, uint32_t(obj_kind_traits(obj->kind))) ? READY_QUIET
                                                                                       : READY_FOLLOWED;
}

// What can follow an object of a plain kind that the common path finishes:
// its line's extent, and hidden points and labels, which only a host that
// masks objects has (a line that carries points mostly has none).
static inline int finish_line_or_followers(FigObject* obj, uint32_t marks)
{
    bool quiet = true;
    if ((marks & RECOMPUTE_MARK_LINE_KIND) && line_extent_needs_update_of_line_kind(obj)) {
        line_extent_update(obj);
        quiet = false;
    }
    // The marks that led here rule out traces, actions and holders, so
    // only hidden followers are left, and only a host that masks objects
    // has them: a line or circle carrying points mostly stops at that.
    if ((marks & DEP_MARK_LABEL_POINT) && obj->list && obj->list->callbacks.object_masked) {
        uint32_t traits = uint32_t(obj_kind_traits(obj->kind));
        if (has_followers(obj, traits) && !side_steps_held) {
            recompute_followers(obj, true, traits);
            quiet = false;
        }
    }
    return quiet ? READY_QUIET : READY_FOLLOWED;
}

// Whether every parent is up to date and defined, with one compare: the
// two flags of each parent are 0 or 1, so every parent's word is
// kReadyAndDefined exactly when the AND of them all is. A flag of another
// value either sends the object to the general path, which answers the
// same, or passes only when every flag is odd, so set. Two parents (most
// objects) and one (a chain, a point on a line) need no loop.
static inline bool parents_ready_and_defined(const FigObject* obj)
{
    FigObject* const* parents = obj->parents;
    int32_t count = obj->parent_count;
    uint64_t all;
    if (count == 2) {
        all = obj_ready_flags(parents[0]) & obj_ready_flags(parents[1]);
    } else if (count == 1) {
        all = obj_ready_flags(parents[0]);
    } else {
        all = kReadyAndDefined;
        for (int32_t i = 0; i < count; ++i)
            all &= obj_ready_flags(parents[i]);
    }
    return all == kReadyAndDefined;
}

// The finish of an object of a plain kind whose compute succeeded, its
// recompute marks standing for the tests that finishing it needs. They are
// read after the compute, which may change them (one that caches the
// frames the object lies in makes its rare fields when there are several).
constexpr uint32_t kFinishGeneralMarks =
    RECOMPUTE_MARK_RARE | RECOMPUTE_MARK_HOLDER | DEP_MARK_TRACE | DEP_MARK_ACTION;
enum { FINISH_NOT_COMMON = -1 };

// The finish of the commonest objects: READY_QUIET for one that nothing
// follows, which touches nothing but the object; READY_FOLLOWED once a
// line's extent, the only thing that may follow it, is measured again;
// FINISH_NOT_COMMON, with nothing done, for the rest.
static inline int finish_plain_common(FigObject* obj, uint32_t marks)
{
    // One test for most objects, which nothing follows.
    if (!(marks & (kFinishGeneralMarks | RECOMPUTE_MARK_LINE_KIND | DEP_MARK_LABEL_POINT))) {
        std::memcpy(&obj->up_to_date, &kReadyAndDefined, sizeof kReadyAndDefined);
        return READY_QUIET;
    }
    // A line whose extent is the only thing that may follow it.
    if (!(marks & (kFinishGeneralMarks | DEP_MARK_LABEL_POINT))) {
        std::memcpy(&obj->up_to_date, &kReadyAndDefined, sizeof kReadyAndDefined);
        if (!line_extent_needs_update_of_line_kind(obj))
            return READY_QUIET;
        line_extent_update(obj);
        return READY_FOLLOWED;
    }
    return FINISH_NOT_COMMON;
}

// The rest of finish_plain_computed.
static inline int finish_plain_rest(FigObject* obj, uint32_t marks)
{
    if (marks & kFinishGeneralMarks)
        return finish_when_ready_general(obj, true);
    std::memcpy(&obj->up_to_date, &kReadyAndDefined, sizeof kReadyAndDefined);
    return finish_line_or_followers(obj, marks);
}

static inline int finish_plain_computed(FigObject* obj)
{
    uint32_t marks = obj->dependent_marks;
    int finished = finish_plain_common(obj, marks);
    return finished != FINISH_NOT_COMMON ? finished : finish_plain_rest(obj, marks);
}

// The common object of a drag (an engine kind with its own compute entry,
// or a host kind, with no value source, no frame to check, every parent up
// to date and defined) is computed here; everything else takes the general
// path, which answers the same. Two parents the test has just read are two
// objects: the kind's form for that case spares the compute its own tests
// of them.
template <bool Host>
static inline int recompute_plain(FigObject* obj)
{
    int (*compute)(FigObject*) = Host                    ? g_kind_host_compute
                                 : obj->parent_count == 2 ? kKindCompute.compute_of_two[obj->kind]
                                                          : kKindCompute.compute[obj->kind];
    if ((Host && !compute) || !parents_ready_and_defined(obj))
        return recompute_when_ready_general(obj);
    if (compute(obj) != 1)
        return finish_when_ready_general(obj, false);
    return finish_plain_computed(obj);
}

// Host kinds (tests, tools) apart from the engine's own, so that the scan
// of an engine figure makes no test for them.
[[gnu::noinline]] static int recompute_when_ready_other(FigObject* obj)
{
    if ((obj->dependent_marks & (RECOMPUTE_MARK_HOST_KIND | RECOMPUTE_MARK_VALUE_SOURCE)) == RECOMPUTE_MARK_HOST_KIND)
        return recompute_plain<true>(obj);
    return recompute_when_ready_general(obj);
}

static inline int recompute_when_ready(FigObject* obj)
{
    assert(obj_recompute_marks_agree(obj));
    if ((obj->dependent_marks & (RECOMPUTE_MARK_PLAIN_KIND | RECOMPUTE_MARK_VALUE_SOURCE)) !=
        RECOMPUTE_MARK_PLAIN_KIND)
        return recompute_when_ready_other(obj);
    return recompute_plain<false>(obj);
}

// The scan's step for an object out of date: recompute_when_ready, with
// the common object's path, of an engine kind or a host kind, written for
// the scan.
template <bool Shortcut>
static inline int recompute_scan_step(FigObject* obj)
{
    if (!Shortcut)
        return recompute_when_ready(obj);
    assert(obj_recompute_marks_agree(obj));
    // The two kind marks never come together.
    switch (obj->dependent_marks &
            (RECOMPUTE_MARK_PLAIN_KIND | RECOMPUTE_MARK_HOST_KIND | RECOMPUTE_MARK_VALUE_SOURCE)) {
    case RECOMPUTE_MARK_PLAIN_KIND: return recompute_plain<false>(obj);
    case RECOMPUTE_MARK_HOST_KIND: return recompute_plain<true>(obj);
    default: return recompute_when_ready_general(obj);
    }
}

static bool scan_shortcut_on = true;

void obj_use_scan_shortcut(int on)
{
    scan_shortcut_on = on != 0;
}

int obj_recompute(FigObject* obj)
{
    if (!obj)
        return 0;
    if (obj->up_to_date || recompute_when_ready(obj))
        return 1;
    return recompute_with_parents(obj);
}

void obj_recompute_from(FigObject* o)
{
    for (; o; o = o->next)
        if (!o->up_to_date && !recompute_when_ready(o))
            recompute_with_parents(o);
}

// The records of a list this long no longer stay in the processor's
// caches from one step of a drag to the next, so the scan asks for them
// early; for a shorter list that would be work for nothing.
constexpr int32_t PREFETCH_FROM_COUNT = 4096;

// What the scan does with an object it meets once its step has answered
// `ready` (out of date when met): takes it off the queue by its slot when
// it is up to date. The number of objects so taken off, 0 or 1.
template <bool Shortcut>
static inline int32_t scan_finish(FigObject* o, int ready)
{
    if (Shortcut && ready == READY_QUIET) {
        // Out of date when met, so queued (its slot need not be read),
        // unless the queue lost an object, after which
        // queue_forget_taken does not go by the count.
        o->queue_slot = 0;
        return 1;
    }
    if (ready != READY_QUIET) {
        if (ready == READY_NOT)
            recompute_with_parents(o);
        if (!o->up_to_date)
            return 0;
    }
    int32_t taken = o->queue_slot != 0;
    o->queue_slot = 0;
    return taken;
}

// An object the scan meets up to date: brought up to date ahead of its
// turn (a line's extent measures the points on it first), its entry goes
// too, or the queue would be rebuilt from the whole list after every step.
static inline int32_t scan_pass_up_to_date(FigObject* o)
{
    if (!o->queue_slot)
        return 0;
    o->queue_slot = 0;
    return 1;
}

// Every object the scan meets belongs to the list (a list's order links
// only its own objects). An object brought up to date leaves the queue by
// its own slot alone; its entry stays until the scan ends (see
// queue_forget_taken). The number of objects so taken off. `meet` is told
// of each object the scan does anything with (out of date, or still
// queued), before it does.
template <bool Prefetch, bool Shortcut, class Meet>
static inline int32_t scan_list(FigObject* o, Meet meet)
{
    int32_t taken = 0;
    for (; o; o = o->next) {
        if (Prefetch)
            obj_prefetch_ahead(o);
        // Out-of-date objects come in runs (a drag's construction was
        // built in one go), and those the scan computes read their data.
        if (Prefetch && !o->up_to_date)
            obj_prefetch_kind_data_ahead(o);
        if (o->up_to_date) {
            if (o->queue_slot)
                meet(o);
            taken += scan_pass_up_to_date(o);
            continue;
        }
        meet(o);
        taken += scan_finish<Shortcut>(o, recompute_scan_step<Shortcut>(o));
    }
    return taken;
}

template <bool Prefetch, bool Shortcut>
static int32_t recompute_scan_dequeuing(FigObject* o)
{
    return scan_list<Prefetch, Shortcut>(o, [](FigObject*) {});
}

// ---- A drag's plan -------------------------------------------------------------

// A drag brings the same objects up to date on every step, from the same
// queue, while most of the list stays up to date. A scan after objects
// were marked changed notes the queue and the objects it takes, in list
// order; a later scan that starts from that very queue, no link of the
// list edited since, takes those objects alone. That is
// the scan's own work: every out-of-date object is queued (the queue lost
// none), so an object not in the note is up to date and unqueued, which
// the scan would pass over, and no link edit means the list keeps the
// note's order. Each noted object is met as the scan meets it; for one
// whose kind computes from its parents' coordinates, where its parents
// keep them is noted too, and the common path computes from there. Once
// something is queued or a link is edited while the plan runs, the rest of
// the list goes to the scan, from where the plan stood.
static bool scan_plan_on = true;

void obj_use_scan_plan(int on)
{
    scan_plan_on = on != 0;
}

// Whether the scan of `list` from its first object can start from (or
// note) a plan: the queue holds every out-of-date object, once, with no
// holes.
static inline bool scan_plan_applies(const ObjectList* list)
{
    return scan_plan_on && scan_shortcut_on && list->walk_scratch && !list->queue_lost &&
           list->queue_live == list->queue_length;
}

static bool scan_plan_fits(const ScanPlan& plan, const ObjectList* list)
{
    return plan.held && plan.graph_edits == list->graph_edits && plan.queue.count == list->queue_length &&
           std::memcmp(plan.queue.items, list->queue, sizeof(FigObject*) * size_t(list->queue_length)) == 0;
}

// The flags a plan's entry reads for a parent it does not have: both set.
alignas(8) static const int32_t kAlwaysReady[2] = {1, 1};
static_assert(sizeof kAlwaysReady == sizeof kReadyAndDefined, "two flags make the word");

// Notes the object the scan is about to meet: its kind's computation from
// coordinates when it has one and every parent is a point. Whether it has.
static inline bool plan_note(ScanPlan& plan, FigObject* o)
{
    ScanPlan::Entry& e = plan.entries.items[plan.entries.count++];
    e.obj = o;
    e.direct = 0;
    e.kind = 0;
    int32_t count = o->parent_count;
    e.parent_count = static_cast<uint8_t>(count);
    if (count < 1 || count > 3 || static_cast<uint32_t>(o->kind) > static_cast<uint32_t>(KIND_LAST) ||
        !kKindCompute.compute_at[o->kind])
        return false;
    for (int32_t i = 0; i < count; ++i) {
        // Points whose coordinates lie in their own record, where they stay.
        FigObject* parent = o->parents[i];
        if (!parent || static_cast<uint32_t>(parent->kind) > static_cast<uint32_t>(KIND_BUILT_POINT))
            return false;
        const Vec2* at = obj_point_coords_of_object(parent);
        if (!at)
            return false;
        e.ready[i] = &parent->up_to_date;
        e.at[i] = at;
    }
    for (int32_t i = count; i < 3; ++i)
        e.ready[i] = kAlwaysReady;
    static_assert(KIND_LAST <= UINT16_MAX, "a kind fits an entry");
    e.kind = static_cast<uint16_t>(o->kind);
    e.direct = 1;
    return true;
}

// The scan from the list's first object, noting what it does; the note
// is kept when nothing was queued and no link was edited meanwhile, and
// when half the objects or more compute from their parents' coordinates:
// for the rest the plan saves only the walk over the list, which its
// checks after each of them cost back.
template <bool Prefetch>
static int32_t plan_note_scan(ScanPlan& plan, ObjectList* list)
{
    plan.held = false;
    int32_t length = list->queue_length;
    plan.queue.clear();
    plan.entries.clear();
    if (!plan.queue.reserve(length) || !plan.entries.reserve(length))
        return recompute_scan_dequeuing<Prefetch, true>(list->first);
    std::memcpy(plan.queue.items, list->queue, sizeof(FigObject*) * size_t(length));
    plan.queue.count = length;
    uint32_t edits = list->graph_edits;
    int32_t direct = 0;
    bool whole = true;
    int32_t taken = scan_list<Prefetch, true>(list->first, [&](FigObject* o) {
        if (whole && plan.entries.count < length && list->queue_length == length && list->graph_edits == edits)
            direct += plan_note(plan, o);
        else
            whole = false;
    });
    plan.graph_edits = edits;
    whole = whole && list->queue_length == length && list->graph_edits == edits;
    plan.held = whole && direct * 2 >= plan.entries.count;
    // Not noted again until a link is edited.
    plan.poor = whole && !plan.held;
    return taken;
}

// The common path for a noted object out of date when met, computed from
// its parents' coordinates: an engine kind with no value source whose
// parents are all up to date and defined. PLAN_NOT when it does not serve
// (nothing is done then); PLAN_QUIET when the object is up to date and
// defined and nothing follows it, as recompute_plain leaves it; otherwise
// what the finish answers.
enum { PLAN_NOT = -1, PLAN_QUIET = -2 };

static inline int plan_direct(const ScanPlan::Entry& e)
{
    FigObject* o = e.obj;
    uint32_t marks = o->dependent_marks;
    constexpr uint32_t kinds = RECOMPUTE_MARK_PLAIN_KIND | RECOMPUTE_MARK_HOST_KIND | RECOMPUTE_MARK_VALUE_SOURCE;
    if ((marks & kinds) != RECOMPUTE_MARK_PLAIN_KIND)
        return PLAN_NOT;
    assert(obj_recompute_marks_agree(o) && o->kind == e.kind);
    if ((obj_ready_flags_at(e.ready[0]) & obj_ready_flags_at(e.ready[1]) & obj_ready_flags_at(e.ready[2])) !=
        kReadyAndDefined)
        return PLAN_NOT;
    int32_t count = e.parent_count;
    // A plain kind is an engine kind (RECOMPUTE_MARK_PLAIN_KIND).
    int done = kKindCompute.compute_at[e.kind](o, e.at, count);
    if (done < 0)
        return PLAN_NOT;
    if (done != 1)
        return finish_when_ready_general(o, false);
    // finish_plain_computed, with its quiet end told apart.
    marks = o->dependent_marks;
    int finished = finish_plain_common(o, marks);
    if (finished == READY_QUIET)
        return PLAN_QUIET;
    return finished != FINISH_NOT_COMMON ? finished : finish_plain_rest(o, marks);
}

// Runs a plan that fits the queue; the rest of the list goes to the scan
// once something is queued or a link is edited. In a large figure the
// object a few entries on is asked for early.
template <bool Prefetch>
static int32_t plan_run(const ScanPlan& plan, ObjectList* list)
{
    constexpr int32_t kAhead = 8;
    const int32_t length = list->queue_length;
    const uint32_t edits = list->graph_edits;
    int32_t taken = 0;
    const ScanPlan::Entry* end = plan.entries.items + plan.entries.count;
    for (const ScanPlan::Entry* e = plan.entries.items; e != end; ++e) {
        FigObject* o = e->obj;
        if (Prefetch && end - e > kAhead)
            obj_prefetch_for_compute(e[kAhead].obj, !e[kAhead].direct);
        if (o->up_to_date) {
            taken += scan_pass_up_to_date(o);
            continue;
        }
        int ready = e->direct ? plan_direct(*e) : PLAN_NOT;
        if (ready == PLAN_QUIET) {
            // Out of date when met, so queued.
            o->queue_slot = 0;
            ++taken;
            continue;
        }
        taken += scan_finish<true>(o, ready == PLAN_NOT ? recompute_scan_step<true>(o) : ready);
        if (list->queue_length != length || list->graph_edits != edits || list->queue_lost)
            return taken + recompute_scan_dequeuing<Prefetch, true>(o->next);
    }
    return taken;
}

template <bool Prefetch>
static int32_t recompute_scan_planned(ObjectList* list)
{
    ScanPlan& plan = list->walk_scratch->plan;
    if (scan_plan_fits(plan, list)) {
        plan.followed = true;
        return plan_run<Prefetch>(plan, list);
    }
    // A scan after objects were marked changed (a step of a drag, its
    // first one included) is noted; one after objects were only made, or
    // after a note that no scan followed (the marks of a step start from
    // several queues in turn), is not.
    bool marked = plan.marks != plan.marks_noted;
    plan.marks_noted = plan.marks;
    bool unfollowed = plan.held && !plan.followed;
    bool poor = plan.poor && plan.graph_edits == list->graph_edits;
    plan.held = false;
    if (marked && !unfollowed && !poor) {
        plan.followed = false;
        return plan_note_scan<Prefetch>(plan, list);
    }
    return recompute_scan_dequeuing<Prefetch, true>(list->first);
}

// After a scan took `taken` objects off the queue by their slots: each of
// them left one entry behind. When they were all the queue held, the queue
// is empty at once, which is a drag's common case; otherwise, or once the
// queue lost an object (the count may then take one that had no entry),
// the objects still queued (those that stayed or came back out of date)
// are queued again in list order, which is the order a pass over the
// queue takes them in anyway. The list, not the entries, is read, since an
// object deleted during the scan may have left an entry behind.
static void queue_forget_taken(ObjectList* list, int32_t taken)
{
    list->queue_live -= taken;
    int32_t kept = 0;
    if (list->queue_live > 0 || list->queue_lost) {
        for (FigObject* o = list->first; o; o = o->next) {
            if (o->queue_slot) {
                list->queue[kept] = o;
                o->queue_slot = ++kept;
            }
        }
    }
    list->queue_length = kept;
    list->queue_live = kept;
}

void obj_recompute_from_dequeuing(FigObject* o)
{
    ObjectList* list = o ? o->list : nullptr;
    // Inside another pass over the queue that pass owns the entries.
    if (!list || list->queue_pass) {
        obj_recompute_from(o);
        return;
    }
    // Held as a pass while entries are left behind, so that nothing
    // compacts or walks the queue before they are forgotten: a request to
    // bring the list up to date from inside the scan scans without it.
    list->queue_pass = 1;
    int32_t taken;
    bool large = list->count >= PREFETCH_FROM_COUNT;
    if (o == list->first && scan_plan_applies(list))
        taken = large ? recompute_scan_planned<true>(list) : recompute_scan_planned<false>(list);
    else if (large)
        taken = scan_shortcut_on ? recompute_scan_dequeuing<true, true>(o) : recompute_scan_dequeuing<true, false>(o);
    else
        taken = scan_shortcut_on ? recompute_scan_dequeuing<false, true>(o) : recompute_scan_dequeuing<false, false>(o);
    list->queue_pass = 0;
    queue_forget_taken(list, taken);
}

// ---- Ancestry --------------------------------------------------------------------------

bool obj_is_ancestor_of(FigObject* ancestor, FigObject* obj, int include_self)
{
    if (!ancestor || !obj || ancestor->dependent_count == 0)
        return false;
    if (obj == ancestor)
        return include_self != 0;
    WorkStack<FigObject*> stack;
    PtrSet visited;
    stack.push(obj);
    visited.insert(obj);
    while (!stack.empty()) {
        FigObject* o = stack.pop();
        for (int32_t i = 0; i < o->parent_count; ++i) {
            FigObject* parent = o->parents[i];
            if (parent == ancestor)
                return true;
            if (parent->dependent_count > 0 && visited.insert(parent) == 1)
                stack.push(parent);
        }
    }
    return false;
}

bool obj_depends_on(FigObject* obj, FigObject* ancestor)
{
    if (!obj || !ancestor || ancestor->dependent_count == 0)
        return false;
    for (int32_t i = 0; i < obj->parent_count; ++i)
        if (obj_is_ancestor_of(ancestor, obj->parents[i], 1))
            return true;
    return false;
}

// ---- Validity, merging and copying -----------------------------------------------------------

int obj_parents_valid(FigObject* obj)
{
    if (!obj)
        return -1;
    return obj_parents_valid_by_kind(obj);
}

// The first pair of the survivor's dependents that are equal constructions.
static bool find_duplicate_pair(FigObject* survivor, int32_t* out_i, int32_t* out_j)
{
    for (int32_t i = 0; i < survivor->dependent_count; ++i)
        for (int32_t j = i + 1; j < survivor->dependent_count; ++j)
            if (obj_same_construction(survivor->dependents[i], survivor->dependents[j])) {
                *out_i = i;
                *out_j = j;
                return true;
            }
    return false;
}

int obj_merge_into(FigObject* survivor, FigObject* merged, ObjMergeNoticeFn notice, ObjCleanupFn cleanup,
                   void* user_data, FigObject* kept_dependent)
{
    if (!survivor || !merged || survivor == merged || survivor->list != merged->list ||
        obj_depends_on(survivor, merged))
        return 0;
    ObjectList* list = survivor->list;

    if (merged->dependent_count > 0) {
        // Entries in the block's room are read before any kept one is
        // written back there: a write lands at or before the entry read.
        FigObject** moving = merged->dependents;
        bool moving_in_room = obj_dependents_in_room(merged);
        int32_t moving_count = merged->dependent_count;
        obj_note_graph_edit(merged);
        merged->dependents = nullptr;
        merged->dependent_count = 0;
        for (int32_t i = 0; i < moving_count; ++i) {
            FigObject* d = moving[i];
            if (d == kept_dependent) {
                obj_dependents_append(merged, d);
                continue;
            }
            obj_dependents_append(survivor, d);
            obj_note_dependent(survivor, d);
            for (int32_t k = 0; k < d->parent_count; ++k)
                if (d->parents[k] == merged)
                    d->parents[k] = survivor;
            obj_forget_coordsystems_below(d);
            obj_mark_changed(d);
        }
        if (!moving_in_room)
            mem_free(moving);
    }

    for (bool deleted = true; deleted;) {
        deleted = false;
        for (int32_t i = 0; i < survivor->dependent_count; ++i) {
            FigObject* d = survivor->dependents[i];
            if (obj_parents_valid(d) == 0) {
                obj_delete_and_clear(list, user_data, cleanup, &d);
                deleted = true;
                break;
            }
        }
    }

    int32_t i = 0;
    int32_t j = 0;
    while (find_duplicate_pair(survivor, &i, &j)) {
        FigObject* earlier = survivor->dependents[i];
        FigObject* later = survivor->dependents[j];
        obj_merge_into(earlier, later, notice, cleanup, user_data, nullptr);
        if (notice)
            notice(earlier, later, user_data);
        obj_delete(list, &later, cleanup, user_data);
    }
    return 1;
}

static int copy_family_data(FigObject* dst, FigObject* src)
{
    uint32_t traits = obj_traits(src);
    if (traits & TRAIT_NUMBER_COPY) {
        NumberValue* to = obj_number_value(dst);
        NumberValue* from = obj_number_value(src);
        if (!to || !from)
            return 0;
        int32_t decimals = to->decimals;
        *to = *from;
        to->decimals = decimals;
        return 1;
    }
    if (traits & TRAIT_COPY_NOTHING)
        return 1;
    return obj_copy_data_by_kind(dst, src);
}

int obj_copy_data(FigObject* dst, FigObject* src, int with_content, int update_parents, int number_mode,
                  int with_extras)
{
    if (!dst || !src)
        return 0;
    int32_t dst_hold = 0;
    int32_t src_hold = 0;
    obj_list_get_hold(&dst_hold, dst->list);
    obj_list_get_hold(&src_hold, src->list);
    obj_list_set_hold(dst->list, 1);
    obj_list_set_hold(src->list, 1);

    int ok = copy_family_data(dst, src) && obj_copy_extras_by_kind(dst, src, with_content, number_mode, with_extras);
    if (update_parents) {
        if (ok)
            ok = obj_place_like_by_kind(dst, src);
        if (ok) {
            obj_mark_changed(dst);
            for (int32_t i = 0; i < dst->parent_count; ++i)
                obj_mark_changed(dst->parents[i]);
        }
        dst->up_to_date = 1;
        dst->defined = ok ? 1 : 0;
    }

    obj_list_set_hold(src->list, src_hold);
    obj_list_set_hold(dst->list, dst_hold);
    return ok ? 1 : 0;
}

// ---- Action values -------------------------------------------------------------------------

// Sets one of the rare texts; clearing one of an object without rare
// fields makes none.
static int set_rare_text(FigObject* obj, char* ObjectRare::*field, const char* text)
{
    if (!obj)
        return 0;
    if (!text && !obj->rare)
        return 1;
    ObjectRare* rare = obj_rare_make(obj);
    return rare ? str_assign(&(rare->*field), text) : 0;
}

int obj_set_action_value_text(FigObject* obj, const char* text)
{
    return set_rare_text(obj, &ObjectRare::action_value_text, text);
}

int obj_set_action_value_raw(FigObject* obj, const char* text)
{
    return set_rare_text(obj, &ObjectRare::action_value_raw, text);
}

// ---- References ------------------------------------------------------------------------------

bool obj_references_reach(FigObject* obj, FigObject* start, int include_start)
{
    if (!obj || !start || obj_referrer_count(obj) == 0)
        return false;
    if (obj == start)
        return include_start != 0;
    WorkStack<FigObject*> stack;
    PtrSet visited;
    stack.push(start);
    visited.insert(start);
    while (!stack.empty()) {
        FigObject* o = stack.pop();
        for (int32_t i = 0; i < obj_reference_count(o); ++i) {
            FigObject* target = obj_references(o)[i].target;
            if (target == obj)
                return true;
            if (visited.insert(target) == 1)
                stack.push(target);
        }
    }
    return false;
}

static int32_t find_entry(const FigObject* holder, const FigObject* target)
{
    for (int32_t i = 0; i < obj_reference_count(holder); ++i)
        if (obj_references(holder)[i].target == target)
            return i;
    return -1;
}

static bool lists_referrer(const FigObject* target, const FigObject* holder)
{
    for (int32_t i = 0; i < obj_referrer_count(target); ++i)
        if (obj_referrers(target)[i] == holder)
            return true;
    return false;
}

static bool slot_used(const FigObject* holder, int32_t slot)
{
    for (int32_t i = 0; i < obj_reference_count(holder); ++i)
        if (obj_references(holder)[i].slot == slot)
            return true;
    return false;
}

int obj_add_reference(FigObject* target, FigObject* holder, int32_t* inout_slot)
{
    int32_t requested = inout_slot ? *inout_slot : 0;
    if (inout_slot)
        *inout_slot = -1;
    if (!target || !holder || target == holder)
        return REF_INVALID;
    if (obj_referrer_count(holder) > 0) {
        for (int32_t i = 0; i < obj_reference_count(target); ++i)
            if (obj_references_reach(holder, obj_references(target)[i].target, 1))
                return REF_CYCLE;
    }
    int32_t entry = find_entry(holder, target);
    bool listed = lists_referrer(target, holder);
    if (entry >= 0 && listed) {
        if (inout_slot)
            *inout_slot = obj_references(holder)[entry].slot;
        return REF_EXISTS;
    }
    if (entry >= 0 || listed)
        return REF_INCONSISTENT;

    int32_t slot = requested;
    if (slot > 0) {
        if (slot_used(holder, slot))
            return REF_SLOT_USED;
    } else {
        slot = 1;
        while (slot_used(holder, slot))
            ++slot;
    }
    ObjectRare* held = obj_rare_make(holder);
    ObjectRare* listing = obj_rare_make(target);
    if (!held || !listing)
        return REF_INVALID;
    void* grown = mem_realloc(sizeof(ReferenceEntry) * (held->reference_count + 1), held->references);
    if (!grown)
        return REF_INVALID;
    held->references = static_cast<ReferenceEntry*>(grown);
    if (!ptr_list_append(&listing->referrer_count, &listing->referrers, holder))
        return REF_INVALID;
    held->references[held->reference_count++] = ReferenceEntry{slot, target, nullptr};
    holder->details->refs_current = 0;
    if (inout_slot)
        *inout_slot = slot;
    return REF_ADDED;
}

int obj_remove_reference(FigObject* holder, FigObject* target)
{
    if (!holder || !target || holder == target)
        return -1;
    bool removed = false;
    if (ObjectRare* listing = target->rare) {
        int32_t before = listing->referrer_count;
        ptr_list_remove(&listing->referrer_count, &listing->referrers, holder);
        removed = listing->referrer_count != before;
    }
    if (ObjectRare* held = holder->rare) {
        int32_t kept = 0;
        for (int32_t i = 0; i < held->reference_count; ++i) {
            ReferenceEntry& e = held->references[i];
            if (e.target == target) {
                mem_free(e.extra);
                removed = true;
            } else {
                held->references[kept++] = e;
            }
        }
        held->reference_count = kept;
        if (kept == 0)
            mem_free_and_null(&held->references);
    }
    if (!removed)
        return 0;
    holder->details->refs_current = 0;
    return 1;
}

int obj_remove_references(FigObject* holder)
{
    if (!holder)
        return 0;
    while (obj_reference_count(holder) > 0)
        if (obj_remove_reference(holder, obj_references(holder)[0].target) != 1)
            return 0;
    return 1;
}

int obj_remove_referrers(FigObject* target)
{
    if (!target)
        return 0;
    while (obj_referrer_count(target) > 0)
        if (obj_remove_reference(obj_referrers(target)[0], target) != 1)
            return 0;
    return 1;
}

int obj_retarget_reference(FigObject* new_target, int32_t slot, FigObject* holder)
{
    if (!new_target || !holder || new_target == holder)
        return 0;
    bool found = false;
    for (int32_t i = 0; i < obj_reference_count(holder); ++i) {
        ReferenceEntry& e = holder->rare->references[i];
        if (e.slot != slot)
            continue;
        found = true;
        if (e.target == new_target)
            continue;
        FigObject* old_target = e.target;
        e.target = new_target;
        if (find_entry(holder, old_target) < 0 && old_target->rare)
            ptr_list_remove(&old_target->rare->referrer_count, &old_target->rare->referrers, holder);
        if (!lists_referrer(new_target, holder)) {
            ObjectRare* listing = obj_rare_make(new_target);
            if (!listing || !ptr_list_append(&listing->referrer_count, &listing->referrers, holder))
                return 0;
        }
        holder->details->refs_current = 0;
    }
    return found ? 1 : 0;
}

FigObject* obj_reference_at(int32_t index, const FigObject* holder)
{
    if (!holder || index < 0 || index >= obj_reference_count(holder))
        return nullptr;
    return obj_references(holder)[index].target;
}

FigObject* obj_reference_by_slot(const FigObject* holder, int32_t slot)
{
    if (!holder)
        return nullptr;
    for (int32_t i = 0; i < obj_reference_count(holder); ++i)
        if (obj_references(holder)[i].slot == slot)
            return obj_references(holder)[i].target;
    return nullptr;
}

int obj_find_reference_slot(const FigObject* holder, const FigObject* target, int32_t* out_slot)
{
    if (out_slot)
        *out_slot = 0;
    if (!holder || !target)
        return 0;
    int32_t entry = find_entry(holder, target);
    if (entry < 0)
        return 0;
    if (out_slot)
        *out_slot = obj_references(holder)[entry].slot;
    return 1;
}

FigObject* obj_referrer_at(int32_t index, const FigObject* target)
{
    if (!target || index < 0 || index >= obj_referrer_count(target))
        return nullptr;
    return obj_referrers(target)[index];
}

int obj_get_refs_current(int32_t* out, const FigObject* obj)
{
    if (!out || !obj)
        return 0;
    *out = obj->details->refs_current;
    return 1;
}
