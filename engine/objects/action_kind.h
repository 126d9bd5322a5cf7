// Action objects (kind 85): a script that fires when its boolean parent
// changes.
#pragma once

struct FigObject;

struct ActionData {
    char* pending_event;  // "onTrue", "onFalse" or "onIndeterminate"
    char* script;
};

ActionData* obj_action_data(FigObject* obj);
