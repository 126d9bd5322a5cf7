/*
 * Turns the pointer's position at successive ticks into a smoothed speed and reports once when it
 * settles. Each tick measures the move since the stored position, feeds the sample arrays in the
 * figure's PointerState, then stores the present position and time for the next tick, so sampling
 * must come before those are overwritten.
 */
#include "document/pointer_speed.h"

#include <cmath>

#include "kernel/figure.h"
#include "kernel/screen.h"
#include "tools/tool_hover.h"

namespace {

enum { SAMPLES = 4 };

// The pointer's view position in figure units, where it appears on the page.
bool figure_point(Figure* fig, double x, double y, Vec2* out)
{
    if (!fig_screen_point_to_world(x, y, fig, out))
        return false;
    fig_project_point(out, fig);
    return true;
}

void push_sample(double* samples, double value)
{
    for (int i = SAMPLES - 1; i > 0; --i)
        samples[i] = samples[i - 1];
    samples[0] = value;
}

double mean(const double* samples)
{
    double sum = 0.0;
    // The weight 0.25 is 1 / SAMPLES, so both must change together.
    for (int i = 0; i < SAMPLES; ++i)
        sum += 0.25 * samples[i];
    return sum;
}

// Returns true when the speed fell to rest in this step.
bool sample_speed(Figure* fig, double dt)
{
    PointerState* p = &fig->pointer;
    Vec2 current, previous;
    // Both positions go through the present view, so scrolling or zooming under a still pointer
    // yields no speed.
    if (!figure_point(fig, p->x, p->y, &current) || !figure_point(fig, p->speedPrevX, p->speedPrevY, &previous))
        return false;
    // dt is negative, old time minus new, and the reversed subtraction cancels that sign.
    push_sample(p->speedSamplesX, (previous.x - current.x) / dt);
    push_sample(p->speedSamplesY, (previous.y - current.y) / dt);
    p->speed = std::hypot(mean(p->speedSamplesX), mean(p->speedSamplesY));
    bool at_rest = std::fabs(p->speed) < 1e-8;
    if (!at_rest)
        p->speedReady = 1;
    // Between the limits the flag holds: at view scale 2, speed 2 gives 4 and sets it, while speed
    // 1 gives 2 and keeps it.
    double s = p->speed * fig->view_scale;
    if (!p->fastMove && s > 3.75)
        p->fastMove = 1;
    else if (p->fastMove && s < 1.25)
        p->fastMove = 0;
    return at_rest;
}

}  // namespace

int fig_pointer_speed_tick(Figure* fig, double now)
{
    if (!fig)
        return 0;
    PointerState* p = &fig->pointer;
    // The first tick after a press (time 0) only takes the starting sample.
    double dt = p->eventTime != 0.0 ? (p->eventTime - now) * 0.001 : 0.0;
    bool at_rest = std::fabs(dt) > 1e-8 && sample_speed(fig, dt);
    p->speedPrevX = p->x;
    p->speedPrevY = p->y;
    p->eventTime = now;
    if (!at_rest || !p->speedReady)
        return 0;
    if (p->inView)
        tool_refresh_hover(fig, p->modifiers);
    p->speedReady = 0;
    return 1;
}
