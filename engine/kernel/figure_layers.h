// The figure's layer table as the kernel sees it: which layer is active and
// which layers an object lies on.
#pragma once

#include <cstdint>

struct Figure;
struct FigObject;
struct FigLayer;

// The layer table. Every change of it makes the cached draw order stale,
// and at most one entry ever carries the active flag.

// Empties the table. 1; 0 for a missing figure.
int fig_clear_layers(Figure* fig);
// Gives an existing layer these flags (LayerFlags) plus the active flag it
// had, or appends a new entry with them. A layer given the active flag takes
// it from every other layer. 1; 0 for a missing figure or when memory runs
// out (the table unchanged).
int fig_set_layer_flags(int32_t layer_id, Figure* fig, uint32_t flags);
// Makes the layer the one active layer and tells whether the active layer
// changed. 1 when the layer is in the table; 0 with changed 0 for a missing
// figure or an unknown layer (the table unchanged). Changes nothing but the
// table: fig_set_active_layer (tools) also ends what the old layer had going.
int fig_mark_active_layer(Figure* fig, int32_t layer_id, int32_t* out_changed);
// The index of the entry with that id among count entries: 1; 0 (index -1)
// when none has it or an argument is missing.
int layer_table_find(int32_t count, const FigLayer* entries, int32_t layer_id, int32_t* out_index);

// The id of the active layer: 1, or 0 when no layer is active or an argument
// is missing.
int fig_get_active_layer(Figure* fig, int32_t* out_id);
// True when the object lies on a layer that has every one of the flags
// (LayerFlags; 0 asks for any layer); false for missing arguments.
bool fig_object_on_layer_with_flags(Figure* fig, FigObject* obj, uint32_t flags);
// The same for one flag each: drawable, pickable, screen layers. Locked is
// false while the figure's locks are suspended.
bool fig_object_is_drawable(Figure* fig, FigObject* obj);
bool fig_object_is_pickable(Figure* fig, FigObject* obj);
bool fig_object_is_layer_locked(Figure* fig, FigObject* obj);
bool fig_object_on_screen_layer(Figure* fig, FigObject* obj);
// True when the active layer is a screen layer; false without one.
bool fig_active_layer_is_screen(Figure* fig);

// The only coordinate system of the active layer with both axes visible, or null.
FigObject* fig_single_visible_coordsystem(Figure* fig);
// The page rectangle (x min, y min, x max, y max); a default page when none is set.
int fig_get_page_rect(Figure* fig, double* out4);
