// The tools row of tables: a table moves alone and carries its cells; a
// border sets the size of its row or column, the corner resizes the table,
// and a cell selection keeps it still.

#include <cmath>

#include "kernel/accessors.h"
#include "kernel/dispatch.h"
#include "kernel/figure_state.h"
#include "kernel/setters.h"
#include "tools/arrange_rows.h"
#include "tools/drag.h"
#include "tools/drag_move_step.h"
#include "tools/tool_family_table.h"

namespace {

constexpr double kTableMinSize = 0.15;

uint64_t table_traits(const FigObject*)
{
    return TT_MOVES_ALONE | TT_CARRIES_OTHERS | TT_HAS_HANDLES | TT_SCATTERS;
}

// A row border sets the height of its row from the row's top edge, a
// column border the width of its column from its left edge.
bool drag_table_border(MoveStep& s, FigObject* table)
{
    const DragHandles& h = s.drag->handles;
    Vec2 target = drag_snapped(s, drag_target_of(s, table));
    CellBounds cell{};
    double width = -1.0, height = -1.0;
    if (h.borderRow >= 0) {
        if (!obj_get_cell_rect(table, 0, h.borderRow, &cell))
            return false;
        height = std::fmax(cell.y0 - target.y, kTableMinSize);
    } else {
        if (!obj_get_cell_rect(table, h.borderColumn, 0, &cell))
            return false;
        width = std::fmax(target.x - cell.x0, kTableMinSize);
    }
    bool sized = obj_set_cell_extent(table, h.borderRow, h.borderColumn, width, height) != 0;
    fig_set_object_highlight(table, s.fig, 1);
    return sized;
}

bool drag_table(MoveStep& s, FigObject* table)
{
    DragHandles& h = s.drag->handles;
    if (h.tableBorder)
        return drag_table_border(s, table);
    if (h.tableResize)
        return drag_resize_box(s, table, obj_get_cellarray_position, obj_set_cellarray_size);
    if (h.tableSelection == table)
        return false;
    return drag_grab_move(s, table, &h.table, s.counts.tables, obj_get_cellarray_position,
                          obj_set_cellarray_position, false);
}

void count_table(MoveCounts* counts, const FigObject*)
{
    ++counts->tables;
}

int cellarray_arrange_box(FigObject* obj, int, WorldRect* out)
{
    Vec2 p{};
    double w = 0.0, h = 0.0;
    return obj_get_cellarray_position(obj, &p) && obj_get_cellarray_size(obj, &w, &h) ? arrange_box_top_left(p, w, h, out) : 0;
}

int cellarray_arrange_move(FigObject* obj, Vec2 v)
{
    Vec2 p{};
    return obj_get_cellarray_position(obj, &p) && arrange_shift(&p, v) && obj_set_cellarray_position(obj, &p) ? 1 : 0;
}

}  // namespace

extern const ToolFamilyOps cellarray_tool_ops;
constexpr ToolFamilyOps cellarray_tool_ops = [] {
    ToolFamilyOps ops = {};
    ops.traits = table_traits;
    ops.count_moved = count_table;
    ops.drag_step = drag_table;
    ops.arrange_box = cellarray_arrange_box;
    ops.arrange_move = cellarray_arrange_move;
    return ops;
}();
