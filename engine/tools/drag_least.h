// The drag record of a press and the drag routines the pointer handlers
// call. A press takes no object yet: the routines answer that nothing was
// dragged, and the record keeps only the flags the move and release read.
#pragma once

#include <cstdint>

#include "kernel/geometry/geo_types.h"

struct Figure;

struct DragState {
    uint8_t dragMoved;     // a drag routine moved something during this press
    uint8_t objectDrag;    // the press took a target (object, widget or handle)
    uint8_t rotationMode;  // the press started a rotation
    uint8_t viewPanned;    // the view was panned during this press
    uint8_t detachPiece;   // a long press detaches the dragged piece (one refresh)
    int32_t movedCount;    // objects the drag moves
};

// The figure's drag record, made zeroed on first use; null for a missing
// figure or when memory runs out.
DragState* fig_drag_state(Figure* fig);
// Forgets the previous press's drag: the record is zeroed. 1; 0 for a
// missing figure or when memory runs out.
int fig_drag_reset(Figure* fig);
// Starts a drag at the world point of a press: records the press target.
// No target is taken yet, so the answer is always 0 (nothing taken).
int fig_drag_start(Figure* fig, const Vec2* world);
// Removes the pointer feedback that drags and hovers draw. 1; 0 for a
// missing figure.
int fig_drag_clear_feedback(Figure* fig);
// The drag routines of a move; each answers 1 when it moved something, so
// far always 0.
int fig_drag_rotate(Figure* fig, const Vec2* world);
int fig_drag_move_pieces(Figure* fig, const Vec2* world);
int fig_drag_move_objects(Figure* fig, const Vec2* world);
int fig_drag_animation_arrow(Figure* fig, const Vec2* world);
// Turns a press on a button into a move of it: 1 when it did (never yet).
int fig_drag_pressed_button(Figure* fig, Vec2* world);
// Replaces a dragged template by a fresh copy: 1 when it did (never yet).
int fig_drag_copy_template(Figure* fig);
// True when the objects being moved hold the text edited in place (never
// yet, since nothing is moved).
bool fig_drag_moves_edited_text(Figure* fig);
