// The object step of a drag move. The displacement since the last move is
// first cut so that every moved object can follow it (a point on its
// carrier, a point kept inside its grid or on the page), so that a group
// never tears apart; then each object applies it as its kind and the
// handle taken at the press ask. Points, lines, circles, axes and grids are
// here; the widgets and the press targets in drag_move_widgets.cpp.

#include "tools/drag.h"

#include <cmath>

#include "kernel/accessors.h"
#include "kernel/box_objects.h"
#include "kernel/coordsys_access.h"
#include "kernel/dispatch.h"
#include "kernel/figure.h"
#include "kernel/figure_state.h"
#include "kernel/geometry/geo_plane.h"
#include "kernel/geometry/geo_points.h"
#include "kernel/graph.h"
#include "kernel/kinds/point.h"
#include "kernel/screen.h"
#include "kernel/setters.h"
#include "tools/drag_move_step.h"
#include "tools/pointer_handlers.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kAngleStep = kPi / 12.0;  // 15 degrees
constexpr double kRegionFollow = 0.99;     // share of the squared displacement a region point must follow
constexpr double kGridMinSide = 1.0;       // the left and top sides stay this far from the opposite ones
constexpr double kAxisMinRatio = 0.1;      // a graduation pulled nearer the origin than this is ignored

bool is_point_family(const FigObject* obj)
{
    switch (obj->kind) {
    case KIND_FREE_POINT:
    case KIND_POINT_ON:
    case KIND_POINT_IN:
    case KIND_POLYGON_VERTEX: return true;
    default: return false;
    }
}

bool slides_on_carrier(const FigObject* obj)
{
    return obj->kind == KIND_POINT_ON || obj->kind == KIND_POINT_IN;
}

// The regular polygon that a polygon vertex turns and scales: its point
// (second parent) must be free, or a point in a coordinate system.
FigObject* regular_polygon_of_vertex(FigObject* vertex)
{
    if (vertex->kind != KIND_POLYGON_VERTEX)
        return nullptr;
    FigObject* polygon = obj_parent_at(vertex, 0);
    if (!polygon || polygon->kind != KIND_REGULAR_POLYGON)
        return nullptr;
    FigObject* point = obj_parent_at(polygon, 1);
    if (!point)
        return nullptr;
    if (point->kind == KIND_FREE_POINT)
        return polygon;
    if (point->kind == KIND_POINT_IN && obj_get_coordsystem(obj_parent_at(point, 0)))
        return polygon;
    return nullptr;
}

// The regular polygon whose point is this free point, or null.
FigObject* regular_polygon_of_point(FigObject* point)
{
    for (int32_t i = 0; i < point->dependent_count; ++i) {
        FigObject* dep = point->dependents[i];
        if (dep->kind == KIND_REGULAR_POLYGON && obj_parent_at(dep, 1) == point)
            return dep;
    }
    return nullptr;
}

bool bounded_rect_of(FigObject* grid, WorldRect* rect)
{
    double width = 0.0, height = 0.0;
    Vec2 corners[4];
    if (!obj_get_grid_size(grid, &width, &height) || (width == 0.0 && height == 0.0) ||
        !obj_get_grid_corners(grid, corners))
        return false;
    *rect = drag_quad_bounds(corners);
    return true;
}

Vec2 clamped(Vec2 p, const WorldRect& r)
{
    return Vec2{std::fmin(std::fmax(p.x, r.x_min), r.x_max), std::fmin(std::fmax(p.y, r.y_min), r.y_max)};
}

// What the grids of the point's one-point coordinate systems ask of it: a
// selected grid holds it still, a shown one keeps it inside its rectangle
// (the last such grid's rectangle in *rect).
struct PointGrids {
    bool held;
    bool confined;
    WorldRect rect;
};

PointGrids grids_of_point(Figure* fig, FigObject* point)
{
    PointGrids out{};
    for (int32_t i = 0; i < point->dependent_count; ++i) {
        FigObject* system = point->dependents[i];
        if (system->kind != KIND_COORDSYS_1P || obj_parent_at(system, 0) != point)
            continue;
        FigObject* grid = obj_find_grid(system);
        if (!grid)
            continue;
        if (grid->state & STATE_SELECTED)
            out.held = true;
        else if (!fig_object_is_hidden(fig, grid) && bounded_rect_of(grid, &out.rect))
            out.confined = true;
    }
    return out;
}

// ---- Limiting the displacement --------------------------------------------------------------

// Where a point on a carrier or in a region gets when asked to move by d:
// it is moved, read and put back exactly as it was.
bool try_reach(FigObject* point, Vec2 start, Vec2 d, Vec2* reached)
{
    double t = 0.0, a = 0.0, b = 0.0;
    bool on = point->kind == KIND_POINT_ON;
    if (on ? !obj_point_on_get_parameter(&t, point) : !obj_point_in_get_parameters(point, &b, &a))
        return false;
    Vec2 goal = vec_add(start, d);
    bool ok = obj_move_point(point, &goal, 0) && obj_get_point(point, reached);
    if (on)
        obj_point_on_set_parameter(point, t);
    else
        obj_point_in_set_parameters(point, a, b);
    obj_mark_changed(point);
    return ok;
}

// Cuts d to what an object could follow (r). A region point, or one kept on
// the page, that can follow less than 99% of a diagonal move stops the
// drag rather than sliding along the border. True when limiting ends.
bool follow(Vec2* d, Vec2 r, bool stop_short)
{
    if (stop_short && d->x != 0.0 && d->y != 0.0) {
        double asked = d->x * d->x + d->y * d->y;
        double got = r.x * r.x + r.y * r.y;
        if (got / asked < kRegionFollow) {
            *d = Vec2{0.0, 0.0};
            return true;
        }
    }
    if (std::fabs(r.x) < std::fabs(d->x) || std::fabs(r.y) < std::fabs(d->y))
        *d = r;
    return vec_is_zero(*d);
}

bool page_position_of(FigObject* obj, Vec2* out)
{
    switch (obj->kind) {
    case KIND_FREE_POINT: return obj_get_point(obj, out) != 0;
    case KIND_FREE_MEDIA: return obj_get_media_position(obj, out) != 0;
    case KIND_FREE_MODEL3D: return obj_get_model3_position(obj, out) != 0;
    default: return false;
    }
}

void limit_displacement(MoveStep& s)
{
    Vec2& d = s.delta;
    const DragList& moved = s.drag->moved;
    for (int32_t i = 0; i < moved.count && !vec_is_zero(d); ++i) {
        FigObject* obj = moved.items[i];
        Vec2 position{};
        if (is_point_family(obj) && obj_get_point(obj, &position)) {
            PointGrids grids = grids_of_point(s.fig, obj);
            if (grids.confined)
                d = vec_sub(clamped(vec_add(position, d), grids.rect), position);
            if (slides_on_carrier(obj) && obj_is_defined(obj)) {
                Vec2 reached = position;
                try_reach(obj, position, d, &reached);
                if (follow(&d, vec_sub(reached, position), obj->kind == KIND_POINT_IN))
                    return;
            }
        }
        Vec2 start{};
        if (fig_keeps_in_page(s.fig, obj) && page_position_of(obj, &start)) {
            Vec2 goal = vec_add(start, d);
            if (drag_clamp_to_page(s, obj, &goal) && follow(&d, vec_sub(goal, start), true))
                return;
        }
    }
}

// ---- Points ---------------------------------------------------------------------------------

// A regular polygon follows its dragged vertex by turning and scaling
// about its centre: its point goes where the vertex's turn and distance
// take it. With Shift and a lone vertex the point lands on a multiple of
// 15 degrees.
bool turn_regular_polygon(MoveStep& s, FigObject* polygon, FigObject* vertex)
{
    FigObject* point = obj_parent_at(polygon, 1);
    Vec2 centre{}, at{}, anchor{};
    if (!obj_get_point(obj_parent_at(polygon, 0), &centre) || !obj_get_point(vertex, &at) ||
        !obj_get_point(point, &anchor))
        return false;
    bool alone = s.counts.points == 1;
    Vec2 target = alone ? s.world : vec_add(at, s.delta);
    double turn = 0.0, radius = 0.0;
    if (geo_oriented_angle(&at, &turn, &centre, &target) != 1 || geo_distance(&centre, &radius, &target) != 1)
        return false;
    Vec2 u = vec_sub(anchor, centre);
    if (geo_normalize(&u) != 1)
        return false;
    if (alone && s.shift) {
        double theta = std::atan2(u.y, u.x);
        if (theta < 0.0)
            theta += 2.0 * kPi;
        turn = std::floor((theta + turn) / kAngleStep + 0.5) * kAngleStep - theta;
    }
    geo_rotate_vector(&u, turn);
    Vec2 goal = vec_add(centre, vec_scale(u, radius));
    return obj_move_point(point, &goal, 0) != 0;
}

// A point dragged alone goes to the pointer (a point on a carrier or in a
// region as near as it can); its grids and the page may hold or confine it.
bool move_single_point(MoveStep& s, FigObject* point)
{
    Vec2 target = s.world;
    int32_t mode = s.snapMode;
    PointGrids grids = grids_of_point(s.fig, point);
    if (grids.held)
        return false;
    if (grids.confined) {
        target = drag_snapped(s, target);
        Vec2 inside = clamped(target, grids.rect);
        if (s.shift && (inside.x != target.x || inside.y != target.y))
            return false;
        target = inside;
        mode = 0;
    }
    if (point->kind == KIND_FREE_POINT)
        drag_clamp_to_page(s, point, &target);
    return obj_move_point(point, &target, mode) != 0;
}

bool move_point_by(MoveStep& s, FigObject* point)
{
    if (grids_of_point(s.fig, point).held)
        return false;
    Vec2 position{};
    if (!obj_get_point(point, &position))
        return false;
    Vec2 goal = vec_add(position, s.delta);
    return obj_move_point(point, &goal, 0) != 0;
}

// ---- Circles, lines and axes ----------------------------------------------------------------

bool pull_circle_radius(MoveStep& s, FigObject* circle)
{
    Vec2 centre{};
    double radius = 0.0, reach = 0.0;
    if (!obj_get_circle_center_radius(circle, &centre, &radius) || geo_distance(&centre, &reach, &s.world) != 1)
        return false;
    return obj_set_circle_radius(circle, s.snapMode, reach) != 0;
}

bool is_line_kind(const FigObject* obj)
{
    return obj->kind >= KIND_LINE_POINT_DIR && obj->kind <= KIND_AXIS;
}

// The grabbed graduation follows the pointer along its axis: the axis
// vector is scaled by where the pointer now projects over where the
// graduation stood.
bool scale_axis(MoveStep& s, FigObject* axis)
{
    const double start = s.drag->handles.axisStart;
    Vec2 a{}, origin{};
    if (start == 0.0 || !obj_get_axis_vector(axis, &a) || !obj_get_coordsystem_origin(axis, &origin))
        return false;
    double length_sq = a.x * a.x + a.y * a.y;
    if (length_sq <= 0.0)
        return false;
    Vec2 p = vec_sub(s.world, origin);
    double ratio = (p.x * a.x + p.y * a.y) / length_sq / start;
    if (!(ratio > kAxisMinRatio))
        return false;
    double length = std::sqrt(length_sq);
    if (s.shift) {
        ratio = (0.5 / start) * std::floor(2.0 * length * ratio * start + 0.5) / length;
        if (!(ratio > 0.0))
            return false;
    }
    const bool first = obj_get_axis_index(axis) == 0;
    Vec2 axes[2];
    if (!obj_get_coordsystem_axes(axis, &axes[0], &axes[1]))
        return false;
    if (!first)
        axes[1] = vec_scale(axes[1], ratio);
    else if (s.control)
        axes[0] = vec_scale(axes[0], ratio);
    else
        axes[0] = vec_scale(axes[0], ratio), axes[1] = vec_scale(axes[1], ratio);
    return obj_set_coordsystem_axes(axis, &axes[1], &axes[0]) != 0;
}

bool pointer_in_clip_box(MoveStep& s, FigObject* line)
{
    double x0 = 0.0, y0 = 0.0, x1 = 0.0, y1 = 0.0;
    if (!fig_coordsystem_clip_box(line, s.fig, &x0, &y0, &x1, &y1))
        return true;
    return s.world.x >= x0 && s.world.x <= x1 && s.world.y >= y0 && s.world.y <= y1;
}

// Turning the first axis of an orthogonal system (or once it has been
// turned so) keeps the second axis perpendicular, on the same side.
bool keep_second_axis_square(MoveStep& s, FigObject* axis, Vec2 v)
{
    int32_t& state = s.drag->handles.lineDirection;
    Vec2 a1{}, a2{};
    if (state == 1 || !obj_get_coordsystem_axes(axis, &a1, &a2))
        return false;
    double l1 = std::hypot(a1.x, a1.y), l2 = std::hypot(a2.x, a2.y);
    if (l1 <= 0.0 || l2 <= 0.0)
        return false;
    bool square = std::fabs((a1.x * a2.x + a1.y * a2.y) / (l1 * l2)) < 1e-8;
    if (state != 2 && !square)
        return false;
    if (s.shift)
        geo_snap_polar(0, 15, &v);
    double side = a1.x * a2.y - a1.y * a2.x < 0.0 ? -1.0 : 1.0;
    Vec2 second{-v.y * side * l2, v.x * side * l2};
    state = 2;
    return obj_set_coordsystem_axes(axis, &second, nullptr) != 0;
}

bool turn_line(MoveStep& s, FigObject* line)
{
    const bool axis = line->kind == KIND_AXIS;
    Vec2 point{}, direction{};
    if (!obj_get_line_point_and_direction(line, &point, &direction))
        return false;
    if (!axis && !pointer_in_clip_box(s, line))
        return false;
    Vec2 v = vec_sub(s.world, point);
    if (line->kind != KIND_RAY_POINT_DIR && v.x * direction.x + v.y * direction.y < 0.0)
        v = vec_scale(v, -1.0);
    if (geo_normalize(&v) != 1)
        return false;
    bool changed = false;
    if (axis && obj_is_coordsystem_axis(line) && obj_get_axis_index(line) == 0)
        changed = keep_second_axis_square(s, line, v);
    if (obj_set_line_direction(line, &v, s.snapMode)) {
        changed = true;
        if (s.drag->handles.lineDirection == 0)
            s.drag->handles.lineDirection = 1;
    }
    return changed;
}

// ---- Grids ----------------------------------------------------------------------------------

// The sides a grid handle moves: left, bottom, right, top.
struct GridSides {
    bool left, bottom, right, top;
};

GridSides sides_of_handle(const DragHandles& h)
{
    // Corners 0 top-left, 1 bottom-left, 2 bottom-right, 3 top-right; sides
    // 0 left, 1 bottom, 2 right, 3 top.
    static const GridSides kCorners[4] = {
        {true, false, false, true}, {true, true, false, false}, {false, true, true, false}, {false, false, true, true}};
    static const GridSides kSides[4] = {
        {true, false, false, false}, {false, true, false, false}, {false, false, true, false}, {false, false, false, true}};
    const int32_t index = h.gridCorner ? h.gridCornerIndex : h.gridSide;
    if (index < 0 || index > 3)
        return GridSides{};
    return h.gridCorner ? kCorners[index] : kSides[index];
}

// A left or top side stops 1.0 short of the opposite side; the right and
// bottom sides go where they are pulled, the grid's own size rule deciding.
bool resize_grid(MoveStep& s, FigObject* grid)
{
    Vec2 position{};
    double width = 0.0, height = 0.0;
    if (!obj_get_grid_position(grid, &position) || !obj_get_grid_size(grid, &width, &height))
        return false;
    GridSides sides = sides_of_handle(s.drag->handles);
    Vec2 target = drag_snapped(s, s.world);
    const double right = position.x + width, bottom = position.y - height;
    if (sides.left) {
        position.x = std::fmin(target.x, right - kGridMinSide);
        width = right - position.x;
    }
    if (sides.top) {
        position.y = std::fmax(target.y, bottom + kGridMinSide);
        height = position.y - bottom;
    }
    if (sides.right)
        width = target.x - position.x;
    if (sides.bottom)
        height = position.y - target.y;
    bool moved = obj_set_grid_position(grid, &position) != 0;
    bool sized = obj_set_grid_size(grid, width, height, 1) != 0;
    fig_set_object_highlight(grid, s.fig, 1);
    return moved || sized;
}

// The origin handle: where the origin would go (moved with the pointer and
// kept inside the grid) is worked out, but what it should change is not
// settled, so nothing is set.
bool drag_grid_origin(MoveStep& s, FigObject* grid)
{
    Vec2 origin{};
    WorldRect rect{};
    if (!obj_get_coordsystem_origin(grid, &origin) || vec_is_zero(s.delta))
        return false;
    Vec2 goal = vec_add(origin, s.delta);
    if (bounded_rect_of(grid, &rect))
        goal = clamped(goal, rect);
    return goal.x != origin.x || goal.y != origin.y;
}

// A grid moved as a whole takes the origin of its one-point system along.
bool move_grid(MoveStep& s, FigObject* grid)
{
    Vec2 before{}, after{};
    if (!obj_get_grid_position(grid, &before))
        return false;
    if (!drag_grab_move(s, grid, &s.drag->handles.grid, s.counts.grids, obj_get_grid_position, obj_set_grid_position,
                        false))
        return false;
    obj_get_grid_position(grid, &after);
    FigObject* system = obj_get_coordsystem(grid);
    FigObject* origin = system && system->kind == KIND_COORDSYS_1P ? obj_parent_at(system, 0) : nullptr;
    Vec2 at{};
    if (origin && obj_get_point(origin, &at)) {
        Vec2 goal = vec_add(at, vec_sub(after, before));
        obj_move_point(origin, &goal, 0);
    }
    return true;
}

// ---- The application table ------------------------------------------------------------------

bool apply_to_point(MoveStep& s, FigObject* obj, bool* handled)
{
    *handled = true;
    const bool single = s.counts.points < 2 && s.drag->dragChosen;
    if (obj->kind == KIND_FREE_POINT && single && s.shift) {
        if (FigObject* polygon = regular_polygon_of_point(obj))
            return turn_regular_polygon(s, polygon, obj);
    }
    if (obj->kind == KIND_FREE_POINT || slides_on_carrier(obj))
        return single ? move_single_point(s, obj) : move_point_by(s, obj);
    if (FigObject* polygon = regular_polygon_of_vertex(obj))
        return turn_regular_polygon(s, polygon, obj);
    *handled = false;
    return false;
}

bool apply_to_line_or_circle(MoveStep& s, FigObject* obj, bool* handled)
{
    const DragHandles& h = s.drag->handles;
    *handled = true;
    if (obj->kind == KIND_CIRCLE_RADIUS)
        return pull_circle_radius(s, obj);
    if (h.lineEnd && is_line_kind(obj))
        return obj_extend_line_end(obj, &s.world, h.lineEndIndex) != 0;
    if (h.axisScale && obj->kind == KIND_AXIS)
        return scale_axis(s, obj);
    if (obj->kind == KIND_LINE_POINT_DIR || obj->kind == KIND_RAY_POINT_DIR || obj->kind == KIND_AXIS)
        return turn_line(s, obj);
    *handled = false;
    return false;
}

bool apply_to_grid(MoveStep& s, FigObject* obj, bool* handled)
{
    const DragHandles& h = s.drag->handles;
    *handled = obj->kind == KIND_GRID;
    if (!*handled)
        return false;
    if (h.gridOrigin)
        return drag_grid_origin(s, obj);
    if (h.gridCorner || h.gridEdge)
        return resize_grid(s, obj);
    return move_grid(s, obj);
}

bool apply(MoveStep& s, FigObject* obj)
{
    bool handled = false;
    bool changed = apply_to_point(s, obj, &handled);
    if (!handled)
        changed = apply_to_line_or_circle(s, obj, &handled);
    if (!handled)
        changed = apply_to_grid(s, obj, &handled);
    if (!handled)
        changed = drag_move_widget(s, obj, &handled);
    return changed;
}

// A held slider thumb or pressed answer does not move its object, so its
// lock does not freeze the step; a regular polygon's vertex is locked by
// the point that carries the polygon.
bool freezes_step(MoveStep& s, FigObject* obj)
{
    const DragHandles& h = s.drag->handles;
    if ((h.sliderThumb && obj == h.sliderThumbObject) || (h.answerPressed && obj == h.answerObject))
        return false;
    if (FigObject* polygon = regular_polygon_of_vertex(obj))
        obj = obj_parent_at(polygon, 1);
    return fig_is_move_locked(s.fig, obj) != 0;
}

void count_families(MoveStep& s)
{
    for (int32_t i = 0; i < s.drag->moved.count; ++i) {
        FigObject* obj = s.drag->moved.items[i];
        if (is_point_family(obj))
            ++s.counts.points;
        else
            drag_count_widget(&s.counts, obj);
    }
}

}  // namespace

// ---- Shared helpers -------------------------------------------------------------------------

static bool follows_box_point(const MoveStep& s, FigObject* obj)
{
    return s.fig->view_3d && obj_is_box_object(obj);
}

Vec2 drag_target_of(const MoveStep& s, FigObject* obj)
{
    return follows_box_point(s, obj) ? s.box : s.world;
}

Vec2 drag_delta_of(const MoveStep& s, FigObject* obj)
{
    return follows_box_point(s, obj) ? s.boxDelta : s.delta;
}

Vec2 drag_press_of(const MoveStep& s, FigObject* obj)
{
    return follows_box_point(s, obj) ? s.drag->pressBoxPoint : s.drag->pressPoint;
}

WorldRect drag_quad_bounds(const Vec2* quad)
{
    WorldRect r{quad[0].x, quad[0].y, quad[0].x, quad[0].y};
    for (int i = 1; i < 4; ++i) {
        r.x_min = std::fmin(r.x_min, quad[i].x);
        r.y_min = std::fmin(r.y_min, quad[i].y);
        r.x_max = std::fmax(r.x_max, quad[i].x);
        r.y_max = std::fmax(r.y_max, quad[i].y);
    }
    return r;
}

Vec2 drag_snapped(const MoveStep& s, Vec2 p)
{
    fig_snap_to_grid_step(s.fig, &p, s.shift ? 1 : 0);
    return p;
}

bool drag_clamp_to_page(const MoveStep& s, FigObject* obj, Vec2* position)
{
    if (!fig_keeps_in_page(s.fig, obj))
        return false;
    double x0 = 0.0, x1 = 0.0, y0 = 0.0, y1 = 0.0;
    if (!fig_get_page_rect(&x0, &x1, &y0, &y1, s.fig))
        return false;
    Vec2 inside = clamped(*position, WorldRect{x0, y0, x1, y1});
    bool pulled = inside.x != position->x || inside.y != position->y;
    *position = inside;
    return pulled;
}

bool drag_grab_move(const MoveStep& s, FigObject* obj, DragGrab* grab, int32_t family_count, DragPositionGet get,
                    DragPositionSet set, bool keep_in_page)
{
    Vec2 position{};
    if (!get(obj, &position))
        return false;
    if (family_count == 1) {
        if (!grab->grabbed) {
            grab->offset = vec_sub(position, drag_press_of(s, obj));
            grab->grabbed = 1;
        }
        position = drag_snapped(s, vec_add(drag_target_of(s, obj), grab->offset));
    } else {
        position = vec_add(position, drag_delta_of(s, obj));
    }
    if (keep_in_page)
        drag_clamp_to_page(s, obj, &position);
    return set(obj, &position) != 0;
}

// ---- The step -------------------------------------------------------------------------------

bool fig_drag_move_objects(Figure* fig, int32_t modifiers, const Vec2* world)
{
    if (!fig || !world || !fig->objects || !fig->drag || fig->drag->moved.count == 0)
        return false;
    MoveStep s{};
    s.fig = fig;
    s.drag = fig->drag;
    s.shift = (modifiers & POINTER_SHIFT) != 0;
    s.control = (modifiers & POINTER_CONTROL) != 0;
    s.snapMode = s.shift ? 3 : 4;
    s.world = *world;
    s.box = fig->view_3d ? fig->box_point : *world;
    s.delta = vec_sub(s.world, s.drag->lastPoint);
    s.boxDelta = vec_sub(s.box, s.drag->lastBoxPoint);
    if (vec_is_zero(s.delta) && vec_is_zero(s.boxDelta) && !fig->pointer.refresh)
        return false;
    bool changed = false;
    bool frozen = false;
    for (int32_t i = 0; i < s.drag->moved.count && !frozen; ++i)
        frozen = freezes_step(s, s.drag->moved.items[i]);
    if (!frozen) {
        count_families(s);
        limit_displacement(s);
        // The count is read at every turn: an object that leaves the
        // figure meanwhile empties the list.
        for (int32_t i = 0; i < s.drag->moved.count; ++i)
            changed = apply(s, s.drag->moved.items[i]) || changed;
    }
    drag_refresh_press_targets(s);
    if (changed && s.drag->rotated.count > 0) {
        s.drag->rotationCentre = vec_add(s.drag->rotationCentre, s.delta);
        s.drag->rotationRef = vec_add(s.drag->rotationRef, s.delta);
    }
    s.drag->lastPoint = s.world;
    s.drag->lastBoxPoint = s.box;
    return changed;
}

bool fig_drag_move_pieces(Figure*, int32_t, const Vec2*)
{
    return false;
}
