// The figure's pointer handlers: press, move (drag threshold, drag phase,
// panning, rectangle selection, the hover pass) and release, the guard that
// keeps a recorded or played sequence from seeing stray pointer events, and
// the reset of the pointer block. Positions are view pixels, y down.
#pragma once

#include <cstdint>

struct Figure;

// Modifier bits as the host builds them.
enum PointerModifier : int32_t {
    POINTER_SHIFT = 0x1,
    POINTER_CONTROL = 0x2,
};

// Takes a press: 1; 0 for a missing figure, a guarded position or a button
// already down (the pointer block is left as it was).
int fig_pointer_press(int32_t button, int32_t modifiers, double x, double y, Figure* fig);
// Handles a move: 1 normally (also when nothing changed); 0 for a missing
// figure, a refresh while the pointer is outside the view, or a text edit
// that ended the drag.
int fig_pointer_move(Figure* fig, int32_t modifiers, double x, double y);
// Finishes a press: a pressed button or answer, the click or rectangle of
// the current tool and the drop of dragged tokens, then the deletion of a
// delete tool's selection and the return of a one-shot tool. Clears the
// hint, the pointer block (cursor 1) and the drag record in every case, the
// highlights too after a taken press. 1 when a taken press was released; 0
// for a missing figure, a guarded position or no button down.
int fig_pointer_release(Figure* fig, double x, double y);
// True when a sequence being recorded or played must not see this event;
// no sequence runs through the figure's pointer yet, so false for every
// figure, true for a missing one.
bool fig_pointer_guard(Figure* fig, double x, double y);
// Clears the hover hint and the pointer block, keeping the position (x, y,
// inView, modifiers) and the rotation hint when asked; the cursor becomes 1.
// 1; 0 for a missing figure.
int fig_pointer_reset(Figure* fig, int keep_position, int keep_rotation_hint);
