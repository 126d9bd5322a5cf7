// Family operations that the kernel dispatches to. The computations and
// geometry of these kinds arrive with their own modules; until then they
// answer like a family without the operation.

#include "kernel/kinds/family_ops.h"

// Media (kinds 60-62, 100).
int obj_media_compute(FigObject* /*obj*/)
{
    return 0;
}

int obj_media_geometry(FigObject* /*obj*/, const WorldRect* /*rect*/, ObjGeometry* /*geom*/)
{
    return 0;
}

int obj_media_meets_rect(FigObject* /*obj*/, const WorldRect* /*rect*/, int /*flag*/)
{
    return 0;
}

int obj_media_meets_quad(FigObject* /*obj*/, const Vec2* /*quad*/, int /*flag*/)
{
    return 0;
}

int obj_media_hit_part(FigObject* /*obj*/, const WorldRect* /*rect*/, HitPart* /*hit*/)
{
    return 0;
}

int obj_media_distance(FigObject* /*obj*/, Vec2 /*point*/, double* /*distance*/)
{
    return 0;
}

int obj_media_parents_valid(FigObject* const* /*parents*/, int32_t /*count*/, int32_t /*kind*/, int32_t /*subtype*/)
{
    return 1;
}

int obj_media_copy_data(FigObject* /*dst*/, const FigObject* /*src*/)
{
    return 0;
}

int obj_media_free_data(FigObject* /*obj*/)
{
    return 1;
}

int32_t obj_media_build_subtype(FigObject* /*obj*/)
{
    return 0;
}

// 3D models (kinds 63, 64, 112).
int obj_model3d_compute(FigObject* /*obj*/)
{
    return 0;
}

int obj_model3d_geometry(FigObject* /*obj*/, const WorldRect* /*rect*/, ObjGeometry* /*geom*/)
{
    return 0;
}

int obj_model3d_meets_rect(FigObject* /*obj*/, const WorldRect* /*rect*/, int /*flag*/)
{
    return 0;
}

int obj_model3d_pick_solid(FigObject* /*obj*/, const Vec3* /*ray_point*/, const Vec3* /*ray_dir*/, HitPart* /*hit*/, double* /*distance*/, Vec3* /*point*/)
{
    return 0;
}

int obj_model3d_parents_valid(FigObject* const* /*parents*/, int32_t /*count*/, int32_t /*kind*/, int32_t /*subtype*/)
{
    return 1;
}

int obj_model3d_copy_data(FigObject* /*dst*/, const FigObject* /*src*/)
{
    return 0;
}

int obj_model3d_free_data(FigObject* /*obj*/)
{
    return 1;
}
