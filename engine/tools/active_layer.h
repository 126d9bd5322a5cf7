// Changing the figure's active layer as the user sees it: what was under
// way on the old layer (a text edit, a pointer gesture, a drag, a
// construction) ends first.
#pragma once

#include <cstdint>

struct Figure;

// Makes the layer the active one. When it becomes active anew, or is not
// in the table, the text edit is applied and ended, the pointer state (its
// position kept) and a drag under way are reset, the media tool's pending
// word is cleared, and a tool that runs through the
// figure's tool record gives way to the pointer tool, except the score
// selection and number copy tools. 1 when the layer is in the table; 0 for a
// missing figure or an unknown layer (the table unchanged).
int fig_set_active_layer(Figure* fig, int32_t layer_id);
// The part of that change that leaves the tool alone, for a page turn,
// whose own rules decide which tool stays: applies and ends the text edit,
// resets the pointer state (its position kept) and a drag under way. 1; 0
// for a missing figure.
int fig_end_layer_work(Figure* fig);
