// Buttons tried as a new player would: a click in a real main window on a
// "next page" button turns the page, and a click on a button selecting the
// segment tool makes it current, a second click the pointer again. A button
// whose script fades a point out, moves another and counts a number leaves
// the point gone from the frame once the document's own tick has run; a
// slider's thumb dragged along its track sets its value by steps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QImage>
#include <QTest>

#include "window_wait.h"

#include "../app/app_fixture.h"
#include "document/doc_modify.h"
#include "document/doc_record.h"
#include "document/doc_tick.h"
#include "document/doc_tools.h"
#include "document/page_layers.h"
#include "document/page_lists.h"
#include "document/page_ops.h"
#include "document/pages.h"
#include "document/tool_table.h"
#include "kernel/constructors.h"
#include "kernel/figure.h"
#include "kernel/figure_state.h"
#include "kernel/kinds/point.h"
#include "kernel/number_constructors.h"
#include "kernel/number_value.h"
#include "kernel/object.h"
#include "kernel/object_list.h"
#include "kernel/setters.h"
#include "kernel/screen.h"
#include "objects/button_kind.h"
#include "objects/slider_kind.h"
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
        playerView(window);
    }

    // The player's copy of the figure, which takes the view's size at its
    // first drawing.
    static void playerView(MainWindow* window)
    {
        window->document()->setProfile(3);
        window->document()->dispatchChanges();
        QApplication::processEvents();
        window->view()->updateGL();
    }

    // An object placed on the current page's layer, with an id for scripts.
    static FigObject* placed(MainWindow* window, FigObject* obj)
    {
        EXPECT_NE(obj, nullptr);
        obj_add_layer(obj, doc_current_layer(core(window)));
        fig_register_object(obj, figure(window));
        obj_assign_id(figure(window)->objects, obj);
        return obj;
    }

    static FigObject* byId(MainWindow* window, int32_t id)
    {
        FigObject* obj = obj_list_find_by_id(figure(window)->objects, id);
        EXPECT_NE(obj, nullptr) << id;
        return obj;
    }

    static QPoint pixelOf(MainWindow* window, Vec2 world)
    {
        Vec2 page = {};
        EXPECT_TRUE(fig_world_point_to_screen(world.x, world.y, figure(window), &page));
        const QPointF at = window->view()->pageToView(page.x, page.y);
        return QPoint(int(std::lround(at.x())), int(std::lround(at.y())));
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

// Whether the frame differs from the background (the colour at away)
// within two pixels of at.
bool drawnNear(const QImage& frame, QPoint at, QPoint away)
{
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx)
            if (frame.pixel(at + QPoint(dx, dy)) != frame.pixel(away))
                return true;
    return false;
}

TEST_F(ScriptButtonsTest, AFadedPointIsGoneFromTheFrameOnceTheTickHasRun)
{
    MainWindow* window = openWindow();
    const Vec2 pointAt = {3.0, 2.0};
    FigObject* point = placed(window, obj_create_freepoint(figure(window)->objects, pointAt.x, pointAt.y));
    FigObject* moved = placed(window, obj_create_freepoint(figure(window)->objects, -4.0, 2.0));
    FigObject* number = placed(window, obj_create_freenumber(figure(window)->objects, 2.0));
    const std::string script = "onClick(hide_objects($" + std::to_string(point->id) + ",400);locate_objects($" +
                               std::to_string(moved->id) + ",\"-3,-2\");increment_objects($" +
                               std::to_string(number->id) + "))";
    addButton(window, script.c_str());
    // The player shows a copy of the creator's figure: the same ids.
    point = byId(window, point->id);
    moved = byId(window, moved->id);
    number = byId(window, number->id);
    GraphicView* view = window->view();
    const QPoint away = pixelOf(window, {3.0, 0.5});
    ASSERT_TRUE(drawnNear(view->grabFrameBuffer(), pixelOf(window, pointAt), away)) << "the point is drawn";

    click(window);
    ASSERT_TRUE(fig_object_is_hidden(figure(window), point));
    Vec2 at = {};
    ASSERT_EQ(obj_get_point(moved, &at), 1);
    EXPECT_EQ(at.x, -3.0);
    EXPECT_EQ(at.y, -2.0);
    EXPECT_EQ(obj_number_value(number)->value, 3.0);

    // The document's own timer ticks the fade through to its end.
    ASSERT_TRUE(waitUntil([&] { return window->document()->tickInterval() > 0; }));
    const double from = doc_get_tick_time(core(window));
    ASSERT_TRUE(waitUntil([&] { return doc_get_tick_time(core(window)) - from >= 500; }, 10000));
    view->updateGL();
    const QImage frame = view->grabFrameBuffer();
    if (qEnvironmentVariableIsSet("VKD_SAVE_FRAMES"))
        frame.save(QStringLiteral("/tmp/faded_point_frame.png"));
    EXPECT_FALSE(drawnNear(frame, pixelOf(window, pointAt), away)) << "the point is gone";
    EXPECT_TRUE(drawnNear(frame, pixelOf(window, {-3.0, -2.0}), away)) << "the moved point is drawn";
}

TEST_F(ScriptButtonsTest, DraggingASlidersThumbSetsItsValueBySteps)
{
    MainWindow* window = openWindow();
    FigObject* slider = placed(window, obj_create_freeslider(figure(window)->objects));
    const Vec2 corner = {-2.5, -2.0};
    ASSERT_EQ(obj_set_slider_position(slider, &corner), 1);
    obj_list_recompute_all(figure(window)->objects, nullptr);
    playerView(window);
    slider = byId(window, slider->id);
    Vec2 thumb[4] = {};
    ASSERT_EQ(slider_thumb_rect(slider, thumb), 1);
    const Vec2 centre = {(thumb[0].x + thumb[2].x) / 2, (thumb[0].y + thumb[2].y) / 2};
    ASSERT_NEAR(centre.x, 0.0, 1e-9) << "the thumb sits at the value 0";

    // The track is 5 long for the range -5 to 5 in steps of 1: 1.1 along it
    // from the middle is the value 2.2, which snaps to 2.
    QWindow* handle = window->view()->windowHandle();
    const QPoint from = pixelOf(window, centre);
    const QPoint to = pixelOf(window, {centre.x + 1.1, centre.y});
    QTest::mouseMove(handle, from);
    QTest::mousePress(handle, Qt::LeftButton, Qt::NoModifier, from);
    std::vector<double> seen;
    for (int i = 1; i <= 8; ++i) {
        QTest::mouseMove(handle, from + (to - from) * i / 8);
        double value = 0.0;
        ASSERT_EQ(obj_get_slider_value(slider, &value), 1);
        seen.push_back(value);
    }
    QTest::mouseRelease(handle, Qt::LeftButton, Qt::NoModifier, to);
    QApplication::processEvents();
    for (double value : seen)
        EXPECT_EQ(value, std::round(value)) << "every value on a step";
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end())) << "following the pointer";
    double value = 0.0;
    ASSERT_EQ(obj_get_slider_value(slider, &value), 1);
    EXPECT_EQ(value, 2.0);
}

}  // namespace
