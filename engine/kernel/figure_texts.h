// Operations on every text of a figure at once: the writing direction and a
// fresh layout, as a change of language or orientation needs them.
//
// The per-object text layout is not reachable from here yet, so neither
// operation changes a text for now.
#pragma once

struct Figure;

// Sets (flag non-zero) or clears right-to-left on every text-like object.
// Changes nothing yet: 1 for a figure, 0 for a missing one.
int fig_set_texts_rtl(Figure* fig, int flag);
// Lays out every text again; *out_changed is 1 when a text's size changed.
// Lays out nothing yet: 1 with *out_changed 0; 0 for a missing argument
// (*out_changed 0 when given).
int fig_relayout_texts(Figure* fig, int* out_changed);
