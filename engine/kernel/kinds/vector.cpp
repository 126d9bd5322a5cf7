// Vectors: computation of kinds 18-20 and the family's drawing and picking
// operations. A vector is also line-like (its line data runs from tail to
// head as a segment).

#include "kernel/kinds/vector.h"

#include <cmath>

#include "kernel/accessor_util.h"
#include "kernel/construct_match.h"
#include "kernel/constructors.h"
#include "kernel/coordsys_access.h"
#include "kernel/dispatch.h"
#include "kernel/geometry/geo_frame.h"
#include "kernel/geometry/geo_plane.h"
#include "kernel/geometry/geo_points.h"
#include "kernel/kinds/point.h"
#include "kernel/number_value.h"

namespace {

// Everything that reads vector data passes this gate through obj_vector_data. The range test needs
// the kinds from KIND_VECTOR_2P to KIND_BUILT_VECTOR to stay contiguous and all be vectors; the
// macro kind is tested apart from it.
bool is_vector_kind(int32_t kind)
{
    return (kind >= KIND_VECTOR_2P && kind <= KIND_BUILT_VECTOR) || kind == KIND_MACRO_VECTOR;
}

bool finite(const Vec2& v) { return std::isfinite(v.x) && std::isfinite(v.y); }

// Stores tail and head, and keeps the line data on them as a segment.
int store(VectorData* v, const Vec2& tail, const Vec2& head)
{
    // Both ends are tested before anything is written, so a result with an infinity or NaN leaves
    // the previous tail, head and line data whole.
    if (!finite(tail) || !finite(head))
        return 0;
    v->tail = tail;
    v->head = head;
    // The line data repeats the two ends for code that treats the vector as a line, so it must
    // change whenever tail and head do.
    v->line_data.p0 = tail;
    v->line_data.p1 = head;
    v->line_data.mode = GEO_SEGMENT;
    return 1;
}

// Expects entries already known to be non-null; obj_check_vector_parents tests them before
// calling.
bool built_parents_fit(FigObject* const* p, int32_t n, int32_t subtype)
{
    if (n < 1 || !obj_is_vector(p[0]))
        return false;
    switch (subtype) {
    case VT_CENTRAL_SYMMETRY: return n == 2 && obj_is_point(p[1]);
    // A vector is line-like and so could pass as its own axis; the identity test rules that out.
    // Translation by the source vector itself is accepted below.
    case VT_AXIAL_SYMMETRY: return n == 2 && obj_has_line(p[1]) && p[0] != p[1];
    case VT_TRANSLATE_VECTOR: return n == 2 && obj_is_vector(p[1]);
    case VT_TRANSLATE_2P: return n == 3 && obj_is_point(p[1]) && obj_is_point(p[2]);
    case VT_ROTATE:
    case VT_DILATE: return n == 3 && obj_is_point(p[1]) && obj_is_number(p[2]);
    default: return false;
    }
}

// Tail and head of the source vector carried by the subtype's transform.
bool transform_pair(FigObject* const* p, int32_t subtype, Vec2 pts[2])
{
    // The points in pts are changed in place, so the caller passes copies and drops them on
    // failure.
    double value = 0.0;
    int ok = 0;
    switch (subtype) {
    case VT_CENTRAL_SYMMETRY:
        ok = geo_central_symmetry(obj_point_coords(p[1]), 2, pts);
        break;
    case VT_AXIAL_SYMMETRY: {
        const LineData* axis = obj_line_geometry(p[1]);
        ok = axis ? geo_reflect_points(&axis->p1, &axis->p0, 2, pts) : 0;
        break;
    }
    case VT_TRANSLATE_VECTOR: {
        const VectorData* by = obj_vector_data(p[1]);
        ok = by ? geo_translate_by_points(&by->head, &by->tail, 2, pts) : 0;
        break;
    }
    case VT_TRANSLATE_2P:
        // p[2] stands where the head does in the case above and p[1] where the tail does, so the
        // order of the parents sets the direction.
        ok = geo_translate_by_points(obj_point_coords(p[2]), obj_point_coords(p[1]), 2, pts);
        break;
    case VT_ROTATE:
    case VT_DILATE:
        // One read serves both subtypes, with the flag true for a rotation only. An unreadable
        // number ends the call before either point has moved.
        if (!obj_number_parameter(p[2], subtype == VT_ROTATE, &value))
            return false;
        // The two calls take their arguments in different orders: the rotation has the centre
        // first and the angle last, the dilation the factor first and the centre third.
        ok = subtype == VT_ROTATE ? geo_rotate_points(obj_point_coords(p[1]), 2, pts, value)
                                  : geo_dilate_points(value, 2, obj_point_coords(p[1]), pts);
        break;
    default:
        return false;
    }
    return ok == 1;
}

}  // namespace

VectorData* obj_vector_data(FigObject* obj)
{
    return obj && is_vector_kind(obj->kind) ? static_cast<VectorData*>(obj_family_data(obj)) : nullptr;
}

// Shares the lookup above; the data comes back const, so the cast gives callers no way to write
// through it.
const VectorData* obj_vector_data(const FigObject* obj)
{
    return obj_vector_data(const_cast<FigObject*>(obj));
}

int obj_copy_vector_data(const FigObject* src, FigObject* dst)
{
    const VectorData* from = obj_vector_data(src);
    VectorData* to = obj_vector_data(dst);
    if (!from || !to)
        return 0;
    // The subtype is not copied: the destination keeps its own, and its kind may differ from the
    // source's.
    to->tail = from->tail;
    to->head = from->head;
    to->line_data = from->line_data;
    return 1;
}

int obj_compute_vector_2pts(FigObject* vector)
{
    VectorData* v = obj_vector_data(vector);
    if (!v || vector->kind != KIND_VECTOR_2P || vector->parent_count != 2)
        return 0;
    // The count was checked above, so both indices exist; a parent that gives no coordinates makes
    // the computation fail with the old data kept.
    const Vec2* tail = obj_point_coords(vector->parents[0]);
    const Vec2* head = obj_point_coords(vector->parents[1]);
    return tail && head ? store(v, *tail, *head) : 0;
}

int obj_compute_vector_sum(FigObject* vector)
{
    VectorData* v = obj_vector_data(vector);
    if (!v || vector->kind != KIND_VECTOR_POINT_2V || vector->parent_count != 3)
        return 0;
    const Vec2* tail = obj_point_coords(vector->parents[0]);
    const VectorData* u = obj_vector_data(vector->parents[1]);
    const VectorData* w = obj_vector_data(vector->parents[2]);
    if (!tail || !u || !w)
        return 0;
    // Each vector adds only its difference, wherever it lies. With tail (1,1), u from (0,0) to
    // (2,1) and w from (5,5) to (6,8), the head is (1+2+1, 1+1+3) = (4,5).
    Vec2 head{tail->x + (u->head.x - u->tail.x) + (w->head.x - w->tail.x),
              tail->y + (u->head.y - u->tail.y) + (w->head.y - w->tail.y)};
    return store(v, *tail, head);
}

int obj_compute_built_vector(FigObject* vector)
{
    VectorData* v = obj_vector_data(vector);
    // The parents are checked again here because the source's data is read below without a null
    // test.
    if (!v || vector->kind != KIND_BUILT_VECTOR ||
        !obj_check_vector_parents(vector->parents, vector->parent_count, KIND_BUILT_VECTOR, v->subtype))
        return 0;
    // The scope must be a named object: it then lasts until the function returns and covers the
    // transformation and the store.
    CoordFrameScope frame(vector);
    const VectorData* source = obj_vector_data(vector->parents[0]);
    Vec2 pts[2] = {source->tail, source->head};
    if (!transform_pair(vector->parents, v->subtype, pts))
        return 0;
    return store(v, pts[0], pts[1]);
}

int obj_check_vector_parents(FigObject* const* parents, int32_t count, int32_t kind, int32_t subtype)
{
    if (!parents || count < 1)
        return 0;
    // Macro instances leave before the null test below, so their parents are judged by their own
    // check alone.
    if (kind == KIND_MACRO_VECTOR)
        return obj_macro_instance_parents_fit(parents, count);
    for (int32_t i = 0; i < count; ++i)
        if (!parents[i])
            return 0;
    switch (kind) {
    case KIND_VECTOR_2P:
        // The parents must be different objects, not different positions: two points that coincide
        // still fit and give a vector of length zero.
        return count == 2 && obj_is_point(parents[0]) && obj_is_point(parents[1]) && parents[0] != parents[1];
    case KIND_VECTOR_POINT_2V:
        return count == 3 && obj_is_point(parents[0]) && obj_is_vector(parents[1]) && obj_is_vector(parents[2]);
    case KIND_BUILT_VECTOR: return built_parents_fit(parents, count, subtype) ? 1 : 0;
    default: return 0;
    }
}

int obj_vector_clip(FigObject* vector, const WorldRect* rect, GeoCrossings* result)
{
    const VectorData* v = obj_vector_data(vector);
    if (!v) {
        // The crossings are cleared for a non-vector so that the caller doesn't read old ones. A
        // null result is allowed, for callers that want only the answer.
        if (result)
            *result = GeoCrossings{};
        return 0;
    }
    return line_clip_piece(GEO_SEGMENT, &v->tail, &v->head, rect, result);
}

// ---- Family operations ------------------------------------------------------------------------

int obj_vector_compute(FigObject* obj)
{
    if (!obj)
        return 0;
    // KIND_MACRO_VECTOR counts as a vector elsewhere but falls to the default here and returns 0.
    switch (obj->kind) {
    case KIND_VECTOR_2P: return obj_compute_vector_2pts(obj);
    case KIND_VECTOR_POINT_2V: return obj_compute_vector_sum(obj);
    case KIND_BUILT_VECTOR: return obj_compute_built_vector(obj);
    default: return 0;
    }
}

int obj_vector_emit(FigObject* obj, const WorldRect* rect, ObjGeometry* geom)
{
    const VectorData* v = obj_vector_data(obj);
    if (!v || !rect || !geom)
        return 0;
    // The values hold the whole, unclipped segment, and they are filled even when the clip then
    // returns 0; what the rectangle does to it is told by the crossings alone.
    geom->shape = GEO_SEGMENT;
    geom->values[0] = v->tail.x;
    geom->values[1] = v->tail.y;
    geom->values[2] = v->head.x;
    geom->values[3] = v->head.y;
    return obj_vector_clip(obj, rect, &geom->crossings);
}

int obj_vector_meets_rect(FigObject* obj, const WorldRect* rect, int /*axis_margin*/)
{
    return obj_vector_clip(obj, rect, nullptr);
}

int obj_vector_meets_quad(FigObject* obj, const Vec2* quad, int /*axis_margin*/)
{
    const VectorData* v = obj_vector_data(obj);
    if (!v || !quad)
        return 0;
    return geo_line_meets_quad(&v->tail, &v->head, GEO_SEGMENT, &quad[0], &quad[1], &quad[2], &quad[3]);
}

int obj_vector_distance(FigObject* obj, Vec2 point, double* distance)
{
    if (!distance)
        return 0;
    *distance = 0.0;
    const VectorData* v = obj_vector_data(obj);
    if (!v)
        return 0;
    // Works on copies, since an active frame converts the points in place and the stored vector
    // must not change. The distance is then measured in frame coordinates.
    Vec2 tail = v->tail, head = v->head, q = point;
    if (geo_frame_active() &&
        (!geo_to_frame_in_place(&tail) || !geo_to_frame_in_place(&head) || !geo_to_frame_in_place(&q)))
        return 0;
    Vec2 d{head.x - tail.x, head.y - tail.y};
    double m = d.x * d.x + d.y * d.y;
    // Starting from the tail covers both a vector of length zero, where the division is skipped,
    // and a point lying behind the tail (t < 0).
    Vec2 nearest = tail;
    if (m > 0.0) {
        // t is the place of the projection along the vector, 0 at the tail and 1 at the head. For
        // (0,0) to (4,0) and q = (1,2), t = 4/16 = 0.25, the nearest point is (1,0) and the
        // distance 2; for q = (6,0), t = 1.5 and the head is nearest.
        double t = ((q.x - tail.x) * d.x + (q.y - tail.y) * d.y) / m;
        if (t > 1.0)
            nearest = head;
        else if (t >= 0.0)
            nearest = Vec2{tail.x + t * d.x, tail.y + t * d.y};
    }
    double r = std::hypot(q.x - nearest.x, q.y - nearest.y);
    if (!std::isfinite(r))
        return 0;
    *distance = r;
    return 1;
}

int obj_vector_parents_valid(FigObject* const* parents, int32_t count, int32_t kind, int32_t subtype)
{
    return obj_check_vector_parents(parents, count, kind, subtype);
}

// The family table takes the destination first, obj_copy_vector_data the source first, hence the
// swap.
int obj_vector_copy_data(FigObject* dst, const FigObject* src)
{
    return obj_copy_vector_data(src, dst);
}

int32_t obj_vector_build_subtype(FigObject* obj)
{
    return obj && obj->kind == KIND_BUILT_VECTOR ? obj_vector_data(obj)->subtype : 0;
}

// ---- The vector family's row ---------------------------------------------------------------

constexpr FamilyOps vector_family_ops = [] {
    // Starts from an empty table, so an operation not set below stays null.
    FamilyOps ops = {};
    ops.compute = obj_vector_compute;
    ops.emit = obj_vector_emit;
    ops.meets_rect = obj_vector_meets_rect;
    ops.meets_quad = obj_vector_meets_quad;
    // A vector is picked like the segment from its tail to its head.
    ops.hit_part = obj_line_hit_part;
    ops.distance = obj_vector_distance;
    ops.parents_valid = obj_vector_parents_valid;
    ops.copy_data = obj_vector_copy_data;
    ops.build_subtype = obj_vector_build_subtype;
    return ops;
}();

// ---- What the constructors ask ----------------------------------------------------------

int vector_joins_points(const FigObject* obj)
{
    // Only the kind counts: a sum or built vector gives 0 even if its ends happen to lie on
    // points.
    return obj && obj->kind == KIND_VECTOR_2P ? 1 : 0;
}

// ---- Typed accessors ----------------------------------------------------------------------

int obj_get_vector_points(FigObject* obj, Vec2* out_start, Vec2* out_end)
{
    // Both outputs are required: if one is null the call fails before the object is looked at.
    const VectorData* v = out_start && out_end && acc_current(obj) ? obj_vector_data(obj) : nullptr;
    if (!v)
        return acc_fail(out_start, out_end);
    *out_start = v->tail;
    *out_end = v->head;
    return 1;
}
