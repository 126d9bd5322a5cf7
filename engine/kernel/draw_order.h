// The figure's per-layer draw order: background kinds first, then ordinary
// geometry, then on-screen boxes, calculators last. The figure caches it in
// `draw_order` and rebuilds it lazily; callers get private copies.
#pragma once

#include <cstdint>

#include "kernel/object_state.h"

struct Figure;
struct FigObject;

// Draw classes, lower drawn first (1 is not used).
enum DrawClass : int32_t {
    DRAW_CLASS_BACKGROUND = 0,
    DRAW_CLASS_GROUP = 2,
    DRAW_CLASS_GEOMETRY = 3,
    DRAW_CLASS_BOX = 4,
    DRAW_CLASS_CALCULATOR = 5,
};

// Fills `out` (empty, or a copy handed out before) with a deep copy of the
// figure's draw order, rebuilding the cache first when it is stale; 1. On
// failure `out` is freed and zeroed, 0.
int fig_get_draw_order(Figure* fig, DrawOrder* out);
// Frees the arrays of a draw order and zeroes it; 1 (0 for null).
int fig_free_draw_order(DrawOrder* order);
// The same, for callers that hold a copy.
int fig_release_draw_order(DrawOrder* order);
// Deep copy of `source` into `target` (target is freed first); 1, or 0 with
// target empty.
int fig_copy_draw_order(DrawOrder* target, const DrawOrder* source);
// Rebuilds the figure's cache; 1, or 0 with the cache freed.
int fig_build_draw_order(Figure* fig);
// Gives every listed object its draw class and slot and sorts each layer by
// class, then slot; 0 when an entry is null or has no view state.
int fig_sort_draw_order(DrawOrder* order);
// The object's draw class.
int32_t obj_draw_class(FigObject* obj);
// Marks the figure's cached draw order stale.
void fig_invalidate_draw_order(Figure* fig);
