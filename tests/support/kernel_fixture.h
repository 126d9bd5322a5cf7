// A figure with the counting family installed, for kernel tests.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>

#include "kernel/figure.h"
#include "kernel/object_list.h"
#include "support/counting_family.h"

class KernelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        counting_family_install();
        counting_reset_total();
        counting_clear_log();
        counting_set_logging(false);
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

    // An object of any kind with room for a family record of the given size.
    FigObject* object(int32_t kind, size_t family_size, std::initializer_list<FigObject*> parents = {})
    {
        FigObject* const* p = parents.size() ? parents.begin() : nullptr;
        FigObject* obj =
            obj_new(obj_record_size(family_size, kind), list, kind, static_cast<int32_t>(parents.size()), p);
        EXPECT_NE(obj, nullptr);
        return obj;
    }

    Figure* fig = nullptr;
    ObjectList* list = nullptr;
};
