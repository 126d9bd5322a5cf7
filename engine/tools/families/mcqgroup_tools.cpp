// The tools row of question groups: a group moves alone and ignores its
// move lock; its question text drags it; its answers can be reset, and a
// player profile offers it to no tool.

#include "kernel/accessors.h"
#include "tools/drag_move_step.h"
#include "tools/tool_family_table.h"

namespace {

uint64_t mcq_group_traits(const FigObject*)
{
    return TT_MOVES_ALONE | TT_IGNORES_MOVE_LOCK | TT_PLAYER_HIDDEN | TT_RESETABLE | TT_HAS_HANDLES | TT_SCATTERS;
}

void count_question_group(MoveCounts* counts, const FigObject*)
{
    ++counts->questions;
}

bool question_group_alt_cursor(FigObject* obj, const DragState*)
{
    return obj_get_mcq_flag(obj) == 0;
}

}  // namespace

extern const ToolFamilyOps mcqgroup_tool_ops;
constexpr ToolFamilyOps mcqgroup_tool_ops = [] {
    ToolFamilyOps ops = {};
    ops.traits = mcq_group_traits;
    ops.count_moved = count_question_group;
    ops.alt_cursor = question_group_alt_cursor;
    return ops;
}();
