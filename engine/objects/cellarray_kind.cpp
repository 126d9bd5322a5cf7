// Family operations that the kernel dispatches to. The computations and
// geometry of these kinds arrive with their own modules; until then they
// answer like a family without the operation.

#include "kernel/kinds/family_ops.h"
#include "kernel/kinds/family_services.h"

// Tables (kind 55).
int obj_cellarray_compute(FigObject* /*obj*/)
{
    return 0;
}

int obj_cellarray_geometry(FigObject* /*obj*/, const WorldRect* /*rect*/, ObjGeometry* /*geom*/)
{
    return 0;
}

int obj_cellarray_meets_rect(FigObject* /*obj*/, const WorldRect* /*rect*/, int /*flag*/)
{
    return 0;
}

int obj_cellarray_hit_part(FigObject* /*obj*/, const WorldRect* /*rect*/, HitPart* /*hit*/)
{
    return 0;
}

int obj_cellarray_distance(FigObject* /*obj*/, Vec2 /*point*/, double* /*distance*/)
{
    return 0;
}

int obj_cellarray_copy_data(FigObject* /*dst*/, const FigObject* /*src*/)
{
    return 0;
}

int obj_cellarray_free_data(FigObject* /*obj*/)
{
    return 1;
}
int obj_celltext_cell(FigObject* /*cell*/, int32_t* out_first, int32_t* out_second)
{
    if (out_first)
        *out_first = 0;
    if (out_second)
        *out_second = 0;
    return 0;
}
