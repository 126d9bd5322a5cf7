/*
 * Resolves a document to its figure and passes depth, layer and grouping requests on to the
 * figure's own functions. The depth and layer changes run between doc_begin_modification and
 * doc_end_modification, so whatever the figure moves lands in one undo step, and dirty bits are
 * raised after the step is closed. Queries and grouping hand over the figure as found, null
 * included.
 */
#include "document/doc_zorder.h"

#include "document/doc_codes.h"
#include "document/doc_modify.h"
#include "document/doc_record.h"
#include "kernel/figure.h"
#include "kernel/figure_queries.h"
#include "tools/zorder.h"

namespace {

Figure* figure_of(DocRecord* doc)
{
    return doc ? doc->figure : nullptr;
}

}  // namespace

bool doc_can_change_z_order(DocRecord* doc, int32_t direction)
{
    Figure* fig = figure_of(doc);
    if (!fig || fig_is_capturing(fig))
        return false;
    // The leading 0 only asks whether the move is possible; doc_change_z_order passes 1 there to
    // carry it out.
    ZOrderRequest request = {0, 0};
    return fig_change_z_order(fig, direction, &request) == 1 && request.possible == 1;
}

int doc_change_z_order(DocRecord* doc, int32_t direction)
{
    Figure* fig = figure_of(doc);
    if (!fig || (direction != ZORDER_FRONT && direction != ZORDER_BACK))
        return 0;
    doc_begin_modification(doc, 0);
    ZOrderRequest request = {1, 0};
    int result = fig_change_z_order(fig, direction, &request);
    doc_end_modification(doc);
    // Raised whatever the result, because a failed move may already have shifted some objects.
    doc->dirty |= DIRTY_CONTENT;
    return result;
}

bool doc_selection_on_layer(DocRecord* doc, int32_t layer_id)
{
    return fig_selection_on_layer(figure_of(doc), layer_id);
}

int doc_move_selection_to_layer(DocRecord* doc, int32_t layer_id)
{
    Figure* fig = figure_of(doc);
    if (!fig)
        return 0;
    doc_begin_modification(doc, 0);
    int result = fig_move_selection_to_layer(fig, layer_id);
    // Closed on failure as well: left open, the next change's bracket would
    // discard it, and whatever had moved would have no undo step.
    doc_end_modification(doc);
    if (!result)
        return 0;
    doc_set_modified(doc);
    doc->dirty |= DIRTY_CONTENT | DIRTY_STRUCTURE;
    return 1;
}

bool doc_can_group(DocRecord* doc)
{
    return fig_can_group(figure_of(doc));
}

bool doc_can_ungroup(DocRecord* doc)
{
    return fig_can_ungroup(figure_of(doc));
}

void doc_group(DocRecord* doc)
{
    fig_group_selection(figure_of(doc));
}

void doc_ungroup(DocRecord* doc)
{
    fig_ungroup_selection(figure_of(doc));
}
