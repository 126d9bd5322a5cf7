// The figure's layer table as the kernel sees it: which layer is active and
// which layers an object lies on.
#pragma once

#include <cstdint>

struct Figure;
struct FigObject;
struct ToolRecord;

int fig_get_active_layer(Figure* fig, int32_t* out_id);
bool fig_object_on_layer_with_flags(Figure* fig, FigObject* obj, uint32_t flags);
bool fig_object_is_drawable(Figure* fig, FigObject* obj);
bool fig_object_is_pickable(Figure* fig, FigObject* obj);
bool fig_object_is_layer_locked(Figure* fig, FigObject* obj);
bool fig_object_on_screen_layer(Figure* fig, FigObject* obj);
bool fig_active_layer_is_screen(Figure* fig);

// Makes a tool of the figure's tool table current.
int fig_activate_tool(ToolRecord* settings, Figure* fig, int32_t tool_id);
// The only coordinate system of the active layer with both axes visible, or null.
FigObject* fig_single_visible_coordsystem(Figure* fig);
// The page rectangle (x min, y min, x max, y max); a default page when none is set.
int fig_get_page_rect(Figure* fig, double* out4);
