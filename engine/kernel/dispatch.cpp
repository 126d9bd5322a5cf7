/*
 * Routes each question about an object to the FamilyOps row of its kind and gives the stated
 * fallback when the row or the operation is null. The usual path is to check the arguments, bring
 * the object up to date through obj_is_defined where its drawn form matters, find the row with
 * ops_of and call the operation. File-level state is limited to the host's row, its flag and its
 * separate compute pointer, which kind_register_host_family sets together. Geometry travels in an
 * ObjGeometry whose points the family's emit allocates and obj_emit_geometry frees once the
 * callback has returned.
 */
#include "kernel/dispatch.h"

#include "kernel/family_services.h"
#include "kernel/geometry/geo_plane.h"
#include "kernel/geometry/geo_polygon.h"
#include "kernel/graph.h"
#include "kernel/kinds/fraction.h"
#include "kernel/kinds/line.h"
#include "kernel/number_value.h"
#include "kernel/object_list.h"
#include "kernel/util.h"

namespace {

FamilyOps g_host_ops = {};
// Kept beside the row because a registered row may have every operation null and must still be
// told apart from no row at all.
bool g_host_registered = false;

// The row of an object's kind; null for a missing object.
inline const FamilyOps* ops_of(const FigObject* obj)
{
    // A kind without a family row also gives null, so callers test the row before the operation.
    return obj ? kind_ops(obj->kind) : nullptr;
}

// The comparisons are strict, so a rectangle from x 2 to x 2 is refused, as is a reversed one; a
// NaN bound fails too, because comparing with it is false.
bool rect_ok(const WorldRect* rect)
{
    return rect && rect->x_max - rect->x_min > 0.0 && rect->y_max - rect->y_min > 0.0;
}

}  // namespace

// The points must be null or a block from the same allocator, since they are handed to
// mem_realloc. With a capacity starting at 0, the first segment needs 2 pairs and reserves 16; the
// ninth needs 18 and doubles that to 32.
int obj_geometry_append_segment(ObjGeometry* geom, const Vec2& a, const Vec2& b, int32_t* capacity)
{
    if (!geom)
        return 0;
    const int32_t needed = geom->point_count + 2;
    if (!capacity || needed > *capacity) {
        int32_t grown = needed;
        if (capacity && *capacity * 2 > grown)
            grown = *capacity * 2;
        if (capacity && grown < 16)
            grown = 16;
        // The result is kept apart until it is known to be non-null, so a failed growth leaves the
        // old pointer, the counts and the capacity as they were.
        void* larger = mem_realloc(sizeof(double) * 2 * static_cast<size_t>(grown), geom->points);
        if (!larger)
            return 0;
        geom->points = static_cast<double*>(larger);
        if (capacity)
            *capacity = grown;
    }
    // Taken after the growth, which may have moved the block. Each pair fills two doubles, so with
    // 4 pairs stored the new segment goes to indexes 8 to 11.
    double* p = geom->points + 2 * geom->point_count;
    p[0] = a.x;
    p[1] = a.y;
    p[2] = b.x;
    p[3] = b.y;
    geom->point_count += 2;
    geom->segment_count += 1;
    return 1;
}

int (*g_kind_host_compute)(FigObject* obj) = nullptr;

void kind_register_host_family(const FamilyOps* ops)
{
    g_host_ops = ops ? *ops : FamilyOps{};
    g_host_registered = ops != nullptr;
    // Read from the stored copy rather than from ops, which may be null; removing the row thus
    // clears this pointer as well.
    g_kind_host_compute = g_host_ops.compute;
}

const FamilyOps* kind_host_ops(void)
{
    return g_host_registered ? &g_host_ops : nullptr;
}

// ---- Kind tests -------------------------------------------------------------------------

int32_t obj_get_kind(const FigObject* obj)
{
    return obj ? obj->kind : 0;
}

int32_t obj_get_id(const FigObject* obj)
{
    return obj ? obj->id : 0;
}

int32_t obj_get_build_subtype(FigObject* obj)
{
    // The trait is tested first, so a family's build_subtype is not called for a kind that lacks
    // TRAIT_BUILT.
    if (!obj || !(obj_kind_traits(obj->kind) & TRAIT_BUILT))
        return 0;
    const FamilyOps* ops = ops_of(obj);
    return ops && ops->build_subtype ? ops->build_subtype(obj) : 0;
}

bool obj_is_coordsystem_axis(const FigObject* obj)
{
    // The parent count is checked before parents[0] is read.
    return obj_is_axis(obj) && obj->parent_count == 1 && obj_is_coordsystem(obj->parents[0]);
}

bool obj_is_segment(FigObject* obj)
{
    return obj_has_line(obj) && obj_line_mode(obj) == GEO_SEGMENT;
}

bool obj_line_extent_enabled(FigObject* obj)
{
    return obj_has_line(obj) && obj_line_extent_is_enabled(obj);
}

bool obj_is_number(FigObject* obj)
{
    return obj_number_value(obj) != nullptr;
}

bool obj_is_boolean(FigObject* obj)
{
    NumberValue* value = obj_number_value(obj);
    if (!value)
        return false;
    // The value type decides only in the ordinary state; in another state the answer comes from
    // how the object was built.
    if (value->status == NUMBER_ORDINARY)
        return value->value_type == NUMBER_BOOLEAN;
    FigObject* shown = obj_is_macro_instance(obj) ? obj_macro_template_object(obj) : obj;
    if (!obj_is_built_number(shown))
        return false;
    int32_t subtype = obj_get_build_subtype(shown);
    return subtype == SUB_CONDITION || subtype == SUB_BOOLEAN_NOT;
}

bool obj_is_fraction_term(FigObject* obj)
{
    return obj_fraction_member_role(obj) == 1;
}

bool obj_is_fraction_member(FigObject* obj)
{
    return obj_fraction_member_role(obj) != 0;
}

bool obj_is_widget(FigObject* obj)
{
    if (!obj)
        return false;
    if (obj_kind_traits(obj->kind) & TRAIT_WIDGET)
        return true;
    int on_screen = 0;
    // The host must both answer the question and set the flag; a failed call counts as not on a
    // screen layer.
    return obj_is_media(obj) && fig_cb_object_on_screen_layer(obj->list, obj, &on_screen) && on_screen;
}

// ---- Header access ---------------------------------------------------------------------

int obj_get_name(const FigObject* obj, char** out)
{
    if (!obj || !out)
        return 0;
    return str_dup_to(obj->details->name, out);
}

int obj_set_name(FigObject* obj, const char* name)
{
    return obj ? str_assign(&obj->details->name, name) : 0;
}

int obj_is_defined_after_recompute(FigObject* obj)
{
    // When the recomputation fails, the defined flag is not consulted.
    if (!obj_recompute(obj))
        return 0;
    return obj->defined;
}

int kind_compute_nothing(FigObject* /*obj*/)
{
    return 1;
}

// The order of the tests matters: kinds with nothing to compute answer 1 even without a row, and
// macro instances go to the macro service before a row is looked up.
int obj_compute_by_kind_row(FigObject* obj)
{
    if (!obj)
        return 0;
    uint64_t traits = obj_kind_traits(obj->kind);
    if (traits & TRAIT_NO_COMPUTE)
        return 1;
    if (obj_kind_is_macro_instance(obj->kind))
        return kFamilyServices.macro ? kFamilyServices.macro->compute_instance(obj) : 0;
    const FamilyOps* ops = kind_ops(obj->kind);
    if (!ops)
        return 0;
    int defined = ops->compute ? ops->compute(obj) : 0;
    // With TRAIT_COMPUTE_DEFINES the operation still runs for its effects, but its result is
    // dropped: a compute that returns 0 still yields 1.
    return (traits & TRAIT_COMPUTE_DEFINES) ? 1 : defined;
}

int32_t obj_get_parent_count(const FigObject* obj)
{
    return obj ? obj->parent_count : 0;
}

FigObject* obj_get_parent(const FigObject* obj, int32_t index)
{
    if (!obj || index < 0 || index >= obj->parent_count)
        return nullptr;
    return obj->parents[index];
}

// The caller owns the new array, but not the objects it points to. Once the arguments pass, a 0
// leaves null and 0 in the outputs.
int obj_copy_parents(const FigObject* obj, FigObject*** out, int32_t* out_count)
{
    if (!obj || !out || !out_count)
        return 0;
    *out = nullptr;
    *out_count = 0;
    // Having no parents is a success, settled before mem_dup so that a null from it can only mean
    // failure.
    if (obj->parent_count == 0)
        return 1;
    *out = static_cast<FigObject**>(mem_dup(obj->parents, sizeof(FigObject*) * obj->parent_count));
    if (!*out)
        return 0;
    *out_count = obj->parent_count;
    return 1;
}

int32_t obj_get_dependent_count(const FigObject* obj)
{
    return obj ? obj->dependent_count : 0;
}

FigObject* obj_get_dependent(const FigObject* obj, int32_t index)
{
    if (!obj || index < 0 || index >= obj->dependent_count)
        return nullptr;
    return obj->dependents[index];
}

// ---- Family routing -----------------------------------------------------------------------

int obj_parents_valid_by_kind(FigObject* obj)
{
    const FamilyOps* ops = ops_of(obj);
    // The -1 is non-zero, so a caller must compare the answer instead of testing it for truth.
    if (!ops || !ops->parents_valid)
        return -1;
    return ops->parents_valid(obj->parents, obj->parent_count, obj->kind, obj_get_build_subtype(obj));
}

int obj_copy_data_by_kind(FigObject* dst, FigObject* src)
{
    // Families are compared, not kinds: src's row handles both objects, so dst must hold data of
    // the same family.
    if (!dst || !src || obj_family(dst) != obj_family(src))
        return 0;
    const FamilyOps* ops = ops_of(src);
    return ops && ops->copy_data ? ops->copy_data(dst, src) : 0;
}

int obj_free_kind_data(FigObject* obj)
{
    if (!obj)
        return 0;
    const FamilyOps* ops = ops_of(obj);
    return ops && ops->free_data ? ops->free_data(obj) : 1;
}

int obj_copy_extras_by_kind(FigObject* dst, FigObject* src, int with_content, int number_mode, int with_extras)
{
    if (!dst || !src)
        return 0;
    const FamilyOps* ops = ops_of(dst);
    return ops && ops->copy_extras ? ops->copy_extras(dst, src, with_content, number_mode, with_extras) : 1;
}

int obj_place_like_by_kind(FigObject* dst, FigObject* src)
{
    if (!dst || !src)
        return 0;
    const FamilyOps* ops = ops_of(dst);
    return ops && ops->place_like ? ops->place_like(dst, src) : 0;
}

int32_t obj_construction_parameter(FigObject* obj)
{
    if (!obj)
        return 0;
    // An instance's kind data is read as a MacroInstanceHead, and the result index tells apart
    // results of a macro that share their parents.
    if (obj_is_macro_instance(obj))
        return static_cast<MacroInstanceHead*>(obj_kind_data(obj))->result_index;
    const FamilyOps* ops = ops_of(obj);
    return ops && ops->construction_parameter ? ops->construction_parameter(obj) : 0;
}

// ---- Services of particular families ---------------------------------------------------------

void obj_follow_parent(FigObject* obj, FigObject* parent)
{
    const FamilyOps* ops = ops_of(obj);
    if (ops && ops->follow_parent && parent)
        ops->follow_parent(obj, parent);
}

void obj_follow_member(FigObject* holder, FigObject* member)
{
    const FamilyOps* ops = ops_of(holder);
    if (ops && ops->follow_member && member)
        ops->follow_member(holder, member);
}

void obj_rearrange_members(FigObject* holder)
{
    const FamilyOps* ops = ops_of(holder);
    if (ops && ops->rearrange)
        ops->rearrange(holder);
}

int obj_holder_remove(FigObject* holder, FigObject* member)
{
    const FamilyOps* ops = ops_of(holder);
    return ops && ops->remove_member && member ? ops->remove_member(holder, member) : 0;
}

int obj_handle_key(FigObject* obj, int32_t key, FigObject* operand)
{
    // Keys go through the calculator service and not through the object's row; without that
    // service the answer is 0.
    const CalculatorServices* calculator = kFamilyServices.calculator;
    return obj && calculator ? calculator->handle_key(obj, key, operand) : 0;
}

// ---- Answers of families not built yet ---------------------------------------------------

int obj_cell_location(FigObject* /*cell*/, int32_t* out_first, int32_t* out_second)
{
    if (!out_first || !out_second)
        return 0;
    *out_first = 0;
    *out_second = 0;
    return 0;
}

// ---- Dispatchers ---------------------------------------------------------------------------

ObjGeometry* obj_query_clear(ObjGeometry* geom)
{
    if (!geom)
        return nullptr;
    // The points must be null or an owned block on entry, so a new record has to be zeroed before
    // its first clearing.
    mem_free(geom->points);
    geom->points = nullptr;
    geom->point_count = 0;
    geom->segment_count = 0;
    geom->crossings = GeoCrossings{};
    for (double& v : geom->values)
        v = 0.0;
    return geom;
}

// The points pointer is overwritten without being freed, so the geometry must have been cleared
// before. Corner i lands at indexes 2i and 2i + 1, and the segment count is left alone.
int obj_geometry_take_corners(ObjGeometry* geom, const Vec2* corners)
{
    double* points = static_cast<double*>(mem_alloc_zeroed(8 * sizeof(double)));
    if (!points)
        return 0;
    for (int i = 0; i < 4; ++i) {
        points[2 * i] = corners[i].x;
        points[2 * i + 1] = corners[i].y;
    }
    geom->points = points;
    geom->point_count = 4;
    return 1;
}

// As with the corners, earlier points are not freed here. Six clipped points become 12 doubles, a
// point count of 6 and 3 segments; on 0 the geometry is unchanged.
int obj_geometry_take_pieces(ObjGeometry* geom, SegmentList* pieces)
{
    double* flat = pieces->count > 1
                       ? static_cast<double*>(mem_alloc_zeroed(sizeof(double) * 2 * static_cast<size_t>(pieces->count)))
                       : nullptr;
    if (flat) {
        for (int32_t i = 0; i < pieces->count; ++i) {
            flat[2 * i] = pieces->points[i].x;
            flat[2 * i + 1] = pieces->points[i].y;
        }
        geom->points = flat;
        geom->point_count = pieces->count;
        geom->segment_count = pieces->count / 2;
    }
    // Reached on both paths, so the caller gives up the list's contents even when the answer is 0.
    geo_segment_list_free(pieces);
    return flat ? 1 : 0;
}

// The 1 says only that the arguments passed and the protocol ran; a family's failure shows in the
// phase the callback receives, not in the result.
int obj_emit_geometry(FigObject* obj, const WorldRect* rect, GeometryFn callback, void* user_data)
{
    if (!obj || !callback || !rect_ok(rect) || !obj_is_defined(obj))
        return 0;
    if (callback(obj, GEOM_BEGIN, nullptr, user_data) == 1) {
        const FamilyOps* ops = ops_of(obj);
        // Zeroed because obj_query_clear frees the points before emit fills them.
        ObjGeometry geom = {};
        if (!ops || !ops->emit)
            callback(obj, GEOM_NONE, nullptr, user_data);
        else if (ops->emit(obj, rect, obj_query_clear(&geom)) != 1)
            callback(obj, GEOM_FAILED, nullptr, user_data);
        else if (obj_is_trace(obj))
            obj_emit_trace_samples(obj, rect, callback, user_data);
        else
            callback(obj, GEOM_EMIT, &geom, user_data);
        // Also releases what a failing emit left behind. A callback that needs the points later
        // must copy them.
        mem_free(geom.points);
    }
    // Sent even when the callback declined BEGIN, so it can pair its setup with its cleanup.
    callback(obj, GEOM_END, nullptr, user_data);
    return 1;
}

int obj_meets_rect(FigObject* obj, const WorldRect* rect, int exact)
{
    if (!obj || !rect_ok(rect) || !obj_is_defined(obj))
        return 0;
    const FamilyOps* ops = ops_of(obj);
    // The flag is turned round: exact 0 passes axis_margin 1, which lets an axis reach past its
    // grid.
    return ops && ops->meets_rect ? ops->meets_rect(obj, rect, !exact) : 0;
}

int obj_meets_quad(FigObject* obj, const Vec2* quad, int exact)
{
    // Unlike the rectangle test, only the pointer is checked; the caller must supply four corners.
    if (!obj || !quad || !obj_is_defined(obj))
        return 0;
    const FamilyOps* ops = ops_of(obj);
    return ops && ops->meets_quad ? ops->meets_quad(obj, quad, !exact) : 0;
}

int obj_hit_part(const WorldRect* rect, FigObject* obj, HitPart* out)
{
    if (!out)
        return 0;
    *out = HitPart{};
    if (!obj || !rect_ok(rect) || !obj_is_defined(obj))
        return 0;
    const FamilyOps* ops = ops_of(obj);
    // Cleared a second time on a miss, since the operation may have written part of its answer
    // before giving up; a result other than 1 counts as a miss.
    if (!ops || !ops->hit_part || ops->hit_part(obj, rect, out) != 1) {
        *out = HitPart{};
        return 0;
    }
    return 1;
}

int obj_pick_solid(HitPart* out, const Vec3* ray_point, FigObject* obj, const Vec3* ray_dir,
                   double* out_distance, Vec3* out_point)
{
    // Each output is cleared on its own before the joint check, so the ones supplied are reset
    // even when another argument is missing.
    if (out)
        *out = HitPart{};
    if (out_distance)
        *out_distance = 0.0;
    if (out_point)
        *out_point = Vec3{};
    if (!out || !ray_point || !obj || !ray_dir || !out_distance || !out_point || !obj_is_defined(obj))
        return 0;
    const FamilyOps* ops = ops_of(obj);
    if (!ops || !ops->pick_solid || ops->pick_solid(obj, ray_point, ray_dir, out, out_distance, out_point) != 1) {
        *out = HitPart{};
        *out_distance = 0.0;
        *out_point = Vec3{};
        return 0;
    }
    return 1;
}

// A distance of 0 is also what a failure leaves, so the caller must look at the result before
// taking it as a point lying on the form.
int obj_distance(FigObject* obj, Vec2 point, double* out_distance)
{
    if (!out_distance)
        return 0;
    *out_distance = 0.0;
    if (!obj || !obj_is_defined(obj))
        return 0;
    const FamilyOps* ops = ops_of(obj);
    if (!ops || !ops->distance || ops->distance(obj, point, out_distance) != 1) {
        *out_distance = 0.0;
        return 0;
    }
    return 1;
}
