// The calculator through the C interface: the tool makes one calculator per
// figure, typed keys and clicks on its keys reach it, a clicked number
// becomes a variable, and a linked result number follows its variables.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "../construction/construction_fixture.h"
#include "document/pages.h"
#include "formats/io_view.h"
#include "kernel/graph.h"
#include "kernel/kind_table.h"
#include "kernel/figure_layers.h"
#include "kernel/figure_settings.h"
#include "kernel/figure_state.h"
#include "kernel/accessors.h"
#include "kernel/tool_commands.h"
#include "kernel/number_constructors.h"
#include "kernel/setters.h"
#include "objects/calculator_kind.h"
#include "objects/object_values.h"
#include "objects/text_kind.h"

namespace {

class CalculatorDoc : public ConstructionDocTest {
protected:
    FigObject* calculator() { return fig->calculator_object; }
    std::string expression() { return calc_data(calculator())->expression; }
    std::string result() { return calc_data(calculator())->result; }
    int32_t calculators()
    {
        int32_t n = 0;
        for (FigObject* obj = fig->objects->first; obj; obj = obj->next)
            n += obj_is_calculator(obj) ? 1 : 0;
        return n;
    }
    void click_key(int32_t code)
    {
        const CalcArea* a = calc_find_area(calc_data(calculator()), code);
        ASSERT_NE(a, nullptr) << calc_key_name(code);
        click((a->left + a->right) / 2, (a->top + a->bottom) / 2);
    }
    // A free number with a label at (x, y) that a click can find.
    FigObject* labelled_number(double value, double x, double y)
    {
        return labelled(obj_create_freenumber(fig->objects, value), x, y);
    }
    FigObject* labelled(FigObject* number, double x, double y)
    {
        FigObject* label = obj_create_gluetext(fig->objects, 1, &number);
        const Vec2 at = {x, y};
        EXPECT_EQ(obj_set_text_position(label, &at), 1);
        EXPECT_EQ(obj_set_text_size(label, 1.0, 0.5), 1);
        EXPECT_EQ(obj_set_text_content(label, "7"), 1);
        EXPECT_EQ(fig_register_object(number, fig), 1);
        EXPECT_EQ(fig_register_object(label, fig), 1);
        int32_t layer = 0;
        fig_get_active_layer(fig, &layer);
        obj_add_layer(number, layer);
        obj_add_layer(label, layer);
        return number;
    }
};

TEST_F(CalculatorDoc, TheToolMakesOneCalculatorPerFigure)
{
    use("virtual_calculator_tool");
    ASSERT_NE(calculator(), nullptr);
    EXPECT_EQ(calculators(), 1);
    EXPECT_EQ(calc_data(calculator())->area_count, 25);
    use("pointer_tool");
    use("virtual_calculator_tool");
    use("virtual_calculator_tool");
    EXPECT_EQ(calculators(), 1);
}

TEST_F(CalculatorDoc, TypedKeysAndClickedKeysReachIt)
{
    use("virtual_calculator_tool");
    key(ENGINE_KEY_DIGIT0 + 1);
    key(ENGINE_KEY_DIGIT0 + 2);
    key(ENGINE_KEY_TIMES);
    key(ENGINE_KEY_DIGIT0 + 3);
    EXPECT_EQ(expression(), "12*3");
    EXPECT_EQ(result(), "36");
    key(ENGINE_KEY_BACKSPACE);
    EXPECT_EQ(expression(), "12*");
    click_key(CALC_KEY_DIGIT_0 + 4);
    click_key(CALC_KEY_PLUS);
    click_key(CALC_KEY_DIGIT_0 + 2);
    EXPECT_EQ(expression(), "12*4+2");
    EXPECT_EQ(result(), "50");
    click_key(CALC_KEY_CLEAR);
    EXPECT_EQ(expression(), "0");
}

TEST_F(CalculatorDoc, TheFigureSettingsReachTheCalculator)
{
    use("virtual_calculator_tool");
    FigCalcSettings settings{};
    fig_get_calc_settings(&settings, fig);
    settings.precision = 3;
    settings.value_display = 0;
    ASSERT_EQ(fig_set_calc_settings(&settings, fig), 1);
    EXPECT_EQ(calc_data(calculator())->decimals, 3);
    EXPECT_EQ(calc_data(calculator())->show_values, 0) << "the figure's mode is algebraic";
    EXPECT_EQ(calc_data(calculator())->mode_toggle, 1) << "and settable";
    click_key(CALC_AREA_DISPLAY_MODE);
    EXPECT_EQ(fig->calculator_mode, 1) << "the key's change comes back to the figure as numeric";
}

// Each view-state command, and each of the page's two calculator flags,
// reaches the one calculator option it names.
TEST_F(CalculatorDoc, EachSettingFlagReachesItsOwnOption)
{
    use("virtual_calculator_tool");
    ViewReadState state{};
    ASSERT_EQ(io_run_view_command(nullptr, "set_calc_exp_togglebtn_mode(0);", fig, &state, 0, 0), 1);
    EXPECT_EQ(calc_data(calculator())->mode_toggle, 0);
    EXPECT_EQ(calc_data(calculator())->show_values, 1);
    EXPECT_EQ(fig->calculator_settable_mode, 0);
    ASSERT_EQ(io_run_view_command(nullptr, "set_calc_exp_dpyvalues_mode(0);", fig, &state, 0, 0), 1);
    EXPECT_EQ(calc_data(calculator())->show_values, 0);
    EXPECT_EQ(fig->calculator_mode, 0);

    PageRecord* page = doc_current_page_record(doc.get());
    ASSERT_NE(page, nullptr);
    page->calculator.mode = 1;
    page->calculator.settable_mode = 0;
    ASSERT_EQ(page_apply_calculator(doc.get()), 1);
    EXPECT_EQ(calc_data(calculator())->show_values, 1) << "numeric";
    EXPECT_EQ(calc_data(calculator())->mode_toggle, 0) << "not settable";
}

TEST_F(CalculatorDoc, AClickedNumberBecomesAVariable)
{
    FigObject* number = labelled_number(7, -6, 4);
    use("virtual_calculator_tool");
    key(ENGINE_KEY_DIGIT0 + 2);
    key(ENGINE_KEY_PLUS);
    click(-5.5, 4.25);
    EXPECT_EQ(expression(), "2+$a");
    EXPECT_EQ(result(), "9");
    EXPECT_EQ(obj_linked_calculator(number), calculator());
    // Its label lights up while the pointer moves over the page.
    FigObject* label = nullptr;
    ASSERT_TRUE(obj_number_label(number, &label));
    move(3, -7);
    EXPECT_TRUE(label->state & STATE_HIGHLIGHT);
}

TEST_F(CalculatorDoc, ALinkedResultFollowsItsVariables)
{
    FigObject* a = obj_create_freenumber(fig->objects, 3);
    FigObject* b = obj_create_freenumber(fig->objects, 4);
    use("virtual_calculator_tool");
    FigObject* calc = calculator();
    key(ENGINE_KEY_DIGIT0 + 2);
    key(ENGINE_KEY_TIMES);
    ASSERT_EQ(obj_calculator_enter_number(calc, a), 1);
    key(ENGINE_KEY_PLUS);
    ASSERT_EQ(obj_calculator_enter_number(calc, b), 1);
    ASSERT_EQ(result(), "10");
    char* text = nullptr;
    ASSERT_EQ(fig_calculator_result_is_new(calc, fig->objects, &text), 1);
    EXPECT_STREQ(text, "2*$a+$b");
    FigObject* operands[] = {a, b};
    FigObject* linked = obj_create_nb_calculator_result(fig->objects, 2, operands, text);
    mem_free(text);
    ASSERT_NE(linked, nullptr);
    ASSERT_EQ(calc_link_number(linked, calc), 1);
    NumberValue value{};
    ASSERT_EQ(obj_get_number_value(linked, &value), 1);
    EXPECT_EQ(value.value, 10);
    EXPECT_EQ(fig_calculator_result_is_new(calc, fig->objects, &text), 0);
    EXPECT_EQ(text, nullptr);
    // A changed formula reaches the linked number with its variables.
    key(ENGINE_KEY_MINUS);
    key(ENGINE_KEY_DIGIT0 + 1);
    ASSERT_EQ(obj_get_parent_count(linked), 2);
    EXPECT_EQ(obj_get_parent(linked, 0), a);
    ASSERT_EQ(obj_set_number_value(a, 5), 1);
    ASSERT_EQ(obj_get_number_value(linked, &value), 1);
    EXPECT_EQ(value.value, 13);
    EXPECT_EQ(result(), "13");
    // Deleting the linked number unlinks it: the next keys reach no freed
    // number.
    ASSERT_EQ(obj_delete(fig->objects, &linked, nullptr, nullptr), 1);
    EXPECT_EQ(calc_data(calc)->linked_number, nullptr);
    key(ENGINE_KEY_DIGIT0 + 4);
    EXPECT_EQ(expression(), "4");
}

// A click enters a number once: clicking it again, while it is the number
// entered last, leaves the expression as it is; a number deleted is
// forgotten.
TEST_F(CalculatorDoc, TheNumberEnteredLastIsNotEnteredAgain)
{
    FigObject* first = labelled_number(7, -6, 4);
    FigObject* second = labelled_number(3, 2, 4);
    use("virtual_calculator_tool");
    key(ENGINE_KEY_DIGIT0 + 2);
    key(ENGINE_KEY_PLUS);
    click(-5.5, 4.25);
    EXPECT_EQ(expression(), "2+$a");
    EXPECT_EQ(fig->calculator_last_number, first);
    key(ENGINE_KEY_PLUS);
    click(-5.5, 4.25);
    EXPECT_EQ(expression(), "2+$a+") << "entered last";
    click(2.5, 4.25);
    EXPECT_EQ(expression(), "2+$a+$b");
    EXPECT_EQ(fig->calculator_last_number, second);
    EXPECT_EQ(result(), "12");

    ASSERT_EQ(fig_delete_object(&second, fig), 1);
    EXPECT_EQ(fig->calculator_last_number, nullptr);
}

// Unless the display shows values, each variable's label carries its
// letter while the pointer moves.
TEST_F(CalculatorDoc, VariablesShowTheirLettersInTheExpressionMode)
{
    FigObject* number = labelled_number(7, -6, 4);
    use("virtual_calculator_tool");
    key(ENGINE_KEY_DIGIT0 + 2);
    key(ENGINE_KEY_PLUS);
    click(-5.5, 4.25);
    FigObject* label = nullptr;
    ASSERT_TRUE(obj_number_label(number, &label));
    move(3, -7);
    EXPECT_EQ(fig->feedback.label_count, 0) << "values shown";

    FigCalcSettings settings{};
    fig_get_calc_settings(&settings, fig);
    settings.value_display = 0;
    ASSERT_EQ(fig_set_calc_settings(&settings, fig), 1);
    move(3, -6);
    ASSERT_EQ(fig->feedback.label_count, 1);
    EXPECT_STREQ(fig->feedback.labels[0].text, "(a)");
    EXPECT_EQ(fig->feedback.labels[0].anchor, label);
    double width = 0, height = 0;
    ASSERT_EQ(obj_get_text_size(label, &width, &height), 1);
    EXPECT_DOUBLE_EQ(fig->feedback.labels[0].dy, height + 0.1);
}

// A double click on a calculator result's label opens the calculator with
// that result's formula and variables, rather than entering the result as
// a variable of its own.
TEST_F(CalculatorDoc, ADoubleClickOnAResultLoadsItsFormula)
{
    FigObject* a = obj_create_freenumber(fig->objects, 3);
    FigObject* b = obj_create_freenumber(fig->objects, 4);
    FigObject* operands[] = {a, b};
    FigObject* linked = obj_create_nb_calculator_result(fig->objects, 2, operands, "2*$a+$b");
    ASSERT_NE(linked, nullptr);
    labelled(linked, -6, 4);
    use("pointer_tool");
    const Vec2 at = pixel(-5.5, 4.25);
    const int32_t px = int32_t(std::lround(at.x)), py = int32_t(std::lround(at.y));
    ASSERT_TRUE(doc_pointer_double_click(doc.get(), 1, 0, px, py));
    ASSERT_EQ(fig->current_tool, TOOL_CMD_CALCULATOR);
    EXPECT_EQ(fig->calculator_entry, 1);
    doc_pointer_release(doc.get(), 1, 0, px, py);
    EXPECT_EQ(fig->calculator_entry, 0);
    EXPECT_EQ(expression(), "2*$a+$b");
    EXPECT_EQ(result(), "10");

    // Without the double click the same label gives a plain variable.
    click_key(CALC_KEY_CLEAR);
    click(-5.5, 4.25);
    EXPECT_EQ(expression(), "$a");
    EXPECT_EQ(fig->calculator_last_number, linked);
}

}  // namespace
