// Family operations that the kernel dispatches to. The computations and
// geometry of these kinds arrive with their own modules; until then they
// answer like a family without the operation.

#include "kernel/kinds/family_ops.h"
#include "kernel/kinds/family_services.h"

// Lines, rays, segments, edges and axes (kinds 10-17, 91).
int obj_line_compute(FigObject* /*obj*/)
{
    return 0;
}

int obj_line_geometry(FigObject* /*obj*/, const WorldRect* /*rect*/, ObjGeometry* /*geom*/)
{
    return 0;
}

int obj_line_meets_rect(FigObject* /*obj*/, const WorldRect* /*rect*/, int /*flag*/)
{
    return 0;
}

int obj_line_meets_quad(FigObject* /*obj*/, const Vec2* /*quad*/, int /*flag*/)
{
    return 0;
}

int obj_line_hit_part(FigObject* /*obj*/, const WorldRect* /*rect*/, HitPart* /*hit*/)
{
    return 0;
}

int obj_line_distance(FigObject* /*obj*/, Vec2 /*point*/, double* /*distance*/)
{
    return 0;
}

int obj_line_parents_valid(FigObject* const* /*parents*/, int32_t /*count*/, int32_t /*kind*/, int32_t /*subtype*/)
{
    return 1;
}

int obj_line_copy_data(FigObject* /*dst*/, const FigObject* /*src*/)
{
    return 0;
}

int obj_line_free_data(FigObject* /*obj*/)
{
    return 1;
}

int32_t obj_line_build_subtype(FigObject* /*obj*/)
{
    return 0;
}
void line_extent_invalidate(FigObject* /*obj*/)
{
}

void line_extent_update(FigObject* /*obj*/)
{
}

int32_t obj_line_mode(FigObject* /*obj*/)
{
    return -1;
}

bool obj_line_extent_is_enabled(FigObject* /*obj*/)
{
    return false;
}

int32_t obj_line_edge_index(FigObject* /*obj*/)
{
    return 0;
}
