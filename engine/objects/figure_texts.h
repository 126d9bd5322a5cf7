// Operations on every text of a figure at once: the writing direction and a
// fresh layout, as a change of language or orientation needs them.
#pragma once

#include "kernel/box_objects.h"

struct Figure;
struct FigObject;
struct Vec2;

// Turns right to left on (flag non-zero) or off for every text, forced even
// on a plain ASCII text, and lays each out again. 1 when every text took
// it; 0 for a missing figure or when a text could not be changed.
int fig_set_texts_rtl(Figure* fig, int flag);
// Lays out every text again; *out_changed is 1 when a text's size changed.
// 1, or 0 for a missing argument (*out_changed 0 when given).
int fig_relayout_texts(Figure* fig, int* out_changed);
// Puts the number into the text as a reference, as a drop of the number
// on the text does: a zone or cell text is emptied first (keeping its
// font), a number whose label shows more than its bare value goes in as a
// copy number, and the text is opened at the place (its end for null),
// takes the reference and is closed again. The number's own label goes,
// unless a copy went in; the number takes the text's layers. 1 when done,
// and 1 without change for a label or any object that is no text of
// kinds 44 to 49; 0 for a missing argument, a number without a value or a
// failed insertion.
int fig_drop_number_into_text(Figure* fig, FigObject* number, const Vec2* place, FigObject* text);
