// The tools row of points: which points a drag moves and how, what a grid
// of a point's one-point system asks of it, and the regular polygon that
// turns with its dragged vertex or point.

#include <cmath>

#include "kernel/accessors.h"
#include "kernel/coordsys_access.h"
#include "kernel/dispatch.h"
#include "kernel/figure.h"
#include "kernel/figure_state.h"
#include "kernel/geometry/geo_plane.h"
#include "kernel/geometry/geo_points.h"
#include "kernel/graph.h"
#include "kernel/kinds/grid.h"
#include "kernel/kinds/point.h"
#include "kernel/setters.h"
#include "tools/arrange_rows.h"
#include "tools/drag.h"
#include "tools/drag_move_step.h"
#include "tools/tool_family_table.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kAngleStep = kPi / 12.0;  // 15 degrees

bool is_regular_vertex(const FigObject* obj)
{
    return obj->kind == KIND_POLYGON_VERTEX && obj->parent_count > 0 && obj->parents[0] &&
           obj->parents[0]->kind == KIND_REGULAR_POLYGON;
}

uint64_t point_traits(const FigObject* obj)
{
    switch (obj->kind) {
    case KIND_FREE_POINT:
        return TT_DRAG_POINT | TT_FREE_POINT | TT_MOVES_WITH_GROUP | TT_CARRIES_OTHERS;
    case KIND_POINT_ON: return TT_DRAG_POINT | TT_SLIDES | TT_ON_CARRIER | TT_MAY_BE_CARRIED;
    case KIND_POINT_IN:
        return TT_DRAG_POINT | TT_SLIDES | TT_IN_REGION | TT_MOVES_ALONE | TT_CARRIES_OTHERS |
               TT_MAY_BE_CARRIED;
    case KIND_POLYGON_VERTEX: {
        const uint64_t traits = TT_DRAG_POINT | TT_MAY_BE_CARRIED | TT_POLYGON_VERTEX;
        return is_regular_vertex(obj) ? traits | TT_REGULAR_VERTEX : traits;
    }
    case KIND_POINT_INTER: return TT_INTERSECTION_POINT;
    default: return 0;
    }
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
        else if (!fig_object_is_hidden(fig, grid) && drag_grid_bounds(grid, &out.rect))
            out.confined = true;
    }
    return out;
}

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

bool slides_on_carrier(const FigObject* obj)
{
    return obj->kind == KIND_POINT_ON || obj->kind == KIND_POINT_IN;
}

// A point kept inside a grid is pulled in; a point on a carrier or in a
// region cuts the displacement to what it can follow (a region point that
// falls short of a diagonal move stops the step).
bool limit_point(MoveStep& s, FigObject* obj)
{
    Vec2& d = s.delta;
    Vec2 position{};
    if (!(point_traits(obj) & TT_DRAG_POINT) || !obj_get_point(obj, &position))
        return false;
    PointGrids grids = grids_of_point(s.fig, obj);
    if (grids.confined)
        d = vec_sub(drag_clamped(vec_add(position, d), grids.rect), position);
    if (slides_on_carrier(obj) && obj_is_defined(obj)) {
        Vec2 reached = position;
        try_reach(obj, position, d, &reached);
        if (drag_follow(&d, vec_sub(reached, position), obj->kind == KIND_POINT_IN))
            return true;
    }
    return false;
}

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
        Vec2 inside = drag_clamped(target, grids.rect);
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

bool drag_point(MoveStep& s, FigObject* obj)
{
    const bool single = s.counts.points < 2 && s.drag->dragChosen;
    if (obj->kind == KIND_FREE_POINT && single && s.shift) {
        if (FigObject* polygon = regular_polygon_of_point(obj))
            return turn_regular_polygon(s, polygon, obj);
    }
    if (obj->kind == KIND_FREE_POINT || slides_on_carrier(obj))
        return single ? move_single_point(s, obj) : move_point_by(s, obj);
    if (FigObject* polygon = regular_polygon_of_vertex(obj))
        return turn_regular_polygon(s, polygon, obj);
    return false;
}

void count_point(MoveCounts* counts, const FigObject* obj)
{
    if (point_traits(obj) & TT_DRAG_POINT)
        ++counts->points;
}

// A regular polygon's vertex is locked by the point that carries the
// polygon.
FigObject* point_lock_owner(FigObject* obj, const DragState*)
{
    FigObject* polygon = regular_polygon_of_vertex(obj);
    return polygon ? obj_parent_at(polygon, 1) : obj;
}

int point_page_position(FigObject* obj, Vec2* out)
{
    return obj->kind == KIND_FREE_POINT ? obj_get_point(obj, out) : 0;
}

// A point built from two numbers moves none of them; a measure transfer
// moves only what carries the measure.
int point_parent_moves(FigObject* obj, int32_t i)
{
    const int32_t n = obj->parent_count;
    switch (obj_get_build_subtype(obj)) {
    case PT_TWO_NUMBERS: return 0;
    case PT_MEASURE_TRANSFER: return n == 2 ? i == 1 : 1;
    case PT_MEASURE_TRANSFER_EX: return n == 3 ? i == 1 : 1;
    default: return -1;
    }
}

// A point that is no free point still moves where its own rule lets it.
int point_arrange_move(FigObject* obj, Vec2 v)
{
    Vec2 p{};
    return obj_get_point(obj, &p) && arrange_shift(&p, v) && obj_move_point(obj, &p, 0) ? 1 : 0;
}

}  // namespace

extern const ToolFamilyOps point_tool_ops;
constexpr ToolFamilyOps point_tool_ops = [] {
    ToolFamilyOps ops = {};
    ops.traits = point_traits;
    ops.count_moved = count_point;
    ops.limit_step = limit_point;
    ops.drag_step = drag_point;
    ops.lock_owner = point_lock_owner;
    ops.page_position = point_page_position;
    ops.parent_moves = point_parent_moves;
    ops.arrange_move = point_arrange_move;
    return ops;
}();
