/*
 * Puts the arrangement commands of the document on top of the figure-level arrange functions. The
 * query functions only ask and change nothing, while those that apply a change pass through one
 * shared bracket, which decides whether the change becomes an undo step and then marks the content
 * dirty. Arguments are checked before that bracket, so a refused call opens no modification and
 * raises no dirty bit.
 */
#include "document/doc_arrange.h"

#include "document/arrange.h"
#include "document/doc_codes.h"
#include "document/doc_modify.h"
#include "document/doc_record.h"
#include "document/doc_tools.h"
#include "kernel/figure.h"
#include "kernel/figure_queries.h"
#include "kernel/tool_commands.h"
#include "tools/zorder.h"

namespace {

// Folds a missing record and a record without a figure into one null, so callers need a single
// test.
Figure* figure_of(DocRecord* doc)
{
    return doc ? doc->figure : nullptr;
}

// Runs the applying call inside one modification of kind 1 unless it only
// starts animations, which make no undo step. A modification already open
// (a page turn's) takes the change: opening another would discard it.
template <typename Apply>
int bracketed(DocRecord* doc, bool wanted, Apply apply)
{
    const bool bracket = wanted && !doc_modification_open(doc);
    if (bracket)
        doc_begin_modification(doc, 1);
    // The record and its figure are used unchecked here, so a caller has to test them first, as
    // each applying command does.
    const int moved = apply(doc->figure);
    if (bracket)
        doc_end_modification(doc);
    // Raised whatever apply returned, so a call that moved nothing still asks the host for a
    // redraw.
    doc->dirty |= DIRTY_CONTENT;
    return moved;
}

bool swap_mode(int32_t mode)
{
    return mode == ARRANGE_MIRROR_X_AXIS || mode == ARRANGE_MIRROR_Y_AXIS;
}

}  // namespace

int doc_can_align(DocRecord* doc, int32_t mode)
{
    return arrange_can_align(figure_of(doc), mode);
}

int doc_arrange_answers(DocRecord* doc, DocArrangeAnswers* out)
{
    if (!out)
        return 0;
    *out = {};
    Figure* fig = figure_of(doc);
    ArrangeAnswers answers{};
    if (!arrange_answers(fig, &answers))
        return 0;
    // Leaves the zeroed answers in place but reports success: a captured pointer means nothing can
    // be arranged now, not that the question failed.
    if (fig_is_capturing(fig))
        return 1;
    // Index 0 holds the answer for mode 1 and index 7 the one for mode 8.
    for (int32_t i = 0; i < 8; ++i)
        out->align[i] = answers.align[i];
    out->swap_x = answers.mirror[0];
    out->swap_y = answers.mirror[1];
    fig_z_order_possible(fig, &out->to_front, &out->to_back);
    return 1;
}

int doc_align_selection(DocRecord* doc, int32_t mode)
{
    // Mode numbers are read per command: 5 passes here as one of the modes 1 to 8, but is a mirror
    // in doc_swap_selection.
    if (!figure_of(doc) || mode < ARRANGE_TOP || mode > ARRANGE_DISTRIBUTE_Y)
        return 0;
    return bracketed(doc, true, [mode](Figure* fig) {
        ArrangeRequest request{1, 0, 0.0};
        return arrange_align(mode, fig, &request);
    });
}

int doc_can_swap(DocRecord* doc, int32_t mode)
{
    Figure* fig = figure_of(doc);
    if (!fig || fig_is_capturing(fig) || !swap_mode(mode))
        return 0;
    return arrange_can_nudge(mode, fig);
}

int doc_swap_selection(DocRecord* doc, int32_t mode)
{
    if (!figure_of(doc) || !swap_mode(mode))
        return 0;
    return bracketed(doc, true, [mode](Figure* fig) { return arrange_mirror(mode, fig); });
}

int doc_can_scatter(DocRecord* doc)
{
    return arrange_can_scatter(figure_of(doc));
}

bool doc_is_scattered(DocRecord* doc)
{
    Figure* fig = figure_of(doc);
    return fig && fig->scattered_count > 0;
}

int doc_scatter(DocRecord* doc, int32_t animate)
{
    if (!figure_of(doc))
        return 0;
    // The tool changes before the bracket opens, so its effects stay outside the modification made
    // for the scatter.
    doc_select_tool(doc, TOOL_CMD_POINTER, 0, nullptr);
    return bracketed(doc, animate == 0, [animate](Figure* fig) { return arrange_scatter(fig, animate); });
}

int doc_unscatter(DocRecord* doc, int32_t animate)
{
    // This test also covers a null record and a missing figure, which count as not scattered.
    if (!doc_is_scattered(doc))
        return 0;
    doc_select_tool(doc, TOOL_CMD_POINTER, 0, nullptr);
    return bracketed(doc, animate == 0, [animate](Figure* fig) { return arrange_unscatter(fig, animate); });
}
