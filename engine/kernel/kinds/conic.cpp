// Conics: records, computations, parent rules, drawing queries and
// constructors.

#include "kernel/kinds/conic.h"

#include <cmath>
#include <cstring>
#include <initializer_list>

#include "kernel/accessor_util.h"
#include "kernel/constructors.h"
#include "kernel/coordsys_access.h"
#include "kernel/geometry/geo_points.h"
#include "kernel/kinds/line.h"
#include "kernel/kinds/point.h"
#include "kernel/number_value.h"
#include "kernel/object.h"
#include "kernel/util.h"

namespace {

// The range test relies on the kinds from KIND_CONIC_5P to KIND_BUILT_CONIC (38 to 42) being
// consecutive; the macro conic (98) lies apart and needs its own test. A new kind numbered outside
// the range would get no ConicData.
bool kind_is_conic(int32_t kind)
{
    return (kind >= KIND_CONIC_5P && kind <= KIND_BUILT_CONIC) || kind == KIND_MACRO_CONIC;
}

// Answers true for n = 0, so a caller has to check the count itself.
bool all_points(FigObject* const* p, int32_t n)
{
    for (int32_t i = 0; i < n; ++i)
        if (!obj_is_point(p[i]))
            return false;
    return true;
}

// A conic of any of the family's kinds will do, a built one included, so transformations can be
// chained.
bool source_conic(FigObject* obj)
{
    return obj_conic_data(obj) != nullptr;
}

// The 0 for other kinds acts as a refusal: obj_compute_conic and obj_check_conic_parents both
// reject a kind that has no fixed number of points.
int32_t point_count_of(int32_t kind)
{
    switch (kind) {
    case KIND_CONIC_5P: return 5;
    case KIND_ELLIPSE:
    case KIND_HYPERBOLA: return 3;
    case KIND_PARABOLA: return 2;
    default: return 0;
    }
}

// p[0] is the conic to transform and count includes it. Each case tests the count before it reads
// p[1] or p[2], so a short array is not read past its end.
bool built_parents_fit(FigObject* const* p, int32_t count, int32_t subtype)
{
    if (count < 1 || !source_conic(p[0]))
        return false;
    switch (subtype) {
    case SUB_CONIC_CENTRAL_SYMMETRY: return count == 2 && obj_is_point(p[1]);
    case SUB_CONIC_AXIAL_SYMMETRY: return count == 2 && obj_has_line(p[1]);
    case SUB_CONIC_TRANSLATE_VECTOR: return count == 2 && obj_is_vector(p[1]);
    case SUB_CONIC_TRANSLATE_2P: return count == 3 && all_points(p + 1, 2);
    case SUB_CONIC_ROTATE:
    case SUB_CONIC_DILATE: return count == 3 && obj_is_point(p[1]) && obj_is_number(p[2]);
    default: return false;
    }
}

// Hands out copies of the line data's two points. For a vector, transform_points takes p0 as the
// start and p1 as the end, the same roles as the two points of SUB_CONIC_TRANSLATE_2P.
bool line_points_of(FigObject* obj, Vec2* p0, Vec2* p1)
{
    const LineData* line = obj_line_geometry(obj);
    if (!line)
        return false;
    *p0 = line->p0;
    *p1 = line->p1;
    return true;
}

// Moves the five points by the subtype's transformation of the parents.
bool transform_points(int32_t subtype, FigObject* const* p, Vec2* points)
{
    // In both translations a is the start and b the end, and they are passed end first. Swapping
    // them would move the conic the opposite way.
    Vec2 a{}, b{};
    double value = 0.0;
    switch (subtype) {
    case SUB_CONIC_CENTRAL_SYMMETRY:
        return obj_point_position(p[1], &a) && geo_central_symmetry(&a, 5, points) == 1;
    case SUB_CONIC_AXIAL_SYMMETRY:
        return line_points_of(p[1], &a, &b) && geo_reflect_points(&b, &a, 5, points) == 1;
    case SUB_CONIC_TRANSLATE_VECTOR:
        return line_points_of(p[1], &a, &b) && geo_translate_by_points(&b, &a, 5, points) == 1;
    case SUB_CONIC_TRANSLATE_2P:
        return obj_point_position(p[1], &a) && obj_point_position(p[2], &b) &&
               geo_translate_by_points(&b, &a, 5, points) == 1;
    case SUB_CONIC_ROTATE:
        if (!obj_point_position(p[1], &a) || !obj_number_parameter(p[2], 1, &value))
            return false;
        // An angle of exactly 0 succeeds with the points left as they are, without calling the
        // rotation.
        return value == 0.0 || geo_rotate_points(&a, 5, points, value) == 1;
    case SUB_CONIC_DILATE:
        return obj_point_position(p[1], &a) && obj_number_parameter(p[2], 0, &value) &&
               geo_dilate_points(value, 5, &a, points) == 1;
    default: return false;
    }
}

// Keeps a NaN or infinite coordinate, which a transformation with extreme values can yield, out of
// the five point fit.
bool finite_points(const Vec2* points, int n)
{
    for (int i = 0; i < n; ++i)
        if (!std::isfinite(points[i].x) || !std::isfinite(points[i].y))
            return false;
    return true;
}

// ---- Constructors -----------------------------------------------------------

FigObject* new_conic(ObjectList* list, int32_t kind, int32_t count, FigObject* const* parents, int32_t subtype)
{
    FigObject* obj = obj_new(obj_record_size(sizeof(ConicData), kind), list, kind, count, parents);
    if (!obj)
        return nullptr;
    // Set before the initialisation, which replaces only the record and the type, so the subtype
    // survives it. The kinds passed here are conic kinds, so the data pointer is not null.
    obj_conic_data(obj)->subtype = subtype;
    if (obj_init_conic_data(obj) != 1) {
        // Without its record the new object is of no use, so it is taken out of the list again and
        // the caller gets null.
        obj_delete(list, &obj, nullptr, nullptr);
        return nullptr;
    }
    return obj;
}

// The parents are checked before the search, so unfit ones never reach the list. These kinds have
// no build subtype and use 0 both as search key and as stored value.
FigObject* create_conic(ObjectList* list, int32_t kind, int32_t count, FigObject* const* parents)
{
    if (!list || !parents || obj_check_conic_parents(parents, count, kind, 0) != 1)
        return nullptr;
    if (FigObject* found = obj_find_reusable(list, count, parents, kind, 0, nullptr))
        return found;
    return new_conic(list, kind, count, parents, 0);
}

// Shared by the six named transformations. The array's three places fit the longest parent list
// (source, centre and number), and a null parent ends the call before anything is created. The
// search for an equal conic is always on here.
FigObject* built_entry(ObjectList* list, int32_t subtype, std::initializer_list<FigObject*> parents)
{
    FigObject* array[3] = {};
    int32_t n = 0;
    for (FigObject* p : parents) {
        if (!p)
            return nullptr;
        array[n++] = p;
    }
    return obj_create_built_conic(list, 1, n, array, subtype);
}

// ---- Family row entries -------------------------------------------------------------

int conic_compute(FigObject* obj)
{
    if (!obj)
        return 0;
    // A built conic is derived from another conic, the rest from points, hence two computations
    // behind one table entry.
    return obj->kind == KIND_BUILT_CONIC ? obj_compute_built_conic(obj) : obj_compute_conic(obj);
}

int conic_meets_rect(FigObject* obj, const WorldRect* rect, int /*axis_margin*/)
{
    return obj_conic_in_rect(obj, rect);
}

int conic_parents_valid(FigObject* const* parents, int32_t count, int32_t kind, int32_t subtype)
{
    return obj_check_conic_parents(parents, count, kind, subtype);
}

int conic_copy_data(FigObject* dst, const FigObject* src)
{
    // The subtype is not part of the copy: the destination keeps the one it was created with.
    return obj_copy_conic_data(obj_conic_data(dst), obj_conic_data(src));
}

int32_t conic_build_subtype(FigObject* obj)
{
    const ConicData* c = obj_conic_data(obj);
    return c && obj->kind == KIND_BUILT_CONIC ? c->subtype : 0;
}

} // namespace

// ---- Data ---------------------------------------------------------------------------

ConicData* obj_conic_data(FigObject* obj)
{
    if (!obj || !kind_is_conic(obj->kind))
        return nullptr;
    // The place of the data is left to obj_family_data, because a macro conic stores its result
    // index in front of it.
    return static_cast<ConicData*>(obj_family_data(obj));
}

const ConicData* obj_conic_data(const FigObject* obj)
{
    // The cast only lets both forms share one lookup; the result is const again for the caller.
    return obj_conic_data(const_cast<FigObject*>(obj));
}

int obj_init_conic_data(FigObject* obj)
{
    ConicData* c = obj_conic_data(obj);
    if (!c)
        return 0;
    // Releasing first lets the function run again on an object that already has a record. The
    // pointer must therefore be null or an owned record on entry.
    conic_record_free(c->record);
    c->record = conic_record_new();
    c->conic_type = CONIC_KIND_NONE;
    // When the allocation fails, the record is null and the type is already CONIC_KIND_NONE; the
    // computations and queries test for that null.
    return c->record ? 1 : 0;
}

int obj_copy_conic_data(ConicData* dst, const ConicData* src)
{
    if (!dst || !src || !src->record)
        return 0;
    // Allocating before anything is written means that a failure leaves the destination's type as
    // it was. The contents are then copied into the destination's own record, so the two objects
    // never share one.
    if (!dst->record && !(dst->record = conic_record_new()))
        return 0;
    *dst->record = *src->record;
    dst->conic_type = src->conic_type;
    return 1;
}

int conic_data_release(ConicData* data)
{
    if (!data)
        return 0;
    // The data is zeroed after the free so that no stale pointer remains. This also clears the
    // subtype, so a built conic cannot be recomputed from this data until it is set again.
    conic_record_free(data->record);
    *data = ConicData{};
    return 1;
}

int obj_free_conic_data(FigObject* obj)
{
    return conic_data_release(obj_conic_data(obj));
}

int obj_conic_update_type(FigObject* conic)
{
    ConicData* c = obj_conic_data(conic);
    if (!c || !c->record)
        return 0;
    int axis = 0;
    // The axis flag splits one shape type into two stored ones: an ellipse with it set becomes
    // CONIC_KIND_AXIS_ELLIPSE. A record of type CONIC_NONE still answers 1, while an unknown shape
    // type answers 0 and leaves the stored type unchanged.
    switch (conic_shape_type(&axis, c->record)) {
    case CONIC_NONE: c->conic_type = CONIC_KIND_NONE; return 1;
    case CONIC_ELLIPSE: c->conic_type = axis ? CONIC_KIND_AXIS_ELLIPSE : CONIC_KIND_ELLIPSE; return 1;
    case CONIC_HYPERBOLA: c->conic_type = CONIC_KIND_HYPERBOLA; return 1;
    case CONIC_PARABOLA: c->conic_type = CONIC_KIND_PARABOLA; return 1;
    case CONIC_ONE_LINE: c->conic_type = CONIC_KIND_ONE_LINE; return 1;
    case CONIC_TWO_LINES: c->conic_type = CONIC_KIND_TWO_LINES; return 1;
    default: return 0;
    }
}

// ---- Computations ----------------------------------------------------------------------

int obj_compute_conic(FigObject* obj)
{
    ConicData* c = obj_conic_data(obj);
    // The parent count must match the kind exactly. As the largest count is 5, this check also
    // keeps the loop below within p.
    if (!c || !c->record || point_count_of(obj->kind) == 0 ||
        obj->parent_count != point_count_of(obj->kind) || !all_points(obj->parents, obj->parent_count))
        return 0;
    Vec2 p[5] = {};
    for (int32_t i = 0; i < obj->parent_count; ++i)
        obj_point_position(obj->parents[i], &p[i]);
    int ok = 0;
    // The parents are stored foci first and curve point last, but the two focus fits take the
    // curve point first: p[2], p[0], p[1]. The parabola's parents are focus, then vertex, and are
    // likewise passed in the opposite order.
    switch (obj->kind) {
    case KIND_CONIC_5P: ok = conic_through_five_points(p, c->record); break;
    case KIND_ELLIPSE: ok = conic_ellipse_from_foci(&p[2], &p[0], &p[1], c->record); break;
    case KIND_HYPERBOLA: ok = conic_hyperbola_from_foci(&p[2], &p[0], &p[1], c->record); break;
    default: ok = conic_parabola_from_focus_vertex(&p[1], &p[0], c->record); break;
    }
    // The type is reset so that obj_get_conic_type does not go on reporting the shape of an
    // earlier fit.
    if (ok != 1) {
        c->conic_type = CONIC_KIND_NONE;
        return 0;
    }
    return obj_conic_update_type(obj);
}

int obj_compute_built_conic(FigObject* obj)
{
    ConicData* c = obj_conic_data(obj);
    // Checking the parents again here guarantees that parents[0] is a conic, so source below needs
    // no null test of its own.
    if (!c || !c->record || obj->kind != KIND_BUILT_CONIC || obj->parent_count < 1 ||
        !built_parents_fit(obj->parents, obj->parent_count, c->subtype))
        return 0;
    // The scope object lives until the function returns, so the reading of the parents, the fit
    // and the type update all run within it.
    CoordFrameScope frame(obj);
    const ConicData* source = obj_conic_data(obj->parents[0]);
    Vec2 points[5];
    // The image is found without transforming coefficients: five points are taken from the source,
    // moved, and a new conic is fitted through them. The steps depend on each other in this order,
    // and the first failure leaves the conic undefined.
    if (!source->record || conic_copy_points(points, source->record) != 1 ||
        !transform_points(c->subtype, obj->parents, points) || !finite_points(points, 5) ||
        conic_through_five_points(points, c->record) != 1) {
        c->conic_type = CONIC_KIND_NONE;
        return 0;
    }
    return obj_conic_update_type(obj);
}

int obj_check_conic_parents(FigObject* const* parents, int32_t count, int32_t kind, int32_t subtype)
{
    // Comes first because the tests that follow index the array according to count.
    if (!obj_parents_present(parents, count))
        return 0;
    if (kind == KIND_BUILT_CONIC)
        return built_parents_fit(parents, count, subtype) ? 1 : 0;
    if (kind == KIND_MACRO_CONIC)
        return obj_macro_instance_parents_fit(parents, count);
    int32_t n = point_count_of(kind);
    // Only the kinds defined by points ask for distinct parents. A built conic is not tested for
    // that, so a translation may name one point as both start and end.
    return n > 0 && count == n && all_points(parents, n) && obj_parents_distinct(parents, n) ? 1 : 0;
}

// ---- Geometry ----------------------------------------------------------------------------

namespace {

// The common gate of the geometry queries below: a missing record and one without a shape both
// give null. It looks at the record's shape, not at the stored conic_type.
const ConicRecord* drawable_record(FigObject* conic)
{
    const ConicData* c = obj_conic_data(conic);
    return c && c->record && c->record->shape.type != CONIC_NONE ? c->record : nullptr;
}

void rect_corners(const WorldRect& r, Vec2* lo, Vec2* hi)
{
    *lo = Vec2{r.x_min, r.y_min};
    *hi = Vec2{r.x_max, r.y_max};
}

void clear_points(ObjGeometry* geom)
{
    // Frees what the geometry held before, so its points must be null or an array from the
    // kernel's allocator when obj_conic_emit is called.
    mem_free(geom->points);
    geom->points = nullptr;
    geom->point_count = 0;
    geom->segment_count = 0;
}

} // namespace

int obj_conic_in_rect(FigObject* conic, const WorldRect* rect)
{
    const ConicRecord* r = drawable_record(conic);
    if (!r || !rect)
        return 0;
    Vec2 lo, hi;
    rect_corners(*rect, &lo, &hi);
    // Without a place for the crossings the call only tells whether some piece is visible.
    return conic_visible_pieces(nullptr, &lo, r, &hi) == 1 ? 1 : 0;
}

int obj_conic_distance(FigObject* conic, Vec2 position, double* out_distance)
{
    if (!out_distance)
        return 0;
    *out_distance = 0.0;
    const ConicRecord* r = drawable_record(conic);
    if (!r)
        return 0;
    double d = 0.0;
    // The result goes to a local first, so a failed projection leaves the caller with the 0
    // written above.
    if (conic_project_point(r, &position, nullptr, nullptr, &d) != 1)
        return 0;
    *out_distance = d;
    return 1;
}

int obj_conic_emit(FigObject* conic, const WorldRect* rect, ObjGeometry* geom)
{
    if (!geom)
        return 0;
    // Everything is reset before the first test that can fail, so a reused geometry does not keep
    // the previous curve's points.
    geom->shape = 0;
    geom->crossings = GeoCrossings{};
    clear_points(geom);
    const ConicRecord* r = drawable_record(conic);
    if (!r || !rect)
        return 0;
    Vec2 lo, hi;
    rect_corners(*rect, &lo, &hi);
    if (conic_visible_pieces(&geom->crossings, &lo, r, &hi) != 1)
        return 0;
    int32_t count = 0;
    Vec2* pts = nullptr;
    // Needs the crossings filled by the call before it, since they limit the polyline to the
    // visible pieces.
    if (conic_polyline(&geom->crossings, r, &count, &pts, CONIC_DRAW_TOLERANCE) != 1)
        return 0;
    // The points are copied because the two arrays are released differently: pts by
    // conic_polyline_free, the geometry's by mem_free. With no points flat stays null and the call
    // still succeeds.
    double* flat = count > 0 ? static_cast<double*>(mem_alloc_zeroed(sizeof(double) * 2 * count)) : nullptr;
    if (count > 0 && !flat) {
        conic_polyline_free(pts);
        return 0;
    }
    for (int32_t i = 0; i < count; ++i) {
        flat[2 * i] = pts[i].x;
        flat[2 * i + 1] = pts[i].y;
    }
    conic_polyline_free(pts);
    geom->points = flat;
    geom->point_count = count;
    // Consecutive points pair up into separate segments: 6 points fill 12 doubles and make 3
    // segments.
    geom->segment_count = count / 2;
    geom->shape = 1;
    return 1;
}

int obj_conic_point_at(FigObject* conic, double t, Vec2* position, Vec2* tangent)
{
    const ConicRecord* r = drawable_record(conic);
    if (!r || !position || !tangent)
        return 0;
    Vec2 p;
    if (conic_point_at(r, &p, t) != 1)
        return 0;
    ConicH th;
    // The tangent is homogeneous and is divided by w only when w is large enough. It is then
    // scaled to length 1: (3, 4) has n = 5 and gives (0.6, 0.8). Without a usable direction the
    // caller's tangent stays as it was, and the position is still returned.
    if (conic_point_tangent_h(t, &r->shape, nullptr, &th) == 1 && std::fabs(th.w) >= CONIC_INFINITY_W) {
        Vec2 d{th.x / th.w, th.y / th.w};
        double n = std::sqrt(d.x * d.x + d.y * d.y);
        if (n > 0.0 && std::isfinite(n))
            *tangent = Vec2{d.x / n, d.y / n};
    }
    *position = p;
    return 1;
}

int obj_conic_parameter_near(FigObject* conic, const Vec2* position, double* out_t)
{
    const ConicRecord* r = drawable_record(conic);
    if (!r || !position || !out_t)
        return 0;
    double t = 0.0;
    // A parameter that is not finite counts as a failure, so the caller's old value is not
    // overwritten by it.
    if (conic_project_point(r, position, nullptr, &t, nullptr) != 1 || !std::isfinite(t))
        return 0;
    *out_t = t;
    return 1;
}

// ---- Constructors --------------------------------------------------------------------------

FigObject* obj_create_conic5pts(ObjectList* list, FigObject* const* points)
{
    // Five pointers are read from the array, so it must hold at least that many.
    return create_conic(list, KIND_CONIC_5P, 5, points);
}

FigObject* obj_create_ellipse2fo1pt(ObjectList* list, FigObject* f1, FigObject* f2, FigObject* p)
{
    FigObject* parents[] = {f1, f2, p};
    return create_conic(list, KIND_ELLIPSE, 3, parents);
}

FigObject* obj_create_hyperbola2fo1pt(ObjectList* list, FigObject* f1, FigObject* f2, FigObject* p)
{
    FigObject* parents[] = {f1, f2, p};
    return create_conic(list, KIND_HYPERBOLA, 3, parents);
}

FigObject* obj_create_parabolafopt(ObjectList* list, FigObject* focus, FigObject* vertex)
{
    // The order matters: obj_compute_conic reads parent 0 as the focus and parent 1 as the vertex.
    FigObject* parents[] = {focus, vertex};
    return create_conic(list, KIND_PARABOLA, 2, parents);
}

FigObject* obj_create_built_conic(ObjectList* list, int search, int32_t count, FigObject* const* parents,
                                  int32_t subtype)
{
    if (!list || !parents || obj_check_conic_parents(parents, count, KIND_BUILT_CONIC, subtype) != 1)
        return nullptr;
    // With search 0 a new conic is made even if an equal one exists. The subtype belongs to the
    // search key, because different transformations can have the same parents.
    if (search)
        if (FigObject* found = obj_find_reusable(list, count, parents, KIND_BUILT_CONIC, subtype, nullptr))
            return found;
    return new_conic(list, KIND_BUILT_CONIC, count, parents, subtype);
}

FigObject* obj_create_co_ctrsym(ObjectList* list, FigObject* x, FigObject* centre)
{
    return built_entry(list, SUB_CONIC_CENTRAL_SYMMETRY, {x, centre});
}

FigObject* obj_create_co_axisym(ObjectList* list, FigObject* x, FigObject* axis)
{
    return built_entry(list, SUB_CONIC_AXIAL_SYMMETRY, {x, axis});
}

FigObject* obj_create_co_transl_v(ObjectList* list, FigObject* x, FigObject* vector)
{
    return built_entry(list, SUB_CONIC_TRANSLATE_VECTOR, {x, vector});
}

FigObject* obj_create_co_transl_2p(ObjectList* list, FigObject* x, FigObject* start, FigObject* end)
{
    return built_entry(list, SUB_CONIC_TRANSLATE_2P, {x, start, end});
}

FigObject* obj_create_co_rotate(ObjectList* list, FigObject* x, FigObject* centre, FigObject* angle)
{
    // The centre must come before the angle: built_parents_fit expects a point at index 1 and a
    // number at index 2.
    return built_entry(list, SUB_CONIC_ROTATE, {x, centre, angle});
}

FigObject* obj_create_co_dilate(ObjectList* list, FigObject* x, FigObject* centre, FigObject* ratio)
{
    return built_entry(list, SUB_CONIC_DILATE, {x, centre, ratio});
}

// ---- The conic family's row ---------------------------------------------------------------

constexpr FamilyOps conic_family_ops = [] {
    // Entries not assigned here stay null from the empty initialiser.
    FamilyOps ops = {};
    ops.compute = conic_compute;
    ops.emit = obj_conic_emit;
    ops.meets_rect = conic_meets_rect;
    ops.distance = obj_conic_distance;
    ops.parents_valid = conic_parents_valid;
    ops.copy_data = conic_copy_data;
    ops.free_data = obj_free_conic_data;
    ops.build_subtype = conic_build_subtype;
    return ops;
}();

// ---- Typed accessors ----------------------------------------------------------------------

int obj_get_conic_type(FigObject* obj, int32_t* out)
{
    // A missing output, an object that is not current and one that is no conic all end in the same
    // failure answer.
    const ConicData* c = out && acc_current(obj) ? obj_conic_data(obj) : nullptr;
    if (!c)
        return acc_fail(out);
    *out = c->conic_type;
    return 1;
}
