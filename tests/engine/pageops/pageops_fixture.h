// A creator's document of named pages with one layer each, the catalogue
// texts that name new pages, duplicates and layers, and the snapshots that
// compare a document before and after a change.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "document/doc_lifecycle.h"
#include "document/doc_modify.h"
#include "document/page_layers.h"
#include "document/page_lists.h"
#include "document/pages.h"
#include "formats/res_catalog.h"
#include "kernel/constructors.h"
#include "kernel/figure.h"
#include "kernel/history.h"
#include "kernel/setters.h"
#include "kernel/util.h"
#include "support/blank_document.h"

struct DocDeleter {
    void operator()(DocRecord* doc) const { doc_delete(doc); }
};
using DocPtr = std::unique_ptr<DocRecord, DocDeleter>;

inline const char* page_catalogue()
{
    return "<r><string><id>page_new_name</id><value>Page %1</value></string>"
           "<string><id>page_new_duplicate_name</id><value>%1 (%2)</value></string>"
           "<string><id>layer_new_page_name</id><value>Layer </value></string></r>";
}

inline PageRecord* page_record(DocRecord* doc, int32_t number)
{
    return static_cast<PageRecord*>(doc->pages->items[number - 1]);
}

// Pages "P1" ... "Pn", page k showing document layer k alone, named
// "Lk"; page 1 current; nothing to undo, no dirty bit.
inline DocPtr make_pages_doc(int32_t pages, int32_t profile = DOC_PROFILE_CREATOR)
{
    DocPtr doc(doc_create_blank(profile));
    EXPECT_NE(doc, nullptr);
    DocRecord* d = doc.get();
    const char* catalogue = page_catalogue();
    EXPECT_TRUE(res_load(d->resources, catalogue, int32_t(std::strlen(catalogue)), RES_KIND_STRING));
    for (int32_t p = 1; p <= pages; ++p) {
        EXPECT_EQ(doc_append_page(d), 1);
        EXPECT_EQ(doc_add_layer(d, doc_layer_count(d), 0), 1);
        EXPECT_EQ(doc_set_layer_name(d, p, ("L" + std::to_string(p)).c_str()), 1);
        EXPECT_TRUE(page_append_layer(d, doc_layer_at(d, p), 0));
        doc_current_page_record(d)->current_layer = doc_layer_at(d, p);
        EXPECT_EQ(doc_set_current_page_name(d, ("P" + std::to_string(p)).c_str()), 1);
    }
    doc_set_current_page_number(d, 1);
    doc_apply_page_layers(d, 1);
    doc_clear_history(d);
    d->dirty = 0;
    return doc;
}

// A point on the layer carrying the script.
inline FigObject* scripted_point(DocRecord* doc, int32_t layer, const char* script)
{
    FigObject* obj = obj_create_freepoint(doc->figure->objects, 1.5, -2.0);
    EXPECT_NE(obj, nullptr);
    obj_add_layer(obj, layer);
    obj_set_script_text(obj, script);
    return obj;
}

// One slot of the history's snapshot: 0 the figure text, 1 the document
// structure, 2 the view.
inline std::string slot_bytes(DocRecord* doc, int32_t index)
{
    HistSlot slot = {};
    DocHistContext context = {doc, 0, 0};
    hist_capture_entry(&slot, index, 0, &context);
    std::string bytes(static_cast<const char*>(slot.data), size_t(slot.size));
    hist_free_entry(&slot, index);
    return bytes;
}

// What a page operation may change.
struct DocState {
    std::string figure;
    std::string structure;
    int32_t current;
    bool operator==(const DocState& o) const
    {
        return figure == o.figure && structure == o.structure && current == o.current;
    }
};

inline DocState state_of(DocRecord* doc)
{
    return DocState{slot_bytes(doc, 0), slot_bytes(doc, 1), doc_current_page(doc)};
}

// The names of the pages, ";" after each ("-" for none).
inline std::string page_names(DocRecord* doc)
{
    std::string names;
    for (int32_t i = 1; i <= doc_page_count(doc); ++i) {
        const char* name = doc_page_name(doc, i);
        names += std::string(name ? name : "-") + ";";
    }
    return names;
}
