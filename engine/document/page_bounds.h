// How far the current page's drawn content reaches, in page pixels: the
// host's scroll area makes its canvas large enough to reach it.
#pragma once

#include "document/doc_record.h"

// The box, in page pixels (view pixels of the figure, (0, 0) at the page's
// top-left corner), of what the current page draws: the union of the bounds
// of each of its layers that the page does not mask, widened to hold the
// point (0, 0). Objects without an end add nothing (fig_get_layer_bounds).
// 1 with the four outputs written ((0, 0, 0, 0) without a current page or
// content); 0 with the outputs untouched when the document, its figure or
// an output is missing.
int doc_get_page_content_bounds(DocRecord* doc, double* out_left, double* out_top, double* out_right,
                                double* out_bottom);
