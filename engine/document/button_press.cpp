/*
 * Carries out two kinds of button press: a short pointer click, and a press on a sequence button.
 * The click is checked against the live pointer and drag state, then the drag is restarted on the
 * button and its pressed state is written before the button fires. The sequence press works on the
 * figure's single player state, so a loaded sequence is unloaded before another is played.
 */
#include "document/button_press.h"

#include "document/doc_record.h"
#include "document/seq_play.h"
#include "kernel/drag_queries.h"
#include "kernel/drag_record.h"
#include "kernel/figure.h"
#include "kernel/figure_state.h"
#include "kernel/kind_table.h"
#include "kernel/object.h"
#include "kernel/screen.h"
#include "kernel/tool_commands.h"
#include "objects/button_kind.h"
#include "tools/drag.h"
#include "tools/seq_capture.h"

namespace {

constexpr int32_t kPlayerPaused = 2;

// The one parent a macro or sequence button stands on, or null.
FigObject* first_parent(FigObject* button)
{
    return button->parent_count > 0 ? button->parents[0] : nullptr;
}

bool click_allowed(Figure* fig, FigObject* button)
{
    const PointerState& p = fig->pointer;
    const DragState* drag = fig->drag;
    if (fig->current_tool != TOOL_CMD_POINTER || !p.inView || !p.down || !drag)
        return false;
    // The button must be the one the current drag already holds as pressed; a drag that has moved
    // no longer counts as a click.
    if (drag->handles.pressedButton != button || !drag->handles.buttonPressed || drag->dragMoved)
        return false;
    return !fig_is_move_locked(fig, button) && !fig->sequence_recording && !fig_sequence_paused(fig) &&
           fig->permissions >= 0 && fig_press_is_short(fig);
}

}  // namespace

int fig_press_button_at(const Vec2* point, Figure* fig, FigObject* button)
{
    if (!point || !fig || !obj_is_button(button) || !click_allowed(fig, button))
        return 0;
    // The restart works on a copy, so the caller's point stays untouched and the last pointer
    // position comes from the copy afterwards.
    Vec2 at = *point;
    if (!fig_drag_restart_on_button(fig, button, &at))
        return 0;
    fig->last_pointer_x = at.x;
    fig->last_pointer_y = at.y;
    // Written after the restart and through fig->drag, so the drag holds this button as pressed
    // when the push button fires.
    fig->drag->handles.pressedButton = button;
    fig->drag->handles.buttonPressed = 1;
    fig_fire_push_button(button, fig);
    return 1;
}

int fig_press_sequence_button(Figure* fig, FigObject* button)
{
    if (!fig || !obj_is_sequence_button(button))
        return 0;
    FigObject* sequence = first_parent(button);
    if (!obj_is_sequence(sequence) || fig->sequence_recording || (fig->sequence && fig->sequence->stepping))
        return 0;
    if (fig->sequence && fig->sequence->loaded) {
        // Read before the unload; afterwards the pointer is only compared, never followed.
        const FigObject* played = fig->sequence->played;
        seq_unload(fig, 1);
        // The button of the sequence being played toggles it off.
        if (played == sequence)
            return 1;
    }
    if (!seq_play_object(fig, sequence))
        seq_unload(fig, 1);
    return 1;
}

bool fig_sequence_paused(Figure* fig)
{
    return fig && fig->active_sequence && fig->document && fig->document->play_state == kPlayerPaused;
}
