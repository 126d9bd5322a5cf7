// Family operations that the kernel dispatches to. The computations and
// geometry of these kinds arrive with their own modules; until then they
// answer like a family without the operation.

#include "kernel/kinds/family_ops.h"
#include "kernel/kinds/family_services.h"
#include "kernel/object.h"

// Points (kinds 1-9, 90).
int obj_point_compute(FigObject* /*obj*/)
{
    return 0;
}

int obj_point_geometry(FigObject* /*obj*/, const WorldRect* /*rect*/, ObjGeometry* /*geom*/)
{
    return 0;
}

int obj_point_meets_rect(FigObject* /*obj*/, const WorldRect* /*rect*/, int /*flag*/)
{
    return 0;
}

int obj_point_meets_quad(FigObject* /*obj*/, const Vec2* /*quad*/, int /*flag*/)
{
    return 0;
}

int obj_point_distance(FigObject* /*obj*/, Vec2 /*point*/, double* /*distance*/)
{
    return 0;
}

int obj_point_parents_valid(FigObject* const* /*parents*/, int32_t /*count*/, int32_t /*kind*/, int32_t /*subtype*/)
{
    return 1;
}

int obj_point_copy_data(FigObject* /*dst*/, const FigObject* /*src*/)
{
    return 0;
}

int obj_point_free_data(FigObject* /*obj*/)
{
    return 1;
}

// The record of a built point: its position, then its subtype.
struct BuiltPointHead {
    Vec2 position;
    int32_t subtype;
};

int32_t obj_point_build_subtype(FigObject* obj)
{
    if (!obj || obj->kind != KIND_BUILT_POINT)
        return 0;
    return static_cast<BuiltPointHead*>(obj_kind_data(obj))->subtype;
}
int obj_point_copy_coords(FigObject* /*dst*/, FigObject* /*src*/)
{
    return 0;
}

int32_t obj_point_construction_index(FigObject* /*obj*/)
{
    return 0;
}

