#include "kernel/coordsys_access.h"

#include <initializer_list>

namespace {

bool refuse(double* a, double* b, double* c, double* d)
{
    for (double* v : {a, b, c, d})
        if (v)
            *v = -1.0;
    return false;
}

}  // namespace

bool fig_coordsystem_clip_box(FigObject*, Figure*, double* x0, double* y0, double* x1, double* y1)
{
    return refuse(x0, y0, x1, y1);
}

bool obj_coordsystem_clip_rect(FigObject*, Figure*, double* x_min, double* y_min, double* x_max, double* y_max)
{
    return refuse(x_min, y_min, x_max, y_max);
}
