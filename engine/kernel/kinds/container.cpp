// Family operations that the kernel dispatches to. The computations and
// geometry of these kinds arrive with their own modules; until then they
// answer like a family without the operation.

#include "kernel/kinds/family_ops.h"
#include "kernel/kinds/family_services.h"

// Containers (kinds 80, 81).
int obj_container_compute(FigObject* /*obj*/)
{
    return 0;
}

int obj_container_geometry(FigObject* /*obj*/, const WorldRect* /*rect*/, ObjGeometry* /*geom*/)
{
    return 0;
}

int obj_container_meets_rect(FigObject* /*obj*/, const WorldRect* /*rect*/, int /*flag*/)
{
    return 0;
}

int obj_container_meets_quad(FigObject* /*obj*/, const Vec2* /*quad*/, int /*flag*/)
{
    return 0;
}

int obj_container_hit_part(FigObject* /*obj*/, const WorldRect* /*rect*/, HitPart* /*hit*/)
{
    return 0;
}

int obj_container_distance(FigObject* /*obj*/, Vec2 /*point*/, double* /*distance*/)
{
    return 0;
}

int obj_container_parents_valid(FigObject* const* /*parents*/, int32_t /*count*/, int32_t /*kind*/, int32_t /*subtype*/)
{
    return 1;
}

int obj_container_free_data(FigObject* /*obj*/)
{
    return 1;
}
int obj_container_remove(FigObject* /*container*/, FigObject* /*token*/)
{
    return 0;
}

int obj_container_layout(FigObject* /*container*/)
{
    return 1;
}

int obj_container_refresh(FigObject* /*container*/, int32_t /*defined*/)
{
    return 1;
}
