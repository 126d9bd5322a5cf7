// Family operations that the kernel dispatches to. The computations and
// geometry of these kinds arrive with their own modules; until then they
// answer like a family without the operation.

#include "kernel/kinds/family_ops.h"
#include "kernel/kinds/family_services.h"

// Polygons (kinds 27-29, 96).
int obj_polygon_compute(FigObject* /*obj*/)
{
    return 0;
}

int obj_polygon_geometry(FigObject* /*obj*/, const WorldRect* /*rect*/, ObjGeometry* /*geom*/)
{
    return 0;
}

int obj_polygon_meets_rect(FigObject* /*obj*/, const WorldRect* /*rect*/, int /*flag*/)
{
    return 0;
}

int obj_polygon_meets_quad(FigObject* /*obj*/, const Vec2* /*quad*/, int /*flag*/)
{
    return 0;
}

int obj_polygon_hit_part(FigObject* /*obj*/, const WorldRect* /*rect*/, HitPart* /*hit*/)
{
    return 0;
}

int obj_polygon_distance(FigObject* /*obj*/, Vec2 /*point*/, double* /*distance*/)
{
    return 0;
}

int obj_polygon_parents_valid(FigObject* const* /*parents*/, int32_t /*count*/, int32_t /*kind*/, int32_t /*subtype*/)
{
    return 1;
}

int obj_polygon_copy_data(FigObject* /*dst*/, const FigObject* /*src*/)
{
    return 0;
}

int obj_polygon_free_data(FigObject* /*obj*/)
{
    return 1;
}

int32_t obj_polygon_build_subtype(FigObject* /*obj*/)
{
    return 0;
}
int32_t obj_polygon_construction_key(FigObject* /*obj*/)
{
    return 0;
}

int32_t obj_polygon_vertex_count(FigObject* /*obj*/)
{
    return 0;
}
