/*
 * Neither grid routine draws anything: both ignore their arguments and return 0.
 */
#include "render/render_grid.h"

int render_grid(Figure*, FigObject*, const DrawStyle*, const double*)
{
    return 0;
}

int32_t render_grid_lines(const Vec2*, const Vec2*, const Vec2*, const double*, const DrawStyle*, Figure*,
                          const double*)
{
    return 0;
}
