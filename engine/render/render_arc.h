// Circles and arcs as polylines: an arc is split into at most four pieces of
// at most a quarter turn, each a cubic Bézier curve through the arc's
// midpoint, flattened until it lies within half a pixel of its chords.
// Under a style with an oblique frame the arc is computed in the frame's
// coordinates and mapped back through it.
#pragma once

#include <cstdint>

#include "kernel/geometry/geo_types.h"

struct DrawStyle;
struct Figure;

// Appends n points (x, y pairs) to a growable list, growing it to the
// needed count plus 128 points when they do not fit. 1; 0 when memory runs
// out (the list unchanged) or an argument is missing.
int render_points_append(int32_t* count, int32_t n, const double* source, int32_t* capacity, double** points);

// Flattens the cubic curve of four control points (8 doubles) into the list:
// the first curve appended gives all four points, later ones their two
// control points and end point. The curve is split in halves until its
// control points lie within half a pixel of its chord (judged in the active
// geometry frame when one is pushed) or depth reaches 0; a curve whose ends
// coincide is dropped. 1; 0 for a missing argument, when memory runs out or
// a frame conversion fails.
int render_bezier_flatten(Figure* fig, const double* control, int32_t depth, int32_t* count, int32_t* capacity,
                          double** points);

// Appends the flattened arc from the start point at the start angle to the
// end point at the end angle about the centre, counterclockwise, in at most
// four pieces (of at most a quarter turn while the sweep is at most a turn).
// An end angle below the start goes round to it, and angles are reduced
// modulo a turn in one step, however large.
// Nothing (answer 1) for a radius not above 0, equal angles, or an angle,
// sweep or point that is not finite. 1; 0 for a missing argument or when
// memory runs out.
int render_arc_points(const Vec2* centre, Figure* fig, const Vec2* start, const Vec2* end, int32_t* count,
                      int32_t* capacity, double** points, double radius, double start_angle, double end_angle);

// Draws one arc through render_polyline, or with filled the closed sector
// (arc and centre) through render_filled_polygon, with its fan of inner
// triangles when inner is set. 1 when the arc had points and they were
// handed on; 0 for a missing argument, a host without segment and polyline
// slots, a degenerate frame in the style, an arc without points or when
// memory runs out.
int render_arc(const Vec2* end, Figure* fig, const Vec2* centre, const Vec2* start, int filled, int inner,
               const DrawStyle* style, double radius, double start_angle, double end_angle);

// A full circle: the host's circle slot (centre and radius in view pixels)
// when it has one, else render_full_circle_polylines. 1 when drawn; 0 for a
// missing argument or when nothing could be drawn.
int render_full_circle(double radius, const Vec2* centre, Figure* fig, const DrawStyle* style);
// A full circle as four quarter polylines, in the order of the quadrants,
// following the style's frame. 1 when drawn; 0 for a missing argument, a
// radius not above 0, a degenerate frame or when memory runs out.
int render_full_circle_polylines(const Vec2* centre, Figure* fig, const DrawStyle* style, double radius);
