// Two document windows of one program share its clipboard: a point and an
// image copied in the first and pasted in the second show in the second's
// view where its page puts them, the image's picture comes into the second
// document, and one undo there takes them away again.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QTest>

#include "main_window_fixture.h"
#include "document/clipboard.h"
#include "document/doc_lifecycle.h"
#include "document/doc_modify.h"
#include "document/doc_record.h"
#include "document/media_store.h"
#include "document/page_layers.h"
#include "kernel/figure.h"
#include "kernel/figure_state.h"
#include "kernel/object.h"
#include "kernel/object_list.h"
#include "kernel/screen.h"
#include "kernel/setters.h"
#include "ui/view/graphic_view.h"
#include "ui/window/document.h"
#include "ui/window/main_window.h"

namespace {

// Copies an image and a point in the first window and looks for them in the second, whose document
// and undo history are its own. The objects are built with kernel calls on the first record; after
// the paste the second view is drawn and its pixels are read at the place secondPixel() works out.
// openSecond() has to come before second(), secondPixel() and secondFrame(), which reach the
// document and view through m_second.
class ClipboardWindowTest : public MainWindowFixture {
protected:
    void TearDown() override
    {
        // The second window goes first, before the base class takes down its own setup.
        m_second.reset();
        MainWindowFixture::TearDown();
    }

    MainWindow* openSecond()
    {
        m_second = std::make_unique<MainWindow>(0);
        m_second->setFixedSize(900, 700);
        m_second->move(0, 0);
        m_second->show();
        QApplication::setActiveWindow(m_second.get());
        m_second->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(m_second.get()));
        return m_second.get();
    }

    DocRecord* second() const { return m_second->document()->record(); }

    QPoint secondPixel(Vec2 world) const
    {
        // World to page is the figure's mapping, page to pixel the view's; the result is rounded
        // to the nearest pixel.
        Vec2 page = {};
        EXPECT_TRUE(fig_world_point_to_screen(world.x, world.y, second()->figure, &page));
        const QPointF at = m_second->view()->pageToView(page.x, page.y);
        return QPoint(int(std::lround(at.x())), int(std::lround(at.y())));
    }

    QImage secondFrame()
    {
        // Pending changes are sent out and the view is drawn before the grab, so the frame shows
        // the document as it is now.
        m_second->document()->dispatchChanges();
        m_second->view()->updateGL();
        return m_second->view()->grabFrameBuffer();
    }

    std::unique_ptr<MainWindow> m_second;
};

// Something other than the white paper within two pixels of the point.
bool drawnNear(const QImage& frame, QPoint at)
{
    // Looks at 25 pixels, which forgives a rounding of the place. The place must lie at least two
    // pixels inside the frame.
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx)
            if (frame.pixel(at + QPoint(dx, dy)) != qRgb(255, 255, 255))
                return true;
    return false;
}

TEST_F(ClipboardWindowTest, AnImageCopiedInOneWindowIsPastedIntoTheOther)
{
    openWindow();
    QImage red(16, 16, QImage::Format_RGB32);
    red.fill(qRgb(255, 0, 0));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(red.save(&buffer, "PNG"));
    char name[MEDIA_NAME_SIZE];
    // The store writes the name it gives the picture into this buffer; the image object refers to
    // it, and the second document is searched for the same name later.
    ASSERT_EQ(media_register(core(), MEDIA_IMAGE, MEDIA_USE_OBJECTS, nullptr, "red.png", int32_t(png.size()),
                             png.constData(), name), 1);

    FigObject* image = obj_create_freemedia(figure()->objects);
    ASSERT_NE(image, nullptr);
    obj_add_layer(image, doc_current_layer(core()));
    fig_register_object(image, figure());
    const Vec2 centre{-2, 1};
    // Three wide and two high around (-2, 1), the image covers x from -3.5 to -0.5 and leaves both
    // probed places clear.
    ASSERT_EQ(obj_set_media_position(image, &centre, 0), 1);
    ASSERT_EQ(obj_set_media_size(image, 3, 2), 1);
    ASSERT_EQ(obj_set_media_file(image, name), 1);
    obj_list_recompute_all(figure()->objects, nullptr);
    // A point beside the image, which the view draws in any case.
    const Vec2 spot{1.5, -1};
    FigObject* point = obj_create_freepoint(figure()->objects, spot.x, spot.y);
    ASSERT_NE(point, nullptr);
    obj_add_layer(point, doc_current_layer(core()));
    fig_register_object(point, figure());
    obj_list_recompute_all(figure()->objects, nullptr);
    fig_select_object(figure(), image, 1);
    fig_select_object(figure(), point, 1);
    ASSERT_TRUE(doc_copy_selection(core()));

    openSecond();
    // With an empty history the paste is the one step there, which makes the check after the undo
    // exact.
    doc_clear_history(second());
    EXPECT_FALSE(drawnNear(secondFrame(), secondPixel(spot))) << "nothing there yet";

    ASSERT_TRUE(doc_paste(second(), 0));
    ASSERT_NE(media_find(second(), name), nullptr) << "the picture came along";
    EXPECT_EQ(second()->figure->objects->count, 2);
    // The selection is dropped so that its marks cannot be taken for the point.
    doc_deselect_all(second());
    const QImage pasted = secondFrame();
    if (qEnvironmentVariableIsSet("VKD_SAVE_FRAMES"))
        pasted.save(QStringLiteral("/tmp/clipboard_frame.png"));
    EXPECT_TRUE(drawnNear(pasted, secondPixel(spot))) << "shown where the first window had it, unshifted";
    EXPECT_FALSE(drawnNear(pasted, secondPixel({spot.x + 1, spot.y + 1})));

    ASSERT_EQ(doc_undo(second()), 1);
    EXPECT_EQ(doc_can_undo(second()), 0) << "the paste was one step";
    EXPECT_EQ(second()->figure->objects->count, 0);
    EXPECT_FALSE(drawnNear(secondFrame(), secondPixel(spot))) << "one undo takes it away";
}

}  // namespace
