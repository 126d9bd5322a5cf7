#include "document/page_ops.h"

#include "document/page_layers.h"
#include "document/page_lists.h"
#include "document/pages.h"
#include "kernel/figure.h"
#include "tools/tool_activate.h"

// Least form until the page operations are complete: no sequences to stop,
// no tool switched and no page script run yet.
bool doc_goto_page(DocRecord* doc, int32_t n, int32_t run_script)
{
    (void)run_script;
    if (!doc)
        return false;
    int32_t previous = (int32_t)doc->current_page;
    if (n <= 0 || n > doc_page_count(doc))
        return false;
    doc_set_current_page_number(doc, n);
    if (doc->profile == DOC_PROFILE_PLAYER || doc->profile == DOC_PROFILE_EDITOR)
        page_set_current_layer(doc, 1);
    doc_apply_page_layers(doc, 1);
    fig_abandon_tool_input(doc->figure);
    page_apply_calculator(doc);
    PageRecord* page = doc_current_page_record(doc);
    if (page && doc->figure)
        doc->figure->page_confinement = page->move_on_page;
    // 0x800 and 0x1000 also tell the host which way the page turned.
    doc->dirty |= 0x2e;
    if (n > previous)
        doc->dirty |= 0x800;
    else if (n < previous)
        doc->dirty |= 0x1000;
    return true;
}
