#include "tools/drag.h"

#include "kernel/figure.h"

bool tool_object_rotatable(Figure*, FigObject*)
{
    return false;
}

FigObject* fig_drag_choose_object(Figure*, FigObject* const* candidates, int32_t count)
{
    return candidates && count > 0 ? candidates[0] : nullptr;
}

int fig_drag_merge_coincident(FigObject**, int32_t*)
{
    return 1;
}
