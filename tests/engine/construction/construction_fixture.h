// A document under a fixed clock whose view shows 800 × 600 pixels with the
// figure origin at its centre, driven through the C interface only: tools
// by name, clicks and moves at figure positions, keys and undo.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "document/doc_keys.h"
#include "document/doc_lifecycle.h"
#include "document/doc_modify.h"
#include "document/doc_pointer.h"
#include "document/doc_record.h"
#include "document/doc_tools.h"
#include "document/tool_table.h"
#include "kernel/accessors.h"
#include "kernel/figure.h"
#include "kernel/history.h"
#include "kernel/object.h"
#include "kernel/object_list.h"
#include "kernel/screen.h"
#include "support/figure_text.h"
#include "support/pointer_document.h"
#include "tools/pointer_handlers.h"
#include "tools/tool_engine.h"
#include "tools/tool_pick.h"
#include "tools/tool_record.h"

class ConstructionDocTest : public PointerDocumentTest {
protected:
    void SetUp() override
    {
        PointerDocumentTest::SetUp();
        doc_begin_modification(doc.get(), 0);
        doc_end_modification(doc.get());
        doc_clear_history(doc.get());
        doc->dirty = 0;
    }

    void use(const char* tool)
    {
        ASSERT_EQ(doc_select_tool(doc.get(), tool_id_from_name(tool), -1, nullptr), 1) << tool;
    }
    Vec2 pixel(double x, double y)
    {
        Vec2 at = {};
        EXPECT_EQ(fig_world_point_to_screen(x, y, fig, &at), 1);
        return at;
    }
    void move(double x, double y, int32_t modifiers = 0)
    {
        Vec2 at = pixel(x, y);
        doc_pointer_move(doc.get(), 0, modifiers, int32_t(std::lround(at.x)), int32_t(std::lround(at.y)));
    }
    void click(double x, double y, int32_t modifiers = 0)
    {
        move(x, y, modifiers);
        Vec2 at = pixel(x, y);
        const int32_t px = int32_t(std::lround(at.x));
        const int32_t py = int32_t(std::lround(at.y));
        doc_pointer_press(doc.get(), 1, modifiers, px, py);
        doc_pointer_release(doc.get(), 1, modifiers, px, py);
    }
    void key(int32_t code)
    {
        doc_key_press(doc.get(), code, 0);
        doc_key_release(doc.get(), code, 0);
    }
    // The steps on the undo stack, counted without undoing (an undo takes
    // back the picks of a construction under way).
    int32_t undo_depth()
    {
        int32_t n = 0;
        for (HistoryNode* node = doc->undo_history->undo; node; node = node->next)
            ++n;
        return n;
    }
    // The objects of the figure that no tool holds, by kind.
    int32_t permanent(bool (*of_kind)(const FigObject*))
    {
        int32_t n = 0;
        for (FigObject* obj = fig->objects->first; obj; obj = obj->next)
            n += !tool_object_is_provisional(obj) && of_kind(obj) ? 1 : 0;
        return n;
    }
    int32_t held_count()
    {
        int32_t n = 0;
        for (FigObject* obj = fig->objects->first; obj; obj = obj->next)
            n += tool_object_is_provisional(obj) ? 1 : 0;
        return n;
    }
};
