// Kernel services on a whole figure rather than one object: the leaves of
// an object's group, the start geometry of a turn or drag, the saved
// positions of points, identifier remaps, and adding pointers to an array
// without duplicates.
#pragma once

#include <cstdint>

struct FigObject;
struct Figure;
struct IdRemap;
struct ObjectList;

// Appends each non-null pointer of the source, in order, that the array
// does not hold yet (the array grows by one entry per addition). 1 when at
// least one was added, 0 when none was; -1 for a missing count or array
// holder, a negative count, a missing source with a positive source count,
// or no memory (the array and count stay as they were).
int mem_add_unique_ptrs(int32_t* count, int32_t source_count, void* const* source, void*** array);

// The leaf members of the object's outermost group (obj_get_outermost_owner),
// or, without one or when it has no leaves, a one-entry array holding the
// object. 1 with a new array that the caller frees; 0 with null and 0 for
// missing arguments or no memory.
int fig_group_leaves_or_self(FigObject*** out, int32_t* out_count, FigObject* obj, Figure* fig);

// Keeps the start geometry of the objects about to be turned or dragged in
// their view state, each part only where it is missing: the vertices of a
// polygon by points or regular polygon, the positions of its parents, and
// its outline as segments (its outermost group's outline when it belongs to
// a group, else its own edges). Stops at the first object that is not
// current and defined, has no view state, is no such polygon, has no
// parents or a parent without a position. 1 when every object has all
// three; 0 at the first failure, for missing arguments or no memory.
int fig_snapshot_shapes(Figure* fig, int32_t count, FigObject* const* objects);

// Stores the current position of every point among the objects in its view
// state (others are passed over). 1; 0 at a null object, a point without
// view state or when memory runs out.
int fig_save_point_positions(int32_t count, FigObject* const* objects);

// Gives objects new identifiers by the remap's (old, new) pairs: for each
// pair with both identifiers non-zero, the first object of the list with
// the old identifier takes the new one. Every object is found before any
// changes, so one pair never sees an identifier another gave (the pairs
// (5, 7) and (7, 9) turn objects 5 and 7 into 7 and 9). 1, also for a null
// or empty remap; 0 for a null list or when memory runs out (no identifier
// changed then).
int fig_apply_id_remap(ObjectList* list, const IdRemap* remap);

// Frees both lists of pending data blocks, block by block (its bytes, then
// the block), taking each size off the running total; both lists and the
// total end at zero. 1; 0 for a missing figure.
int fig_free_block_lists(Figure* fig);

// Empties the figure's list of recorded calculator input. 1; 0 for a
// missing figure.
int fig_reset_pending_list(Figure* fig);
// Appends a copy of the key text to the recorded calculator input. 1; 0
// for missing arguments or when memory runs out (the list unchanged).
int fig_note_calc_input(Figure* fig, const char* key);

// Gives a newly created object its place in the figure: the active layer,
// the figure's default style for it, its view state and the default locks.
// 1; 0 for missing arguments, a figure without an active layer or when the
// view state cannot be made.
int fig_adopt_new_object(Figure* fig, FigObject* obj);
