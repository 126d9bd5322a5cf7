// The tools row of loci: a locus of a point driven by another moves only
// its driving point.

#include "kernel/object.h"
#include "tools/tool_family_table.h"

namespace {

int locus_parent_moves(FigObject* obj, int32_t i)
{
    return obj->parent_count == 2 ? i == 0 : -1;
}

}  // namespace

extern const ToolFamilyOps locus_tool_ops;
constexpr ToolFamilyOps locus_tool_ops = [] {
    ToolFamilyOps ops = {};
    ops.parent_moves = locus_parent_moves;
    return ops;
}();
