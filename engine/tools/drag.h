// Dragging with the main button: the drag start decides once per press
// what the moves will do (DragState, kernel/drag_record.h), the move routines
// apply each pointer displacement, and the reset empties the record.
//
// Modifier bits: POINTER_SHIFT (bit 0) and POINTER_CONTROL (bit 1).
#pragma once

#include <cstdint>

#include "kernel/drag_record.h"
#include "kernel/geometry/geo_types.h"

struct Figure;
struct FigObject;
struct FeedbackSegment;
struct FeedbackLabel;

// ---- Start, lists and reset (drag_start.cpp, drag_collect.cpp) ------------------------------

// Decides what the press at the world point drags and records it: 1 after
// a valid call, 0 for a missing figure or point or a figure without
// objects. Resets the drag first.
int fig_drag_start(Figure* fig, const Vec2* world);
// Frees the four lists, releases what a piece drag cached, clears the
// feedback and zeroes the record. 1; 0 for a missing figure or when memory
// runs out.
int fig_drag_reset(Figure* fig);
// Empties the drag feedback and puts its style back to the grey default.
int fig_drag_clear_feedback(Figure* fig);
// Expands dragged objects into the objects that really move (free points,
// points sliding on carriers, widgets), appending to out. depth is 0 for the
// outer call; line_info, when given, holds {state, tag, dx, dy} for the
// check that points on two lines may slide together. 1, or 0 when a
// move-locked object refuses the drag or the line check fails (and for
// missing arguments or when memory runs out).
struct DragLineInfo {
    int32_t state;  // 2 armed, 1 a direction recorded, 0 failed
    int32_t tag;    // 'L' for a line carrier, 'X' otherwise
    Vec2 direction;
};
int fig_drag_collect_moved(Figure* fig, int32_t depth, int32_t count, FigObject* const* objects, DragList* out,
                           DragLineInfo* line_info);
// Cleans the four drag lists: repeats and null entries, partners of uniform
// constructions and composites, objects another listed object carries;
// sorts the tokens of the moved list for dropping. 1; 0 for a missing
// figure.
int fig_drag_normalize_lists(Figure* fig);
// Feedback segment and label of the drag (into the figure's FigFeedback):
// 1, or 0 for missing arguments or when memory runs out.
int fig_drag_add_segment(const FeedbackSegment* segment, Figure* fig);
int fig_drag_add_label(const FeedbackLabel* label, Figure* fig);
// True when the drag would move the text being edited in place.
bool fig_drag_moves_edited_text(Figure* fig);
// The animated-manipulation tool's arrow from the one moved object to the
// pointer: 1 when shown.
int fig_drag_animation_arrow(Figure* fig, int32_t modifiers, const Vec2* world);
// Takes a press for the button: the point is projected for a box object in
// 3D and clamped into the button's scaled box, the button becomes the only
// selected object and the drag restarts at the clamped point, which is
// written back. 1; 0 for a missing figure or point, a non-button, or when
// no drag record could be made.
int fig_drag_restart_on_button(Figure* fig, FigObject* button, Vec2* world);
// Turns a long press on a button into a move of it: 1 when it did.
int fig_drag_pressed_button(Figure* fig, Vec2* world);

// ---- Rotation, choice and templates (drag_choose.cpp, drag_rotate.cpp) ---------------------

// True when the object may be turned by dragging (free rotation on, a
// segment, two-point vector, polygon or regular polygon on free unlocked
// points).
bool tool_object_rotatable(Figure* fig, FigObject* obj);
// The rotation step of a move: turns the rotated points about the centre
// by the angle the pointer made since the last move (Shift: total angle in
// 15-degree steps). True when they moved.
bool fig_drag_rotate(Figure* fig, int32_t modifiers, const Vec2* world);
// The object a single press drags among the candidates, or null.
FigObject* fig_drag_choose_object(Figure* fig, FigObject* const* candidates, int32_t count);
// Removes later candidates that coincide with an earlier one (lines within
// 1 degree on one line, circles within 0.1): 1, count updated.
int fig_drag_merge_coincident(FigObject** candidates, int32_t* count);
// Pulls an unlocked copy out of the one template of the templates list: 1
// when a copy was made.
int fig_drag_copy_template(Figure* fig);
// Which diagonal resize cursor a handle shows.
bool fig_drag_handle_alt_cursor(FigObject* obj, Figure* fig);
// Marks an object valued by the valuable-choose tool: 1 when a marker was
// added.
int fig_show_valuation_marker(Figure* fig, FigObject* obj);

// ---- Moving (drag_move.cpp) ------------------------------------------------------------------

// The object step of a move: applies the displacement since the last move
// to every moved object as its kind and handle ask, then refreshes the
// press targets that follow the pointer. True when something changed.
bool fig_drag_move_objects(Figure* fig, int32_t modifiers, const Vec2* world);
// The piece step of a move (tangram and block-pattern pieces): the one
// listed piece moves rigidly with its group from where the press found it,
// taken first out of its group at the press's first move with Shift (or
// when a detach was asked), and snaps within 0.25 onto a piece of its own
// family while the figure's magnetism is on (tangram pieces also point to
// edge, block patterns vertex to vertex only), turning to lie along an
// edge that is less than 10 degrees off. True when a piece moved; false
// for missing arguments, a pieces list not holding exactly one piece, a
// piece or group leaf that may not be dragged so (the object step runs
// instead), a pointer that did not move, or when memory runs out.
bool fig_drag_move_pieces(Figure* fig, int32_t modifiers, const Vec2* world);
// The drop of a piece drag: when the last step left two different
// block-pattern pieces snapped edge to edge and both may join a group,
// they end in one group (the source's, the target's, or a new one on the
// active layer holding both outermost units). 1 when a group changed or
// was made; 0 when there is nothing to join, for a missing figure or when
// the group cannot be made (nothing changed then).
int fig_drag_drop_pieces(Figure* fig);
// Frees the start geometry the piece drag kept in its leaves' view state
// and empties their list; nothing for a missing figure or record.
void fig_drag_release_piece_cache(Figure* fig);
