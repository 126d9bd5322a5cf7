// The drawing style of an object for one drawing call: its own style, with
// the state bits that the current tool shows, and the storing of a style
// back into an object with what it spreads to.
#pragma once

#include <cstdint>

struct DrawStyle;
struct Figure;
struct FigObject;

// Resets out, copies the object's style into it (the defaults of a new
// style while it has none; a table cell takes its table's style unfilled)
// and fills the drawing flags that the figure's state and current tool
// show, the box frame of notes and text zones and the two override values.
// 1; 0 with out reset (when given) for a missing argument.
int fig_get_object_style(DrawStyle* out, Figure* fig, FigObject* obj);
// Stores the style in the object, then gives it unfilled to a polygon's
// edges and, from a composite that is not edit-locked in force and can be
// filled, its fill switch and colour to the leaf members whose kinds take
// them. 1; 0 for a missing argument or when storing fails.
int fig_set_object_style(Figure* fig, const DrawStyle* style, FigObject* obj);
// Writes the style fields that apply to the object's kind, or 0 while it
// is edit-locked in force. True when the arguments are present; false with
// the mask 0 (when given) otherwise.
bool fig_style_attribute_mask(Figure* fig, uint32_t* out_mask, FigObject* obj);
