// Coordinate systems (kinds 57, 58): their records, computation, graduation
// steps and shape tests.

#include "kernel/kinds/coordsys.h"

#include <cmath>

#include "kernel/accessor_util.h"
#include "kernel/coordsys_access.h"
#include "kernel/delete_selection.h"
#include "kernel/dispatch.h"
#include "kernel/geometry/geo_frame.h"
#include "kernel/geometry/geo_plane.h"
#include "kernel/geometry/geo_vec.h"
#include "kernel/kinds/grid.h"
#include "kernel/kinds/point.h"
#include "kernel/object.h"
#include "kernel/util.h"

using namespace geo_vec;

namespace {

// Lets the getters clear their outputs before they test them for null.
void zero_vec(Vec2* v)
{
    if (v)
        *v = Vec2{};
}

// NaN and infinite lengths fail the test as well.
bool axis_length_ok(const Vec2* axis)
{
    double len = length(*axis);
    return len >= CS_AXIS_MIN_LENGTH && len <= CS_AXIS_MAX_LENGTH;
}

// A kind 58 system keeps unit steps until both its axis objects exist; read
// from the dependents as they stand, so that the data-level tests never
// recompute.
bool has_both_axes_stored(FigObject* cs)
{
    return obj_find_axis(cs, 0, nullptr) && obj_find_axis(cs, 1, nullptr);
}

// The step of one axis of world length c: 1, 2 or 5 times a power of ten.
bool grad_step_of_length(double c, double* out_step)
{
    // Snapping keeps round-off from changing the step of a unit axis. Without it a length of
    // 0.999999999 has a slightly negative logarithm, so e becomes -1, f 0.1 and the step 2 instead
    // of 1.
    if (std::fabs(c - 1.0) < 1e-8)
        c = 1.0;
    // A zero, infinite or NaN length has no logarithm to take the integer
    // part of.
    if (!(c > 0.0) || !std::isfinite(c))
        return false;
    double d = std::log10(c);
    // The cast cuts toward zero, so a negative logarithm needs one less to reach the power of ten
    // below the length: 0.03 has d about -1.52, cast to -1, then e = -2 and f = 0.01.
    int32_t e = static_cast<int32_t>(d);
    if (d < 0.0)
        e -= 1;
    double f = geo_int_power(10.0, e);
    double step;
    // Picks the step that puts marks a little over one world unit apart. For c = 30, f is 10 and
    // 30 > 20 gives 0.05, so marks lie 1.5 apart; c = 70 gives 0.02 and 1.4; c = 15 gives 0.1 and
    // 1.5.
    if (c > 5.0 * f)
        step = 0.2 / f;
    else if (c > 2.0 * f)
        step = 0.5 / f;
    else
        step = 1.0 / f;
    // At extreme lengths the power of ten itself leaves the range of a double. For c near 1e-310
    // the reciprocal in geo_int_power yields f = 0 and the step becomes infinite.
    if (step == 0.0 || !std::isfinite(step))
        return false;
    *out_step = step;
    return true;
}

}  // namespace

// ---- Coordinate systems -------------------------------------------------------

CoordSystemData* obj_coordsystem_data(FigObject* obj)
{
    return obj_is_coordsystem(obj) ? static_cast<CoordSystemData*>(obj_family_data(obj)) : nullptr;
}

int obj_init_coordsystem_data(FigObject* obj)
{
    CoordSystemData* data = obj_coordsystem_data(obj);
    if (!data)
        return 0;
    data->origin = {0.0, 0.0};
    data->axis1 = {1.0, 0.0};
    data->axis2 = {0.0, 1.0};
    data->clip = 1;
    return 1;
}

// The record holds plain values and no pointers, so resetting it is all there is to release. Both
// axes are zero vectors until they are set again.
int obj_free_coordsystem_data(FigObject* obj)
{
    CoordSystemData* data = obj_coordsystem_data(obj);
    if (!data)
        return 0;
    *data = CoordSystemData{};
    return 1;
}

int obj_compute_coordsystem_1pt(FigObject* obj)
{
    CoordSystemData* data = obj_coordsystem_data(obj);
    if (!data || obj->parent_count != 1)
        return 0;
    Vec2* origin = obj_point_coords(obj->parents[0]);
    // Leaves the previous origin in the record; only the answer 0 tells that it is out of date.
    if (!origin)
        return 0;
    data->origin = *origin;
    return 1;
}

int obj_compute_coordsystem_3pts(FigObject* obj)
{
    CoordSystemData* data = obj_coordsystem_data(obj);
    if (!data || obj->parent_count != 3)
        return 0;
    Vec2* p0 = obj_point_coords(obj->parents[0]);
    Vec2* p1 = obj_point_coords(obj->parents[1]);
    Vec2* p2 = obj_point_coords(obj->parents[2]);
    if (!p0 || !p1 || !p2)
        return 0;
    // The origin is stored before the axes are tested. When an axis is refused, the record has the
    // new origin with the old axes, so a 0 from here does not mean that nothing changed.
    data->origin = *p0;
    Vec2 u = sub(*p1, *p0);
    Vec2 v = sub(*p2, *p0);
    return obj_set_coordsystem_axes_data(obj, &u, &v);
}

int obj_set_coordsystem_origin_data(FigObject* obj, const Vec2* origin)
{
    CoordSystemData* data = obj_coordsystem_data(obj);
    if (!data || !origin)
        return 0;
    data->origin = *origin;
    return 1;
}

int obj_coordsystem_origin_data(FigObject* obj, Vec2* out_origin)
{
    zero_vec(out_origin);
    CoordSystemData* data = obj_coordsystem_data(obj);
    if (!data || !out_origin)
        return 0;
    *out_origin = data->origin;
    return 1;
}

int obj_set_coordsystem_axes_data(FigObject* obj, const Vec2* axis1, const Vec2* axis2)
{
    CoordSystemData* data = obj_coordsystem_data(obj);
    if (!data)
        return 0;
    if ((axis1 && !axis_length_ok(axis1)) || (axis2 && !axis_length_ok(axis2)))
        return 0;
    if (axis1)
        data->axis1 = *axis1;
    if (axis2)
        data->axis2 = *axis2;
    return 1;
}

int obj_coordsystem_axes_data(FigObject* obj, Vec2* out_axis1, Vec2* out_axis2)
{
    zero_vec(out_axis1);
    zero_vec(out_axis2);
    CoordSystemData* data = obj_coordsystem_data(obj);
    if (!data || !out_axis1 || !out_axis2)
        return 0;
    *out_axis1 = data->axis1;
    *out_axis2 = data->axis2;
    return 1;
}

int32_t obj_coordsystem_clip_data(FigObject* obj)
{
    CoordSystemData* data = obj_coordsystem_data(obj);
    return data ? data->clip : 0;
}

int obj_set_coordsystem_clip_data(FigObject* obj, int32_t clip)
{
    CoordSystemData* data = obj_coordsystem_data(obj);
    if (!data)
        return 0;
    data->clip = clip ? 1 : 0;
    return 1;
}

double geo_int_power(double x, int32_t n)
{
    // The magnitude is taken unsigned so that the most negative exponent
    // does not overflow when negated.
    uint32_t bits = n < 0 ? 0u - static_cast<uint32_t>(n) : static_cast<uint32_t>(n);
    double result = 1.0;
    double base = x;
    // Each round handles one bit of the exponent while base runs through x, x², x⁴ and so on. For
    // x = 10 and n = -3 the bits are 11: result becomes 10, then 10 · 100 = 1000, and the return
    // turns it into 0.001.
    while (bits) {
        if (bits & 1u)
            result *= base;
        base *= base;
        bits >>= 1;
    }
    return n < 0 ? 1.0 / result : result;
}

int obj_coordsystem_grad_steps(FigObject* obj, Vec2* out_steps)
{
    if (!out_steps)
        return 0;
    *out_steps = {1.0, 1.0};
    CoordSystemData* data = obj_coordsystem_data(obj);
    if (!data)
        return 0;
    // Unit steps are the proper result here and not a failure, hence the answer 1 with the
    // defaults set above.
    if (obj->kind == KIND_COORDSYS_3P && !has_both_axes_stored(obj))
        return 1;
    // Both steps go into a local first, so that a failure on the second axis leaves the output at
    // (1, 1) and not half written.
    Vec2 steps;
    if (!grad_step_of_length(length(data->axis1), &steps.x) || !grad_step_of_length(length(data->axis2), &steps.y))
        return 0;
    *out_steps = steps;
    return 1;
}

int obj_coordsystem_data_is_degenerate(FigObject* obj)
{
    CoordSystemData* data = obj_coordsystem_data(obj);
    if (!data)
        return 0;
    Vec2 steps;
    // The answer can be dropped because a failure leaves steps of (1, 1); the test then runs on
    // the unscaled axes.
    obj_coordsystem_grad_steps(obj, &steps);
    // Scaling by the steps keeps small but sound systems from counting as degenerate.
    // Perpendicular axes of length 3e-5 have a raw cross product of 9e-10, below the limit; with
    // steps of 50000 they become 1.5 long and the product is 2.25.
    return std::fabs(cross(scale(data->axis1, steps.x), scale(data->axis2, steps.y))) < 1e-8;
}

int obj_coordsystem_data_is_square(FigObject* obj)
{
    CoordSystemData* data = obj_coordsystem_data(obj);
    if (!data)
        return 0;
    Vec2 steps;
    obj_coordsystem_grad_steps(obj, &steps);
    // Exact comparison works because lengths of the same class get the same step: 30 and 40 both
    // give 0.05 and go on to the length test, while 30 and 70 give 0.05 and 0.02 and stop here.
    if (steps.x != steps.y)
        return 0;
    Vec2 u = scale(data->axis1, steps.x);
    Vec2 v = scale(data->axis2, steps.x);
    double lu = length(u);
    // For two vectors of equal length, |u × v| reaches the squared length only at a right angle,
    // so no dot product is needed. The inner absolute value accepts both orientations of the axes.
    return std::fabs(lu - length(v)) <= 1e-8 && std::fabs(std::fabs(cross(u, v)) - lu * lu) <= 1e-8;
}

int obj_coordsystem_data_is_orthonormal(FigObject* obj)
{
    CoordSystemData* data = obj_coordsystem_data(obj);
    if (!data)
        return 0;
    const Vec2& u = data->axis1;
    const Vec2& v = data->axis2;
    // With both lengths at 1 the cross product is the sine of the angle between the axes: 90°
    // gives 1 and passes, 60° gives about 0.866 and fails.
    return std::fabs(length(u) - 1.0) <= 1e-8 && std::fabs(length(v) - 1.0) <= 1e-8 &&
           std::fabs(std::fabs(cross(u, v)) - 1.0) <= 1e-8;
}

int obj_coordsystem_axis_texts(FigObject* obj, int32_t* out_count, FigObject*** out_objects)
{
    if (out_count)
        *out_count = 0;
    if (out_objects)
        *out_objects = nullptr;
    if (!obj_coordsystem_data(obj) || !out_count || !out_objects)
        return 0;
    FigObject* grid = obj_find_grid(obj);
    if (!grid)
        return 0;
    // The first pass counts so that the array can be allocated at its exact size. The second pass
    // must use the same kind test, or it would write past the end or leave null entries.
    int32_t count = 0;
    for (int32_t i = 0; i < grid->dependent_count; ++i)
        if (grid->dependents[i]->kind == KIND_AXIS_TEXT)
            ++count;
    if (count == 0)
        return 1;
    FigObject** texts = static_cast<FigObject**>(mem_alloc_zeroed(sizeof(FigObject*) * static_cast<size_t>(count)));
    if (!texts)
        return 0;
    int32_t n = 0;
    for (int32_t i = 0; i < grid->dependent_count; ++i)
        if (grid->dependents[i]->kind == KIND_AXIS_TEXT)
            texts[n++] = grid->dependents[i];
    *out_objects = texts;
    *out_count = n;
    return 1;
}

int obj_coordsystem_degenerate_segment(FigObject* obj, Vec2* out_start, Vec2* out_end)
{
    zero_vec(out_start);
    zero_vec(out_end);
    CoordSystemData* data = obj_coordsystem_data(obj);
    if (!data || !out_start || !out_end)
        return 0;
    Vec2 p = data->axis1, q = data->axis2;
    // Afterwards p is the longer axis, so origin + p is one end of the segment whichever axis was
    // stored first.
    if (dot(q, q) > dot(p, p)) {
        p = data->axis2;
        q = data->axis1;
    }
    // Subtracting q shortens p only when both point the same way. With p = (4, 0) and q = (2, 0)
    // the difference is 2 long and the segment starts at the origin; with q = (-1, 0) it is 5 long
    // and the segment starts at origin + q.
    Vec2 diff = sub(p, q);
    *out_start = dot(diff, diff) < dot(p, p) ? data->origin : add(data->origin, q);
    *out_end = add(data->origin, p);
    return 1;
}

int obj_check_coordsystem_parents(FigObject* const* parents, int32_t count, int32_t kind)
{
    // A count of 0 with a null array passes this test, but each case below compares the count
    // before it reads a parent, so the array is not touched.
    if (count < 0 || (count > 0 && !parents))
        return 0;
    switch (kind) {
    case KIND_COORDSYS_1P:
        return count == 1 && obj_is_point(parents[0]) ? 1 : 0;
    case KIND_COORDSYS_3P:
        return count == 3 && obj_is_point(parents[0]) && obj_is_point(parents[1]) && obj_is_point(parents[2]) ? 1
                                                                                                            : 0;
    case KIND_GRID:
        return count == 1 && obj_is_coordsystem(parents[0]) ? 1 : 0;
    default:
        return 0;
    }
}

// ---- Dispatcher entries ---------------------------------------------------------

int obj_coordsys_compute(FigObject* obj)
{
    if (!obj)
        return 0;
    switch (obj->kind) {
    case KIND_COORDSYS_1P: return obj_compute_coordsystem_1pt(obj);
    case KIND_COORDSYS_3P: return obj_compute_coordsystem_3pts(obj);
    default: return 0;
    }
}

int obj_coordsys_copy_data(FigObject* dst, const FigObject* src)
{
    CoordSystemData* to = obj_coordsystem_data(dst);
    // The cast is only there because obj_coordsystem_data takes a non-const object; the source is
    // read and not written.
    CoordSystemData* from = obj_coordsystem_data(const_cast<FigObject*>(src));
    if (!to || !from)
        return 0;
    to->origin = from->origin;
    to->axis1 = from->axis1;
    to->axis2 = from->axis2;
    to->clip = from->clip;
    return 1;
}

int obj_coordsys_free_data(FigObject* obj)
{
    return obj_free_coordsystem_data(obj);
}

// ---- The coordinate-system family's row ------------------------------------------------------

bool obj_is_coordsystem_part(const FigObject* obj)
{
    return obj_is_grid(obj) || obj_is_coordsystem_axis(obj);
}

int32_t obj_coordsystem_axes_of(FigObject* cs, FigObject** out, int32_t capacity)
{
    int32_t n = 0;
    for (int32_t i = 0; cs && i < cs->dependent_count; ++i) {
        FigObject* d = cs->dependents[i];
        if (obj_is_coordsystem_axis(d) && n < capacity) {
            bool listed = false;
            // A dependent listed twice would otherwise take two of the caller's slots. The search
            // covers only what has been collected so far, at most capacity entries.
            for (int32_t k = 0; k < n; ++k)
                listed = listed || out[k] == d;
            if (!listed)
                out[n++] = d;
        }
    }
    return n;
}

// The grid and the axes are judged differently: a hidden grid counts as gone, while a hidden axis
// still keeps the system until the scan takes it. A system with no grid and no axes is bare as
// well.
bool coordsys_left_bare(FigObject* cs, DeleteScan* scan)
{
    FigObject* grid = obj_find_grid(cs);
    if (grid && !delete_scan_taken(scan, grid) && !delete_scan_hidden(scan, grid))
        return false;
    FigObject* axes[4] = {};
    int32_t n = obj_coordsystem_axes_of(cs, axes, 4);
    for (int32_t i = 0; i < n; ++i)
        if (!delete_scan_taken(scan, axes[i]))
            return false;
    return true;
}

// The row is built at compile time, so it is ready before any start-up code runs. The header's
// extern declaration gives it external linkage, which a constexpr variable lacks by itself.
// Operations not set here stay null.
constexpr FamilyOps coordsys_family_ops = [] {
    FamilyOps ops = {};
    ops.compute = obj_coordsys_compute;
    ops.copy_data = obj_coordsys_copy_data;
    ops.free_data = obj_coordsys_free_data;
    return ops;
}();

// ---- Typed accessors ----------------------------------------------------------------------

// The system that an axis or grid is built on, or the system itself.
static FigObject* axes_owner(FigObject* obj)
{
    if (!obj)
        return nullptr;
    // The first parent is tested before it is handed back, so an axis built on something other
    // than a coordinate system gives null and the setters refuse it.
    if (obj->kind == KIND_AXIS || obj->kind == KIND_GRID)
        return obj_coordsystem_data(obj_get_parent(obj, 0)) ? obj->parents[0] : nullptr;
    return obj_coordsystem_data(obj) ? obj : nullptr;
}

int obj_set_coordsystem_origin(FigObject* obj, const Vec2* origin)
{
    FigObject* cs = axes_owner(obj);
    // The finite test has to stand before the data setter, which stores whatever position it is
    // given.
    if (!cs || !acc_finite(origin) || !obj_set_coordsystem_origin_data(cs, origin))
        return 0;
    return acc_changed(cs);
}

int obj_set_coordsystem_axes(FigObject* obj, const Vec2* second_axis, const Vec2* first_axis)
{
    FigObject* cs = axes_owner(obj);
    // Kind 58 is refused because its computation derives both axes from its three points and would
    // overwrite anything set here.
    if (!cs || cs->kind != KIND_COORDSYS_1P || (!first_axis && !second_axis))
        return 0;
    // The argument order turns round here: this function takes the second axis first, the data
    // setter the first axis first. Both are plain vector pointers, so the compiler would not
    // notice a swap.
    if (!obj_set_coordsystem_axes_data(cs, first_axis, second_axis))
        return 0;
    return acc_changed(cs);
}

int obj_set_coordsystem_clip(FigObject* obj, int on)
{
    // Unlike the origin and axes setters, this one takes the system itself and does not go through
    // axes_owner, so an axis or grid is refused.
    if (!obj_coordsystem_data(obj) || !obj_set_coordsystem_clip_data(obj, on ? 1 : 0))
        return 0;
    return acc_changed(obj);
}
