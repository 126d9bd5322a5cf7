// The figure's layer table as the kernel sees it: which layer is active and
// which layers an object lies on.
#pragma once

#include <cstdint>

struct Figure;
struct FigObject;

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
