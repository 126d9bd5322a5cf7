// Family operations that the kernel dispatches to. The computations and
// geometry of these kinds arrive with their own modules; until then they
// answer like a family without the operation.

#include "kernel/kinds/family_ops.h"

// Sliders (kind 86).
int obj_slider_compute(FigObject* /*obj*/)
{
    return 0;
}

int obj_slider_geometry(FigObject* /*obj*/, const WorldRect* /*rect*/, ObjGeometry* /*geom*/)
{
    return 0;
}

int obj_slider_meets_rect(FigObject* /*obj*/, const WorldRect* /*rect*/, int /*flag*/)
{
    return 0;
}

int obj_slider_hit_part(FigObject* /*obj*/, const WorldRect* /*rect*/, HitPart* /*hit*/)
{
    return 0;
}

int obj_slider_distance(FigObject* /*obj*/, Vec2 /*point*/, double* /*distance*/)
{
    return 0;
}

int obj_slider_parents_valid(FigObject* const* /*parents*/, int32_t /*count*/, int32_t /*kind*/, int32_t /*subtype*/)
{
    return 1;
}

int obj_slider_copy_data(FigObject* /*dst*/, const FigObject* /*src*/)
{
    return 0;
}

int obj_slider_free_data(FigObject* /*obj*/)
{
    return 1;
}
