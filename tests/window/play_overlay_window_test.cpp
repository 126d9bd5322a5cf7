// A recorded sequence played in the real main window, as a new user would:
// its button clicked shows the play overlay over the sequence's area,
// paused; the big play button starts the replay and is gone from then on,
// the bottom bar shows only under the pointer, and the frames show the
// player's virtual pointer moving.
#include <QImage>

#include <cmath>

#include "main_window_fixture.h"
#include <gtest/gtest.h>

#include "document/kmt_area.h"
#include "document/seq_overlay.h"
#include "document/seq_record.h"
#include "kernel/kind_table.h"
#include "objects/button_kind.h"
#include "tools/tool_record.h"

namespace {

class PlayOverlayWindowTest : public MainWindowFixture {
protected:
    KmtArea* root(int32_t id) const { return overlays_root_with_id(core()->overlays, id); }
    QPoint widgetOf(int32_t x, int32_t y) const
    {
        const QPointF at = m_window->view()->pageToView(x, y);
        return QPoint(int(std::lround(at.x())), int(std::lround(at.y())));
    }
    QPoint centreOf(const KmtArea* a) const { return widgetOf(a->x + a->width / 2, a->y + a->height / 2); }
    QImage frame()
    {
        GraphicView* view = m_window->view();
        view->updateGL();
        return view->grabFrameBuffer();
    }
    static int grey(const QImage& image, QPoint at) { return qGray(image.pixel(at)); }
    // The darkest grey within a few pixels right of and below a point: the
    // arrow of a cursor has its tip there.
    static int darkestNear(const QImage& image, QPoint at)
    {
        int darkest = 255;
        for (int dx = 0; dx < 8; ++dx)
            for (int dy = 0; dy < 12; ++dy)
                if (image.rect().contains(at + QPoint(dx, dy)))
                    darkest = std::min(darkest, grey(image, at + QPoint(dx, dy)));
        return darkest;
    }
    int32_t playState() const { return core()->play_state; }
    FigObject* sequenceButton() const
    {
        for (FigObject* obj = figure()->objects->first; obj; obj = obj->next)
            if (obj_is_sequence_button(obj) && !tool_object_is_provisional(obj))
                return obj;
        return nullptr;
    }
    // Where the player's virtual pointer stands on the widget.
    bool replayedPointer(QPoint* out) const
    {
        double xy[2] = {};
        if (!seq_hook_replayed_pointer(figure(), xy))
            return false;
        *out = widgetPixel({xy[0], xy[1]});
        return true;
    }

    // Records four points put with the point tool inside the record
    // overlay, and makes the sequence and its button with the click the
    // sequence-creation tool waits for.
    void recordPoints()
    {
        ASSERT_EQ(doc_toggle_sequence_recording(core()), 1);
        KmtArea* r = root(KMT_RECORD_ROOT);
        ASSERT_NE(r, nullptr);
        const int32_t left = r->x, top = r->y, width = r->width, height = r->height;
        m_recorded = QRect(left, top, width, height);
        click(centreOf(area_find(r, KMT_RECORD_BUTTON)));
        ASSERT_EQ(core()->record_state, 2);
        m_window->document()->selectTool(QStringLiteral("point_tool"), false);
        // Four points make a replay of some seconds: time enough to look.
        for (const QPointF& at : {QPointF(0.2, 0.3), QPointF(0.8, 0.3), QPointF(0.8, 0.6), QPointF(0.2, 0.6)})
            click(widgetOf(left + int32_t(at.x() * width), top + int32_t(at.y() * height)));
        click(centreOf(area_find(root(KMT_RECORD_ROOT), KMT_RECORD_BUTTON)));
        ASSERT_EQ(core()->record_state, 0);
        click(widgetOf(left + 5, top + 5));
        ASSERT_NE(sequenceButton(), nullptr) << "the sequence and its button are made";
    }
    QRect m_recorded;  // the recording area in view pixels
};

TEST_F(PlayOverlayWindowTest, ASequenceButtonShowsTheOverlayAndPlayHidesItsBigButton)
{
    openWindow();
    recordPoints();
    Vec2 centre = {};
    ASSERT_EQ(obj_get_button_position(sequenceButton(), &centre), 1);
    m_window->document()->selectTool(QStringLiteral("pointer_tool"), false);
    click(widgetPixel(centre));
    ASSERT_TRUE(QTest::qWaitFor([&] { return playState() == 3; }, 10000)) << "loaded and prepared, paused";

    KmtArea* r = root(KMT_PLAY_ROOT);
    ASSERT_NE(r, nullptr);
    KmtArea* big = area_find(r, KMT_BIG_PLAY_BUTTON);
    KmtArea* bar = area_find(r, KMT_PLAY_BAR);
    ASSERT_NE(big, nullptr);
    ASSERT_NE(bar, nullptr);
    const struct {
        const char* edge;
        int32_t overlay, recorded;
    } edges[] = {{"left", r->x, m_recorded.x()},
                 {"top", r->y, m_recorded.y()},
                 {"width", r->width, m_recorded.width()},
                 {"height", r->height, m_recorded.height()}};
    for (const auto& e : edges)
        EXPECT_NEAR(e.overlay, e.recorded, 1) << "the overlay frames the recorded area: " << e.edge;
    EXPECT_EQ(big->x, r->x + (r->width - 40) / 2) << "the big play button in the middle of the area";
    EXPECT_EQ(big->y, r->y + (r->height - 40) / 2);
    EXPECT_EQ(bar->y + bar->height, r->y + r->height) << "the bar along the area's bottom";
    EXPECT_EQ(bar->width, r->width);
    EXPECT_TRUE(QTest::qWaitFor([&] { return kmt_graphic(big)->fade >= 1.0; }, 10000));
    QImage image = frame();
    const QPoint onDisc = widgetOf(big->x + 3, big->y + big->height / 2);
    const QPoint onBar = widgetOf(bar->x + bar->width / 2, bar->y + 2);
    EXPECT_LT(grey(image, onDisc), 140) << "the big play button's dark disc";
    EXPECT_LT(grey(image, onBar), 140) << "the grey bar";

    // Play, then take the pointer away from the bar.
    click(centreOf(big));
    ASSERT_TRUE(QTest::qWaitFor([&] { return playState() == 2; }, 5000));
    const QPoint away = widgetOf(r->x + r->width / 2, r->y + 8);
    move(away);
    EXPECT_FALSE(kmt_graphic(big)->visible) << "the big play button is gone for good";

    // The frames show the virtual pointer gliding to its first target.
    QPoint first;
    ASSERT_TRUE(replayedPointer(&first));
    const QImage before = frame();
    EXPECT_LT(darkestNear(before, first), 100) << "the virtual pointer's arrow";
    QPoint later = first;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return replayedPointer(&later) && (later - first).manhattanLength() > 30; }, 10000));
    const QImage after = frame();
    EXPECT_LT(darkestNear(after, later), 100) << "the arrow where the pointer went";
    EXPECT_TRUE(after.copy(QRect(first, QSize(8, 12))) != before.copy(QRect(first, QSize(8, 12))))
        << "and not where it was";

    // Away from the pointer the bar is gone; over it, it comes back.
    EXPECT_TRUE(QTest::qWaitFor([&] { return kmt_graphic(bar)->fade <= 0.0; }, 5000));
    ASSERT_EQ(playState(), 2) << "still playing";
    image = frame();
    EXPECT_GT(grey(image, onDisc), 200) << "no disc any more";
    EXPECT_GT(grey(image, onBar), 200) << "no bar away from the pointer";
    move(onBar);
    EXPECT_TRUE(QTest::qWaitFor([&] { return kmt_graphic(bar)->fade >= 1.0; }, 5000));
    ASSERT_EQ(playState(), 2) << "still playing";
    image = frame();
    EXPECT_LT(grey(image, onBar + QPoint(30, 0)), 140) << "the bar under the pointer";

    // Stop: the overlay goes, and the figure is the player's no more.
    move(centreOf(area_find(r, KMT_CLOSE_BUTTON)));
    click(centreOf(area_find(r, KMT_CLOSE_BUTTON)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return playState() == 0; }, 5000));
    EXPECT_EQ(root(KMT_PLAY_ROOT), nullptr);
}

}  // namespace
