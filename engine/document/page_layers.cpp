/*
 * Translates the current page's layer entries into the figure's layer table and settles which
 * layer is active there. doc_apply_page_layers walks the page's positions, takes the bits of each
 * from page_layer_figure_flags and then marks the layer that doc_current_layer answers.
 * page_set_current_layer stores its choice on the page and runs the same rebuild, so the figure
 * follows the page record. Players and editors pass over the stored choice when reading: their
 * current layer is worked out anew on each call.
 */
#include "document/page_layers.h"

#include "document/doc_properties.h"
#include "document/page_lists.h"
#include "tools/active_layer.h"
#include "document/pages.h"
#include "kernel/draw_order.h"
#include "kernel/figure.h"
#include "kernel/figure_layers.h"
#include "kernel/figure_settings.h"

namespace {

const uint32_t kPageLayersBit = DIRTY_PAGE_LAYERS;

bool document_locked(DocRecord* doc)
{
    int32_t locked = 0;
    return doc_is_locked(doc, &locked) && locked;
}

bool layer_locked_in_figure(DocRecord* doc, uint32_t page_flags)
{
    switch (doc->profile) {
    case DOC_PROFILE_EDITOR:
        return (page_flags & PAGE_LAYER_LOCKED) != 0;
    case DOC_PROFILE_PLAYER:
        return true;
    default:
        // The page's own lock bit has no say here; the document lock covers all layers alike.
        return document_locked(doc);
    }
}

bool reads_first_selectable(DocRecord* doc)
{
    return doc->profile == DOC_PROFILE_PLAYER || doc->profile == DOC_PROFILE_EDITOR;
}

// Clears only the active bit, directly in the table. Layers that were already listed keep that bit
// through a rebuild, so it has to be removed when no layer can be marked.
void clear_active(Figure* fig)
{
    for (int32_t i = 0; i < fig->layer_count; ++i)
        fig->layers[i].flags &= ~static_cast<uint32_t>(LAYER_ACTIVE);
}

} // namespace

uint32_t page_layer_figure_flags(DocRecord* doc, int32_t position)
{
    PageRecord* page = doc_current_page_record(doc);
    if (!page || position < 1 || position > page->layer_count)
        return 0;
    const PageLayer& entry = page->layers[position - 1];
    uint32_t flags = 0;
    if (!(entry.flags & PAGE_LAYER_DISPLAYED_ONLY))
        flags |= LAYER_PICKABLE;
    if (!(entry.flags & PAGE_LAYER_MASKED))
        flags |= LAYER_DRAWABLE;
    if (layer_locked_in_figure(doc, entry.flags))
        flags |= LAYER_LOCKED;
    if (entry.layer && entry.layer->on_screen)
        flags |= LAYER_SCREEN;
    return flags;
}

int doc_apply_page_layers(DocRecord* doc, int32_t clear_first)
{
    Figure* fig = doc ? doc->figure : nullptr;
    if (!fig)
        return 0;
    // Read before the table changes, because the comparison at the end needs the earlier answer.
    int32_t was_active = 0;
    fig_get_active_layer(fig, &was_active);
    if (clear_first)
        fig_clear_layers(fig);
    // From the last position to the first, so a new table lists the
    // page's layers in reverse.
    for (int32_t position = page_layer_count(doc); position >= 1; --position) {
        int32_t id = page_layer_at(doc, position);
        // An id already in the table keeps its active flag.
        if (!fig_set_layer_flags(id, fig, page_layer_figure_flags(doc, position)))
            return 0;
    }
    int32_t active = doc_current_layer(doc);
    if (!active || !fig_mark_active_layer(fig, active, nullptr))
        clear_active(fig);
    // A rebuilt table is no change of layer, and a figure that had no
    // active layer had nothing under way. A page turn keeps or changes the
    // tool by its own rules.
    int32_t now_active = 0;
    fig_get_active_layer(fig, &now_active);
    // Going from layer 3 to layer 5 ends the work under way; going from none to layer 5 does not.
    if (was_active != 0 && now_active != was_active)
        fig_end_layer_work(fig);
    return 1;
}

bool page_layer_is_selectable(DocRecord* doc, int32_t position, int32_t creator)
{
    if (position < 1 || position > page_layer_count(doc))
        return false;
    uint32_t flags = page_get_layer_flags(doc, position);
    // Tested ahead of the creator rule, so a masked layer is refused to creators as well.
    if (flags & PAGE_LAYER_MASKED)
        return false;
    return creator || (!(flags & PAGE_LAYER_LOCKED) && !page_layer_is_on_screen(doc, position));
}

int32_t page_first_selectable_layer(DocRecord* doc)
{
    int32_t count = page_layer_count(doc);
    // With three layers, only positions 1 and 2 are tested; if both fail the answer is 3, even
    // when that layer is masked.
    for (int32_t position = 1; position < count; ++position)
        if (page_layer_is_selectable(doc, position, 0))
            return position;
    return count;
}

int32_t doc_current_layer(DocRecord* doc)
{
    PageRecord* page = doc_current_page_record(doc);
    if (!page)
        return 0;
    if (reads_first_selectable(doc))
        return page_layer_at(doc, page_first_selectable_layer(doc));
    return page->current_layer;
}

int page_set_current_layer(DocRecord* doc, int32_t position)
{
    PageRecord* page = doc_current_page_record(doc);
    if (!page)
        return 0;
    int32_t creator = doc->profile == DOC_PROFILE_CREATOR ? 1 : 0;
    int32_t count = page->layer_count;
    int32_t found = 0;
    for (int32_t p = position < 1 ? 1 : position; p <= count && !found; ++p)
        if (page_layer_is_selectable(doc, p, creator))
            found = p;
    // Runs only when the upward search found nothing. With five layers of which only 2 is
    // selectable, a request for 4 tests 4, 5, 3 and then 2.
    for (int32_t p = (position > count ? count : position - 1); p >= 1 && !found; --p)
        if (page_layer_is_selectable(doc, p, creator))
            found = p;
    // The page keeps the id, not the position, so reordering its list does not change which layer
    // is current. It must be stored before the rebuild, which reads it back.
    page->current_layer = page_layer_at(doc, found ? found : count);
    doc_apply_page_layers(doc, 1);
    doc->dirty |= kPageLayersBit;
    return 1;
}
