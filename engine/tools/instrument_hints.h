// Where the view shows each virtual instrument: from the construction
// tool's record, up to three figure points and the key of the pick the
// instrument waits for. The host draws the instrument through its points.
#pragma once

#include <cstdint>

#include "kernel/geometry/geo_types.h"

struct Figure;
struct ToolRecord;

// Most points an instrument is shown by (the protractor's three).
enum { INSTR_MAX_POINTS = 3 };

// Each of the four clears its outputs first (points: INSTR_MAX_POINTS
// entries), then, for its own engine tool, sets the points, their count
// (0 when the step has nothing to show) and an owned key the caller frees
// with mem_free. 1 when it ran; 0 with cleared outputs for a missing
// argument, another engine tool, or a step whose picks cannot be shown
// (named with each).

// Engine tool 85. By the picks: none, the centre candidate or the pointer
// with a radius of 0.5 beside it; one, the centre and the candidate, or the
// number's or segment's length laid off to the right; two to four, the
// centre of the first defined circle preview and the pointer projected on
// it. 0 with picks but no defined circle among the previews.
int instr_compass_hint(ToolRecord* record, char** key, int32_t* count, Vec2* points);
// Engine tool 86: the start point, then the end point, or with a line
// preview given by a direction the way it runs. 0 for a first preview of
// another shape, or more than one pick.
int instr_ruler_hint(Vec2* points, ToolRecord* record, char** key, int32_t* count);
// Engine tool 87: the vertex (with the direction of its support when it is
// a point on a line or polygon), then the vertex and the first arm, then
// both arms. 0 for three picks or more.
int instr_protractor_hint(ToolRecord* record, char** key, int32_t* count, Vec2* points);
// Engine tool 88: the foot of the perpendicular from the pointer (no pick)
// or from the candidate point (the line picked) to the line, and one unit
// along it; a unit to the right of the pointer over no line. 0 for a line
// without a direction, or more than one pick.
int instr_set_square_hint(ToolRecord* record, char** key, int32_t* count, Vec2* points);

// The foot of the perpendicular from c to the line through a and b, in the
// active coordinate frame when there is one. 1; 0 when a and b coincide
// (in the frame), the frame is degenerate or an argument is missing.
int instr_perpendicular_foot(const Vec2* a, const Vec2* b, const Vec2* c, Vec2* foot);

// The instrument of the figure's current tool (command ids 138-141) from
// its tool record, as above; 0 with cleared outputs for any other tool.
int fig_tool_instrument_hint(Figure* fig, char** key, int32_t* count, Vec2* points);
