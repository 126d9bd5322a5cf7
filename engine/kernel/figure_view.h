// The figure's view as the host sees it: whole view pixels against figure
// units with y growing upwards. With the y-down flag set, view y is counted
// from the top of a view H pixels high (the figure's view height):
//
//   view x = floor(zoom · px_per_unit_x · x + origin x + 0.5)
//   view y = H − floor(zoom · px_per_unit_y · y + origin y + 0.5)   (y down)
//
// The pointer handlers work in the figure's screen pixels (screen.h); the
// view settings here keep the stored pointer on the figure point under it
// when the view changes.
#pragma once

#include <cstdint>

struct DocRecord;
struct Figure;

// A view point to figure units. 1 with both outputs written (either may be
// null); 0 for a missing figure or a zoom or pixels per unit of 0 (or not
// finite), the outputs untouched.
int fig_view_to_figure(Figure* fig, double view_x, double view_y, double* out_x, double* out_y);
// A figure point to whole view pixels, rounded half up. 1 with both outputs
// written (either may be null); 0, the outputs untouched, for a missing
// figure, a zoom or pixels per unit of 0 (or not finite), or a point whose
// pixels lie beyond 32-bit integers.
int fig_figure_to_view(Figure* fig, double x, double y, int32_t* out_x, int32_t* out_y);
// Lengths along x and y to pixels at zoom 1 (px_per_unit · length, rounded
// half up). 1 with both outputs written (either may be null); 0, the
// outputs untouched, for a missing figure or lengths whose pixels lie beyond
// 32-bit integers.
int fig_scale_to_pixels(Figure* fig, double length_x, double length_y, int32_t* out_x, int32_t* out_y);

// Sets the zoom and, while the pointer is in the view, moves the stored
// pointer so that it stays on the figure point last under it. 1; 0 for a
// missing figure or a zoom below 0.001 or not finite (nothing changes).
int fig_set_zoom(Figure* fig, double zoom);
// After a change of zoom or origin: while the pointer is in the view, puts
// the stored pointer position on the figure point last recorded under it and
// records that point again. 1 when the pointer moved; 0 for a missing figure
// or a pointer outside the view.
int fig_pointer_follow_view(Figure* fig);

// The zoom: 1, or 0 for a missing argument (out untouched).
int fig_get_zoom(Figure* fig, double* out);
// The view origin in pixels: 1 with both written (either may be null), or 0
// for a missing figure.
int fig_get_origin(Figure* fig, int32_t* out_x, int32_t* out_y);
// The pixels per figure unit at zoom 1: 1 with both written (either may be
// null), or 0 for a missing figure.
int fig_get_pixels_per_unit(Figure* fig, double* out_x, double* out_y);
// The owning document, null for a figure created alone: 1, or 0 for a
// missing argument (out untouched).
int fig_get_document(DocRecord** out, Figure* fig);
