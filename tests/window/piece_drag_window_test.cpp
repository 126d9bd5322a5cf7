// A tangram square dragged with the mouse to stop just short of another
// snaps onto it: the frame the view draws shows the two squares joined,
// with no paper left between them, and one undo takes the drag back.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QTest>

#include "main_window_fixture.h"
#include "document/doc_modify.h"
#include "kernel/accessors.h"
#include "kernel/constructors.h"
#include "kernel/figure.h"
#include "kernel/figure_layers.h"
#include "kernel/figure_state.h"
#include "kernel/object.h"
#include "kernel/object_kinds.h"
#include "kernel/object_list.h"
#include "kernel/polygon_constructors.h"
#include "kernel/setters.h"
#include "kernel/style_access.h"
#include "kernel/style_defaults.h"

namespace {

class PieceDragWindowTest : public MainWindowFixture {
protected:
    // A filled blue tangram square with its lower left corner at x, y.
    FigObject* square(double x, double y)
    {
        FigObject* corners[4] = {enter(obj_create_freepoint(figure()->objects, x, y)),
                                 enter(obj_create_freepoint(figure()->objects, x + 1, y)),
                                 enter(obj_create_freepoint(figure()->objects, x + 1, y + 1)),
                                 enter(obj_create_freepoint(figure()->objects, x, y + 1))};
        FigObject* piece = enter(obj_create_polygon(figure()->objects, 4, corners));
        ObjectStyle style{};
        obj_get_style(piece, &style);
        style.filled = 1;
        style.fillcolor[0] = 0.1;
        style.fillcolor[1] = 0.2;
        style.fillcolor[2] = 0.9;
        style.fillcolor[3] = 1;
        obj_set_style(piece, &style);
        piece->state |= STATE_TANGRAM;
        return piece;
    }
    QImage frame()
    {
        m_window->document()->dispatchChanges();
        m_window->view()->updateGL();
        return m_window->view()->grabFrameBuffer();
    }
};

bool paper(const QImage& frame, QPoint at)
{
    return frame.pixel(at) == qRgb(255, 255, 255);
}

TEST_F(PieceDragWindowTest, APieceDroppedBesideAnotherJoinsIt)
{
    openWindow();
    FigObject* moving = square(-4, 0);
    square(1, 0);
    obj_list_recompute_all(figure()->objects, nullptr);
    doc_begin_modification(core(), 0);
    doc_end_modification(core());
    doc_clear_history(core());

    // The strip between the squares once the pointer has carried the
    // moving one 3.78 across: 0.22 short of the other, within snapping reach.
    const QPoint gap = widgetPixel({0.85, 0.5});
    ASSERT_TRUE(paper(frame(), gap));

    const QPoint grab = widgetPixel({-3.5, 0.5});
    const QPoint drop = widgetPixel({0.28, 0.5});
    move(grab);
    QTest::mousePress(viewWindow(), Qt::LeftButton, {}, grab);
    for (int i = 1; i <= 4; ++i)
        move(grab + (drop - grab) * i / 4);
    QTest::mouseRelease(viewWindow(), Qt::LeftButton, {}, drop);
    QTest::qWait(20);

    Vec2 corner{};
    ASSERT_EQ(obj_get_point(moving->parents[1], &corner), 1);
    EXPECT_NEAR(corner.x, 1.0, 1e-9) << "the right edge lies on the other square's left edge";
    EXPECT_NEAR(corner.y, 0.0, 1e-9);
    const QImage joined = frame();
    EXPECT_FALSE(paper(joined, gap)) << "no paper between the joined squares";
    EXPECT_FALSE(paper(joined, widgetPixel({0.5, 0.5})));
    EXPECT_FALSE(paper(joined, widgetPixel({1.5, 0.5})));

    ASSERT_EQ(doc_undo(core()), 1);
    EXPECT_EQ(doc_can_undo(core()), 0) << "the drag was one undo step";
    EXPECT_TRUE(paper(frame(), gap));
}

}  // namespace
