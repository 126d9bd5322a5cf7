// A creator's document with one page showing one layer; the objects a test
// builds are placed on that layer and given their view state, as the tools
// place new objects.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "document/doc_lifecycle.h"
#include "document/doc_modify.h"
#include "document/doc_properties.h"
#include "document/doc_record.h"
#include "document/object_index.h"
#include "document/page_layers.h"
#include "document/page_lists.h"
#include "document/pages.h"
#include "formats/io_figure.h"
#include "document/fig_text.h"
#include "kernel/draw_order.h"
#include "kernel/constructors.h"
#include "kernel/figure.h"
#include "kernel/figure_layers.h"
#include "kernel/figure_state.h"
#include "kernel/figure_view.h"
#include "kernel/object.h"
#include "kernel/object_list.h"
#include "kernel/screen.h"
#include "kernel/setters.h"
#include "kernel/util.h"

// Lets the smart pointer release a document through doc_delete, the counterpart of the doc_create
// call in SetUp.
struct IndexDocDeleter {
    void operator()(DocRecord* doc) const { doc_delete(doc); }
};

// Base of the index tests. Positions are given in figure coordinates throughout, and the helpers
// turn them into view coordinates where a call needs them.
class ObjIndexTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        doc.reset(doc_create(DOC_PROFILE_CREATOR));
        ASSERT_NE(doc, nullptr);
        // The order matters: the page and the layer must exist before they can be joined and made
        // current, and the figure's active layer is read only after the page's layers have been
        // applied.
        ASSERT_EQ(doc_append_page(doc.get()), 1);
        ASSERT_EQ(doc_add_layer(doc.get(), 0, 0), 1);
        ASSERT_TRUE(page_append_layer(doc.get(), doc_layer_at(doc.get(), 1), 0));
        doc_set_current_page_number(doc.get(), 1);
        ASSERT_EQ(doc_set_locked(doc.get(), 0), 1);
        ASSERT_EQ(page_set_current_layer(doc.get(), 1), 1);
        ASSERT_EQ(doc_apply_page_layers(doc.get(), 1), 1);
        // Both pointers are borrowed from the document, so they must not be used after doc is
        // reset.
        fig = doc->figure;
        list = fig->objects;
        ASSERT_EQ(fig_get_active_layer(fig, &layer), 1);
        ASSERT_NE(layer, 0);
    }

    // The object placed on the page's layer with its view state.
    FigObject* add(FigObject* obj)
    {
        // An EXPECT is used because an ASSERT cannot stand in a function that returns a value. The
        // null check after it keeps a failed constructor from crashing the test.
        EXPECT_NE(obj, nullptr);
        if (!obj)
            return nullptr;
        obj_add_layer(obj, layer);
        EXPECT_EQ(fig_register_object(obj, fig), 1);
        // The draw order is marked stale after registration, so that it is worked out again with
        // the new object in it.
        fig_invalidate_draw_order(fig);
        return obj;
    }
    FigObject* point(double x, double y) { return add(obj_create_freepoint(list, x, y)); }
    // An object of a kind that has no constructor yet, with room for any
    // family record.
    FigObject* raw(int32_t kind, std::vector<FigObject*> parents = {})
    {
        return add(obj_new(obj_record_size(1024, kind), list, kind, static_cast<int32_t>(parents.size()),
                           parents.empty() ? nullptr : parents.data()));
    }

    // The pointer position over a figure position.
    void view_of(double x, double y, double* vx, double* vy)
    {
        // The results go out through pointers because the ASSERT needs a function returning void.
        Vec2 at = {};
        ASSERT_EQ(fig_world_point_to_screen(x, y, fig, &at), 1);
        *vx = at.x;
        *vy = at.y;
    }
    // Returns the number of indexed objects. The view position is worked out at each call, so
    // changes of zoom or origin made by a test are followed.
    int32_t index_at(double x, double y)
    {
        double vx = 0, vy = 0;
        view_of(x, y, &vx, &vy);
        return doc_index_objects_at(doc.get(), vx, vy);
    }

    std::vector<FigObject*> index() const
    {
        return std::vector<FigObject*>(fig->index_objects, fig->index_objects + fig->index_count);
    }
    // Puts exactly these objects into the index, in this order and with repeats, past all filters.
    void set_index(std::vector<FigObject*> objects)
    {
        // The old index is cleared before its pointer is overwritten. The figure then gets a heap
        // copy, since the vector ends with this call.
        fig_index_clear(fig);
        fig->index_objects = static_cast<FigObject**>(mem_dup(objects.data(), sizeof(FigObject*) * objects.size()));
        fig->index_count = static_cast<int32_t>(objects.size());
    }

    std::string figure_text()
    {
        FigureWriteOptions options = {};
        options.write_settings = 1;
        int32_t length = 0;
        char* text = nullptr;
        EXPECT_EQ(fig_write_text(&options, fig, &length, &text), 1);
        // The text is copied by its reported length before the buffer is freed, and a null buffer
        // is replaced by an empty string.
        std::string result(text ? text : "", size_t(length));
        mem_free(text);
        return result;
    }

    std::unique_ptr<DocRecord, IndexDocDeleter> doc;
    Figure* fig = nullptr;
    ObjectList* list = nullptr;
    int32_t layer = 0;
};
