// The fraction key in the real window, as a new user meets it: with the
// free number tool a click on the page opens the new number's label, "12"
// is typed, and "/" turns it into a fraction whose denominator is being
// edited. The window's own rich-text editor is not part
// of the view yet, so the scripted editor of the engine tests stands in.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "main_window_fixture.h"
#include "../support/fixed_text_host.h"
#include "document/doc_modify.h"
#include "document/doc_record.h"
#include "document/doc_tools.h"
#include "document/tool_table.h"
#include "kernel/figure.h"
#include "kernel/graph.h"
#include "kernel/kinds/composite.h"
#include "kernel/kinds/fraction.h"
#include "kernel/number_value.h"
#include "kernel/object.h"
#include "kernel/object_list.h"
#include "objects/text_edit.h"
#include "objects/text_kind.h"
#include "ui/view/graphic_view.h"
#include "ui/window/document.h"
#include "ui/window/main_window.h"

namespace {

class FractionKeyWindowTest : public MainWindowFixture {
protected:
    FixedTextHost m_editor;
};

TEST_F(FractionKeyWindowTest, SlashAfterATypedNumberMakesAFraction)
{
    MainWindow* window = openWindow();
    TextEditHost* drawing = figure()->text_host;
    fixed_text_host_init(&m_editor);
    figure()->text_host = &m_editor.host;
    window->document()->selectTool(QStringLiteral("free_number_tool"), false);
    ASSERT_EQ(doc_get_tool(core(), nullptr), tool_id_from_name("free_number_tool"));

    click(widgetPixel({-2.0, 1.0}));
    ASSERT_TRUE(fig_text_is_editing(figure()));
    FigObject* label = figure()->edit_text;
    ASSERT_NE(label, nullptr);
    m_editor.typed = "12";
    QTest::keyClick(m_window->view(), Qt::Key_Slash);

    FigObject* fraction = obj_get_fraction(label);
    ASSERT_NE(fraction, nullptr) << "the label became the fraction's numerator";
    EXPECT_EQ(obj_get_fraction_numerator(fraction), label);
    EXPECT_EQ(figure()->edit_text, obj_get_fraction_denominator(fraction));
    const NumberValue* value = obj_number_value(obj_reference_at(0, label));
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->value, 12.0);

    // Typing ends with the pointer tool; the fraction stays whole and the
    // view redraws it. (The window installs no text host yet, so texts draw
    // no pixels of their own to compare.)
    window->document()->selectTool(QStringLiteral("pointer_tool"), false);
    EXPECT_FALSE(fig_text_is_editing(figure()));
    figure()->text_host = drawing;
    m_window->view()->updateGL();
    EXPECT_EQ(obj_get_fraction(label), fraction);
    EXPECT_EQ(obj_get_member_count(fraction), 3);
}

}  // namespace
