// An image dragged by its inside with the mouse on the view's own window:
// it follows the pointer, keeps its size, and one undo puts it back.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "main_window_fixture.h"
#include "document/doc_modify.h"
#include "document/doc_record.h"
#include "document/page_layers.h"
#include "kernel/accessors.h"
#include "kernel/figure.h"
#include "kernel/figure_state.h"
#include "kernel/object.h"
#include "kernel/object_list.h"
#include "kernel/setters.h"

namespace {

class ImageDragWindowTest : public MainWindowFixture {
};

TEST_F(ImageDragWindowTest, AnImageDraggedByItsInsideFollowsThePointer)
{
    openWindow();
    FigObject* image = obj_create_freemedia(figure()->objects);
    ASSERT_NE(image, nullptr);
    obj_add_layer(image, doc_current_layer(core()));
    fig_register_object(image, figure());
    const Vec2 centre{-1, 1};
    ASSERT_EQ(obj_set_media_position(image, &centre, 0), 1);
    ASSERT_EQ(obj_set_media_size(image, 4, 2), 1);
    ASSERT_EQ(obj_set_media_file(image, "no such picture"), 1);
    obj_list_recompute_all(figure()->objects, nullptr);
    doc_begin_modification(core(), 0);
    doc_end_modification(core());
    // Empties the history of the setup steps, so that the single undo at the end can only take
    // back the drag.
    doc_clear_history(core());

    // This is (0.5, 0.25) away from the set position, less than half of the 4 by 2 size each way:
    // an image that jumped to the pointer would miss the expected shift by that offset.
    const QPoint grab = widgetPixel({-0.5, 1.25});
    QTest::mouseEvent(QTest::MouseMove, viewWindow(), Qt::NoButton, {}, grab);
    QTest::mousePress(viewWindow(), Qt::LeftButton, {}, grab);
    QPoint at = grab;
    // Each step is counted from the grab point, not from the step before, so the pointer ends 80
    // pixels right and 60 down.
    for (QPoint step : {QPoint(15, 10), QPoint(40, 30), QPoint(80, 60)}) {
        at = grab + step;
        QTest::mouseEvent(QTest::MouseMove, viewWindow(), Qt::NoButton, {}, at);
    }
    QTest::mouseRelease(viewWindow(), Qt::LeftButton, {}, at);
    QTest::qWait(20);

    Vec2 moved{};
    ASSERT_EQ(obj_get_media_position(image, &moved), 1);
    // Compared in widget pixels, whatever the figure's scale; the allowed pixel takes up rounding.
    const QPoint shift = widgetPixel({moved.x, moved.y}) - widgetPixel(centre);
    EXPECT_LE(std::abs(shift.x() - 80), 1) << "follows the pointer across";
    EXPECT_LE(std::abs(shift.y() - 60), 1) << "and down";
    double w = 0, h = 0;
    ASSERT_EQ(obj_get_media_size(image, &w, &h), 1);
    EXPECT_EQ(w, 4);
    EXPECT_EQ(h, 2);

    ASSERT_EQ(doc_undo(core()), 1);
    EXPECT_EQ(doc_can_undo(core()), 0) << "the drag was one undo step";
    // Looked up afresh, as the old pointer need not outlive an undo; the image was the last object
    // created.
    FigObject* restored = figure()->objects->last;
    Vec2 back{};
    ASSERT_EQ(obj_get_media_position(restored, &back), 1);
    EXPECT_EQ(back.x, centre.x);
    EXPECT_EQ(back.y, centre.y);
}

}  // namespace
