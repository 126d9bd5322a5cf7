// The tools row of polygons: polygons and regular polygons are the pieces
// and templates the puzzle tools take.

#include "kernel/object.h"
#include "tools/tool_family_table.h"

namespace {

uint64_t polygon_traits(const FigObject* obj)
{
    switch (obj->kind) {
    case KIND_POLYGON: return TT_PIECE_SHAPE | TT_TEMPLATE_SHAPE;
    case KIND_REGULAR_POLYGON: return TT_PIECE_SHAPE | TT_TEMPLATE_SHAPE | TT_REGULAR_POLYGON;
    default: return 0;
    }
}

}  // namespace

extern const ToolFamilyOps polygon_tool_ops;
constexpr ToolFamilyOps polygon_tool_ops = [] {
    ToolFamilyOps ops = {};
    ops.traits = polygon_traits;
    return ops;
}();
