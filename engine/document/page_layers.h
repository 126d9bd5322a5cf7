// How the current page's layers become the figure's layer table, and which
// of them is the current layer. The figure's flags depend on the profile:
// a player sees every layer locked, an editor the layers the page locks,
// a creator or translator every layer while the document is locked. Every
// entry point takes the document first and answers 0 or false for a
// missing one.
#pragma once

#include <cstdint>

#include "document/doc_record.h"

// The figure flags (LayerFlags) of the current page's layer at the position
// under the document's profile: pickable unless displayed only, drawable
// unless masked, locked as the profile says, screen for an on-screen layer.
// 0 without a current page or out of range.
uint32_t page_layer_figure_flags(DocRecord* doc, int32_t position);
// Rebuilds the figure's layer table from the current page, emptying it
// first when clear_first is set (an id already in the table keeps its
// active bit), then makes active the player's and editor's first selectable
// layer or else the page's current layer (none for 0). 1, or 0 without a
// figure or when memory runs out (the layers set so far stay). Without a
// current page only the emptying happens and no layer is active.
int doc_apply_page_layers(DocRecord* doc, int32_t clear_first);
// True when the layer at the position of the current page may be the
// current layer: not masked and, outside the creator rule, neither locked
// on the page nor a screen layer. False without a current page or out of
// range.
bool page_layer_is_selectable(DocRecord* doc, int32_t position, int32_t creator);
// The first position below the count that is selectable under the
// non-creator rule, else the count (the last layer is taken untested); 0
// without layers or a current page.
int32_t page_first_selectable_layer(DocRecord* doc);
// The id of the current layer: the layer at page_first_selectable_layer for
// players and editors, else the page's current layer; 0 without a current
// page.
int32_t doc_current_layer(DocRecord* doc);
// Makes current the first selectable layer (creator rule for a creator) at
// or after the position, else the nearest one before it, else the last
// layer (0 without layers); then rebuilds the figure's table and raises
// 0x40. 1, or 0 without a current page.
int page_set_current_layer(DocRecord* doc, int32_t position);
