// Numerical geometry of the plane: points on lines, projections,
// intersections of lines and circles, arcs through three points, clipping of
// lines, circles and arcs to the visible rectangle, angles, distances, boxes.
//
// Plain functions on plain values. Return codes: 1 for a result, 0 when there
// is none, small negative codes for invalid input (each function documents
// its own); outputs are zeroed on failure.
//
// Functions marked "frame-aware" honour the frame stack (geo_frame.h): while
// a frame is active they take their input points in world coordinates,
// compute in the frame's coordinates and hand back world points, while
// angles, parameters, radii and distances are in frame units. A degenerate
// active frame is reported with the function's invalid-input code.
#pragma once

#include "kernel/geometry/geo_types.h"

// Line modes: a line-like figure through P0 and P1 is P0 + t·(P1 − P0) with
// t over all reals (line), t ≥ 0 (ray) or 0 ≤ t ≤ 1 (segment).
enum GeoLineMode { GEO_LINE = 0, GEO_RAY = 1, GEO_SEGMENT = 2 };

// Parallelism, zero-length and parameter-snapping tolerance.
constexpr double GEO_EPSILON = 1e-8;
// Parameters in (1, GEO_UPPER_SNAP) snap to 1.
constexpr double GEO_UPPER_SNAP = 1.00000001;
constexpr double GEO_TWO_PI = 6.283185307179586;
constexpr double GEO_PI = 3.141592653589793;
// Angles typed by the user are degrees; this is π/180 as the nearest double.
constexpr double GEO_DEGREES_TO_RADIANS = 0.017453292519943295;

// ---- Lines ---------------------------------------------------------------

// 1 for modes 0 to 2.
inline int geo_line_mode_valid(int mode)
{
    return mode >= GEO_LINE && mode <= GEO_SEGMENT ? 1 : 0;
}
// P0 + t·(P1 − P0); t = 0 and t = 1 give copies of P0 and P1. 0 when t lies
// outside the mode's range, -1 missing argument, -2 invalid mode.
int geo_line_point_at(double t, int mode, Vec2* out, const Vec2* p0, const Vec2* p1);
// Ray or segment: t in (−1e-8, 0) becomes 0; segment: t in (1, 1.00000001)
// becomes 1. 0 for a missing t.
int geo_snap_line_parameter(int mode, double* t);
// Crossing of line 1 (P0, P1, mode1) with line 2 (Q0, Q1, mode2): the point
// and both parameters (each output may be null). 1; 0 when parallel
// (|d1 × d2| ≤ 1e-8) or a parameter lies outside its mode's range after
// snapping; -1/-2 missing points, -4/-5 invalid modes, -6/-7 zero directions.
int geo_intersect_lines(const Vec2* p0, const Vec2* p1, int mode1, const Vec2* q0, const Vec2* q1,
                        int mode2, Vec2* out, double* out_t, double* out_s);
// The part of a line inside the box (inclusive), as one or two points in
// increasing parameter order. result may be null when only the answer is
// wanted. 1; 0 when it misses; -1 missing point, -2 invalid mode, -3 missing
// corner, -5 P0 = P1.
int geo_clip_line_to_rect(int mode, const Vec2* p0, const Vec2* box_min, const Vec2* p1,
                          const Vec2* box_max, GeoCrossings* result);
// Whether the rectangle meets the frame of four corners in order, whose box
// runs from box_min to box_max. Without a collector: 1 as soon as a corner
// of the rectangle lies in the box or a side of the frame crosses it. With
// one: the crossings of the sides are appended (up to GEO_MAX_CROSSINGS)
// and the answer is 1 when any side meets the rectangle.
int geo_frame_meets_rect(const Vec2* corners, const Vec2* box_min, const Vec2* box_max, const WorldRect* rect,
                         GeoCrossings* collector);
// The same for a frame whose second and fourth corners bound its box (the
// boxes of widgets, tables and charts), without a collector.
int geo_box_frame_meets_rect(const Vec2* corners, const WorldRect* rect);
// 1 when the line meets the quadrilateral Q0…Q3 (an end inside, or a crossing
// with one of its sides).
int geo_line_meets_quad(const Vec2* p0, const Vec2* p1, int mode, const Vec2* q0, const Vec2* q1,
                        const Vec2* q2, const Vec2* q3);
// Foot of Q on the line, its parameter (clamped to the mode's range, the foot
// then being the end exactly) and the distance from Q. Frame-aware. foot and
// distance may be null. -1 missing line point or failed conversion, -2
// invalid mode, -3 missing Q, -4 missing t, -5 P0 = P1.
int geo_project_point_on_line(const Vec2* p0, const Vec2* p1, int mode, const Vec2* q, Vec2* foot,
                              double* out_t, double* out_distance);
// The vector turned a quarter turn counterclockwise, perpendicular in the
// frame's metric when a frame is active. Frame-aware. -1 missing argument or
// degenerate frame.
int geo_quarter_turn(const Vec2* w, Vec2* out);
// Slope of PQ (0 when below 1e-8 in magnitude). Near-vertical lines: -2 when
// P and Q coincide, -3 upwards, -4 downwards (slope 0). -1 missing argument.
int geo_line_slope(const Vec2* p, double* out_slope, const Vec2* q);
// Direction of the bisector of the angle AOC, of length 1 in frame units; a
// flat angle gives the quarter turn of the direction O − A. Frame-aware. 0
// when a side is shorter than 1e-8; -1 missing argument or degenerate frame.
int geo_bisector_direction(const Vec2* a, const Vec2* o, const Vec2* c, Vec2* out);

// ---- Angles and circles ----------------------------------------------------

// acos of x clamped to [−1, 1].
double geo_acos_clamped(double x);
// centre + radius·(cos, sin); a radius ≤ 0 gives the centre exactly.
// Frame-aware. -1 missing argument or degenerate frame.
int geo_point_at_polar(double radius, double angle, const Vec2* centre, Vec2* out);
// The circle's point in the direction of the point, its polar angle in
// [0, 2π) and its distance from the point (foot and distance may be null).
// Frame-aware. 0 when the point is the centre; -1 missing centre, radius ≤ 0
// or degenerate frame, -2 missing point, -3 missing angle.
int geo_project_point_on_circle(const Vec2* centre, const Vec2* point, Vec2* foot,
                                double* out_angle, double* out_distance, double radius);
// Crossings of two circles (0, 1 or 2) with the angle of each point on both
// circles. Frame-aware. -1/-2 bad circle, -3/-4 missing outputs, -5
// degenerate frame, -5/-6 failure on the first/second point.
int geo_intersect_circles(const Vec2* c1, double r1, const Vec2* c2, double r2, Vec2* p1,
                          double* p1_angle1, double* p1_angle2, Vec2* p2, double* p2_angle1,
                          double* p2_angle2);
// The same points and answers as geo_intersect_circles, without the angles
// (for circles that are no arcs, whose crossings need none).
int geo_intersect_circles_points(const Vec2* c1, double r1, const Vec2* c2, double r2, Vec2* p1, Vec2* p2);
// Crossings of a line-like figure with a circle (0, 1 or 2) in increasing
// order of the line parameter, with their angles on the circle. A ray keeps
// t ≥ 0, a segment 0 ≤ t ≤ 1 (no tolerance). Frame-aware. -1 bad circle, -2
// missing line point or invalid mode, -3/-4 missing outputs, -5 degenerate
// frame or P0 = P1.
int geo_intersect_line_circle(const Vec2* p0, const Vec2* p1, int mode, const Vec2* centre,
                              double radius, Vec2* pt1, double* angle1, double* t1, Vec2* pt2,
                              double* angle2, double* t2);
// The same points, parameters and answers as geo_intersect_line_circle,
// without the angles (for a circle that is no arc).
int geo_intersect_line_circle_points(const Vec2* p0, const Vec2* p1, int mode, const Vec2* centre,
                                     double radius, Vec2* pt1, double* t1, Vec2* pt2, double* t2);
// Circle through A, B, C and the arc from A through B to C (start angle at A,
// signed sweep; start and sweep may be null). Frame-aware. -1 missing
// argument or degenerate frame, -2 A = B, -3 A = C, -5 collinear points.
int geo_circle_through_points(const Vec2* a, const Vec2* b, const Vec2* c, Vec2* centre,
                              double* radius, double* start_angle, double* sweep);
// As geo_circle_through_points for the full circle, with the direction from
// the centre to A in the active frame in place of the start angle: its
// geo_polar_angle is that angle, taken only when someone reads it.
int geo_circle_through_points_direction(const Vec2* a, const Vec2* b, const Vec2* c, Vec2* centre,
                                        double* radius, Vec2* start_direction);
// The radius |P − C| of the circle by centre C through P and the direction
// P − C, both in the active frame; the direction's geo_polar_angle is the
// angle geo_project_point_on_circle gives P. Frame-aware. 1; 0 with radius 0
// and the direction untouched when P is C; -1 missing argument, degenerate
// frame or a point that cannot be converted.
int geo_circle_radius_direction(const Vec2* centre, const Vec2* point, double* radius, Vec2* direction);
// The polar angle of a non-zero vector in [0, 2π).
double geo_polar_angle(Vec2 v);
// Counterclockwise angle in [0, 2π) from OA to OB; 0 when a side is shorter
// than 1e-8; -1 missing argument.
int geo_oriented_angle(const Vec2* a, double* out, const Vec2* o, const Vec2* b);
// Position on an arc of a point P whose polar angle is *angle_in_param_out:
// replaced by the parameter 0…1 when the angle lies in the arc; otherwise by
// the parameter of the nearer end (a tie gives the start), with that end as
// nearest point and its distance from P (both outputs may be null).
// -1 missing point, -2 missing angle.
int geo_arc_parameter(const Vec2* p, double* out_distance, double start_angle, double sweep,
                      const Vec2* start_point, Vec2* out_nearest, double* angle_in_param_out,
                      const Vec2* end_point);
// 1 when the angle, taken modulo 2π, lies in the arc's interval, ends included.
int geo_angle_in_arc(double start_angle, double sweep, double angle);
// Where the point lies against the corner: 1 left-below (inclusive), 2
// left-above, 4 right-below, 8 right-above; 0 for a missing argument.
int geo_quadrant_code(const Vec2* point, const Vec2* corner);

// ---- Clipping of circles and arcs -------------------------------------------
//
// Circle results come in pairs: entries 2k and 2k+1 are the start and end of
// a visible arc (counterclockwise), with their polar angles as params. count
// -1 means the whole circle is visible, -2 a radius-0 circle whose centre is
// inside.

// The visible arcs of a circle in a box, with quick culling. Frame-aware (the
// box then is a parallelogram of the frame). result may be null when only the
// answer is wanted. 1 visible; 0 not; -1 missing centre or radius ≤ 0, -2
// missing corner or degenerate frame.
int geo_clip_circle_to_rect(const Vec2* box_max, const Vec2* centre, const Vec2* box_min,
                            GeoCrossings* result, double radius);
// The same in world coordinates without culling. -1 bad argument, -3 too
// many pieces, -4 inconsistent crossings.
int geo_clip_circle_to_box(const Vec2* centre, GeoCrossings* result, double radius,
                           const Vec2* box_min, const Vec2* box_max);
// The visible arcs of a circle inside a general quadrilateral quad[0..3], in
// its own coordinates (never the frame's). result may be null when only the
// answer is wanted; the flag (may be null) is set to 1 when the quadrilateral
// lies inside the disc (the answer is then 0). A radius of 0 gives count -2
// when the centre is inside. -1 bad argument, -3 too many pieces.
int geo_clip_circle_to_quad(const Vec2* quad, const Vec2* centre, GeoCrossings* result,
                            int* inside_disc, double radius);
// Restricts the visible pieces of a full circle (as clipped above) to the arc
// with the given start, end points, start angle and sweep. Frame-aware.
// -1 missing argument or degenerate frame, -2 too many pieces (the result is
// then left as it was).
int geo_clip_arc(const Vec2* start_point, const Vec2* end_point, GeoCrossings* result,
                 double start_angle, double sweep);

// ---- Measures, boxes and snapping -----------------------------------------

// 2π·r (0 for r ≤ 0); -1 missing output.
int geo_circle_perimeter(double radius, double* out);
// π·r² (0 for r ≤ 0); -1 missing output.
int geo_circle_area(double radius, double* out);
// |a·b|; -1 missing output.
int geo_abs_product(double a, double b, double* out);
// 1 inside or on the box, 0 outside, -1 missing argument.
int geo_point_in_box(const Vec2* point, const Vec2* box_min, const Vec2* box_max);
// What of the closed outline of four corners a box catches first: 1 with
// *out_index the first corner inside it, else 2 with the first side i
// (corner i to corner (i + 1) mod 4) that crosses it, else 0 (also for a
// missing argument).
int geo_quad_outline_in_box(const Vec2* corners, const Vec2* box_min, const Vec2* box_max, int32_t* out_index);
// |v|; -1 missing argument.
int geo_vector_length(const Vec2* v, double* out);
// Divides by the length in place; 0 for the zero vector; -1 missing argument.
int geo_normalize(Vec2* v);
// Clamps to the maxima, then to the minima; -1 missing point.
int geo_clamp_to_box(double min_x, double min_y, double max_x, double max_y, Vec2* point);
// |B − A|, in frame units when a frame is active. Frame-aware. -1 missing
// argument or a point that cannot be converted.
int geo_distance(const Vec2* a, double* out, const Vec2* b);
// |B − A|² in world units; -1 missing argument.
int geo_distance_squared(const Vec2* a, double* out, const Vec2* b);
// The point of a label box (fractions of its width and height from its left
// and bottom sides) that sits on its anchor when the box is offset in the
// given direction; out->x and out->y are those fractions. 0 missing argument.
int geo_box_anchor(const Vec2* direction, Vec2* out);
// Rounds both coordinates to multiples of the step; 0 and unchanged for a
// step ≤ 0 or a missing point.
int geo_snap_to_step(double step, Vec2* point);
// Rounds the length to multiples of the radius step (when > 0) and the polar
// angle to multiples of the angle step (degrees). 0 and unchanged for an
// angle step ≤ 0, a radius step < 0, a missing or zero vector.
int geo_snap_polar(double radius_step, double angle_step_degrees, Vec2* v);
