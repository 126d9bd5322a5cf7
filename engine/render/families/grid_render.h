// Grids (kind 59): the filled area, the grid lines of both directions and
// the frame, or the tool icon for a grid of size 0.
#pragma once

#include <cstdint>

#include "kernel/geometry/geo_types.h"

struct DrawStyle;
struct Figure;
struct FigObject;

// Draws the grid with its style; its lines only where they cross `area`
// (figure units, the area being drawn; null: everywhere). A grid of size 0
// is its tool icon; a degenerate coordinate system draws nothing. 1 when
// handled so; 0 for a missing argument or a grid whose data cannot be read.
int render_grid(Figure* fig, FigObject* grid, const DrawStyle* style, const double* area);

// Draws the lines origin + k·step + t·direction (k whole) across the
// rectangle (x min, y min, x max, y max, figure units) with render_segment.
// Only lines that cross the part of the rectangle inside `area` (figure
// units; null: the whole rectangle) are enumerated, and a family of lines
// less than one view pixel apart is left out; each line is drawn across
// the whole rectangle. Answers the number of lines drawn: 0 also for a
// missing argument, values that are not finite, parallel step and
// direction, or an empty rectangle.
int32_t render_grid_lines(const Vec2* origin, const Vec2* step, const Vec2* direction, const double* rect,
                          const DrawStyle* style, Figure* fig, const double* area);
