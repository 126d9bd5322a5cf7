// A figure with the counting family installed, for kernel tests.
#pragma once

#include <gtest/gtest.h>

#include "kernel/figure.h"
#include "kernel/object_list.h"
#include "support/counting_family.h"

class KernelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        counting_family_install();
        counting_reset_total();
        fig = fig_new();
        ASSERT_NE(fig, nullptr);
        list = fig->objects;
    }
    void TearDown() override { fig_free(&fig); }

    FigObject* make(std::initializer_list<FigObject*> parents = {}, int32_t kind = KIND_COUNTING)
    {
        FigObject* const* p = parents.size() ? parents.begin() : nullptr;
        return counting_new(list, static_cast<int32_t>(parents.size()), p, kind);
    }

    Figure* fig = nullptr;
    ObjectList* list = nullptr;
};
