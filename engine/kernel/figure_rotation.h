// What the pointer may turn, flip or drag as a whole: polygons whose
// vertices are free, the centre and angle of a turn, and the zone near a
// vertex where dragging turns the shape instead of moving the vertex.
#pragma once

#include <cstdint>

#include "kernel/geometry/geo_types.h"

struct Figure;
struct FigObject;

// 1 when every vertex of a polygon by points (27) or regular polygon (28,
// its centre aside) is a free point that may be moved: none of them drags a
// move-locked object while move locks are in force, and nothing built on
// the polygon's dependents is uniform. 0 otherwise, for another kind, a
// polygon whose state has its top bit set, or a missing argument.
int fig_polygon_vertices_free(Figure* fig, FigObject* polygon);
// Mirrors the polygon, or every polygon of its outermost group, about the
// horizontal (vertical 0) or vertical (vertical 1) line through its rotation
// centre, vertex by vertex. 1 when at least one vertex moved; 0 when a
// polygon's vertices are not all free, the centre cannot be found, nothing
// moved, or for a missing argument. The first vertex that cannot be moved
// stops the flip; vertices already moved stay moved.
int fig_flip_polygon(Figure* fig, FigObject* obj, int vertical);
// The point about which the object, or its outermost group, turns: the mean
// of the area centroids (else vertex means) of its polygons, the midpoints
// of its segments and the tails of its vectors. 1 and the centre; 0 with
// (0, 0) when nothing contributes, a polygon has neither centroid nor
// vertex mean, or for a missing argument (the centre cleared when given).
int fig_rotation_center(FigObject* obj, Figure* fig, Vec2* centre);
// The current angle of an object the pointer may turn: the direction from
// its rotation centre to its first vertex (polygon by points) or second
// parent (others), in [0, 2π). 1 and the angle; 0 with angle 0 when the
// object may not be turned, that parent is no point, the centre is unknown
// or for a missing argument.
int fig_rotation_angle(Figure* fig, FigObject* obj, double* angle);
// 1 when the pointer lies near a vertex of a polygon or an end of a
// segment, in the zone where dragging turns the shape about the centre:
// within a quarter of the vertex's distance from the centre (at least 0.25,
// at most 0.5, or 1.0 for tangram and block-pattern pieces), not on a
// plain shape's vertex itself (0.1) and, for polygons, at a real corner.
// 0 otherwise, with the pointer within 0.5 of the centre, and for a
// missing argument or another kind.
int fig_in_rotation_zone(FigObject* obj, Figure* fig, const Vec2* pointer, const Vec2* centre);
