// What lies under the pointer for the current tool while no construction
// tool runs: the figure's hover hint record, the pick predicate of each
// tool, the hover passes that choose a candidate, its hint, its highlight
// and the cursor code, and the refresh that brings all of it up to date
// after a change under a still pointer.
#pragma once

#include <cstdint>

#include "kernel/geometry/geo_types.h"

struct Figure;
struct FigObject;
struct HoverHint;

// ---- The hint record ---------------------------------------------------------------------

// Removes the hint, freeing its strings; the record then reads as cleared
// (no key, roles -1). 1; 0 for a missing figure.
int fig_hint_clear(Figure* fig);
// A hint that names a kind rather than an object: clears, then sets the
// key, the class code of the kind and the value. 1; 0 for a missing figure
// or key, or when memory runs out (no hint then).
int fig_hint_set_kind(Figure* fig, const char* key, int32_t kind, int32_t value);
// A hint about an object: clears; an object the pointer may not act on
// leaves the hint empty (1); otherwise sets the key and the value and
// classifies the object (a label or zone with one reference stands for the
// referenced object). 1; 0 for a missing figure, key or object, or when
// memory runs out (no hint then).
int fig_hint_set(Figure* fig, const char* key, FigObject* obj, int32_t value);
// Replaces the hint's extra text by a copy (null removes it). 1; 0 for a
// missing figure, no hint shown, or when memory runs out.
int fig_hint_set_text(Figure* fig, const char* text);
// Copies the record for the render pass; its strings are shared with the
// figure's, not copied. Without a hint, out reads as cleared (no key, roles
// -1). 1; 0 for a missing argument.
int fig_hint_copy(Figure* fig, HoverHint* out);

// ---- Pick predicates -----------------------------------------------------------------------

// Whether a tool may act on an object: (figure, object, modifiers).
typedef bool (*ToolPickPredicate)(Figure* fig, FigObject* obj, int32_t modifiers);

// The predicate of a tool command id; null for the tools that have none
// (the calculator, the construction tools and the unknown ids).
ToolPickPredicate tool_pick_predicate(int32_t command_id);
// The current tool's predicate applied to the object; false for a missing
// argument or a tool without a predicate.
bool tool_pick_accepts(Figure* fig, FigObject* obj, int32_t modifiers);
// Whether hovering may show the object: never a ghost; a hidden object only
// while the figure reveals masked objects (and then, in a profile that
// masks texts, only objects that show text). False for a missing argument.
bool fig_visible_for_hover(Figure* fig, FigObject* obj);

// ---- Hover passes -------------------------------------------------------------------------

// Runs the hover pass of the current tool (pointer, choose, mask, lock,
// style and the like; the calculator; the text creation tools) at the world
// and box points: picks, highlights the candidate, sets the hint and answers
// the cursor code. 1 (the arrow) for a missing argument and for tools that
// have no pass.
int32_t tool_hover_pass(Figure* fig, int32_t modifiers, const Vec2* world, const Vec2* box);
// True while hover picking pauses because the pointer moves fast (the
// pointer-speed filter's flag); the hover passes then find nothing. False
// for a missing figure.
bool fig_hover_pick_suspended(Figure* fig);

// Recomputes which object the still pointer hovers by running the move
// handler at the stored position with the given modifiers (a negative value
// keeps the last ones). What the move handler answers; 0 for a missing
// figure or while the pointer is outside the view.
int tool_refresh_hover(Figure* fig, int32_t modifiers);
