// Family operations that the kernel dispatches to. The computations and
// geometry of these kinds arrive with their own modules; until then they
// answer like a family without the operation.

#include "kernel/kinds/family_ops.h"
#include "kernel/kinds/family_services.h"

// Fractions and fraction zones (kinds 33, 34).
int obj_fraction_compute(FigObject* /*obj*/)
{
    return 0;
}

int obj_fraction_geometry(FigObject* /*obj*/, const WorldRect* /*rect*/, ObjGeometry* /*geom*/)
{
    return 0;
}

int obj_fraction_parents_valid(FigObject* const* /*parents*/, int32_t /*count*/, int32_t /*kind*/, int32_t /*subtype*/)
{
    return 1;
}

int obj_fraction_free_data(FigObject* /*obj*/)
{
    return 1;
}

// Groups (kind 82).
int obj_group_compute(FigObject* /*obj*/)
{
    return 0;
}

int obj_group_geometry(FigObject* /*obj*/, const WorldRect* /*rect*/, ObjGeometry* /*geom*/)
{
    return 0;
}

int obj_group_meets_rect(FigObject* /*obj*/, const WorldRect* /*rect*/, int /*flag*/)
{
    return 0;
}

int obj_group_parents_valid(FigObject* const* /*parents*/, int32_t /*count*/, int32_t /*kind*/, int32_t /*subtype*/)
{
    return 1;
}

int obj_group_free_data(FigObject* /*obj*/)
{
    return 1;
}
int obj_unlink_member(FigObject* /*composite*/, FigObject* /*member*/)
{
    return 0;
}

int32_t obj_fraction_member_role(FigObject* /*obj*/)
{
    return 0;
}
