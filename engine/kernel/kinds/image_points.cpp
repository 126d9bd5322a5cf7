/*
 * Moves a copy of a figure's points by one of six plane transformations, and checks and assembles
 * the parents such an image needs. parents_of gives the parent count that the other functions rely
 * on before they touch a third parent. obj_image_parents_fit tests the kinds of the parents, while
 * obj_image_points reads their current values and moves the points in place. obj_create_image only
 * builds the parent array and leaves finding or creating the object to the family's worker.
 */
#include "kernel/kinds/image_points.h"

#include <cmath>

#include "kernel/dispatch.h"
#include "kernel/geometry/geo_points.h"
#include "kernel/kinds/line.h"
#include "kernel/kinds/point.h"
#include "kernel/number_value.h"
#include "kernel/object.h"
#include "kernel/object_list.h"

namespace {

// Counts the source too: a rotation has source, centre and angle, so 3. An unknown step gets 2 and
// is refused later by the default cases.
int32_t parents_of(TransformStep step)
{
    return step == TRANSFORM_TRANSLATE_2P || step == TRANSFORM_ROTATE || step == TRANSFORM_DILATE ? 3 : 2;
}

bool move(FigObject* const* p, TransformStep step, int32_t count, Vec2* points, double* ratio)
{
    Vec2 a{}, b{};
    double value = 0.0;
    switch (step) {
    case TRANSFORM_CENTRAL_SYMMETRY:
        return obj_point_position(p[1], &a) && geo_central_symmetry(&a, count, points) == 1;
    case TRANSFORM_AXIAL_SYMMETRY: {
        const LineData* axis = obj_line_geometry(p[1]);
        return axis && geo_reflect_points(&axis->p1, &axis->p0, count, points) == 1;
    }
    case TRANSFORM_TRANSLATE_VECTOR: {
        // A segment also has line data, so the kind is tested first.
        const LineData* v = obj_is_vector(p[1]) ? obj_line_geometry(p[1]) : nullptr;
        if (!v)
            return false;
        return (v->p1.x == v->p0.x && v->p1.y == v->p0.y) ||
               geo_translate_by_points(&v->p1, &v->p0, count, points) == 1;
    }
    case TRANSFORM_TRANSLATE_2P:
        if (!obj_point_position(p[1], &a) || !obj_point_position(p[2], &b))
            return false;
        // The end comes before the start, as with p1 and p0 of a vector. The zero test is exact: a
        // tiny displacement still goes through the transform.
        return (a.x == b.x && a.y == b.y) || geo_translate_by_points(&b, &a, count, points) == 1;
    case TRANSFORM_ROTATE:
        if (!obj_point_position(p[1], &a) || !obj_number_parameter(p[2], 1, &value))
            return false;
        return value == 0.0 || geo_rotate_points(&a, count, points, value) == 1;
    case TRANSFORM_DILATE:
        if (!obj_point_position(p[1], &a) || !obj_number_parameter(p[2], 0, &value))
            return false;
        *ratio = value;
        return value == 1.0 || geo_dilate_points(value, count, &a, points) == 1;
    default:
        return false;
    }
}

}  // namespace

int obj_image_points(FigObject* const* parents, int32_t parent_count, TransformStep step, int32_t count,
                     Vec2* points, double* ratio)
{
    // The ratio is kept in k until all checks pass, so a failure leaves the caller's ratio at 1.
    double k = 1.0;
    if (ratio)
        *ratio = 1.0;
    if (count < 0 || (count > 0 && !points) || parent_count != parents_of(step) ||
        !obj_parents_present(parents, parent_count))
        return 0;
    if (!move(parents, step, count, points, &k))
        return 0;
    // The points are already overwritten here, so after a 0 the caller must not take the array for
    // the unmoved source.
    for (int32_t i = 0; i < count; ++i)
        if (!std::isfinite(points[i].x) || !std::isfinite(points[i].y))
            return 0;
    if (ratio)
        *ratio = k;
    return 1;
}

bool obj_image_parents_fit(FigObject* const* p, int32_t count, TransformBlock block, int32_t subtype)
{
    // The range is checked before the cast, so that the difference below is a step of this block.
    if (!p || subtype < block || subtype > obj_transform_subtype(block, TRANSFORM_DILATE))
        return false;
    const TransformStep step = static_cast<TransformStep>(subtype - block);
    if (count != parents_of(step))
        return false;
    switch (step) {
    case TRANSFORM_CENTRAL_SYMMETRY: return obj_is_point(p[1]);
    case TRANSFORM_AXIAL_SYMMETRY: return obj_has_line(p[1]);
    case TRANSFORM_TRANSLATE_VECTOR: return obj_is_vector(p[1]);
    case TRANSFORM_TRANSLATE_2P: return obj_is_point(p[1]) && obj_is_point(p[2]);
    case TRANSFORM_ROTATE:
    case TRANSFORM_DILATE: return obj_is_point(p[1]) && obj_is_number(p[2]);
    default: return false;
    }
}

FigObject* obj_create_image(ObjectList* list, ImageWorker worker, TransformBlock block, TransformStep step,
                            FigObject* source, FigObject* p1, FigObject* p2)
{
    const int32_t count = parents_of(step);
    // p2 is required only by the three-parent steps; for the others it sits in the array beyond
    // the count passed on.
    if (!list || !worker || !source || !p1 || (count == 3 && !p2))
        return nullptr;
    FigObject* parents[3] = {source, p1, p2};
    return worker(list, obj_list_reuse_allowed(list) ? 1 : 0, count, parents, obj_transform_subtype(block, step));
}
