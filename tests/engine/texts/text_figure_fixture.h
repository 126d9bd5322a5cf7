// A figure whose texts are measured by the fixed-metric host.
#pragma once

#include <gtest/gtest.h>

#include "kernel/figure.h"
#include "kernel/object_list.h"
#include "support/fixed_text_host.h"

class TextFigureTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fixed_text_host_init(&host);
        fig = fig_new();
        fig->text_host = &host.host;
        list = fig->objects;
    }
    void TearDown() override { fig_free(&fig); }

    FixedTextHost host;
    Figure* fig = nullptr;
    ObjectList* list = nullptr;
};
