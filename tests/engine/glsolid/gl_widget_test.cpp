// The decisions of the widget frames that need no OpenGL: slider ticks and
// calculator keys.
#include <gtest/gtest.h>

#include <cstdint>

#include "render/gl_widget.h"

namespace {

// A slider may have any number of steps (2^31 − 1 included): marks less
// than a pixel apart become one band, so the quads never outnumber the
// band's pixels.
TEST(GlWidget, SliderTicksAreBoundedByTheBandsPixels)
{
    struct Case {
        int32_t steps;
        double along0, along1;
        int32_t quads;
    } cases[] = {
        {0, 10, 210, 0},          {1, 10, 210, 0},     {2, 10, 210, 2},
        {201, 10, 210, 201},      {202, 10, 210, 1},   {INT32_MAX, 10, 210, 1},
        {2, 50, 50, 1},           {5, 210, 10, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.steps);
        EXPECT_EQ(gl_slider_tick_count(c.steps, c.along0, c.along1), c.quads);
    }
    // Marks at whole pixels, one pixel wide without a thickness.
    double q[4];
    ASSERT_EQ(gl_slider_tick_quad(1, 3, 10, 110, 5, 25, 0, q), 1);
    EXPECT_EQ(q[0], 60);
    EXPECT_EQ(q[1], 61);
    EXPECT_EQ(q[2], 5);
    EXPECT_EQ(q[3], 25);
    ASSERT_EQ(gl_slider_tick_quad(2, 3, 10, 110, 5, 25, 2, q), 1);
    EXPECT_EQ(q[0], 108);
    EXPECT_EQ(q[1], 112);
    EXPECT_EQ(gl_slider_tick_quad(3, 3, 10, 110, 5, 25, 2, q), 0);
    // The band of dense marks covers them all, with their thickness.
    ASSERT_EQ(gl_slider_tick_quad(0, INT32_MAX, 210, 10, 5, 25, 2, q), 1);
    EXPECT_EQ(q[0], 8);
    EXPECT_EQ(q[1], 212);
}

TEST(GlWidget, CalculatorKeysTakeTheirTexturesByName)
{
    struct Case {
        const char* name;
        int32_t up, down;
        double growth;
    } cases[] = {
        {"7", 33, 39, 1.512},       {".", 33, 39, 1.512},        {"PI", 33, 39, 1.512},
        {"CLEAR", 32, 38, 1.512},   {"DELETE", 32, 38, 1.512},   {"SQRT", 34, 40, 1.512},
        {"^", 34, 40, 1.512},       {"INVERT_FUNCS", 37, 43, 1.512}, {"PRECISION_PLUS", 52, 53, 1.512},
        {"EXPRESSION_DISPLAY_MODE", 47, 46, 0.756}, {"CLOSE", 50, 50, 0.756},
        {"RESULT", -1, -1, 1.512},  {"EXPRESSION", -1, -1, 1.512}, {"TITLE", -1, -1, 1.512},
        {"RESULT_SYMBOL", -1, -1, 1.512}, {"DEGREES", -1, -1, 1.512},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(gl_calculator_key_texture(c.name, 0), c.up);
        EXPECT_EQ(gl_calculator_key_texture(c.name, 1), c.down);
        EXPECT_EQ(gl_calculator_key_growth(c.name), c.growth);
    }
    EXPECT_EQ(gl_calculator_key_texture(nullptr, 0), -1);
}

}  // namespace
