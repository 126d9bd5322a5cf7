// Points: free points, points on an object or in a region, intersection
// points, vertices of lines, polygons, arcs and circle sectors, and built
// points. Each kind's record follows the object header (obj_kind_data); a
// macro-instance point (kind 90) keeps a position after its result index
// (obj_family_data).
//
// Every computation and every from-position operation of the points on an
// object, in a region and of built points works in the coordinates of the
// first coordinate system the point depends on (its frame is pushed for the
// duration), so that a point of an oblique or unequal-unit system keeps its
// coordinates when the system changes.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>

#include "kernel/family_rows.h"
#include "kernel/geometry/geo_types.h"
#include "kernel/object.h"
#include "kernel/kinds/intersection.h"
#include "kernel/object_kinds.h"

struct FigObject;
struct JitterRequest;
struct ObjGeometry;

// Kinds 1 (free point) and 90 (macro-instance point, after its result index).
struct FreePointData {
    Vec2 position;
};

// Kind 2: a point on a line-like object, circle, arc, polygon, conic, locus
// or graph. `parameter` is the persistent state; position and tangent are
// recomputed from it.
//  - line-like: t, 0 at the carrier's P0 and 1 at its P1;
//  - axis of a coordinate system: the coordinate along that axis in units of
//    the axis vector;
//  - full circle: angle in radians from the circle's reference angle;
//  - arc: 0 at its start point to 1 at its end point;
//  - polygon: edge index plus the fraction along that edge.
struct PointOnData {
    double parameter;
    Vec2 position;
    Vec2 tangent;  // unit direction of the carrier at the point
};

// Kind 3: a point in a full circle, a polygon or a coordinate system.
//  - circle: param_a = distance from the centre over the radius (0 to 1),
//    param_b = polar angle minus the circle's reference angle;
//  - coordinate system: the point's coordinates (origin + a·u + b·v).
struct PointInData {
    double param_a;
    double param_b;
    Vec2 position;
};

// Kind 4: the position, then the intersection index (0 ≤ index < the
// number of solutions of the pair of parents).
struct InterPointData {
    Vec2 position;
    int32_t index;
    // The compute's finding that no object lies on both parents by
    // construction, which only a link edit can change: it holds while the
    // first parent is `no_common_curve` and its list's graph_edits is
    // `no_common_edits` (null: no finding). Never stored or copied.
    uint32_t no_common_edits;
    const FigObject* no_common_curve;
    // The class of the parents' pair (an InterPairClass) while that finding
    // holds, so that the closed forms are reached without classifying the
    // pair again on each step; 0 before it is found. Never stored or copied.
    int32_t pair_class;
};

// Kinds 5 to 8: the vertex index, then the position.
//  5: 0 = P0, 1 = P1 of a line-like object;
//  6: 0 to n−1 for a polygon of n vertices;
//  7: 0 = start, 1 = end of an arc;
//  8: 0, 1, 2 = the three points of a circle sector.
struct VertexPointData {
    int32_t index;
    Vec2 position;
};

// Kind 9: a built point of one of the subtypes below.
struct BuiltPointData {
    Vec2 position;
    int32_t subtype;  // PointBuildSubtype
    int32_t reverse;  // subtype 5: walk the distance backwards
};

// Built-point subtypes, with their parents in order.
enum PointBuildSubtype : int32_t {
    PT_MIDDLE_2P = 1,          // two distinct points
    PT_MIDDLE_SEGMENT = 2,     // a segment
    PT_TWO_NUMBERS = 3,        // two numbers: x, y
    PT_MEASURE_TRANSFER = 4,   // a number, then a vector, a ray or a circle
    PT_MEASURE_TRANSFER_EX = 5,// a number, a line-like object, circle or polygon, a point on it
    PT_CENTRAL_SYMMETRY = 6,   // the point, the centre
    PT_AXIAL_SYMMETRY = 7,     // a point, a line-like object
    PT_TRANSLATE_VECTOR = 8,   // a point, a vector
    PT_TRANSLATE_2P = 9,       // the point, the start, the end
    PT_ROTATE = 10,            // the point, the centre, the angle
    PT_DILATE = 11,            // the point, the centre, the ratio
};
static_assert(PT_CENTRAL_SYMMETRY == BLOCK_POINT + TRANSFORM_CENTRAL_SYMMETRY &&
                  PT_DILATE == BLOCK_POINT + TRANSFORM_DILATE,
              "point images follow the transformation block");

// Request record of the random displacement (the scatter command), owned by
// the caller.
struct JitterRequest {
    double amplitude;  // world units
    int32_t changed;   // out: 1 when the point moved
    int32_t bounded;   // out: 1 when the move hit an end of the carrier or the distance limit
};

// Flags of the from-position operations.
enum PointPositionFlags : int32_t {
    PT_SNAP_HALF = 1,       // obj_set_free_point: round to multiples of 0.5
    PT_SNAP_NO_GRID = 2,    // point in a coordinate system without a shown grid: snap to graduation
    PT_SNAP_GRADUATION = 4, // point on an axis, or in a system with a shown grid: snap to graduation
};

// Where each point kind keeps its position within its record, by kind
// (kinds 0 to 9; -1 for the kinds that are not points). Every compute reads
// the positions of its parents, so the read is a table look-up, not a call.
struct PointCoordOffsets {
    int8_t at[KIND_BUILT_POINT + 1];
};
constexpr PointCoordOffsets kPointCoordOffsets = {{
    -1,
    static_cast<int8_t>(offsetof(FreePointData, position)),
    static_cast<int8_t>(offsetof(PointOnData, position)),
    static_cast<int8_t>(offsetof(PointInData, position)),
    static_cast<int8_t>(offsetof(InterPointData, position)),
    static_cast<int8_t>(offsetof(VertexPointData, position)),
    static_cast<int8_t>(offsetof(VertexPointData, position)),
    static_cast<int8_t>(offsetof(VertexPointData, position)),
    static_cast<int8_t>(offsetof(VertexPointData, position)),
    static_cast<int8_t>(offsetof(BuiltPointData, position)),
}};
static_assert(KIND_FREE_POINT == 1 && KIND_POINT_ON == 2 && KIND_POINT_IN == 3 && KIND_POINT_INTER == 4 &&
                  KIND_LINE_VERTEX == 5 && KIND_SECTOR_VERTEX == 8 && KIND_BUILT_POINT == 9,
              "the offsets follow the point kinds");

// The position of any point kind (1-9, 90); null for every other object.
// Also the kernel-wide point test.
inline Vec2* obj_point_coords(FigObject* obj);
static_assert(offsetof(FreePointData, position) == 0 && offsetof(InterPointData, position) == 0 &&
                  offsetof(BuiltPointData, position) == 0,
              "free, intersection and built points keep their position first");
// The same for an object known to exist (a parent the recomputation has
// already read), without the test for a missing one.
inline Vec2* obj_point_coords_of_object(FigObject* obj)
{
    const uint32_t kind = static_cast<uint32_t>(obj->kind);
    // The commonest parents, free, intersection and built points, keep
    // their position first: its address follows from the object's alone,
    // and the load of the coordinates waits for no look-up of the kind.
    if (kind == KIND_FREE_POINT || kind == KIND_POINT_INTER || kind == KIND_BUILT_POINT)
        return static_cast<Vec2*>(obj_kind_data_in_place(obj));
    if (kind <= KIND_BUILT_POINT) {
        const int8_t at = kPointCoordOffsets.at[kind];
        return at < 0 ? nullptr : reinterpret_cast<Vec2*>(static_cast<char*>(obj_kind_data(obj)) + at);
    }
    return kind == KIND_MACRO_POINT ? &static_cast<FreePointData*>(obj_family_data(obj))->position : nullptr;
}
inline Vec2* obj_point_coords(FigObject* obj)
{
    return obj ? obj_point_coords_of_object(obj) : nullptr;
}
// Copies the position of a point kind: true, or false (out untouched) for
// any other object or a missing one.
inline bool obj_point_position(FigObject* obj, Vec2* out)
{
    const Vec2* p = obj_point_coords(obj);
    if (!p)
        return false;
    *out = *p;
    return true;
}
// As obj_point_position, false as well for a position that is not finite.
inline bool obj_point_finite_position(FigObject* obj, Vec2* out)
{
    const Vec2* p = obj_point_coords(obj);
    if (!p || !std::isfinite(p->x) || !std::isfinite(p->y))
        return false;
    *out = *p;
    return true;
}
// True when the first count objects are all points and no two of them are
// the same object (true for none).
bool obj_distinct_points(FigObject* const* p, int32_t count);
// Copies a position; 0 when either is missing.
int geo_copy_point(const Vec2* src, Vec2* dst);

// Stores the position of a free point (kind 1), rounded to multiples of 0.5
// with PT_SNAP_HALF. Does not invalidate. 0 for other kinds or a missing
// argument.
int obj_set_free_point(const Vec2* position, FigObject* point, int32_t flags);

// Point on an object (kind 2): sets `parameter` so that the point comes as
// near as possible to the position (the position itself is recomputed
// later). 1, or 0 with the parameter unchanged.
int obj_point_on_from_position(FigObject* point, const Vec2* position, int32_t flags);
// Stores / reads `parameter` of a kind 2 point without recomputing; 0 (and
// output 0) for other kinds.
int obj_point_on_set_parameter(FigObject* point, double value);
int obj_point_on_get_parameter(double* out, FigObject* obj);

// Point in a region (kind 3): sets both parameters from a position. 1, or 0
// with the parameters unchanged.
int obj_point_in_from_position(FigObject* point, const Vec2* position, int32_t flags);
int obj_point_in_set_parameters(FigObject* point, double a, double b);
// Both parameters of a kind 3 point; 0 and zero outputs otherwise.
int obj_point_in_get_parameters(FigObject* obj, double* out_b, double* out_a);

// The computations called by the kernel's recomputation: 1 when the
// position was computed, 0 when the point is undefined.
int obj_compute_point_on(FigObject* point);
int obj_compute_point_in(FigObject* point);
int obj_compute_built_point(FigObject* point);
int obj_compute_vertex_line(FigObject* point);
int obj_compute_vertex_polygon(FigObject* point);
int obj_compute_vertex_circle(FigObject* point);
int obj_compute_vertex_sector(FigObject* point);
// The same computations for an existing object of the kind named, as the
// kernel's kind table calls them: the table's look-up is their kind test.
// Any other object is no argument for them.
int obj_compute_built_point_of_kind(FigObject* point);  // kind 9
// The same for a built point with two parents, both objects.
int obj_compute_built_point_of_two(FigObject* point);  // kind 9
// The same from the points' coordinates (KindCompute::compute_at): the
// middle of two points (-1 for any other built point, or with the fast
// paths off).
int obj_compute_built_point_at(FigObject* point, const Vec2* const* at, int32_t count);

// The family's computations by kind, which the kernel calls directly (a free
// point has nothing to compute).
inline constexpr KindCompute kPointKindComputes[] = {
    {KIND_POINT_ON, obj_compute_point_on},
    {KIND_POINT_IN, obj_compute_point_in},
    {KIND_LINE_VERTEX, obj_compute_vertex_line},
    {KIND_POLYGON_VERTEX, obj_compute_vertex_polygon},
    {KIND_ARC_VERTEX, obj_compute_vertex_circle},
    {KIND_SECTOR_VERTEX, obj_compute_vertex_sector},
    {KIND_BUILT_POINT, obj_compute_built_point_of_kind, obj_compute_built_point_of_two, obj_compute_built_point_at},
    {KIND_POINT_INTER, obj_compute_pointinter_of_kind},
};

// The `index` of a kind 5, 6, 7 or 8 point and 1; for another object the
// output becomes −1 and the answer is 0.
int obj_vertex_line_index(int32_t* out, FigObject* obj);
int obj_vertex_polygon_index(int32_t* out, FigObject* obj);
int obj_vertex_circle_index(int32_t* out, FigObject* obj);
int obj_vertex_sector_index(int32_t* out, FigObject* obj);
// The `reverse` flag of a built point; 0 and output 0 for other kinds.
int obj_built_point_reverse(int32_t* out, FigObject* obj);

// 1 when the parents fit the point kind and built subtype, else 0. Counts
// are exact.
int obj_check_point_parents(int32_t kind, int32_t count, FigObject* const* parents, int32_t subtype);

// Picking and drawing queries on the current position.
int obj_point_in_box(FigObject* point, const Vec2* box_min, const Vec2* box_max);
int obj_point_in_quad(FigObject* point, const Vec2* quad);
// Geometry emission: when the position lies in the rectangle, count 1 and
// the position in geom->crossings (count and points[0]), answer 1; else
// count 0 and 0.
int obj_point_emit(FigObject* point, const WorldRect* rect, ObjGeometry* geom);

// Random displacement of a free point, a point on an object or in a region.
// With a null request only answers whether the point can be moved (1 for a
// free point without parents, a point on or in exactly one parent).
int obj_point_jitter(JitterRequest* request, FigObject* point);


// Walks `length` along the boundary of the closed polygon vertices[0..n−1]
// from the boundary parameter `start` (edge index plus the fraction along
// that edge; edge i runs from vertex i to vertex i+1, the last back to 0):
// forwards for length ≥ 0, backwards otherwise, whole turns dropped. With
// `whole_turns` a length beyond ten perimeters is first reduced by whole
// perimeters at once. Lengths are in the units of the active frame. 1 with
// the boundary parameter reached; 0 (output 0) for fewer than 3 vertices or
// a start outside [0, n).
int point_polygon_walk(const Vec2* vertices, int32_t n, double start, double length, int whole_turns,
                       double* out_param);

// ---- Incidence by construction ----------------------------------------------------------

// 1 when the point p lies on q because of how either was built, 0
// otherwise or for a null argument or a p without point data.
int obj_point_lies_on(FigObject* p, FigObject* q);
// obj_point_lies_on, or a measurement-transfer point whose second parent
// is q.
bool obj_point_is_on(FigObject* p, FigObject* q);
// True when obj_point_lies_on(p, q) can hold for a point p that nothing is
// built on and that q is not built on either (by how q was built, it holds
// points regardless of their construction).
bool obj_point_on_holds_unrelated(FigObject* q);
// True when the point lies on nothing but its own two parents, whatever
// else is in the figure: an intersection point with nothing built on it.
bool obj_point_lies_only_on_parents(FigObject* p);
// Shows `visit` every object that obj_point_lies_on(p, q) can hold for
// as q, apart from those that obj_point_on_holds_unrelated names: a
// superset (an object may come more than once), drawn from the parents of
// p and theirs and the dependents of p and theirs. 1 when done; 0, with
// nothing shown, when p may lie on objects outside that neighbourhood (a
// point symmetric about a centre lies on every line through both) or for
// a null argument or a p that is no point.
int obj_point_on_candidates(FigObject* p, void (*visit)(FigObject* q, void* user), void* user);

// ---- Family operations ------------------------------------------------------------------
// The point family's row of operations (kinds 1-9 and 90), and its entries.
struct FamilyOps;
extern const FamilyOps point_family_ops;
// Computes kinds 2-9 from their parents (a free point needs nothing): 1
// defined, 0 undefined.
int obj_point_compute(FigObject* obj);
// 1 when the point lies in the rectangle or quadrilateral.
int obj_point_meets_rect(FigObject* obj, const WorldRect* rect, int axis_margin);
int obj_point_meets_quad(FigObject* obj, const Vec2* quad, int axis_margin);
// 1 and the distance from the position to the point; 0 and 0 otherwise.
int obj_point_distance(FigObject* obj, Vec2 point, double* distance);
// The point parent rule (obj_check_point_parents) in the row's argument order.
int obj_point_parents_valid(FigObject* const* parents, int32_t count, int32_t kind, int32_t subtype);
// Copies the position (and the tangent of a point on an object): 1, or 0.
int obj_point_copy_data(FigObject* dst, const FigObject* src);
// The subtype of a built point (9); 0 for every other object.
int32_t obj_point_build_subtype(FigObject* obj);
// The index of the index-carrying kinds (4-8); 0 for every other object.
int32_t obj_point_construction_index(FigObject* obj);
// Copies the position of src into dst: 1, or 0 when either has none.
int obj_point_copy_coords(FigObject* dst, FigObject* src);

// ---- Typed accessors ----------------------------------------------------------------------

// Current; points (1-9, 90).
int obj_get_point(FigObject* obj, Vec2* out);
// Current; points on an object (2): the unit direction of the carrier there.
int obj_get_point_on_direction(FigObject* obj, Vec2* out);
// Free points (1), points on an object (2) and in a region (3). The flags
// go on to the point's writer.
int obj_move_point(FigObject* obj, const Vec2* position, int32_t flags);
void obj_move_point_to(FigObject* obj, double x, double y);
// Random displacement of a point (the scatter command); a moved token of a
// container has the container lay out its tokens again. Without a request
// only answers whether the point can be moved.
int obj_jitter_point(FigObject* obj, JitterRequest* request);
int obj_can_jitter(FigObject* obj);
