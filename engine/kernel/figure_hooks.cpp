#include "kernel/figure_hooks.h"

#include "kernel/figure.h"

namespace {

// The renderer's table keeps its entries in the order of its own slot list;
// the figure's slots follow the order in which the kernel's drawing code
// reaches them.
constexpr int8_t kSlotSource[FIGURE_DRAW_SLOTS] = {
    0,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 14, 12, 13, 15, 16, 17, 18, 19, 20,
    21, 22, 23, 1,  24, 25, 26, 27, 28, 29, 30, 31, -1, -1, -1, -1, 32, 33, 34, 35,
};

}  // namespace

int fig_set_document_hooks(const FigureDocumentHooks* hooks, Figure* fig)
{
    if (!hooks || !fig)
        return 0;
    fig->document_hooks = *hooks;
    return 1;
}

int fig_set_event_hooks(const FigureEventHooks* hooks, Figure* fig)
{
    if (!hooks || !fig)
        return 0;
    fig->event_hooks = *hooks;
    return 1;
}

int fig_set_draw_callbacks(const FigDrawEntry* table, Figure* fig)
{
    if (!table || !fig)
        return 0;
    for (int slot = 0; slot < FIGURE_DRAW_SLOTS; ++slot)
        if (kSlotSource[slot] >= 0)
            fig->draw_table.entries[slot] = table[kSlotSource[slot]];
    return 1;
}
