// A new creator document for recording and playing sequences: an 800 × 600
// view with the figure origin at its centre, unlocked, under a fixed wall
// clock, with a helper that puts an object on the page's layer.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "document/doc_lifecycle.h"
#include "document/doc_properties.h"
#include "document/doc_record.h"
#include "kernel/clock.h"
#include "kernel/constructors.h"
#include "kernel/figure.h"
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
};
