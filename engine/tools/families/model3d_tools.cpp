// The tools row of 3D models: a free model moves alone by the displacement
// and is kept on the page.

#include "kernel/accessors.h"
#include "kernel/dispatch.h"
#include "kernel/setters.h"
#include "tools/drag.h"
#include "tools/drag_move_step.h"
#include "tools/tool_family_table.h"

namespace {

uint64_t model_traits(const FigObject* obj)
{
    switch (obj->kind) {
    case KIND_FREE_MODEL3D: return TT_MOVES_ALONE;
    case KIND_MODEL3D_ON_POINT: return TT_TEMPLATE_SHAPE;
    default: return 0;
    }
}

bool move_model(MoveStep& s, FigObject* model)
{
    if (model->kind != KIND_FREE_MODEL3D)
        return false;
    Vec2 position{};
    if (!obj_get_model3_position(model, &position))
        return false;
    position = vec_add(position, drag_delta_of(s, model));
    drag_clamp_to_page(s, model, &position);
    return obj_set_model3_position(model, &position, 0) != 0;
}

void count_model(MoveCounts* counts, const FigObject* obj)
{
    if (obj->kind == KIND_FREE_MODEL3D)
        ++counts->models;
}

int model_page_position(FigObject* obj, Vec2* out)
{
    return obj->kind == KIND_FREE_MODEL3D ? obj_get_model3_position(obj, out) : 0;
}

}  // namespace

extern const ToolFamilyOps model3d_tool_ops;
constexpr ToolFamilyOps model3d_tool_ops = [] {
    ToolFamilyOps ops = {};
    ops.traits = model_traits;
    ops.count_moved = count_model;
    ops.drag_step = move_model;
    ops.page_position = model_page_position;
    return ops;
}();
