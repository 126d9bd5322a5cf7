// Calculator layout: the areas of each keyboard against rectangles worked
// out here from the default sizes, the title bar's buttons, the hit parts
// and the outline.
#include <gtest/gtest.h>

#include <cstdint>

#include "calculator_fixture.h"
#include "kernel/dispatch.h"
#include "kernel/setters.h"

namespace {

// Default sizes.
constexpr double kGap = 0.2, kTitle = 0.5, kLine = 0.715, kKeyW = 0.9, kKeyH = 0.6, kPitch = kKeyW + kGap;

// The tests fill this by position, so {1, 1, 0, 1} means the scientific keyboard in phone order,
// without automatic evaluation and with the mode toggle. Reordering the fields would silently
// change every such list.
struct Options {
    int32_t keyboard, phone_order, auto_evaluate, mode_toggle;
};

// The calculator's top left corner is put at (1, 10) with y growing upwards, so the expected
// rectangles start from 1.0 and count down from 10.0.
class CalculatorLayout : public CalculatorFixture {
protected:
    void SetUp() override
    {
        const Vec2 corner = {1.0, 10.0};
        ASSERT_EQ(obj_set_calculator_position(calculator, &corner), 1);
    }
    void set(const Options& o)
    {
        // The current options are read first so that those not listed in Options keep their
        // values.
        CalcOptions options{};
        calc_get_options(&options, calculator);
        options.keyboard = o.keyboard;
        options.phone_order = o.phone_order;
        options.auto_evaluate = o.auto_evaluate;
        options.mode_toggle = o.mode_toggle;
        ASSERT_EQ(calc_set_options(&options, calculator), 1);
    }
    // The rectangle of the key at a row and column, from the sizes alone.
    static CalcArea key_at(int32_t code, int32_t row, int32_t column)
    {
        // Rows count downwards from 0. The first row's top is 10 - 0.4 - 0.5 - 1.43 - 0.3 = 7.37,
        // and each further row lies 0.8 lower. The key at row 1, column 1 thus has its top at 6.57
        // and its left side at 1.2 + 1.1 = 2.3.
        const double top = 10.0 - 2 * kGap - kTitle - 2 * kLine - 1.5 * kGap - row * (kKeyH + kGap);
        const double left = 1.0 + kGap + column * kPitch;
        return CalcArea{code, left, top - kKeyH, left + kKeyW, top};
    }
    void expect_area(const CalcArea& want)
    {
        const CalcArea* got = calc_find_area(data(), want.code);
        ASSERT_NE(got, nullptr) << calc_key_name(want.code);
        // The layout may add the same sizes in another order, so the sides are compared with a
        // tolerance for rounding.
        EXPECT_NEAR(got->left, want.left, 1e-12) << calc_key_name(want.code);
        EXPECT_NEAR(got->right, want.right, 1e-12) << calc_key_name(want.code);
        EXPECT_NEAR(got->top, want.top, 1e-12) << calc_key_name(want.code);
        EXPECT_NEAR(got->bottom, want.bottom, 1e-12) << calc_key_name(want.code);
    }
    HitPart hit_at(double x, double y)
    {
        // The hit square is 0.02 wide, far less than the 0.2 gap between keys, so a point in the
        // middle of a gap touches neither neighbour.
        const WorldRect at = {x - 0.01, y - 0.01, x + 0.01, y + 0.01};
        HitPart hit{};
        calc_hit_test(&at, calculator, &hit);
        return hit;
    }
};

TEST_F(CalculatorLayout, CountsAreasByKeyboard)
{
    // Turning automatic evaluation off adds the equals key, as 34 against 35 shows. On the basic
    // keyboard with the toggle off as well, one area comes and one goes, so the count stays 25.
    struct Row {
        Options options;
        int32_t areas;
    } rows[] = {
        {{0, 1, 1, 1}, 25},
        {{1, 1, 1, 1}, 34},
        {{1, 1, 0, 1}, 35},
        {{0, 1, 0, 0}, 25},
        // Calculator order has no PI key on the scientific keyboard, and
        // still gets every other area.
        {{1, 0, 1, 1}, 33},
        {{1, 0, 0, 1}, 34},
    };
    for (const Row& r : rows) {
        set(r.options);
        EXPECT_EQ(data()->area_count, r.areas) << r.options.keyboard << r.options.phone_order
                                               << r.options.auto_evaluate << r.options.mode_toggle;
    }
    // The last row's options are still set here: the scientific keyboard in calculator order.
    EXPECT_EQ(calc_find_area(data(), CALC_KEY_PI), nullptr);
    EXPECT_NE(calc_find_area(data(), CALC_KEY_SIN), nullptr);
}

TEST_F(CalculatorLayout, PlacesTheDefaultKeyboard)
{
    EXPECT_EQ(data()->area_count, 25);
    EXPECT_EQ(calc_find_area(data(), CALC_KEY_EQUALS), nullptr);
    expect_area(key_at(CALC_KEY_DIGIT_0 + 1, 0, 0));
    expect_area(key_at(CALC_KEY_DIGIT_0 + 9, 2, 2));
    expect_area(key_at(CALC_KEY_DIGIT_0, 3, 1));
    expect_area(key_at(CALC_KEY_CLEAR, 0, 4));
    expect_area(key_at(CALC_KEY_CLOSE, 3, 4));
    // Five columns span 5 * 1.1 - 0.2 = 5.3, as no gap follows the last one; a gap on either side
    // makes the width 5.7.
    const double block = 5 * kPitch - kGap;
    expect_area(CalcArea{CALC_AREA_EXPRESSION, 1.0 + kGap, 10.0 - 2 * kGap - kTitle - kLine, 1.0 + kGap + block,
                         10.0 - 2 * kGap - kTitle});
    EXPECT_NEAR(data()->width, block + 2 * kGap, 1e-12);
    const CalcArea* key0 = calc_find_area(data(), CALC_KEY_DIGIT_0);
    // Digit 0 is in the lowest row, with its bottom at 4.37, so the height is 10 - 4.37 + 0.2 =
    // 5.83.
    EXPECT_NEAR(data()->height, 10.0 - key0->bottom + kGap, 1e-12);
    // The close box at the right end of the title bar.
    const double width = data()->width;
    expect_area(CalcArea{CALC_AREA_CLOSE, 1.0 + width - 0.4 - 0.4 * kTitle, 10.0 - 0.4 * kTitle - 0.4,
                         1.0 + width - 0.4 * kTitle, 10.0 - 0.4 * kTitle});
}

TEST_F(CalculatorLayout, PutsEqualsAtColumnSixAndPiBottomLeft)
{
    set({0, 1, 0, 1});
    expect_area(key_at(CALC_KEY_EQUALS, 3, 6));
    // Column 6 is the seventh, so the width is 7 * 1.1 + 0.2 = 7.9.
    EXPECT_NEAR(data()->width, 7 * kPitch + kGap, 1e-12);
    set({1, 1, 1, 1});
    expect_area(key_at(CALC_KEY_PI, 3, 0));
    expect_area(key_at(CALC_KEY_INVERT, 3, 4));
    expect_area(key_at(CALC_KEY_POWER, 2, 6));
    EXPECT_NE(calc_find_area(data(), CALC_KEY_PRECISION_MINUS), nullptr);
    EXPECT_NE(calc_find_area(data(), CALC_KEY_PRECISION_PLUS), nullptr);
    EXPECT_LT(calc_find_area(data(), CALC_KEY_PRECISION_MINUS)->left,
              calc_find_area(data(), CALC_KEY_PRECISION_PLUS)->left);
}

TEST_F(CalculatorLayout, MovesTheCloseBoxLeft)
{
    // This is a copy, not a pointer, because the new layout below changes the areas it is compared
    // with.
    const CalcArea title_right = *calc_find_area(data(), CALC_AREA_TITLE);
    data()->close_on_left = 1;
    // The flag is written straight into the data, so the layout has to be run by hand.
    ASSERT_EQ(calc_layout(data()), 1);
    const CalcArea* close = calc_find_area(data(), CALC_AREA_CLOSE);
    EXPECT_NEAR(close->left, 1.0 + 0.25 * kTitle, 1e-12);
    EXPECT_NEAR(close->right - close->left, 0.4, 1e-12);
    const CalcArea* title = calc_find_area(data(), CALC_AREA_TITLE);
    EXPECT_NEAR(title->left, title_right.left + 0.4, 1e-12);
    // The title's left end makes room for the 0.4 box, while its right end moves 0.525 into the
    // space the box has left.
    EXPECT_NEAR(title->right, title_right.right + 0.4 + 0.25 * kTitle, 1e-12);
}

TEST_F(CalculatorLayout, AnswersHitsByArea)
{
    const CalcArea key5 = key_at(CALC_KEY_DIGIT_0 + 5, 1, 1);
    HitPart hit = hit_at((key5.left + key5.right) / 2, (key5.top + key5.bottom) / 2);
    EXPECT_EQ(hit.part, CALC_HIT_AREA);
    EXPECT_EQ(hit.index1, CALC_KEY_DIGIT_0 + 5);
    // Between two keys, inside the outline.
    hit = hit_at(key5.right + kGap / 2, (key5.top + key5.bottom) / 2);
    EXPECT_EQ(hit.part, CALC_HIT_INSIDE);
    EXPECT_EQ(hit.index1, 0);
    // The title and the result symbol have areas of their own, yet a hit on them answers only as
    // inside, with no area code.
    for (int32_t code : {CALC_AREA_TITLE, CALC_AREA_RESULT_SYMBOL}) {
        const CalcArea* a = calc_find_area(data(), code);
        hit = hit_at((a->left + a->right) / 2, (a->top + a->bottom) / 2);
        EXPECT_EQ(hit.part, CALC_HIT_INSIDE) << calc_key_name(code);
    }
    hit = hit_at(1.0, 9.0);
    EXPECT_EQ(hit.part, CALC_HIT_EDGE);
    EXPECT_EQ(hit.index1, 0);
    hit = hit_at(-5.0, -5.0);
    EXPECT_EQ(hit.part, 0);
    Vec2 foot{};
    const Vec2 outside = {-1.0, 9.0};
    ASSERT_EQ(calc_project_point(calculator, &outside, &foot), 1);
    // The nearest outline point to (-1, 9) is straight across on the left edge, so y stays 9.
    EXPECT_NEAR(foot.x, 1.0, 1e-12);
    EXPECT_NEAR(foot.y, 9.0, 1e-12);
}

}  // namespace
