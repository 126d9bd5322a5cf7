#include "kernel/coordsys_access.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "kernel/dispatch.h"
#include "kernel/figure.h"
#include "kernel/graph.h"
#include "kernel/kind_table.h"
#include "kernel/kinds/grid.h"

namespace {

bool refuse(double* a, double* b, double* c, double* d)
{
    for (double* v : {a, b, c, d})
        if (v)
            *v = -1.0;
    return false;
}

// Boxes sit in screen space, and grids, axes and texts of a system mark its
// edge: none of them is cut at the grid.
bool never_clipped(FigObject* obj)
{
    return obj_is_text(obj) || obj_is_widget(obj) || obj_kind_has(obj, TRAIT_STANDS_FOR_SYSTEM) ||
           obj_is_coordsystem_axis(obj);
}

// The object's first coordinate system when that one clips; a point the
// system is built on stays whole, as it lies in the system it defines.
FigObject* clipping_system(FigObject* obj)
{
    FigObject* system = obj_get_first_coordsystem(obj);
    if (!system || !obj_get_coordsystem_clip(system))
        return nullptr;
    if (obj_is_point(obj) && obj_depends_on(system, obj))
        return nullptr;
    return system;
}

// The grid's rectangle as x min, y min, x max, y max; false unless it has
// a positive, finite size.
bool grid_rect(FigObject* system, double* rect)
{
    FigObject* grid = obj_find_grid(system);
    Vec2 corner = {};
    double width = 0.0, height = 0.0;
    if (!obj_get_grid_position(grid, &corner) || !obj_get_grid_size(grid, &width, &height))
        return false;
    if (!(width > 0.0) || !(height > 0.0) || !std::isfinite(corner.x) || !std::isfinite(corner.y) ||
        !std::isfinite(width) || !std::isfinite(height))
        return false;
    rect[0] = corner.x;
    rect[1] = corner.y - height;
    rect[2] = corner.x + width;
    rect[3] = corner.y;
    return true;
}

bool page_is_set(const Figure* fig)
{
    const double* r = fig->page_rect;
    return r[0] != 0.0 || r[1] != 0.0 || r[2] != 0.0 || r[3] != 0.0;
}

// Each side moved into the page, so that a grid beside the page leaves an
// empty rectangle on the page's edge rather than a reversed one.
void clamp_into_page(const Figure* fig, double* rect)
{
    const double* page = fig->page_rect;
    for (int i = 0; i < 4; ++i) {
        int axis = i % 2;
        rect[i] = std::min(std::max(rect[i], page[axis]), page[axis + 2]);
    }
}

}  // namespace

bool fig_coordsystem_clip_box(FigObject* obj, Figure* fig, double* x0, double* y0, double* x1, double* y1)
{
    if (!obj || !fig || !x0 || !y0 || !x1 || !y1)
        return refuse(x0, y0, x1, y1);
    // Most objects lie in no system: the cached answer settles them before
    // any question about their kind (every pick asks this of each object).
    if (!obj_get_first_coordsystem(obj) || never_clipped(obj))
        return refuse(x0, y0, x1, y1);
    FigObject* system = clipping_system(obj);
    double rect[4];
    if (!system || !grid_rect(system, rect))
        return refuse(x0, y0, x1, y1);
    if (page_is_set(fig))
        clamp_into_page(fig, rect);
    *x0 = rect[0];
    *y0 = rect[1];
    *x1 = rect[2];
    *y1 = rect[3];
    return true;
}

bool obj_coordsystem_clip_rect(FigObject* obj, Figure* fig, double* x_min, double* y_min, double* x_max,
                               double* y_max)
{
    return fig_coordsystem_clip_box(obj, fig, x_min, y_min, x_max, y_max);
}
