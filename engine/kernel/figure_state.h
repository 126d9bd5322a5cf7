// Figure-level object state: the one setter of object state words, the
// per-figure counts it keeps in step (and the animated-object list), the
// carrying over of a change to the objects that belong with the changed one,
// the view-state record of each object, default locks, and the lock tests
// that decide what the pointer may act on.
#pragma once

#include <cstdint>

#include "kernel/figure.h"
#include "kernel/object_state.h"
#include "kernel/util.h"
#include "kernel/work_stack.h"

struct Figure;
struct FigObject;

// Takes an object's counted state bits off the figure's counts. Nothing for
// a missing figure or object.
void fig_forget_object_flags(Figure* fig, FigObject* obj);

// ---- View state and registration --------------------------------------------------------

// Gives the object a zero-filled ObjectState (either argument may be null)
// and, with a figure, counts it by kind and registers what the figure keeps
// of it; marks the figure's draw order stale. 1, also when the object had a
// state already; 0 when there is no object or memory runs out.
int fig_init_object_state(FigObject* obj, Figure* fig);
// The same with both arguments required.
int fig_register_object(FigObject* obj, Figure* fig);
// fig_init_object_state over the figure's objects in creation order,
// stopping at the first failure; 1 when all got their state.
int fig_init_all_object_states(Figure* fig);
// fig_init_all_object_states that also shows every object, with or without
// a state before, to the visitor (optional; its answer is not used) right
// after its state is made, in the same walk: a large figure does not fit
// in the cache, and each walk over it costs a miss per object. Ids are
// given after the walk, so the visitor must not look at them. The answer
// of fig_init_all_object_states; the visitor has then seen the objects up
// to the one that failed.
int fig_init_all_object_states_visiting(Figure* fig, int (*visit)(FigObject* obj, void* user_value),
                                        void* user_value);
// fig_init_all_object_states_visiting taken one object at a time inside a
// walk of the caller's own (which may change ids and clear refs_current as
// it goes): a large figure does not fit in the cache, and each walk over
// it costs a miss per object. Begin, then step each object of the list in
// list order (objects not stepped, and all after a failure, are done at the
// end), then end once, after the caller's walk and its id repairs.
struct FigStateWalk {
    Figure* fig = nullptr;
    int (*visit)(FigObject* obj, void* user_value) = nullptr;
    void* user_value = nullptr;
    FigObject* last = nullptr;     // the last object stepped
    bool halted = false;           // the rest is done at the end
    int ok = 1;
    int32_t* used = nullptr;       // the ids seen, with repeats
    int32_t used_count = 0;
    int32_t used_capacity = 0;
    bool used_failed = false;
    WorkStack<FigObject*> waiting; // numbers that get ids at the end
    WorkStack<FigObject*> texts;   // states made with refs_current set
    FigStateWalk() = default;
    ~FigStateWalk() { mem_free(used); }
    FigStateWalk(const FigStateWalk&) = delete;
    FigStateWalk& operator=(const FigStateWalk&) = delete;
};
// Readies the walk over the figure (marks its draw order stale).
void fig_state_walk_begin(FigStateWalk* walk, Figure* fig, int (*visit)(FigObject* obj, void* user_value),
                          void* user_value);
// Makes the state of the object that follows the last one stepped (the
// list's first at the start) and shows it to the visitor; any other object,
// and every object once memory ran short, is left for the end.
void fig_state_walk_step(FigStateWalk* walk, FigObject* obj);
// Finishes the walk as if the states were all made after the caller's walk:
// `ids_changed` says that ids changed since their objects were stepped,
// `refs_cleared` that refs_current may have been cleared since. The answer
// of fig_init_all_object_states_visiting; frees what the walk holds.
int fig_state_walk_end(FigStateWalk* walk, bool ids_changed, bool refs_cleared);
// Recomputes every action object (85) of the figure.
int fig_recompute_actions(Figure* fig);
// Sets the move and edit locks that the object's kind gets when the figure's
// default locks are on; 0 when they are off.
int fig_apply_default_locks(FigObject* obj, Figure* fig);

// An object without an animation record reads as all zero with the last field 1.
void anim_record_default(AnimationRecord* out);
// Copies the five fields; 1, or 0 for a missing argument.
int anim_record_copy(const AnimationRecord* source, AnimationRecord* out);
// Copies the object's animation record into out, or the defaults above
// when the object (which may be null) has none. 1; 0 for a missing figure
// or output.
int fig_get_object_animation(AnimationRecord* out, FigObject* obj, Figure* fig);
// Stores a copy of the record in the object's view state, registering the
// object with the figure when it has no view state yet. 1; 0 for a missing
// argument or when memory runs out (the object's record unchanged).
int fig_set_object_animation(Figure* fig, const AnimationRecord* record, FigObject* obj);

// ---- The setter ---------------------------------------------------------------------------

// Sets (set non-zero) or clears the bits of the object's state word, keeps
// the figure's counts and carries the change over to the objects that belong
// with the object; 1, or 0 for a missing figure or object.
int fig_set_object_flags(Figure* fig, FigObject* obj, int set, uint32_t bits);

// ---- Per-bit operations --------------------------------------------------------------------
// Set one: (figure, object, set). Tests: (figure, object), the bit or 0.
// Set all: (figure, set, only_drawable), in creation order; when clearing
// they stop as soon as the bit's count is 0.

int fig_select_object(Figure* fig, FigObject* obj, int set);
uint32_t obj_is_selected(Figure* fig, FigObject* obj);
int fig_select_all(Figure* fig, int set, int only_drawable);

// A grid keeps its visibility in its style's grid flag.
int fig_set_object_masked(Figure* fig, FigObject* obj, int set);
uint32_t fig_object_is_hidden(Figure* fig, FigObject* obj);
uint32_t obj_is_masked(Figure* fig, FigObject* obj);
int fig_set_masked_all(Figure* fig, int set, int only_drawable);

uint32_t obj_is_ghost(Figure* fig, FigObject* obj);

// Setting takes only an animatable point; clearing always.
int fig_set_object_animated(Figure* fig, FigObject* obj, int set);
uint32_t obj_is_animated(Figure* fig, FigObject* obj);

int fig_set_object_movelock(Figure* fig, FigObject* obj, int set);
uint32_t obj_is_movelocked(Figure* fig, FigObject* obj);
int fig_set_movelock_all(Figure* fig, int set, int only_drawable);

int fig_set_object_editlock(Figure* fig, FigObject* obj, int set);
uint32_t obj_is_editlocked(Figure* fig, FigObject* obj);
int fig_set_editlock_all(Figure* fig, int set, int only_drawable);

// Pointer highlight; note the argument order (object first).
int fig_set_object_highlight(FigObject* obj, Figure* fig, int set);
uint32_t obj_is_highlighted(Figure* fig, FigObject* obj);
int fig_set_hot_all(int set, Figure* fig);

int fig_set_object_template(Figure* fig, FigObject* obj, int set);
uint32_t obj_is_template(Figure* fig, FigObject* obj);
int fig_set_template_all(Figure* fig, int set, int only_drawable);

int fig_set_object_tangram(Figure* fig, FigObject* obj, int set);
uint32_t obj_is_tangram(Figure* fig, FigObject* obj);
int fig_set_tangram_all(Figure* fig, int set, int only_drawable);

int fig_set_object_blockpattern(Figure* fig, FigObject* obj, int set);
uint32_t obj_is_blockpattern(Figure* fig, FigObject* obj);
int fig_set_blockpattern_all(Figure* fig, int set, int only_drawable);

int fig_set_object_valued(Figure* fig, FigObject* obj, int set);
uint32_t obj_is_valued(Figure* fig, FigObject* obj);
int fig_set_valued_all(Figure* fig, int set, int only_drawable);

// Setting takes only a timer number (0 otherwise); clearing always.
int fig_set_object_freeze_timer(Figure* fig, FigObject* obj, int set);
uint32_t obj_is_timer_frozen(Figure* fig, FigObject* obj);

int fig_clear_transient_marks(Figure* fig);

uint32_t obj_is_designated(Figure* fig, FigObject* obj);
int fig_set_designation_all(int set, Figure* fig);

// At most one object holds the score: setting it clears it everywhere first.
int fig_set_object_score(Figure* fig, FigObject* obj, int set);
uint32_t obj_is_score(Figure* fig, FigObject* obj);
// Only clears; 0 when asked to set.
int fig_clear_score_all(Figure* fig, int set, int only_drawable);

// ---- Other operations ---------------------------------------------------------------------

// Sets or clears the selection of every object on the layer, optionally
// deselecting everything first.
int fig_select_layer(int set, Figure* fig, int32_t layer_id, int clear_first);
// Clears working marks everywhere; does nothing unless the mask lies wholly
// above bit 19. 1 (0 for a missing figure).
int fig_clear_marks_all(uint32_t bits, Figure* fig);
// Selected objects the user chose, without the edges, cells, fraction parts
// and answers that follow them; never below 0.
int32_t fig_selected_count(Figure* fig);
// The one selected cell array (or data view of kind 56) that is not edit-locked in force.
FigObject* fig_single_selected_table(Figure* fig);
FigObject* fig_single_selected_chart(Figure* fig);
// For a cell array that is not selected while one object is: the first
// selected data view (56) built on it takes the table's cell selection as its
// data range and shows it back in the table; *out_adopted is 1 when that
// happened. 0 for a missing argument or an object that is no cell array.
int fig_adopt_table_selection(FigObject* table, Figure* fig, int* out_adopted);
// Replaces the target's state word by the source's, keeping the counts.
int fig_copy_object_flags(FigObject* source, Figure* fig, FigObject* target);

// ---- Lock tests ---------------------------------------------------------------------------

// 1 when the object has the lock and it is in force: the figure's lock mode
// on and locks not suspended, or the object on a locked layer.
int fig_is_move_locked(Figure* fig, FigObject* obj);
int fig_is_edit_locked(Figure* fig, FigObject* obj);
// Edit lock mode on and locks not suspended.
int fig_edit_lock_active(Figure* fig);
// Whether the pointer may not act on (select, highlight) the object.
int fig_object_pick_blocked(FigObject* obj, Figure* fig);
// Move locks in force for the object (bit aside) and page confinement on.
int fig_keeps_in_page(Figure* fig, FigObject* obj);
// 1 when dragging the object needs no clamping to the page rectangle.
int fig_drag_unconfined(Figure* fig, FigObject* obj);
