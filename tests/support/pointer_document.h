// A new creator document whose figure shows an 800 × 600 view with the
// figure origin at its centre, under a fixed wall clock, for tests that
// drive the pointer through the document's entry points.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "document/doc_lifecycle.h"
#include "document/doc_record.h"
#include "kernel/clock.h"
#include "kernel/figure.h"

class PointerDocumentTest : public ::testing::Test {
protected:
    struct DocDeleter {
        void operator()(DocRecord* d) const { doc_delete(d); }
    };

    static int64_t fixed_clock() { return 1700000000; }

    void SetUp() override
    {
        clock_set_source(fixed_clock);
        doc.reset(doc_create(DOC_PROFILE_CREATOR));
        ASSERT_NE(doc, nullptr);
        fig = doc->figure;
        fig->screen_origin_x = 400;
        fig->screen_origin_y = 300;
        fig->view_width = 800;
        fig->view_height = 600;
        doc->dirty = 0;
    }
    void TearDown() override
    {
        doc.reset();
        clock_set_source(nullptr);
    }

    std::unique_ptr<DocRecord, DocDeleter> doc;
    Figure* fig = nullptr;
};
