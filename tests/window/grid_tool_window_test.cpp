// The grid tool used as a new user would: chosen through the document by
// name, one press over empty page on the view's own window, a drag and a
// release lay out a grid of whole cells, and so do a click, a move and a
// second click; the frame shows its lines where the page maps them, and one
// undo takes the grid back.
#include <gtest/gtest.h>

#include <cmath>

#include <QApplication>
#include <QImage>
#include <QTest>

#include "main_window_fixture.h"
#include "document/doc_modify.h"
#include "document/doc_record.h"
#include "document/doc_tools.h"
#include "document/tool_table.h"
#include "kernel/figure.h"
#include "kernel/kind_table.h"
#include "kernel/kinds/grid.h"
#include "kernel/object.h"
#include "kernel/object_list.h"
#include "tools/tool_record.h"
#include "ui/view/graphic_view.h"
#include "ui/window/document.h"
#include "ui/window/main_window.h"

namespace {

class GridToolWindowTest : public MainWindowFixture {
protected:
    FigObject* permanentGrid()
    {
        for (FigObject* obj = figure()->objects->first; obj; obj = obj->next)
            if (!tool_object_is_provisional(obj) && obj_kind_has(obj, TRAIT_STANDS_FOR_SYSTEM))
                return obj;
        return nullptr;
    }
    // The button pressed at the first corner, held across, let go at the
    // opposite one.
    void dragOut(QPoint from, QPoint to)
    {
        move(from);
        QTest::mousePress(viewWindow(), Qt::LeftButton, {}, from);
        for (int i = 1; i <= 4; ++i)
            move(from + (to - from) * i / 4);
        QTest::mouseRelease(viewWindow(), Qt::LeftButton, {}, to);
        QTest::qWait(20);
    }
    // The first corner clicked, the pointer moved across, the opposite
    // corner clicked.
    void clickOut(QPoint from, QPoint to)
    {
        click(from);
        for (int i = 1; i <= 4; ++i)
            move(from + (to - from) * i / 4);
        click(to);
        QTest::qWait(20);
    }
    GraphicView* chooseGridTool()
    {
        MainWindow* window = openWindow();
        doc_clear_history(core());
        window->document()->selectTool(QStringLiteral("grid_tool"), false);
        EXPECT_EQ(doc_get_tool(core(), nullptr), tool_id_from_name("grid_tool"));
        return window->view();
    }
    // Three cells across and two down from the corner at (-2, 1), and one
    // undo step that takes it back.
    void expectGridFromTheCorner()
    {
        FigObject* grid = permanentGrid();
        ASSERT_NE(grid, nullptr);
        Vec2 corner = {};
        double w = 0.0, h = 0.0;
        ASSERT_EQ(obj_get_grid_position(grid, &corner), 1);
        ASSERT_EQ(obj_get_grid_size(grid, &w, &h), 1);
        EXPECT_NEAR(corner.x, -2.0, 0.05);
        EXPECT_NEAR(corner.y, 1.0, 0.05);
        EXPECT_EQ(w, 3.0);
        EXPECT_EQ(h, 2.0);
    }
    void expectOneUndoStep()
    {
        ASSERT_EQ(doc_can_undo(core()), 1);
        ASSERT_EQ(doc_undo(core()), 1);
        EXPECT_EQ(permanentGrid(), nullptr);
        EXPECT_EQ(doc_can_undo(core()), 0) << "one undo takes the grid back";
    }
};

TEST_F(GridToolWindowTest, APressDraggedOverEmptyPageLaysOutAGridThatTheFrameShows)
{
    GraphicView* view = chooseGridTool();
    dragOut(widgetPixel({-2.0, 1.0}), widgetPixel({1.4, -0.6}));
    expectGridFromTheCorner();
    FigObject* grid = permanentGrid();
    ASSERT_NE(grid, nullptr);
    Vec2 corner = {};
    ASSERT_EQ(obj_get_grid_position(grid, &corner), 1);

    // Away from the grid, so that no preview covers it.
    move(widgetPixel({5.0, -4.0}));
    view->updateGL();
    const QImage frame = view->grabFrameBuffer();
    if (qEnvironmentVariableIsSet("VKD_SAVE_FRAMES"))
        frame.save(QStringLiteral("/tmp/grid_frame.png"));
    // A cell shows the grid's own fill, or the paper: the lines stand out
    // from it.
    const QRgb cell = frame.pixel(widgetPixel({corner.x + 0.5, corner.y - 0.5}));
    auto drawnNear = [&](Vec2 at) {
        const QPoint p = widgetPixel(at);
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (frame.pixel(p + QPoint(dx, dy)) != cell)
                    return true;
        return false;
    };
    // The inner lines of the cells and the outline.
    for (Vec2 at : {Vec2{corner.x + 1, corner.y - 0.5}, Vec2{corner.x + 2, corner.y - 1.5},
                    Vec2{corner.x + 0.5, corner.y - 1}, Vec2{corner.x + 2.5, corner.y - 1},
                    Vec2{corner.x + 1.5, corner.y}, Vec2{corner.x + 3, corner.y - 0.5}})
        EXPECT_TRUE(drawnNear(at)) << "a grid line at " << at.x << ", " << at.y;
    EXPECT_FALSE(drawnNear({corner.x + 0.5, corner.y - 0.5})) << "and no line inside a cell";
    EXPECT_TRUE(drawnNear({corner.x + 3.5, corner.y - 0.5})) << "the grid ends at its third cell";

    expectOneUndoStep();
}

TEST_F(GridToolWindowTest, AClickAMoveAndAClickLayOutTheSameGrid)
{
    chooseGridTool();
    clickOut(widgetPixel({-2.0, 1.0}), widgetPixel({1.4, -0.6}));
    expectGridFromTheCorner();
    expectOneUndoStep();
}

}  // namespace
