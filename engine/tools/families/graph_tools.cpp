// The tools row of graphs: a graph drawn with more than a function and its
// system moves none of its parents.

#include "kernel/object.h"
#include "tools/tool_family_table.h"

namespace {

int graph_parent_moves(FigObject* obj, int32_t)
{
    return obj->parent_count > 2 ? 0 : -1;
}

}  // namespace

extern const ToolFamilyOps graph_tool_ops;
constexpr ToolFamilyOps graph_tool_ops = [] {
    ToolFamilyOps ops = {};
    ops.parent_moves = graph_parent_moves;
    return ops;
}();
