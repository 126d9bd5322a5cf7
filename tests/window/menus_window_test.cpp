// The menus as a user meets them: every menu of the real bar opens with
// translated items, the undo and redo keys take back and redo a drag made
// with the mouse, and the arrangement keys reach the document.
#include <gtest/gtest.h>

#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include "main_window_fixture.h"
#include "window_wait.h"
#include "document/doc_modify.h"
#include "document/page_layers.h"
#include "document/pages.h"
#include "kernel/constructors.h"
#include "kernel/figure_state.h"
#include "kernel/kinds/point.h"
#include "kernel/object.h"
#include "kernel/object_list.h"
#include "kernel/setters.h"
#include "kernel/tool_commands.h"
#include "ui/window/menu_handler.h"

namespace {

using MenusWindowTest = MainWindowFixture;

TEST_F(MenusWindowTest, EveryMenuOfTheBarOpensWithTranslatedItems)
{
    MainWindow* window = openWindow();
    QMenuBar* bar = window->menuBar();
    QStringList titles;
    for (QAction* entry : bar->actions())
        titles << entry->text();
    EXPECT_EQ(titles, QStringList({ "File", "Edit", "Arrangement", "Page", "Tools", "Help" }));
    for (QAction* entry : bar->actions()) {
        if (!entry->isVisible())
            continue;
        QMenu* menu = entry->menu();
        ASSERT_NE(menu, nullptr);
        bar->setActiveAction(entry);
        ASSERT_TRUE(waitUntil([&] { return menu->isVisible(); })) << qPrintable(entry->text());
        for (QAction* item : menu->actions()) {
            if (item->isSeparator() || !item->isVisible())
                continue;
            // A raw key would show as lowercase words joined by underscores.
            EXPECT_FALSE(item->text().contains(QLatin1Char('_'))) << qPrintable(item->text());
            EXPECT_FALSE(item->text().isEmpty());
        }
        menu->hide();
        bar->setActiveAction(nullptr);
    }
}

TEST_F(MenusWindowTest, UndoAndRedoKeysTakeBackAndRedoAMouseDrag)
{
    MainWindow* window = openWindow();
    FigObject* p = point(0, 0);
    settle();
    const int32_t id = p->id;
    const QPoint from = widgetPixel({ 0, 0 });
    const QPoint to = from + QPoint(60, 0);
    move(from);
    QTest::mousePress(viewWindow(), Qt::LeftButton, {}, from);
    for (int step = 1; step <= 6; ++step)
        move(from + QPoint(10 * step, 0));
    QTest::mouseRelease(viewWindow(), Qt::LeftButton, {}, to);
    const double dragged = at(id).x;
    ASSERT_GT(dragged, 0.5) << "the drag moved the point";

    QTest::keyClick(window, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_NEAR(at(id).x, 0.0, 1e-9);
    QTest::keyClick(window, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_NEAR(at(id).x, dragged, 1e-9);
    QTest::keyClick(window, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_NEAR(at(id).x, 0.0, 1e-9);
    QTest::keyClick(window, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_NEAR(at(id).x, dragged, 1e-9);
}

TEST_F(MenusWindowTest, ArrangementShortcutsReachTheSelection)
{
    MainWindow* window = openWindow();
    FigObject* pa = point(-2, 1);
    FigObject* pb = point(2, -1);
    settle();
    const int32_t a = pa->id, b = pb->id;
    click(widgetPixel({ -2, 1 }));
    click(widgetPixel({ 2, -1 }), Qt::ShiftModifier);
    ASSERT_EQ(fig_selected_count(figure()), 2);
    window->menuHandler()->updateDocumentMenuItems();
    ASSERT_TRUE(window->menuHandler()->actionFor("alignTop")->isEnabled());
    QTest::keyClick(window, Qt::Key_Up, Qt::ControlModifier);
    EXPECT_NEAR(at(a).y, at(b).y, 1e-9) << "Ctrl+Up aligns the tops";
    EXPECT_NEAR(at(a).y, 1.0, 1e-9);
}

} // namespace
