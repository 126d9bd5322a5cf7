// A page with solids, a filled polygon, a question and a table, opened in
// the real main window and tilted as a user would: the frame shows the
// translucent sphere blended over the opaque cylinder under it, the
// polygon's fill, the question's answer boxes and the table's grid lines
// where the view puts them.
#include <QImage>

#include <cmath>

#include "main_window_fixture.h"
#include <gtest/gtest.h>

#include "document/pages.h"
#include "kernel/dispatch.h"
#include "kernel/figure_layers.h"
#include "kernel/figure_state.h"
#include "kernel/polygon_constructors.h"
#include "kernel/style_defaults.h"
#include "render/draw_slots.h"
#include "kernel/constructors.h"
#include "kernel/kinds/circle.h"
#include "kernel/kinds/roundsolid.h"
#include "kernel/number_constructors.h"
#include "kernel/object_list.h"
#include "kernel/setters.h"
#include "kernel/style_access.h"
#include "objects/mcq_kind.h"
#include "objects/table_kind.h"
#include "render/gl_camera.h"

namespace {

// The three lights of the shipped light description, which the view does
// not read yet.
void shipped_lights(void)
{
    GlLightTable* t = gl_light_table();
    *t = GlLightTable{};
    t->lights[0] = GlLight{1, 1, 1, {0, 0, 0}, {0, 0, 0}, {37, 37, 37}, {176, 176, 176}, {0, 0, 0}, {1, 0, 0}};
    t->lights[1] = GlLight{1, 0, 1, {0, 0, 100000}, {0, 0, -1}, {0, 0, 0}, {147, 147, 147}, {0, 0, 0}, {1, 0, 0}};
    t->lights[2] = GlLight{1, 0, 1, {-7888, -5731, -2221}, {0.788808, 0.573107, 0.222105}, {0, 0, 0}, {60, 60, 60},
                           {0, 0, 0}, {1, 0, 0}};
    t->material_specular[0] = t->material_specular[1] = t->material_specular[2] = 255;
    t->shininess = 56;
}

class SolidWindowTest : public MainWindowFixture {
protected:
    void TearDown() override
    {
        *gl_light_table() = GlLightTable{};
        MainWindowFixture::TearDown();
    }

    FigObject* place(FigObject* obj, double r, double g, double b, double fill_alpha)
    {
        enter(obj);
        ObjectStyle style{};
        obj_get_style(obj, &style);
        style.filled = 1;
        style.fillcolor[0] = r;
        style.fillcolor[1] = g;
        style.fillcolor[2] = b;
        style.fillcolor[3] = fill_alpha;
        obj_set_style(obj, &style);
        return obj;
    }
    FigObject* point(double x, double y) { return enter(obj_create_freepoint(figure()->objects, x, y)); }
    FigObject* number(double v) { return enter(obj_create_freenumber(figure()->objects, v)); }

    static int channel(QRgb p, int k) { return k == 0 ? qRed(p) : k == 1 ? qGreen(p) : qBlue(p); }
};

TEST_F(SolidWindowTest, TiltedPageShowsTheSphereBlendAndTheTableGrid)
{
    openWindow();
    shipped_lights();
    ObjectList* list = figure()->objects;
    // An opaque green cylinder, wide and low, under a translucent red
    // sphere on the same centre.
    FigObject* base = enter(obj_create_circle1pt(list, point(-3, 0)));
    obj_set_circle_radius(base, 0, 2.5);
    place(obj_create_cylinder_cc_nb(list, base, number(0.3)), 0.2, 0.6, 0.2, 1);
    place(obj_create_sphere_pt_nb(list, point(-3, 0), number(2)), 0.9, 0.2, 0.2, 0.4);
    FigObject* corners[3] = {point(1, -4), point(4, -4), point(2.5, -2)};
    place(obj_create_polygon(list, 3, corners), 0.1, 0.2, 0.9, 1);
    FigObject* question = enter(obj_create_freemcq(list));
    ASSERT_EQ(obj_set_mcq_from_text(question, "config(type=\"single\");question(text=\"Which?\");"
                                              "response(text=\"one\");response(text=\"two\");"),
              1);
    const Vec2 question_corner{-8, 5};
    ASSERT_EQ(obj_set_mcq_position(question, &question_corner), 1);
    FigObject* table = obj_create_freecellarray(list);
    place(table, 1, 1, 1, 0);
    const Vec2 corner{1, 4};
    obj_set_cellarray_position(table, &corner);
    obj_set_cellarray_size(table, 5, 3);
    figure()->draw_order.order_valid = 0;
    obj_list_recompute_all(list, nullptr);

    ASSERT_EQ(page_set_elevation_locked(core(), 0), 1);
    ASSERT_EQ(page_set_elevation(core(), 60), 1);
    GraphicView* view = m_window->view();
    view->updateGL();
    const QImage frame = view->grabFrameBuffer();
    ASSERT_FALSE(frame.isNull());

    // The sphere's centre, as the camera of the frame just drawn projects
    // it: its half height above the page under the centre point.
    Vec2 centre{};
    ASSERT_TRUE(fig_world_point_to_screen(-3, 0, figure(), &centre));
    const double rho = fig_view_length(figure(), 1);
    Vec3 ndc{};
    const Vec3 page{centre.x, centre.y, rho};
    ASSERT_EQ(gl_project_point(&page, &ndc), 1);
    const GlView* cam = gl_view();
    const double ratio = frame.width() / cam->viewport_width;
    const QPoint at(int((ndc.x + 1) / 2 * cam->viewport_width * ratio),
                    int((1 - ndc.y) / 2 * cam->viewport_height * ratio));
    const QRgb seen = frame.pixel(at);
    // Red over green: the blend keeps more red than the cylinder alone
    // and more green than the sphere alone.
    const Vec3 beside_page{centre.x + 2 * rho, centre.y, fig_view_length(figure(), 0.3)};
    Vec3 beside{};
    ASSERT_EQ(gl_project_point(&beside_page, &beside), 1);
    const QRgb cylinder = frame.pixel(int((beside.x + 1) / 2 * cam->viewport_width * ratio),
                                      int((1 - beside.y) / 2 * cam->viewport_height * ratio));
    EXPECT_GT(qGreen(cylinder), qRed(cylinder) + 40) << "the cylinder's top is green";
    EXPECT_GT(qRed(seen), qRed(cylinder) + 30) << "the sphere's red lies over it";
    EXPECT_GT(qGreen(seen), qBlue(seen) + 20) << "the cylinder's green shows through";

    // The table's grid: the line between its first and second column,
    // halfway down the table, where the view puts it.
    TableCellRect cell{};
    ASSERT_EQ(table_cell_rect(table, 1, 1, &cell), 1);
    const QPoint line = widgetPixel({cell.visible[0], (cell.visible[1] + cell.visible[3]) / 2});
    int darkest = 255;
    for (int dx = -2; dx <= 2; ++dx)
        darkest = std::min(darkest, qRed(frame.pixel(line.x() + dx, line.y())));
    EXPECT_LT(darkest, 225) << "a grid line at the column boundary";
    const QPoint inside = widgetPixel({(cell.visible[0] + cell.visible[2]) / 2, (cell.visible[1] + cell.visible[3]) / 2});
    EXPECT_GT(qRed(frame.pixel(inside)), 235) << "the cell itself stays light";

    // Each answer's radio button, drawn flat over the tilted page where the
    // view puts the question: its dark rim shows around the box's centre.
    int32_t count = 0;
    const McqArea* areas = obj_get_mcq_areas(question, &count);
    int boxes = 0;
    for (int32_t i = 0; areas && i < count; ++i) {
        if (areas[i].kind != MCQ_AREA_BOX)
            continue;
        ++boxes;
        const QPoint centre = widgetPixel({(areas[i].left + areas[i].right) / 2, (areas[i].top + areas[i].bottom) / 2});
        int rim = 0;
        for (int y = centre.y() - 10; y <= centre.y() + 10; ++y)
            for (int x = centre.x() - 10; x <= centre.x() + 10; ++x) {
                const QRgb p = frame.valid(x, y) ? frame.pixel(x, y) : qRgb(255, 255, 255);
                rim += std::abs(qRed(p) - 0x4a) <= 40 && std::abs(qGreen(p) - 0x5a) <= 40 && std::abs(qBlue(p) - 0x78) <= 40;
            }
        EXPECT_GT(rim, 10) << "answer " << areas[i].answer_index;
    }
    EXPECT_EQ(boxes, 2);
}

}  // namespace
