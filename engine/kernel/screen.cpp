/*
 * Converts between view pixels and world units, and carries pointer positions and points through
 * the host's 3D view when one is shown. The 2D transform rests on the figure's zoom, pixels per
 * unit and origin, and the 3D paths use it on both sides of the host's hooks, which work in screen
 * pixels. Pointer handling also writes the figure's last pointer position and, on request, the
 * last view ray. The snapping functions at the end stand apart and round a value in place.
 */
#include "kernel/screen.h"

#include <cmath>
#include <limits>

#include "kernel/figure_layers.h"
#include "kernel/figure.h"

namespace {

const double kAngleStep = 0.2617993877991494; // 15 degrees

// Pixels per world unit along an axis; 0 when the figure has no usable
// scale, which would make the inverse a division by zero.
double axis_scale(const Figure* fig, char axis)
{
    double s = fig->zoom * (axis == 'x' ? fig->px_per_unit_x : fig->px_per_unit_y);
    return std::isfinite(s) && s != 0.0 ? s : 0.0;
}

// The bounds are one wider than int32_t and exclusive because the caller's cast truncates:
// 2147483647.9 still becomes 2147483647. NaN fails both comparisons, so it never reaches the cast.
bool fits_pixels(double v)
{
    return v > static_cast<double>(std::numeric_limits<int32_t>::min()) - 1.0 &&
           v < static_cast<double>(std::numeric_limits<int32_t>::max()) + 1.0;
}

} // namespace

int fig_screen_to_world(Figure* fig, double* out, char axis, double screen)
{
    if (out)
        *out = 0.0;
    if (!fig || !out)
        return 0;
    char a = axis == 'x' ? 'x' : 'y';
    double s = axis_scale(fig, a);
    if (s == 0.0)
        return 0;
    // With zoom 2, 50 pixels per unit and y_down, s is 100, so screen y 200 under an origin of 300
    // gives (300 - 200) / 100 = 1.
    if (a == 'x')
        *out = (screen - fig->screen_origin_x) / s;
    else if (fig->y_down)
        *out = (fig->screen_origin_y - screen) / s;
    else
        *out = (screen - fig->screen_origin_y) / s;
    return 1;
}

int fig_screen_to_world_int(char axis, double* out, Figure* fig, int32_t screen)
{
    return fig_screen_to_world(fig, out, axis, static_cast<double>(screen));
}

int fig_world_to_screen(Figure* fig, double* out, char axis, double world)
{
    if (out)
        *out = 0.0;
    if (!fig || !out)
        return 0;
    // No division here, so a figure without scale still gets an answer, the origin itself when the
    // scale is 0. Only the way back to world units fails.
    if (axis == 'x')
        *out = fig->zoom * world * fig->px_per_unit_x + fig->screen_origin_x;
    else if (fig->y_down)
        *out = fig->screen_origin_y - fig->zoom * world * fig->px_per_unit_y;
    else
        *out = fig->screen_origin_y + fig->zoom * world * fig->px_per_unit_y;
    return 1;
}

namespace {

typedef int (*AxisConversion)(Figure* fig, double* out, char axis, double value);

int convert_point(AxisConversion convert, double x, double y, Figure* fig, Vec2* out)
{
    if (!out)
        return 0;
    // Both axes are converted before the test, so that both outputs are written even when one
    // conversion fails.
    int ok_x = convert(fig, &out->x, 'x', x);
    int ok_y = convert(fig, &out->y, 'y', y);
    return ok_x && ok_y ? 1 : 0;
}

} // namespace

int fig_screen_point_to_world(double x, double y, Figure* fig, Vec2* out)
{
    return convert_point(fig_screen_to_world, x, y, fig, out);
}

int fig_world_point_to_screen(double x, double y, Figure* fig, Vec2* out)
{
    return convert_point(fig_world_to_screen, x, y, fig, out);
}

int fig_pixels_to_length(double* out, Figure* fig, int32_t pixels)
{
    if (out)
        *out = 0.0;
    if (!out || !fig)
        return 0;
    // Lengths use the x scale alone, so the sign of the result follows that scale.
    double s = axis_scale(fig, 'x');
    if (s == 0.0)
        return 0;
    *out = pixels / s;
    return 1;
}

int fig_get_page_rect(double* x_min, double* x_max, double* y_min, double* y_max, Figure* fig)
{
    if (!x_min || !x_max || !y_min || !y_max || !fig)
        return 0;
    double r[4];
    // This calls the two-argument overload, which fills the array as x min, y min, x max, y max,
    // unlike the parameter order here.
    if (fig_get_page_rect(fig, r) != 1)
        return 0;
    *x_min = r[0];
    *y_min = r[1];
    *x_max = r[2];
    *y_max = r[3];
    return 1;
}

int fig_pointer_to_plane(double* out_x, double screen_x, double screen_y, int record, Figure* fig,
                         double* out_y)
{
    if (!out_x || !out_y || !fig)
        return 0;
    if (!fig->view_3d) {
        *out_x = screen_x;
        *out_y = screen_y;
        if (record) {
            fig->last_ray_near = Vec3{0.0, 0.0, 0.0};
            fig->last_ray_far = Vec3{0.0, 0.0, 0.0};
        }
    } else {
        Vec3 n{}, f{};
        if (!fig->document_hooks.unproject_ray ||
            fig->document_hooks.unproject_ray(fig, screen_x, screen_y, &n, &f) != 1)
            return 0;
        // A ray level with the ground never meets it.
        double rise = f.z - n.z;
        // Leaving here, before anything is written, keeps the outputs, the recorded ray and the
        // last pointer as they were.
        if (rise == 0.0 || !std::isfinite(rise))
            return 0;
        if (n.x == f.x && n.y == f.y) {
            // Looking straight down the pointer is over its own place: taken
            // as it is, since a round trip through the page would move it by
            // a rounding, enough to cross the drag threshold.
            *out_x = screen_x;
            *out_y = screen_y;
        } else {
            // Height along the ray is n.z + u * rise, which is 0 at u = -t. For n = (0, 0, 10) and
            // f = (4, 0, -10), rise is -20 and t is -0.5, so ground.x = 0 + 0.5 * 4 = 2.
            double t = n.z / rise;
            Vec2 ground{n.x - t * (f.x - n.x), n.y - t * (f.y - n.y)};
            *out_x = fig->zoom * ground.x * fig->px_per_unit_x + fig->screen_origin_x;
            fig_world_to_screen(fig, out_y, 'y', ground.y);
        }
        if (record) {
            fig->last_ray_near = n;
            fig->last_ray_far = f;
        }
    }
    // These hold the raw pointer in world units, not the ground point just found. The answers are
    // ignored: without a scale both become 0 and the call still succeeds.
    fig_screen_to_world(fig, &fig->last_pointer_x, 'x', screen_x);
    fig_screen_to_world(fig, &fig->last_pointer_y, 'y', screen_y);
    return 1;
}

int fig_pointer_to_ground(Figure* fig, double screen_x, double screen_y, Vec2* out)
{
    if (!fig || !out)
        return 0;
    // fig_pointer_to_plane overwrites the last pointer on success, so it is saved and put back
    // around the call. Passing 0 for record leaves the stored ray alone.
    const double kept_x = fig->last_pointer_x, kept_y = fig->last_pointer_y;
    Vec2 at = {screen_x, screen_y};
    if (!fig_pointer_to_plane(&at.x, screen_x, screen_y, 0, fig, &at.y))
        at = Vec2{screen_x, screen_y};
    fig->last_pointer_x = kept_x;
    fig->last_pointer_y = kept_y;
    return fig_screen_point_to_world(at.x, at.y, fig, out);
}

namespace {

// Where the host's 3D view shows the world point lifted by the given pixels,
// in screen pixels.
int project_through_host(Figure* fig, double x, double y, double lift, double* sx, double* sy)
{
    if (!fig->document_hooks.project_point)
        return 0;
    Vec2 screen{};
    fig_world_point_to_screen(x, y, fig, &screen);
    return fig->document_hooks.project_point(fig, screen.x, screen.y, lift, sx, sy) == 1 ? 1 : 0;
}

} // namespace

int fig_project_point(Vec2* point, Figure* fig)
{
    if (!point || !fig)
        return 0;
    if (!fig->view_3d)
        return 1;
    double sx = 0.0, sy = 0.0;
    Vec2 world{};
    // The result goes through a local, so a failed projection or conversion leaves the caller's
    // point unchanged.
    if (!project_through_host(fig, point->x, point->y, 0.0, &sx, &sy) ||
        !fig_screen_point_to_world(sx, sy, fig, &world))
        return 0;
    *point = world;
    return 1;
}

int fig_project_point3(double x, double y, double height, Vec2* out, Figure* fig)
{
    if (!out || !fig)
        return 0;
    if (!fig->view_3d)
        return 1;
    double sx = 0.0, sy = 0.0;
    // The hook takes the lift in pixels, scaled as along x: height 2 at zoom 1.5 and 40 pixels per
    // unit is 120.
    if (!project_through_host(fig, x, y, height * fig->zoom * fig->px_per_unit_x, &sx, &sy))
        return 0;
    // Whole pixels, truncated toward zero; a position beyond them is no answer.
    if (!fits_pixels(sx) || !fits_pixels(sy))
        return 0;
    Vec2 world{};
    if (!fig_screen_to_world_int('x', &world.x, fig, static_cast<int32_t>(sx)) ||
        !fig_screen_to_world_int('y', &world.y, fig, static_cast<int32_t>(sy)))
        return 0;
    *out = world;
    return 1;
}

int fig_get_view_params(Figure* fig, double* first, double* second)
{
    if (first)
        *first = 0.0;
    if (second)
        *second = 0.0;
    if (!fig)
        return 0;
    if (!fig->view_3d)
        return 1;
    // The hook fills a local pair, so when it fails the outputs keep the zeros set above.
    double values[2] = {0.0, 0.0};
    if (!fig->document_hooks.view_params || fig->document_hooks.view_params(fig, values) != 1)
        return 0;
    if (first)
        *first = values[0];
    if (second)
        *second = values[1];
    return 1;
}

int fig_snap_angle_15(double* angle, Figure* /*fig*/, int flags)
{
    // The angle is in radians. For 0.7, 0.7 / 0.2618 is about 2.67, adding 0.5 and flooring gives
    // 3, and the result is about 0.785, or 45 degrees.
    if (!angle || !(flags & 1))
        return 0;
    *angle = std::floor(*angle / kAngleStep + 0.5) * kAngleStep;
    return 1;
}

int fig_snap_to_grid_step(Figure* fig, Vec2* point, int flags)
{
    if (!fig || !point)
        return 0;
    // snap_disabled wins over both the flag and the figure's own setting.
    if (!((flags & 1) || fig->snap_to_grid) || fig->snap_disabled != 0)
        return 0;
    double step = fig->grid_step > 0.0 ? fig->grid_step : 0.5;
    // Rounds to the nearest multiple, halves going up: with step 0.5, 1.3 gives floor(2.6 + 0.5) =
    // 3 and so 1.5, while -0.25 gives 0.
    point->x = std::floor(point->x / step + 0.5) * step;
    point->y = std::floor(point->y / step + 0.5) * step;
    return 1;
}
