// Family operations that the kernel dispatches to. The computations and
// geometry of these kinds arrive with their own modules; until then they
// answer like a family without the operation.

#include "kernel/kinds/family_ops.h"

// Loci (kinds 35, 36, 97).
int obj_locus_compute(FigObject* /*obj*/)
{
    return 0;
}

int obj_locus_geometry(FigObject* /*obj*/, const WorldRect* /*rect*/, ObjGeometry* /*geom*/)
{
    return 0;
}

int obj_locus_meets_rect(FigObject* /*obj*/, const WorldRect* /*rect*/, int /*flag*/)
{
    return 0;
}

int obj_locus_meets_quad(FigObject* /*obj*/, const Vec2* /*quad*/, int /*flag*/)
{
    return 0;
}

int obj_locus_distance(FigObject* /*obj*/, Vec2 /*point*/, double* /*distance*/)
{
    return 0;
}

int obj_locus_parents_valid(FigObject* const* /*parents*/, int32_t /*count*/, int32_t /*kind*/, int32_t /*subtype*/)
{
    return 1;
}

int obj_locus_copy_data(FigObject* /*dst*/, const FigObject* /*src*/)
{
    return 0;
}

int obj_locus_free_data(FigObject* /*obj*/)
{
    return 1;
}

int32_t obj_locus_build_subtype(FigObject* /*obj*/)
{
    return 0;
}
