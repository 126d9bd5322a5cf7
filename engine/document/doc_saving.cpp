/*
 * Copies each page's current angles over its opening ones in one pass, skipping null entries; the
 * dirty word is left alone.
 */
#include "document/doc_saving.h"

#include "document/doc_record.h"
#include "document/pages.h"
#include "kernel/ptr_array.h"

int doc_reset_page_views(DocRecord* doc)
{
    if (!doc)
        return 0;
    const int32_t count = doc->pages ? doc->pages->count : 0;
    for (int32_t i = 0; i < count; ++i) {
        PageRecord* page = static_cast<PageRecord*>(doc->pages->items[i]);
        if (!page)
            continue;
        page->opening_azimuth = page->azimuth;
        page->opening_elevation = page->elevation;
    }
    return 1;
}
