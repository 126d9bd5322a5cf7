/*
 * Passes the host's coordinate conversions and view scale on to the document's figure, where the
 * zoom and the transform itself are kept.
 */
#include "document/doc_view.h"

#include "document/doc_record.h"
#include "kernel/figure.h"
#include "kernel/figure_view.h"

namespace {

// Lets a missing document and a missing figure look alike to the callers, as one null figure.
Figure* figure_of(DocRecord* doc)
{
    return doc ? doc->figure : nullptr;
}

}  // namespace

int doc_view_to_figure(DocRecord* doc, int32_t view_x, int32_t view_y, double* out_x, double* out_y)
{
    return fig_view_to_figure(figure_of(doc), view_x, view_y, out_x, out_y);
}

int doc_figure_to_view(DocRecord* doc, double x, double y, int32_t* out_x, int32_t* out_y)
{
    return fig_figure_to_view(figure_of(doc), x, y, out_x, out_y);
}

int doc_scale_to_pixels(DocRecord* doc, double length_x, double length_y, int32_t* out_x, int32_t* out_y)
{
    return fig_scale_to_pixels(figure_of(doc), length_x, length_y, out_x, out_y);
}

int doc_set_view_scale(DocRecord* doc, double scale)
{
    Figure* fig = figure_of(doc);
    if (!fig)
        return 0;
    // The scale is stored as given, and no dirty bit is raised here.
    fig->view_scale = scale;
    return 1;
}
