// Firing an object's action script for an event: the matching entries are
// handed in table order to the figure's action hook, which runs the
// commands it knows and queues the others for the document.
#pragma once

struct ActionTable;
struct FigObject;

// Hands every entry of the table whose event equals the fired one to the
// action hook of the object's list, as the object's own commands; the
// hook's answers are not looked at. 1, also when there is nothing to run
// (no list, an empty event or table); 0 for a missing object or table.
int act_table_run_event(FigObject* obj, ActionTable* table, const char* event);
// Runs the object's script for the event: an action object (85) its own
// script, for its last event when none is given; a button (52 to 54) its
// action text, and when no event is given "onClick" for a click button,
// while toggle and push buttons turn their press state and fire "onDown"
// on the way down, "onUp" on the way up; any other object the script it
// carries. 1 when the script was read and run, and for an object that is no
// button or action object and carries no script; 0 for a missing object,
// no event where one is needed, a button without a firing style, an empty
// script (1 for macro and sequence buttons, whose press the caller carries
// out), a script that does not read or when memory runs out.
int act_trigger_object(const char* event, FigObject* obj);
// The object whose script answers a click on a plain object
// (obj_is_plain_geometry): the object itself when it carries a script; else
// the number or expression its label shows, when that one does; else, for
// a label, its first number-like parent with a script. True with the target
// in *out_target (may be null) when one is found; with fire set, its
// script then runs for "onClick". False for an object that is not plain or
// when none is found.
bool fig_click_script_target(FigObject* obj, FigObject** out_target, int fire);
