// The pointer handlers' side of the construction engine: the hover pass
// that runs the engine on every move over the page, and the click that a
// release commits.
#pragma once

#include <cstdint>

#include "kernel/geometry/geo_types.h"

struct DragState;
struct Figure;
struct ReleaseWork;

// Runs the current engine tool on the objects under the pointer (world
// point in figure units, box point for page-anchored objects). 1 when the
// engine ran; 0 when no engine tool is current, a pressed widget keeps the
// pointer, the pick fails, or for a missing argument.
int fig_tool_engine_hover(Figure* fig, int32_t modifiers, const Vec2* world, const Vec2* box);
// Commits the click of the construction tool unless the press dragged an
// object or panned the view; a completed construction of a one-shot tool
// asks for the pointer tool. The commit's answer; 0 when nothing was
// committed.
int fig_tool_engine_release(ReleaseWork* work, const DragState* drag);
