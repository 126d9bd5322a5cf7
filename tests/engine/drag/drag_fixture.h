// A document driven through its entry points only, with helpers that place
// objects on its current layer and drag along a path of view pixels.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <string>
#include <utility>

#include "document/doc_keys.h"
#include "document/doc_lifecycle.h"
#include "document/doc_modify.h"
#include "document/doc_pointer.h"
#include "document/doc_tools.h"
#include "document/doc_properties.h"
#include "kernel/accessors.h"
#include "kernel/constructors.h"
#include "kernel/drag_record.h"
#include "kernel/figure.h"
#include "kernel/figure_state.h"
#include "kernel/object.h"
#include "kernel/object_list.h"
#include "kernel/screen.h"
#include "support/figure_text.h"
#include "support/pointer_document.h"
#include "support/sample_figure.h"

// The first line where two figure texts differ, for a readable failure.
inline std::string first_difference(const std::string& a, const std::string& b)
{
    size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i])
        ++i;
    size_t start = a.rfind('\n', i == 0 ? 0 : i - 1);
    start = start == std::string::npos ? 0 : start + 1;
    auto line = [&](const std::string& s) { return s.substr(start, s.find('\n', start) - start); };
    return "\n  got:    " + line(a) + "\n  wanted: " + line(b);
}

struct Pixel {
    int32_t x, y;
};

class DragDocument : public PointerDocumentTest {
protected:
    // The new document is unlocked, so that lock modes alone decide what
    // is move-locked.
    void SetUp() override
    {
        PointerDocumentTest::SetUp();
        doc_set_locked(doc.get(), 0);
    }

    FigObject* place(FigObject* obj)
    {
        EXPECT_NE(obj, nullptr);
        return sample_figure_place(doc.get(), obj, sample_style(1, 0, 0, 0, 1, 1));
    }
    FigObject* point(double x, double y) { return place(obj_create_freepoint(fig->objects, x, y)); }

    // Gives every object its lasting identifier in an empty step, then
    // forgets the history, so that the drags are the only steps.
    void settle()
    {
        obj_list_recompute_all(fig->objects, nullptr);
        doc_begin_modification(doc.get(), 0);
        doc_end_modification(doc.get());
        doc_clear_history(doc.get());
        doc->dirty = 0;
    }

    Pixel pixel_of(Vec2 world)
    {
        Vec2 s = {};
        fig_world_point_to_screen(world.x, world.y, fig, &s);
        return {static_cast<int32_t>(std::lround(s.x)), static_cast<int32_t>(std::lround(s.y))};
    }
    Pixel pixel_of(FigObject* p) { return pixel_of(position(p)); }
    Vec2 world_of(Pixel px)
    {
        Vec2 w = {};
        fig_screen_point_to_world(px.x, px.y, fig, &w);
        return w;
    }
    static Vec2 position(FigObject* p)
    {
        Vec2 v = {};
        EXPECT_EQ(obj_get_point(p, &v), 1);
        return v;
    }

    // Press at the first pixel, move through the rest, release at the last.
    void drag(std::initializer_list<Pixel> path, int32_t modifiers = 0)
    {
        ASSERT_GT(path.size(), 0u);
        const Pixel* first = path.begin();
        doc_pointer_press(doc.get(), 1, modifiers, first->x, first->y);
        for (const Pixel* p = first + 1; p != path.end(); ++p)
            doc_pointer_move(doc.get(), 1, modifiers, p->x, p->y);
        const Pixel* last = path.end() - 1;
        doc_pointer_release(doc.get(), 1, modifiers, last->x, last->y);
        obj_list_recompute_all(fig->objects, nullptr);
    }
    void click(Pixel at, int32_t modifiers = 0) { drag({at}, modifiers); }

    bool drag_lists_empty()
    {
        DragState* d = fig->drag;
        return !d || (d->moved.count == 0 && d->rotated.count == 0 && d->templates.count == 0 && d->pieces.count == 0);
    }
};
