// The tools row of 3D models: a free model moves alone by the displacement
// and is kept on the page.

#include "kernel/accessors.h"
#include "kernel/dispatch.h"
#include "kernel/kinds/model3.h"
#include "kernel/setters.h"
#include "tools/arrange_rows.h"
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

// Works from the model's current position and this step's displacement, with no grab state or
// count of moved models. A model on a point is refused here, so this step never sets its position.
bool move_model(MoveStep& s, FigObject* model)
{
    if (model->kind != KIND_FREE_MODEL3D)
        return false;
    Vec2 position{};
    if (!obj_get_model3_position(model, &position))
        return false;
    position = vec_add(position, drag_delta_of(s, model));
    // The clamp must come between the addition and the setter, so that the stored position is
    // already the one kept on the page.
    drag_clamp_to_page(s, model, &position);
    return obj_set_model3_position(model, &position, 0) != 0;
}

// Uses the same kind test as move_model, so a model that cannot be dragged by itself is not
// counted.
void count_model(MoveCounts* counts, const FigObject* obj)
{
    if (obj->kind == KIND_FREE_MODEL3D)
        ++counts->models;
}

// Gives 0 for a model on a point and leaves out unwritten, so callers must check the result before
// using the position.
int model_page_position(FigObject* obj, Vec2* out)
{
    return obj->kind == KIND_FREE_MODEL3D ? obj_get_model3_position(obj, out) : 0;
}

// Unlike charts and questions, a model's position is taken as the centre of its box, not the
// top-left corner.
int model3d_arrange_box(FigObject* obj, int, WorldRect* out)
{
    Vec2 p{};
    double w = 0.0, h = 0.0;
    return obj_get_model3_position(obj, &p) && obj_get_model3_size(obj, &w, &h) ? arrange_box_centred(p, w, h, out)
                                                                                 : 0;
}

int model3d_arrange_move(FigObject* obj, Vec2 v)
{
    Vec2 p{};
    return obj_get_model3_position(obj, &p) && arrange_shift(&p, v) && obj_set_model3_position(obj, &p, 0) ? 1 : 0;
}

}  // namespace

extern const ToolFamilyOps model3d_tool_ops;
constexpr ToolFamilyOps model3d_tool_ops = [] {
    ToolFamilyOps ops = {};
    ops.traits = model_traits;
    ops.count_moved = count_model;
    ops.drag_step = move_model;
    ops.page_position = model_page_position;
    ops.arrange_box = model3d_arrange_box;
    ops.arrange_move = model3d_arrange_move;
    return ops;
}();
