// A figure with one active, drawable and pickable layer; every object a test
// builds is put on it, as the tools do.
#pragma once

#include <gtest/gtest.h>

#include "kernel/constructors.h"
#include "kernel/figure.h"
#include "kernel/setters.h"
#include "kernel/util.h"

class LayeredFigureTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fig = fig_new();
        ASSERT_NE(fig, nullptr);
        list = fig->objects;
        FigLayer layer = {1, LAYER_ACTIVE | LAYER_DRAWABLE | LAYER_PICKABLE};
        fig->layers = static_cast<FigLayer*>(mem_dup(&layer, sizeof(layer)));
        fig->layer_count = 1;
    }
    void TearDown() override { fig_free(&fig); }

    FigObject* placed(FigObject* obj)
    {
        if (obj)
            obj_add_layer(obj, 1);
        return obj;
    }
    FigObject* point(double x, double y) { return placed(obj_create_freepoint(list, x, y)); }

    Figure* fig = nullptr;
    ObjectList* list = nullptr;
};
