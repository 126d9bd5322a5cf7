#include "tools/drag.h"

#include "kernel/figure.h"

bool fig_drag_move_objects(Figure*, int32_t, const Vec2*)
{
    return false;
}

bool fig_drag_move_pieces(Figure*, int32_t, const Vec2*)
{
    return false;
}
