// The tools row of charts: a chart moves alone and carries what is built
// on it; its corner resizes it.

#include "kernel/accessors.h"
#include "kernel/dispatch.h"
#include "kernel/setters.h"
#include "tools/arrange_rows.h"
#include "tools/drag.h"
#include "tools/drag_move_step.h"
#include "tools/tool_family_table.h"

namespace {

// Kinds other than KIND_DATA_VIEW keep the handle and scatter traits but neither move alone nor
// carry others.
uint64_t chart_traits(const FigObject* obj)
{
    return obj->kind == KIND_DATA_VIEW ? TT_MOVES_ALONE | TT_CARRIES_OTHERS | TT_HAS_HANDLES | TT_SCATTERS
                                       : TT_HAS_HANDLES | TT_SCATTERS;
}

bool drag_chart(MoveStep& s, FigObject* chart)
{
    DragHandles& h = s.drag->handles;
    // While the resize flag is set the step ends here, so one step never both resizes and moves
    // the chart.
    if (h.chartResize)
        return drag_resize_box(s, chart, obj_get_dataview_position, obj_set_dataview_size);
    return drag_grab_move(s, chart, &h.chart, s.counts.charts, obj_get_dataview_position, obj_set_dataview_position,
                          false);
}

void count_chart(MoveCounts* counts, const FigObject*)
{
    ++counts->charts;
}

// The position is taken as the top-left corner. If either read fails the result is 0 and no box is
// worked out.
int dataview_arrange_box(FigObject* obj, int, WorldRect* out)
{
    Vec2 p{};
    double w = 0.0, h = 0.0;
    return obj_get_dataview_position(obj, &p) && obj_get_dataview_size(obj, &w, &h) ? arrange_box_top_left(p, w, h, out) : 0;
}

// The shift acts on a local copy, so a failed read or a refused shift stops before the setter and
// the chart stays put.
int dataview_arrange_move(FigObject* obj, Vec2 v)
{
    Vec2 p{};
    return obj_get_dataview_position(obj, &p) && arrange_shift(&p, v) && obj_set_dataview_position(obj, &p) ? 1 : 0;
}

}  // namespace

// A constexpr object has internal linkage by default; declaring it extern first lets other source
// files link to the table.
extern const ToolFamilyOps dataview_tool_ops;
constexpr ToolFamilyOps dataview_tool_ops = [] {
    ToolFamilyOps ops = {};
    ops.traits = chart_traits;
    ops.count_moved = count_chart;
    ops.drag_step = drag_chart;
    ops.arrange_box = dataview_arrange_box;
    ops.arrange_move = dataview_arrange_move;
    return ops;
}();
