// The tools row of circles: a circle given by its radius takes the
// distance from its centre to the pointer.

#include "kernel/accessors.h"
#include "kernel/dispatch.h"
#include "kernel/geometry/geo_plane.h"
#include "kernel/kinds/circle.h"
#include "kernel/setters.h"
#include "tools/drag.h"
#include "tools/drag_move_step.h"
#include "tools/tool_family_table.h"

namespace {

bool pull_circle_radius(MoveStep& s, FigObject* circle)
{
    if (circle->kind != KIND_CIRCLE_RADIUS)
        return false;
    Vec2 centre{};
    double radius = 0.0, reach = 0.0;
    if (!obj_get_circle_center_radius(circle, &centre, &radius) || geo_distance(&centre, &reach, &s.world) != 1)
        return false;
    return obj_set_circle_radius(circle, s.snapMode, reach) != 0;
}

}  // namespace

extern const ToolFamilyOps circle_tool_ops = {
    nullptr, nullptr, nullptr, pull_circle_radius, nullptr, nullptr, nullptr,
};
