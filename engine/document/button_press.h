// Presses of buttons that the pointer handlers and the indexed trigger hand
// on: a short click of the pointer tool, and the macro and sequence buttons,
// which reach the tool and the sequence player of the document.
#pragma once

#include "kernel/geometry/geo_types.h"
#include "tools/macro_button.h"

struct Figure;
struct FigObject;

// Takes a short click on the button with the pointer tool. Only while the
// pointer is in the view and down on this pressed button, nothing has been
// dragged, the button is not move-locked in force, no sequence is recorded
// and none is paused, the permission word has no sign bit and the press has
// lasted at most a second (fig_press_is_short). Then the point (world) is
// clamped into the button and becomes the last pointer position, the button
// is the only selection, the drag restarts there with the button pressed,
// and a push button fires (fig_fire_push_button). 1 when taken; 0 otherwise
// and for a missing argument or a non-button.
int fig_press_button_at(const Vec2* point, Figure* fig, FigObject* button);
// A sequence button (54) on its sequence: refused (0) while the figure
// records a sequence or while a playback tick runs; otherwise a loaded
// sequence is unloaded with the figure restored, and the button's
// sequence starts unless it was the one loaded (the button toggles); when
// it cannot start, it is unloaded again. 1; 0 for a missing figure,
// another kind or a button without its sequence.
int fig_press_sequence_button(Figure* fig, FigObject* button);
// True when a sequence is active and its player is paused (state 2); false
// for a missing figure or a figure without a document.
bool fig_sequence_paused(Figure* fig);
