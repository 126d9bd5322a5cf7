// The tools row of cylinders, cones and spheres: dragged, a solid's height
// number follows the box point's rise since the press.

#include "kernel/object.h"
#include "tools/families/solid_tools.h"
#include "tools/tool_family_table.h"

namespace {

bool drag_round_solid(MoveStep& s, FigObject* obj)
{
    const bool own = obj->kind == KIND_CYLINDER || obj->kind == KIND_CONE || obj->kind == KIND_SPHERE;
    return own && drag_solid_height(s, obj);
}

}  // namespace

extern const ToolFamilyOps roundsolid_tool_ops;
constexpr ToolFamilyOps roundsolid_tool_ops = [] {
    ToolFamilyOps ops = {};
    ops.drag_step = drag_round_solid;
    ops.parent_moves = solid_parent_moves;
    return ops;
}();
