// The tools row of vectors: a vector drawn from a point by two others
// moves its point and what is built on it.

#include "kernel/object.h"
#include "tools/tool_family_table.h"

namespace {

bool has_parent(const FigObject* obj, const FigObject* parent)
{
    for (int32_t i = 0; i < obj->parent_count; ++i)
        if (obj->parents[i] == parent)
            return true;
    return false;
}

uint64_t vector_traits(const FigObject* obj)
{
    return obj->kind == KIND_VECTOR_2P ? TT_TWO_POINT_VECTOR : 0;
}

int vector_parent_moves(FigObject* obj, int32_t i)
{
    FigObject* const* p = obj->parents;
    if (obj->kind == KIND_VECTOR_POINT_2V && obj->parent_count == 3)
        return i == 0 || has_parent(p[i], p[0]);
    return -1;
}

}  // namespace

extern const ToolFamilyOps vector_tool_ops;
constexpr ToolFamilyOps vector_tool_ops = [] {
    ToolFamilyOps ops = {};
    ops.traits = vector_traits;
    ops.parent_moves = vector_parent_moves;
    return ops;
}();
