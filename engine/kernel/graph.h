// The dependency graph: invalidation, pull-style recomputation, ancestry,
// parent validity, merging and copying of object data, and the separate
// graph of references (texts showing other objects' values).
#pragma once

#include <cstdint>

#include "kernel/object.h"

// Dependent marks (see DependentMarks in object.h).
// The marks that a dependent of the given kind sets on its parents; 0 for
// kinds that need none.
uint32_t obj_dependent_mark_of(int32_t kind);
// Sets on the parent the marks of a dependent just linked to it; 1, or 0
// for a missing argument. Marks are never cleared when a dependent goes.
int obj_note_dependent(FigObject* parent, const FigObject* dependent);

// Invalidation.
int obj_invalidate(FigObject* obj);
int obj_invalidate_cells(FigObject* obj, int clear_own_refs);
int obj_mark_changed(FigObject* obj);
int obj_invalidate_path(FigObject* ancestor, FigObject* obj, int include_self);
int obj_invalidate_if_depends(FigObject* obj, FigObject* ancestor);
int obj_invalidate_coordsystem_cache(FigObject* obj);

// Recomputation: 1 when the object is up to date afterwards, defined or not.
int obj_recompute(FigObject* obj);

// Ancestry.
bool obj_is_ancestor_of(FigObject* ancestor, FigObject* obj, int include_self);
bool obj_depends_on(FigObject* obj, FigObject* ancestor);

// Validity and merging.
int obj_parents_valid(FigObject* obj);
typedef void (*ObjMergeNoticeFn)(FigObject* survivor, FigObject* merged, void* user_data);
int obj_merge_into(FigObject* survivor, FigObject* merged, ObjMergeNoticeFn notice, ObjCleanupFn cleanup,
                   void* user_data, FigObject* kept_dependent);
int obj_copy_data(FigObject* dst, FigObject* src, int with_content, int update_parents, int number_mode,
                  int with_extras);

// Action values.
int obj_set_action_value_text(FigObject* obj, const char* text);
int obj_set_action_value_raw(FigObject* obj, const char* text);

// Result codes of obj_add_reference.
enum ReferenceResult : int {
    REF_EXISTS = 0,
    REF_ADDED = 1,
    REF_SLOT_USED = 252,
    REF_INCONSISTENT = 253,
    REF_CYCLE = 254,
    REF_INVALID = 255,
};

// References.
int obj_add_reference(FigObject* target, FigObject* holder, int32_t* inout_slot);
int obj_remove_reference(FigObject* holder, FigObject* target);
int obj_remove_references(FigObject* holder);
int obj_remove_referrers(FigObject* target);
int obj_retarget_reference(FigObject* new_target, int32_t slot, FigObject* holder);
int32_t obj_reference_count(const FigObject* holder);
FigObject* obj_reference_at(int32_t index, const FigObject* holder);
FigObject* obj_reference_by_slot(const FigObject* holder, int32_t slot);
int obj_find_reference_slot(const FigObject* holder, const FigObject* target, int32_t* out_slot);
int32_t obj_referrer_count(const FigObject* target);
FigObject* obj_referrer_at(int32_t index, const FigObject* target);
int obj_get_refs_current(int32_t* out, const FigObject* obj);
bool obj_references_reach(FigObject* obj, FigObject* start, int include_start);

// Counted pointer arrays such as `dependents`. Storage grows in powers of
// two, so appending to an object with many dependents stays cheap.
int ptr_list_append(int32_t* count, FigObject*** holder, FigObject* item);
int ptr_list_remove(int32_t* count, FigObject*** holder, FigObject* item);
// Fits the storage to the count (frees it and clears the holder at 0); 1,
// or 0 for missing arguments. A shrink that fails keeps the larger block.
int ptr_list_fit(int32_t* count, FigObject*** holder);

// True when the object's links agree both ways: each distinct parent lists
// the object among its dependents as often as the object lists the parent,
// or once (the registration of obj_set_parents), and each dependent the
// same way; false for a null object or a broken link. For checks in tests
// and debug builds: it costs a sort of the dependents.
bool obj_graph_links_agree(const FigObject* obj);
