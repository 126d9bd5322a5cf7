// The document's view transforms: the host's view pixels against the
// figure's units (kernel/figure_view.h has the rule).
#pragma once

#include <cstdint>

struct DocRecord;

// A view point to figure units. 1 with both outputs written (either may be
// null); 0, the outputs untouched, for a missing document or figure, or a
// zoom or pixels per unit of 0.
int doc_view_to_figure(DocRecord* doc, int32_t view_x, int32_t view_y, double* out_x, double* out_y);
// A figure point to whole view pixels, rounded half up (10.5 gives 11,
// −10.5 gives −10). 1 with both outputs written (either may be null); 0, the
// outputs untouched, for a missing document or figure, a zoom or pixels per
// unit of 0, or pixels beyond 32-bit integers.
int doc_figure_to_view(DocRecord* doc, double x, double y, int32_t* out_x, int32_t* out_y);
// Figure lengths to pixels without the zoom, rounded half up. 1 with both
// outputs written (either may be null); 0, the outputs untouched, for a
// missing document or figure or pixels beyond 32-bit integers.
int doc_scale_to_pixels(DocRecord* doc, double length_x, double length_y, int32_t* out_x, int32_t* out_y);
// Stores the host's view scale in the figure: 1, or 0 for a missing
// document or figure.
int doc_set_view_scale(DocRecord* doc, double scale);
