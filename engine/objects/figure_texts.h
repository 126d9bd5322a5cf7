// Operations on every text of a figure at once: the writing direction and a
// fresh layout, as a change of language or orientation needs them.
#pragma once

struct Figure;

// Turns right to left on (flag non-zero) or off for every text, forced even
// on a plain ASCII text, and lays each out again. 1 when every text took
// it; 0 for a missing figure or when a text could not be changed.
int fig_set_texts_rtl(Figure* fig, int flag);
// Lays out every text again; *out_changed is 1 when a text's size changed.
// 1, or 0 for a missing argument (*out_changed 0 when given).
int fig_relayout_texts(Figure* fig, int* out_changed);
