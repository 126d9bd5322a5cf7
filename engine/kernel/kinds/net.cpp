// Family operations that the kernel dispatches to. The computations and
// geometry of these kinds arrive with their own modules; until then they
// answer like a family without the operation.

#include "kernel/kinds/family_ops.h"
#include "kernel/kinds/family_services.h"

// Facets (kinds 73, 74, 109).
int obj_facet_compute(FigObject* /*obj*/)
{
    return 0;
}

int obj_facet_geometry(FigObject* /*obj*/, const WorldRect* /*rect*/, ObjGeometry* /*geom*/)
{
    return 0;
}

int obj_facet_pick_solid(FigObject* /*obj*/, const Vec3* /*ray_point*/, const Vec3* /*ray_dir*/, HitPart* /*hit*/, double* /*distance*/, Vec3* /*point*/)
{
    return 0;
}

int obj_facet_parents_valid(FigObject* const* /*parents*/, int32_t /*count*/, int32_t /*kind*/, int32_t /*subtype*/)
{
    return 1;
}

int obj_facet_copy_data(FigObject* /*dst*/, const FigObject* /*src*/)
{
    return 0;
}

int obj_facet_free_data(FigObject* /*obj*/)
{
    return 1;
}

// Nets (kinds 83, 108).
int obj_net_compute(FigObject* /*obj*/)
{
    return 0;
}

int obj_net_geometry(FigObject* /*obj*/, const WorldRect* /*rect*/, ObjGeometry* /*geom*/)
{
    return 0;
}

int obj_net_pick_solid(FigObject* /*obj*/, const Vec3* /*ray_point*/, const Vec3* /*ray_dir*/, HitPart* /*hit*/, double* /*distance*/, Vec3* /*point*/)
{
    return 0;
}

int obj_net_parents_valid(FigObject* const* /*parents*/, int32_t /*count*/, int32_t /*kind*/, int32_t /*subtype*/)
{
    return 1;
}

int obj_net_copy_data(FigObject* /*dst*/, const FigObject* /*src*/)
{
    return 0;
}

int obj_net_free_data(FigObject* /*obj*/)
{
    return 1;
}
int32_t obj_facet_index(FigObject* /*obj*/)
{
    return 0;
}
