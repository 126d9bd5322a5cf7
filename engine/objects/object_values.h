// What number-like and value-showing objects give as text and as a box: the
// display text of a value, the box it is shown in and the label glued to
// it; the rewriting of "$" and "@" references when one object takes the
// place of another; and small tests on value objects.
#pragma once

#include <cstdint>

#include "kernel/geometry/geo_types.h"

struct FigObject;
struct ObjectList;

// The screen box of a value in figure units (x1 ≤ x2, y1 ≤ y2).
struct ValueBox {
    double x1, y1, x2, y2;
};

// The box a value is shown in, with the object whose box it is (the value
// itself, or the label showing it): numbers and expressions take their
// first referrer's text box (their glued label's without referrers), texts their own, a fraction bar its
// fraction's frame, a slider its frame, a macro number its first macro
// text. 1 with both outputs (each may be null); 0 with them cleared when
// the object has no value box.
int obj_value_box(FigObject* obj, FigObject** out_owner, ValueBox* out_box);
// The first glued label (47) among the referrers of a number, expression
// or macro number, else among the objects built on it: true with it in
// *out; false with *out null otherwise.
bool obj_number_label(FigObject* obj, FigObject** out);
// A new text of the value as shown (the caller frees it): numbers through
// the figure's localized object text, expressions their text, texts their
// plain text, a fraction bar "numerator/denominator", a slider its value
// with two decimals or, when whole, without any. 1; 0 with *out null for
// other kinds or a missing text.
int obj_value_display_text(ObjectList* list, FigObject* obj, char** out);
// Gives the old object's script to the new one, then rewrites "$old" and
// "@old" to "$new" and "@new" in every script of the figure (own scripts,
// button scripts, action objects). A token followed by a digit is another
// identifier and stays. 1 when both have identifiers; 0 otherwise, with
// nothing changed.
int obj_replace_id_references(FigObject* new_obj, FigObject* old_obj);
// An axis of a coordinate system whose grid exists and is not masked.
bool obj_axis_grid_shown(FigObject* obj);
// Exactly one parent, and it is an expression (43).
bool obj_parent_is_expression(FigObject* obj);
// Exactly one parent, and it is a question (87) or question group (88).
bool obj_parent_is_mcq(FigObject* obj);
// Buttons and calculators.
bool obj_is_interactive(FigObject* obj);
// An interactive object other than a question group picked as a filled
// area: its fill at least 95 % opaque, or a button or calculator on a 3D
// page.
bool obj_pick_opaque(FigObject* obj, int three_d);
// Replaces every whole token (not followed by a digit) of `from` by `to` in
// the text: a new text in *out and 1 when any was replaced; 0 with *out
// null when none was, or for a missing argument or no memory.
int txt_replace_token(const char* text, const char* from, const char* to, char** out);
