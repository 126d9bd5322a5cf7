// The tools row of buttons: a button moves alone and ignores its move
// lock, but only when selected or pressed with Control; a button with an
// icon carries what is built on it.

#include <algorithm>

#include "kernel/accessors.h"
#include "kernel/dispatch.h"
#include "kernel/figure.h"
#include "kernel/graph.h"
#include "kernel/setters.h"
#include "tools/arrange_rows.h"
#include "tools/drag.h"
#include "tools/drag_move_step.h"
#include "tools/pointer_handlers.h"
#include "tools/tool_family_table.h"
#include "objects/button_kind.h"

namespace {

uint64_t button_traits(const FigObject* obj)
{
    uint64_t traits = TT_MOVES_ALONE | TT_IGNORES_MOVE_LOCK | TT_SCATTERS;
    return obj->kind == KIND_BUTTON_ICON ? traits | TT_CARRIES_OTHERS | TT_ICON_BUTTON : traits;
}

bool drag_button(MoveStep& s, FigObject* obj)
{
    if (!(s.fig->pointer.pressModifiers & POINTER_CONTROL) && !(obj->state & STATE_SELECTED))
        return false;
    return drag_grab_move(s, obj, &s.drag->handles.button, s.counts.buttons, obj_get_button_position,
                          obj_set_button_position, false);
}

void count_button(MoveCounts* counts, const FigObject*)
{
    ++counts->buttons;
}

// A button's box is its scaled rectangle about its position.
int button_arrange_box(FigObject* obj, int, WorldRect* out)
{
    Vec2 corners[4];
    if (!btn_corners(corners, obj))
        return 0;
    *out = {corners[0].x, corners[0].y, corners[0].x, corners[0].y};
    for (const Vec2& q : corners) {
        out->x_min = std::min(out->x_min, q.x);
        out->y_min = std::min(out->y_min, q.y);
        out->x_max = std::max(out->x_max, q.x);
        out->y_max = std::max(out->y_max, q.y);
    }
    return 1;
}

int button_arrange_move(FigObject* obj, Vec2 v)
{
    Vec2 p{};
    return obj_get_button_position(obj, &p) && arrange_shift(&p, v) && obj_set_button_position(obj, &p) &&
                   obj_mark_changed(obj)
               ? 1
               : 0;
}

}  // namespace

extern const ToolFamilyOps button_tool_ops;
constexpr ToolFamilyOps button_tool_ops = [] {
    ToolFamilyOps ops = {};
    ops.traits = button_traits;
    ops.count_moved = count_button;
    ops.drag_step = drag_button;
    ops.arrange_box = button_arrange_box;
    ops.arrange_move = button_arrange_move;
    return ops;
}();
