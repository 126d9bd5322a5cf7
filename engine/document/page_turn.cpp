/*
 * Makes a page current in a fixed order: the number is checked and stored first, because the
 * layer, calculator and confinement steps that follow work on whatever page is then current.
 */
#include "document/page_turn.h"

#include "document/doc_record.h"
#include "document/page_layers.h"
#include "document/page_lists.h"
#include "document/pages.h"
#include "kernel/figure.h"
#include "tools/tool_activate.h"

int doc_goto_page(DocRecord* doc, int32_t number, int32_t run_script)
{
    (void)run_script;
    if (!doc || number <= 0 || number > doc_page_count(doc))
        return 0;
    // Read before the number changes, as the comparison below needs the old one; turning to the
    // same page raises neither bit.
    uint32_t previous = doc->current_page;
    doc_set_current_page_number(doc, number);
    if (doc->profile == DOC_PROFILE_PLAYER || doc->profile == DOC_PROFILE_EDITOR)
        page_set_current_layer(doc, 1);
    doc_apply_page_layers(doc, 1);
    fig_abandon_tool_input(doc->figure);
    page_apply_calculator(doc);
    PageRecord* page = doc_current_page_record(doc);
    if (doc->figure && page)
        doc->figure->page_confinement = page->move_on_page;
    doc->dirty |= 0x2e;
    if (uint32_t(number) > previous)
        doc->dirty |= DIRTY_UNDO;
    else if (uint32_t(number) < previous)
        doc->dirty |= DIRTY_REDO;
    return 1;
}
