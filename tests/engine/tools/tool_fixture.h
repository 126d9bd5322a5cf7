// A figure set up as a document sets it up (services and tool record), with
// a small way to make free points.
#pragma once

#include <gtest/gtest.h>

#include "document/figure_services.h"
#include "kernel/constructors.h"
#include "kernel/figure.h"
#include "kernel/figure_state.h"
#include "kernel/object.h"
#include "kernel/object_list.h"
#include "tools/tool_record.h"

class ToolFigureTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fig = fig_new();
        ASSERT_NE(fig, nullptr);
        ASSERT_EQ(doc_install_figure_services(fig), 1);
        ASSERT_NE(fig->tool, nullptr);
        tool = fig->tool;
    }
    void TearDown() override { fig_free(&fig); }

    FigObject* point(double x = 0.0, double y = 0.0)
    {
        FigObject* p = obj_create_freepoint(fig->objects, x, y);
        EXPECT_NE(p, nullptr);
        fig_init_object_state(p, fig);
        return p;
    }
    int32_t object_count() const { return fig->objects->count; }

    Figure* fig = nullptr;
    ToolRecord* tool = nullptr;
};
