// vkd as a user starts it: its instrument models and lights come with it,
// so a sphere on a tilted page shows lit, shaded faces from the first
// frame, without the test setting a light.
#include <QImage>

#include <algorithm>

#include "main_window_fixture.h"
#include <gtest/gtest.h>

#include "document/pages.h"
#include "kernel/constructors.h"
#include "kernel/figure_layers.h"
#include "kernel/figure_state.h"
#include "kernel/kinds/roundsolid.h"
#include "kernel/number_constructors.h"
#include "kernel/object_list.h"
#include "kernel/setters.h"
#include "kernel/style_access.h"
#include "kernel/style_defaults.h"
#include "render/gl_camera.h"
#include "render/instrument_models.h"
#include "render/model_scene.h"

namespace {

class LitStartWindowTest : public MainWindowFixture {
protected:
};

TEST_F(LitStartWindowTest, ASphereOnATiltedPageShowsShadedFaces)
{
    // Nothing left from an earlier test: what lights the frame is what the
    // start-up loaded.
    instruments_free();
    *gl_light_table() = GlLightTable{};
    openWindow();
    ASSERT_NE(instruments_scene(INSTRUMENT_COMPASSES), nullptr);
    EXPECT_EQ(instruments_scene(INSTRUMENT_COMPASSES)->object_count, 13u);
    EXPECT_EQ(gl_light_table()->lights[0].enabled, 1);

    ObjectList* list = figure()->objects;
    FigObject* sphere =
        enter(obj_create_sphere_pt_nb(list, enter(obj_create_freepoint(list, 0, 0)),
                                      enter(obj_create_freenumber(list, 3))));
    ObjectStyle style{};
    obj_get_style(sphere, &style);
    style.filled = 1;
    style.fillcolor[0] = 0.9;
    style.fillcolor[1] = 0.2;
    style.fillcolor[2] = 0.2;
    style.fillcolor[3] = 1;
    obj_set_style(sphere, &style);
    figure()->draw_order.order_valid = 0;
    obj_list_recompute_all(list, nullptr);
    ASSERT_EQ(page_set_elevation_locked(core(), 0), 1);
    ASSERT_EQ(page_set_elevation(core(), 50), 1);
    GraphicView* view = m_window->view();
    view->updateGL();
    const QImage frame = view->grabFrameBuffer();
    ASSERT_FALSE(frame.isNull());

    // Across the sphere's red disc, through the middle of its extent on the
    // screen: the shading runs from a lit side to a darker one.
    const double ratio = frame.width() / double(view->width());
    const QPoint foot = widgetPixel({0, 0});
    int brightest = 0, darkest = 255, red = 0;
    for (int dy = -150; dy <= 150; dy += 3) {
        for (int dx = -150; dx <= 150; dx += 3) {
            const int x = int((foot.x() + dx) * ratio), y = int((foot.y() + dy) * ratio);
            if (x < 0 || y < 0 || x >= frame.width() || y >= frame.height())
                continue;
            const QRgb p = frame.pixel(x, y);
            if (qRed(p) > qGreen(p) + 25 && qRed(p) > qBlue(p) + 25) {
                ++red;
                brightest = std::max(brightest, qRed(p));
                darkest = std::min(darkest, qRed(p));
            }
        }
    }
    EXPECT_GT(red, 50) << "the sphere shows";
    EXPECT_GT(brightest, 150) << "lit";
    EXPECT_GT(brightest - darkest, 40) << "shaded, not flat";
}

} // namespace
