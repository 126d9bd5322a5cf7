// The drawing style of an object for one drawing call: its own style, with
// the state bits that the current tool shows, and the storing of a style
// back into an object with what it spreads to.
#pragma once

#include <cstdint>

struct DrawStyle;
struct Figure;
struct FigObject;

// Resets out, copies the object's style into it (a table cell takes its
// table's style with shape 0) and fills the state bits and further fields.
// 1; 0 with out reset for a missing argument or an object with no style.
int fig_get_object_style(DrawStyle* out, Figure* fig, FigObject* obj);
// Stores the style in the object, then gives it to a polygon's edges and a
// composite's leaf members as their kinds take it. 1; 0 when storing fails.
int fig_set_object_style(Figure* fig, const DrawStyle* style, FigObject* obj);
// The style fields that apply to the object (0 while it is edit-locked in
// force). True when the arguments are present.
bool fig_style_attribute_mask(Figure* fig, uint32_t* out_mask, FigObject* obj);
