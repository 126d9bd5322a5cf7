// Intersection points (kind 4) and the solver that lists the common points of
// two figure objects.
//
// The solver numbers the common points of each pair of kinds in a fixed
// order, and a stored intersection point remembers nothing but its number
// (its intersection index): the order is therefore part of every stored
// figure and never changes. Results go into a solution table of exactly as
// many slots as the pair can have solutions; existing points that already
// stand on a solution claim it there.
#pragma once

#include <cstdint>

#include "kernel/geometry/geo_types.h"

struct FigObject;
struct LocusSample;

// What a slot of the solution table holds.
enum IntersectionRole : int32_t {
    INTERS_EMPTY = 0,     // unused; the first one ends the used part
    INTERS_SOLUTION = 1,  // a solution computed by the solver
    INTERS_EXISTING = 2,  // an existing intersection point of the same two parents
    INTERS_COMMON = 3,    // an existing point that lies on both parents by construction
};

struct IntersectionSlot {
    int32_t role;       // IntersectionRole
    FigObject* object;  // the existing point (roles 2 and 3), else null
    uint8_t defined;    // role 2: whether the existing point is defined; 1 otherwise
    Vec2 point;         // world position
    int32_t index;      // index of the solution (or claimed by the existing point); −1 none
};

// Tables up to this size live in automatic storage.
enum { INTERS_LOCAL_SLOTS = 10 };

// ---- Pairs --------------------------------------------------------------------------

// How many solutions the pair can have: 1 for two straight objects, 2 for a
// straight object with a circle or conic and for two circles, 4 for a circle
// or conic with a conic, 20 for a locus or graph with anything but each
// other; polygons count by their vertices. 0 for a missing object, an object
// paired with itself, or a polygon without vertex data; −1 for pairs that
// cannot meet (a locus with a graph, or an object that is no curve).
int32_t obj_inters_solution_count(FigObject* a, FigObject* b);
// 1 when the two objects can carry an intersection point: the count above is
// positive and neither is an edge of the other polygon; else 0.
int obj_inters_pair_valid(FigObject* a, FigObject* b);
// The two parents of an intersection point in their stored order: 1, or 0
// (outputs null) unless the object has exactly two distinct parents. With
// `reorder` the earlier-created parent is moved first in the point's own
// parent array. Either output may be null.
int obj_inters_order_parents(FigObject* point, FigObject** out_first, FigObject** out_second, int reorder);
// 1 when obj is an intersection point whose two parents are a and b in
// either order; else 0.
int obj_is_inters_of_pair(FigObject* obj, FigObject* a, FigObject* b);
// The object's line through p0 and p1 with its mode (0 line, 1 ray, 2
// segment): 1 when the object is defined and has line data; else zeros and
// 0. Outputs may be null.
int obj_line_points(FigObject* obj, Vec2* out_p0, Vec2* out_p1, int32_t* out_mode);

// ---- The solution table -------------------------------------------------------------

// Empties the first `count` slots (role 0, index −1). Nothing for a null
// table or a count ≤ 0.
void inters_table_init(int32_t count, IntersectionSlot* table);
// Adds an entry at the first empty slot. A solution (role 1) that lies
// within 1e-5 of a defined existing point (roles 2, 3) visited before is
// absorbed there (the slot takes the solution's index); one whose index an
// undefined existing intersection point already holds is absorbed too. 1
// when added or absorbed; 0 with no empty slot, a failed distance
// measurement or a missing table or point.
int inters_table_add(int32_t count, IntersectionSlot* table, int32_t role, int defined, const Vec2* point,
                     int32_t index, FigObject* object);
// Adds every other intersection point of the pair a, b (role 2, with its own
// index) found among the dependents of a. The number added; −1 a missing
// parent, −2 no table or count ≤ 0, −3 an index outside [0, count), −4 the
// table refused an entry.
int obj_inters_collect_existing(FigObject* a, FigObject* b, FigObject* new_point, int32_t count,
                                IntersectionSlot* table);
// Adds the points that lie on both a and b by construction (role 3, among
// the parents and dependents of a) while the table has room. The number of
// such points, also beyond the table's room; −1 a missing parent, −2 no
// table or count ≤ 0, −3 (only with `strict`) such a point has no position,
// −4 the table refused an entry.
int obj_inters_collect_common(FigObject* a, FigObject* b, int strict, int32_t count, IntersectionSlot* table);
// With 0, obj_inters_collect_common walks a curve's candidates instead of
// reading the points they hold grouped by partner (the same answers, for
// tests and benchmarks that compare the two); 1, the default, goes back.
void inters_use_partner_index(int on);
// Sorts the parameters ascending and moves the points (may be null) along;
// equal parameters keep their order. 1; 0 for a missing parameter array.
int geo_sort_by_parameter(int32_t count, Vec2* points, double* params);

// ---- The solver -----------------------------------------------------------------------

// The one common point of two straight objects, the solution the solver
// numbers 0 for the pair. 1 and the point when they meet (within the
// tolerance for a degenerate segment); 0 when they miss, are parallel, an
// object is not straight, undefined or missing, or out is null (out is then
// left as it was).
int obj_inters_straight_pair(FigObject* first, FigObject* second, Vec2* out);
// The solution numbered `index` of a straight object and a circle (in that
// order), or of two circles, within their extents: the point that
// obj_intersect_objects with the restriction writes into an empty table
// with that index, found without the table. 1 and the point; 0 when that
// solution is missing or off an extent, the index is not 0 or 1, an object
// is not of those families, is undefined or missing, two circles have
// coordinate systems and none in common, or out is null (out is then left
// as it was).
int obj_inters_line_circle_solution(FigObject* line, FigObject* circle, int32_t index, Vec2* out);
int obj_inters_circles_solution(FigObject* first, FigObject* second, int32_t index, Vec2* out);
// With 0, intersection points are solved through the solution table,
// midpoints, images of points and lines, bisectors, perpendiculars and
// parallels through the general built-point and built-line paths and
// circles about a point through a point in a frame scope even where a
// closed form serves (the same answers, for tests and benchmarks that
// compare the two); 1, the default, goes back.
void obj_use_fast_paths(int on);
// The switch obj_use_fast_paths sets; read it through obj_fast_paths_on.
extern int obj_fast_paths_switch;
// 1 while the closed forms are used (the default), else 0. Inline, as the
// commonest computes ask it every time.
inline int obj_fast_paths_on()
{
    return obj_fast_paths_switch;
}
// Writes the common points of `first` and `second` (in their stored order)
// into the table as solutions numbered by the fixed order of their pair of
// kinds. With `restrict_to_extent`, solutions off a ray, segment or arc are
// left out (their numbers stay theirs). −1 an object missing or a pair that
// no solver case handles; −2 no table or a count below 1; −3 a count that
// differs from the pair's, or two circles of coordinate systems without a
// common one; 0 no solution or an object undefined or without data; else the
// number of solutions found (before the restriction).
int obj_intersect_objects(FigObject* first, FigObject* second, int restrict_to_extent, int32_t count,
                          IntersectionSlot* table);

// The cases on sampled curves (loci, graphs), a chain of samples whose
// drawable neighbours form segments. The chain solvers add at most `count`
// solutions and answer how many they added; −1 a missing object or chain
// head, −2 no table or a count below 1; 0 also for an undefined object.
// A straight object against the chain: ordered by the line parameter;
// with `restrict_to_extent` the ends of a ray or segment apply.
int inters_line_chain(FigObject* line, const LocusSample* head, int restrict_to_extent, int32_t count,
                      IntersectionSlot* table);
// A circle or arc against the chain: ordered by the angle on the circle;
// with `restrict_to_extent` the arc applies.
int inters_circle_chain(FigObject* circle, const LocusSample* head, int restrict_to_extent, int32_t count,
                        IntersectionSlot* table);
// A polygon against the chain: each edge (its end left out) against each
// chain segment (ends included), ordered by the edge number plus the
// fraction along that edge.
int inters_polygon_chain(FigObject* polygon, const LocusSample* head, int32_t count, IntersectionSlot* table);
// A conic against the chain: each segment (ends included) in chain order,
// and within a segment by its parameter.
int inters_conic_chain(FigObject* conic, const LocusSample* head, int32_t count, IntersectionSlot* table);
// Two chains: each segment of the first (its end left out) against each
// segment of the second (ends included), in the order found.
int inters_chain_chain(const LocusSample* first, const LocusSample* second, int32_t count,
                       IntersectionSlot* table);

// ---- Intersection points ---------------------------------------------------------------

// Chooses the index of a new intersection point right after it was made with
// its two parents: the solution nearest to the position (world), or without
// a position the smallest index no existing or common point holds. When an
// existing point already stands on the chosen solution, *out_existing names
// it and the new point's index becomes −1. 1 when chosen; 0 (index left as
// it was) when the pair has no solutions, no index is free, the solver fails,
// or a position comes without out_existing.
int obj_inters_choose_index(FigObject* point, const Vec2* position, FigObject** out_existing);
// Recomputes the point at the solution of its own index (or the nearest
// index while common points of the pair exist), restricted to the parents'
// extents: 1 defined, 0 undefined. The index is never changed.
int obj_compute_pointinter(FigObject* point);
// The same for an existing point of kind 4, as the kernel's kind table calls
// it: the table's look-up is its kind test. Any other object is no argument
// for it.
int obj_compute_pointinter_of_kind(FigObject* point);
