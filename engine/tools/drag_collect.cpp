#include "tools/drag.h"

#include "kernel/figure.h"

int fig_drag_collect_moved(Figure* fig, int32_t depth, int32_t count, FigObject* const* objects, DragList* out,
                           DragLineInfo* line_info)
{
    (void)depth;
    (void)line_info;
    if (!fig || !out)
        return 0;
    for (int32_t i = 0; i < count; ++i)
        drag_list_add(out, objects[i]);
    return 1;
}

int fig_drag_normalize_lists(Figure* fig)
{
    return fig ? 1 : 0;
}
