// The tools row of numbers: which numbers the value tools change (free
// ones) and which a text shows as its own (copies).

#include "kernel/dispatch.h"
#include "kernel/number_value.h"
#include "kernel/object.h"
#include "tools/tool_family_table.h"

namespace {

uint64_t number_traits(const FigObject* obj)
{
    if (obj->kind == KIND_FREE_NUMBER)
        return TT_FREE_NUMBER | TT_UNBUILT_NUMBER;
    if (obj->kind == KIND_SYMBOLIC_NUMBER)
        return TT_UNBUILT_NUMBER;
    if (obj->kind == KIND_BUILT_NUMBER && obj_get_build_subtype(const_cast<FigObject*>(obj)) == SUB_NUMBER_COPY)
        return TT_NUMBER_COPY;
    return 0;
}

}  // namespace

extern const ToolFamilyOps number_tool_ops;
constexpr ToolFamilyOps number_tool_ops = [] {
    ToolFamilyOps ops = {};
    ops.traits = number_traits;
    return ops;
}();
