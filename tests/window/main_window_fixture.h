// Window tests that drive one main window of the test's own application:
// the window opens at a fixed size in the screen's corner and is made
// active, so pointer events reach its view; figure points turn into the
// view's pixels through the same mapping the view draws with.
#pragma once

#include <QApplication>
#include <QTest>
#include <QWindow>

#include <cmath>
#include <memory>

#include "../app/app_fixture.h"
#include "document/doc_record.h"
#include "kernel/object_list.h"
#include "kernel/kinds/point.h"
#include "kernel/constructors.h"
#include "document/page_layers.h"
#include "document/doc_modify.h"
#include "kernel/figure.h"
#include "kernel/figure_layers.h"
#include "kernel/figure_state.h"
#include "kernel/setters.h"
#include "kernel/style_defaults.h"
#include "kernel/screen.h"
#include "ui/view/graphic_view.h"
#include "ui/window/document.h"
#include "ui/window/main_window.h"

class MainWindowFixture : public AppFixture {
protected:
    void TearDown() override
    {
        m_window.reset();
        AppFixture::TearDown();
    }

    MainWindow* openWindow()
    {
        start();
        m_window = std::make_unique<MainWindow>(0);
        m_window->setFixedSize(900, 700);
        m_window->move(0, 0);
        m_window->show();
        QApplication::setActiveWindow(m_window.get());
        m_window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
        return m_window.get();
    }
    DocRecord* core() const { return m_window->document()->record(); }
    Figure* figure() const { return core()->figure; }
    QWindow* viewWindow() const { return m_window->view()->windowHandle(); }

    // The view's pixel nearest a point of the figure.
    QPoint widgetPixel(Vec2 world) const
    {
        Vec2 page = {};
        EXPECT_TRUE(fig_world_point_to_screen(world.x, world.y, figure(), &page));
        const QPointF at = m_window->view()->pageToView(page.x, page.y);
        return QPoint(int(std::lround(at.x())), int(std::lround(at.y())));
    }
    // A free point on the current layer of the window's figure.
    FigObject* point(double x, double y)
    {
        FigObject* p = obj_create_freepoint(figure()->objects, x, y);
        obj_add_layer(p, doc_current_layer(core()));
        fig_register_object(p, figure());
        return p;
    }
    // Identifiers for every object and an empty history, so that the
    // test's own input makes the only steps.
    void settle()
    {
        obj_list_recompute_all(figure()->objects, nullptr);
        doc_begin_modification(core(), 0);
        doc_end_modification(core());
        doc_clear_history(core());
        m_window->document()->dispatchChanges();
    }
    // Where the point of that identifier stands.
    Vec2 at(int32_t id)
    {
        Vec2 v{};
        EXPECT_EQ(obj_get_point(obj_list_find_by_id(figure()->objects, id), &v), 1);
        return v;
    }
    // Puts a new object on the active layer of the window's figure with
    // the default style of its kind; answers it.
    FigObject* enter(FigObject* obj)
    {
        EXPECT_NE(obj, nullptr);
        int32_t layer = 0;
        if (fig_get_active_layer(figure(), &layer))
            obj_add_layer(obj, layer);
        fig_register_object(obj, figure());
        fig_apply_default_style(figure(), obj);
        return obj;
    }
    void move(QPoint at, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::mouseEvent(QTest::MouseMove, viewWindow(), Qt::NoButton, modifiers, at);
    }
    // A click as quick as a hand's: the release follows the press with no
    // turn of the event loop between them, so that a loaded machine cannot
    // hold the press long enough for the view's long-press timers to fire
    // (a held press detaches the point under it and moves it).
    void click(QPoint at, Qt::KeyboardModifiers modifiers = {})
    {
        move(at, modifiers);
        QTest::mouseClick(viewWindow(), Qt::LeftButton, modifiers, at);
    }

    std::unique_ptr<MainWindow> m_window;
};
