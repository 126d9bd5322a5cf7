// The state of the construction tool that is current in a figure: which
// engine tool runs, how far its construction has got, the objects it holds
// and the host callbacks through which it reports what it creates.
//
// A construction tool builds real objects before the user commits to them.
// Each such object carries a hold count (FigObject::pick_count) saying how
// many of the tool's lists hold it: releasing the last hold deletes it,
// keeping it sets the count to 0 and makes it an ordinary object. An object
// that already existed when it was picked has a count of 0 and is never
// deleted by the tool.
#pragma once

#include <cstdint>

struct FigObject;
struct ObjectList;

// Roles of the objects a tool holds.
enum ToolRole : int32_t {
    TOOL_ROLE_CANDIDATE = 0,
    TOOL_ROLE_INPUTS = 1,
    TOOL_ROLE_COMPANIONS = 2,
    TOOL_ROLE_PREVIEWS = 3,
    TOOL_ROLE_MACRO_INPUTS = 4,
    TOOL_ROLE_MACRO_OUTPUTS = 5,
};

typedef void (*ToolObjectFn)(FigObject* obj, void* user_data);
typedef void (*ToolObjectFlagFn)(FigObject* obj, void* user_data, int on);
typedef void (*ToolReplaceFn)(FigObject* new_obj, FigObject* old_obj, void* user_data);
typedef void (*ToolNotifyFn)(void* user_data);

// The block from which a host installs its callbacks; user data is handed
// back as the second argument of every callback.
struct ToolCallbacks {
    void* user_data;
    ToolObjectFn object_held;        // the hold count became 1: the tool has just created it
    ToolObjectFn object_deleted;     // the tool deletes it (also each object built on it)
    ToolObjectFlagFn set_ghost;
    ToolObjectFlagFn set_hidden;
    ToolObjectFlagFn set_grid_lines;
    ToolObjectFn object_finalised;   // a preview becomes permanent
    ToolReplaceFn object_replaced;   // the new object takes the place of the old one
    ToolNotifyFn tool_changed;       // a pick was taken back: what the tool shows changed
};

// A growable list of objects of one role.
struct ToolObjectList {
    int32_t count;
    int32_t capacity;
    FigObject** items;  // owned array; the objects are not
};

// Working fields of the virtual compass: the swept arc, as angles in
// [0, 2pi) measured from the reference direction, and the last pointer
// angles that decide whether the pointer sweeps steadily.
struct ToolCompassState {
    int32_t spacing;       // the radius is the distance of two picked points
    double ccw_limit;      // the arc's counter-clockwise end
    double cw_limit;       // the arc's clockwise end; the arc runs from here through 0
    uint8_t full_circle;   // the sweep went round: the whole circle is drawn
    double history[3];     // the last three pointer angles, oldest first
};

// The hint as handed out by tool_get_hint; both texts are the caller's.
struct ToolHint {
    char* key;
    FigObject* object;
    int32_t object_is_new;
    char* extra;
};

struct ToolRecord {
    ObjectList* objects;            // the figure's list; never changed
    int32_t engine_tool;            // 0-89; 0 no construction tool
    int32_t step;                   // 0 idle, 1 picking, 2 previews built
    char* hint_key;                 // owned
    FigObject* hint_object;
    int32_t hint_object_is_new;
    char* hint_extra;               // owned
    FigObject* candidate;
    ToolObjectList inputs;
    ToolObjectList previews;
    ToolObjectList companions;
    ToolObjectList macro_inputs;
    ToolObjectList macro_outputs;
    ToolObjectList stale_previews;  // the previews of the last step, released once the next one is built
    ToolObjectFn object_held;
    ToolObjectFn object_deleted;
    ToolObjectFlagFn set_ghost;
    ToolObjectFlagFn set_hidden;
    ToolObjectFlagFn set_grid_lines;
    ToolObjectFn object_finalised;
    ToolReplaceFn object_replaced;
    ToolNotifyFn tool_changed;
    void* user_data;
    double pointer_x, pointer_y;
    uint8_t pointer_valid;
    uint8_t aux_valid;
    double aux_x, aux_y;
    uint8_t pair_mode;
    ToolCompassState compass;
    uint8_t replaced_media_valid;
    double replaced_media_size[3];  // width, height, depth
    char* replaced_media_file;      // owned
    int32_t replaced_button_option;
    double rect_corner_x, rect_corner_y;
    int32_t transfer_with_direction;
    uint8_t macro_instance_pending;
    void* redefinition_value;       // owned
    // The object whose deletion the record is reporting (object_deleted),
    // already gone from its lists; null otherwise.
    FigObject* forgetting;
};

// What tool_place_macro_output keeps between the outputs of one instance.
struct ToolMacroPlacement {
    ToolRecord* record;
    int32_t defined_count;
    int32_t undefined_count;
    int32_t placed_count;
    double x, y;
};

// ---- Life --------------------------------------------------------------------------------

// A zeroed record for the object list (engine tool 0, step 0); null for a
// null list or when memory runs out.
ToolRecord* tool_new(ObjectList* list);
// Frees the macro lists, resets the record, frees it and clears the
// variable: 1, also when the variable holds null; 0 for a null variable.
int tool_free(ToolRecord** holder);
// Ends the construction under way: releases every preview, input, companion
// and the candidate (deleting what only the tool held), clears the working
// fields and the hint and sets step 0; the macro lists stay. 1, 0 for null.
int tool_reset(ToolRecord* record);
// Copies the eight callbacks and the user data of the block: 1, or 0 when
// either pointer is null.
int tool_set_callbacks(const ToolCallbacks* callbacks, ToolRecord* record);
// Resets the record and makes engine_id its engine tool; the macro inputs
// tool (81) and the macro outputs tool (82) show their chosen objects as
// inputs again, with their hold counts as they are. 1, 0 for null.
int tool_set_engine_tool(int32_t engine_id, ToolRecord* record);

// ---- Holds -------------------------------------------------------------------------------

// True when the object's hold count is above 0; false for null.
bool tool_object_is_provisional(FigObject* obj);
// Adds the object to the role's list (role 0 makes it the candidate,
// releasing the one before unless it is the same object). A new object
// (is_new set) or a provisional one gains a hold; the object-held callback
// runs when its count becomes 1. 1; 0 for null arguments, an unknown role or
// when the list cannot grow (nothing changed then).
int tool_hold_object(ToolRecord* record, int32_t role, FigObject* obj, int is_new);
// Drops one hold of a provisional object, deleting it with everything built
// on it when none is left (the tool's lists forget every deleted object and
// the object-deleted callback sees each); an object with count 0 is left
// alone. 1 when the object was deleted, 0 otherwise (and for null).
int tool_release_hold(ToolRecord* record, FigObject* obj);
// Deletes an object that the tool built and holds in no list (a test object
// a filter made and does not use), with everything built on it; the tool's
// lists forget each deleted object. 1 when deleted; 0 for null or an
// object the tool holds.
int tool_delete_unheld(ToolRecord* record, FigObject* obj);
// Appends to a role list without touching the hold count: 1, or 0 for null
// or when the list cannot grow (nothing changed then).
int tool_list_append(ToolObjectList* list, FigObject* obj);
// The media and model tools (57, 58) give back to every existing object
// they changed for a preview its saved size, file and icon, and forget the
// saved settings. 1; 0 for null or when nothing was replaced.
int tool_restore_media(ToolRecord* record);
// Moves the previews aside, so that the next step may show the same objects
// again without building them anew: 1, 0 for null.
int tool_set_previews_aside(ToolRecord* record);
// Releases the previews set aside (the ones shown again keep the hold the
// new step gave them): 1, 0 for null.
int tool_release_previews_aside(ToolRecord* record);
// Makes the object permanent (hold count 0): 1, 0 for null.
int tool_keep_object(FigObject* obj);
// Takes the last input off the input list and releases it: 1, or 0 when
// there is no input (or for null).
int tool_pop_input(ToolRecord* record);
// Replaces the hint (key and extra are copied, either may be null); the
// object is new when its hold count is above 0. 1; 0 for null or when
// memory runs out (the old hint is cleared then).
int tool_set_hint(ToolRecord* record, const char* key, FigObject* obj, const char* extra);
// Frees the hint texts and zeroes the four hint fields: 1, 0 for null.
int tool_clear_hint(ToolRecord* record);

// ---- Questions -----------------------------------------------------------------------------

// For the host's cursor: 0 nothing, 1 an existing object, 2 a provisional
// one, 3 a tool that always acts (macro creation, sequence creation); 0 for
// null.
int32_t tool_hover_state(ToolRecord* record);
// Zeroes out, then copies the hint with duplicated texts that the caller
// frees. 1; 0 when either pointer is null or memory runs out (out zeroed).
int tool_get_hint(ToolRecord* record, ToolHint* out);
// True when the object is the candidate, an input or a companion, or, with
// previews_excluded 0, a preview; false for null.
bool tool_holds_object(ToolRecord* record, FigObject* obj, int previews_excluded);
// True when the tool holds the object or it is a parent of the point being
// built (the renderer highlights such objects); false for null.
bool tool_object_is_involved(int previews_excluded, ToolRecord* record, FigObject* obj);
// True for the candidate of the redefinition tool (80) at step 2 with one
// input that differs from it; false otherwise.
bool tool_is_redefinition_target(ToolRecord* record, FigObject* obj);
// Takes the object off the macro inputs and the macro outputs without
// deleting it: 1 when it was on either list, 0 otherwise.
int tool_forget_macro_object(ToolRecord* record, FigObject* obj);
// True for the text kinds (44 to 51 and the macro text 99).
bool tool_kind_is_text(int32_t kind);
// The per-output step of building a macro instance: stacks new texts and
// data views under the placement position, adds the object to the previews
// and counts it as defined or not. The object's defined flag; 0 for null.
int tool_place_macro_output(FigObject* obj, int is_new, ToolMacroPlacement* placement);
