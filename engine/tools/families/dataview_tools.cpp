// The tools row of charts: a chart moves alone and carries what is built
// on it; its corner resizes it.

#include "kernel/accessors.h"
#include "kernel/dispatch.h"
#include "kernel/setters.h"
#include "tools/drag.h"
#include "tools/drag_move_step.h"
#include "tools/tool_family_table.h"

namespace {

uint64_t chart_traits(const FigObject* obj)
{
    return obj->kind == KIND_DATA_VIEW ? TT_MOVES_ALONE | TT_CARRIES_OTHERS | TT_HAS_HANDLES : TT_HAS_HANDLES;
}

bool drag_chart(MoveStep& s, FigObject* chart)
{
    DragHandles& h = s.drag->handles;
    if (h.chartResize)
        return drag_resize_box(s, chart, obj_get_dataview_position, obj_set_dataview_size);
    return drag_grab_move(s, chart, &h.chart, s.counts.charts, obj_get_dataview_position, obj_set_dataview_position,
                          false);
}

void count_chart(MoveCounts* counts, const FigObject*)
{
    ++counts->charts;
}

}  // namespace

extern const ToolFamilyOps dataview_tool_ops;
constexpr ToolFamilyOps dataview_tool_ops = [] {
    ToolFamilyOps ops = {};
    ops.traits = chart_traits;
    ops.count_moved = count_chart;
    ops.drag_step = drag_chart;
    return ops;
}();
