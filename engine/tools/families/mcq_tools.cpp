// The tools row of questions: a question moves alone, ignores its move
// lock and carries what is built on it; a pressed answer keeps it still.

#include "kernel/accessors.h"
#include "kernel/dispatch.h"
#include "kernel/setters.h"
#include "tools/arrange_rows.h"
#include "tools/drag.h"
#include "tools/drag_move_step.h"
#include "tools/tool_family_table.h"

namespace {

uint64_t mcq_traits(const FigObject*)
{
    return TT_MOVES_ALONE | TT_CARRIES_OTHERS | TT_IGNORES_MOVE_LOCK | TT_RESETABLE | TT_SCATTERS;
}

bool drag_question(MoveStep& s, FigObject* obj)
{
    DragHandles& h = s.drag->handles;
    // Only the question recorded with the pressed answer stays still; another question in the same
    // drag goes on to the grab move below.
    if (h.answerPressed && h.answerObject == obj)
        return false;
    return drag_grab_move(s, obj, &h.question, s.counts.questions, obj_get_mcq_position, obj_set_mcq_position, false);
}

// The row of question groups raises this same counter, so the total that drag_question passes on
// covers questions and groups together.
void count_question(MoveCounts* counts, const FigObject*)
{
    ++counts->questions;
}

int mcq_arrange_box(FigObject* obj, int, WorldRect* out)
{
    Vec2 p{};
    double w = 0.0, h = 0.0;
    return obj_get_mcq_position(obj, &p) && obj_get_mcq_size(obj, &w, &h) ? arrange_box_top_left(p, w, h, out) : 0;
}

// Returns 1 only when the read, the shift and the write all succeed; the position is not written
// if an earlier step fails.
int mcq_arrange_move(FigObject* obj, Vec2 v)
{
    Vec2 p{};
    return obj_get_mcq_position(obj, &p) && arrange_shift(&p, v) && obj_set_mcq_position(obj, &p) ? 1 : 0;
}

}  // namespace

extern const ToolFamilyOps mcq_tool_ops;
constexpr ToolFamilyOps mcq_tool_ops = [] {
    // The empty braces leave the entries not assigned below at their defaults, so a new hook takes
    // effect only once it is assigned here.
    ToolFamilyOps ops = {};
    ops.traits = mcq_traits;
    ops.count_moved = count_question;
    ops.drag_step = drag_question;
    ops.arrange_box = mcq_arrange_box;
    ops.arrange_move = mcq_arrange_move;
    return ops;
}();
