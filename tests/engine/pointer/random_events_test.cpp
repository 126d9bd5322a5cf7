// Seeded random runs of host events through the document's entry points
// alone: pointer presses, moves, releases and double clicks (also at the
// 32-bit ends), key presses and releases (also unknown codes and releases
// without their press), ticks (also set back or no number) and tool
// changes, a third of them on a point of the figure. After every event no
// object is held by a tool and the figure's state counters agree with a
// recount; each drag adds one undo step when it changed the figure and none
// when not; at the end, undoing every step gives back the figure's starting
// text.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "document/doc_keys.h"
#include "document/doc_modify.h"
#include "document/doc_pointer.h"
#include "document/doc_record.h"
#include "document/doc_tick.h"
#include "document/doc_lifecycle.h"
#include "document/doc_tools.h"
#include "document/fig_text.h"
#include "document/layer_ops.h"
#include "document/pages.h"
#include "document/object_index.h"
#include "formats/io_figure.h"
#include "kernel/accessors.h"
#include "kernel/figure.h"
#include "kernel/object.h"
#include "kernel/object_kinds.h"
#include "kernel/object_list.h"
#include "kernel/screen.h"
#include "kernel/util.h"
#include "support/figure_text.h"
#include "support/pointer_document.h"
#include "support/sample_figure.h"
#include "support/test_lcg.h"
#include "tools/tool_record.h"

namespace {

class RandomEvents : public PointerDocumentTest {
protected:
    void SetUp() override
    {
        PointerDocumentTest::SetUp();
        ASSERT_TRUE(sample_figure_build(doc.get(), &sample));
        // The sample's tool feedback is a drawing fixture, not a tool's; its
        // layer is opened for editing so that keys and clicks can change it.
        fig_clear_feedback(fig);
        fig->pointer.inView = 0;
        page_change_layer_flags(doc.get(), 1, PAGE_LAYER_LOCKED, 0, 0);
        // An empty step gives every object its lasting identifier first.
        doc_begin_modification(doc.get(), 0);
        doc_end_modification(doc.get());
        doc_clear_history(doc.get());
        doc->dirty = 0;
    }

    // What must hold after any event.
    void expect_consistent(int step)
    {
        struct Count {
            uint32_t bit;
            int32_t counted;
        } counts[] = {
            {STATE_SELECTED, fig->count_selected}, {STATE_MASKED, fig->count_hidden},
            {STATE_ANIMATED, fig->count_animated}, {STATE_HIGHLIGHT, fig->count_highlighted},
            {STATE_MOVE_LOCK, fig->count_movelocked}, {STATE_EDIT_LOCK, fig->count_editlocked},
        };
        for (const Count& c : counts) {
            int32_t recount = 0;
            for (FigObject* obj = fig->objects->first; obj; obj = obj->next)
                recount += (obj->state & c.bit) ? 1 : 0;
            EXPECT_EQ(c.counted, recount) << "bit " << c.bit << " after step " << step;
        }
        for (FigObject* obj = fig->objects->first; obj; obj = obj->next)
            EXPECT_FALSE(tool_object_is_provisional(obj)) << "held after step " << step;
    }

    // One random event; x and y sometimes at the ends of the 32-bit range.
    void event(Lcg& rng, double& now)
    {
        const int32_t extremes[] = {INT32_MIN, INT32_MAX, -1, 0};
        auto coordinate = [&](int32_t span) {
            return rng.below(20) == 0 ? extremes[rng.below(4)] : rng.below(span);
        };
        int32_t x = coordinate(800), y = coordinate(600);
        // Now and then on a point, so that drags move objects.
        if (rng.below(3) == 0 && fig->objects->count > 0)
            aim_at_point(rng.below(fig->objects->count), &x, &y);
        const int32_t modifiers = rng.below(4);
        const int32_t keys[] = {ENGINE_KEY_ESCAPE, ENGINE_KEY_RETURN, ENGINE_KEY_SPACE, ENGINE_KEY_BACKSPACE,
                                ENGINE_KEY_DELETE, ENGINE_KEY_CONTROL, ENGINE_KEY_SHIFT, ENGINE_KEY_UP,
                                ENGINE_KEY_LEFT, ENGINE_KEY_PLUS, ENGINE_KEY_MINUS, ENGINE_KEY_DIVIDE,
                                ENGINE_KEY_DIGIT0, 0, 37, -1};
        const int32_t tools[] = {1, 1, 1, 3, 5, 17, 19};
        const int32_t choice = rng.below(13);
        log += std::to_string(choice) + "(" + std::to_string(x) + "," + std::to_string(y) + "," +
               std::to_string(modifiers) + ") ";
        switch (choice) {
        case 0:
            doc_pointer_press(doc.get(), 1, modifiers, x, y);
            break;
        case 1:
        case 2:
            doc_pointer_move(doc.get(), rng.below(2), modifiers, x, y);
            break;
        case 3:
            doc_pointer_release(doc.get(), 1, modifiers, x, y);
            break;
        case 4:
            doc_pointer_double_click(doc.get(), 1, modifiers, x, y);
            break;
        case 5:
        case 6: {
            const int32_t key = keys[rng.below(16)], repeated = rng.below(4) == 0;
            log += "key " + std::to_string(key) + (repeated ? "r " : " ");
            if (choice == 5)
                doc_key_press(doc.get(), key, repeated);
            else
                doc_key_release(doc.get(), key, repeated);
            break;
        }
        case 7: {
            // Mostly forward; now and then set back or no number at all.
            const int32_t kind = rng.below(10);
            const double t = kind == 0 ? now - 500 : kind == 1 ? std::numeric_limits<double>::quiet_NaN()
                                                               : (now += rng.below(120));
            int32_t fast = 0;
            doc_tick(doc.get(), t, &fast);
            break;
        }
        case 8:
            doc_select_tool(doc.get(), tools[rng.below(7)], 0, nullptr);
            break;
        case 10:
            // What a panel does: select what lies under a point.
            if (doc_index_objects_at(doc.get(), x, y) > 0)
                doc_select_indexed_object(doc.get(), rng.below(2));
            break;
        case 11:
            doc_select_layer_objects(doc.get(), 1);
            break;
        default:
            // A click: press and release at one place.
            doc_pointer_press(doc.get(), 1, modifiers, x, y);
            doc_pointer_release(doc.get(), 1, modifiers, x, y);
            break;
        }
    }

    // The view position of the figure's n-th object when it is a point.
    void aim_at_point(int32_t n, int32_t* x, int32_t* y)
    {
        FigObject* obj = fig->objects->first;
        for (; obj && n > 0; --n)
            obj = obj->next;
        Vec2 at{}, screen{};
        if (obj && obj_get_point(obj, &at) && fig_world_point_to_screen(at.x, at.y, fig, &screen)) {
            *x = static_cast<int32_t>(std::lround(screen.x));
            *y = static_cast<int32_t>(std::lround(screen.y));
        }
    }

    // The steps on the undo stack.
    int undo_depth() const
    {
        int depth = 0;
        for (const HistoryNode* node = doc->undo_history->undo; node; node = node->next)
            ++depth;
        return depth;
    }

    SampleFigure sample;
    std::string log;  // the events so far, to tell what a failure followed
};

TEST_F(RandomEvents, StateStaysConsistentAndUndoGivesBackTheStart)
{
    int steps_undone = 0;
    for (uint64_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        SCOPED_TRACE(seed);
        TearDown();
        SetUp();
        const std::string start = figure_text(doc.get());
        Lcg rng{seed};
        double now = 1000;
        log.clear();
        std::string before = start;
        // A drag is one undo step when it changes the figure, none when not:
        // the history grows by that from the moment its press was taken.
        int drag_depth = 0;
        std::string drag_start;
        for (int step = 0; step < 300; ++step) {
            const bool was_down = fig->pointer.down;
            event(rng, now);
            expect_consistent(step);
            const std::string after = figure_text(doc.get());
            // A change of the figure is always an undo step, or inside one.
            if (after != before) {
                EXPECT_TRUE(doc_can_undo(doc.get()) || doc_modification_open(doc.get()))
                    << "step " << step << " changed the figure with no step to undo: " << log;
            }
            if (!was_down && fig->pointer.down) {
                drag_depth = undo_depth();
                drag_start = before;
            } else if (was_down && !fig->pointer.down) {
                EXPECT_EQ(undo_depth(), drag_depth + (after != drag_start ? 1 : 0))
                    << "the drag ended at step " << step << ": " << log;
            }
            before = after;
            if (HasFailure())
                return;
        }
        // Let go of everything still held, then undo every step.
        doc_pointer_release(doc.get(), 1, 0, 400, 300);
        for (int32_t code = 1; code <= 36 && doc->key_depth > 0; ++code)
            doc_key_release(doc.get(), code, 0);
        EXPECT_EQ(doc->key_depth, 0);
        EXPECT_EQ(doc_modification_open(doc.get()), 0) << "no bracket is left open";
        int undone = 0;
        while (doc_can_undo(doc.get()) && undone < 1000) {
            ASSERT_EQ(doc_undo(doc.get()), 1);
            ++undone;
        }
        EXPECT_EQ(figure_text(doc.get()), start) << undone << " steps undone";
        steps_undone += undone;
    }
    EXPECT_GT(steps_undone, 0) << "the runs changed the figure";
}

}  // namespace
