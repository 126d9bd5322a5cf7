// The tools row of questions: a question moves alone, ignores its move
// lock and carries what is built on it; a pressed answer keeps it still.

#include "kernel/accessors.h"
#include "kernel/dispatch.h"
#include "kernel/setters.h"
#include "tools/drag.h"
#include "tools/drag_move_step.h"
#include "tools/tool_family_table.h"

namespace {

uint64_t mcq_traits(const FigObject*)
{
    return TT_MOVES_ALONE | TT_CARRIES_OTHERS | TT_IGNORES_MOVE_LOCK | TT_RESETABLE;
}

bool drag_question(MoveStep& s, FigObject* obj)
{
    DragHandles& h = s.drag->handles;
    if (h.answerPressed && h.answerObject == obj)
        return false;
    return drag_grab_move(s, obj, &h.question, s.counts.questions, obj_get_mcq_position, obj_set_mcq_position, false);
}

void count_question(MoveCounts* counts, const FigObject*)
{
    ++counts->questions;
}

}  // namespace

extern const ToolFamilyOps mcq_tool_ops;
constexpr ToolFamilyOps mcq_tool_ops = [] {
    ToolFamilyOps ops = {};
    ops.traits = mcq_traits;
    ops.count_moved = count_question;
    ops.drag_step = drag_question;
    return ops;
}();
