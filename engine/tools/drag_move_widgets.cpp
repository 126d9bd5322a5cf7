// The press targets that follow the pointer during a drag: the text under
// a dragged text, the container under dragged tokens, the button, key or
// answer still under the pointer, and a table's cell selection.

#include "kernel/accessors.h"
#include "kernel/dispatch.h"
#include "kernel/figure.h"
#include "kernel/figure_pick.h"
#include "kernel/figure_state.h"
#include "kernel/graph.h"
#include "kernel/kind_table.h"
#include "kernel/setters.h"
#include "kernel/tool_commands.h"
#include "kernel/util.h"
#include "objects/text_services.h"
#include "tools/drag.h"
#include "tools/drag_move_step.h"
#include "tools/tool_family_table.h"

namespace {

// The first object picked at the point that passes the test, or null.
template <class Test>
FigObject* first_picked(Figure* fig, Vec2 point, Test test)
{
    PickQuery query{};
    query.point = &point;
    query.mode = PICK_OUTLINES | PICK_INTERIORS;
    query.keep_going = 1;
    int32_t count = 0;
    FigObject** picked = nullptr;
    FigObject* found = nullptr;
    if (fig_pick_objects(fig, &query, &count, &picked, 0))
        for (int32_t i = 0; i < count && !found; ++i)
            if (test(picked[i]))
                found = picked[i];
    mem_free(picked);
    return found;
}

void refresh_text_drop_target(MoveStep& s)
{
    DragHandles& h = s.drag->handles;
    FigObject* dragged = s.drag->moved.count == 1 ? s.drag->moved.items[0] : nullptr;
    if (s.fig->current_tool != TOOL_CMD_POINTER || !dragged || !tool_is(dragged, TT_PLAIN_TEXT))
        return;
    FigObject* target =
        first_picked(s.fig, s.world, [&](FigObject* o) { return o != dragged && tool_is(o, TT_TAKES_DROPPED_TEXT); });
    if (target != h.textDropTarget && fig_text_is_editing(s.fig))
        txt_end_edit(s.fig);
    h.textDropTarget = target;
}

void refresh_drop_container(MoveStep& s)
{
    DragHandles& h = s.drag->handles;
    if (!h.tokenDrag)
        return;
    Vec2 at = s.world;
    for (int32_t i = 0; i < s.drag->moved.count; ++i)
        if (obj_get_point(s.drag->moved.items[i], &at))
            break;
    const DragList& moved = s.drag->moved;
    h.dropContainer =
        first_picked(s.fig, at, [&](FigObject* o) { return obj_kind_has(o, TRAIT_HOLDER) && !drag_list_contains(&moved, o); });
    if (h.dropContainer)
        fig_set_object_highlight(h.dropContainer, s.fig, 1);
}

// The table's selection runs from the cell taken at the press to the cell
// under the pointer.
void extend_table_selection(MoveStep& s)
{
    DragHandles& h = s.drag->handles;
    HitPart hit{};
    FigObject* table = h.tableSelection;
    if (!table || !drag_hit_at(s.fig, table, drag_target_of(s, table), &hit) || hit.part != kDragHitTableCell)
        return;
    if (obj_set_cellarray_selection(table, h.tableColumn, h.tableRow, hit.index2, hit.index1))
        obj_invalidate(table);
}

}  // namespace

void drag_refresh_press_targets(MoveStep& s)
{
    DragHandles& h = s.drag->handles;
    HitPart hit{};
    refresh_text_drop_target(s);
    if (FigObject* button = h.pressedButton)
        h.buttonPressed = drag_hit_at(s.fig, button, drag_target_of(s, button), &hit) && !s.drag->buttonDragged;
    refresh_drop_container(s);
    if (FigObject* calculator = h.calculatorKeyObject)
        h.calculatorKeyPressed = drag_hit_at(s.fig, calculator, drag_target_of(s, calculator), &hit) &&
                                 hit.part == kDragHitCalculatorKey && hit.index1 == h.calculatorKey;
    if (FigObject* question = h.answerObject)
        h.answerPressed = drag_hit_at(s.fig, question, drag_target_of(s, question), &hit) &&
                          hit.part == kDragHitAnswer && hit.index1 == h.answerPart && hit.index2 == h.answerIndex;
    extend_table_selection(s);
}
