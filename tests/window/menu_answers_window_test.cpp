// The arrangement entries keep what the document last answered and ask
// again only after a change: in a real window, every change a user makes
// (a click selection, a drag, an undo, another layer or page) must show in
// the entries at once, with no refresh asked by hand. Each step checks the
// entries against the document's own answers of the moment, and that the
// answers did change, so a kept answer that went stale fails.
#include <gtest/gtest.h>

#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QTest>

#include "main_window_fixture.h"
#include "window_wait.h"
#include "document/doc_arrange.h"
#include "document/doc_lifecycle.h"
#include "document/doc_modify.h"
#include "document/layer_ops.h"
#include "document/page_layers.h"
#include "document/page_lists.h"
#include "document/pages.h"
#include "kernel/object.h"
#include "kernel/object_list.h"
#include "kernel/tool_commands.h"
#include "ui/panels/layers_tabs.h"
#include "ui/window/menu_handler.h"

namespace {

// The entries in the order of DocArrangeAnswers' fields.
const char* const kEntries[] = { "alignTop", "alignBottom", "alignLeft", "alignRight", "alignVertically",
    "alignHorizontally", "distributeHorizontally", "distributeVertically", "swapVertically", "swapHorizontally",
    "sendToFront", "sendToBack" };

class MenuAnswersWindowTest : public MainWindowFixture {
protected:
    // What the entries show, one digit per entry.
    std::string shown() const
    {
        std::string digits;
        for (const char* slot : kEntries)
            digits += m_window->menuHandler()->actionFor(slot)->isEnabled() ? '1' : '0';
        return digits;
    }
    // What the document answers now, in the same order.
    std::string truth() const
    {
        DocArrangeAnswers a{};
        EXPECT_EQ(doc_arrange_answers(core(), &a), 1);
        std::string digits;
        for (int32_t v : { a.align[0], a.align[1], a.align[2], a.align[3], a.align[4], a.align[5], a.align[6],
                 a.align[7], a.swap_x, a.swap_y, a.to_front, a.to_back })
            digits += v ? '1' : '0';
        return digits;
    }
    // The entries show the document's answers, and these differ from the
    // answers before the step (else the step could not catch a stale one).
    void expectFollowed(const std::string& before, const char* step)
    {
        const std::string now = truth();
        EXPECT_NE(now, before) << step << ": the step must change the answers";
        EXPECT_EQ(shown(), now) << step;
    }
    void drag(QPoint from, QPoint to)
    {
        move(from);
        QTest::mousePress(viewWindow(), Qt::LeftButton, {}, from);
        for (int step = 1; step <= 6; ++step)
            move(from + (to - from) * step / 6);
        QTest::mouseRelease(viewWindow(), Qt::LeftButton, {}, to);
    }
    void clickTab(int index)
    {
        LayersTabs* tabs = m_window->findChild<LayersTabs*>("layersTabs");
        ASSERT_NE(tabs, nullptr);
        const QRect tab = tabs->tabRect(index);
        const QPoint at(tab.center().x(), tab.top() + 60);
        for (QEvent::Type type : { QEvent::MouseButtonPress, QEvent::MouseButtonRelease }) {
            const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
            QMouseEvent event(type, at, tabs->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
            QApplication::sendEvent(tabs, &event);
        }
    }
};

TEST_F(MenuAnswersWindowTest, EntriesFollowClicksDragsUndoLayersAndPages)
{
    openWindow();
    point(-2, 1);
    FigObject* b = point(2, -1);
    settle();
    const int32_t bId = b->id;
    std::string before = truth();
    EXPECT_EQ(shown(), before) << "nothing selected";

    click(widgetPixel({ -2, 1 }));
    click(widgetPixel({ 2, -1 }), Qt::ShiftModifier);
    ASSERT_EQ(fig_selected_count(figure()), 2);
    expectFollowed(before, "click selection");

    before = truth();
    click(widgetPixel({ 6, 3 }));
    ASSERT_EQ(fig_selected_count(figure()), 0);
    expectFollowed(before, "click on nothing");

    before = truth();
    drag(widgetPixel({ -4, 3 }), widgetPixel({ 4, -3 }));
    ASSERT_EQ(fig_selected_count(figure()), 2) << "the dragged frame takes both points";
    expectFollowed(before, "drag");

    // Aligning the tops leaves nothing for the top entry; the undo puts
    // the points back.
    before = truth();
    QTest::keyClick(m_window.get(), Qt::Key_Up, Qt::ControlModifier);
    expectFollowed(before, "align tops");
    before = truth();
    QTest::keyClick(m_window.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_NEAR(at(bId).y, -1.0, 1e-9) << "the undo put the lower point back";
    expectFollowed(before, "undo");

    // Two points on another layer, made current through its tab.
    before = truth();
    ASSERT_EQ(doc_add_page_layer(core(), 0), 1);
    m_window->document()->dispatchChanges();
    clickTab(1);
    ASSERT_TRUE(waitUntil([&] { return doc_current_layer(core()) == page_layer_at(core(), 2); }));
    // Level tops, unlike the first layer's pair.
    point(-3, 2);
    point(3, 2);
    settle();
    click(widgetPixel({ -3, 2 }));
    click(widgetPixel({ 3, 2 }), Qt::ShiftModifier);
    expectFollowed(before, "selection on the new layer");
    // The tab keeps the selection; the first layer's own select-all then
    // shows.
    clickTab(0);
    ASSERT_TRUE(waitUntil([&] { return doc_current_layer(core()) == page_layer_at(core(), 1); }));
    EXPECT_EQ(shown(), truth()) << "back on the first layer";
    before = truth();
    QTest::keyClick(m_window.get(), Qt::Key_A, Qt::ControlModifier);
    expectFollowed(before, "select all on the first layer");

    // A new page becomes current with nothing selected.
    before = truth();
    const int32_t pages = doc_page_count(core());
    m_window->document()->insertPage();
    ASSERT_EQ(doc_page_count(core()), pages + 1);
    expectFollowed(before, "another page");
}

// Each arrangement command shows its change at once: the entries and the
// undo entry, with no tick or pointer event in between.
TEST_F(MenuAnswersWindowTest, ArrangementCommandsShowTheirChangeAtOnce)
{
    openWindow();
    point(-2, 1);
    point(2, -1);
    point(0, 3);
    settle();
    MenuHandler* menus = m_window->menuHandler();
    // Two of the three points, so that each command has something to do.
    for (const char* slot : { "sendToFront", "sendToBack", "swapHorizontally", "swapVertically", "alignLeft" }) {
        click(widgetPixel({ 6, -3 }));
        click(widgetPixel({ -2, 1 }));
        click(widgetPixel({ 2, -1 }), Qt::ShiftModifier);
        ASSERT_EQ(fig_selected_count(figure()), 2) << slot;
        doc_clear_history(core());
        menus->updateDocumentMenuItems();
        ASSERT_FALSE(menus->actionFor("undo")->isEnabled()) << slot;
        QAction* command = menus->actionFor(slot);
        ASSERT_TRUE(command->isEnabled()) << slot;
        command->trigger();
        EXPECT_EQ(shown(), truth()) << slot;
        EXPECT_TRUE(menus->actionFor("undo")->isEnabled()) << slot << " made an undo step the menu offers";
        // Back where the points stood, for the next command's clicks.
        menus->actionFor("undo")->trigger();
        EXPECT_EQ(shown(), truth()) << slot << " undone";
    }
}

// A change the core holds but has not handed out yet (a command that
// dispatches later, or none) shows in a menu opened meanwhile.
TEST_F(MenuAnswersWindowTest, MenuOpenedBeforeTheDispatchShowsThePendingChange)
{
    openWindow();
    point(-2, 1);
    point(2, -1);
    settle();
    MenuHandler* menus = m_window->menuHandler();
    menus->updateDocumentMenuItems();
    const std::string before = truth();
    ASSERT_EQ(shown(), before);
    doc_select_layer_objects(core(), doc_current_layer(core()));
    ASSERT_EQ(fig_selected_count(figure()), 2);
    QMenuBar* bar = m_window->menuBar();
    QMenu* arrangement = nullptr;
    for (QAction* entry : bar->actions())
        if (entry->objectName() == QLatin1String("arrangement_menu"))
            arrangement = entry->menu();
    ASSERT_NE(arrangement, nullptr);
    bar->setActiveAction(arrangement->menuAction());
    ASSERT_TRUE(waitUntil([&] { return arrangement->isVisible(); }));
    expectFollowed(before, "menu opened before the dispatch");
    arrangement->hide();
    bar->setActiveAction(nullptr);
}

} // namespace
