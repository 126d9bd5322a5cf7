// Buttons tried as a new player would: a click in a real main window on a
// "next page" button turns the page, and a click on a button selecting the
// segment tool makes it current, a second click the pointer again.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include <QApplication>
#include <QTest>

#include "../app/app_fixture.h"
#include "document/doc_modify.h"
#include "document/doc_record.h"
#include "document/doc_tools.h"
#include "document/page_layers.h"
#include "document/page_lists.h"
#include "document/page_ops.h"
#include "document/pages.h"
#include "document/tool_table.h"
#include "kernel/figure.h"
#include "kernel/figure_state.h"
#include "kernel/object.h"
#include "kernel/object_list.h"
#include "kernel/setters.h"
#include "kernel/screen.h"
#include "objects/button_kind.h"
#include "ui/view/graphic_view.h"
#include "ui/window/document.h"
#include "ui/window/main_window.h"

namespace {

class ScriptButtonsTest : public AppFixture {
protected:
    void TearDown() override
    {
        m_windows.clear();
        AppFixture::TearDown();
    }

    MainWindow* openWindow()
    {
        start({});
        m_windows.push_back(std::make_unique<MainWindow>(0));
        MainWindow* window = m_windows.back().get();
        window->setFixedSize(900, 700);
        window->move(0, 0);
        window->show();
        QApplication::setActiveWindow(window);
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window));
        return window;
    }

    static DocRecord* core(MainWindow* window) { return window->document()->record(); }
    static Figure* figure(MainWindow* window) { return core(window)->figure; }

    // A click button at the origin of the current page, for the player.
    static void addButton(MainWindow* window, const char* script)
    {
        FigObject* button = obj_create_button_icon(figure(window)->objects);
        ASSERT_NE(button, nullptr);
        btn_set_size(3.0, 1.5, button);
        btn_script_set(script, button);
        obj_add_layer(button, doc_current_layer(core(window)));
        fig_register_object(button, figure(window));
        obj_list_recompute_all(figure(window)->objects, nullptr);
        window->document()->setProfile(3);
        window->document()->dispatchChanges();
    }

    static QPoint originPixel(MainWindow* window)
    {
        Vec2 page = {};
        EXPECT_TRUE(fig_world_point_to_screen(0.0, 0.0, figure(window), &page));
        const QPointF at = window->view()->pageToView(page.x, page.y);
        return QPoint(int(std::lround(at.x())), int(std::lround(at.y())));
    }

    static void click(MainWindow* window)
    {
        QTest::mouseClick(window->view()->windowHandle(), Qt::LeftButton, Qt::NoModifier, originPixel(window));
        QApplication::processEvents();
    }

    std::vector<std::unique_ptr<MainWindow>> m_windows;
};

TEST_F(ScriptButtonsTest, NextPageButtonTurnsThePage)
{
    MainWindow* window = openWindow();
    ASSERT_TRUE(doc_insert_page(core(window)));
    ASSERT_TRUE(doc_goto_page(core(window), 1, 0));
    window->document()->dispatchChanges();
    addButton(window, "onClick(goto_page(next))");
    ASSERT_EQ(doc_current_page(core(window)), 1);
    click(window);
    EXPECT_TRUE(QTest::qWaitFor([&] { return doc_current_page(core(window)) == 2; }, 2000));
}

TEST_F(ScriptButtonsTest, ToolButtonSelectsItsToolThenThePointer)
{
    MainWindow* window = openWindow();
    addButton(window, "onClick(select_tool(segment_tool))");
    const int32_t segment = tool_id_from_name("segment_tool");
    ASSERT_GT(segment, 0);
    click(window);
    EXPECT_TRUE(QTest::qWaitFor([&] { return doc_get_tool(core(window), nullptr) == segment; }, 2000));
    click(window);
    EXPECT_TRUE(QTest::qWaitFor([&] { return doc_get_tool(core(window), nullptr) == 1; }, 2000));
}

}  // namespace
