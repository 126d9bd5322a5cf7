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

// The recompute marks (RecomputeMarks) an object of the kind starts with:
// RECOMPUTE_MARK_PLAIN_KIND for an engine kind with its own compute entry
// that needs no orthonormal frame, else none.
uint32_t obj_recompute_mark_of_kind(int32_t kind);
// Set the object's value source, container or calculator (null clears),
// keeping its recompute marks. They live in the rare fields, made on the
// first link set. 1; 0 for a null object or when memory runs out (nothing
// changed then).
int obj_set_value_source(FigObject* obj, FigObject* source);
int obj_set_token_container(FigObject* obj, FigObject* container);
int obj_set_linked_calculator(FigObject* obj, FigObject* calculator);
// Whether the object's recompute marks cover what they stand for: its kind
// when marked plain, and each of the fields they summarise that is set.
// False for null.
bool obj_recompute_marks_agree(const FigObject* obj);

// Invalidation. An object made out of date joins its list's out-of-date
// queue, so that obj_list_recompute_all visits only what changed.

// Marks the object, then its owning composite and that one's owner, and so
// on, out of date together with everything built on each; the walk stops at
// objects already out of date. Each object it marks has its line extent
// invalidated and the refs_current flag of its referrers cleared. 1, or 0
// for a null object or when memory for the walk runs out. Marking the same
// object again with no link of its list edited in between (a drag) costs a
// pass over what the last walk from it entered, not a walk of the graph.
int obj_invalidate(FigObject* obj);
// Clears refs_current of every object reached through referrers from the
// object (of the object itself only with clear_own_refs). 1, or 0 for a
// null object or when memory for the walk runs out.
int obj_invalidate_cells(FigObject* obj, int clear_own_refs);
// What every setter of an object's data calls: obj_invalidate_cells without
// clearing the object's own flag, then obj_invalidate. Answers as
// obj_invalidate (0 for a null object).
int obj_mark_changed(FigObject* obj);
// Marks out of date every object on a parent path from obj up to the
// ancestor, both ends included. 1 when such a path exists; with obj equal
// to the ancestor, 1 (and obj marked) only with include_self. 0 for a null
// argument, an ancestor without dependents or no path.
int obj_invalidate_path(FigObject* ancestor, FigObject* obj, int include_self);
// obj_invalidate_path from each parent of the object; when any path exists
// the object is marked too. 1 when one existed, 0 otherwise or for a null
// argument.
int obj_invalidate_if_depends(FigObject* obj, FigObject* ancestor);
// Clears the coordinate-system cache of the object and, below it, of each
// dependent and owning composite whose cache is valid (the walk stops at
// invalid caches). 1, or 0 for a null object.
int obj_invalidate_coordsystem_cache(FigObject* obj);

// Recomputation.

// Brings the object up to date, parents (and a value source) first. 1 when
// it is up to date afterwards, defined or not (already up to date counts);
// 0 for a null object or one that cannot be brought up to date (a value
// source that is the object itself, loops back or fails, or a parent that
// fails), which then stays out of date and undefined.
int obj_recompute(FigObject* obj);
// The scan of a list from o on (null: nothing): each object out of date is
// brought up to date as obj_recompute does, in list order. Their queue
// entries stay (an entry may name an object up to date again) until the
// list compacts its queue.
void obj_recompute_from(FigObject* o);
// The same scan for a list that brings its whole queue up to date: each
// object the scan brings up to date also leaves the queue, so that the list
// need not pass over the queue again to compact it; the queue is empty
// afterwards when nothing stayed or came back out of date. Called inside a
// pass over the queue (which owns it) it is obj_recompute_from.
void obj_recompute_from_dequeuing(FigObject* o);
// With 0, the scan above takes every object through the step obj_recompute
// takes, where it otherwise computes and finishes the common object (an
// engine or host kind with its parents ready) on a shorter path of its
// own (the same results, flags, queue and callbacks, for tests that
// compare the two); 1, the default, goes back.
void obj_use_scan_shortcut(int on);
// With 0, the scan walks the whole list on every step of a drag, where it
// otherwise goes over what it noted on an earlier step from the same
// queue (the same results, flags, queue and callbacks, for tests that
// compare the two); 1, the default, goes back.
void obj_use_scan_plan(int on);

// While held (holds nest), a recomputation brings only the object itself
// up to date: the steps that follow it beyond itself (traces taking a
// sample, containers and calculators following a member, driven actions,
// hidden points and labels following at once) are left out. A locus holds
// them while it moves its driver to sample, so that sampling leaves the
// figure as it was. Release once per hold.
void obj_hold_side_steps(void);
void obj_release_side_steps(void);

// Ancestry.

// True when the ancestor is reached from obj by following parents (obj
// itself counts only with include_self). False for a null argument or an
// ancestor without dependents.
bool obj_is_ancestor_of(FigObject* ancestor, FigObject* obj, int include_self);
// True when the ancestor is reached from one of obj's parents. False for a
// null argument or an ancestor without dependents.
bool obj_depends_on(FigObject* obj, FigObject* ancestor);

// Validity and merging.

// 1 when the object's parents still fit its kind, 0 when not, -1 for a null
// object or a kind without a rule.
int obj_parents_valid(FigObject* obj);
typedef void (*ObjMergeNoticeFn)(FigObject* survivor, FigObject* merged, void* user_data);
// Moves the dependents of `merged` (all but kept_dependent) onto the
// survivor and marks them changed, deletes the survivor's dependents whose
// parents no longer fit, and merges equal constructions among them (notice
// reports each pair, cleanup each deleted object). 1; 0, with nothing
// changed, for a null argument, the same object twice, different lists or
// a survivor that depends on `merged`. `merged` itself stays for the caller
// to delete.
int obj_merge_into(FigObject* survivor, FigObject* merged, ObjMergeNoticeFn notice, ObjCleanupFn cleanup,
                   void* user_data, FigObject* kept_dependent);
// Copies the source's kind data into the destination (the options say what
// goes along); with update_parents the destination's free defining points
// are moved so that it stands where the source stood, and it ends up to
// date, defined only on success. 1 on success; 0 for a null argument, kinds
// that cannot be copied or a failed step. Both lists' hold flags are
// restored before returning.
int obj_copy_data(FigObject* dst, FigObject* src, int with_content, int update_parents, int number_mode,
                  int with_extras);

// Action values.

// Replaces the object's action-value text with a copy (null clears); 1, or
// 0 for a null object or when the copy fails (the old text then stays).
int obj_set_action_value_text(FigObject* obj, const char* text);
// The same for the raw argument text of the action value.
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

// Makes the holder refer to the target under a slot: the requested one when
// positive, else the smallest free one; *inout_slot (optional) gets it.
// REF_ADDED when added, REF_EXISTS (with the existing slot) when already
// there, otherwise REF_INVALID (null, equal objects, no memory), REF_CYCLE,
// REF_INCONSISTENT or REF_SLOT_USED with slot -1 and nothing changed.
int obj_add_reference(FigObject* target, FigObject* holder, int32_t* inout_slot);
// Removes every link from the holder to the target, both sides. 1 when
// something was removed (the holder's refs_current is then cleared), 0 when
// the holder did not refer to the target, -1 for a null argument or the
// same object twice.
int obj_remove_reference(FigObject* holder, FigObject* target);
// Removes every reference the holder holds; 1, or 0 for a null holder or a
// failed removal.
int obj_remove_references(FigObject* holder);
// Removes every reference held to the target; 1, or 0 for a null target or
// a failed removal.
int obj_remove_referrers(FigObject* target);
// Points every entry of the holder with the slot at the new target. 1 when
// the holder had such an entry; 0 for a null argument, the holder itself as
// target, no entry with the slot or no memory for the new link.
int obj_retarget_reference(FigObject* new_target, int32_t slot, FigObject* holder);
// The target of the holder's entry at the index; null for a null holder or
// an index out of range.
FigObject* obj_reference_at(int32_t index, const FigObject* holder);
// The target of the holder's first entry with the slot; null when none.
FigObject* obj_reference_by_slot(const FigObject* holder, int32_t slot);
// 1 and the slot of the holder's first entry naming the target; 0 and slot
// 0 when there is none or an argument is null (out_slot is optional).
int obj_find_reference_slot(const FigObject* holder, const FigObject* target, int32_t* out_slot);
// The target's referrer at the index; null for a null target or an index
// out of range.
FigObject* obj_referrer_at(int32_t index, const FigObject* target);
// Copies refs_current into *out; 1, or 0 for a null argument.
int obj_get_refs_current(int32_t* out, const FigObject* obj);
// True when obj is reached from start by following reference targets (start
// itself counts only with include_start). False for a null argument or an
// object without referrers.
bool obj_references_reach(FigObject* obj, FigObject* start, int include_start);

// Counted pointer arrays such as `dependents`. Storage grows in powers of
// two, so appending to an object with many dependents stays cheap.

// Appends the item; 1, or 0 for a missing argument or no memory (the array
// is then unchanged).
int ptr_list_append(int32_t* count, FigObject*** holder, FigObject* item);
// Removes every occurrence of the item, keeping the others in order, and
// frees the storage when the array becomes empty; 1 (also when the item was
// absent), or 0 for a missing argument.
int ptr_list_remove(int32_t* count, FigObject*** holder, FigObject* item);
// Fits the storage to the count (frees it and clears the holder at 0); 1,
// or 0 for missing arguments. A shrink that fails keeps the larger block.
int ptr_list_fit(int32_t* count, FigObject*** holder);

// An object's dependents live in the room at the end of its block while
// they fit (a record made by obj_new), then in a counted pointer array
// like the ones above. These keep that rule; each answers as its
// counterpart above, taking the object in place of count and holder.
int obj_dependents_append(FigObject* obj, FigObject* item);
int obj_dependents_remove(FigObject* obj, FigObject* item);
// Counts a change of the object's parents, dependents or owning composite
// in its list's graph_edits (nothing for an object outside any list).
void obj_note_graph_edit(const FigObject* obj);
// Counts a link edit of the list (nothing for null). Facts kept with a
// shortened stamp of the count are forgotten each time that stamp comes
// round, so that none is read as current a full turn of edits later.
void obj_list_note_graph_edit(ObjectList* list);
int obj_dependents_fit(FigObject* obj);
// Frees the dependents' storage unless it is the block's room and leaves
// the object without dependents; does nothing for null.
void obj_dependents_release(FigObject* obj);
// True when the dependents lie in the block's room (nothing to free);
// false for null.
bool obj_dependents_in_room(const FigObject* obj);

// True when the object's links agree both ways: each distinct parent lists
// the object among its dependents as often as the object lists the parent,
// or once (the registration of obj_set_parents), and each dependent the
// same way; false for a null object or a broken link. For checks in tests
// and debug builds: it costs a sort of the dependents.
bool obj_graph_links_agree(const FigObject* obj);
