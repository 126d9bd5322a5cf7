// The user-change counters of a figure as a short text, so that the values
// can travel apart from the figure (a document keeps them with each stored
// state) and be put back.
#pragma once

struct Figure;

// A new text with one item per user-change counter in creation order,
// "(" identifier "," value ")", items joined by ","; a counter without an
// identifier gets one first; values in the figure text's number form. ""
// for a figure without counters. 1, or 0 for missing arguments or when
// memory runs out (*out null then).
int fig_user_counters_text(char** out, Figure* fig);
// Reads such a text and sets the value of each object whose identifier
// matches (objects that do not take a value are passed by). 1 when the whole
// text was read; 0 at the first malformed item (items before it are
// applied) or for missing arguments.
int fig_user_counters_apply(const char* text, Figure* fig);
