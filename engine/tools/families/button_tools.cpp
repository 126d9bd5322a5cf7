// The tools row of buttons: a button moves alone and ignores its move
// lock, but only when selected or pressed with Control; a button with an
// icon carries what is built on it.

#include "kernel/accessors.h"
#include "kernel/dispatch.h"
#include "kernel/figure.h"
#include "kernel/setters.h"
#include "tools/drag.h"
#include "tools/drag_move_step.h"
#include "tools/pointer_handlers.h"
#include "tools/tool_family_table.h"
#include "objects/button_kind.h"

namespace {

uint64_t button_traits(const FigObject* obj)
{
    uint64_t traits = TT_MOVES_ALONE | TT_IGNORES_MOVE_LOCK;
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

}  // namespace

extern const ToolFamilyOps button_tool_ops;
constexpr ToolFamilyOps button_tool_ops = [] {
    ToolFamilyOps ops = {};
    ops.traits = button_traits;
    ops.count_moved = count_button;
    ops.drag_step = drag_button;
    return ops;
}();
