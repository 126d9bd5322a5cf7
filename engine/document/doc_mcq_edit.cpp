/*
 * Forwards each request on the edited question to the document's figure and raises the content
 * dirty bit only when the figure reports success.
 */
#include "document/doc_mcq_edit.h"

#include "document/doc_codes.h"
#include "document/doc_record.h"
#include "document/selection_props.h"
#include "kernel/accessors.h"
#include "kernel/figure.h"
#include "objects/mcqgroup_kind.h"

namespace {

Figure* figure_of(DocRecord* doc)
{
    return doc ? doc->figure : nullptr;
}

// Dereferences doc unchecked: callers get here only with a figure, which a null document never
// yields. Any nonzero result becomes 1.
int changed(DocRecord* doc, int done)
{
    if (done)
        doc->dirty |= DIRTY_CONTENT;
    return done ? 1 : 0;
}

}  // namespace

int doc_is_mcq_multiple(DocRecord* doc)
{
    Figure* fig = figure_of(doc);
    // The question is found through the text open for editing, not through the selection.
    FigObject* group = fig ? mcq_owner_of(fig->edit_text) : nullptr;
    return group && obj_get_mcq_mode(group) == 1 ? 1 : 0;
}

int doc_set_mcq_multiple(DocRecord* doc, int32_t multiple)
{
    Figure* fig = figure_of(doc);
    return fig ? changed(doc, fig_set_mcq_multiple(fig, multiple)) : 0;
}

int doc_add_mcq_response(DocRecord* doc)
{
    Figure* fig = figure_of(doc);
    return fig ? changed(doc, fig_add_mcq_response(fig)) : 0;
}

int doc_remove_mcq_response(DocRecord* doc)
{
    Figure* fig = figure_of(doc);
    return fig ? changed(doc, fig_remove_mcq_response(fig)) : 0;
}
