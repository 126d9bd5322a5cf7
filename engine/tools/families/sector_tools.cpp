// The tools row of circle sectors: a sector given by two points and its
// angle number keeps the number.

#include "kernel/object.h"
#include "tools/tool_family_table.h"

namespace {

int sector_parent_moves(FigObject* obj, int32_t i)
{
    return obj->kind == KIND_SECTOR_POINT_NUMBER && obj->parent_count == 3 ? i < 2 : -1;
}

}  // namespace

extern const ToolFamilyOps sector_tool_ops;
constexpr ToolFamilyOps sector_tool_ops = [] {
    ToolFamilyOps ops = {};
    ops.parent_moves = sector_parent_moves;
    return ops;
}();
