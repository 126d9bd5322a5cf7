// The calculator used as a new user would: chosen through the document by
// name, then clicks on its keys in the view's own window, each aimed at the
// key's area as the page maps it, type 2 + 3 and evaluate it.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include <QApplication>
#include <QTest>

#include "window_wait.h"
#include "main_window_fixture.h"
#include "document/doc_record.h"
#include "document/doc_tools.h"
#include "document/tool_table.h"
#include "kernel/figure.h"
#include "kernel/screen.h"
#include "objects/calculator_kind.h"
#include "ui/view/graphic_view.h"
#include "ui/window/document.h"
#include "ui/window/main_window.h"

namespace {

class CalculatorWindowTest : public MainWindowFixture {
protected:
    // The centre of a key's area, in the view's pixels.
    QPoint keyPixel(int32_t code)
    {
        const CalcArea* area = calc_find_area(calc_data(figure()->calculator_object), code);
        EXPECT_NE(area, nullptr) << calc_key_name(code);
        if (!area)
            return {};
        return widgetPixel({(area->left + area->right) / 2, (area->top + area->bottom) / 2});
    }
};

TEST_F(CalculatorWindowTest, ClickedKeysTypeAndEvaluateASum)
{
    openWindow();
    m_window->document()->selectTool(QStringLiteral("virtual_calculator_tool"), false);
    ASSERT_EQ(doc_get_tool(core(), nullptr), tool_id_from_name("virtual_calculator_tool"));
    FigObject* calculator = figure()->calculator_object;
    ASSERT_NE(calculator, nullptr);
    // With evaluation on "=" only, the keyboard has its "=" key.
    CalcOptions options{};
    ASSERT_EQ(calc_get_options(&options, calculator), 1);
    options.auto_evaluate = 0;
    ASSERT_EQ(calc_set_options(&options, calculator), 1);

    for (int32_t code : {int32_t(CALC_KEY_DIGIT_0 + 2), int32_t(CALC_KEY_PLUS), int32_t(CALC_KEY_DIGIT_0 + 3)})
        click(keyPixel(code));
    EXPECT_STREQ(calc_data(calculator)->expression, "2+3");
    EXPECT_STREQ(calc_data(calculator)->result, "");
    click(keyPixel(CALC_KEY_EQUALS));
    EXPECT_STREQ(calc_data(calculator)->result, "5");
}

}  // namespace
