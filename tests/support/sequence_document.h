// A new creator document for recording and playing sequences: an 800 × 600
// view with the figure origin at its centre, unlocked, under a fixed wall
// clock, with a helper that puts an object on the page's layer.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "document/doc_lifecycle.h"
#include "document/doc_modify.h"
#include "document/doc_pointer.h"
#include "document/doc_properties.h"
#include "document/doc_record.h"
#include "document/doc_view.h"
#include "document/kmt_area.h"
#include "document/seq_record.h"
#include "kernel/clock.h"
#include "kernel/constructors.h"
#include "kernel/figure.h"
#include "kernel/kind_table.h"
#include "kernel/object_list.h"
#include "support/sample_figure.h"

struct SequenceDocument : ::testing::Test {
    struct DocDeleter {
        void operator()(DocRecord* doc) const { doc_delete(doc); }
    };
    using DocPtr = std::unique_ptr<DocRecord, DocDeleter>;

    DocPtr doc{doc_create(DOC_PROFILE_CREATOR)};
    DocRecord* d = doc.get();
    ObjectList* list = nullptr;
    double now = 1000.0;

    static int64_t fixed_clock() { return 1700000000; }
    void SetUp() override
    {
        clock_set_source(fixed_clock);
        ASSERT_NE(d, nullptr);
        d->figure->screen_origin_x = 400;
        d->figure->screen_origin_y = 300;
        d->figure->view_width = 800;
        d->figure->view_height = 600;
        doc_set_locked(d, 0);
        list = d->figure->objects;
    }
    void TearDown() override { clock_set_source(nullptr); }

    // Objects the pointer reaches lie on the page's layer.
    FigObject* placed(FigObject* obj)
    {
        EXPECT_NE(obj, nullptr);
        FigObject* done = sample_figure_place(d, obj, sample_style(1, 0, 0, 0, 1, 1));
        obj_list_recompute_all(list, nullptr);
        return done;
    }
    FigObject* point(double x, double y) { return placed(obj_create_freepoint(list, x, y)); }
    // Gives every object its identifier in an empty step, as any capture
    // does, so that texts compare before and after a recording.
    void settle()
    {
        doc_begin_modification(d, 0);
        doc_end_modification(d);
    }
    void view_of(double fx, double fy, int32_t* x, int32_t* y) { ASSERT_EQ(doc_figure_to_view(d, fx, fy, x, y), 1); }
    // A press, four moves and a release from one figure point to another.
    void drag(double fx0, double fy0, double fx1, double fy1)
    {
        int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        view_of(fx0, fy0, &x0, &y0);
        view_of(fx1, fy1, &x1, &y1);
        doc_pointer_move(d, 0, 0, x0, y0);
        doc_pointer_press(d, 1, 0, x0, y0);
        for (int i = 1; i <= 4; ++i)
            doc_pointer_move(d, 1, 0, x0 + (x1 - x0) * i / 4, y0 + (y1 - y0) * i / 4);
        doc_pointer_release(d, 1, 0, x1, y1);
    }
    // A click on the record overlay's record button.
    // A click at a view position; a fixture whose host carries out requests
    // between the press and the release gives its own.
    virtual void click_view(int32_t x, int32_t y)
    {
        doc_pointer_move(d, 0, 0, x, y);
        doc_pointer_press(d, 1, 0, x, y);
        doc_pointer_release(d, 1, 0, x, y);
    }
    void press_record()
    {
        KmtArea* root = overlays_root_with_id(d->overlays, KMT_RECORD_ROOT);
        ASSERT_NE(root, nullptr);
        KmtArea* button = area_find(root, KMT_RECORD_BUTTON);
        click_view(button->x + button->width / 2, button->y + button->height / 2);
    }
    // Starts a recording on a settled figure: the record button pressed.
    void begin_recording()
    {
        settle();
        ASSERT_EQ(doc_toggle_sequence_recording(d), 1);
        press_record();
        ASSERT_EQ(d->record_state, 2);
    }
    // Ends the recording: the record button again, then a click at the
    // record area's corner makes the sequence and its button. Answers the
    // sequence (null when none was made), the figure settled.
    FigObject* end_recording()
    {
        KmtArea* root = overlays_root_with_id(d->overlays, KMT_RECORD_ROOT);
        EXPECT_NE(root, nullptr);
        if (!root)
            return nullptr;
        const int32_t left = root->x, top = root->y;
        press_record();
        EXPECT_EQ(d->figure->current_tool, 142);
        click_view(left + 5, top + 5);
        FigObject* sequence = nullptr;
        for (FigObject* o = list->first; o; o = o->next)
            if (obj_is_sequence(o))
                sequence = o;
        settle();
        return sequence;
    }
    static FigObject* button_of(FigObject* sequence)
    {
        for (int32_t i = 0; sequence && i < sequence->dependent_count; ++i)
            if (obj_is_sequence_button(sequence->dependents[i]))
                return sequence->dependents[i];
        return nullptr;
    }
};
