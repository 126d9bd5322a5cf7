#include "tools/pointer_handlers.h"

#include <cstring>

#include "kernel/figure.h"

// The least the callers need until the handlers are built in full.

int fig_pointer_press(int32_t button, int32_t modifiers, double x, double y, Figure* fig)
{
    if (!fig || fig->pointer.down)
        return 0;
    fig->pointer.down = 1;
    fig->pointer.button = button;
    fig->pointer.pressModifiers = modifiers;
    fig->pointer.x = fig->pointer.pressX = x;
    fig->pointer.y = fig->pointer.pressY = y;
    return 1;
}

int fig_pointer_move(Figure* fig, int32_t modifiers, double x, double y)
{
    if (!fig)
        return 0;
    fig->pointer.x = x;
    fig->pointer.y = y;
    fig->pointer.modifiers = modifiers;
    fig->pointer.inView = 1;
    return 1;
}

int fig_pointer_release(Figure* fig, double, double)
{
    if (!fig || !fig->pointer.down)
        return 0;
    fig->pointer.down = 0;
    return 1;
}

bool fig_pointer_guard(Figure*, double, double)
{
    return false;
}

int fig_pointer_reset(Figure* fig, int keep_position, int keep_rotation_hint)
{
    if (!fig)
        return 0;
    const PointerState old = fig->pointer;
    std::memset(&fig->pointer, 0, sizeof fig->pointer);
    if (keep_position) {
        fig->pointer.x = old.x;
        fig->pointer.y = old.y;
        fig->pointer.inView = old.inView;
        fig->pointer.modifiers = old.modifiers;
    }
    if (keep_rotation_hint)
        fig->pointer.rotationHint = old.rotationHint;
    fig->pointer.cursor = 1;
    return 1;
}
