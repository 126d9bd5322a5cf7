// Where the sequence player aims its pointer on an object, on a rotation
// handle or on a calculator key: points of the figure in figure units. The
// recorder uses the same places when it notes where an input acted.
#pragma once

#include <cstdint>

#include "kernel/geometry/geo_types.h"

struct Figure;
struct FigObject;
struct CalculatorData;

// The point of a circle the pointer takes: (cx + r, cy) on its line, or
// (cx + r/2, cy + r/2) inside it for an interactive circle. 1; 0 with
// (0, 0) for a null argument or a negative radius.
int seq_circle_anchor(const Vec2* centre, double radius, int interactive, Vec2* out);
// The rotation handle between the centre C and the turned point P: with
// d = |CP| and b = 0.5 for an interactive object, 0.2 otherwise, the handle
// lies at C + (1 - a)(P - C) where a = 0.8 b / d when b < 0.2 d, else 0.2.
// 1; 0 with (0, 0) for a null argument or C equal to P.
int seq_rotation_handle_at(const Vec2* centre, const Vec2* point, int interactive, Vec2* out);
// The rotation handle of a segment, vector or polygon about its rotation
// centre, its turned point (second parent; first vertex of a polygon by
// points) moved to the given angle (radians) when with_angle is set. 1;
// 0 with (0, 0) for another object or when the centre is unknown.
int seq_rotation_anchor(Figure* fig, FigObject* obj, int with_angle, double angle, Vec2* out);
// Where the pointer aims at an object: a point at its position, a segment
// or vector at its middle, a circle as seq_circle_anchor, a polygon at the
// middle of its first vertex and its centroid (interactive) or of its
// first edge. 1; 0 with (0, 0) for an object without an anchor.
int seq_object_anchor(Figure* fig, FigObject* obj, Vec2* out);
// The centre of the calculator's key with that code; the degree key (12)
// and any key the layout does not place aim at the expression area. 1;
// 0 with (0, 0) for a null calculator, no expression area or more than 38
// areas.
int seq_calc_key_anchor(const CalculatorData* calculator, int32_t code, Vec2* out);
