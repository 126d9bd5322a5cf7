// Family operations that the kernel dispatches to. The computations and
// geometry of these kinds arrive with their own modules; until then they
// answer like a family without the operation.

#include "objects/action_kind.h"

#include "kernel/kinds/family_ops.h"
#include "kernel/object.h"
#include "kernel/util.h"

// Actions (kind 85).
int obj_action_compute(FigObject* /*obj*/)
{
    return 0;
}

int obj_action_parents_valid(FigObject* const* /*parents*/, int32_t /*count*/, int32_t /*kind*/, int32_t /*subtype*/)
{
    return 1;
}

int obj_action_free_data(FigObject* obj)
{
    ActionData* data = obj_action_data(obj);
    if (!data)
        return 0;
    str_free(&data->pending_event);
    str_free(&data->script);
    return 1;
}

ActionData* obj_action_data(FigObject* obj)
{
    if (!obj || obj->kind != KIND_ACTION)
        return nullptr;
    return static_cast<ActionData*>(obj_kind_data(obj));
}
