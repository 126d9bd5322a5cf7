// Documents with pages, layers and objects on them, and the exact bytes an
// undo step must bring back.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "document/doc_lifecycle.h"
#include "support/blank_document.h"
#include "document/doc_modify.h"
#include "document/page_lists.h"
#include "document/pages.h"
#include "kernel/constructors.h"
#include "kernel/figure.h"
#include "kernel/history.h"
#include "kernel/object.h"
#include "kernel/object_list.h"
#include "kernel/setters.h"

struct DocDeleter {
    void operator()(DocRecord* doc) const { doc_delete(doc); }
};
using DocPtr = std::unique_ptr<DocRecord, DocDeleter>;

// A document of the profile, unlocked, with no pages.
inline DocPtr new_doc(int32_t profile)
{
    DocPtr doc(doc_create_blank(profile));
    EXPECT_NE(doc, nullptr);
    doc->figure->movelock_mode = 0;
    doc->figure->editlock_mode = 0;
    return doc;
}

// Appends a page showing one new document layer per entry of flags, in
// order; the page becomes current.
inline void add_page(DocRecord* doc, std::initializer_list<uint32_t> flags)
{
    ASSERT_EQ(doc_append_page(doc), 1);
    for (uint32_t f : flags) {
        ASSERT_EQ(doc_add_layer(doc, doc_layer_count(doc), 0), 1);
        ASSERT_TRUE(page_append_layer(doc, doc_layer_at(doc, doc_layer_count(doc)), f));
    }
}

// A free point on the layers.
inline FigObject* point_on(DocRecord* doc, std::initializer_list<int32_t> layers, double x = 1.0)
{
    FigObject* obj = obj_create_freepoint(doc->figure->objects, x, 2.0);
    EXPECT_NE(obj, nullptr);
    for (int32_t id : layers)
        obj_add_layer(obj, id);
    return obj;
}

inline int32_t objects_on(DocRecord* doc, int32_t layer)
{
    int32_t count = 0;
    for (FigObject* obj = doc->figure->objects->first; obj; obj = obj->next)
        count += obj_in_layer(obj, layer) ? 1 : 0;
    return count;
}

inline int32_t object_count(DocRecord* doc)
{
    int32_t count = 0;
    for (FigObject* obj = doc->figure->objects->first; obj; obj = obj->next)
        ++count;
    return count;
}

// The ids of the current page's layers, first to last, as "1,3,2".
inline std::string page_ids(DocRecord* doc)
{
    std::string ids;
    for (int32_t p = 1; p <= page_layer_count(doc); ++p)
        ids += (p > 1 ? "," : "") + std::to_string(page_layer_at(doc, p));
    return ids;
}

// The figure's layer table as "id:flags" rows.
inline std::string figure_table(DocRecord* doc)
{
    std::string rows;
    for (int32_t i = 0; i < doc->figure->layer_count; ++i)
        rows += (i ? " " : "") + std::to_string(doc->figure->layers[i].id) + ":" +
                std::to_string(doc->figure->layers[i].flags);
    return rows;
}

// What an undo step keeps of a document: the figure slot and the document
// slot, byte for byte.
struct Slots {
    std::string figure;
    std::string document;
    bool operator==(const Slots& o) const { return figure == o.figure && document == o.document; }
};

inline Slots slots_of(DocRecord* doc)
{
    DocHistContext context = {doc, 0, 0};
    Slots slots;
    for (int32_t index = 0; index < 2; ++index) {
        HistSlot slot = {};
        hist_capture_entry(&slot, index, 0, &context);
        std::string bytes(static_cast<const char*>(slot.data), size_t(slot.size));
        (index == 0 ? slots.figure : slots.document) = bytes;
        hist_free_entry(&slot, index);
    }
    EXPECT_EQ(context.failed, 0);
    return slots;
}

inline int32_t undo_steps(DocRecord* doc)
{
    int32_t count = 0;
    for (HistoryNode* node = doc->undo_history ? doc->undo_history->undo : nullptr; node; node = node->next)
        ++count;
    return count;
}
