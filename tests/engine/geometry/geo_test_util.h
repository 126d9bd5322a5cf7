// Shared pieces of the geometry tests.
#pragma once

#include <gtest/gtest.h>

#include "kernel/geometry/geo_frame.h"

// Leaves the process-wide frame stack empty and unsuspended after each test.
class FrameFixture : public ::testing::Test {
protected:
    void TearDown() override
    {
        while (geo_pop_frame()) {
        }
        geo_frame_set_suspended(0);
    }
    void push(Vec2 u, Vec2 v, Vec2 origin) { ASSERT_EQ(1, geo_push_frame(&u, &v, &origin)); }
};

#define EXPECT_VEC_NEAR(ex, ey, v, tol)                                                            \
    do {                                                                                           \
        EXPECT_NEAR((ex), (v).x, (tol));                                                           \
        EXPECT_NEAR((ey), (v).y, (tol));                                                           \
    } while (0)
