// The tools row of circles: a circle given by its radius takes the
// distance from its centre to the pointer.

#include "kernel/accessors.h"
#include "kernel/dispatch.h"
#include "kernel/geometry/geo_plane.h"
#include "kernel/graph.h"
#include "kernel/kinds/circle.h"
#include "kernel/setters.h"
#include "tools/drag.h"
#include "tools/drag_move_step.h"
#include "tools/tool_family_table.h"

namespace {

uint64_t circle_traits(const FigObject* obj)
{
    return obj->kind == KIND_CIRCLE_RADIUS ? TT_RADIUS_CIRCLE : 0;
}

bool pull_circle_radius(MoveStep& s, FigObject* circle)
{
    if (circle->kind != KIND_CIRCLE_RADIUS)
        return false;
    Vec2 centre{};
    double radius = 0.0, reach = 0.0;
    // The old radius is read only because the getter returns it with the centre; reach replaces
    // it.
    if (!obj_get_circle_center_radius(circle, &centre, &radius) || geo_distance(&centre, &reach, &s.world) != 1)
        return false;
    // The distance goes in unrounded, with the snap mode beside it for the setter.
    return obj_set_circle_radius(circle, s.snapMode, reach) != 0;
}

bool one_depends_on_other(FigObject* a, FigObject* b)
{
    return obj_depends_on(a, b) || obj_depends_on(b, a);
}

// Of a compass's radius and centre, the parents the user would drag move.
int circle_parent_moves(FigObject* obj, int32_t i)
{
    FigObject* const* p = obj->parents;
    const int32_t n = obj->parent_count;
    switch (obj_get_build_subtype(obj)) {
    case SUB_COMPASS_2P:
        // With an unexpected parent count, every index answers 1.
        if (n != 3)
            return 1;
        // Parents A, B, C move only C, the centre. With A, B, A the centre is also a radius point,
        // so indices 0 and 1 answer 1 and index 2 answers 0.
        return p[2] == p[0] || p[2] == p[1] ? i < 2 : i == 2;
    case SUB_COMPASS_SEGMENT:
        if (n != 2)
            return 1;
        // If either parent depends on the other, the segment moves instead of the centre, unless
        // the centre is a KIND_POINT_ON.
        if (p[1]->kind != KIND_POINT_ON && one_depends_on_other(p[0], p[1]))
            return i == 0;
        return i == 1;
    case SUB_COMPASS_CIRCLE:
    case SUB_COMPASS_NUMBER: return n == 2 ? i == 1 : 1;
    // Other subtypes get -1, distinct from a compass's 0 or 1.
    default: return -1;
    }
}

}  // namespace

extern const ToolFamilyOps circle_tool_ops;
constexpr ToolFamilyOps circle_tool_ops = [] {
    ToolFamilyOps ops = {};
    ops.traits = circle_traits;
    ops.drag_step = pull_circle_radius;
    ops.parent_moves = circle_parent_moves;
    return ops;
}();
