// Circles and arcs: circles by centre and radius (21), by centre and point
// (22), through three points (23), arcs through three points (24), built
// circles (25: compass constructions and images under the plane transforms)
// and built arcs (26). Macro-instance circles (93) and arcs (94) carry the
// same records after their result index.
//
// A circle that depends on a coordinate system lives in that system's
// coordinates: its radius and angles are in system units and radians of the
// system's frame, and every operation on it pushes that frame (geo_frame.h).
// Its centre, start point and end point are always world coordinates.
#pragma once

#include <cstddef>
#include <cstdint>

#include "kernel/dispatch.h"
#include "kernel/family_rows.h"
#include "kernel/geometry/geo_types.h"

struct FigObject;

// Kind data of kinds 21, 22, 23, 25 and 93; also the head of ArcData.
struct CircleData {
    Vec2 center;       // world
    double radius;     // >= 0; system units when the circle has a coordinate system
    double ref_angle;  // where the parameter of a point on the full circle is measured from; read it
                       // through obj_circle_ref_angle, as it holds only when ref_pending is 0
    int32_t subtype;   // kind 25 only (29-38); 0 otherwise
    // Most circles are never asked for their reference angle during a drag,
    // so a computation keeps the direction it is the polar angle of
    // (geo_polar_angle) and the first reader takes the angle.
    int32_t ref_pending = 0;  // 1: ref_angle is out of date, ref_direction holds it
    Vec2 ref_direction{};     // non-zero and finite while ref_pending is 1
};

// Kind data of kinds 24, 26 and 94. Its first three fields read as the
// CircleData head, start_angle playing the part of ref_angle.
struct ArcData {
    Vec2 center;       // world
    double radius;     // >= 0, as for circles
    double start_angle;// polar angle of the start point
    double sweep;      // signed, counterclockwise when positive
    Vec2 start_point;  // world, exactly as given (the arc's vertices copy it)
    Vec2 end_point;    // world, exactly as given
    int32_t subtype;   // kind 26 only (39-44); 0 otherwise
};

static_assert(offsetof(CircleData, center) == offsetof(ArcData, center), "circle head");
static_assert(offsetof(CircleData, radius) == offsetof(ArcData, radius), "circle head");
static_assert(offsetof(CircleData, ref_angle) == offsetof(ArcData, start_angle), "circle head");

// Build subtypes of kinds 25 (29-38) and 26 (39-44), with their parents in
// order.
enum CircleBuildSubtype : int32_t {
    SUB_COMPASS_2P = 29,       // A, B (distinct), the centre: radius |AB|
    SUB_COMPASS_SEGMENT = 30,  // a segment, the centre
    SUB_COMPASS_CIRCLE = 31,   // a full circle (its radius), the centre
    SUB_COMPASS_NUMBER = 32,   // a number (the radius), the centre
    SUB_CIRCLE_CENTRAL_SYMMETRY = 33,
    SUB_CIRCLE_AXIAL_SYMMETRY = 34,
    SUB_CIRCLE_TRANSLATE_VECTOR = 35,
    SUB_CIRCLE_TRANSLATE_2P = 36,
    SUB_CIRCLE_ROTATE = 37,
    SUB_CIRCLE_DILATE = 38,
    SUB_ARC_CENTRAL_SYMMETRY = 39,
    SUB_ARC_AXIAL_SYMMETRY = 40,
    SUB_ARC_TRANSLATE_VECTOR = 41,
    SUB_ARC_TRANSLATE_2P = 42,
    SUB_ARC_ROTATE = 43,
    SUB_ARC_DILATE = 44,
};
static_assert(SUB_CIRCLE_CENTRAL_SYMMETRY == BLOCK_CIRCLE + TRANSFORM_CENTRAL_SYMMETRY &&
                  SUB_CIRCLE_DILATE == BLOCK_CIRCLE + TRANSFORM_DILATE,
              "circle images follow the transformation block");
static_assert(SUB_ARC_CENTRAL_SYMMETRY == BLOCK_ARC + TRANSFORM_CENTRAL_SYMMETRY &&
                  SUB_ARC_DILATE == BLOCK_ARC + TRANSFORM_DILATE,
              "arc images follow the transformation block");

// ---- Data access -------------------------------------------------------------

// The full circle kinds (21-23, 25, 93) and the arc kinds (24, 26, 94).
inline bool kind_is_full_circle(int32_t kind)
{
    return kind == KIND_CIRCLE_RADIUS || kind == KIND_CIRCLE_POINT || kind == KIND_CIRCLE_3P ||
           kind == KIND_BUILT_CIRCLE || kind == KIND_MACRO_CIRCLE;
}
inline bool kind_is_arc(int32_t kind)
{
    return kind == KIND_ARC_3P || kind == KIND_BUILT_ARC || kind == KIND_MACRO_ARC;
}
// The CircleData of kinds 21-26 and 93-94 (for arcs the head of their
// ArcData), else null. Also the kernel's circle test. Write an arc through
// obj_arc_data only.
inline CircleData* obj_circle_data(FigObject* obj)
{
    if (!obj || !(kind_is_full_circle(obj->kind) || kind_is_arc(obj->kind)))
        return nullptr;
    return static_cast<CircleData*>(obj_family_data(obj));
}
inline const CircleData* obj_circle_data(const FigObject* obj)
{
    return obj_circle_data(const_cast<FigObject*>(obj));
}
// The ArcData of kinds 24, 26 and 94, else null. Also the arc test.
inline ArcData* obj_arc_data(FigObject* obj)
{
    if (!obj || !kind_is_arc(obj->kind))
        return nullptr;
    return static_cast<ArcData*>(obj_family_data(obj));
}
inline const ArcData* obj_arc_data(const FigObject* obj)
{
    return obj_arc_data(const_cast<FigObject*>(obj));
}
// 1 for every circle and arc kind, 0 otherwise.
int obj_has_circle_data(const FigObject* obj);

// The reference angle of a full circle (taken from its direction on the
// first read after a computation, and kept), the start angle of an arc; 0 for
// any other object or a missing one.
double obj_circle_ref_angle(const FigObject* obj);

// Copies centre, radius and reference (or start) angle from any circle or
// arc to any circle or arc. 0 for a missing or non-circle argument.
int obj_copy_circle_geometry(const FigObject* src, FigObject* dst);
// Copies an arc's record except its subtype. 0 unless both are arcs.
int obj_copy_arc_data(const FigObject* src, FigObject* dst);

// Stores |radius| into a circle of kind 21; with flag bit 0 the value is
// first rounded to a multiple of 0.5 and a result of 0 becomes 0.5. 0 for
// another kind or a radius that is not a finite number. The caller
// invalidates the circle.
int circle_set_radius_snapped(int32_t flags, double radius, FigObject* circle);

// ---- Computations (called by the recomputation) ------------------------------
// 1 when computed, 0 when the circle is undefined.

int obj_compute_circle_center_radius(FigObject* obj);  // kind 21
int obj_compute_circle_center_point(FigObject* obj);   // kind 22
int obj_compute_circle_3pts(FigObject* obj);           // kind 23
int obj_compute_arc_3pts(FigObject* obj);              // kind 24
int obj_compute_built_circle(FigObject* obj);          // kind 25
int obj_compute_built_arc(FigObject* obj);             // kind 26
// The same computations for an existing object of the kind named, as the
// kernel's kind table calls them: the table's look-up is their kind test.
// Any other object is no argument for them.
int obj_compute_circle_center_point_of_kind(FigObject* obj);  // kind 22
// The same for a circle with two parents, both objects.
int obj_compute_circle_center_point_of_two(FigObject* obj);  // kind 22
int obj_compute_circle_3pts_of_kind(FigObject* obj);          // kind 23
// The same from the points' coordinates (KindCompute::compute_at), outside
// every frame (-1 inside one).
int obj_compute_circle_center_point_at(FigObject* obj, const Vec2* const* at, int32_t count);
int obj_compute_circle_3pts_at(FigObject* obj, const Vec2* const* at, int32_t count);
// The family's computations by kind, which the kernel calls directly.
inline constexpr KindCompute kCircleKindComputes[] = {
    {KIND_CIRCLE_RADIUS, obj_compute_circle_center_radius},
    {KIND_CIRCLE_POINT, obj_compute_circle_center_point_of_kind, obj_compute_circle_center_point_of_two,
     obj_compute_circle_center_point_at},
    {KIND_CIRCLE_3P, obj_compute_circle_3pts_of_kind, obj_compute_circle_3pts_of_kind, obj_compute_circle_3pts_at},
    {KIND_ARC_3P, obj_compute_arc_3pts},
    {KIND_BUILT_CIRCLE, obj_compute_built_circle},
    {KIND_BUILT_ARC, obj_compute_built_arc},
};

// ---- Parents -------------------------------------------------------------------

// 1 when the parents fit the kind and subtype (counts exact, "distinct"
// meaning different objects), kinds 93 and 94 by the macro-instance rule;
// else 0.
int obj_check_circle_parents(FigObject* const* parents, int32_t kind, int32_t count, int32_t subtype);
// The parent point that is the circle's centre: the first parent of kinds 21
// and 22, the third of subtype 29, the second of subtypes 30-32; else null.
FigObject* obj_circle_center_object(FigObject* circle);

// ---- Geometry ------------------------------------------------------------------

// The visible arcs of a circle or arc inside a world rectangle, in the active
// frame (geo_clip_circle_to_rect). Centre and radius come from `circle`, or
// from `arc` when `circle` is null; an arc is then cut to its own extent.
// result may be null. 1 visible (count -1 a whole circle, -2 a radius-0
// circle whose centre is inside, else pairs of arc ends with their angles);
// 0 not visible or bad input, the result then zeroed.
int obj_circle_clip(const WorldRect* rect, const CircleData* circle, const ArcData* arc,
                    GeoCrossings* result);
// 1 when the circle or arc (centre and radius as for obj_circle_clip) meets
// the quadrilateral quad[0..3], all in the same coordinates. inside_disc (may
// be null) is set to 1 when the quadrilateral lies inside the disc (the
// answer is then 0).
int obj_circle_meets_quad(const CircleData* circle, const ArcData* arc, const Vec2* quad,
                          int* inside_disc);

// The kernel's geometry emission, rectangle test and quadrilateral test of a
// circle object, each with the object's coordinate-system frame pushed.
// obj_circle_emit fills geom as follows: shape 1 full circle, 2 arc;
// crossings as obj_circle_clip; values[0..1] centre, [2] radius, [3]
// reference or start angle, [4] sweep (0 for a full circle). 1 when visible.
int obj_circle_emit(FigObject* circle, const WorldRect* rect, ObjGeometry* geom);
int obj_circle_in_rect(FigObject* circle, const WorldRect* rect);
// The quadrilateral is in world coordinates; with a frame it is tested in
// the system's coordinates, where the radius is measured.
int obj_circle_in_quad(FigObject* circle, const Vec2* quad, int* inside_disc);

// Hit parts of a circle or arc (obj_circle_hit_part).
enum CircleHitPart : int32_t {
    CIRCLE_HIT_OUTLINE = 7,  // the outline of a full circle
    CIRCLE_HIT_DISC = 8,     // inside the disc of a full circle
    CIRCLE_HIT_ARC_END = 9,  // an end of an arc: index1 0 the start, 1 the end
    CIRCLE_HIT_ARC = 10,     // the arc itself
};

// Which part of the circle lies in the pick box (CircleHitPart). 1 when hit;
// the output is cleared otherwise.
int obj_circle_hit_part(FigObject* circle, const WorldRect* pick_box, HitPart* out);
// The distance from a position to the circle, or to the nearer point of the
// arc, in system units when the circle has a coordinate system. 1 with the
// distance; 0 with 0 otherwise.
int obj_circle_distance(FigObject* circle, Vec2 position, double* out_distance);

// ---- Family operations ------------------------------------------------------------------
// The circle family's row of operations (kinds 21-26, 93 and 94), and its entries.
struct FamilyOps;
extern const FamilyOps circle_family_ops;
// Computes kinds 21-26 from their parents: 1 defined, 0 undefined.
int obj_circle_compute(FigObject* obj);
// The circle parent rule (obj_check_circle_parents) in the row's order.
int obj_circle_parents_valid(FigObject* const* parents, int32_t count, int32_t kind, int32_t subtype);
// Copies a circle onto a circle or an arc onto an arc: 1, or 0.
int obj_circle_copy_data(FigObject* dst, const FigObject* src);
// The subtype of a built circle or arc (25, 26); 0 for every other object.
int32_t obj_circle_build_subtype(FigObject* obj);

// ---- Typed accessors ----------------------------------------------------------------------

// Current; circles and arcs (21-26, 93, 94).
int obj_get_circle_center_radius(FigObject* obj, Vec2* out_center, double* out_radius);
// Circles by centre and radius (21): the absolute radius; rounded with
// SET_ROUND_HALF, a radius rounded to 0 becoming 0.5.
int obj_set_circle_radius(FigObject* obj, int32_t flags, double radius);
