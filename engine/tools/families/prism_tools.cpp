// The tools row of prisms and pyramids: dragged, a solid's height number
// follows the box point's rise since the press.

#include <cmath>

#include "kernel/accessors.h"
#include "kernel/dispatch.h"
#include "kernel/number_value.h"
#include "kernel/setters.h"
#include "tools/drag.h"
#include "tools/drag_move_step.h"
#include "tools/families/solid_tools.h"
#include "tools/tool_family_table.h"

// Each step works from the height stored at the first step plus the whole rise since the press, so
// snapping errors don't add up; the shared handles carry that start between steps.
bool drag_solid_height(MoveStep& s, FigObject* solid)
{
    FigObject* number = obj_parent_at(solid, 1);
    if (!tool_is(number, TT_UNBUILT_NUMBER))
        return false;
    DragHandles& h = s.drag->handles;
    NumberValue record{};
    if (!obj_get_number_value(number, &record))
        return false;
    // Taken once: a later step would read the height already changed and add the full rise again.
    if (!h.solidStartKnown) {
        h.solidStart = record.value;
        h.solidStartKnown = 1;
    }
    // From a start of 4, a rise of 1.5 gives 5.5 and a fall of 6 gives 0, before snapping.
    double value = std::fmax(h.solidStart + (s.box.y - s.drag->pressBoxPoint.y), 0.0);
    record.value = drag_snapped(s, Vec2{0.0, value}).y;
    if (!obj_set_number_record(number, &record))
        return false;
    h.solidValue = record.value;
    h.solidHeight = 1;
    return true;
}

namespace {

bool drag_prism(MoveStep& s, FigObject* obj)
{
    return (obj->kind == KIND_PRISM || obj->kind == KIND_PYRAMID) && drag_solid_height(s, obj);
}

}  // namespace

int solid_parent_moves(FigObject* obj, int32_t i)
{
    // With two parents, index 0 (the base) yields 1 and index 1 (the height number) 0.
    return obj->parent_count == 2 ? i == 0 : -1;
}

extern const ToolFamilyOps prism_tool_ops;
constexpr ToolFamilyOps prism_tool_ops = [] {
    ToolFamilyOps ops = {};
    ops.drag_step = drag_prism;
    ops.parent_moves = solid_parent_moves;
    return ops;
}();
