// The page view's input in a real, active window: dragging a point, the
// right-button turn of the page, the view timers, keys, drops, and what an
// inactive window or a locked document refuses.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <memory>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include "window_wait.h"
#include "../app/app_fixture.h"
#include "document/doc_modify.h"
#include "document/doc_properties.h"
#include "document/doc_record.h"
#include "document/doc_tools.h"
#include "document/page_layers.h"
#include "document/pages.h"
#include "kernel/accessors.h"
#include "kernel/constructors.h"
#include "kernel/figure.h"
#include "kernel/figure_settings.h"
#include "kernel/figure_state.h"
#include "kernel/object.h"
#include "kernel/object_kinds.h"
#include "kernel/object_list.h"
#include "kernel/screen.h"
#include "kernel/setters.h"
#include "ui/view/graphic_view.h"
#include "ui/window/document.h"
#include "ui/window/main_window.h"

namespace {

const char kMediaFormat[] = "VKD_Internal_MimeData_DragMedia";

Vec2 position(FigObject* point)
{
    Vec2 v = {};
    EXPECT_EQ(obj_get_point(point, &v), 1);
    return v;
}


// A mouse event sent straight to the view, with the held buttons given.
void sendMouse(QWidget* view, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QMouseEvent event(type, at, view->mapToGlobal(at), button, held, modifiers);
    QApplication::sendEvent(view, &event);
}

// The toolkit's test mouse on the view's own native window, where it goes
// the way a real pointer's events go and keeps the held buttons on moves.
void press(QWidget* view, QPoint at, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::mousePress(view->windowHandle(), Qt::LeftButton, modifiers, at);
}
void move(QWidget* view, QPoint at, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::mouseEvent(QTest::MouseMove, view->windowHandle(), Qt::NoButton, modifiers, at);
}
void release(QWidget* view, QPoint at, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::mouseRelease(view->windowHandle(), Qt::LeftButton, modifiers, at);
}

class ViewInputTest : public AppFixture {
protected:
    void TearDown() override
    {
        m_windows.clear();
        AppFixture::TearDown();
    }

    // A shown, active window of an application started with arguments.
    MainWindow* openWindow(const QStringList& arguments = {})
    {
        if (!m_app)
            start(arguments);
        m_windows.push_back(std::make_unique<MainWindow>(0));
        MainWindow* window = m_windows.back().get();
        // Inside the virtual screen, whatever size the profile asks for.
        window->setFixedSize(900, 700);
        window->move(0, 0);
        window->show();
        activate(window);
        return window;
    }

    static void activate(QWidget* window)
    {
        QApplication::setActiveWindow(window);
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window));
    }

    static DocRecord* core(MainWindow* window) { return window->document()->record(); }
    static Figure* figure(MainWindow* window) { return core(window)->figure; }

    // A free point at (x, y) on the current layer, drawn as a point.
    static FigObject* place(MainWindow* window, FigObject* obj)
    {
        obj_add_layer(obj, doc_current_layer(core(window)));
        fig_register_object(obj, figure(window));
        return obj;
    }
    static FigObject* point(MainWindow* window, double x, double y)
    {
        return place(window, obj_create_freepoint(figure(window)->objects, x, y));
    }

    // Identifiers for every object, then an empty history, so that the
    // test's own input makes the only steps.
    static void settle(MainWindow* window)
    {
        obj_list_recompute_all(figure(window)->objects, nullptr);
        doc_begin_modification(core(window), 0);
        doc_end_modification(core(window));
        doc_clear_history(core(window));
        window->document()->dispatchChanges();
    }

    // The widget pixel nearest to the page position of a world point.
    static QPoint widgetPixel(MainWindow* window, Vec2 world)
    {
        Vec2 page = {};
        EXPECT_TRUE(fig_world_point_to_screen(world.x, world.y, figure(window), &page));
        const QPointF at = window->view()->pageToView(page.x, page.y);
        return QPoint(int(std::lround(at.x())), int(std::lround(at.y())));
    }

    // The world position the core gives to a widget pixel: mapped to the
    // page and rounded toward zero.
    static Vec2 worldOf(MainWindow* window, QPoint widget)
    {
        const QPointF page = window->view()->viewToPage(widget.x(), widget.y());
        Vec2 world = {};
        EXPECT_TRUE(fig_screen_point_to_world(std::trunc(page.x()), std::trunc(page.y()), figure(window), &world));
        return world;
    }

    // A widget pixel near `from` whose page position has a fraction of at
    // least one half on both axes, where rounding toward zero and rounding
    // to the nearest differ.
    static QPoint fractionalPixel(MainWindow* window, QPoint from)
    {
        for (int dy = 0; dy < 8; ++dy)
            for (int dx = 0; dx < 8; ++dx) {
                const QPointF page = window->view()->viewToPage(from.x() + dx, from.y() + dy);
                if (page.x() - std::floor(page.x()) >= 0.5 && page.y() - std::floor(page.y()) >= 0.5)
                    return QPoint(from.x() + dx, from.y() + dy);
            }
        ADD_FAILURE() << "no pixel with a large fraction near " << from.x() << ", " << from.y();
        return from;
    }

    // An entry of the window's Edit menu; null without one.
    static QAction* editEntry(MainWindow* window, const char* key)
    {
        for (QAction* menu : window->menuBar()->actions())
            if (menu->objectName() == QLatin1String("edit_menu") && menu->menu())
                for (QAction* entry : menu->menu()->actions())
                    if (entry->objectName() == QLatin1String(key))
                        return entry;
        return nullptr;
    }

    std::vector<std::unique_ptr<MainWindow>> m_windows;
};

TEST_F(ViewInputTest, DraggedPointFollowsThePointerAndUndoesAsOneStep)
{
    MainWindow* window = openWindow();
    GraphicView* view = window->view();
    // A zoom off the whole pixels, so that page positions have fractions.
    view->setZoom(1.37);
    FigObject* a = point(window, -1, 1);
    FigObject* b = point(window, 3, -1);
    FigObject* middle = place(window, obj_create_pt_mid2pts(figure(window)->objects, a, b));
    settle(window);
    const Vec2 a0 = position(a), m0 = position(middle);
    QSignalSpy changed(window->document(), &Document::documentChanged);

    const QPoint start = widgetPixel(window, a0);
    press(view, start, Qt::NoModifier);
    QPoint at = start;
    for (QPoint step : { QPoint(20, 3), QPoint(25, 14), QPoint(31, 30) }) {
        at = fractionalPixel(window, start + step);
        move(view, at);
        const Vec2 wanted = worldOf(window, at);
        EXPECT_DOUBLE_EQ(position(a).x, wanted.x) << "move to " << at.x() << ", " << at.y();
        EXPECT_DOUBLE_EQ(position(a).y, wanted.y) << "move to " << at.x() << ", " << at.y();
    }
    release(view, at, Qt::NoModifier);
    const Vec2 a1 = position(a), b1 = position(b), m1 = position(middle);
    EXPECT_DOUBLE_EQ(m1.x, (a1.x + b1.x) / 2) << "the midpoint follows";
    EXPECT_DOUBLE_EQ(m1.y, (a1.y + b1.y) / 2);
    EXPECT_GT(changed.count(), 0);
    // What the view paints after a drag: GrabbedFrameShowsTheDraggedPoint.

    const int32_t aId = a->id, middleId = middle->id;
    ASSERT_EQ(doc_can_undo(core(window)), 1);
    ASSERT_EQ(doc_undo(core(window)), 1);
    EXPECT_EQ(doc_can_undo(core(window)), 0) << "the drag was one undo step";
    // Undo rebuilds the figure: its objects are found again by identifier.
    a = obj_list_find_by_id(figure(window)->objects, aId);
    middle = obj_list_find_by_id(figure(window)->objects, middleId);
    ASSERT_TRUE(a && middle);
    EXPECT_DOUBLE_EQ(position(a).x, a0.x);
    EXPECT_DOUBLE_EQ(position(a).y, a0.y);
    EXPECT_DOUBLE_EQ(position(middle).x, m0.x);
    EXPECT_DOUBLE_EQ(position(middle).y, m0.y);

    // Shift reaches the core as bit 1: a lone point lands on half units.
    FigObject* lone = point(window, 2, 2);
    settle(window);
    const Vec2 lone0 = position(lone);
    const QPoint shiftStart = widgetPixel(window, lone0);
    press(view, shiftStart, Qt::ShiftModifier);
    move(view, shiftStart + QPoint(23, 17), Qt::ShiftModifier);
    move(view, shiftStart + QPoint(41, 29), Qt::ShiftModifier);
    release(view, shiftStart + QPoint(41, 29), Qt::ShiftModifier);
    const Vec2 snapped = position(lone);
    EXPECT_DOUBLE_EQ(snapped.x * 2, std::round(snapped.x * 2));
    EXPECT_DOUBLE_EQ(snapped.y * 2, std::round(snapped.y * 2));
    EXPECT_NE(snapped.x, lone0.x) << "the point moved";
}

// Ctrl reaches the core as bit 2: with free turning, a Ctrl drag on a
// segment turns it about its centre instead of moving it.
TEST_F(ViewInputTest, ControlDragTurnsASegment)
{
    MainWindow* window = openWindow();
    GraphicView* view = window->view();
    fig_set_free_rotation_mode(figure(window), 1);
    FigObject* a = point(window, -2, 0);
    FigObject* b = point(window, 2, 0);
    place(window, obj_create_segment(figure(window)->objects, a, b));
    settle(window);
    const QPoint grip = widgetPixel(window, Vec2 { 1, 0 });
    const QPoint end = widgetPixel(window, Vec2 { 1.2, 0.9 });
    press(view, grip, Qt::ControlModifier);
    move(view, (grip + end) / 2, Qt::ControlModifier);
    move(view, end, Qt::ControlModifier);
    release(view, end, Qt::ControlModifier);
    const Vec2 pa = position(a), pb = position(b);
    EXPECT_NEAR(pa.x + pb.x, 0.0, 1e-9) << "the centre stays";
    EXPECT_NEAR(pa.y + pb.y, 0.0, 1e-9);
    EXPECT_GT(pb.y, 0.5) << "the segment turned";
}

// The Edit menu's shortcuts take a drag back and do it again, each in one
// step, with the menu never opened; the title's mark follows.
TEST_F(ViewInputTest, KeyboardUndoesAndRedoesADrag)
{
    MainWindow* window = openWindow();
    GraphicView* view = window->view();
    FigObject* a = point(window, -1, 1);
    FigObject* b = point(window, 3, -1);
    FigObject* middle = place(window, obj_create_pt_mid2pts(figure(window)->objects, a, b));
    settle(window);
    const int32_t aId = a->id, middleId = middle->id;
    const Vec2 a0 = position(a), m0 = position(middle);
    const QPoint start = widgetPixel(window, a0);
    press(view, start);
    move(view, start + QPoint(20, 10));
    move(view, start + QPoint(45, 30));
    release(view, start + QPoint(45, 30));
    const Vec2 a1 = position(a), m1 = position(middle);
    ASSERT_NE(a1.x, a0.x) << "the point moved";
    EXPECT_TRUE(window->isWindowModified());
    QAction* undo = editEntry(window, "edit_undo_menu");
    QAction* redo = editEntry(window, "edit_redo_menu");
    ASSERT_TRUE(undo && redo);
    EXPECT_TRUE(undo->isVisible() && redo->isVisible());
    view->setFocus();

    // Undo rebuilds the figure: objects are found again by identifier.
    const auto at = [&](int32_t id) { return position(obj_list_find_by_id(figure(window)->objects, id)); };
    const auto expectAt = [&](const Vec2& wantA, const Vec2& wantMiddle, const char* step) {
        EXPECT_DOUBLE_EQ(at(aId).x, wantA.x) << step;
        EXPECT_DOUBLE_EQ(at(aId).y, wantA.y) << step;
        EXPECT_DOUBLE_EQ(at(middleId).x, wantMiddle.x) << step;
        EXPECT_DOUBLE_EQ(at(middleId).y, wantMiddle.y) << step;
    };
    const struct {
        int key;
        Qt::KeyboardModifiers modifiers;
        bool undone;
        const char* step;
    } steps[] = {
        { Qt::Key_Z, Qt::ControlModifier, true, "Ctrl+Z" },
        { Qt::Key_Y, Qt::ControlModifier, false, "Ctrl+Y" },
        { Qt::Key_Z, Qt::ControlModifier, true, "Ctrl+Z again" },
        { Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, false, "Ctrl+Shift+Z" },
    };
    for (const auto& step : steps) {
        QTest::keyClick(view, step.key, step.modifiers);
        expectAt(step.undone ? a0 : a1, step.undone ? m0 : m1, step.step);
        EXPECT_EQ(doc_can_undo(core(window)), step.undone ? 0 : 1) << step.step << ": the drag is one step";
        EXPECT_EQ(doc_can_redo(core(window)), step.undone ? 1 : 0) << step.step;
        EXPECT_EQ(window->isWindowModified(), !step.undone) << step.step;
        EXPECT_EQ(undo->isEnabled(), !step.undone) << step.step;
        EXPECT_EQ(redo->isEnabled(), step.undone) << step.step;
    }
}

// The frame the view paints after a drag shows the point at its new place.
TEST_F(ViewInputTest, GrabbedFrameShowsTheDraggedPoint)
{
    MainWindow* window = openWindow();
    GraphicView* view = window->view();
    FigObject* a = point(window, -1, 1);
    settle(window);
    const QPoint start = widgetPixel(window, position(a));
    const QPoint end = start + QPoint(60, 40);
    view->updateGL();
    const QImage before = view->grabFrameBuffer();
    press(view, start, Qt::NoModifier);
    move(view, start + QPoint(30, 20));
    move(view, end);
    release(view, end, Qt::NoModifier);
    view->updateGL();
    const QImage after = view->grabFrameBuffer();
    EXPECT_NE(before.pixel(start), after.pixel(start)) << "the point left its place";
    EXPECT_NE(before.pixel(end), after.pixel(end)) << "the point is drawn where it went";
    EXPECT_EQ(after.pixel(start), after.pixel(start + QPoint(0, 25))) << "its old place shows the page";
}

TEST_F(ViewInputTest, PlayerCannotMoveALockedPoint)
{
    MainWindow* window = openWindow();
    window->document()->setProfile(3);
    ASSERT_EQ(window->document()->profile(), 3);
    doc_set_locked(core(window), 1);
    for (bool locked : { false, true }) {
        FigObject* a = point(window, locked ? -1 : 2, 1);
        if (locked)
            fig_set_object_flags(figure(window), a, 1, STATE_MOVE_LOCK);
        settle(window);
        const Vec2 a0 = position(a);
        const QPoint start = widgetPixel(window, a0);
        press(window->view(), start);
        move(window->view(), start + QPoint(30, 10));
        move(window->view(), start + QPoint(60, 20));
        release(window->view(), start + QPoint(60, 20));
        EXPECT_EQ(position(a).x == a0.x && position(a).y == a0.y, locked) << (locked ? "locked" : "free");
        EXPECT_EQ(doc_can_undo(core(window)), locked ? 0 : 1) << (locked ? "locked" : "free");
    }
}

// Only the active window takes pointer and keys; a drop is a drop wherever
// it falls.
TEST_F(ViewInputTest, InactiveWindowIgnoresPointerAndKeysButTakesDrops)
{
    MainWindow* back = openWindow();
    FigObject* a = point(back, -1, 1);
    settle(back);
    MainWindow* front = openWindow();
    ASSERT_FALSE(back->isActiveWindow());
    GraphicView* view = back->view();
    const Vec2 a0 = position(a);
    const QPoint start = widgetPixel(back, a0);
    QSignalSpy cursor(back->document(), &Document::cursorChanged);
    QSignalSpy selection(back->document(), &Document::selectionChanged);

    sendMouse(view, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    sendMouse(view, QEvent::MouseMove, start + QPoint(40, 20), Qt::NoButton, Qt::LeftButton);
    sendMouse(view, QEvent::MouseButtonRelease, start + QPoint(40, 20), Qt::LeftButton, Qt::NoButton);
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(view, &escape);
    EXPECT_DOUBLE_EQ(position(a).x, a0.x);
    EXPECT_EQ(doc_can_undo(core(back)), 0);
    EXPECT_EQ(cursor.count(), 0) << "nothing reached the core";
    EXPECT_EQ(selection.count(), 0);

    QMimeData media;
    media.setData(QLatin1String(kMediaFormat), QByteArray("0123456789abcdef0123456789abcdef"));
    QDropEvent drop(QPointF(start), Qt::CopyAction, &media, Qt::NoButton, Qt::NoModifier);
    QDragEnterEvent enter(start, Qt::CopyAction, &media, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(view, &enter);
    QApplication::sendEvent(view, &drop);
    EXPECT_TRUE(drop.isAccepted());
    EXPECT_GT(selection.count(), 0) << "the drop's press and release reached the core";
    (void)front;
}

// The page turns by the right button: the elevation within 5 to 90, the
// azimuth wrapped into [-180, 180), the top view caught near it, Shift in
// steps, and the page's locks binding only the player or a locked document.
TEST_F(ViewInputTest, RightButtonDragTurnsThePageWithinItsLimits)
{
    const struct {
        const char* mode;
        bool documentLocked, azimuthLocked, elevationLocked;
        double azimuth, elevation;  // before
        int dx, dy;
        bool shift;
        double wantAzimuth, wantElevation;
    } cases[] = {
        { "creator", false, false, false, 0, 60, 0, 100, false, 0, 90 },        // up to the top view, caught
        { "creator", false, false, false, 30, 60, 0, -200, false, 30, 5 },      // down to 5
        { "creator", false, false, false, 170, 60, -100, 0, false, -160, 60 },  // wrapped past 180
        { "creator", false, false, false, -170, 60, 100, 0, false, 160, 60 },   // wrapped past -180
        { "creator", false, false, false, 0, 60, -77, 13, true, 15, 60 },       // Shift: steps of 15 and 10
        { "creator", false, false, false, 0, 12, 77, -10, true, -15, 5 },       // never below 5
        { "creator", false, false, false, 170, 60, -10, 0, true, 180, 60 },     // beyond 172.5: 180
        { "player", false, false, true, 0, 60, -100, 100, false, 30, 60 },      // the player obeys a lock
        { "player", false, true, false, 10, 30, -100, 40, false, 10, 50 },
        { "player", false, false, true, 1, 85, 1, 0, false, 0.7, 85 },          // no catch against a lock
        { "creator", false, false, true, 0, 60, -100, 100, false, 30, 90 },     // the creator does not
        { "creator", true, false, true, 0, 60, -100, 100, false, 30, 60 },      // unless the document is locked
    };
    MainWindow* window = openWindow();
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mode << " from " << c.azimuth << ", " << c.elevation << " by " << c.dx
                                        << ", " << c.dy << (c.shift ? " Shift" : ""));
        window->document()->setProfile(std::string(c.mode) == "player" ? 3 : 0);
        DocRecord* doc = core(window);
        doc_set_locked(doc, c.documentLocked ? 1 : 0);
        ASSERT_TRUE(page_set_azimuth_locked(doc, c.azimuthLocked ? 1 : 0));
        ASSERT_TRUE(page_set_elevation_locked(doc, c.elevationLocked ? 1 : 0));
        ASSERT_TRUE(page_set_azimuth(doc, c.azimuth));
        ASSERT_TRUE(page_set_elevation(doc, c.elevation));
        GraphicView* view = window->view();
        const QPoint from(100, 100);
        const Qt::KeyboardModifiers modifiers = c.shift ? Qt::ShiftModifier : Qt::NoModifier;
        sendMouse(view, QEvent::MouseButtonPress, from, Qt::RightButton, Qt::RightButton);
        EXPECT_TRUE(view->isRotating());
        sendMouse(view, QEvent::MouseMove, from + QPoint(c.dx, c.dy), Qt::NoButton, Qt::RightButton, modifiers);
        sendMouse(view, QEvent::MouseButtonRelease, from + QPoint(c.dx, c.dy), Qt::RightButton, Qt::NoButton);
        EXPECT_FALSE(view->isRotating());
        double azimuth = -1, elevation = -1;
        ASSERT_TRUE(page_get_azimuth(doc, &azimuth));
        ASSERT_TRUE(page_get_elevation(doc, &elevation));
        EXPECT_NEAR(azimuth, c.wantAzimuth, 1e-9);
        EXPECT_NEAR(elevation, c.wantElevation, 1e-9);
    }
}

// The view timers of a plain press run until they fire, however often the
// pointer "moves" to where it already is; a real move or a press with a
// modifier leaves them stopped. The first timer's expiry sets the blink
// phase to 1, every pointer event sets it back to 0.
TEST_F(ViewInputTest, HeldPressKeepsItsTimersUnlessThePointerMoves)
{
    MainWindow* window = openWindow();
    GraphicView* view = window->view();
    Figure* fig = figure(window);
    const QPoint spot(60, 60);
    const struct {
        Qt::KeyboardModifiers modifiers;
        QPoint moveTo;
        int phase;
    } cases[] = {
        { Qt::NoModifier, spot, 1 },
        { Qt::NoModifier, spot + QPoint(1, 0), 0 },
        { Qt::ShiftModifier, spot, 0 },
        { Qt::ControlModifier, spot, 0 },
    };
    for (const auto& c : cases) {
        sendMouse(view, QEvent::MouseButtonPress, spot, Qt::LeftButton, Qt::LeftButton, c.modifiers);
        ASSERT_EQ(fig->blink_phase, 0);
        QTest::qWait(300);
        sendMouse(view, QEvent::MouseMove, c.moveTo, Qt::NoButton, Qt::LeftButton, c.modifiers);
        QTest::qWait(1000);
        EXPECT_EQ(fig->blink_phase, c.phase) << c.modifiers << " move by " << (c.moveTo - spot).x();
        sendMouse(view, QEvent::MouseButtonRelease, c.moveTo, Qt::LeftButton, Qt::NoButton, c.modifiers);
        // The next press must come from somewhere else to count as a move.
        sendMouse(view, QEvent::MouseMove, spot + QPoint(5, 5), Qt::NoButton, Qt::NoButton);
    }
}

// A media drag hovering over the view hands each position to the core
// twice, one pixel up-left first; other drags are refused.
TEST_F(ViewInputTest, MediaDragHoversTwicePerPositionAndOthersAreRefused)
{
    MainWindow* window = openWindow();
    GraphicView* view = window->view();
    Figure* fig = figure(window);
    std::vector<QPoint> seen;
    QObject::connect(window->document(), &Document::cursorChanged, [&] {
        Vec2 page = {};
        fig_world_point_to_screen(fig->last_pointer_x, fig->last_pointer_y, fig, &page);
        seen.push_back(QPoint(int(std::lround(page.x)), int(std::lround(page.y))));
    });

    QMimeData other;
    other.setText(QStringLiteral("text"));
    QDragEnterEvent refused(QPoint(50, 50), Qt::CopyAction, &other, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(view, &refused);
    EXPECT_FALSE(refused.isAccepted());

    QMimeData media;
    media.setData(QLatin1String(kMediaFormat), QByteArray("0123456789abcdef0123456789abcdef"));
    QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &media, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(view, &enter);
    EXPECT_TRUE(enter.isAccepted());
    const QPoint at(120, 90);
    QDragMoveEvent move(at, Qt::CopyAction, &media, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(view, &move);
    const QPointF page = view->viewToPage(at.x(), at.y());
    const QPoint whole(int(std::trunc(page.x())), int(std::trunc(page.y())));
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], whole - QPoint(1, 1));
    EXPECT_EQ(seen[1], whole);
}

// The view takes the keys on a click; the core's keys stop there, and the
// others reach the window, whose shortcuts work while the view has them.
TEST_F(ViewInputTest, KeysReachTheCoreAndTheRestGoOnToTheWindow)
{
    MainWindow* window = openWindow();
    GraphicView* view = window->view();
    QTest::mouseClick(view->windowHandle(), Qt::LeftButton, Qt::NoModifier, QPoint(40, 40));
    ASSERT_TRUE(waitUntil([&] { return view->hasFocus(); })) << "the click gives the view the focus";

    struct KeyWatch : QObject {
        QList<int> keys;
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::KeyPress)
                keys << static_cast<QKeyEvent*>(event)->key();
            return false;
        }
    } watch;
    window->installEventFilter(&watch);
    QAction shortcut(window);
    shortcut.setShortcut(QKeySequence(Qt::CTRL + Qt::Key_K));
    window->addAction(&shortcut);
    QSignalSpy fired(&shortcut, &QAction::triggered);
    QSignalSpy cursor(window->document(), &Document::cursorChanged);

    QTest::keyClick(view, Qt::Key_Escape);
    EXPECT_GT(cursor.count(), 0) << "Escape reached the core";
    EXPECT_FALSE(watch.keys.contains(Qt::Key_Escape)) << "and stopped there";
    QTest::keyClick(view, Qt::Key_F7);
    EXPECT_TRUE(watch.keys.contains(Qt::Key_F7)) << "a key the core leaves goes on to the window";
    QTest::keyClick(view, Qt::Key_K, Qt::ControlModifier);
    EXPECT_EQ(fired.count(), 1);
    window->removeEventFilter(&watch);
}

// The window goes while a press is held and the view timers run: nothing
// may fire into the freed document (the sanitizers watch).
TEST_F(ViewInputTest, ClosingWhileAPressIsHeldLeavesNothingToFire)
{
    start();
    QPointer<MainWindow> window = new MainWindow(0);
    window->show();
    activate(window);
    GraphicView* view = window->view();
    sendMouse(view, QEvent::MouseButtonPress, QPoint(60, 60), Qt::LeftButton, Qt::LeftButton);
    ASSERT_TRUE(window->close());
    ASSERT_TRUE(waitUntil([&] { return window.isNull(); }));
    QTest::qWait(1200);
}

} // namespace
