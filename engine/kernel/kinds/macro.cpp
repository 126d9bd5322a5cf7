// Family operations that the kernel dispatches to. The computations and
// geometry of these kinds arrive with their own modules; until then they
// answer like a family without the operation.

#include "kernel/kinds/family_ops.h"
#include "kernel/kinds/family_services.h"

// Macros (kind 89).
int obj_macro_compute(FigObject* /*obj*/)
{
    return 0;
}

int obj_macro_parents_valid(FigObject* const* /*parents*/, int32_t /*count*/, int32_t /*kind*/, int32_t /*subtype*/)
{
    return 1;
}

int obj_macro_copy_data(FigObject* /*dst*/, const FigObject* /*src*/)
{
    return 0;
}

int obj_macro_free_data(FigObject* /*obj*/)
{
    return 1;
}

// Macro instances (kinds 90-113): computation from their macro.
int obj_macroinst_compute(FigObject* /*obj*/)
{
    return 0;
}
bool macro_equal(FigObject* /*a*/, FigObject* /*b*/)
{
    return false;
}

FigObject* macro_result_template(FigObject* /*macro*/, int32_t /*result_index*/)
{
    return nullptr;
}

FigObject* macro_input_template(FigObject* /*macro*/, int32_t /*input_index*/)
{
    return nullptr;
}
