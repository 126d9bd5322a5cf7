// The record overlay in the real main window: armed, it frames the
// recording area with its bar above it and dims the page around it; a drag
// of its bar moves it, and the placement goes back to the document.
#include <QImage>

#include <cmath>

#include "main_window_fixture.h"
#include <gtest/gtest.h>

#include "document/kmt_area.h"
#include "document/seq_record.h"

namespace {

class RecordOverlayWindowTest : public MainWindowFixture {
protected:
    KmtArea* root() const { return overlays_root_with_id(core()->overlays, KMT_RECORD_ROOT); }
    QPoint widgetOf(int32_t x, int32_t y) const
    {
        const QPointF at = m_window->view()->pageToView(x, y);
        return QPoint(int(std::lround(at.x())), int(std::lround(at.y())));
    }
    QImage frame()
    {
        GraphicView* view = m_window->view();
        view->updateGL();
        return view->grabFrameBuffer();
    }
    int red(const QImage& image, QPoint at) const { return qRed(image.pixel(at)); }
};

TEST_F(RecordOverlayWindowTest, ShowsWhereItsLayoutSaysAndItsBarDrags)
{
    openWindow();
    ASSERT_EQ(doc_toggle_sequence_recording(core()), 1);
    KmtArea* r = root();
    ASSERT_NE(r, nullptr);
    KmtArea* bar = area_find(r, KMT_RECORD_BAR);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->x, r->x);
    EXPECT_EQ(bar->y + bar->height, r->y) << "the bar sits on top of the area";
    EXPECT_EQ(bar->width, r->width);
    // The document's own ticks fade the overlay in (slowly on a busy machine).
    EXPECT_TRUE(QTest::qWaitFor([&] { return kmt_graphic(bar)->fade >= 1.0; }, 10000));
    QImage image = frame();
    const QPoint inside = widgetOf(r->x + r->width / 2, r->y + r->height - 15);
    const QPoint around = widgetOf(r->x + r->width + 40, r->y + r->height / 2);
    const QPoint onBar = widgetOf(bar->x + 30, bar->y + bar->height / 2);
    ASSERT_TRUE(image.rect().contains(around));
    EXPECT_GT(red(image, inside), 245) << "the area itself is not dimmed";
    EXPECT_NEAR(red(image, around), 229, 6) << "black of alpha 0.1 around it";
    EXPECT_LT(red(image, onBar), 215) << "the bar is drawn";

    // Drag the bar by (40, 30) view pixels.
    const int32_t x0 = r->x, y0 = r->y;
    const QPoint grab = onBar;
    move(grab);
    QTest::mousePress(viewWindow(), Qt::LeftButton, {}, grab);
    QPoint at = grab;
    for (QPoint step : {QPoint(10, 10), QPoint(25, 20), QPoint(40, 30)}) {
        at = grab + step;
        QTest::mouseEvent(QTest::MouseMove, viewWindow(), Qt::LeftButton, {}, at);
    }
    QTest::mouseRelease(viewWindow(), Qt::LeftButton, {}, at);
    QTest::qWait(50);
    EXPECT_NEAR(r->x - x0, 40, 1);
    EXPECT_NEAR(r->y - y0, 30, 1);
    EXPECT_TRUE(core()->record_overlay[2] != 0 || core()->record_overlay[3] != 0) << "the placement is kept";
    image = frame();
    const QPoint movedInside = widgetOf(r->x + r->width / 2, r->y + r->height - 15);
    EXPECT_GT(red(image, movedInside), 245);
    EXPECT_EQ(doc_stop_sequence_recording(core()), 1);
    EXPECT_EQ(root(), nullptr);
}

}  // namespace
