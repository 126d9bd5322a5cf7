#include "tools/drag.h"

#include "kernel/figure.h"
#include "kernel/util.h"

int fig_drag_reset(Figure* fig)
{
    DragState* drag = fig_drag_state(fig);
    if (!drag)
        return 0;
    drag_list_free(&drag->moved);
    drag_list_free(&drag->rotated);
    drag_list_free(&drag->templates);
    drag_list_free(&drag->pieces);
    fig_drag_clear_feedback(fig);
    *drag = DragState{};
    return 1;
}

int fig_drag_start(Figure* fig, const Vec2* world)
{
    if (!fig_drag_reset(fig) || !world || !fig->objects)
        return 0;
    return 1;
}

int fig_drag_clear_feedback(Figure* fig)
{
    return fig_clear_feedback(fig);
}

int fig_drag_add_segment(const FeedbackSegment* segment, Figure* fig)
{
    return fig_add_feedback_segment(segment, fig);
}

int fig_drag_add_label(const FeedbackLabel* label, Figure* fig)
{
    (void)label;
    (void)fig;
    return 0;
}

int fig_drag_animation_arrow(Figure*, int32_t, const Vec2*)
{
    return 0;
}

int fig_drag_pressed_button(Figure*, Vec2*)
{
    return 0;
}

bool fig_drag_moves_edited_text(Figure*)
{
    return false;
}
