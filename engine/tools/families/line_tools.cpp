// The tools row of lines: a line end pulled along, a line or ray given by
// a direction turned about its point, and an axis turned or scaled by its
// graduation.

#include <cmath>

#include "kernel/accessors.h"
#include "kernel/coordsys_access.h"
#include "kernel/dispatch.h"
#include "kernel/figure.h"
#include "kernel/geometry/geo_plane.h"
#include "kernel/graph.h"
#include "kernel/kinds/line.h"
#include "kernel/setters.h"
#include "tools/drag.h"
#include "tools/drag_move_step.h"
#include "tools/tool_family_table.h"

namespace {

constexpr double kAxisMinRatio = 0.1;  // a graduation pulled nearer the origin than this is ignored

bool is_three_point_axis(const FigObject* obj)
{
    return obj->parent_count == 1 && obj->parents[0] && obj->parents[0]->kind == KIND_COORDSYS_3P;
}

uint64_t line_traits(const FigObject* obj)
{
    switch (obj->kind) {
    case KIND_EDGE: return TT_POLYGON_EDGE;
    case KIND_SEGMENT: return TT_SEGMENT;
    case KIND_AXIS:
        return is_three_point_axis(obj) ? TT_AXIS | TT_THREE_POINT_AXIS | TT_MARKS_NEED_UNLOCK
                                        : TT_AXIS | TT_MARKS_NEED_UNLOCK;
    case KIND_LINE_POINT_DIR:
    case KIND_RAY_POINT_DIR: return TT_LINE_BY_DIRECTION;
    default: return 0;
    }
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

bool drag_line(MoveStep& s, FigObject* obj)
{
    const DragHandles& h = s.drag->handles;
    if (h.lineEnd && is_line_kind(obj))
        return obj_extend_line_end(obj, &s.world, h.lineEndIndex) != 0;
    if (h.axisScale && obj->kind == KIND_AXIS)
        return scale_axis(s, obj);
    if (obj->kind == KIND_LINE_POINT_DIR || obj->kind == KIND_RAY_POINT_DIR || obj->kind == KIND_AXIS)
        return turn_line(s, obj);
    return false;
}

// A perpendicular or parallel moves its point, unless the point is built on
// the line it follows.
int line_parent_moves(FigObject* obj, int32_t i)
{
    FigObject* const* p = obj->parents;
    switch (obj_get_build_subtype(obj)) {
    case LN_PERPENDICULAR:
    case LN_PARALLEL:
        return obj->parent_count == 2 && !obj_depends_on(p[0], p[1]) && !obj_depends_on(p[1], p[0]) ? i == 1 : 1;
    default: return -1;
    }
}

}  // namespace

extern const ToolFamilyOps line_tool_ops;
constexpr ToolFamilyOps line_tool_ops = [] {
    ToolFamilyOps ops = {};
    ops.traits = line_traits;
    ops.drag_step = drag_line;
    ops.parent_moves = line_parent_moves;
    return ops;
}();
