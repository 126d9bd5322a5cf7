// References to objects inside texts: the value each REF run of a text
// shows, texts with their references resolved to values, references whose
// object is gone, and the object a text shows at a point.
#pragma once

#include <cstdint>

#include "kernel/geometry/geo_types.h"

struct Figure;
struct FigObject;
struct TextTree;
struct ValueText;

// The object whose reference run of the text lies under the point (figure
// units), as the host's character positions tell; the run is marked
// hovered under the tools that show it. A text without references, a zone,
// or a point on no reference give 1 and null; without a host that knows
// character positions, a text of one reference gives that reference. 0
// (and null) for a missing argument, a non-text or a position that cannot
// be read.
int txt_reference_at(Figure* fig, FigObject* obj, const Vec2* point, FigObject** out);
// The object the text shows at the point: for a label of an expression the
// expression, otherwise txt_reference_at. Null for a missing argument, an
// object that is no text, a question answer, a text that the pointer may
// not take (fig_object_pick_blocked) or no reference at the point.
FigObject* txt_reference_at_point(const Vec2* point, Figure* fig, FigObject* text);

// Writes the value into every live REF run of the slot: the number of runs
// written, 0 for a missing argument.
int32_t rtf_update_reference_values(TextTree* tree, int32_t slot, const ValueText* value);
// A copy of the tree in which each live REF run covers its value's text
// (formatted without localisation) instead of its placeholder; null for a
// null tree or no memory.
TextTree* rtf_clone_resolved(const TextTree* tree);
// The decimals a reference to the object shows: 1 and the count, or 0 (and
// 0) for an object without a number.
int txt_reference_decimals(int32_t* out, FigObject* obj);
// Writes into the tree the current value of every object the text refers
// to (numbers and zones holding one; expressions are shown otherwise). 1,
// or 0 for a missing argument.
int txt_refresh_reference_values(FigObject* obj, TextTree* tree);
// Removes from the tree, and then from the text's markup, each live REF run
// whose slot refers to nothing any more, with its placeholder, and the
// fraction slash before it. 1 when something was removed, 0 otherwise.
int txt_drop_dangling_references(TextTree* tree, FigObject* obj);
// The object of the first reference run of the text that the pointer
// marked hovered; null for none or a missing argument.
FigObject* txt_hovered_reference(Figure* fig, FigObject* obj);
// Clears the pointer's marks (hovered, highlighted) on the reference runs
// of every text of the figure that has its tree. Nothing for null.
void txt_clear_reference_marks(Figure* fig);

// Points the text's references to the old target at the new one. With
// add_denominator set and the new target shown by a fraction's numerator,
// each such reference is followed by "/" and a reference to the number the
// fraction's denominator shows (a reference already followed so gets no
// second one). The text is written back and laid out when a reference
// matched. 1, also when nothing matched or the denominator's number cannot
// be had (then nothing is written); 0 for a missing argument, a non-text or
// no memory.
int txt_replace_reference_target(FigObject* obj, Figure* fig, FigObject* old_target, FigObject* new_target,
                                 int add_denominator);
