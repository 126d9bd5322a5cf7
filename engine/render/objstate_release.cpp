// The blocks freed here are the ones the pointer interaction fills only when
// missing, so clearing them is what lets the next gesture start afresh.

#include "render/objstate_release.h"

#include "kernel/object.h"
#include "kernel/object_state.h"
#include "kernel/util.h"

int objstate_free_drag_buffers(int32_t count, FigObject* const* objects)
{
    if (!objects || count < 1)
        return 0;
    for (int32_t i = 0; i < count; ++i) {
        if (objects[i])
            obj_state_free_drag_buffers(objects[i]->details->view_state);
    }
    return 1;
}

int objstate_free_snapshot(int32_t count, FigObject* const* objects)
{
    if (!objects || count < 1)
        return 0;
    for (int32_t i = 0; i < count; ++i) {
        ObjectState* state = objects[i] ? objects[i]->details->view_state : nullptr;
        if (state)
            mem_free_and_null(&state->saved_position);
    }
    return 1;
}

int objstate_clear_animation(FigObject* const* holder)
{
    FigObject* obj = holder ? *holder : nullptr;
    ObjectState* state = obj ? obj->details->view_state : nullptr;
    if (!state || !state->animation)
        return 0;
    *state->animation = AnimationRecord{};
    return 1;
}
