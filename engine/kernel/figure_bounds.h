// How far the drawn objects of a layer reach, in view pixels: the host sizes
// a scrolling canvas around the page from it, so that objects placed beside
// the page can be reached.
#pragma once

#include <cstdint>

struct Figure;

// The view-pixel bounding box of the objects of the layer that are drawn:
// defined, not ghosts, not hidden unless the figure reveals hidden objects.
// Points, segments, vectors, circles, arcs, polygons and curves count with
// their drawn form; texts with their box as it was last laid out; buttons
// and images with their frames. Objects without an end (lines, rays, axes,
// unbounded grids, curves that leave a reach of 20 page sizes around the
// page) have no box and add nothing. y min <= y max in every case. 1 with
// the four outputs written, all 0 when nothing of the layer is drawn; 0 with
// the outputs untouched when the figure or an output is missing.
int fig_get_layer_bounds(Figure* fig, int32_t layer, double* out_x_min, double* out_y_min, double* out_x_max,
                         double* out_y_max);
