#include "tools/tool_hover.h"

#include "kernel/figure.h"
#include "tools/pointer_handlers.h"

int tool_refresh_hover(Figure* fig, int32_t modifiers)
{
    if (!fig)
        return 0;
    PointerState& p = fig->pointer;
    p.refresh = 1;
    const int answer = fig_pointer_move(fig, modifiers < 0 ? p.modifiers : modifiers, p.x, p.y);
    p.refresh = 0;
    return answer;
}
