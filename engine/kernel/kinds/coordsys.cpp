// Family operations that the kernel dispatches to. The computations and
// geometry of these kinds arrive with their own modules; until then they
// answer like a family without the operation.

#include "kernel/kinds/family_ops.h"
#include "kernel/kinds/family_services.h"

// Coordinate systems (kinds 57, 58).
int obj_coordsys_compute(FigObject* /*obj*/)
{
    return 0;
}

int obj_coordsys_copy_data(FigObject* /*dst*/, const FigObject* /*src*/)
{
    return 0;
}

int obj_coordsys_free_data(FigObject* /*obj*/)
{
    return 1;
}

// Grids (kind 59).
int obj_grid_geometry(FigObject* /*obj*/, const WorldRect* /*rect*/, ObjGeometry* /*geom*/)
{
    return 0;
}

int obj_grid_meets_rect(FigObject* /*obj*/, const WorldRect* /*rect*/, int /*flag*/)
{
    return 0;
}

int obj_grid_meets_quad(FigObject* /*obj*/, const Vec2* /*quad*/, int /*flag*/)
{
    return 0;
}

int obj_grid_hit_part(FigObject* /*obj*/, const WorldRect* /*rect*/, HitPart* /*hit*/)
{
    return 0;
}

int obj_grid_distance(FigObject* /*obj*/, Vec2 /*point*/, double* /*distance*/)
{
    return 0;
}

int obj_grid_copy_data(FigObject* /*dst*/, const FigObject* /*src*/)
{
    return 0;
}

int obj_grid_free_data(FigObject* /*obj*/)
{
    return 1;
}
FigObject* obj_find_coordsystem(FigObject* /*obj*/)
{
    return nullptr;
}

bool obj_coordsystem_is_orthonormal(FigObject* /*cs*/)
{
    return false;
}
