// The calculator's widget record: area names and states, the display-mode
// flag and the two lines, as the host's calculator slot receives them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calculator_fixture.h"
#include "kernel/dispatch.h"
#include "kernel/drag_record.h"
#include "render/draw_slots.h"
#include "render/render_emit.h"
#include "render/render_pass.h"
#include "render/render_widgets.h"

namespace {

// Keeps a copy of the last record. The two lines are held as strings of their own, so the checks
// after the draw do not depend on the record's pointers.
struct SeenCalculator {
    int calls = 0;
    CalculatorDrawRecord record{};
    std::string expression, result;
};

// The entry is stored through a reinterpret_cast, so the compiler does not compare this signature
// with the one the slot is called with. A change to either must be made in both.
void see_calculator(void* user, const CalculatorDrawRecord* record, const DrawStyle*)
{
    auto* seen = static_cast<SeenCalculator*>(user);
    ++seen->calls;
    seen->record = *record;
    seen->expression = record->expression ? record->expression : "";
    seen->result = record->result ? record->result : "";
    seen->record.expression = seen->record.result = nullptr;
}

class CalculatorRecord : public CalculatorFixture {
protected:
    SeenCalculator seen;
    void SetUp() override
    {
        // The slot hands this pointer back as its user argument, so it is set before anything is
        // drawn.
        fig()->draw_table.user_data = &seen;
        ASSERT_EQ(fig_set_draw_entry(fig(), DRAW_CALCULATOR, reinterpret_cast<FigDrawEntry>(&see_calculator)), 1);
    }
    void TearDown() override { fig()->draw_table.user_data = nullptr; }
    // An ASSERT failing in here only leaves draw() itself, so the lines after the call in a test
    // still run.
    void draw()
    {
        RenderContext ctx{};
        ctx.figure = fig();
        const WorldRect area = {-100, -100, 100, 100};
        ASSERT_EQ(obj_emit_geometry(calculator, &area, render_emit_object, &ctx), 1);
        EXPECT_EQ(ctx.calculator, calculator);
    }
    // Returns null for an absent name. Unnamed areas are skipped first because a std::string
    // cannot be built from null.
    const NamedArea* named(const char* name) const
    {
        for (int32_t i = 0; i < seen.record.area_count; ++i)
            if (seen.record.areas[i].name && std::string(seen.record.areas[i].name) == name)
                return &seen.record.areas[i];
        return nullptr;
    }
};

TEST_F(CalculatorRecord, NamesEveryAreaAndMarksTheHoveredKey)
{
    press("7");
    // The digit keys follow each other, so digit 0 plus 4 is the key named "4". The neighbour "5"
    // shows that the mark stays on one key.
    fig()->pointer.calculatorKey = CALC_KEY_DIGIT_0 + 4;
    draw();
    ASSERT_EQ(seen.calls, 1);
    EXPECT_EQ(seen.record.area_count, 25);
    for (const char* name : {"0", "9", "CLEAR", "DELETE", "(", ")", "TITLE", "EXPRESSION", "RESULT_SYMBOL",
                             "RESULT", "CLOSE", "EXPRESSION_DISPLAY_MODE"})
        EXPECT_NE(named(name), nullptr) << name;
    EXPECT_EQ(named("4")->state, 1);
    EXPECT_EQ(named("5")->state, 0);
    EXPECT_EQ(named("EXPRESSION_DISPLAY_MODE")->checked, 1) << "values are shown";
    EXPECT_EQ(seen.expression, "7");
    EXPECT_EQ(seen.result, "7");
}

TEST_F(CalculatorRecord, MarksTheHeldKeyAndTheDisplayMode)
{
    press("EXPRESSION_DISPLAY_MODE");
    // This drag lives on the stack, so the figure's pointer to it is cleared straight after the
    // draw.
    DragState drag{};
    drag.handles.calculatorKeyObject = calculator;
    drag.handles.calculatorKey = CALC_KEY_PLUS;
    drag.handles.calculatorKeyPressed = 1;
    fig()->drag = &drag;
    // Pointer and drag name the same key, so "+" is expected to be both hovered (state) and held
    // (checked).
    fig()->pointer.calculatorKey = CALC_KEY_PLUS;
    draw();
    fig()->drag = nullptr;
    ASSERT_EQ(seen.calls, 1);
    EXPECT_EQ(named("+")->checked, 1);
    EXPECT_EQ(named("+")->state, 1);
    EXPECT_EQ(named("EXPRESSION_DISPLAY_MODE")->checked, 0);
}

// The largest keyboard places 35 areas, every one of which reaches the host.
TEST_F(CalculatorRecord, DrawsTheLargestKeyboard)
{
    // Starting from the current options keeps the other switches as they are, so only the keyboard
    // and the evaluation mode change.
    CalcOptions o{};
    calc_get_options(&o, calculator);
    o.keyboard = 1;
    o.auto_evaluate = 0;
    ASSERT_EQ(calc_set_options(&o, calculator), 1);
    // The count is checked in the calculator's own data first, so a later mismatch points to the
    // drawing and not to the layout.
    ASSERT_EQ(data()->area_count, 35);
    draw();
    ASSERT_EQ(seen.calls, 1);
    EXPECT_EQ(seen.record.area_count, 35);
    EXPECT_NE(named("="), nullptr);
    EXPECT_NE(named("PRECISION_PLUS"), nullptr);
}

}  // namespace
