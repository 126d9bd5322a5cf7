// A document with pages and layers built through the list operations.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "document/doc_lifecycle.h"
#include "support/blank_document.h"
#include "document/page_lists.h"
#include "document/pages.h"

struct DocDeleter {
    void operator()(DocRecord* doc) const { doc_delete(doc); }
};
using DocPtr = std::unique_ptr<DocRecord, DocDeleter>;

// Appends a page showing one new document layer per entry of flags, in
// order; the page becomes current. True when every step succeeded.
inline bool add_page(DocRecord* doc, std::initializer_list<uint32_t> flags)
{
    if (!doc_append_page(doc))
        return false;
    for (uint32_t f : flags) {
        if (!doc_add_layer(doc, doc_layer_count(doc), 0))
            return false;
        if (!page_append_layer(doc, doc_layer_at(doc, doc_layer_count(doc)), f))
            return false;
    }
    return true;
}

// A document of the profile with `pages` pages of `layers` unflagged layers
// each; page 1 current.
inline DocPtr make_doc(int32_t profile, int32_t pages, int32_t layers)
{
    DocPtr doc(doc_create_blank(profile));
    EXPECT_NE(doc, nullptr);
    for (int32_t p = 0; p < pages; ++p) {
        if (!doc_append_page(doc.get()))
            ADD_FAILURE() << "page " << p;
        for (int32_t l = 0; l < layers; ++l) {
            doc_add_layer(doc.get(), doc_layer_count(doc.get()), 0);
            page_append_layer(doc.get(), doc_layer_at(doc.get(), doc_layer_count(doc.get())), 0);
        }
    }
    doc_set_current_page_number(doc.get(), 1);
    return doc;
}
