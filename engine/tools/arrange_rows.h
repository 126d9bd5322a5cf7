// Shared pieces of the families' arrangement hooks: the two ways a widget
// spans its box about its position, and the shifted position a move sets.
#pragma once

#include <cmath>

#include "kernel/geometry/geo_types.h"

// A widget anchored at its top left corner: it hangs below its position.
inline int arrange_box_top_left(Vec2 p, double w, double h, WorldRect* out)
{
    *out = {p.x, p.y - h, p.x + w, p.y};
    return 1;
}

// A widget centred on its position.
inline int arrange_box_centred(Vec2 p, double w, double h, WorldRect* out)
{
    *out = {p.x - w / 2.0, p.y - h / 2.0, p.x + w / 2.0, p.y + h / 2.0};
    return 1;
}

// p moved by v; false when the sum overflows, so that no setter stores an
// infinite position.
inline bool arrange_shift(Vec2* p, Vec2 v)
{
    p->x += v.x;
    p->y += v.y;
    return std::isfinite(p->x) && std::isfinite(p->y);
}
