// The text that a click reaches while another text is being edited: the
// editing tools move from one text to the next without leaving editing.
#pragma once

#include "kernel/geometry/geo_types.h"

struct Figure;
struct FigObject;

// The first text under the point that may be edited there: a free text,
// note, zone, cell text or answer (never a label), in pick order, skipping
// objects that are edit-locked in force or on a locked layer, on no
// drawable layer, hidden (unless the figure shows hidden objects and, in
// the translator's profile, the object shows text) and ghosts; a fraction
// member stands for its fraction's zone text, and a zone on which the text
// being edited depends is passed over. 1 with *out set, or 0 with *out
// null when no text is being edited, the sequence player is playing (or
// in any state but stopped and paused), nothing qualifies or an argument
// is missing.
int fig_pick_text_at(FigObject** out, const Vec2* point, Figure* fig);
