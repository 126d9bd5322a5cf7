// A point's name dragged with the mouse on the view's own window: dropped
// far away, it comes back to one unit from its point, measured to the
// nearest point of its box as the view measured its text; one undo puts it
// back where it was.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include <QApplication>
#include <QTest>

#include "main_window_fixture.h"
#include "document/doc_modify.h"
#include "document/doc_record.h"
#include "document/page_layers.h"
#include "kernel/accessors.h"
#include "kernel/constructors.h"
#include "kernel/figure.h"
#include "kernel/figure_state.h"
#include "kernel/object.h"
#include "kernel/object_list.h"
#include "kernel/screen.h"
#include "kernel/setters.h"
#include "objects/text_kind.h"
#include "ui/view/graphic_view.h"
#include "ui/window/document.h"
#include "ui/window/main_window.h"
#include "window_wait.h"

namespace {

class LabelDragWindowTest : public MainWindowFixture {
protected:
    FigObject* place(FigObject* obj)
    {
        obj_add_layer(obj, doc_current_layer(core()));
        fig_register_object(obj, figure());
        return obj;
    }
};

struct Box {
    double x, y, w, h;
};

Box boxOf(FigObject* text)
{
    Box b{};
    Vec2 at{};
    EXPECT_EQ(obj_get_text_position(text, &at), 1);
    EXPECT_EQ(obj_get_text_size(text, &b.w, &b.h), 1);
    b.x = at.x;
    b.y = at.y;
    return b;
}

// From the point to the nearest point of the box.
double reach(const Box& b, Vec2 p)
{
    const double dx = std::fmax(std::fmax(b.x - p.x, 0.0), p.x - (b.x + b.w));
    const double dy = std::fmax(std::fmax(b.y - p.y, 0.0), p.y - (b.y + b.h));
    return std::hypot(dx, dy);
}

TEST_F(LabelDragWindowTest, ANameDroppedFarAwayIsPulledBackToOneUnitFromItsPoint)
{
    openWindow();
    const Vec2 p{-2, -1};
    FigObject* point = place(obj_create_freepoint(figure()->objects, p.x, p.y));
    FigObject* name = place(obj_create_gluetext(figure()->objects, 1, &point));
    ASSERT_NE(name, nullptr);
    ASSERT_EQ(obj_set_text_content(name, "<FONT face=\"Arial\" size=\"18\">A</FONT>"), 1);
    const Vec2 beside{p.x + 0.2, p.y + 0.2};
    ASSERT_EQ(obj_set_text_position(name, &beside), 1);
    obj_list_recompute_all(figure()->objects, nullptr);
    doc_begin_modification(core(), 0);
    doc_end_modification(core());
    doc_clear_history(core());
    // The document lays the name out with the view's own text measures.
    m_window->document()->updateAllTexts();
    ASSERT_TRUE(waitUntil([&] { return boxOf(name).w > 0 && boxOf(name).h > 0; }));
    doc_clear_history(core());
    const Box before = boxOf(name);

    const QPoint grab = widgetPixel({before.x + before.w / 2, before.y + before.h / 2});
    QTest::mouseEvent(QTest::MouseMove, viewWindow(), Qt::NoButton, {}, grab);
    QTest::mousePress(viewWindow(), Qt::LeftButton, {}, grab);
    QPoint at = grab;
    for (QPoint step : {QPoint(20, -15), QPoint(60, -50), QPoint(110, -95)}) {
        at = grab + step;
        QTest::mouseEvent(QTest::MouseMove, viewWindow(), Qt::NoButton, {}, at);
    }
    QTest::mouseRelease(viewWindow(), Qt::LeftButton, {}, at);
    QTest::qWait(20);

    const Box after = boxOf(name);
    EXPECT_EQ(obj_text_is_fixed(name), 1) << "a lone point's name never comes away";
    EXPECT_NEAR(reach(after, p), 1.0, 1e-9) << "pulled back to one unit";
    EXPECT_GT(after.x, before.x) << "towards where it was dropped";
    EXPECT_GT(after.y, before.y);

    ASSERT_EQ(doc_undo(core()), 1);
    EXPECT_EQ(doc_can_undo(core()), 0) << "the drag was one undo step";
    FigObject* restored = nullptr;
    for (FigObject* obj = figure()->objects->first; obj; obj = obj->next)
        if (obj_glue_data(obj))
            restored = obj;
    ASSERT_NE(restored, nullptr);
    const Box back = boxOf(restored);
    EXPECT_NEAR(back.x, before.x, 1e-9);
    EXPECT_NEAR(back.y, before.y, 1e-9);
}

}  // namespace
