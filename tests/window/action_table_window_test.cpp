// The action table in a real window: the author types an address, picks a
// new command from the list and removes a row with the mouse, and the
// script follows each step.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include <memory>

#include "../app/app_fixture.h"
#include "ui/panels/action_model.h"
#include "ui/panels/action_view.h"
#include "ui/panels/my_table_view.h"
#include "ui/window/document.h"
#include "window_wait.h"

namespace {

class ActionTableWindowTest : public AppFixture {};

QWidget* cellEditor(ActionView* view, int row, int column)
{
    return view->table()->indexWidget(view->model()->index(row, column));
}

TEST_F(ActionTableWindowTest, TheAuthorEditsTheScriptCellByCell)
{
    start();
    {
        Document document(0, nullptr);
        const ActionScript script(2, QStringLiteral("onClick(open_url(\"a\");print_page());"));
        ActionView view(&document, &script, 1, true);
        view.resize(700, 240);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));

        QLineEdit* address = cellEditor(&view, 0, 2)->findChild<QLineEdit*>();
        address->setFocus();
        address->selectAll();
        QTest::keyClicks(address, QStringLiteral("say \"hi\""));
        QTest::keyClick(address, Qt::Key_Return);
        EXPECT_TRUE(waitUntil([&] { return view.script().events[0].commands[0].parameters.value(0) == QStringLiteral("\"say \\\"hi\\\"\""); }));

        // The list of the new-command cell: open it, go down to the second
        // command and take it.
        QComboBox* list = cellEditor(&view, 2, 1)->findChild<QComboBox*>();
        QTest::mouseClick(list, Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return list->view()->isVisible(); }));
        QTest::keyClick(list->view(), Qt::Key_Down);
        QTest::keyClick(list->view(), Qt::Key_Down);
        QTest::keyClick(list->view(), Qt::Key_Return);
        EXPECT_TRUE(waitUntil([&] { return view.script().events[0].commands.size() == 3; }));
        EXPECT_EQ(view.script().events[0].commands.value(2).name, QStringLiteral("goto_page"));
        EXPECT_TRUE(waitUntil([&] { return cellEditor(&view, 3, 1) != nullptr; }));

        QTest::mouseClick(cellEditor(&view, 1, 0)->findChild<QToolButton*>(), Qt::LeftButton);
        EXPECT_TRUE(waitUntil([&] { return view.script().events[0].commands.size() == 2; }));
        EXPECT_EQ(view.script().toText().toStdString(), "onClick(open_url(\"say \\\"hi\\\"\");goto_page(next));");
        EXPECT_EQ(view.model()->rowCount(), 3);
        QTest::qWait(50);
    }
}

} // namespace
