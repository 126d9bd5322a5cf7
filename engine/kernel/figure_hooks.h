// The tables through which the document and the host reach into a figure:
// the document's services, its event reports and the host's drawing slots.
#pragma once

#include <cstdint>

struct Figure;
struct FigureDocumentHooks;
struct FigureEventHooks;
typedef void (*FigDrawEntry)(void);

// Entries of the renderer's table handed to fig_set_draw_callbacks; the
// remaining four of the figure's 40 slots (32 to 35, the instrument hints)
// are stored by the renderer's installer itself.
enum { FIGURE_DRAW_CALLBACK_ENTRIES = 36 };

// Copies the document hook table into the figure, entry by entry in order:
// 1, or 0 for a missing argument (the figure's table unchanged).
int fig_set_document_hooks(const FigureDocumentHooks* hooks, Figure* fig);
// Copies the event hook table into the figure: 1, or 0 for a missing
// argument (the figure's table unchanged).
int fig_set_event_hooks(const FigureEventHooks* hooks, Figure* fig);
// Fills 36 of the figure's drawing slots from the renderer's table of
// FIGURE_DRAW_CALLBACK_ENTRIES entries (empty entries included): the table's
// entries 0, 2..11, 14, 12, 13, 15..23, 1, 24..31 go to the figure table's
// positions 0..31 and its entries 32..35 to positions 36..39; positions
// 32..35 (the instrument hints) stay as they are. 1, or 0 for
// a missing argument (the slots unchanged).
int fig_set_draw_callbacks(const FigDrawEntry* table, Figure* fig);
