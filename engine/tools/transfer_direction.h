// The direction in which the measurement transfer tool would carry its
// length, shown as an arrow from the start point.
#pragma once

#include "kernel/geometry/geo_types.h"

struct Figure;
struct ToolRecord;

// From the candidate and the inputs (numbers left out): the last point is
// the start S, the last other object the support. The unit direction along
// the support at S (a line's from its first to its second defining point,
// a circle's counterclockwise tangent, an arc's the way it is drawn, a
// polygon's edge under S; with the transfer's direction flag reversed, and
// on a polygon vertex the edge before it).
// 1 with *start = S and *end = S + direction; 0 without a start or a
// support, for another support, a null direction or a missing argument.
int instr_transfer_direction(ToolRecord* record, Vec2* start, Vec2* end);
// The same for the figure's measurement transfer tool while it is current;
// 0 for any other tool.
int fig_tool_transfer_direction(Figure* fig, Vec2* start, Vec2* end);
