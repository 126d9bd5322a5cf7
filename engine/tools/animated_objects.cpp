#include "tools/animated_objects.h"
#include "tools/tool_family_table.h"

#include <cmath>

#include "kernel/figure.h"
#include "kernel/figure_layers.h"
#include "kernel/kinds/point.h"
#include "kernel/object.h"
#include "kernel/object_kinds.h"
#include "kernel/object_state.h"
#include "kernel/setters.h"

namespace {

AnimationRecord* animation_of(FigObject* obj)
{
    return obj && obj->details->view_state ? obj->details->view_state->animation : nullptr;
}

double& speed_of(AnimationRecord* r) { return r->value_a; }
double& last_step_of(AnimationRecord* r) { return r->value_b; }
int32_t& backwards_of(AnimationRecord* r) { return r->word_b; }
int32_t& restart_of(AnimationRecord* r) { return r->word_c; }

// One listed object's share of a running tick: 1 when it moved.
int step_running(FigObject* obj, AnimationRecord* r, double now)
{
    if (!(now > last_step_of(r)))
        return 0;
    AnimateStep step = {(now - last_step_of(r)) * speed_of(r) * 0.001, 0, 0};
    if (backwards_of(r))
        step.step = -step.step;
    if (!obj_animate_point_step(obj, &step))
        restart_of(r) = 1;
    if (step.turned)
        backwards_of(r) = backwards_of(r) ? 0 : 1;
    last_step_of(r) = now;
    return step.moved;
}

}  // namespace

int obj_animate_point_step(FigObject* point, AnimateStep* record)
{
    if (!record)
        return 0;
    record->moved = 0;
    record->turned = 0;
    // Only a point on an object has a path; the kernel's displacement of
    // such a point is a signed walk along it that stops at the carrier's ends.
    if (!tool_is(point, TT_ON_CARRIER) || !std::isfinite(record->step))
        return 0;
    JitterRequest request = {record->step, 0, 0};
    if (!obj_jitter_point(point, &request))
        return 0;
    record->moved = request.changed;
    record->turned = request.bounded;
    return 1;
}

int fig_animate_step(Figure* fig, double now)
{
    if (!fig || fig->animation_state < ANIMATION_STOPPED || fig->animation_state > ANIMATION_PAUSED)
        return -1;
    if (fig->animation_state == ANIMATION_STOPPED || fig->animation_state == ANIMATION_PAUSED)
        return 0;
    // A clock that is not a number gives no time to measure a step by.
    if (!std::isfinite(now))
        return 0;
    int moved = 0;
    for (int32_t i = 0; i < fig->animated_count; ++i) {
        FigObject* obj = fig->animated_objects[i];
        AnimationRecord* r = animation_of(obj);
        if (!r || !(obj->state & STATE_ANIMATED))
            continue;
        // An object away from the current page waits, and takes the clock
        // afresh when it comes back, so that it does not jump.
        if (!fig_object_on_layer_with_flags(fig, obj, 0)) {
            restart_of(r) = 1;
            continue;
        }
        if (restart_of(r) || fig->animation_state == ANIMATION_STARTING) {
            restart_of(r) = 0;
            last_step_of(r) = now;
            continue;
        }
        moved |= step_running(obj, r, now);
    }
    fig->animation_state = ANIMATION_RUNNING;
    return moved;
}

int fig_shift_animation_clock(Figure* fig, double offset)
{
    if (!fig || !std::isfinite(offset))
        return 0;
    for (int32_t i = 0; i < fig->animated_count; ++i)
        if (AnimationRecord* r = animation_of(fig->animated_objects[i]))
            last_step_of(r) += offset;
    return 1;
}
