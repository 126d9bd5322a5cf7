// Vectors (kinds 18-20; macro-instance vectors, kind 92, carry the same
// record): an arrow from tail to head that is also line-like, so that
// everything accepting a line-like parent accepts a vector.
//
// Geometry handed to the render pass (obj_vector_geometry): `shape` 2 (a
// segment drawn as an arrow), `crossings` the visible piece, `values[0..3]`
// tail.x, tail.y, head.x, head.y.
#pragma once

#include <cstddef>
#include <cstdint>

#include "kernel/geometry/geo_types.h"
#include "kernel/kinds/line.h"

struct FigObject;

// Built-vector subtypes (kind 20), with their parents in order.
enum VectorBuildSubtype : int32_t {
    VT_CENTRAL_SYMMETRY = 23,  // a vector, the centre
    VT_AXIAL_SYMMETRY = 24,    // a vector, a line-like object (distinct)
    VT_TRANSLATE_VECTOR = 25,  // a vector, a vector
    VT_TRANSLATE_2P = 26,      // a vector, start, end
    VT_ROTATE = 27,            // a vector, the centre, the angle
    VT_DILATE = 28,            // a vector, the centre, the ratio
};
static_assert(VT_CENTRAL_SYMMETRY == BLOCK_VECTOR + TRANSFORM_CENTRAL_SYMMETRY &&
                  VT_DILATE == BLOCK_VECTOR + TRANSFORM_DILATE,
              "vector images follow the transformation block");

struct VectorData {
    Vec2 tail;
    Vec2 head;
    LineData line_data;  // p0 = tail, p1 = head
    int32_t subtype;     // kind 20 only: 23-28
};
static_assert(offsetof(VectorData, line_data) == LINE_DATA_OFFSET_IN_VECTOR, "line data of a vector");

// Vector data of kinds 18-20 and 92; null otherwise (the vector test).
VectorData* obj_vector_data(FigObject* obj);
const VectorData* obj_vector_data(const FigObject* obj);

// Copies line_data, tail and head; 0 for a missing or non-vector argument.
int obj_copy_vector_data(const FigObject* src, FigObject* dst);

// Computations (1 computed, 0 undefined).
int obj_compute_vector_2pts(FigObject* vector);   // kind 18
int obj_compute_vector_sum(FigObject* vector);    // kind 19
int obj_compute_built_vector(FigObject* vector);  // kind 20
int obj_check_vector_parents(FigObject* const* parents, int32_t count, int32_t kind, int32_t subtype);

// Visible part of the vector as the segment tail-head (result may be null).
int obj_vector_clip(FigObject* vector, const WorldRect* rect, GeoCrossings* result);

// ---- Family operations ------------------------------------------------------------------
// The vector family's row of operations (kinds 18-20 and 92), and its entries.
struct FamilyOps;
struct ObjGeometry;
extern const FamilyOps vector_family_ops;
// Computes kinds 18-20 from their parents: 1 defined, 0 undefined.
int obj_vector_compute(FigObject* obj);
// Fills the drawn segment from tail to head: 1, or 0 when nothing shows.
int obj_vector_emit(FigObject* obj, const WorldRect* rect, ObjGeometry* geom);
// 1 when the segment meets the rectangle or quadrilateral.
int obj_vector_meets_rect(FigObject* obj, const WorldRect* rect, int axis_margin);
int obj_vector_meets_quad(FigObject* obj, const Vec2* quad, int axis_margin);
// 1 and the distance from the position to the segment; 0 and 0 otherwise.
int obj_vector_distance(FigObject* obj, Vec2 point, double* distance);
// The vector parent rule.
int obj_vector_parents_valid(FigObject* const* parents, int32_t count, int32_t kind, int32_t subtype);
// Copies the vector's record: 1, or 0.
int obj_vector_copy_data(FigObject* dst, const FigObject* src);
// The subtype of a built vector (20); 0 for every other object.
int32_t obj_vector_build_subtype(FigObject* obj);

// ---- Typed accessors ----------------------------------------------------------------------

// Current; vectors (18-20, 92): tail and head.
int obj_get_vector_points(FigObject* obj, Vec2* out_start, Vec2* out_end);
