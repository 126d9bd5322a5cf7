// Family operations that the kernel dispatches to. The computations and
// geometry of these kinds arrive with their own modules; until then they
// answer like a family without the operation.

#include "kernel/kinds/family_ops.h"
#include "kernel/kinds/family_services.h"

// Calculators (kind 84).
int obj_calculator_compute(FigObject* /*obj*/)
{
    return 0;
}

int obj_calculator_geometry(FigObject* /*obj*/, const WorldRect* /*rect*/, ObjGeometry* /*geom*/)
{
    return 0;
}

int obj_calculator_meets_rect(FigObject* /*obj*/, const WorldRect* /*rect*/, int /*flag*/)
{
    return 0;
}

int obj_calculator_hit_part(FigObject* /*obj*/, const WorldRect* /*rect*/, HitPart* /*hit*/)
{
    return 0;
}

int obj_calculator_distance(FigObject* /*obj*/, Vec2 /*point*/, double* /*distance*/)
{
    return 0;
}

int obj_calculator_parents_valid(FigObject* const* /*parents*/, int32_t /*count*/, int32_t /*kind*/, int32_t /*subtype*/)
{
    return 1;
}

int obj_calculator_free_data(FigObject* /*obj*/)
{
    return 1;
}
int calc_handle_key(FigObject* /*calculator*/, int32_t /*key*/, FigObject* /*operand*/)
{
    return 0;
}

bool calc_shows_live_result(FigObject* /*calculator*/)
{
    return false;
}

void calc_clear_result_mark(FigObject* /*calculator*/)
{
}
