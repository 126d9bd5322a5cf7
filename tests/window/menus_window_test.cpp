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
#include "kernel/graph.h"
#include "kernel/number_constructors.h"
#include "objects/text_kind.h"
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
        // Activating an entry of the bar pops its menu up, possibly a little later, so the next
        // line waits for it instead of checking at once.
        bar->setActiveAction(entry);
        ASSERT_TRUE(waitUntil([&] { return menu->isVisible(); })) << qPrintable(entry->text());
        for (QAction* item : menu->actions()) {
            if (item->isSeparator() || !item->isVisible())
                continue;
            // A raw key would show as lowercase words joined by underscores.
            EXPECT_FALSE(item->text().contains(QLatin1Char('_'))) << qPrintable(item->text());
            EXPECT_FALSE(item->text().isEmpty());
        }
        // The menu is closed and the active entry cleared so that the next one opens from a bar at
        // rest.
        menu->hide();
        bar->setActiveAction(nullptr);
    }
}

TEST_F(MenusWindowTest, UndoAndRedoKeysTakeBackAndRedoAMouseDrag)
{
    MainWindow* window = openWindow();
    FigObject* p = point(0, 0);
    settle();
    // After the drag the point is looked up by id each time and p is not used again, as undo and
    // redo need not keep the same object.
    const int32_t id = p->id;
    const QPoint from = widgetPixel({ 0, 0 });
    const QPoint to = from + QPoint(60, 0);
    move(from);
    QTest::mousePress(viewWindow(), Qt::LeftButton, {}, from);
    // Six moves of 10 pixels end at 60, exactly where the button is released, so the view sees a
    // gradual drag and not one jump.
    for (int step = 1; step <= 6; ++step)
        move(from + QPoint(10 * step, 0));
    QTest::mouseRelease(viewWindow(), Qt::LeftButton, {}, to);
    const double dragged = at(id).x;
    // Without this, a drag that moved nothing would let every undo and redo check below pass.
    ASSERT_GT(dragged, 0.5) << "the drag moved the point";

    QTest::keyClick(window, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_NEAR(at(id).x, 0.0, 1e-9);
    QTest::keyClick(window, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_NEAR(at(id).x, dragged, 1e-9);
    // Undone once more so that there is something to redo again: the first redo was Ctrl+Y, and
    // the next one tries the second binding, Ctrl+Shift+Z.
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
    // A disabled action ignores its shortcut, so the state is refreshed after the selection and
    // checked before the key is pressed.
    window->menuHandler()->updateDocumentMenuItems();
    ASSERT_TRUE(window->menuHandler()->actionFor("alignTop")->isEnabled());
    QTest::keyClick(window, Qt::Key_Up, Qt::ControlModifier);
    EXPECT_NEAR(at(a).y, at(b).y, 1e-9) << "Ctrl+Up aligns the tops";
    // The higher point sets the line: b rises from -1 to 1 and a stays. Equal heights alone would
    // also hold if both had met at 0.
    EXPECT_NEAR(at(a).y, 1.0, 1e-9);
}

// Copying a text that shows a number offers the paste with links in the
// Edit menu, and the menu's item pastes a live copy with its label.
TEST_F(MenusWindowTest, CopyingAShownNumberOffersThePasteWithLinks)
{
    MainWindow* window = openWindow();
    FigObject* number = obj_create_freenumber(figure()->objects, 2.5);
    FigObject* zone = obj_create_freetext_zone(figure()->objects);
    for (FigObject* obj : { number, zone }) {
        obj_add_layer(obj, doc_current_layer(core()));
        fig_register_object(obj, figure());
    }
    // The same number as ref="1" in the text below, which ties the text's placeholder to the
    // reference to the number.
    int32_t slot = 1;
    ASSERT_EQ(obj_add_reference(number, zone, &slot), REF_ADDED);
    ASSERT_EQ(obj_set_text_content(zone, "<REF ref=\"1\">-</REF>"), 1);
    settle();
    // Only the text is selected; the number it shows is left for the copy to bring along.
    fig_select_object(figure(), zone, 1);
    window->document()->dispatchChanges();

    QMenuBar* bar = window->menuBar();
    QAction* editEntry = nullptr;
    for (QAction* entry : bar->actions())
        if (entry->text() == QLatin1String("Edit"))
            editEntry = entry;
    ASSERT_NE(editEntry, nullptr);
    QAction* withLinks = window->menuHandler()->actionFor("pasteDynamic");
    ASSERT_NE(withLinks, nullptr);
    // Only opens the menu, with no call to updateEditMenu(), so the states checked afterwards are
    // those the window keeps up by itself.
    auto openEdit = [&] {
        bar->setActiveAction(editEntry);
        EXPECT_TRUE(waitUntil([&] { return editEntry->menu()->isVisible(); }));
    };
    auto closeEdit = [&] {
        editEntry->menu()->hide();
        bar->setActiveAction(nullptr);
    };
    openEdit();
    // Being hidden or being disabled is enough here; after the copy both have to be the other way
    // round.
    EXPECT_FALSE(withLinks->isVisible() && withLinks->isEnabled()) << "nothing copied yet";
    closeEdit();

    QTest::keyClick(window, Qt::Key_C, Qt::ControlModifier);
    openEdit();
    EXPECT_TRUE(withLinks->isVisible());
    EXPECT_TRUE(withLinks->isEnabled());
    EXPECT_EQ(withLinks->text(), QStringLiteral("Paste with Links"));
    closeEdit();

    const int32_t before = figure()->objects->count;
    withLinks->trigger();
    // Two more objects although only the text was selected, so the number it refers to was copied
    // with it.
    EXPECT_EQ(figure()->objects->count, before + 2) << "a live copy of the number and its label";
}

} // namespace
