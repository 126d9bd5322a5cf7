// Family operations that the kernel dispatches to. The computations and
// geometry of these kinds arrive with their own modules; until then they
// answer like a family without the operation.

#include "kernel/kinds/family_ops.h"

// Traces (kinds 65, 66, 101).
int obj_trace_compute(FigObject* /*obj*/)
{
    return 0;
}

int obj_trace_geometry(FigObject* /*obj*/, const WorldRect* /*rect*/, ObjGeometry* /*geom*/)
{
    return 0;
}

int obj_trace_meets_rect(FigObject* /*obj*/, const WorldRect* /*rect*/, int /*flag*/)
{
    return 0;
}

int obj_trace_meets_quad(FigObject* /*obj*/, const Vec2* /*quad*/, int /*flag*/)
{
    return 0;
}

int obj_trace_parents_valid(FigObject* const* /*parents*/, int32_t /*count*/, int32_t /*kind*/, int32_t /*subtype*/)
{
    return 1;
}

int obj_trace_copy_data(FigObject* /*dst*/, const FigObject* /*src*/)
{
    return 0;
}

int obj_trace_free_data(FigObject* /*obj*/)
{
    return 1;
}

int32_t obj_trace_build_subtype(FigObject* /*obj*/)
{
    return 0;
}

// A trace draws its recorded samples through its template object; traces
// record no samples until their module arrives, so there is nothing to emit.
int obj_emit_trace_samples(FigObject* trace, const WorldRect* /*rect*/, GeometryFn callback, void* /*user_data*/)
{
    return trace && callback ? 1 : 0;
}
