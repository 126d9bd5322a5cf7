// Solids in a view tilted to 60°: the pick along the pointer's ray and the
// height handle pulled through the document's pointer entries.
#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <string>
#include <vector>

#include "document/doc_hooks.h"
#include "document/pages.h"
#include "engine/construction/construction_fixture.h"
#include "document/fig_text.h"
#include "kernel/figure_pick.h"
#include "kernel/kinds/roundsolid.h"
#include "kernel/number_value.h"
#include "kernel/util.h"

namespace {

class TiltedViewTest : public ConstructionDocTest {
protected:
    void SetUp() override
    {
        ConstructionDocTest::SetUp();
        ASSERT_EQ(1, page_set_elevation(doc.get(), 60));
        ASSERT_EQ(1, page_set_azimuth(doc.get(), 20));
    }
    // Reads the records as the document reads a pasted figure.
    void read(const std::string& records)
    {
        const std::string text = "<rn_figure version=\"1.0.1.240\" format=\"1.0\">" + records + "</rn_figure>";
        FigureReadRequest request = {};
        request.put_on_active_layer = 1;
        ASSERT_EQ(1, fig_merge_text(&request, fig, static_cast<int32_t>(text.size()), text.data()));
        fig_read_request_free(&request);
        obj_list_recompute_all(fig->objects, nullptr);
        doc_clear_history(doc.get());
    }
    FigObject* at(int32_t serial)
    {
        int32_t i = 1;
        for (FigObject* obj = fig->objects->first; obj; obj = obj->next, ++i)
            if (i == serial)
                return obj;
        return nullptr;
    }
    // The figure's screen pixel where the point (x, y, z) is seen, rounded.
    Vec2 seen(double x, double y, double z)
    {
        Vec2 screen{}, out{};
        EXPECT_EQ(1, fig_world_point_to_screen(x, y, fig, &screen));
        EXPECT_EQ(1, doc_hook_project(fig, screen.x, screen.y, z * fig->zoom * fig->px_per_unit_x, &out.x, &out.y));
        return Vec2{std::round(out.x), std::round(out.y)};
    }
    // Points the figure at the pixel and picks there.
    std::vector<FigObject*> pick_at(const Vec2& pixel, PickQuery* query)
    {
        Vec2 ground{};
        EXPECT_EQ(1, fig_pointer_to_plane(&ground.x, pixel.x, pixel.y, 1, fig, &ground.y));
        Vec2 world{};
        EXPECT_EQ(1, fig_screen_point_to_world(ground.x, ground.y, fig, &world));
        *query = PickQuery{};
        query->point = &world;
        query->mode = PICK_OUTLINES;
        int32_t count = 0;
        FigObject** items = nullptr;
        EXPECT_EQ(1, fig_pick_objects(fig, query, &count, &items, 0));
        std::vector<FigObject*> out(items, items + count);
        mem_free(items);
        query->point = nullptr;
        return out;
    }
    double number_value(int32_t serial)
    {
        double v = -1;
        EXPECT_EQ(1, obj_get_value(at(serial), &v));
        return v;
    }
};

// A cylinder (4) on the circle of radius 1 about the origin, height 2 (serial
// 3); behind it, seen from the viewer, a sphere (6) of diameter 2 at (0, 6)
// and a cone (8) at (-5, 0).
const char* kScene =
    "k00(1,0,0);k20(2,1,1);k26(3,2);kz3(4,2,3);k00(5,0,6);kz5(6,5,3);k00(7,-5,0);kz4(8,2,3);";

}  // namespace

TEST_F(TiltedViewTest, PickAlongTheRayAnswersTheNearestSolidAndItsPart)
{
    read(kScene);
    const struct {
        const char* what;
        Vec3 point;
        int32_t serial;
        int32_t part, index;
    } cases[] = {
        {"cylinder's top rim", {0.95, 0.0, 2.0}, 4, CYLINDER_HIT_RIM, 1},
        {"cylinder's top disc", {0.0, 0.0, 2.0}, 4, CYLINDER_HIT_DISC, 1},
        {"sphere's top", {0.0, 6.0, 2.0}, 6, SPHERE_HIT_POLE, 1},
        {"sphere's side", {0.0, 6.0 - 1.0, 1.0}, 6, SPHERE_HIT_SURFACE, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PickQuery query{};
        std::vector<FigObject*> picked = pick_at(seen(c.point.x, c.point.y, c.point.z), &query);
        ASSERT_FALSE(picked.empty());
        EXPECT_EQ(at(c.serial), picked[0]);
        EXPECT_EQ(at(c.serial), query.part_object);
        EXPECT_EQ(c.part, query.part_code);
        EXPECT_EQ(c.index, query.part_index);
        EXPECT_NEAR(c.point.z, query.hit_point[2], 0.2);
    }
    // Straight down from above the view, nothing but the page: no solid.
    PickQuery query{};
    std::vector<FigObject*> none = pick_at(seen(4.0, -4.0, 0.0), &query);
    EXPECT_EQ(0, query.part_code);
    for (FigObject* obj : none)
        EXPECT_FALSE(obj_is_3d(obj));
}

TEST_F(TiltedViewTest, PullingTheTopRimChangesTheFreeHeightInOneUndoStep)
{
    read(kScene);
    use("pointer_tool");
    const Vec2 rim = seen(0.95, 0.0, 2.0);
    const int32_t x = int32_t(rim.x), y = int32_t(rim.y);
    // The first step as every later one: undo gives the text back.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        const std::string before = figure_text(doc.get());
        doc_pointer_move(doc.get(), 0, 0, x, y);
        ASSERT_TRUE(doc_pointer_press(doc.get(), 1, 0, x, y));
        doc_pointer_move(doc.get(), 1, 0, x, y - 20);
        doc_pointer_move(doc.get(), 1, 0, x, y - 40);
        const double raised = number_value(3);
        EXPECT_GT(raised, 2.0);
        // Far the other way the height stops at 0.
        doc_pointer_move(doc.get(), 1, 0, x, y + 400);
        EXPECT_EQ(0.0, number_value(3));
        doc_pointer_move(doc.get(), 1, 0, x, y - 40);
        EXPECT_DOUBLE_EQ(raised, number_value(3));
        ASSERT_TRUE(doc_pointer_release(doc.get(), 1, 0, x, y - 40));
        double radius = 0, height = 0;
        Vec2 centre{};
        ASSERT_EQ(1, obj_get_round_solid(at(4), &centre, &radius, &height));
        EXPECT_DOUBLE_EQ(raised, height);
        EXPECT_EQ(1, undo_depth());
        ASSERT_EQ(1, doc_undo(doc.get()));
        EXPECT_DOUBLE_EQ(2.0, number_value(3));
        EXPECT_EQ(before, figure_text(doc.get()));
        doc_clear_history(doc.get());
    }
}

TEST_F(TiltedViewTest, RectangleWithTheAreaTestTakesSolidsAsTheViewShowsThem)
{
    read("k00(1,0,0);k20(2,1,1);k26(3,6);kz3(4,2,3);k00(5,0,3);k00(6,1,3);k00(7,0,4);k24(8,5,6,7);kz0(9,8,3);");
    Vec2 screen{}, top{};
    ASSERT_EQ(1, fig_world_point_to_screen(0, 0, fig, &screen));
    // Where the view shows a point of the cylinder's top rim, far from its
    // base.
    ASSERT_EQ(1, fig_project_point3(1, 0, 6, &top, fig));
    ASSERT_GT(std::hypot(top.x, top.y), 2.5);
    const double rect[4] = {top.x - 0.3, top.y - 0.3, top.x + 0.3, top.y + 0.3};
    for (int area_test : {0, 1}) {
        SCOPED_TRACE(area_test);
        PickQuery query{};
        query.rect = rect;
        query.mode = PICK_OUTLINES;
        int32_t count = 0;
        FigObject** items = nullptr;
        ASSERT_EQ(1, fig_pick_objects(fig, &query, &count, &items, area_test));
        std::vector<FigObject*> picked(items, items + count);
        mem_free(items);
        EXPECT_EQ(area_test == 1, std::find(picked.begin(), picked.end(), at(4)) != picked.end());
    }
    // The prism's faces as the view shows them; nothing where none is.
    const WorldRect far{20, 20, 21, 21};
    EXPECT_EQ(0, fig_mesh_meets_rect(fig, at(9), &far));
    EXPECT_EQ(0, fig_round_solid_meets_rect(fig, at(4), &far));
    Vec2 prism_top{};
    ASSERT_EQ(1, fig_project_point3(0.5, 3, 6, &prism_top, fig));
    const WorldRect on_top{prism_top.x - 0.1, prism_top.y - 0.1, prism_top.x + 0.1, prism_top.y + 0.1};
    EXPECT_EQ(1, fig_mesh_meets_rect(fig, at(9), &on_top));
    Vec2 quad[4];
    ASSERT_EQ(1, fig_pick_quad_in_view(fig, &far, quad));
}
