/*
 * Maps points between view pixels and figure units, converts lengths to pixels, sets the zoom and
 * hands out the view settings. The two point conversions take their scales from one helper, so
 * they refuse the same views, and they write no output until every check has passed. A new zoom is
 * stored before the pointer is moved, because the pointer has to be placed in the view as changed.
 */
#include "kernel/figure_view.h"

#include <cmath>
#include <limits>

#include "kernel/figure.h"
#include "kernel/screen.h"

namespace {

// Pixels per unit along both axes, or false when the view cannot be
// inverted.
bool view_scales(const Figure* fig, double* sx, double* sy)
{
    *sx = fig->zoom * fig->px_per_unit_x;
    *sy = fig->zoom * fig->px_per_unit_y;
    return std::isfinite(*sx) && std::isfinite(*sy) && *sx != 0.0 && *sy != 0.0;
}

// floor(v + 0.5) as a 32-bit pixel, or false beyond that range (and for NaN).
bool round_pixel(double v, int64_t* out)
{
    // Halves go up on both sides of zero: 2.5 gives 3 and -2.5 gives -2.
    double r = std::floor(v + 0.5);
    // The range test is negated because NaN fails both comparisons and must end up refused, before
    // the cast below.
    if (!(r >= static_cast<double>(std::numeric_limits<int32_t>::min()) &&
          r <= static_cast<double>(std::numeric_limits<int32_t>::max())))
        return false;
    *out = static_cast<int64_t>(r);
    return true;
}

bool fits_int32(int64_t v)
{
    return v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max();
}

}  // namespace

int fig_view_to_figure(Figure* fig, double view_x, double view_y, double* out_x, double* out_y)
{
    double sx, sy;
    if (!fig || !view_scales(fig, &sx, &sy))
        return 0;
    // The flip comes before the origin is subtracted: with height 600, origin y 300 and view y
    // 100, v is 500, which is 200 pixels above the origin.
    double v = fig->y_down ? fig->view_height - view_y : view_y;
    if (out_x)
        *out_x = (view_x - fig->screen_origin_x) / sx;
    if (out_y)
        *out_y = (v - fig->screen_origin_y) / sy;
    return 1;
}

int fig_figure_to_view(Figure* fig, double x, double y, int32_t* out_x, int32_t* out_y)
{
    double sx, sy;
    if (!fig || !view_scales(fig, &sx, &sy))
        return 0;
    int64_t vx, w;
    if (!round_pixel(sx * x + fig->screen_origin_x, &vx) || !round_pixel(sy * y + fig->screen_origin_y, &w))
        return 0;
    // The row is rounded first and flipped after: at height 100, 10.5 becomes 11 and then 89,
    // where rounding 89.5 would give 90. The subtraction is done in 64 bits because a far negative
    // row can push the result past 32 bits.
    int64_t vy = fig->y_down ? static_cast<int64_t>(fig->view_height) - w : w;
    if (!fits_int32(vy))
        return 0;
    if (out_x)
        *out_x = static_cast<int32_t>(vx);
    if (out_y)
        *out_y = static_cast<int32_t>(vy);
    return 1;
}

int fig_scale_to_pixels(Figure* fig, double length_x, double length_y, int32_t* out_x, int32_t* out_y)
{
    if (!fig)
        return 0;
    int64_t px, py;
    // The zoom is left out on purpose here, so a zoom of 0 is no obstacle, and a scale of 0 just
    // gives 0 pixels.
    if (!round_pixel(fig->px_per_unit_x * length_x, &px) || !round_pixel(fig->px_per_unit_y * length_y, &py))
        return 0;
    if (out_x)
        *out_x = static_cast<int32_t>(px);
    if (out_y)
        *out_y = static_cast<int32_t>(py);
    return 1;
}

int fig_set_zoom(Figure* fig, double zoom)
{
    // NaN fails the comparison; positive infinity passes it and is caught by the second test.
    if (!fig || !(zoom >= 0.001) || !std::isfinite(zoom))
        return 0;
    fig->zoom = zoom;
    // The result is ignored: a pointer outside the view does not make the zoom change fail.
    fig_pointer_follow_view(fig);
    return 1;
}

int fig_pointer_follow_view(Figure* fig)
{
    if (!fig || !fig->pointer.inView)
        return 0;
    Vec2 screen;
    if (!fig_world_point_to_screen(fig->last_pointer_x, fig->last_pointer_y, fig, &screen))
        return 0;
    fig->pointer.x = screen.x;
    fig->pointer.y = screen.y;
    double plane_x, plane_y;
    // Both plane outputs are dropped; the call is made for the figure point it records.
    fig_pointer_to_plane(&plane_x, screen.x, screen.y, 1, fig, &plane_y);
    return 1;
}

int fig_get_zoom(Figure* fig, double* out)
{
    if (!fig || !out)
        return 0;
    *out = fig->zoom;
    return 1;
}

int fig_get_origin(Figure* fig, int32_t* out_x, int32_t* out_y)
{
    if (!fig)
        return 0;
    if (out_x)
        *out_x = fig->screen_origin_x;
    if (out_y)
        *out_y = fig->screen_origin_y;
    return 1;
}

int fig_get_pixels_per_unit(Figure* fig, double* out_x, double* out_y)
{
    if (!fig)
        return 0;
    if (out_x)
        *out_x = fig->px_per_unit_x;
    if (out_y)
        *out_y = fig->px_per_unit_y;
    return 1;
}

int fig_get_document(DocRecord** out, Figure* fig)
{
    if (!out || !fig)
        return 0;
    *out = fig->document;
    return 1;
}
