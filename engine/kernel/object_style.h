// The drawing style of an object for one drawing call: its own style, with
// the state bits that the current tool shows, and the storing of a style
// back into an object with what it spreads to.
#pragma once

#include <cstdint>

struct DrawStyle;
struct Figure;
struct FigObject;

// The flags of a DrawStyle that fig_get_object_style sets. Each state mark
// shows only while the tool that edits it is current.
enum DrawStyleFlag : uint32_t {
    STYLE_FLAG_SELECTED = 0x1,
    STYLE_FLAG_HIDDEN = 0x2,
    STYLE_FLAG_ANIMATED = 0x4,
    STYLE_FLAG_INVOLVED = 0x8,
    STYLE_FLAG_PROVISIONAL = 0x10,
    STYLE_FLAG_DRAGGABLE = 0x20,
    STYLE_FLAG_PRESSED = 0x40,
    STYLE_FLAG_MOVE_LOCK = 0x80,
    STYLE_FLAG_EDIT_LOCK = 0x100,
    STYLE_FLAG_HIGHLIGHT = 0x200,
    STYLE_FLAG_TEMPLATE = 0x400,
    STYLE_FLAG_FIXED_TEXT = 0x800,
    STYLE_FLAG_TANGRAM = 0x1000,
    STYLE_FLAG_BLOCK_PATTERN = 0x2000,
    STYLE_FLAG_VALUED = 0x4000,
    STYLE_FLAG_TIMER_LABEL = 0x8000,
    STYLE_FLAG_TIMER_FROZEN = 0x10000,
    STYLE_FLAG_TEXT_ZONE = 0x20000,
    STYLE_FLAG_CELL = 0x40000,
    STYLE_FLAG_DESIGNATED = 0x80000,
    STYLE_FLAG_SCORE = 0x100000,
    STYLE_FLAG_PULSE = 0x200000,
    STYLE_FLAG_ANIMATION = 0x400000,
    STYLE_FLAG_REVEALED = 0x800000,
};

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
