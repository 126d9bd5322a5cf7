// The general intersection solver arrives with its own module; until then no
// pair of objects carries an intersection point.

#include "kernel/kinds/intersection.h"

int obj_inters_pair_valid(FigObject* /*a*/, FigObject* /*b*/)
{
    return 0;
}

int obj_inters_choose_index(FigObject* /*point*/, const Vec2* /*position*/, FigObject** out_existing)
{
    if (out_existing)
        *out_existing = nullptr;
    return 0;
}
