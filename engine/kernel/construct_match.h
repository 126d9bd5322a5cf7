// How two constructions of one kind compare their parents when the
// constructors look for an equal existing object, and how constructors with
// a variable number of parents assemble them.
#pragma once

#include <cstddef>
#include <cstdint>

struct BuildParams;
struct FigObject;

// 1 when the parents of such a construction are compared position by
// position, 0 when they are compared as a multiset.
int obj_build_parents_ordered(const char* operator_text, int32_t kind, int32_t subtype);
// 1 when the candidate's parents match the requested ones; 0 for a missing
// array or a count of 0 or less.
int obj_parents_match(int ordered, int32_t count, FigObject* const* candidate, FigObject* const* requested);
// Whether a condition operator gives the same result with its operands swapped.
bool obj_condition_operator_is_symmetric(const char* operator_text);

// The heads followed by the count others, in one new array that the caller
// frees with mem_free; null when a head is missing, the count is negative,
// the others are missing while the count is above 0, there is nothing to
// join, or memory runs out.
FigObject** obj_join_parents(int32_t head_count, FigObject* const* heads, int32_t count, FigObject* const* rest);

// ---- What the families tell the constructors ------------------------------------------------

// Whether a candidate of the requested kind carries the distinguishing value
// (an index, a reversal, a step and count, an operator) that the request
// asks for: 1 or 0; -1 when the family keeps no such value for the kind.
// Defined by the point, line, number and polygon families.
int point_params_match(FigObject* candidate, int32_t kind, const BuildParams* params);
int line_params_match(FigObject* candidate, int32_t kind, const BuildParams* params);
int number_params_match(FigObject* candidate, int32_t kind, int32_t subtype, const BuildParams* params);
int polygon_params_match(FigObject* candidate, int32_t kind, const BuildParams* params);
// The kind data size of a point kind.
size_t point_record_size(int32_t kind);
// The kind data size of a circle or arc kind.
size_t circle_record_size(int32_t kind);
// The point parent that already stands at end `index` (0 or 1) of a line,
// ray, segment or vector built on its points; null for other kinds or when
// that parent is no point.
FigObject* line_end_point_parent(FigObject* line, int32_t index);
// The same for end `index` (0 or 1) of an arc through three points.
FigObject* arc_end_point_parent(FigObject* arc, int32_t index);
// 1 for a segment between two points (kind 12); 0 otherwise.
int line_is_plain_segment(const FigObject* obj);
// 1 for a vector between two points (kind 18); 0 otherwise.
int vector_joins_points(const FigObject* obj);
// Polygons: the vertex count (the parents of a plain polygon, the count of
// a regular one, the computed count of an image; 0 when not known yet), the
// point parent that already stands at a vertex (null when none), and the
// two existing point objects at the ends of an edge: 1, or 0 with both null.
int32_t polygon_vertex_count(FigObject* polygon);
FigObject* polygon_vertex_point_parent(FigObject* polygon, int32_t index);
int polygon_edge_end_points(FigObject* polygon, int32_t index, FigObject** out_a, FigObject** out_b);
