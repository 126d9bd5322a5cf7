// An untouched window on a 1,000-object figure: while the tick's idle
// repaints go on, the figure is not walked again after its first frame;
// a hover, the pulse of the highlight it brings and a drag still draw anew
// (with no idle paints, any paint that follows one of them is its own).
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QSignalSpy>
#include <QTest>

#include <memory>

#include "../app/app_fixture.h"
#include "document/doc_modify.h"
#include "document/doc_record.h"
#include "document/doc_tick.h"
#include "document/doc_view.h"
#include "kernel/accessors.h"
#include "kernel/constructors.h"
#include "kernel/figure.h"
#include "kernel/figure_layers.h"
#include "kernel/figure_state.h"
#include "kernel/object.h"
#include "kernel/setters.h"
#include "document/page_layers.h"
#include "kernel/object_list.h"
#include "ui/view/graphic_view.h"
#include "ui/window/document.h"
#include "ui/window/main_window.h"
#include "window_wait.h"

namespace {

class IdleWindowTest : public AppFixture {
protected:
    void TearDown() override
    {
        m_window.reset();
        AppFixture::TearDown();
    }

    // A creator's window whose figure is 500 points, each pair joined by a
    // segment, with a lone point at (5, -5) (the one hovered and dragged).
    GraphicView* openWindow()
    {
        start({ "?mode=creator" });
        m_window = std::make_unique<MainWindow>(m_app->windowOptions());
        m_window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
        Document* document = m_window->document();
        DocRecord* core = document->record();
        Figure* fig = core->figure;
        ObjectList* list = fig->objects;
        for (int i = 0; i < 333; ++i) {
            FigObject* a = obj_create_freepoint(list, -8 + 0.02 * i, 2 + 0.01 * i);
            FigObject* b = obj_create_freepoint(list, -8 + 0.02 * i, 6 - 0.01 * i);
            obj_create_segment(list, a, b);
        }
        m_lone = obj_create_freepoint(list, 5, -5);
        for (FigObject* obj = list->first; obj; obj = obj->next) {
            obj_add_layer(obj, doc_current_layer(core));
            fig_register_object(obj, fig);
        }
        obj_list_recompute_all(list, nullptr);
        EXPECT_GE(list->count, 1000);
        doc_begin_modification(core, 0);
        doc_end_modification(core);
        document->dispatchChanges();
        QApplication::setActiveWindow(m_window.get());
        m_window->activateWindow();
        return m_window->view();
    }

    QPointF viewPosition(GraphicView* view, double x, double y)
    {
        int32_t px = 0, py = 0;
        EXPECT_EQ(doc_figure_to_view(m_window->document()->record(), x, y, &px, &py), 1);
        return view->pageToView(px, py);
    }

    double tickTime() { return doc_get_tick_time(m_window->document()->record()); }

    // How many times the view draws (and so walks the figure) over ms
    // milliseconds of idle ticks; fails unless the ticks went on.
    int paintsWhileIdle(GraphicView* view, int ms)
    {
        QSignalSpy paints(view, &GraphicView::fpsComputed);
        const double from = tickTime();
        QTest::qWait(ms);
        EXPECT_GT(tickTime() - from, ms * 0.5) << "the tick went on";
        return paints.count();
    }

    std::unique_ptr<MainWindow> m_window;
    FigObject* m_lone = nullptr;
};

TEST_F(IdleWindowTest, IdleRepaintsDoNotWalkTheFigureButHoverPulseAndDragDrawAnew)
{
    GraphicView* view = openWindow();
    ASSERT_TRUE(waitUntil([&] { return m_window->document()->tickInterval() > 0; }));
    // The first frames (the document's own, any resize) take their time on
    // a busy machine.
    for (int i = 0; i < 10; ++i) {
        QSignalSpy settling(view, &GraphicView::fpsComputed);
        QTest::qWait(400);
        if (settling.count() == 0)
            break;
    }
    EXPECT_EQ(paintsWhileIdle(view, 1200), 0);
    const QImage idle = view->grabFrameBuffer();

    // A hover highlights the point at once; its halo pulses with the clock,
    // so the idle ticks draw anew while it lasts.
    QSignalSpy paints(view, &GraphicView::fpsComputed);
    const QPoint at = viewPosition(view, 5, -5).toPoint();
    QTest::mouseMove(view, at);
    ASSERT_TRUE(waitUntil([&] { return paints.count() > 0; }, 3000)) << "the hover draws";
    const QImage hovered = view->grabFrameBuffer();
    EXPECT_NE(hovered, idle);
    const int afterHover = paints.count();
    ASSERT_TRUE(waitUntil([&] { return paints.count() >= afterHover + 2; }, 8000)) << "the pulse draws";
    QImage pulsed = view->grabFrameBuffer();
    for (int i = 0; i < 20 && pulsed == hovered; ++i) {
        QTest::qWait(60);
        pulsed = view->grabFrameBuffer();
    }
    EXPECT_NE(pulsed, hovered) << "the pulse changes the frame";

    // A drag moves the point and draws each step at once.
    const int beforeDrag = paints.count();
    QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseMove(view, at + QPoint(40, 30));
    QTest::mouseMove(view, at + QPoint(80, 60));
    QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, at + QPoint(80, 60));
    ASSERT_TRUE(waitUntil([&] { return paints.count() > beforeDrag; }, 3000)) << "the drag draws";
    Vec2 moved { 0, 0 };
    ASSERT_EQ(obj_get_point(m_lone, &moved), 1);
    EXPECT_GT(moved.x, 5.5);
    EXPECT_NE(view->grabFrameBuffer(), hovered);
}

}  // namespace
