// A 3D model imported from a 3DS file and placed on a page, clicked in the
// real main window with the page tilted: the click on the model's faces
// selects it, clicks over its empty box beyond its footprint do not.
#include <gtest/gtest.h>

#include "engine/tds/tds_fixture.h"
#include "main_window_fixture.h"

#include "document/media_store.h"
#include "document/pages.h"
#include "kernel/figure_context.h"
#include "kernel/figure_layers.h"
#include "kernel/figure_state.h"
#include "kernel/kinds/model3.h"
#include "kernel/object_list.h"
#include "kernel/setters.h"
#include "kernel/style_defaults.h"
#include "render/draw_slots.h"
#include "render/gl_camera.h"
#include "render/model_scene.h"

using namespace tds_test;

namespace {

class ModelPickWindowTest : public MainWindowFixture {
protected:
    // A small tetrahedron low in the middle of a box that two lone vertices
    // stretch to twice its width and height, placed 4 × 4 × 4 at the origin.
    FigObject* placeModel()
    {
        const std::string bytes =
            file_of({object("bounds", {mesh({vertices({{-1, -1, 0}, {1, 1, 2}})})}),
                     object("tetra", {mesh({vertices({{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0, 0.5f, 0}, {0, 0, 1}}),
                                            faces({{0, 2, 1}, {0, 1, 3}, {1, 2, 3}, {2, 0, 3}})})})});
        char name[MEDIA_NAME_SIZE];
        EXPECT_EQ(media_import_3ds(core(), "tetra.3ds", MEDIA_USE_OBJECTS, int32_t(bytes.size()),
                                   reinterpret_cast<const unsigned char*>(bytes.data()), name, 0, nullptr),
                  1);
        FigObject* model = obj_create_freemodel3(figure()->objects);
        EXPECT_NE(model, nullptr);
        int32_t layer = 0;
        if (fig_get_active_layer(figure(), &layer))
            obj_add_layer(model, layer);
        fig_register_object(model, figure());
        fig_apply_default_style(figure(), model);
        const Vec2 centre{0, 0};
        EXPECT_EQ(obj_set_model3_file(model, name), 1);
        EXPECT_EQ(obj_set_model3_size(model, 4, 4), 1);
        EXPECT_EQ(obj_set_model3_depth(model, 4), 1);
        EXPECT_EQ(obj_set_model3_position(model, &centre, 0), 1);
        figure()->draw_order.order_valid = 0;
        obj_list_recompute_all(figure()->objects, nullptr);
        m_scene = media_get_model(core(), name);
        EXPECT_NE(m_scene, nullptr);
        return model;
    }
    // The view's pixel showing the scene point (x, y, z) of the placed
    // model, under the camera of the frame last drawn.
    QPoint seen(FigObject* model, double x, double y, double z)
    {
        Vec2 quad[4];
        double depth = 0;
        EXPECT_EQ(obj_get_model3_corners(model, quad, &depth), 1);
        ModelPlacement placement;
        for (int i = 0; i < 4; ++i) {
            placement.corners[i][0] = quad[i].x;
            placement.corners[i][1] = quad[i].y;
        }
        Vec3 origin{}, ax{}, ay{}, az{};
        scene_frame(&placement, &origin, depth, &ax, &ay, &az, m_scene);
        const Vec3 world{origin.x + x * ax.x + y * ay.x + z * az.x, origin.y + x * ax.y + y * ay.y + z * az.y,
                         origin.z + x * ax.z + y * ay.z + z * az.z};
        Vec2 page{};
        EXPECT_TRUE(fig_world_point_to_screen(world.x, world.y, figure(), &page));
        const Vec3 lifted{page.x, page.y, fig_view_length(figure(), world.z)};
        Vec3 ndc{};
        EXPECT_EQ(gl_project_point(&lifted, &ndc), 1);
        const GlView* cam = gl_view();
        return QPoint(int(std::lround((ndc.x + 1) / 2 * cam->viewport_width)),
                      int(std::lround((1 - ndc.y) / 2 * cam->viewport_height)));
    }
    const ModelScene* m_scene = nullptr;
};

} // namespace

TEST_F(ModelPickWindowTest, AClickOnTheModelsFacesInATiltedViewSelectsIt)
{
    openWindow();
    FigObject* model = placeModel();
    ASSERT_EQ(page_set_elevation_locked(core(), 0), 1);
    ASSERT_EQ(page_set_elevation(core(), 60), 1);
    ASSERT_EQ(page_set_azimuth(core(), 20), 1);
    GraphicView* view = m_window->view();
    view->updateGL();

    // Over the corners of the box's empty top: the box alone would take
    // every one; the model's faces leave those whose page point lies
    // beyond its footprint.
    int missed = 0;
    for (const double x : {-0.95, 0.95}) {
        for (const double y : {-0.95, 0.95}) {
            click(seen(model, x, y, 1.95));
            missed += obj_is_selected(figure(), model) ? 0 : 1;
        }
    }
    EXPECT_GT(missed, 0);
    click(seen(model, 0, -0.1, 0.3));
    EXPECT_TRUE(obj_is_selected(figure(), model));
}
