// The object record: a common header managed by the kernel, followed in the
// same allocation by the kind data that the module of the object's kind
// manages.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "kernel/object_kinds.h"

struct FigObject;
struct ObjectList;
struct ObjectPool;
struct ObjectState;
struct ObjectStyle;
struct KeyValueList;
struct ObjectRare;

// A reference from a holder object to a target under a slot number (texts
// showing other objects' values).
struct ReferenceEntry {
    int32_t slot;       // at least 1, unique within the holder
    FigObject* target;
    void* extra;        // owned; freed when the entry is removed
};

enum { OBJ_CS_CACHE_SIZE = 10 };

// What few objects ever set, apart from the header so that every record
// stays small: made the first time one of its fields is set, freed with
// the object. An object without it reads as all zero.
struct ObjectRare {
    FigObject** cs_cache_rest;       // owned, room for OBJ_CS_CACHE_SIZE − 1 (see FigObject::cs_cache_first)
    FigObject* action_value_source;  // the number an action object's value is taken from
    char* action_value_text;         // owned
    char* action_value_raw;          // owned
    int32_t sequence_built;          // the sequence being recorded when the object was built; 0 none
    int32_t sequence_mark;           // the sequence the recorder ties the object to; 0 none
    // The references a text holds to the objects whose values it shows,
    // and the texts that hold one to this object (one entry per holder).
    ReferenceEntry* references;      // owned
    FigObject** referrers;           // owned
    int32_t reference_count;
    int32_t referrer_count;
    KeyValueList* properties;        // owned
    char* action_script;             // owned
    int32_t written_mark;            // export mark: a text written with only_marked keeps the objects marked 1
    int32_t pick_count;              // times picked by the running tool
    int32_t sequence_brought;        // the played sequence whose stage text brought the object in; 0 none
    int32_t sequence_bound;          // 1 while the played sequence holds the object bound for its stage
    // Set through obj_set_value_source, obj_set_token_container and
    // obj_set_linked_calculator, which keep the marks that tell a drag
    // whether to look here.
    FigObject* value_source;         // the object whose value this one takes
    FigObject* container;            // container holding this object as a token
    FigObject* calculator;           // linked calculator
};

// What an object keeps that a drag's walks never read: its name, style,
// layers and view state. Made with the record by obj_new, in a part of the
// list's pool of its own, so that the records a drag passes over hold only
// what it reads and lie closer together.
struct ObjectDetails {
    char* name;
    ObjectStyle* style;
    ObjectState* view_state;    // made by the figure; what it owns is not freed by obj_delete
    int32_t* layers;            // owned, or layer_first when that holds the only one
    int32_t layer_count;
    int32_t layer_first;        // room for one layer, the common case
    int32_t text_number;
    int32_t refs_current;
};

struct FigObject {
    // The flags that a drag writes on every object it reaches, and the
    // marks read with them, end the header in 16 bytes of their own, right
    // before the kind data: records are aligned to 16 bytes, so those
    // flags never straddle two cache lines, and a compute that writes the
    // kind data finds them in the line before or the same one. Marking an
    // object out of date from a drag's remembered walk touches that one
    // line alone. What the graph's walks read besides comes first, then the
    // frames' cache and the block's bookkeeping, which no drag reads.
    ObjectList* list;           // owning list; null while unlinked
    FigObject* next;            // creation (draw) order
    FigObject** dependents;     // one entry per occurrence among their parents; owned, or in the block's room
    FigObject* composite;       // owning group, fraction or question group
    ObjectRare* rare;           // owned; null until one of its fields is set
    int32_t kind;               // ObjectKind
    int32_t dependent_count;
    FigObject** parents;        // construction order; owned, or in the record's block when made by obj_new
    int32_t parent_count;
    uint32_t order_key;         // rises along the list; renumbered after moves
    // The cached coordinate systems the object lies in: the first, and the
    // others in the rare record's block, made the first time a list of two
    // or more is cached; most objects lie in one system or none. Whether
    // the cache is valid and its count lie beside the flags below: the
    // computes of lines and circles ask them on every step.
    FigObject* cs_cache_first;
    int32_t id;                 // unique within the list; 0 until assigned
    uint32_t state;             // ObjectStateBits
    // Bookkeeping of the record's block: the size of the block, the size of
    // header and kind data rounded for alignment, and the pool of the list
    // it was made in (zeros and null for a record not made by obj_new). The
    // parents given to obj_new follow the kind data; the dependents' room
    // ends the block. The view state the figure gives an object is a block
    // of the pool's side part, like the details, made when the figure first
    // shows the object, so that records no figure shows carry no room for
    // one.
    uint32_t block_size;
    uint16_t data_size;
    uint8_t keepdup_mark;
    uint8_t dependent_room;     // slots for dependents at the end of the block (obj_new), used before a heap array
    ObjectPool* pool;
    ObjectDetails* details;     // made with the record; never null for a record in use
    int32_t cs_cache_valid;
    int32_t cs_cache_count;
    // What a drag writes.
    int32_t up_to_date;         // cleared only by the graph's invalidation, which queues the object
    int32_t defined;
    // Bookkeeping of the kernel's graph, never stored.
    int32_t queue_slot;         // 1 + index in the list's out-of-date queue; 0 when not queued
    uint32_t dependent_marks;   // DependentMarks of what has been linked below this object
};

// Where the flags a drag writes lie in the header.
constexpr size_t OBJ_FLAGS_AT = offsetof(FigObject, up_to_date);
static_assert(OBJ_FLAGS_AT % 16 == 0 && alignof(std::max_align_t) % 16 == 0 &&
                  offsetof(FigObject, dependent_marks) + sizeof(uint32_t) == OBJ_FLAGS_AT + 16,
              "the flags fill 16 bytes aligned to 16");
static_assert(sizeof(FigObject) == 128 && OBJ_FLAGS_AT + 16 == sizeof(FigObject),
              "the header is two lines, the flags at its end");
static_assert(offsetof(FigObject, parents) % alignof(FigObject*) == 0 &&
                  offsetof(FigObject, cs_cache_first) % alignof(FigObject*) == 0 &&
                  offsetof(FigObject, pool) % alignof(FigObject*) == 0,
              "pointers stay aligned");

// What kinds of dependents an object has had since it was created. A mark is
// set when such a dependent is linked to the object and left set when it
// goes, so a clear mark means "none", a set one "perhaps".
enum DependentMarks : uint32_t {
    DEP_MARK_TRACE = 0x1,        // a trace (it may follow the object)
    DEP_MARK_ACTION = 0x2,       // an action (the object may drive it)
    DEP_MARK_LABEL_POINT = 0x4,  // a glued text or a point (recomputed at once when hidden)
    DEP_MARK_STRETCHER = 0x8,    // a point on a line or a built line (it may stretch a line's extent)
};

// What an object's own recomputation must look at beyond its compute, kept
// in the upper bits of dependent_marks beside its dependents' marks, so that
// the common object of a drag is told apart with one test. Kept by obj_new,
// obj_rare_make, obj_set_value_source, obj_set_token_container and
// obj_set_linked_calculator: value_source, container and calculator are
// set through those, never written directly.
enum RecomputeMarks : uint32_t {
    RECOMPUTE_MARK_PLAIN_KIND = 0x100,    // an engine kind with its own compute entry and no frame to check
    RECOMPUTE_MARK_VALUE_SOURCE = 0x200,  // value_source is set
    RECOMPUTE_MARK_RARE = 0x400,          // the rare fields are made
    RECOMPUTE_MARK_HOLDER = 0x800,        // container or calculator is set
    RECOMPUTE_MARK_LINE_KIND = 0x1000,    // with the plain kind's: a kind with line data, whose extent may follow
    RECOMPUTE_MARK_HOST_KIND = 0x2000,    // a host kind, computed through the host's registered row
};

// n rounded up to the alignment of any type. Kind data starts at the
// header's size so rounded.
constexpr size_t obj_align_up(size_t n)
{
    return (n + alignof(std::max_align_t) - 1) & ~(alignof(std::max_align_t) - 1);
}
constexpr size_t OBJ_HEADER_SIZE = obj_align_up(sizeof(FigObject));

// A macro instance's kind data is its result index, then its family's data.
struct MacroInstanceHead {
    int32_t result_index;
};
constexpr size_t OBJ_MACRO_HEAD_SIZE = obj_align_up(sizeof(MacroInstanceHead));

// True for the macro-instance kinds (90 to 113).
inline bool obj_kind_is_macro_instance(int32_t kind)
{
    return kind >= KIND_MACRO_POINT && kind <= KIND_MACRO_DATA_VIEW;
}

// The bytes that follow the header; null for null.
inline void* obj_kind_data(FigObject* obj)
{
    return obj ? reinterpret_cast<char*>(obj) + OBJ_HEADER_SIZE : nullptr;
}
// Up to date and defined, the two flags side by side read as one word: both
// 1, the same in either byte order.
static_assert(offsetof(FigObject, defined) == offsetof(FigObject, up_to_date) + sizeof(int32_t),
              "the ready test reads both flags at once");
constexpr uint64_t OBJ_READY_AND_DEFINED = uint64_t(1) | (uint64_t(1) << 32);
// The word read where an object's up-to-date flag lies (a drag's plan
// notes that place), or from the object.
inline uint64_t obj_ready_flags_at(const int32_t* up_to_date)
{
    uint64_t flags;
    std::memcpy(&flags, up_to_date, sizeof flags);
    return flags;
}
inline uint64_t obj_ready_flags(const FigObject* obj)
{
    return obj_ready_flags_at(&obj->up_to_date);
}

// The bytes that follow the header of an existing object, without the null
// test, for callers that hold one.
inline void* obj_kind_data_in_place(FigObject* obj)
{
    return reinterpret_cast<char*>(obj) + OBJ_HEADER_SIZE;
}

// The family's own record: past the result index for macro instances;
// null for null.
inline void* obj_family_data(FigObject* obj)
{
    if (!obj)
        return nullptr;
    char* data = static_cast<char*>(obj_kind_data(obj));
    return obj_kind_is_macro_instance(obj->kind) ? data + OBJ_MACRO_HEAD_SIZE : data;
}

// The record size to pass to obj_new for a family record of the given size.
inline size_t obj_record_size(size_t family_size, int32_t kind)
{
    return OBJ_HEADER_SIZE + (obj_kind_is_macro_instance(kind) ? OBJ_MACRO_HEAD_SIZE : 0) + family_size;
}

// The object's rare fields; null while none is set, and for null.
inline const ObjectRare* obj_rare(const FigObject* obj)
{
    return obj ? obj->rare : nullptr;
}
// The rare fields, made empty on first use; null for null or when memory
// runs out.
ObjectRare* obj_rare_make(FigObject* obj);
// One rare field: zero or null when the object has none, and for null.
template <class T>
inline T obj_rare_field(const FigObject* obj, T ObjectRare::*field)
{
    const ObjectRare* rare = obj_rare(obj);
    return rare ? rare->*field : T();
}
// The number an action object's value is taken from; null when none or for
// null.
inline FigObject* obj_action_value_source(const FigObject* obj)
{
    return obj_rare_field(obj, &ObjectRare::action_value_source);
}
// The action object's value text; null when none or for null.
inline const char* obj_action_value_text(const FigObject* obj)
{
    return obj_rare_field(obj, &ObjectRare::action_value_text);
}
// The sequence being recorded when the object was built; 0 when none or for
// null.
inline int32_t obj_sequence_built(const FigObject* obj)
{
    return obj_rare_field(obj, &ObjectRare::sequence_built);
}
// The sequence the recorder ties the object to; 0 when none or for null.
inline int32_t obj_sequence_mark(const FigObject* obj)
{
    return obj_rare_field(obj, &ObjectRare::sequence_mark);
}
// The references the object holds; null when none or for null.
inline ReferenceEntry* obj_references(const FigObject* obj)
{
    return obj_rare_field(obj, &ObjectRare::references);
}
// The number of references the object holds; 0 for null.
inline int32_t obj_reference_count(const FigObject* obj)
{
    return obj_rare_field(obj, &ObjectRare::reference_count);
}
// The objects holding a reference to this one, one entry per holder; null
// when none or for null.
inline FigObject** obj_referrers(const FigObject* obj)
{
    return obj_rare_field(obj, &ObjectRare::referrers);
}
// The number of objects holding a reference to this one; 0 for null.
inline int32_t obj_referrer_count(const FigObject* obj)
{
    return obj_rare_field(obj, &ObjectRare::referrer_count);
}
// The object's property list; null when none or for null.
inline KeyValueList* obj_properties(const FigObject* obj)
{
    return obj_rare_field(obj, &ObjectRare::properties);
}
// The object's action script; null when none or for null.
inline char* obj_action_script(const FigObject* obj)
{
    return obj_rare_field(obj, &ObjectRare::action_script);
}
// The object's export mark (see written_mark); 0 when none or for null.
inline int32_t obj_written_mark(const FigObject* obj)
{
    return obj_rare_field(obj, &ObjectRare::written_mark);
}
// How often the running tool has picked the object; 0 when never or for
// null.
inline int32_t obj_pick_count(const FigObject* obj)
{
    return obj_rare_field(obj, &ObjectRare::pick_count);
}
// The played sequence whose stage text brought the object in; 0 when none
// or for null.
inline int32_t obj_sequence_brought(const FigObject* obj)
{
    return obj_rare_field(obj, &ObjectRare::sequence_brought);
}
// 1 while the played sequence holds the object bound; 0 otherwise or for
// null.
inline int32_t obj_sequence_bound(const FigObject* obj)
{
    return obj_rare_field(obj, &ObjectRare::sequence_bound);
}
// The object whose value this one takes, the container holding it as a
// token and its linked calculator; null when none or for null.
inline FigObject* obj_value_source(const FigObject* obj)
{
    return obj_rare_field(obj, &ObjectRare::value_source);
}
inline FigObject* obj_token_container(const FigObject* obj)
{
    return obj_rare_field(obj, &ObjectRare::container);
}
inline FigObject* obj_linked_calculator(const FigObject* obj)
{
    return obj_rare_field(obj, &ObjectRare::calculator);
}
// Setters of the rare fields (null or 0 clears). 1; 0 for a null object or
// when memory runs out (nothing changed then). Clearing a field of an
// object without rare fields makes none.
int obj_set_action_value_source(FigObject* obj, FigObject* source);
int obj_set_sequence_built(FigObject* obj, int32_t number);
int obj_set_sequence_mark(FigObject* obj, int32_t number);
int obj_set_written_mark(FigObject* obj, int32_t mark);
int obj_set_pick_count(FigObject* obj, int32_t count);
int obj_set_sequence_brought(FigObject* obj, int32_t number);
int obj_set_sequence_bound(FigObject* obj, int32_t mark);
// Where the object keeps its property list and its action script, for
// setting them: in the rare fields, made on first use. Null for null or
// when memory runs out.
KeyValueList** obj_properties_holder(FigObject* obj);
char** obj_action_script_holder(FigObject* obj);

// Asks the processor early for the records that a walk along the list
// will reach a few steps on. A list read or built in one go lies in its
// pool in list order, block after block, so those records most likely
// start about that many steps of the distance to the next record further
// on; following the next links instead would wait for a miss per record
// on a figure larger than the cache. The distance comes from the next
// link, which the walk reads anyway, rather than from the block's size
// far down the header. Only a hint: a wrong guess costs nothing but the
// fetch.
constexpr uintptr_t OBJ_PREFETCH_STEPS = 8;
// The processor's cache line, the unit a prefetch asks for.
constexpr uintptr_t OBJ_CACHE_LINE = 64;

inline const char* obj_prefetch_target(const FigObject* obj)
{
    uintptr_t at = reinterpret_cast<uintptr_t>(obj);
    return reinterpret_cast<const char*>(at + OBJ_PREFETCH_STEPS * (reinterpret_cast<uintptr_t>(obj->next) - at));
}

inline void obj_prefetch_ahead(const FigObject* obj)
{
    const char* at = obj_prefetch_target(obj);
    // Blocks differ in size by a line or two, so the line before is asked
    // for too; the flags lie at the header's end.
    __builtin_prefetch(at - OBJ_CACHE_LINE);
    __builtin_prefetch(at);
    __builtin_prefetch(at + OBJ_FLAGS_AT);
}

// With obj_prefetch_ahead, for a walk that computes what it reaches: the
// first line of the kind data of the record the same steps on.
inline void obj_prefetch_kind_data_ahead(const FigObject* obj)
{
    __builtin_prefetch(obj_prefetch_target(obj) + OBJ_HEADER_SIZE);
}

// For a walk that knows the object it will compute a few steps on: its
// flags and the kind data that follows them, where the compute writes (two
// lines), and when it takes the general path, the header's first line.
inline void obj_prefetch_for_compute(const FigObject* obj, bool whole_header)
{
    const char* at = reinterpret_cast<const char*>(obj);
    if (whole_header)
        __builtin_prefetch(at);
    __builtin_prefetch(at + OBJ_FLAGS_AT);
    __builtin_prefetch(at + OBJ_FLAGS_AT + OBJ_CACHE_LINE);
}

typedef void (*ObjCleanupFn)(FigObject* obj, void* user_data);

// Object storage.

// A new zero-filled object of the kind, registered with each parent (once
// per occurrence) and linked into the list: at the end, or for a cell text
// whose single parent is its table, right behind that table and the cell
// texts that follow it (at the end when they end the list). It starts out of
// date and queued. Null, with nothing changed, for a null list, a record
// smaller than the header or larger than 65,535 bytes, a negative count, a
// missing parent array or a null parent; null, with everything undone, when
// memory runs out.
FigObject* obj_new(size_t record_size, ObjectList* list, int32_t kind, int32_t parent_count,
                   FigObject* const* parents);
// Deletes the held object and everything built on it, depth first in
// dependents order: the surviving parents drop them, the objects leave the
// list, and each is freed after the clean-up callback (optional) has seen
// it, deepest first; the holder is cleared. 1, or 0 for a null list,
// holder or object (nothing changed) or when memory for the walk runs out.
// Linear in the objects removed and the dependents of their parents.
int obj_delete(ObjectList* list, FigObject** holder, ObjCleanupFn cleanup, void* user_data);
// Deletes every object of the list, freeing them in the order in which
// deleting the first object until none is left would, in time linear in
// the figure; no clean-up callback watches and no survivor is told
// anything (there is none). 1; 0 for a null list or when memory for
// working out the order runs out (nothing is changed then).
int obj_list_delete_everything(ObjectList* list);
// Frees every object of the list with all it owns, for a list whose
// objects all go at once with nothing outside them left to tell: links are
// freed, not undone, no object is recomputed and no list callback runs
// (the list's callbacks are cleared). Kind data is freed in list order,
// each object then shown to the clean-up callback (optional); the blocks
// are freed last, in whole chunks. The list is left empty. 1; 0 for a null
// list.
int obj_list_sweep(ObjectList* list, ObjCleanupFn cleanup, void* user_data);
// obj_delete when the holder holds an object; the holder is cleared. 1, or
// 0 for a null list or holder.
int obj_delete_and_clear(ObjectList* list, void* user_data, ObjCleanupFn cleanup, FigObject** holder);
// Frees the kind data through the object's family; that operation's
// result, 0 for null.
int obj_free_kind_data(FigObject* obj);
// Replaces the object's parents with a copy of the array and registers it
// once with each distinct new parent (count 0 leaves it without parents).
// 1 when done. 0, with the object and every parent exactly as before, for
// a null object, a negative count, a missing array, a null parent, the
// object itself or one built on it as a parent, or when memory runs out.
int obj_set_parents(FigObject* obj, FigObject* const* parents, int32_t count);
// Frees the object's layer list (held in the record or apart) and leaves
// it on no layer; does nothing for null.
void obj_free_layers(FigObject* obj);
// Clears the cached coordinate-system lists of the object and of everything
// built on it, whatever state each cache is in.
void obj_forget_coordsystems_below(FigObject* obj);

// Identifiers: the seconds of the current day, raised past every id in use.

// Gives an object without an id the smallest id from the seconds of the
// day (1 at midnight) up that no object of the list uses; an object with an
// id keeps it. 1, or 0 for a null argument.
int obj_assign_id(ObjectList* list, FigObject* obj);
// Ids for many objects at once: a snapshot of the ids in use, from which
// each call hands out the id that obj_assign_id would give the next object
// without an id, without a pass over the list for each.
struct IdAllocator {
    int32_t* used;      // owned, sorted
    int32_t count;
    int32_t candidate;
};
// Takes the snapshot of the list's ids. 1; 0 for a missing argument or no
// memory (the allocator is then empty and hands out ids from the time of
// day on, as if no id were in use).
int id_allocator_init(IdAllocator* allocator, ObjectList* list);
// Takes the ids in use from an array the caller gathered (mem_alloc'd, in
// any order, repeats allowed), which the allocator owns from then on. 1; 0
// for a missing allocator (the array is freed then). A null array or a
// count below 1 is a snapshot without ids.
int id_allocator_adopt(IdAllocator* allocator, int32_t* used, int32_t count);
// The next free id (0 for a missing allocator).
int32_t id_allocator_next(IdAllocator* allocator);
void id_allocator_free(IdAllocator* allocator);
// Gives every object without an id the id that obj_assign_id would give it,
// in list order. The number of ids given; 0 for a null list or no memory.
int obj_list_assign_missing_ids(ObjectList* list);
// Gives every later object that repeats an earlier object's id a new id,
// recording each (old, new) pair in the list's identifier remap. The number
// of ids changed; 0 for a null list.
int obj_list_fix_duplicate_ids(ObjectList* list);
// The same over the sequence numbers of sequences. The number changed; 0
// for a null list or when memory runs out (nothing is changed then).
int obj_list_fix_duplicate_sequence_ids(ObjectList* list);
// Both repairs, ids first, in one walk over the list that also shows each
// object to the visitor (optional; its answer is not used) before any id
// or number changes. 1; 0 for a null list, or when memory runs out (the
// visitor may then have seen some objects, and nothing is repaired). The
// number of ids changed goes to `ids_changed` (optional; 0 on failure).
int obj_list_fix_duplicates_visiting(ObjectList* list, int (*visit)(FigObject* obj, void* user_value),
                                     void* user_value, int* ids_changed);


// Moves within the list (creation order is also draw order).

// Takes the object out of the list (and out of its out-of-date queue);
// its list and next become null. 1 when found, 0 otherwise or for a null
// argument.
int obj_list_unlink(ObjectList* list, FigObject* obj);
// Moves an object that lies after the anchor to just before it. 1 also
// when nothing moves (the object is not after the anchor, or the anchor is
// not in the list); 0 for a null argument or the anchor as object.
int obj_list_move_before(FigObject* anchor, FigObject* obj, ObjectList* list);
// Moves the object to just after the anchor (1 when it is there already).
// 0 for a null argument, the anchor as object, or an object not in the list.
int obj_list_move_after(ObjectList* list, FigObject* obj, FigObject* anchor);

// Structural queries.
// The parent at index; null for a missing object or an index out of range.
inline FigObject* obj_parent_at(const FigObject* obj, int32_t index)
{
    return obj && index >= 0 && index < obj->parent_count ? obj->parents[index] : nullptr;
}
// True when no object appears twice among parents[0..count−1] (a missing
// entry counts as an object); true for count ≤ 1.
bool obj_parents_distinct(FigObject* const* parents, int32_t count);
// True when there is at least one parent and none is missing; false for a
// missing array.
bool obj_parents_present(FigObject* const* parents, int32_t count);
// The parent rule that every macro-instance kind delegates to: at least two,
// none missing or repeated, the first a macro whose input count is the count
// less one and whose input templates the other parents match in order
// (the macro family's test). 1 when they fit, 0 otherwise (also for a
// missing array).
int obj_macro_instance_parents_fit(FigObject* const* parents, int32_t count);

// The index of the parent's first occurrence among obj's parents; -1 when
// absent or for a null argument.
int obj_parent_index(const FigObject* obj, const FigObject* parent);
// True when both have the same positive number of parents, equal in order;
// false for a null argument.
bool obj_same_parents(const FigObject* a, const FigObject* b);
// For a macro instance whose first parent is a macro, the macro's result
// template at the instance's result index; null otherwise.
FigObject* obj_macro_template_object(FigObject* instance);
// True when two distinct objects are the same construction (same kind,
// subtype, parameter and parents as the kind compares them), so that one
// would be merged into the other; false otherwise or for a null argument.
bool obj_same_construction(FigObject* a, FigObject* b);
// Another macro of the list equal to the given one; null when none, for a
// null list or when `macro` is no macro.
FigObject* obj_list_find_equal_macro(ObjectList* list, FigObject* macro);

