// Per-kind behaviour: each kind family exposes one constant row of
// operations, and the dispatchers here find the row of an object's kind and
// call the operation, or give the answer their contract states for a family
// without it. The rest of the engine asks here instead of switching on kind
// codes itself.
#pragma once

#include <cstdint>

#include "kernel/family_services.h"
#include "kernel/geometry/geo_types.h"
#include "kernel/kind_table.h"
#include "kernel/object.h"

struct DeleteScan;
struct Figure;
struct ObjectDescriptor;
struct SegmentList;

// Which part of an object a hit test found: a part code and two indexes whose
// meaning the kind gives. All zero when nothing was hit.
struct HitPart {
    int32_t part;
    int32_t index1;
    int32_t index2;
};

// The drawable geometry of one object for one world rectangle. Filled by the
// family's emit operation, passed to the render pass; the dispatcher frees
// `points` after the callback.
struct ObjGeometry {
    int32_t shape;           // family-defined shape code
    int32_t unbounded;       // 1 when the form runs on past every rectangle (a line, an unbounded grid)
    GeoCrossings crossings;  // clipped pieces of curves and lines
    int32_t point_count;     // number of (x, y) pairs in `points`
    double* points;          // owned, malloc'd
    int32_t segment_count;
    double values[8];        // family-defined extra values (centre, radius, angles...)
};

enum GeometryPhase : int32_t {
    GEOM_BEGIN = 0,
    GEOM_EMIT = 1,
    GEOM_FAILED = 2,
    GEOM_NONE = 3,
    GEOM_END = 4,
};

typedef int (*GeometryFn)(FigObject* obj, int32_t phase, const ObjGeometry* geom, void* user_data);

// Empties the results of a geometry before a family fills it: the
// crossings, the points (freed) with their counts and the extra values; the
// shape and unbounded words stay. The record itself; null for null.
ObjGeometry* obj_query_clear(ObjGeometry* geom);

// Gives the geometry the four corners of a box as its points (a new block
// the dispatcher frees): 1, or 0 when memory runs out.
int obj_geometry_take_corners(ObjGeometry* geom, const Vec2* corners /* [4] */);
// Gives the geometry the pieces of an outline clipped to the view, as pairs of
// points, and frees the list: 1, or 0 when there is not one whole piece or
// memory runs out.
int obj_geometry_take_pieces(ObjGeometry* geom, SegmentList* pieces);

// Appends a segment a–b to the geometry's points (pairs of x, y) and counts
// it. With a capacity (the number of pairs the points hold; start it at
// point_count) the array grows by doubling, from 16; without, by exactly the
// two new pairs. 1, or 0 (geometry untouched) when memory runs out or an
// argument is missing.
int obj_geometry_append_segment(ObjGeometry* geom, const Vec2& a, const Vec2& b, int32_t* capacity);

// The operations row of a kind family. Every member may be null: the
// dispatcher then gives the answer stated beside it. Operations are called
// only for objects of the family's own kinds, with non-null arguments.
struct FamilyOps {
    // Computes the object from its up-to-date parents: 1 defined, 0 undefined.
    // Absent: 0 (kinds marked TRAIT_NO_COMPUTE are never asked).
    int (*compute)(FigObject* obj);
    // Fills the geometry for the rectangle: 1 filled, 0 failed. Absent: the
    // kind has no drawable form.
    int (*emit)(FigObject* obj, const WorldRect* rect, ObjGeometry* geom);
    // 1 when the drawn form meets the rectangle or quadrilateral; with
    // axis_margin an axis across its grid reaches a little past the grid.
    // Absent: 0.
    int (*meets_rect)(FigObject* obj, const WorldRect* rect, int axis_margin);
    int (*meets_quad)(FigObject* obj, const Vec2* quad, int axis_margin);
    // 1 and the part of the object inside the small rectangle. Absent: 0.
    int (*hit_part)(FigObject* obj, const WorldRect* rect, HitPart* hit);
    // 1 and the hit along a ray of space. Absent: 0.
    int (*pick_solid)(FigObject* obj, const Vec3* ray_point, const Vec3* ray_dir, HitPart* hit, double* distance,
                      Vec3* point);
    // 1 and the distance from the point to the drawn form. Absent: 0.
    int (*distance)(FigObject* obj, Vec2 point, double* distance);
    // 1 when the parents fit the kind and subtype, 0 when not. Absent: -1,
    // the kind has no rule.
    int (*parents_valid)(FigObject* const* parents, int32_t count, int32_t kind, int32_t subtype);
    // Copies the family data of src onto dst (same family): 1, or 0. Absent: 0.
    int (*copy_data)(FigObject* dst, const FigObject* src);
    // Frees what the kind data owns: 1, or 0. Absent: 1, nothing to free.
    int (*free_data)(FigObject* obj);
    // The build subtype of a built kind. Absent: 0.
    int32_t (*build_subtype)(FigObject* obj);
    // The kind-specific value that tells apart two constructions of one kind
    // from the same parents. Absent: 0.
    int32_t (*construction_parameter)(FigObject* obj);
    // The options of a copy beyond the family's own data (texts with their
    // content, a zone's number, the extras of points, sliders...): 1, or 0.
    // Absent: 1, nothing more to copy.
    int (*copy_extras)(FigObject* dst, FigObject* src, int with_content, int number_mode, int with_extras);
    // Moves the free defining points of dst so that dst stands where src
    // stood: 1 when moved. Absent: 0.
    int (*place_like)(FigObject* dst, FigObject* src);
    // Told that `parent`, the object's first parent, has a new value (an
    // action adjusts its pending event to a boolean). Absent: nothing.
    void (*follow_parent)(FigObject* obj, FigObject* parent);
    // Told that an object it holds or is linked to was recomputed (a
    // container refreshes its layout, a live calculator its result).
    // Absent: nothing.
    void (*follow_member)(FigObject* holder, FigObject* member);
    // Lays out again the members it holds after one moved by itself (a
    // shaken token finds its cell once more). Absent: nothing.
    void (*rearrange)(FigObject* holder);
    // Takes a member, token or operand out of the holder's own lists: 1, or
    // 0 when it was not there. Absent: 0.
    int (*remove_member)(FigObject* holder, FigObject* member);
    // What deleting the object brings about beyond itself: notes through
    // the scan (kernel/delete_selection.h) the objects that go with it and
    // answers the object's own DeleteFate, given the fate the scan proposes.
    // Absent: the proposed fate, nothing more taken.
    int32_t (*delete_rule)(FigObject* obj, DeleteScan* scan, int32_t fate);
    // 1 when deleting the object leaves the free parents that only it used
    // (a midpoint leaves its two points). Absent: 0, they go with it.
    int (*delete_keeps_parents)(FigObject* obj);
    // Reads the family's own sections of the descriptor that d->mask asks
    // for: 1, or 0 when one cannot be read. Absent: 1, nothing to read.
    int (*describe)(Figure* fig, FigObject* obj, ObjectDescriptor* d);
    // Writes them back: 1, or 0 when one cannot be written; *changed set to
    // 1 when what the object computes from changed. Absent: 1, unchanged.
    int (*apply_description)(Figure* fig, FigObject* obj, const ObjectDescriptor* d, int* changed);
    // The key naming how the object was built, when its kind data chooses
    // it (a static text); null leaves the key of its subtype or kind.
    // Absent: null.
    const char* (*relation_key)(FigObject* obj);
    // Every key that relation_key may answer, ending with null. Absent: none.
    const char* const* relation_keys;
};

// The engine's families by kind code, filled from the sorted family table:
// null where the family is not built.
struct KindOpsTable {
    const FamilyOps* ops[KIND_LAST + 1];
};
extern const KindOpsTable kKindOps;

// Each kind's computation reached in one load, filled from the sorted family
// table: kinds with nothing to compute answer 1 through
// kind_compute_nothing, kinds whose family lists its own per-kind
// computations call them directly; null sends the kind through its row
// (obj_compute_by_kind_row), as containers, macro instances and families
// with one compute for all their kinds go.
struct KindComputeTable {
    int (*compute[KIND_LAST + 1])(FigObject* obj);
    // The kind's computation for an object with two parents, both objects:
    // the family's own form for that case, else the entry above.
    int (*compute_of_two[KIND_LAST + 1])(FigObject* obj);
    // Its computation from the parents' coordinates (KindCompute::compute_at),
    // null for most kinds.
    int (*compute_at[KIND_LAST + 1])(FigObject* obj, const Vec2* const* at, int32_t count);
};
extern const KindComputeTable kKindCompute;
// The computation of a kind with nothing to compute: 1 (defined).
int kind_compute_nothing(FigObject* obj);

// Kinds at KIND_HOST_FIRST and above belong to a family that the host
// defines for itself (tests, tools): a copy of the row is kept; null removes
// it.
void kind_register_host_family(const FamilyOps* ops);

// The host's registered row, or null when none is registered.
const FamilyOps* kind_host_ops(void);
// The registered host row's compute operation, kept apart so that a host
// kind's recomputation is one indirect call like an engine kind's; null
// while no row or a row without one is registered.
extern int (*g_kind_host_compute)(FigObject* obj);
// The operations row of a kind: the host's row from KIND_HOST_FIRST up; null
// for a family not built or a code that names no kind.
inline const FamilyOps* kind_ops(int32_t kind)
{
    if (static_cast<uint32_t>(kind) <= static_cast<uint32_t>(KIND_LAST))
        return kKindOps.ops[kind];
    return kind >= KIND_HOST_FIRST ? kind_host_ops() : nullptr;
}

// ---- Kind tests and header access ------------------------------------------------------

// The kind code; 0 for a missing object.
int32_t obj_get_kind(const FigObject* obj);
// The id; 0 for a missing object.
int32_t obj_get_id(const FigObject* obj);
// The build subtype of kinds 9, 16, 20, 25, 26, 29, 32, 36, 42, 62, 66, 76
// and 79; 0 for every other object and for a family not built.
int32_t obj_get_build_subtype(FigObject* obj);
// An axis (17) with exactly one parent, which is a coordinate system.
bool obj_is_coordsystem_axis(const FigObject* obj);
// Line data with the segment shape.
bool obj_is_segment(FigObject* obj);
// Line data whose extent is enabled (drawn as a finite piece).
bool obj_line_extent_enabled(FigObject* obj);
// Objects that carry a NumberValue.
bool obj_is_number(FigObject* obj);
// A number-like object whose value is an ordinary boolean; in another
// state, a condition (106) or boolean not (107), looking through a macro
// instance to its result template.
bool obj_is_boolean(FigObject* obj);
// The numerator or denominator of a fraction; any member of a fraction.
bool obj_is_fraction_term(FigObject* obj);
bool obj_is_fraction_member(FigObject* obj);
// Texts, fractions, buttons, sliders, questions and groups, tables, charts,
// calculators; media only when the figure reports them on a screen layer.
bool obj_is_widget(FigObject* obj);

// A new copy of the name in *out (null for no name): 1, or 0 when the copy
// fails or an argument is missing.
int obj_get_name(const FigObject* obj, char** out);
// Replaces the name with a copy (null clears): 1, or 0 for a missing object
// or a failed copy (the old name stays).
int obj_set_name(FigObject* obj, const char* name);
// Brings the object up to date, then its defined flag; 0 for a missing
// object or one that cannot be brought up to date. An object already up to
// date answers its flag at once: drawing and the computes ask this of every
// parent on every step.
int obj_is_defined_after_recompute(FigObject* obj);
inline int obj_is_defined(FigObject* obj)
{
    if (obj && obj->up_to_date)
        return obj->defined;
    return obj_is_defined_after_recompute(obj);
}
// Parents and dependents by index: the count (0 for a missing object), and
// the object at an index, or null out of range.
int32_t obj_get_parent_count(const FigObject* obj);
FigObject* obj_get_parent(const FigObject* obj, int32_t index);
int32_t obj_get_dependent_count(const FigObject* obj);
FigObject* obj_get_dependent(const FigObject* obj, int32_t index);
// A new copy of the parent array (null and 0 when there are none): 1 in both
// cases, 0 when an argument is missing or the copy fails.
int obj_copy_parents(const FigObject* obj, FigObject*** out, int32_t* out_count);

// ---- Dispatchers ------------------------------------------------------------------------
// Each first brings the object up to date and requires it to be defined, and
// a rectangle of positive width and height where one is given.

// The geometry protocol: phase BEGIN; when the callback accepts it (answers
// 1), NONE for a kind without drawable form, FAILED when the family cannot
// fill the geometry, else EMIT with it (a trace emits its samples instead);
// then always END. 1 when the arguments pass, else 0 and no callback.
int obj_emit_geometry(FigObject* obj, const WorldRect* rect, GeometryFn callback, void* user_data);
// 1 when the drawn form meets the rectangle; `exact` keeps an axis across
// its grid from reaching past the grid. 0 for families without the test,
// an undefined object or a bad rectangle.
int obj_meets_rect(FigObject* obj, const WorldRect* rect, int exact);
// 1 when the drawn form meets the quadrilateral of four corners; `exact` as
// above. 0 for families without the test or a missing argument.
int obj_meets_quad(FigObject* obj, const Vec2* quad, int exact);
// 1 and the part of the object in the small rectangle; 0 with *out cleared
// otherwise (0 without touching anything when out is null).
int obj_hit_part(const WorldRect* rect, FigObject* obj, HitPart* out);
// 1 and the hit of a 3D object along the ray; 0 with every output cleared
// otherwise.
int obj_pick_solid(HitPart* out, const Vec3* ray_point, FigObject* obj, const Vec3* ray_dir,
                   double* out_distance, Vec3* out_point);
// 1 and the distance from the point to the drawn form; 0 and distance 0 for
// families without the test or an undefined object.
int obj_distance(FigObject* obj, Vec2 point, double* out_distance);
// The samples of a trace through its template; 1 when there is nothing to
// emit, 0 for a missing trace or callback.
int obj_emit_trace_samples(FigObject* trace, const WorldRect* rect, GeometryFn callback, void* user_data);

// ---- Family operations reached by the graph ------------------------------------------------

// Computes the object by its kind (the object's parents are up to date): 1
// defined, 0 undefined or a missing object. Kinds with nothing to compute
// answer 1; a container lays out and answers 1; a macro instance replays
// its macro (undefined while the macro family is not built).
// obj_compute_by_kind_row gives the same answers through the kind's row
// alone; the inline path first tries the kind's own entry in kKindCompute.
int obj_compute_by_kind_row(FigObject* obj);
inline int obj_compute_by_kind(FigObject* obj)
{
    if (!obj)
        return 0;
    if (static_cast<uint32_t>(obj->kind) <= static_cast<uint32_t>(KIND_LAST)) {
        int (*compute)(FigObject*) = kKindCompute.compute[obj->kind];
        if (compute)
            return compute(obj);
    } else if (obj->kind >= KIND_HOST_FIRST && g_kind_host_compute) {
        return g_kind_host_compute(obj);
    }
    return obj_compute_by_kind_row(obj);
}
// The family's parent rule: 1 fits, 0 does not, -1 for a missing object or a
// kind without a rule.
int obj_parents_valid_by_kind(FigObject* obj);
// The family's copy of src's data onto dst: 1, or 0 when either is missing,
// they differ in family or the family has no copy.
int obj_copy_data_by_kind(FigObject* dst, FigObject* src);
// Frees what the kind data owns: 1 (also for a family with nothing to
// free), 0 for a missing object or a failed release.
int obj_free_kind_data(FigObject* obj);
// The copy options beyond the family data: 1 (also when the family has none),
// 0 when they fail or an object is missing.
int obj_copy_extras_by_kind(FigObject* dst, FigObject* src, int with_content, int number_mode, int with_extras);
// Moves dst's free defining points where src stands: 1 when moved, 0 when the
// family cannot or an object is missing.
int obj_place_like_by_kind(FigObject* dst, FigObject* src);
// The kind-specific value that tells apart two constructions of one kind
// from the same parents; 0 for kinds without one or a missing object.
int32_t obj_construction_parameter(FigObject* obj);

// ---- Services of particular families, reached through their rows ----------------------------

// Tells the object that its first parent has a new value; nothing for
// families that do not follow.
void obj_follow_parent(FigObject* obj, FigObject* parent);
// Tells a holder (container, calculator) that a member was recomputed;
// nothing when the holder's family does not follow.
void obj_follow_member(FigObject* holder, FigObject* member);
// Lays out again what the holder holds; nothing when the holder's family
// keeps no layout or the holder is missing.
void obj_rearrange_members(FigObject* holder);
// Takes the member out of the holder's lists: 1, or 0 when absent or the
// holder's family keeps none.
int obj_holder_remove(FigObject* holder, FigObject* member);

// Whether a glued label no longer follows its object (the label family
// defines it): false for anything else.
bool obj_label_is_released(FigObject* label);

// Sends a key to a calculator, with an operand or null: 1 when handled
// (also when refused), 0 for a code outside the key table, a
// non-calculator or a missing object.
int obj_handle_key(FigObject* obj, int32_t key, FigObject* operand);

// ---- Answers of families not built yet ---------------------------------------------------
// What their callers get until the text family lands.
// The table cell that a cell text shows: 0 with both outputs 0 (0 without
// touching anything when an output is missing).
int obj_cell_location(FigObject* cell, int32_t* out_first, int32_t* out_second);
