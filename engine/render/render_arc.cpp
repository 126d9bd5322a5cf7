#include "render/render_arc.h"

int render_points_append(int32_t*, int32_t, const double*, int32_t*, double**)
{
    return 0;
}

int render_bezier_flatten(Figure*, const double*, int32_t, int32_t*, int32_t*, double**)
{
    return 0;
}

int render_arc_points(const Vec2*, Figure*, const Vec2*, const Vec2*, int32_t*, int32_t*, double**, double, double,
                      double)
{
    return 0;
}

int render_arc(const Vec2*, Figure*, const Vec2*, const Vec2*, int, int, const DrawStyle*, double, double, double)
{
    return 0;
}

int render_full_circle(double, const Vec2*, Figure*, const DrawStyle*)
{
    return 0;
}

int render_full_circle_polylines(const Vec2*, Figure*, const DrawStyle*, double)
{
    return 0;
}
