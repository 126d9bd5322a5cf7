// A figure whose texts are measured by the fixed-metric host, with the
// document's figure services, for laying questions and groups out.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "document/figure_services.h"
#include "kernel/figure.h"
#include "kernel/object_list.h"
#include "kernel/util.h"
#include "support/fixed_text_host.h"

class QuestionFigureTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fixed_text_host_init(&host);
        fig = fig_new();
        fig->text_host = &host.host;
        ASSERT_EQ(doc_install_figure_services(fig), 1);
        list = fig->objects;
    }
    void TearDown() override { fig_free(&fig); }

    // The size of a sample in a font, as the layout measures it.
    void measure(const char* sample, double* w, double* h, const char* face = "Arial", double size = 18)
    {
        ASSERT_EQ(fig_cb_measure_text(list, sample, face, "", size, w, h), 1) << sample;
    }

    FixedTextHost host;
    Figure* fig = nullptr;
    ObjectList* list = nullptr;
};

// A text handed out by the engine, freed on the way into a string.
inline std::string take_text(char* text)
{
    std::string copy = text ? text : "";
    mem_free(text);
    return copy;
}
