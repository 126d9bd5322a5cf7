// The pointer handlers' side of the construction engine: the hover pass
// that runs the engine on every move over the page, and the click that a
// release commits.
#pragma once

#include <cstdint>

#include "kernel/geometry/geo_types.h"

struct DragState;
struct Figure;
struct FigObject;
struct ReleaseWork;

// Runs the current engine tool on the objects under the pointer (world
// point in figure units, box point for page-anchored objects). 1 when the
// engine ran; 0 when no engine tool is current, a pressed widget keeps the
// pointer, the pick fails, or for a missing argument.
int fig_tool_engine_hover(Figure* fig, int32_t modifiers, const Vec2* world, const Vec2* box);
// Widgets first: true when a candidate, in pick order, is a button that
// the current tool passes presses to. The button is highlighted, the
// cursor becomes 6 and the tool drops what its last step showed
// (tool_drop_hover), so nothing stale is shown or committed under the
// button. False otherwise and for a missing argument.
bool fig_tool_engine_widget(Figure* fig, int32_t count, FigObject* const* items);
// Texts stand for what they show: each text candidate gives its rank to the
// reference under the pointer, else to what it labels, and goes after every
// other candidate. A number that is undefined or not determinate is kept
// only for the tools that build from such numbers (36, 49-51, 55, 81, 82,
// 84), a boolean one only for 49-51, 55, 80-82 and 84; an object is listed
// once, at its first rank. *items becomes a new array
// (freed with mem_free) and *count its length; when memory runs out the
// texts only move to the end. Nothing for a missing argument.
void fig_tool_engine_candidates(Figure* fig, const Vec2* world, int32_t* count, FigObject*** items);
// The press of a tool that places by a drag (container, text zone, note,
// cell array and grid at their first corner, data view at its first corner
// after the cell array) takes its pick at once, so that the release can
// take the opposite corner: a press, a drag and a release lay the object
// out. Nothing when the press began dragging an object, when the tool is
// at another pick or holds no candidate. 1 when the press took the pick
// (fig->pointer.pickedAtPress is then set); 0 otherwise and for a missing
// argument.
int fig_tool_engine_press(Figure* fig, const DragState* drag);
// Commits the click of the construction tool unless the press dragged an
// object or panned the view, or the press already took this click's pick
// and the pointer did not move; a completed construction of a one-shot tool
// asks for the pointer tool. The commit's answer; 0 when nothing was
// committed.
int fig_tool_engine_release(ReleaseWork* work, const DragState* drag);
