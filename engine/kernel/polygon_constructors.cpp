/*
 * Finds or creates polygons through given points, regular polygons, and images of a polygon under
 * a plane transformation. Each constructor checks the parents, looks for an equal object with
 * obj_find_reusable, and only then allocates a record through new_polygon and fills in what its
 * kind needs. The six transformation entries go through pg_entry, which picks the subtype and asks
 * the list whether to search, and end in obj_create_built_polygon.
 */
#include "kernel/polygon_constructors.h"

#include <initializer_list>

#include "kernel/constructors.h"
#include "kernel/graph.h"
#include "kernel/kinds/polygon.h"
#include "kernel/object.h"
#include "kernel/object_list.h"

namespace {

FigObject* new_polygon(ObjectList* list, int32_t kind, size_t size, int32_t count, FigObject* const* parents)
{
    return obj_new(obj_record_size(size, kind), list, kind, count, parents);
}

// Shared path of the six images: a null parent ends the call before the parents are checked any
// further. The order in the braces is kept, polygon first, giving two parents for the symmetries
// and the vector translation and three for the others.
FigObject* pg_entry(ObjectList* list, std::initializer_list<FigObject*> parents, TransformStep step)
{
    if (!list)
        return nullptr;
    for (FigObject* p : parents)
        if (!p)
            return nullptr;
    return obj_create_built_polygon(list, obj_list_reuse_allowed(list) ? 1 : 0,
                                    static_cast<int32_t>(parents.size()), parents.begin(),
                                    obj_transform_subtype(BLOCK_POLYGON, step));
}

}  // namespace

FigObject* obj_create_polygon(ObjectList* list, int32_t count, FigObject* const* points)
{
    if (!list || !points || count < 3 || !obj_check_polygon_parents(points, count, KIND_POLYGON, 0))
        return nullptr;
    if (FigObject* found = obj_find_reusable(list, count, points, KIND_POLYGON, 0, nullptr))
        return found;
    FigObject* polygon = new_polygon(list, KIND_POLYGON, sizeof(PolygonData), count, points);
    if (polygon)
        obj_polygon_alloc_vertices(polygon);
    return polygon;
}

FigObject* obj_create_regular_polygon(ObjectList* list, FigObject* centre, FigObject* first_vertex, int32_t n,
                                      int32_t k)
{
    FigObject* parents[] = {centre, first_vertex};
    // For n = 5 the step k may be 1 to 4; k = 5 is refused.
    if (!list || !centre || !first_vertex || n <= 2 || n > REGULAR_POLYGON_MAX_VERTICES || k <= 0 || k >= n ||
        !obj_check_polygon_parents(parents, 2, KIND_REGULAR_POLYGON, 0))
        return nullptr;
    // n and k are not parents, so the search gets them separately; otherwise a pentagon and a
    // hexagon on the same two points could not be told apart.
    BuildParams params = {};
    params.vertex_count = n;
    params.step = k;
    if (FigObject* found = obj_find_reusable(list, 2, parents, KIND_REGULAR_POLYGON, 0, &params))
        return found;
    FigObject* polygon = new_polygon(list, KIND_REGULAR_POLYGON, sizeof(RegularPolygonData), 2, parents);
    if (!polygon)
        return nullptr;
    RegularPolygonData* r = static_cast<RegularPolygonData*>(obj_family_data(polygon));
    // Stored before the vertices are allocated: that call receives only the polygon, whose two
    // parents do not tell how many vertices it has.
    r->count = n;
    r->step = k;
    obj_polygon_alloc_vertices(polygon);
    return polygon;
}

FigObject* obj_create_built_polygon(ObjectList* list, int search, int32_t count, FigObject* const* parents,
                                    int32_t subtype)
{
    if (!list || !parents || !obj_check_polygon_parents(parents, count, KIND_BUILT_POLYGON, subtype))
        return nullptr;
    if (search)
        if (FigObject* found = obj_find_reusable(list, count, parents, KIND_BUILT_POLYGON, subtype, nullptr))
            return found;
    FigObject* polygon = new_polygon(list, KIND_BUILT_POLYGON, sizeof(BuiltPolygonData), count, parents);
    if (!polygon)
        return nullptr;
    // The subtype names the transformation, so it has to be in the record before obj_recompute
    // works out the image.
    static_cast<BuiltPolygonData*>(obj_family_data(polygon))->subtype = subtype;
    obj_recompute(polygon);
    return polygon;
}

FigObject* obj_create_pg_ctrsym(ObjectList* list, FigObject* polygon, FigObject* centre)
{
    return pg_entry(list, {polygon, centre}, TRANSFORM_CENTRAL_SYMMETRY);
}

FigObject* obj_create_pg_axisym(ObjectList* list, FigObject* polygon, FigObject* axis)
{
    return pg_entry(list, {polygon, axis}, TRANSFORM_AXIAL_SYMMETRY);
}

FigObject* obj_create_pg_transl_v(ObjectList* list, FigObject* polygon, FigObject* vector)
{
    return pg_entry(list, {polygon, vector}, TRANSFORM_TRANSLATE_VECTOR);
}

FigObject* obj_create_pg_transl_2p(ObjectList* list, FigObject* polygon, FigObject* start, FigObject* end)
{
    return pg_entry(list, {polygon, start, end}, TRANSFORM_TRANSLATE_2P);
}

FigObject* obj_create_pg_rotate(ObjectList* list, FigObject* polygon, FigObject* centre, FigObject* angle)
{
    return pg_entry(list, {polygon, centre, angle}, TRANSFORM_ROTATE);
}

FigObject* obj_create_pg_dilate(ObjectList* list, FigObject* polygon, FigObject* centre, FigObject* ratio)
{
    return pg_entry(list, {polygon, centre, ratio}, TRANSFORM_DILATE);
}
