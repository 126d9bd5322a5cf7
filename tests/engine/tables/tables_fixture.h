// A figure whose texts measure "0,123456P" as 2 wide and 1 high, so that a
// new table has a header column 1 wide, data columns 2 wide and rows 1
// high, on a layer that is drawn and picked.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "kernel/dispatch.h"
#include "kernel/figure.h"
#include "kernel/figure_state.h"
#include "kernel/graph.h"
#include "kernel/object_list.h"
#include "kernel/setters.h"
#include "kernel/util.h"
#include "objects/chart_kind.h"
#include "objects/table_kind.h"

inline int measure_two_by_one(ObjectList*, const char*, const char*, const char*, double, double* w, double* h,
                              void*)
{
    *w = 2.0;
    *h = 1.0;
    return 1;
}

class TableFigure : public ::testing::Test {
protected:
    void SetUp() override
    {
        fig = fig_new();
        fig->objects->callbacks.measure_text = measure_two_by_one;
        FigLayer layer = {1, LAYER_ACTIVE | LAYER_DRAWABLE | LAYER_PICKABLE};
        fig->layers = static_cast<FigLayer*>(mem_dup(&layer, sizeof(layer)));
        fig->layer_count = 1;
        table = obj_create_freecellarray(fig->objects);
        ASSERT_NE(table, nullptr);
        obj_add_layer(table, 1);
        fig_register_object(table, fig);
    }
    void TearDown() override { fig_free(&fig); }

    TableData* data() { return obj_table_data(table); }
    // The table up to date.
    TableData* current()
    {
        EXPECT_EQ(obj_is_defined(table), 1);
        return obj_table_data(table);
    }
    void resize(double width, double height)
    {
        ASSERT_EQ(obj_set_cellarray_size(table, width, height), 1);
        current();
    }

    Figure* fig = nullptr;
    FigObject* table = nullptr;
};
