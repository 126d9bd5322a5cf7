// Action objects (kind 85): a script that fires when the number it watches
// changes sign or truth value. The parsed script is the object's kind data.
#pragma once

#include <cstdint>

struct ActionTable;
struct FigObject;
struct FamilyOps;
struct ObjectList;

// The script table of an action object, or null for any other object.
ActionTable* obj_action_data(FigObject* obj);
// The action object of the number, on the number's layers; the number's
// action is found again unless the list keeps duplicates. None for a missing
// list, a parent that is not a number, or no memory.
FigObject* obj_create_action(ObjectList* list, FigObject* number);

// ---- Typed accessors ----------------------------------------------------------------------
// Current; a new copy of the action object's script in *out (null when it
// has none): 1; 0 with *out null for another kind, an object that is not
// current and defined, a missing out or no memory.
int obj_get_action_object_script(char** out, FigObject* obj);
// Replaces the action object's script and marks the object changed: 1; 0
// for another kind or a text that does not read as a script (the script is
// then cleared, the object not marked).
int obj_set_action_object_script(const char* text, FigObject* obj);

// ---- Family operations ------------------------------------------------------------------
// The action family's row of operations (kind 85), and its entries.
extern const FamilyOps action_family_ops;
// True when the kind is 85 and the one parent carries a number value.
bool act_action_parents_valid(int32_t count, FigObject* const* parents, int32_t kind);
// Frees the script table: 1, or 0 for a non-action.
int act_free_action_data(FigObject* obj);
// Computes the state event of the watched number ("onTrue", "onFalse",
// "onPositive", "onNegative", "onNul" or "onIndeterminate"; |value| up to
// 1e-8 counts as zero) and, when it differs from a recorded last event,
// runs the script for it, at most five firings in a row that each change
// the watched number; then records it as the last event. A new script only
// records. While the object's own script runs, a nested evaluation of it
// does nothing and answers 1. 1 when done; 0 for an object that is no
// well-formed action object, or when the firing failed (the last event then
// stays).
int act_evaluate_condition(FigObject* obj);
// Follows the boolean parent's new value without firing: an indeterminate
// value makes the last event "onIndeterminate"; exactly 0 turns "onTrue"
// into "onFalse"; exactly 1 turns "onFalse" into "onTrue". Nothing for a
// non-action or a parent without a value.
void obj_action_follow_parent(FigObject* action, FigObject* boolean);
