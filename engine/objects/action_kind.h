// Action objects (kind 85): a script that fires when its boolean parent
// changes.
#pragma once

struct FigObject;
struct FamilyOps;
struct ObjectList;

struct ActionData {
    char* pending_event;  // "onTrue", "onFalse" or "onIndeterminate"
    char* script;
};

// The action data of an action object, or null.
ActionData* obj_action_data(FigObject* obj);
// The action object of the number, on the number's layers; the number's
// action is found again unless the list keeps duplicates. None for a missing
// list, a parent that is not a number, or no memory.
FigObject* obj_create_action(ObjectList* list, FigObject* number);

// ---- Family operations ------------------------------------------------------------------
// The action family's row of operations (kind 85), and its entries.
extern const FamilyOps action_family_ops;
// Frees the pending event and the script: 1, or 0 for a non-action.
int obj_action_free_data(FigObject* obj);
// Follows the boolean parent's new value: an indeterminate value makes the
// pending event "onIndeterminate"; exactly 0 turns "onTrue" into "onFalse";
// exactly 1 turns "onFalse" into "onTrue". Nothing for a non-action or a
// parent without a value.
void obj_action_follow_parent(FigObject* action, FigObject* boolean);
