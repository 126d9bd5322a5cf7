// The instruments' models in the real main window, used as a user would:
// with the virtual compass tool a click on a point and a move show the
// compass standing between the point and the pointer; a sphere in a tilted
// view shows lit, shaded faces.
#include <QFile>
#include <QImage>

#include <cmath>

#include "main_window_fixture.h"
#include <gtest/gtest.h>

#include "document/pages.h"
#include "document/vkd_doc.h"
#include "kernel/constructors.h"
#include "kernel/figure_layers.h"
#include "kernel/figure_state.h"
#include "kernel/kinds/roundsolid.h"
#include "kernel/number_constructors.h"
#include "kernel/object_list.h"
#include "kernel/setters.h"
#include "kernel/style_access.h"
#include "kernel/style_defaults.h"
#include "render/draw_slots.h"
#include "render/gl_camera.h"
#include "render/instrument_models.h"
#include "render/model_scene.h"

namespace {

QByteArray resource(const char* name)
{
    QFile file(QStringLiteral(":/resources/opengl/") + QLatin1String(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class CompassWindowTest : public MainWindowFixture {
protected:
    void TearDown() override
    {
        if (m_loaded)
            instruments_free();
        *gl_light_table() = GlLightTable {};
        MainWindowFixture::TearDown();
    }

    // The program's own instrument models and lights, as start-up reads
    // them, for a program that has not read them by itself.
    void instruments()
    {
        if (instruments_scene(INSTRUMENT_COMPASSES) && gl_light_table()->lights[0].enabled)
            return;
        const QByteArray compasses = resource("compasses.xml"), missing = resource("model-not-found.xml"),
                         ruler = resource("ruler.xml"), draft = resource("draft.xml"),
                         protractor = resource("protractor.xml"), shadow = resource("distributor.xml"),
                         lights = resource("lights.xml");
        instruments_load(compasses.constData(), size_t(compasses.size()), missing.constData(), size_t(missing.size()),
            ruler.constData(), size_t(ruler.size()), draft.constData(), size_t(draft.size()), protractor.constData(),
            size_t(protractor.size()), shadow.constData(), size_t(shadow.size()), lights.constData(),
            size_t(lights.size()));
        m_loaded = true;
        ASSERT_NE(instruments_scene(INSTRUMENT_COMPASSES), nullptr);
        ASSERT_EQ(instruments_scene(INSTRUMENT_COMPASSES)->object_count, 13u);
    }


    QImage frame()
    {
        GraphicView* view = m_window->view();
        view->updateGL();
        return view->grabFrameBuffer();
    }

    bool m_loaded = false;
};

int difference(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
}

TEST_F(CompassWindowTest, ClickOnAPointAndMoveShowTheCompassBetweenThem)
{
    openWindow();
    instruments();
    enter(obj_create_freepoint(figure()->objects, -2, 0));
    obj_list_recompute_all(figure()->objects, nullptr);
    // Tilted, so that the legs stand up from the page in the frame.
    ASSERT_EQ(page_set_elevation_locked(core(), 0), 1);
    ASSERT_EQ(page_set_elevation(core(), 50), 1);
    // The tool's tooltip beside the pointer would count as the compass.
    ASSERT_EQ(doc_set_displaytooltip_mode(core(), 0), 1);
    m_window->document()->selectTool(QStringLiteral("virtual_compass_tool"), false);
    QApplication::processEvents();
    const QImage before = frame();
    ASSERT_FALSE(before.isNull());

    const QPoint needle = widgetPixel({-2, 0}), pencil = widgetPixel({2, 0});
    click(needle);
    move(pencil);
    QApplication::processEvents();
    const QImage after = frame();
    ASSERT_FALSE(after.isNull());

    // Above the needle, above the pencil and over the middle of the spread
    // the compass's parts now stand; far to the side the page is bare.
    const double ratio = after.width() / double(m_window->view()->width());
    auto changed = [&](int x0, int x1, int y0, int y1) {
        int n = 0;
        for (int y = std::max(0, int(y0 * ratio)); y < std::min(after.height(), int(y1 * ratio)); ++y)
            for (int x = std::max(0, int(x0 * ratio)); x < std::min(after.width(), int(x1 * ratio)); ++x)
                n += difference(before.pixel(x, y), after.pixel(x, y)) > 60;
        return n;
    };
    const int top = needle.y() - 250, middle = (needle.x() + pencil.x()) / 2;
    EXPECT_GT(changed(needle.x() - 15, needle.x() + 15, top, needle.y() - 8), 20) << "over the needle";
    EXPECT_GT(changed(pencil.x() - 15, pencil.x() + 15, top, pencil.y() + 5), 20) << "over the pencil";
    EXPECT_GT(changed(middle - 40, middle + 40, top, needle.y() - 40), 20) << "the head between them";
    int dark = 0;
    for (int y = std::max(0, int((needle.y() - 120) * ratio)); y < std::min(after.height(), int((needle.y() + 40) * ratio)); ++y)
        for (int x = int((pencil.x() + 150) * ratio); x < std::min(after.width(), int((pencil.x() + 250) * ratio)); ++x)
            dark += qRed(after.pixel(x, y)) < 200;
    EXPECT_EQ(dark, 0) << "nothing beside it: the compass moved away from where it stood closed";
}

// With the set-square tool and no line under the pointer, the set square
// lies translucent on the page from the pointer: its model's faces tint the
// page blue there, and nowhere left of it.
TEST_F(CompassWindowTest, SetSquareToolShowsItsTranslucentModelAtThePointer)
{
    openWindow();
    instruments();
    m_window->document()->selectTool(QStringLiteral("virtual_triangle_draft_tool"), false);
    QApplication::processEvents();
    const QImage before = frame();
    const QPoint pointer = widgetPixel({-4, 2});
    move(pointer);
    QApplication::processEvents();
    const QImage after = frame();
    ASSERT_FALSE(after.isNull());
    const double ratio = after.width() / double(m_window->view()->width());
    auto tinted = [&](int x0, int x1, int y0, int y1) {
        int n = 0;
        for (int y = std::max(0, int(y0 * ratio)); y < std::min(after.height(), int(y1 * ratio)); ++y)
            for (int x = std::max(0, int(x0 * ratio)); x < std::min(after.width(), int(x1 * ratio)); ++x) {
                const QRgb p = after.pixel(x, y), q = before.pixel(x, y);
                n += qBlue(p) - qRed(p) >= 2 && qBlue(q) - qRed(q) < 2;
            }
        return n;
    };
    // The set square spreads right of the pointer and down the page; the
    // shiny flush of pass 1 lights its faces almost white, so the tint is
    // slight.
    EXPECT_GT(tinted(pointer.x() + 20, pointer.x() + 200, pointer.y() + 20, pointer.y() + 100), 3000)
        << "the set square's faces beside the pointer";
    EXPECT_EQ(tinted(pointer.x() - 300, pointer.x() - 200, pointer.y() - 40, pointer.y() + 40), 0)
        << "nothing left of it";
}

TEST_F(CompassWindowTest, SphereInATiltedViewShowsLitShadedFaces)
{
    openWindow();
    instruments();
    ObjectList* list = figure()->objects;
    FigObject* sphere = enter(obj_create_sphere_pt_nb(list, enter(obj_create_freepoint(list, 0, 0)),
        enter(obj_create_freenumber(list, 3))));
    ObjectStyle style {};
    obj_get_style(sphere, &style);
    style.filled = 1;
    style.fillcolor[0] = 0.8;
    style.fillcolor[1] = 0.3;
    style.fillcolor[2] = 0.2;
    style.fillcolor[3] = 1;
    obj_set_style(sphere, &style);
    figure()->draw_order.order_valid = 0;
    obj_list_recompute_all(list, nullptr);
    ASSERT_EQ(page_set_elevation_locked(core(), 0), 1);
    ASSERT_EQ(page_set_elevation(core(), 45), 1);
    const QImage seen = frame();
    ASSERT_FALSE(seen.isNull());

    // Along the middle row of the red disc in the frame: the fill's red
    // everywhere, brighter where the surface faces the lights than at its
    // rim.
    auto red = [](QRgb p) { return qRed(p) > qGreen(p) + 40 && qRed(p) > qBlue(p) + 40; };
    int top = -1, bottom = -1;
    for (int y = 0; y < seen.height(); ++y)
        for (int x = 0; x < seen.width(); x += 2)
            if (red(seen.pixel(x, y))) {
                top = top < 0 ? y : top;
                bottom = y;
                break;
            }
    ASSERT_GT(bottom - top, 20) << "the sphere shows";
    const int row = (top + bottom) / 2;
    int brightest = 0, darkest = 255 * 3, reds = 0;
    for (int x = 0; x < seen.width(); ++x) {
        const QRgb p = seen.pixel(x, row);
        if (!red(p))
            continue;
        const int sum = qRed(p) + qGreen(p) + qBlue(p);
        brightest = std::max(brightest, sum);
        darkest = std::min(darkest, sum);
        ++reds;
    }
    EXPECT_GT(reds, 20);
    EXPECT_GT(brightest - darkest, 100) << "shaded by the lights, not flat";
}

}  // namespace
