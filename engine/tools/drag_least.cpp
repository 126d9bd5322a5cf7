/*
 * Hands out the figure's one drag record, made on the first call, and zeroes it again on a reset,
 * which goes through the same accessor and so may allocate it. The start and move routines give
 * constant answers and touch neither the figure nor the record.
 */
#include "tools/drag_least.h"

#include "kernel/figure.h"
#include "kernel/util.h"

DragState* fig_drag_state(Figure* fig)
{
    if (!fig)
        return nullptr;
    // A failed allocation leaves the field null, so the next call tries again.
    if (!fig->drag)
        fig->drag = static_cast<DragState*>(mem_alloc_zeroed(sizeof(DragState)));
    return fig->drag;
}

int fig_drag_reset(Figure* fig)
{
    DragState* drag = fig_drag_state(fig);
    if (!drag)
        return 0;
    *drag = DragState{};
    return 1;
}

int fig_drag_start(Figure* fig, const Vec2* world)
{
    (void)fig;
    (void)world;
    return 0;
}

int fig_drag_clear_feedback(Figure* fig)
{
    return fig_clear_feedback(fig);
}

int fig_drag_rotate(Figure*, const Vec2*)
{
    return 0;
}

int fig_drag_move_pieces(Figure*, const Vec2*)
{
    return 0;
}

int fig_drag_move_objects(Figure*, const Vec2*)
{
    return 0;
}

int fig_drag_animation_arrow(Figure*, const Vec2*)
{
    return 0;
}

int fig_drag_pressed_button(Figure*, Vec2*)
{
    return 0;
}

int fig_drag_copy_template(Figure*)
{
    return 0;
}

bool fig_drag_moves_edited_text(Figure*)
{
    return false;
}
