// Polygons: by n points (27), regular polygons and stars by centre and
// first vertex (28), and images of a polygon under the plane transforms
// (29). Macro-instance polygons (96) carry the same vertex record after
// their result index.
//
// A polygon that depends on a coordinate system is regular, rotated or
// reflected in that system's coordinates; its vertices are always world
// coordinates.
#pragma once

#include <cstdint>

#include "kernel/dispatch.h"
#include "kernel/geometry/geo_polygon.h"
#include "kernel/object_kinds.h"

struct FigObject;

// The most vertices a regular polygon may have. A polygon 1,000 pixels
// across with 1,024 corners already has edges of 3 pixels: more corners
// draw the same circle while the vertex array and the tessellation keep
// growing. A larger count comes only from a damaged text and is refused
// before anything is allocated.
constexpr int32_t REGULAR_POLYGON_MAX_VERTICES = 1024;

// Kind data of kind 28.
struct RegularPolygonData {
    PolygonData polygon;
    int32_t count;  // 2 < n <= REGULAR_POLYGON_MAX_VERTICES
    int32_t step;   // 0 < step < n; 1 is convex
};

// Kind data of kind 29.
struct BuiltPolygonData {
    PolygonData polygon;
    int32_t subtype;  // 45-50
};

// Build subtypes of kind 29, with their parents after the source polygon.
enum PolygonBuildSubtype : int32_t {
    SUB_POLYGON_CENTRAL_SYMMETRY = BLOCK_POLYGON + TRANSFORM_CENTRAL_SYMMETRY,  // the centre
    SUB_POLYGON_AXIAL_SYMMETRY = BLOCK_POLYGON + TRANSFORM_AXIAL_SYMMETRY,      // line data
    SUB_POLYGON_TRANSLATE_VECTOR = BLOCK_POLYGON + TRANSFORM_TRANSLATE_VECTOR,  // a vector
    SUB_POLYGON_TRANSLATE_2P = BLOCK_POLYGON + TRANSFORM_TRANSLATE_2P,          // from, to
    SUB_POLYGON_ROTATE = BLOCK_POLYGON + TRANSFORM_ROTATE,                      // centre, angle
    SUB_POLYGON_DILATE = BLOCK_POLYGON + TRANSFORM_DILATE,                      // centre, ratio
};

// The vertex record of kinds 27-29 and 96; null for any other object.
PolygonData* obj_polygon_data(FigObject* obj);
// 1 when the parents fit the kind and subtype: 27 three or more distinct
// points; 28 two distinct points (centre, first vertex); 29 a polygon then
// the transform's parents; 96 the macro-instance rule. 0 otherwise.
int obj_check_polygon_parents(FigObject* const* parents, int32_t count, int32_t kind, int32_t subtype);
// Reserves the vertices of a kind 27 (one per parent) or 28 (n) polygon: 1,
// or 0 for another kind or a failed reservation.
int obj_polygon_alloc_vertices(FigObject* obj);
// The computations of kinds 27, 28 and 29: 1 computed, 0 undefined.
int obj_compute_polygon(FigObject* obj);
int obj_compute_regular_polygon(FigObject* obj);
int obj_compute_polygon_image(FigObject* obj);
// Stored; a regular polygon (28): 1 with its step and vertex count. Both
// outputs are required; 0 with every supplied one zeroed otherwise.
int obj_get_regular_polygon_params(FigObject* obj, int32_t* out_step, int32_t* out_count);
// The index of the first parent that is a vertex of the polygon: 0 for a
// polygon through its vertices, 1 for a regular polygon (its centre comes
// first); -1 for an image or an instance, whose vertices are no parents, and
// for any other object.
int32_t obj_polygon_first_vertex_parent(const FigObject* obj);
// Copies vertices and shape flags, keeping dst's own triangle array and
// marking it stale: 1; 0 with dst freed and zeroed on any failure.
int obj_copy_polygon_data(PolygonData* dst, const PolygonData* src);

// Operations on a polygon object; each answers 0 (outputs cleared) unless
// the object has more than two vertices.
// The distance from the point to the boundary: 1.
int obj_polygon_distance(FigObject* obj, Vec2 point, double* out_distance);
// The part in the small rectangle: a vertex (4, its index), else an edge (5,
// its index), else the interior around the rectangle's centre (6, 0): 1;
// 0 with part 0 when none.
int obj_polygon_hit_part(FigObject* obj, const WorldRect* rect, HitPart* out);
// geo_polygon_clip_to_rect on the object's vertices.
int obj_polygon_clip_to_rect(const WorldRect* rect, FigObject* obj, SegmentList* list);
// 1 when the polygon meets the quadrilateral.
int obj_polygon_meets_quad(FigObject* obj, const Vec2* quad);
// The centroid of the area: 1; 0 for a polygon of zero area (callers then
// use the vertex mean) or one whose triangles cannot be made.
int obj_polygon_centroid(FigObject* obj, Vec2* out);
// The mean of the vertices: 1.
int obj_polygon_vertex_average(FigObject* obj, Vec2* out);
// A new copy of the triangles that the caller frees (null and 0 when there
// are none): 1; 0 when they cannot be made.
int obj_polygon_copy_triangles(FigObject* obj, int32_t* out_count, PolygonTriangle** out);
// Makes the triangle list match the vertices: 1; 0 on failure (the list
// then empty) or for a missing record.
int obj_polygon_tessellate(PolygonData* data);

extern const FamilyOps polygon_family_ops;

// ---- Typed accessors ----------------------------------------------------------------------

// Current; polygons (27-29, 96) with more than two vertices: the borrowed
// vertex array, or null.
const Vec2* obj_get_polygon_points(FigObject* obj, int32_t* out_count);
// Current; every output may be null.
int obj_get_polygon_info(FigObject* obj, int32_t* out_count, int32_t* out_convex, int32_t* out_regular,
                         int32_t* out_regular_count, int32_t* out_regular_step);
int obj_get_polygon_centroid(FigObject* obj, Vec2* out);
int obj_get_polygon_vertex_mean(FigObject* obj, Vec2* out);
// Current; a copied array of the polygon's triangles.
int obj_get_polygon_triangles(FigObject* obj, PolygonTriangle** out, int32_t* out_count);
