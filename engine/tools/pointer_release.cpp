#include "tools/pointer_handlers.h"

#include "kernel/figure.h"
#include "kernel/figure_state.h"
#include "tools/drag.h"
#include "tools/tool_hover.h"

int fig_pointer_release(Figure* fig, double x, double y)
{
    if (!fig)
        return 0;
    PointerState& p = fig->pointer;
    const bool taken = !fig_pointer_guard(fig, x, y) && p.down;
    if (taken)
        fig_set_hot_all(0, fig);
    fig_hint_clear(fig);
    p = PointerState{};
    p.cursor = 1;
    fig_drag_reset(fig);
    return taken ? 1 : 0;
}

