// The tools row of nets: a net moves alone, whatever it is built on.

#include "kernel/object.h"
#include "tools/tool_family_table.h"

namespace {

uint64_t net_traits(const FigObject* obj)
{
    return obj->kind == KIND_NET ? TT_MOVES_ALONE : 0;
}

}  // namespace

extern const ToolFamilyOps net_tool_ops;
constexpr ToolFamilyOps net_tool_ops = [] {
    ToolFamilyOps ops = {};
    ops.traits = net_traits;
    return ops;
}();
