#include "kernel/figure_bounds.h"

#include <cmath>

#include "kernel/accessors.h"
#include "kernel/coordsys_access.h"
#include "kernel/dispatch.h"
#include "kernel/family_services.h"
#include "kernel/figure.h"
#include "kernel/figure_layers.h"
#include "kernel/figure_state.h"
#include "kernel/geometry/geo_plane.h"
#include "kernel/kind_table.h"
#include "kernel/object_list.h"
#include "kernel/screen.h"
#include "kernel/setters.h"

namespace {

// Objects are emitted against the page widened by this many page sizes on
// each side: far beyond the largest canvas the host scrolls over, so that
// anything a drawn form reaches to the edge of it has no end worth fitting.
const double kReachPages = 20.0;

// A growing box in figure units; empty until the first point.
struct Box {
    bool empty = true;
    double x_min = 0, y_min = 0, x_max = 0, y_max = 0;

    void add(double x, double y)
    {
        if (!std::isfinite(x) || !std::isfinite(y))
            return;
        if (empty) {
            x_min = x_max = x;
            y_min = y_max = y;
            empty = false;
            return;
        }
        x_min = std::fmin(x_min, x);
        x_max = std::fmax(x_max, x);
        y_min = std::fmin(y_min, y);
        y_max = std::fmax(y_max, y);
    }
    void add(const Box& other)
    {
        if (!other.empty) {
            add(other.x_min, other.y_min);
            add(other.x_max, other.y_max);
        }
    }
};

struct Collect {
    WorldRect reach;
    double edge_tolerance;
    Box box;           // the object being measured
    bool unbounded;    // its drawn form was cut by the reach
};

bool on_reach_edge(const Collect& c, double x, double y)
{
    const WorldRect& r = c.reach;
    const double t = c.edge_tolerance;
    return std::fabs(x - r.x_min) <= t || std::fabs(x - r.x_max) <= t || std::fabs(y - r.y_min) <= t ||
           std::fabs(y - r.y_max) <= t;
}

void add_point(Collect* c, double x, double y)
{
    if (on_reach_edge(*c, x, y))
        c->unbounded = true;
    c->box.add(x, y);
}

bool angle_within(double angle, double start, double end)
{
    const double turn = 2 * M_PI;
    double sweep = std::fmod(end - start, turn);
    if (sweep < 0)
        sweep += turn;
    double offset = std::fmod(angle - start, turn);
    if (offset < 0)
        offset += turn;
    return offset <= sweep;
}

// A visible arc runs counterclockwise between its two crossings: its box
// holds the ends and every quarter-turn point that it passes.
void add_arc(Collect* c, const Vec2& centre, double radius, const GeoCrossings& arcs, int32_t i)
{
    add_point(c, arcs.points[i].x, arcs.points[i].y);
    add_point(c, arcs.points[i + 1].x, arcs.points[i + 1].y);
    for (int quarter = 0; quarter < 4; ++quarter) {
        const double angle = quarter * M_PI / 2;
        if (angle_within(angle, arcs.params[i], arcs.params[i + 1]))
            c->box.add(centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle));
    }
}

// Circles in a coordinate system are emitted in the system's frame, which
// the box does not follow: they count by the rest of their geometry only.
void add_round(Collect* c, FigObject* obj, const ObjGeometry* geom)
{
    if (obj_get_first_coordsystem(obj))
        return;
    const Vec2 centre{geom->values[0], geom->values[1]};
    const double radius = geom->values[2];
    if (geom->crossings.count == -1 && !(geom->point_count > 0)) {
        c->box.add(centre.x - radius, centre.y - radius);
        c->box.add(centre.x + radius, centre.y + radius);
        return;
    }
    for (int32_t i = 0; i + 1 < geom->crossings.count; i += 2)
        add_arc(c, centre, radius, geom->crossings, i);
}

void add_geometry(Collect* c, FigObject* obj, const ObjGeometry* geom)
{
    if (geom->unbounded) {
        c->unbounded = true;
        return;
    }
    if (obj_is_circle(obj) || obj_is_circle_sector(obj) || obj_is_anglemark(obj))
        add_round(c, obj, geom);
    else
        for (int32_t i = 0; i < geom->crossings.count; ++i)
            add_point(c, geom->crossings.points[i].x, geom->crossings.points[i].y);
    for (int32_t i = 0; geom->points && i < geom->point_count; ++i)
        add_point(c, geom->points[2 * i], geom->points[2 * i + 1]);
}

int collect_geometry(FigObject* obj, int32_t phase, const ObjGeometry* geom, void* user_data)
{
    Collect* c = static_cast<Collect*>(user_data);
    if (phase == GEOM_EMIT && geom)
        add_geometry(c, obj, geom);
    return 1;
}

// Texts, buttons and images have frames rather than drawn geometry; a text
// frame hangs down from its anchor, a button's is centred on it.
bool add_frame(Collect* c, FigObject* obj)
{
    Vec2 at{};
    double w = 0, h = 0;
    if (obj_is_text(obj)) {
        if (obj_get_text_position(obj, &at) && obj_get_text_size(obj, &w, &h)) {
            c->box.add(at.x, at.y);
            c->box.add(at.x + w, at.y - h);
        }
        return true;
    }
    if (obj_is_button(obj)) {
        double x0, y0, x1, y1;
        if (kFamilyServices.button && kFamilyServices.button->box(obj, &x0, &y0, &x1, &y1)) {
            c->box.add(x0, y0);
            c->box.add(x1, y1);
        }
        return true;
    }
    if (obj_is_media(obj)) {
        Vec2 quad[4];
        if (obj_get_media_corners(obj, quad))
            for (const Vec2& corner : quad)
                c->box.add(corner.x, corner.y);
        return true;
    }
    return false;
}

bool is_drawn(Figure* fig, FigObject* obj)
{
    if (!obj_is_defined(obj) || obj_is_ghost(fig, obj))
        return false;
    if (obj_is_composite(obj) && obj->composite)
        return false;
    return !fig_object_is_hidden(fig, obj) || fig->revealed;
}

// The box of one object in figure units; empty when it has none.
Box object_box(FigObject* obj, const Collect& frame)
{
    Collect c = frame;
    if (!add_frame(&c, obj))
        obj_emit_geometry(obj, &c.reach, collect_geometry, &c);
    return c.unbounded ? Box{} : c.box;
}

Collect reach_around_page(Figure* fig)
{
    double page[4];
    fig_get_page_rect(fig, page);
    const double w = page[2] - page[0], h = page[3] - page[1];
    Collect c{};
    c.reach = WorldRect{page[0] - kReachPages * w, page[1] - kReachPages * h, page[2] + kReachPages * w,
                        page[3] + kReachPages * h};
    c.edge_tolerance = 1e-9 * (std::fabs(w) + std::fabs(h)) * (2 * kReachPages + 1);
    return c;
}

void to_view(Figure* fig, const Box& box, double* x_min, double* y_min, double* x_max, double* y_max)
{
    Vec2 a{}, b{};
    fig_world_point_to_screen(box.x_min, box.y_min, fig, &a);
    fig_world_point_to_screen(box.x_max, box.y_max, fig, &b);
    *x_min = std::fmin(a.x, b.x);
    *x_max = std::fmax(a.x, b.x);
    *y_min = std::fmin(a.y, b.y);
    *y_max = std::fmax(a.y, b.y);
}

}  // namespace

int fig_get_layer_bounds(Figure* fig, int32_t layer, double* out_x_min, double* out_y_min, double* out_x_max,
                         double* out_y_max)
{
    if (!fig || !out_x_min || !out_y_min || !out_x_max || !out_y_max)
        return 0;
    *out_x_min = *out_y_min = *out_x_max = *out_y_max = 0;
    if (!fig->objects)
        return 1;
    const Collect frame = reach_around_page(fig);
    Box all;
    for (FigObject* obj = fig->objects->first; obj; obj = obj->next)
        if (obj_in_layer(obj, layer) && is_drawn(fig, obj))
            all.add(object_box(obj, frame));
    if (!all.empty)
        to_view(fig, all, out_x_min, out_y_min, out_x_max, out_y_max);
    return 1;
}
