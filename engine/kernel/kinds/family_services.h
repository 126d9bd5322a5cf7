// Services of the kind modules that the kernel's record, graph and dispatch
// code call directly.
#pragma once

#include <cstdint>

#include "kernel/geometry/geo_types.h"

struct FigObject;

// Lines: the cached drawn extent follows the line's dependents.
void line_extent_invalidate(FigObject* obj);
void line_extent_update(FigObject* obj);
// Line shape: 0 line, 1 ray, 2 segment; -1 without line data.
int32_t obj_line_mode(FigObject* obj);
bool obj_line_extent_is_enabled(FigObject* obj);

// Points: copies the position of a point into another; 1 on success.
int obj_point_copy_coords(FigObject* dst, FigObject* src);
// The construction parameter of the index-carrying point kinds (4-8).
int32_t obj_point_construction_index(FigObject* obj);
// The edge index of a polygon edge (15).
int32_t obj_line_edge_index(FigObject* obj);
// A regular polygon (28): its vertex count, and a key that differs when its
// vertex count or step differs.
int32_t obj_polygon_vertex_count(FigObject* obj);
int32_t obj_polygon_construction_key(FigObject* obj);
// Solid type of a regular polyhedron (69).
int32_t obj_polyhedron_solid_type(FigObject* obj);
// Facet index of a facet (73, 74).
int32_t obj_facet_index(FigObject* obj);

// Composites: removes a member from its composite's member list.
int obj_unlink_member(FigObject* composite, FigObject* member);
// 1 numerator or denominator of a fraction, 2 any other fraction member, 0 none.
int32_t obj_fraction_member_role(FigObject* obj);

// Containers.
int obj_container_remove(FigObject* container, FigObject* token);
int obj_container_layout(FigObject* container);
int obj_container_refresh(FigObject* container, int32_t defined);

// Calculators.
int calc_handle_key(FigObject* calculator, int32_t key, FigObject* operand);
bool calc_shows_live_result(FigObject* calculator);
void calc_clear_result_mark(FigObject* calculator);

// Tables and charts.
int obj_celltext_cell(FigObject* cell, int32_t* out_first, int32_t* out_second);
bool obj_dataview_range_contains(FigObject* chart, int32_t first, int32_t second);

// Texts: a glued label (47) whose released flag is set no longer follows its object.
bool obj_label_is_released(FigObject* label);

// Coordinate systems.
FigObject* obj_find_coordsystem(FigObject* obj);
bool obj_coordsystem_is_orthonormal(FigObject* cs);

// Macros.
bool macro_equal(FigObject* a, FigObject* b);
FigObject* macro_result_template(FigObject* macro, int32_t result_index);
FigObject* macro_input_template(FigObject* macro, int32_t input_index);

// Copying one object's data onto another: the options that go beyond the
// family's own copy (texts with their content, a zone's number, the extras
// of points, sliders, expressions, labels, buttons, grids and free media).
int obj_copy_data_options(FigObject* dst, FigObject* src, int with_content, int number_mode, int with_extras);
// Moves the free defining points of dst so that dst stands where src stood.
int obj_move_defining_points(FigObject* dst, FigObject* src);
