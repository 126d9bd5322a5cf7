// Lines, rays, segments, polygon edges, built lines and coordinate-system
// axes (kinds 10-17; macro-instance lines, kind 91, and vectors carry the
// same record).
//
// An unbounded line is drawn either clipped to the visible rectangle, or as
// a finite piece around the objects that lie on it (its extent), or, for an
// axis whose grid is shown, across the grid's rectangle.
//
// Geometry handed to the render pass (obj_line_emit):
// `shape` is the mode (0 line, 1 ray, 2 segment), `crossings` the visible
// piece (one or two points), `values[0..3]` p0.x, p0.y, p1.x, p1.y and
// `values[4]` 1 for an axis of a coordinate system, else 0.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>

#include "kernel/family_rows.h"
#include "kernel/geometry/geo_types.h"
#include "kernel/kind_table.h"
#include "kernel/kinds/point.h"
#include "kernel/object_kinds.h"

struct FigObject;
struct ObjectList;

// How much of a line or ray is drawn when it is not clipped to the whole
// visible rectangle. Segments keep it all zero.
struct LineExtent {
    // Flags of one byte each, so that the record of every line stays
    // small; each holds 0 or 1. They open the extent: a drag's walks and
    // the finish of every line it brings up to date test them, and they
    // then lie in the line of the record nearest the line's ends.
    uint8_t enabled;      // 1: drawn as a finite piece
    uint8_t auto_start;   // 1: the start covers the objects on the line
    uint8_t auto_end;     // 1: the end covers the objects on the line
    uint8_t valid;        // 1 while the two lengths are up to date
    int32_t frozen;       // above 0 stops line_extent_update (freezes nest)
    double min_start;     // user minimum drawn before p0 (at least 0.5)
    double min_end;       // user minimum drawn past the second end
    double start_length;  // drawn length before p0
    double end_length;    // drawn length past the second end
};

// Built-line subtypes (kind 16), with their parents in order.
enum LineBuildSubtype : int32_t {
    LN_PERPENDICULAR = 12,           // a line-like object, a point
    LN_PARALLEL = 13,                // a line-like object, a point
    LN_PERP_BISECTOR_2P = 14,        // two distinct points
    LN_PERP_BISECTOR_SEGMENT = 15,   // a segment
    LN_ANGLE_BISECTOR = 16,          // three distinct points A, O (vertex), C
    LN_CENTRAL_SYMMETRY = 17,        // a line-like object, the centre
    LN_AXIAL_SYMMETRY = 18,          // two distinct line-like objects: source, axis
    LN_TRANSLATE_VECTOR = 19,        // a line-like object, a vector
    LN_TRANSLATE_2P = 20,            // a line-like object, start, end
    LN_ROTATE = 21,                  // a line-like object, the centre, the angle
    LN_DILATE = 22,                  // a line-like object, the centre, the ratio
};
static_assert(LN_CENTRAL_SYMMETRY == BLOCK_LINE + TRANSFORM_CENTRAL_SYMMETRY &&
                  LN_DILATE == BLOCK_LINE + TRANSFORM_DILATE,
              "line images follow the transformation block");

// Hit parts of a line-like object (obj_line_hit_part).
enum LineHitPart : int32_t {
    LINE_HIT_POINT = 1,       // p0 of a ray or segment (index 0), p1 of a segment (index 1)
    LINE_HIT_LINE = 2,        // the drawn line itself (index 0)
    LINE_HIT_EXTENT_END = 3,  // an end of an enabled extent: E1 (index 1) or E2 (index 2)
    LINE_HIT_GRADUATION = 69, // a graduation mark of an axis of a one-point system
                              // (index: the mark's number of steps from the origin)
};

// The record of every line-like object. The line runs through p0 and p1 with
// parameter 0 at p0 and 1 at p1.
struct LineData {
    // A compute writes the two ends and the mode, and reads the
    // kind-dependent field: they come first, so that it touches as few
    // lines of the record as it can.
    Vec2 p0;
    Vec2 p1;
    int32_t mode;         // 0 line, 1 ray (from p0 through p1), 2 segment
    // What the extent's update and invalidation gathered from the line's
    // links, with the list's graph_edits it holds for (line.cpp); in the
    // record's padding, never stored or copied.
    uint32_t extent_kept;
    // Kind-dependent field, read as a 32-bit integer by obj_line_get_index.
    union {
        Vec2 direction;      // kinds 10 and 12: the stored direction
        int32_t edge_index;  // kind 15: edge from vertex i to vertex i+1 (last wraps to 0)
        int32_t subtype;     // kind 16: build subtype 12-22
        int32_t axis_index;  // kind 17: 0 first axis, 1 second axis
    };
    LineExtent extent;
};

// Every line-like object carries the record: a larger one costs every
// line of a figure.
static_assert(sizeof(LineData) <= 96, "the line record stays within 96 bytes");

// Where a vector's record keeps its line data (after its tail and head).
constexpr size_t LINE_DATA_OFFSET_IN_VECTOR = 2 * sizeof(Vec2);

// Line data of kinds 10-17, 91 and of vectors (18-20, 92); null otherwise.
// Inline: the recomputation asks it of every line it brings up to date.
inline LineData* obj_line_geometry(FigObject* obj)
{
    switch (obj_family(obj)) {
    case FAM_LINE: return static_cast<LineData*>(obj_family_data(obj));
    case FAM_VECTOR:
        return reinterpret_cast<LineData*>(static_cast<char*>(obj_family_data(obj)) + LINE_DATA_OFFSET_IN_VECTOR);
    default: return nullptr;
    }
}
inline const LineData* obj_line_geometry(const FigObject* obj)
{
    return obj_line_geometry(const_cast<FigObject*>(obj));
}

// The kind-dependent field as an integer (0 for kinds without an index:
// 10-14, vectors). 0 only for a missing argument.
int obj_line_get_index(int32_t* out, FigObject* obj);
// edge_index of a kind 15 object and 1; else -1 and 0.
int obj_edge_index(int32_t* out, FigObject* obj);
// Copy p0, p1, mode and extent (not the kind-dependent field); 0 for a
// missing argument or an object without line data.
int obj_set_line_data(const FigObject* src, FigObject* dst);
int line_extent_copy(const FigObject* src, FigObject* dst);

// Computations (1 computed, 0 undefined).
int obj_compute_line_by_direction(FigObject* line);  // kinds 10, 12, 17
int obj_compute_line_by_points(FigObject* line);     // kinds 11, 13, 14
int obj_compute_edge(FigObject* line);               // kind 15
int obj_compute_built_line(FigObject* line);         // kind 16
// The same computations for an existing object of the kind named, as the
// kernel's kind table calls them: the table's look-up is their kind test.
// Any other object is no argument for them.
int obj_compute_line_2p_of_kind(FigObject* line);    // kind 11
int obj_compute_ray_2p_of_kind(FigObject* line);     // kind 13
int obj_compute_segment_of_kind(FigObject* line);    // kind 14
int obj_compute_built_line_of_kind(FigObject* line); // kind 16
// The same for an object of the kind with two parents, both objects.
int obj_compute_line_2p_of_two(FigObject* line);     // kind 11
int obj_compute_ray_2p_of_two(FigObject* line);      // kind 13
int obj_compute_segment_of_two(FigObject* line);     // kind 14
int obj_compute_built_line_of_two(FigObject* line);  // kind 16
// The same from the points' coordinates (KindCompute::compute_at): a line,
// ray or segment through two points; a perpendicular bisector of two
// points outside every frame (-1 for any other built line).
int obj_compute_line_2p_at(FigObject* line, const Vec2* const* at, int32_t count);
int obj_compute_ray_2p_at(FigObject* line, const Vec2* const* at, int32_t count);
int obj_compute_segment_at(FigObject* line, const Vec2* const* at, int32_t count);
int obj_compute_built_line_at(FigObject* line, const Vec2* const* at, int32_t count);
// The family's computations by kind, which the kernel calls directly.
inline constexpr KindCompute kLineKindComputes[] = {
    {KIND_LINE_POINT_DIR, obj_compute_line_by_direction},
    {KIND_RAY_POINT_DIR, obj_compute_line_by_direction},
    {KIND_AXIS, obj_compute_line_by_direction},
    {KIND_LINE_2P, obj_compute_line_2p_of_kind, obj_compute_line_2p_of_two, obj_compute_line_2p_at},
    {KIND_RAY_2P, obj_compute_ray_2p_of_kind, obj_compute_ray_2p_of_two, obj_compute_ray_2p_at},
    {KIND_SEGMENT, obj_compute_segment_of_kind, obj_compute_segment_of_two, obj_compute_segment_at},
    {KIND_EDGE, obj_compute_edge},
    {KIND_BUILT_LINE, obj_compute_built_line_of_kind, obj_compute_built_line_of_two, obj_compute_built_line_at},
};
// Mode of a new built line: 0 for subtypes 12-16, the source's for 17-22.
int obj_built_line_init_mode(FigObject* line);
// 1 when the parents fit the kind (and subtype) of a line; kind 91 goes by
// the macro-instance rule.
int obj_check_line_parents(FigObject* const* parents, int32_t count, int32_t kind, int32_t subtype);


// Axes.
// World vector of the axis's unit; the axis must be defined.
int obj_axis_vector(FigObject* axis, Vec2* out);
// Points the axis along the direction, keeping the length of its unit.
int obj_set_axis_direction(const Vec2* direction, FigObject* axis);
// First and last graduation values of the axis visible on the page.
int obj_axis_graduation_range(FigObject* axis, double* out_first, double* out_last);

// Drawn part of the line inside the rectangle (result may be null). With
// `axis_margin` an axis across its grid reaches 0.25 past the grid.
int obj_line_clip(const WorldRect* rect, FigObject* line, int axis_margin, GeoCrossings* result);
// The piece P0-P1 clipped with the given mode; a segment whose two points
// coincide is the one point when it lies in the rectangle.
int line_clip_piece(int mode, const Vec2* p0, const Vec2* p1, const WorldRect* rect, GeoCrossings* result);
// End 1 (E1, lines only) or end 2 (E2, lines and rays) of an enabled extent.
int obj_line_extended_end(FigObject* line, Vec2* out, int end);
// origin + x·(target − origin)/|target − origin|; 0 (origin) when they coincide.
int geo_point_along(double x, const Vec2* target, Vec2* out, const Vec2* origin);

// Extent.
int line_extent_reset(FigObject* line);
int line_extent_set(int enabled, double min_start, int auto_start, double min_end, int auto_end, FigObject* line);
int line_extent_enable(FigObject* line, int on);
// Moves the user minimum of one end (1 or 2) so that the piece reaches P.
int line_extent_drag_end(int end, const Vec2* position, FigObject* line);
// How far the line must be drawn before p0 and beyond its second defining
// point so that every point lying on it stays on the drawn part (the drawn
// extent adds its 0.5 margin to each). Both outputs are 0 first. 1 with the
// two lengths; 1 with both 0 for an axis or a line whose ends follow
// nothing; 0 for a missing argument, an object without line geometry or a
// line that is not extendable.
int obj_line_overhang(FigObject* line, double* out_before, double* out_after);

// ---- Family operations ------------------------------------------------------------------
// The line family's row of operations (kinds 10-17 and 91), and its entries.
struct FamilyOps;
struct HitPart;
struct ObjGeometry;
extern const FamilyOps line_family_ops;
// Computes kinds 10-17 from their parents: 1 defined, 0 undefined.
int obj_line_compute(FigObject* obj);
// Fills the drawn part for the rectangle (shape = mode, values = the two
// points and whether it is an axis of a system): 1, or 0 when nothing shows.
int obj_line_emit(FigObject* obj, const WorldRect* rect, ObjGeometry* geom);
// 1 when the drawn part meets the rectangle or quadrilateral; with
// axis_margin an axis across its grid reaches 0.25 past the grid.
int obj_line_meets_rect(FigObject* obj, const WorldRect* rect, int axis_margin);
int obj_line_meets_quad(FigObject* obj, const Vec2* quad, int axis_margin);
// 1 and the part in the rectangle (a graduation of an axis, or the line).
int obj_line_hit_part(FigObject* obj, const WorldRect* rect, HitPart* hit);
// 1 and the distance from the position to the drawn part; 0 and 0 otherwise.
int obj_line_distance(FigObject* obj, Vec2 point, double* distance);
// The line parent rule (obj_check_line_parents).
int obj_line_parents_valid(FigObject* const* parents, int32_t count, int32_t kind, int32_t subtype);
// Copies the shape (a segment's extent is reset): 1, or 0.
int obj_line_copy_data(FigObject* dst, const FigObject* src);
// The subtype of a built line (16); 0 for every other object.
int32_t obj_line_build_subtype(FigObject* obj);
// The edge index of a polygon edge (15); 0 for every other object.
int32_t obj_line_edge_index(FigObject* obj);
// Line shape: 0 line, 1 ray, 2 segment; -1 without line data.
int32_t obj_line_mode(FigObject* obj);
// True when the object has line data whose extent is enabled.
bool obj_line_extent_is_enabled(FigObject* obj);
// The cached drawn extent follows the line's dependents: marks it stale, and
// brings it up to date after the line is computed.
void line_extent_invalidate(FigObject* obj);
void line_extent_update(FigObject* obj);
// What the extent keeps of a line's links between graph edits (bits of no
// meaning outside line.cpp): as kept, gathered again first when the graph
// changed since; and as the links give them now. Equal at all times; 0
// for an object without line data, one outside a list, and while the fast
// paths are off.
uint32_t line_extent_kept_facts(FigObject* line);
uint32_t line_extent_fresh_facts(FigObject* line);
// The bits of the list's graph_edits that a line's kept facts are stamped
// with; when they come round to zero the list forgets every kept fact
// (line_extent_forget_kept, through obj_list_note_graph_edit).
inline constexpr uint32_t LINE_EXTENT_KEPT_EDITS = 0x3fffffffu;
void line_extent_forget_kept(ObjectList* list);
// How the extent tests read an object of each kind, in one table read for
// every object of a drag: where its line data lies in its record (a
// multiple of 8 past the header), or which of the point kinds that can lie
// on a line it is, or nothing to follow (obj_line_geometry answers null
// for all but the offsets).
enum LineExtentRole : uint16_t {
    LINE_EXTENT_NONE = 0,
    LINE_EXTENT_POINT_ON_LINE = 1,  // a point on an object or an intersection point
    LINE_EXTENT_BUILT_POINT = 2,    // on a line only as a measure transferred onto it
    LINE_EXTENT_FIRST_OFFSET = 8,
};
struct LineExtentKinds {
    uint16_t at[KIND_LAST + 1];
};
constexpr LineExtentKinds line_extent_kinds_build()
{
    LineExtentKinds t{};
    for (int32_t k = 0; k <= KIND_LAST; ++k) {
        KindFamily family = kKindTable.family[k];
        bool macro_instance = k >= KIND_MACRO_POINT && k <= KIND_MACRO_DATA_VIEW;
        if (family == FAM_LINE || family == FAM_VECTOR)
            t.at[k] = static_cast<uint16_t>(OBJ_HEADER_SIZE + (macro_instance ? OBJ_MACRO_HEAD_SIZE : 0) +
                                            (family == FAM_VECTOR ? LINE_DATA_OFFSET_IN_VECTOR : 0));
        else if (k == KIND_POINT_ON || k == KIND_POINT_INTER)
            t.at[k] = LINE_EXTENT_POINT_ON_LINE;
        else if (k == KIND_BUILT_POINT)
            t.at[k] = LINE_EXTENT_BUILT_POINT;
    }
    return t;
}
inline constexpr LineExtentKinds kLineExtentKinds = line_extent_kinds_build();
static_assert(OBJ_HEADER_SIZE >= LINE_EXTENT_FIRST_OFFSET, "offsets stay apart from the point roles");

// The table's entry for the object's kind (none for kinds past the table).
inline uint16_t line_extent_role(const FigObject* obj)
{
    uint32_t kind = static_cast<uint32_t>(obj->kind);
    return kind > static_cast<uint32_t>(KIND_LAST) ? uint16_t(LINE_EXTENT_NONE) : kLineExtentKinds.at[kind];
}
// obj_line_geometry through the table.
inline const LineData* line_extent_data(const FigObject* obj)
{
    uint16_t at = line_extent_role(obj);
    return at >= LINE_EXTENT_FIRST_OFFSET ? reinterpret_cast<const LineData*>(reinterpret_cast<const char*>(obj) + at)
                                          : nullptr;
}
inline LineData* line_extent_data(FigObject* obj)
{
    return const_cast<LineData*>(line_extent_data(static_cast<const FigObject*>(obj)));
}
// A built point lies on a line only as a measure transferred onto it.
inline bool line_extent_built_point_on_line(const FigObject* obj)
{
    return static_cast<const BuiltPointData*>(obj_kind_data(const_cast<FigObject*>(obj)))->subtype ==
           PT_MEASURE_TRANSFER_EX;
}

// Whether a change of an object with the table's entry `at` moves what
// lies on its parents, so that their extents follow it: a point that can
// lie on a line, a perpendicular.
inline bool line_extent_role_reaches_parents(const FigObject* obj, uint16_t at)
{
    if (at >= LINE_EXTENT_FIRST_OFFSET)
        return obj->kind == KIND_BUILT_LINE &&
               reinterpret_cast<const LineData*>(reinterpret_cast<const char*>(obj) + at)->subtype == LN_PERPENDICULAR;
    return at == LINE_EXTENT_POINT_ON_LINE || (at == LINE_EXTENT_BUILT_POINT && line_extent_built_point_on_line(obj));
}
inline bool line_extent_reaches_parents(const FigObject* obj)
{
    return line_extent_role_reaches_parents(obj, line_extent_role(obj));
}
// An extent that is drawn and up to date (null: none).
inline bool line_extent_is_live(const LineData* data)
{
    return data && data->extent.enabled && data->extent.valid;
}
// Whether the extent walk from an object that reaches its parents, with
// no live extent of its own, would stop at them: none has a live extent
// to clear or reaches further. A drag meets this for every point on a
// line whose extent an earlier point already cleared.
inline bool line_extent_parents_settled(const FigObject* obj)
{
    for (int32_t i = 0; i < obj->parent_count; ++i) {
        const FigObject* parent = obj->parents[i];
        if (!parent)
            continue;
        // Lines first, the most common parents; no role reaches parents.
        uint16_t at = line_extent_role(parent);
        if (at >= LINE_EXTENT_FIRST_OFFSET) {
            const LineData* data = reinterpret_cast<const LineData*>(reinterpret_cast<const char*>(parent) + at);
            if (line_extent_is_live(data) || (parent->kind == KIND_BUILT_LINE && data->subtype == LN_PERPENDICULAR))
                return false;
        } else if (line_extent_role_reaches_parents(parent, at)) {
            return false;
        }
    }
    return true;
}

// Whether line_extent_invalidate has work on the object: true exactly when
// it would clear an extent or walk. A line with a live extent has work when
// something lies on it or stretches it (its dependents, its dependent
// marks, a perpendicular or angle bisector's own construction); any other
// object when it reaches parents that are not settled. The invalidation
// asks it of every object of a drag, and most answer here without the call.
inline bool line_extent_may_follow(const FigObject* obj)
{
    uint16_t at = line_extent_role(obj);
    if (at >= LINE_EXTENT_FIRST_OFFSET) {
        const LineData* own = reinterpret_cast<const LineData*>(reinterpret_cast<const char*>(obj) + at);
        bool built = obj->kind == KIND_BUILT_LINE;
        if (line_extent_is_live(own))
            return obj->dependent_count > 0 || (obj->dependent_marks & DEP_MARK_STRETCHER) ||
                   (built && (own->subtype == LN_PERPENDICULAR || own->subtype == LN_ANGLE_BISECTOR));
        return built && own->subtype == LN_PERPENDICULAR && !line_extent_parents_settled(obj);
    }
    // A point that can lie on a line; no other role reaches parents.
    return line_extent_role_reaches_parents(obj, at) && !line_extent_parents_settled(obj);
}
// Whether line_extent_may_follow can answer true for the object before a
// link of the figure is edited (its list's graph_edits rises). What such
// an edit alone changes is taken as it stands: the kind, a built line's
// subtype, the dependents, the dependent marks (set with a link, never
// cleared), the parents and their kinds. Every extent, the object's and
// its parents', is taken as able to turn live: the user, a copy and a
// coordinate system's clip enable and disable extents without an edit.
// False for a midpoint and any point that stretches no line, a line or
// segment that nothing lies on or stretches, a point on objects without
// line data.
inline bool line_extent_may_follow_while_linked(const FigObject* obj)
{
    uint16_t at = line_extent_role(obj);
    if (at == LINE_EXTENT_NONE)
        return false;
    if (at >= LINE_EXTENT_FIRST_OFFSET) {
        const LineData* own = reinterpret_cast<const LineData*>(reinterpret_cast<const char*>(obj) + at);
        if (obj->kind == KIND_BUILT_LINE && (own->subtype == LN_PERPENDICULAR || own->subtype == LN_ANGLE_BISECTOR))
            return true;
        return obj->dependent_count > 0 || (obj->dependent_marks & DEP_MARK_STRETCHER);
    }
    if (!line_extent_role_reaches_parents(obj, at))
        return false;
    // A parent can be unsettled through an extent of its own or by
    // reaching further.
    for (int32_t i = 0; i < obj->parent_count; ++i) {
        const FigObject* parent = obj->parents[i];
        uint16_t parent_at = parent ? line_extent_role(parent) : uint16_t(LINE_EXTENT_NONE);
        if (parent_at >= LINE_EXTENT_FIRST_OFFSET ||
            (parent_at != LINE_EXTENT_NONE && line_extent_role_reaches_parents(parent, parent_at)))
            return true;
    }
    return false;
}
// Whether line_extent_update has work on the line: false when its extent is
// still valid (or frozen) and no coordinate system can switch it.
inline bool line_extent_needs_update_at(const FigObject* obj, const LineData* data)
{
    bool outside_systems = data->mode == 2 || (obj->cs_cache_valid && obj->cs_cache_count <= 0);
    return !(outside_systems && (data->extent.frozen || data->extent.valid));
}
inline bool line_extent_needs_update(const FigObject* obj)
{
    // Through the extent table: one load finds the record, where the
    // family's switch takes several.
    const LineData* data = line_extent_data(obj);
    return data && line_extent_needs_update_at(obj, data);
}
constexpr bool line_kinds_have_line_data()
{
    for (int32_t k = 0; k <= KIND_LAST; ++k)
        if ((kKindTable.traits[k] & TRAIT_LINE) && kLineExtentKinds.at[k] < LINE_EXTENT_FIRST_OFFSET)
            return false;
    return true;
}
static_assert(line_kinds_have_line_data(), "an engine kind with the line trait has line data");
// The same for an engine kind with the line trait and a compute entry of
// its own, which the recomputation knows from its marks: the record is the
// kind data, found without the table (the kind table checks that each such
// kind keeps it there).
inline bool line_extent_needs_update_of_line_kind(const FigObject* obj)
{
    assert(static_cast<uint32_t>(obj->kind) <= static_cast<uint32_t>(KIND_LAST) &&
           (kKindTable.traits[obj->kind] & TRAIT_LINE) && kLineExtentKinds.at[obj->kind] == OBJ_HEADER_SIZE);
    const LineData* data = reinterpret_cast<const LineData*>(reinterpret_cast<const char*>(obj) + OBJ_HEADER_SIZE);
    return line_extent_needs_update_at(obj, data);
}

// ---- Typed accessors ----------------------------------------------------------------------

// Current; 10 and 12: the stored direction; 17: the axis vector of its
// coordinate system with the axis's index.
int obj_get_line_direction(FigObject* obj, Vec2* out);
// Current; line geometry (10-20, 91, 92): first point and unit direction to
// the second; fails when the two coincide.
int obj_get_line_point_and_direction(FigObject* obj, Vec2* out_point, Vec2* out_direction);
int obj_get_line_points(FigObject* obj, Vec2* out_p0, Vec2* out_p1);
// Predicate, current: a line (0) or a ray (1).
int obj_is_line_or_ray(FigObject* obj);
// Current; the drawn end 1 or 2 of a line or ray whose extent is on.
int obj_get_line_drawn_end(FigObject* obj, int32_t end, Vec2* out);
// Stored; 0 line, 1 ray, 2 segment. The output may be null.
int obj_get_line_shape(FigObject* obj, int32_t* out);
// Lines and rays by point and direction (10, 12) and axes (17). With
// SET_ROUND_HALF the angle is rounded to a multiple of 15 degrees.
int obj_set_line_direction(FigObject* obj, const Vec2* vector, int32_t flags);
// Lines and rays: whether the drawn line stops at its extent. No marking.
int obj_set_line_extended(FigObject* obj, int on);
// Lines and rays: the extent of end 1 or 2 so that the drawn line reaches
// the point (at least 0.5).
int obj_extend_line_end(FigObject* obj, const Vec2* point, int32_t end);
