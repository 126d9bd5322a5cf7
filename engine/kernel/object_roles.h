// What an object is to the user rather than what its kind code says: whether
// a label (47) shows a value or merely names an object, whether an object
// shows text. A label's parents are the objects it is glued to; its
// references are the objects whose values its text shows.
#pragma once

struct Figure;
struct FigObject;

// Label tests. Each is false for anything but a label (47) unless told; the
// out object, where there is one, is set to null first.

// One parent, a free or symbolic number (30, 31).
bool obj_label_number(FigObject* label, FigObject** out_number);
// A macro-instance text (99) with exactly one reference, a macro-instance number (95).
bool obj_macro_text_number(FigObject* text, FigObject** out_number);
// At least one parent, the last one number-like, and not the plain label of
// a single free number.
bool obj_label_last_number(FigObject* label, FigObject** out_number);
// One parent, an expression (43).
bool obj_label_expression(FigObject* label, FigObject** out_expression);
// One parent that is neither an expression nor a number (a slider counts as
// no number): the label names an object rather than showing a value.
bool obj_label_target(FigObject* label, FigObject** out_target);
// Two parents, the first a slider.
bool obj_label_slider(FigObject* label, FigObject** out_slider);
// One parent, a button (52-54).
bool obj_label_button(FigObject* label, FigObject** out_button);
// One number-like parent, and the first reference a copy number (32,
// subtype 112): the label shows a copy of a value put into it.
bool obj_label_number_copy(FigObject* label, FigObject** out_copy);
// The label shows a value with more than its bare number: a label of
// several objects the last of them number-like. A label that names one
// object (a point, a button) shows none.
bool obj_label_shows_value(FigObject* label);
// A composite of three or four members whose first or third member is the
// label of a copy number (a fraction whose term holds a copied value).
// False for anything else.
bool obj_composite_has_number_copy(FigObject* composite);

// Number-like for the label rules: a number value, sliders excepted.
bool obj_is_label_number_like(FigObject* obj);
// An object whose own script answers a click: none of the interactive
// objects that run scripts their own way (cells, buttons, questions,
// sliders, boolean numbers, calculators, macros, sequences, action
// objects); texts count. False for null.
bool obj_is_plain_geometry(FigObject* obj);
// The object whose script answers a click on a plain object: the object
// itself when it carries a script; else the number or expression its label
// shows, when that one does; else, for a label, its first number-like
// parent with a script. Null for an object that is not plain or when none
// is found.
FigObject* obj_click_script_target(FigObject* obj);

// Role tests.
// A free text or note (44, 45), or a label that names an object.
bool obj_is_static_text(FigObject* obj);
// Whether the object shows text of its own (not only values of other objects).
bool obj_shows_text(Figure* fig, FigObject* obj);
// Whether a text consists of references only. Interim until the text module
// answers it: a text with references and no plain text of its own.
bool obj_text_is_only_references(Figure* fig, FigObject* obj);

// Whether deleting the object also takes the parents that exist only for
// it: true except for middles and perpendicular bisectors of two points,
// coordinate and inside-counter numbers (87, 88, 103), cell texts, charts,
// angle marks, macro-instance texts, traces and trace instances, and a
// label glued to one object that is neither a number (a slider counts as
// none) nor an expression. False for a missing object.
bool obj_delete_takes_parents(FigObject* obj);
// Dissolves (through the figure's dissolve_fraction service when installed,
// else by marks alone) the fractions whose numerator or denominator text
// shows the number or a number-like object built on it, marking for the
// deletion that follows (STATE_DELETE_MARK_A) what goes: a fraction shown
// through its numerator goes whole; one shown through its denominator keeps
// its numerator, except that a fraction zone's text takes the numerator's
// value as text instead. 1; 0 for a missing figure or number.
int obj_dissolve_dependent_fractions(Figure* fig, FigObject* number);

// True for a symbolic number whose source is the timer.
bool obj_is_timer_number(FigObject* obj);
