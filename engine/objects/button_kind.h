// Buttons (kinds 52 to 54): rectangles on the page that run their action
// script when clicked. The icon button (52) stands alone; the macro button
// (53) is built on a macro and the sequence button (54) on a sequence, and
// their press also runs that macro's tool or plays that sequence.
#pragma once

#include <cstdint>

#include "kernel/geometry/geo_types.h"

struct ActionTable;
struct FamilyOps;
struct FigObject;
struct Figure;
struct GeoCrossings;
struct HitPart;
struct ObjectList;
struct WorldRect;

enum ButtonStyle : int32_t {
    BUTTON_CLICK = 1,   // runs "onClick"
    BUTTON_TOGGLE = 2,  // alternates "onDown" and "onUp"; the pressed state lasts between clicks
    BUTTON_PUSH = 3,    // pressed while held: "onDown" at the press, "onUp" at the release
};

enum ButtonPressed : int32_t {
    BUTTON_RELEASED = 1,
    BUTTON_PRESSED = 2,
};

// Hit parts of a button's outline.
enum ButtonHitPart : int32_t {
    BUTTON_HIT_CORNER = 33,  // index1: the corner, 0 to 3
    BUTTON_HIT_EDGE = 34,    // index1: the edge from that corner to the next
    BUTTON_HIT_INSIDE = 35,
};

// The kind data of kinds 52 to 54.
struct ButtonData {
    double x, y;          // centre, figure units
    double scale;         // 1 at creation
    double width, height; // unscaled size; the button covers centre ± scale·size/2
    char* action_text;    // owned action script, or null
    int32_t style;        // ButtonStyle; 1 at creation, always 1 for kinds 53 and 54
    int32_t pressed;      // ButtonPressed; 1 at creation, always 1 for styles 1 and 3
    char* icon;           // owned name of the picture shown; may be null
    int32_t icon_background;  // icon buttons: 1 draws the icon over a button face
    // The action text read as a table at the first firing, kept until the
    // text changes; null until then or when the text does not read.
    ActionTable* parsed;
    int32_t parsed_read;  // 1 once the current text was read (parsed may still be null)
};

// The button data of kinds 52 to 54; null for any other object.
ButtonData* obj_button_data(FigObject* obj);

// ---- Constructors ---------------------------------------------------------------------
// A new button at the origin with style 1, state 1, scale 1 and the default
// size; null for a missing list, a parent of the wrong kind, or no memory.
FigObject* obj_create_button_icon(ObjectList* list);
FigObject* obj_create_button_of_macro(ObjectList* list, FigObject* macro);
FigObject* obj_create_button_of_sequence(ObjectList* list, FigObject* sequence);

// ---- Data -----------------------------------------------------------------------------
// A heap copy of the icon name in *out (null for none): 1; 0 with *out null
// for a non-button, a missing out or no memory.
int btn_icon_get(FigObject* button, char** out);
// Replaces the icon name by a copy (null clears): 1; 0 for a non-button or
// when the copy fails (the old name stays).
int btn_icon_set(FigObject* button, const char* name);
// A copy of the action text in the table's text field, for parsing: 1; 0
// for a non-button, a missing table or no memory.
int btn_script_get(FigObject* button, ActionTable* table);
// Stores a copy of the text as the action text. A click-style button turns
// the short forms "item_…" into onClick(select_tool(item_…)) and
// "set_tool NAME" into onClick(select_tool(NAME)). 1; 0 for a non-button or
// no memory (the old text stays).
int btn_script_set(const char* text, FigObject* button);
// Macro and sequence buttons always take style 1; an icon button 1, 2 or 3
// (else 0, unchanged). Styles 1 and 3 release the button. 1 when set.
int btn_set_style(FigObject* button, int32_t style);
// 1 and the style; 0 and 0 for a non-button.
int btn_get_style(FigObject* button, int32_t* out);
// 1 for the states 1 and 2 (else 0); a button of style 1 or 3 stays at 1.
int btn_set_pressed(FigObject* button, int32_t state);
// 1 and the state; 0 and 0 for a non-button.
int btn_get_pressed(FigObject* button, int32_t* out);
// The action text read as a table, read once and kept until the text
// changes: what a firing runs. Null for a non-button, no text, a text that
// does not read or no memory. While a firing runs the table (its firing
// count above 0), a change of the text leaves it to that firing to free.
ActionTable* btn_parsed_script(FigObject* button);
// Ends one firing of a table btn_parsed_script gave: frees it when the
// button let go of it meanwhile. The button itself is not touched, so it
// may be gone by then.
void btn_end_firing(ActionTable* table);
// 1 for a button (and a given centre), else 0.
int btn_set_position(FigObject* button, const Vec2* centre);
int btn_set_scale(double scale, FigObject* button);
int btn_set_size(double width, double height, FigObject* button);
// The scaled rectangle: bottom-left, bottom-right, top-right, top-left. 1;
// 0 for a non-button or a missing out.
int btn_corners(Vec2* out /* [4] */, FigObject* button);
// An icon button has no parent; a macro button exactly one, a macro; a
// sequence button exactly one, a sequence. False for any other kind.
bool btn_parents_valid(int32_t kind, FigObject* const* parents, int32_t count);
// 1 and the parameter of the outline point nearest to the point; 0 for a
// non-button or a missing argument.
int btn_project_point(FigObject* button, const Vec2* point, double* out_t);
// Whether the button meets the query rectangle: a corner of the query in
// the button, or an edge of the button across the query. With a collector,
// the crossings of the edges with the query are appended to it, and the
// answer says whether there was any. 0 for a non-button or missing rect.
int btn_emit_geometry(const WorldRect* rect, GeoCrossings* collector, FigObject* button);
// The part of the button in the query rectangle: a corner in it (33 and the
// corner), else an edge across it (34 and the edge), else the query's
// centre inside (35), else no part. 1 when a part was found, with *out set;
// 0 with *out cleared otherwise.
int btn_hit_part(FigObject* button, const WorldRect* rect, HitPart* out);
// Frees the icon and the action text and zeroes the position: 1; 0 for a
// non-button.
int btn_free_data(FigObject* button);

// ---- Typed accessors ------------------------------------------------------------------
// Getters answer 1 with the value, or 0 with their outputs cleared for a
// non-button or a missing output; texts are heap copies (null for none).
int obj_get_button_position(FigObject* obj, Vec2* out);
int obj_get_button_scale(FigObject* obj, double* out);
int obj_get_button_size(FigObject* obj, double* out_width, double* out_height);
// The firing style (ButtonStyle).
int obj_get_button_type(FigObject* obj, int32_t* out);
int obj_get_button_icon(FigObject* obj, char** out);
// The icon-background flag of an icon button (52); 0 for any other object.
int32_t obj_get_button_option(FigObject* obj);
int obj_get_button_script(FigObject* obj, char** out);
// Setters answer 1 when stored, 0 for a non-button, a refused value or no
// memory; none of them marks the object changed.
int obj_set_button_position(FigObject* obj, const Vec2* position);
int obj_set_button_type(FigObject* obj, int32_t type);
int obj_set_button_icon(FigObject* obj, const char* name);
// The icon-background flag: icon buttons only, any non-zero value is 1.
int obj_set_button_option(FigObject* obj, int32_t value);
int obj_set_button_script(FigObject* obj, const char* text);
// Fires the button as its style does without a named event (a click, or
// the next of "onDown" and "onUp"): the answer of act_trigger_object.
int obj_trigger_button(FigObject* obj);

// A push button (style 3) goes down or up: its script runs
// (obj_trigger_button) and the figure's action objects follow. 1; 0 for a
// missing argument or a button of another style.
int fig_fire_push_button(FigObject* button, Figure* fig);

// ---- Family operations ----------------------------------------------------------------
extern const FamilyOps button_family_ops;
