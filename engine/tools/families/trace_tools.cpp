// The tools row of traces: a trace moves none of its parents.

#include "kernel/object.h"
#include "tools/tool_family_table.h"

namespace {

int trace_parent_moves(FigObject*, int32_t)
{
    return 0;
}

}  // namespace

extern const ToolFamilyOps trace_tool_ops;
constexpr ToolFamilyOps trace_tool_ops = [] {
    ToolFamilyOps ops = {};
    ops.parent_moves = trace_parent_moves;
    return ops;
}();
