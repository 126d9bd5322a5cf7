#include "tools/drag.h"

#include "kernel/figure.h"

bool fig_drag_rotate(Figure*, int32_t, const Vec2*)
{
    return false;
}

int fig_drag_copy_template(Figure*)
{
    return 0;
}

bool fig_drag_handle_alt_cursor(FigObject*, Figure*)
{
    return false;
}

int fig_show_valuation_marker(Figure*, FigObject*)
{
    return 0;
}
