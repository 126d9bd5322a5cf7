// The tools row of fractions: a fraction zone, unlike a single fraction,
// keeps its members from being reset or dragged one by one; a hint names
// fractions by their own class.

#include "kernel/object.h"
#include "tools/tool_family_table.h"

namespace {

uint64_t fraction_traits(const FigObject* obj)
{
    return obj->kind == KIND_FRACTION_ZONE ? TT_FRACTION_ZONE : 0;
}

// A hint names the fraction kinds by their own codes.
int32_t fraction_hint_class(int32_t kind)
{
    return kind;
}

}  // namespace

extern const ToolFamilyOps fraction_tool_ops;
constexpr ToolFamilyOps fraction_tool_ops = [] {
    ToolFamilyOps ops = {};
    ops.traits = fraction_traits;
    ops.hint_class = fraction_hint_class;
    return ops;
}();
