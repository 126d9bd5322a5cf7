/*
 * Answers questions about a container's properties and tokens, and changes both, on top of the
 * container module's own calls. The contents query hands out a separate array, so a caller can
 * change membership while walking it. Adding and removing follow one order: bring both objects up
 * to date, change the membership, then mark the container as changed.
 */
#include "kernel/kinds/container_access.h"

#include "kernel/dispatch.h"
#include "kernel/graph.h"
#include "kernel/keyvalue.h"
#include "kernel/kinds/container.h"
#include "kernel/object.h"
#include "kernel/util.h"

int obj_container_has_params(FigObject* container)
{
    ContainerData* d = obj_container_data(container);
    return d && d->properties && d->properties->count > 0 ? 1 : 0;
}

int obj_get_container_params(FigObject* container, char** out)
{
    return obj_container_properties_text(out, container);
}

int obj_set_container_params(FigObject* container, const char* text)
{
    return obj_set_container_properties(container, text);
}

int obj_get_container_param(FigObject* container, const char* name, int32_t* out_value)
{
    if (out_value)
        *out_value = 0;
    int32_t value = container_property_int(obj_container_data(container), name);
    if (!out_value || value == 0)
        return 0;
    *out_value = value;
    return 1;
}

FigObject* obj_get_holding_container(FigObject* obj)
{
    return obj ? obj_token_container(obj) : nullptr;
}

int32_t obj_container_content_count(FigObject* container)
{
    ContainerData* d = obj_container_data(container);
    return d && d->member_count > 0 ? d->member_count : 0;
}

int obj_get_container_contents(FigObject* container, FigObject*** out_array, int32_t* out_count)
{
    if (out_array)
        *out_array = nullptr;
    if (out_count)
        *out_count = 0;
    ContainerData* d = obj_container_data(container);
    if (!d || !out_array || !out_count)
        return 0;
    // An empty container is a success with a null array. Leaving here also means that a null from
    // the copy below can only be a failure.
    if (d->member_count <= 0)
        return 1;
    // Only the pointers are copied; the tokens stay the same objects.
    FigObject** copy = static_cast<FigObject**>(mem_dup(d->members, sizeof(FigObject*) * d->member_count));
    if (!copy)
        return 0;
    *out_array = copy;
    *out_count = d->member_count;
    return 1;
}

int obj_container_add(FigObject* container, FigObject* token)
{
    if (!container || !token)
        return 0;
    // The answers are dropped: an undefined container or token is still passed on to the attach.
    obj_is_defined(container);
    obj_is_defined(token);
    int attached = obj_container_attach(container, token);
    obj_mark_changed(container);
    return attached;
}

int obj_container_remove(FigObject* token, FigObject* container)
{
    if (!container || !token)
        return 0;
    obj_recompute(container);
    obj_recompute(token);
    int detached = obj_container_detach(token, container);
    obj_mark_changed(container);
    return detached;
}
