// The tools row of grids: a grid moves alone and carries the points of its
// system; its corners and sides resize it, and moving it takes the origin
// of its one-point system along.

#include <cmath>

#include "kernel/accessors.h"
#include "kernel/coordsys_access.h"
#include "kernel/dispatch.h"
#include "kernel/figure.h"
#include "kernel/figure_state.h"
#include "kernel/kinds/grid.h"
#include "kernel/setters.h"
#include "tools/arrange_rows.h"
#include "tools/drag.h"
#include "tools/drag_move_step.h"
#include "tools/tool_family_table.h"

namespace {

constexpr double kGridMinSide = 1.0;  // the left and top sides stay this far from the opposite ones

uint64_t grid_traits(const FigObject* obj)
{
    const FigObject* system = obj->parent_count > 0 ? obj->parents[0] : nullptr;
    const uint64_t traits =
        TT_MOVES_ALONE | TT_CARRIES_OTHERS | TT_CARRIES_SYSTEM | TT_HAS_HANDLES | TT_MARKS_NEED_UNLOCK | TT_SCATTERS;
    return system && system->kind == KIND_COORDSYS_3P ? traits | TT_MOVES_SYSTEM : traits;
}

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
    if (drag_grid_bounds(grid, &rect))
        goal = drag_clamped(goal, rect);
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

bool drag_grid(MoveStep& s, FigObject* obj)
{
    const DragHandles& h = s.drag->handles;
    if (h.gridOrigin)
        return drag_grid_origin(s, obj);
    if (h.gridCorner || h.gridEdge)
        return resize_grid(s, obj);
    return move_grid(s, obj);
}

void count_grid(MoveCounts* counts, const FigObject*)
{
    ++counts->grids;
}

// A corner or a side resizes the grid; an edit-locked grid keeps its size
// and moves as a whole.
bool take_grid_handle(FigObject*, const HitPart& hit, bool edit_locked, DragHandles& h, bool* resize)
{
    if (hit.part != GRID_HIT_CORNER && hit.part != GRID_HIT_SIDE)
        return false;
    if (edit_locked) {
        *resize = false;
        return true;
    }
    if (hit.part == GRID_HIT_CORNER) {
        h.gridCorner = 1;
        h.gridCornerIndex = hit.index1;
    } else {
        h.gridEdge = 1;
        h.gridSide = hit.index1;
    }
    return true;
}

int grid_arrange_box(FigObject* obj, int, WorldRect* out)
{
    Vec2 p{};
    double w = 0.0, h = 0.0;
    return obj_get_grid_position(obj, &p) && obj_get_grid_size(obj, &w, &h) ? arrange_box_top_left(p, w, h, out) : 0;
}

int grid_arrange_move(FigObject* obj, Vec2 v)
{
    Vec2 p{};
    return obj_get_grid_position(obj, &p) && arrange_shift(&p, v) && obj_set_grid_position(obj, &p) ? 1 : 0;
}

}  // namespace

extern const ToolFamilyOps grid_tool_ops;
constexpr ToolFamilyOps grid_tool_ops = [] {
    ToolFamilyOps ops = {};
    ops.traits = grid_traits;
    ops.count_moved = count_grid;
    ops.drag_step = drag_grid;
    ops.take_handle = take_grid_handle;
    ops.arrange_box = grid_arrange_box;
    ops.arrange_move = grid_arrange_move;
    return ops;
}();
