// A document with one page and one layer whose figure runs object commands;
// the figure's three notification hooks write a log.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "document/action_commands.h"
#include "document/doc_lifecycle.h"
#include "document/doc_record.h"
#include "document/page_layers.h"
#include "document/page_lists.h"
#include "document/pages.h"
#include "kernel/figure.h"
#include "kernel/figure_layers.h"
#include "kernel/figure_state.h"
#include "kernel/object.h"
#include "kernel/setters.h"
#include "support/blank_document.h"

// Base of the command tests. A test puts objects on the page with placed, names them in argument
// texts with ref, fires a command with run, and then checks the objects and the log of
// notifications.
class CommandsTest : public ::testing::Test {
protected:
    struct DocDeleter {
        void operator()(DocRecord* doc) const { doc_delete(doc); }
    };

    void SetUp() override
    {
        // The order matters: the layer is added to the document before the page can take it, and
        // it is made current before the page's layers are applied to the figure, whose active
        // layer is read last.
        doc.reset(doc_create_blank(0));
        ASSERT_NE(doc, nullptr);
        ASSERT_EQ(doc_append_page(doc.get()), 1);
        ASSERT_EQ(doc_add_layer(doc.get(), 0, 0), 1);
        ASSERT_TRUE(page_append_layer(doc.get(), doc_layer_at(doc.get(), 1), 0x7));
        ASSERT_EQ(page_set_current_layer(doc.get(), 1), 1);
        ASSERT_EQ(doc_apply_page_layers(doc.get(), 1), 1);
        fig = doc->figure;
        ASSERT_EQ(fig_get_active_layer(fig, &layer), 1);
        // The hooks below capture nothing, so they reach the log through this static pointer; it
        // has to be set before one of them can fire.
        current = this;
        fig->event_hooks.changed_other = [](Figure*) { current->log += "tokens;"; };
        fig->event_hooks.changed = [](Figure*) { current->log += "changed;"; };
        fig->event_hooks.objects_changed_after_build = [](Figure*) { current->log += "moved;"; };
    }
    void TearDown() override
    {
        // The document goes first, so a hook that fires while it is being deleted still finds the
        // fixture.
        doc.reset();
        current = nullptr;
    }

    // The object on the page, with an id.
    FigObject* placed(FigObject* obj)
    {
        EXPECT_NE(obj, nullptr);
        obj_add_layer(obj, layer);
        fig_register_object(obj, fig);
        // The id is needed by ref: without it, no argument text could name the object.
        obj_assign_id(fig->objects, obj);
        return obj;
    }
    std::string ref(FigObject* obj) const { return "$" + std::to_string(obj->id); }

    // Runs the command: what it answered, with the log from before.
    int run(const std::string& command, const std::string& args)
    {
        // Drops what building the objects may have logged, so the log shows this one command. The
        // -1 in handled lets a test tell an untouched flag from a 0.
        log.clear();
        int handled = -1;
        int result = act_execute_command(args.c_str(), command.c_str(), fig, "onClick", &handled);
        last_handled = handled;
        return result;
    }

    static inline CommandsTest* current = nullptr;
    std::unique_ptr<DocRecord, DocDeleter> doc;
    Figure* fig = nullptr;
    int32_t layer = 0;
    std::string log;
    int last_handled = -1;
};
