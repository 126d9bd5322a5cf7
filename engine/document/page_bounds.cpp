/*
 * Merges the boxes the figure reports for the current page's unmasked layers into one running box.
 * The four outputs are written together after the loop, so a refused call leaves the caller's
 * values alone.
 */
#include "document/page_bounds.h"

#include <cmath>

#include "document/pages.h"
#include "kernel/figure.h"
#include "kernel/figure_bounds.h"

int doc_get_page_content_bounds(DocRecord* doc, double* out_left, double* out_top, double* out_right,
                                double* out_bottom)
{
    if (!doc || !doc->figure || !out_left || !out_top || !out_right || !out_bottom)
        return 0;
    double left = 0, top = 0, right = 0, bottom = 0;
    const PageRecord* page = doc_current_page_record(doc);
    for (int32_t i = 0; page && i < page->layer_count; ++i) {
        const PageLayer& entry = page->layers[i];
        if (!entry.layer || (entry.flags & PAGE_LAYER_MASKED))
            continue;
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        // A layer with nothing drawn answers an empty box at (0, 0), which
        // the bounds hold already.
        if (!fig_get_layer_bounds(doc->figure, entry.layer->id, &x1, &y1, &x2, &y2))
            continue;
        // The box starts as the point (0, 0) and can only grow: a layer spanning x from 30 to 80
        // gives left 0 and right 80.
        left = std::fmin(left, x1);
        top = std::fmin(top, y1);
        right = std::fmax(right, x2);
        bottom = std::fmax(bottom, y2);
    }
    *out_left = left;
    *out_top = top;
    *out_right = right;
    *out_bottom = bottom;
    return 1;
}
