// The tools row of calculators: a calculator moves alone, and the figure
// remembers where it was left; a held key keeps it still.

#include "kernel/accessors.h"
#include "kernel/dispatch.h"
#include "kernel/figure.h"
#include "kernel/setters.h"
#include "objects/calculator_kind.h"
#include "tools/drag.h"
#include "tools/drag_move_step.h"
#include "tools/tool_family_table.h"

namespace {

uint64_t calculator_traits(const FigObject*)
{
    return TT_MOVES_ALONE;
}

bool drag_calculator(MoveStep& s, FigObject* calculator)
{
    DragHandles& h = s.drag->handles;
    // The test is per object, so a key held on one calculator does not stop another from moving.
    if (h.calculatorKeyObject == calculator)
        return false;
    if (!drag_grab_move(s, calculator, &h.calculator, s.counts.calculators, obj_get_calculator_position,
                        obj_set_calculator_position, false))
        return false;
    // The position is read back after the move, so the figure stores what the setter left, not the
    // pointer's place. When several calculators move, the last one handled is remembered. A failed
    // read keeps the earlier values, and the step still counts as a move.
    Vec2 position{};
    if (obj_get_calculator_position(calculator, &position)) {
        s.fig->calculator_x = position.x;
        s.fig->calculator_y = position.y;
        s.fig->calculator_position_set = 1;
    }
    return true;
}

void count_calculator(MoveCounts* counts, const FigObject*)
{
    ++counts->calculators;
}

}  // namespace

// A constexpr object has internal linkage by default; this extern declaration lets other files
// link to the row.
extern const ToolFamilyOps calculator_tool_ops;
constexpr ToolFamilyOps calculator_tool_ops = [] {
    ToolFamilyOps ops = {};
    ops.traits = calculator_traits;
    ops.count_moved = count_calculator;
    ops.drag_step = drag_calculator;
    return ops;
}();
