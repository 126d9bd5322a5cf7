// A new document without the pages and layers of its default set-up, for
// tests that build their own page structure.
#pragma once

#include <cstdint>

#include "document/doc_lifecycle.h"
#include "document/doc_modify.h"
#include "document/page_layers.h"
#include "document/page_lists.h"

// doc_create, then every page and layer dropped, the figure's layer table
// emptied, nothing to undo and no dirty bit; null when doc_create fails.
inline DocRecord* doc_create_blank(int32_t profile)
{
    DocRecord* doc = doc_create(profile);
    if (!doc)
        return nullptr;
    doc_clear_layers(doc);
    doc_clear_pages(doc);
    doc_apply_page_layers(doc, 1);
    doc_clear_history(doc);
    doc->dirty = 0;
    return doc;
}
