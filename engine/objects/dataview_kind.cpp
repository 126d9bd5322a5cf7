// Family operations that the kernel dispatches to. The computations and
// geometry of these kinds arrive with their own modules; until then they
// answer like a family without the operation.

#include "kernel/kinds/family_ops.h"
#include "kernel/kinds/family_services.h"

// Charts (kinds 56, 113).
int obj_dataview_compute(FigObject* /*obj*/)
{
    return 0;
}

int obj_dataview_geometry(FigObject* /*obj*/, const WorldRect* /*rect*/, ObjGeometry* /*geom*/)
{
    return 0;
}

int obj_dataview_meets_rect(FigObject* /*obj*/, const WorldRect* /*rect*/, int /*flag*/)
{
    return 0;
}

int obj_dataview_hit_part(FigObject* /*obj*/, const WorldRect* /*rect*/, HitPart* /*hit*/)
{
    return 0;
}

int obj_dataview_distance(FigObject* /*obj*/, Vec2 /*point*/, double* /*distance*/)
{
    return 0;
}

int obj_dataview_copy_data(FigObject* /*dst*/, const FigObject* /*src*/)
{
    return 0;
}

int obj_dataview_free_data(FigObject* /*obj*/)
{
    return 1;
}
bool obj_dataview_range_contains(FigObject* /*chart*/, int32_t /*first*/, int32_t /*second*/)
{
    return false;
}
