// A small figure drawn through the whole chain (the view's drawing table,
// its adapters, the five passes and the per-kind drawing) into a recording
// host, compared line by line with golden logs under tests/data/render/.
//
// The logs change only on purpose: run the test with VKD_UPDATE_GOLDEN=1 to
// rewrite them, then read the difference before committing it.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "document/doc_lifecycle.h"
#include "document/doc_properties.h"
#include "document/draw_callbacks.h"
#include "document/page_layers.h"
#include "formats/res_catalog.h"
#include "kernel/constructors.h"
#include "kernel/figure.h"
#include "kernel/figure_state.h"
#include "kernel/frame_constructors.h"
#include "kernel/graph.h"
#include "kernel/object_list.h"
#include "kernel/kinds/coordsys.h"
#include "kernel/kinds/grid.h"
#include "kernel/setters.h"
#include "kernel/style.h"
#include "support/recording_host.h"

namespace {

std::string golden_path(const char* name)
{
    return std::string(VKD_TEST_DATA_DIR) + "/render/" + name;
}

std::string read_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Compares with the golden log, or rewrites it under the explicit switch.
void expect_golden(const std::string& log, const char* name)
{
    const std::string path = golden_path(name);
    const char* update = std::getenv("VKD_UPDATE_GOLDEN");
    if (update && std::string(update) == "1") {
        std::ofstream(path, std::ios::binary) << log;
        return;
    }
    const std::string want = read_file(path);
    ASSERT_FALSE(want.empty()) << "missing golden log " << path << " (VKD_UPDATE_GOLDEN=1 writes it)";
    if (log == want)
        return;
    std::istringstream a(log), b(want);
    std::string la, lb;
    for (int line = 1;; ++line) {
        bool ha = static_cast<bool>(std::getline(a, la));
        bool hb = static_cast<bool>(std::getline(b, lb));
        if (!ha && !hb)
            break;
        if (!ha || !hb || la != lb) {
            ADD_FAILURE() << name << " differs first at line " << line << "\n  drawn:  " << (ha ? la : "(end)")
                          << "\n  golden: " << (hb ? lb : "(end)");
            return;
        }
    }
}

ObjectStyle style_of(int32_t shape, double r, double g, double b, double a, double pen, int32_t filled = 0)
{
    ObjectStyle s;
    objstyle_init(&s);
    s.pointshape = shape;
    s.pencolor[0] = r;
    s.pencolor[1] = g;
    s.pencolor[2] = b;
    s.pencolor[3] = a;
    s.pensize = pen;
    s.filled = filled;
    if (filled) {
        s.fillcolor[0] = 1.0;
        s.fillcolor[1] = 0.8;
        s.fillcolor[2] = 0.2;
        s.fillcolor[3] = 0.6;
    }
    return s;
}

class RenderGolden : public ::testing::Test {
protected:
    void SetUp() override
    {
        doc = doc_create(DOC_PROFILE_CREATOR);
        ASSERT_NE(doc, nullptr);
        fig = doc->figure;
        layer = doc_current_layer(doc);
        ASSERT_GT(layer, 0);
        fig->screen_origin_x = 400;
        fig->screen_origin_y = 300;
        fig->view_width = 800;
        fig->view_height = 600;
        build();
        table = draw_callbacks_new();
        ASSERT_NE(table, nullptr);
        FigDrawEntry slots[DRAW_SLOT_COUNT];
        // The usual host has no circle slot: circles arrive as polylines.
        host.host_table(slots, uint64_t{1} << DRAW_CIRCLE);
        ASSERT_EQ(draw_callbacks_init(table, slots), 1);
        ASSERT_EQ(draw_callbacks_set_document(table, doc), 1);
        ASSERT_EQ(draw_callbacks_set_scale(table, 37.8, 37.8), 1);
    }
    void TearDown() override
    {
        draw_callbacks_free(table);
        doc_delete(doc);
    }

    FigObject* placed(FigObject* obj, const ObjectStyle& style)
    {
        EXPECT_NE(obj, nullptr);
        if (!obj)
            return nullptr;
        obj_add_layer(obj, layer);
        obj_set_style(obj, &style);
        fig_register_object(obj, fig);
        return obj;
    }
    FigObject* point(double x, double y, int32_t shape)
    {
        return placed(obj_create_freepoint(fig->objects, x, y), style_of(shape, 0.1, 0.1, 0.6, 1, 1));
    }

    void build()
    {
        ObjectList* list = fig->objects;
        const ObjectStyle black = style_of(3, 0, 0, 0, 1, 1);
        // A coordinate system with its grid and both axes.
        FigObject* origin = point(-6, -4, 1);
        FigObject* cs = placed(obj_create_coordsystem_1pt(list, origin), black);
        FigObject* grid = placed(obj_create_grid(list, cs), black);
        Vec2 top_left{-8, -1};
        obj_set_grid_position_data(grid, &top_left);
        obj_set_grid_size_data(grid, 5, 4, 0);
        ObjectStyle grid_style = style_of(0, 0.7, 0.7, 0.7, 1, 1);
        grid_style.hasgridlines = 1;
        obj_set_style(grid, &grid_style);
        FigObject* x_axis = placed(obj_create_axis(list, cs, 0), black);
        placed(obj_create_axis(list, cs, 1), black);
        // A point on an axis lies in the system, which clips it to its grid.
        placed(obj_create_pointon(list, x_axis), style_of(2, 0.5, 0, 0.5, 1, 1));

        // Points of several shapes, a segment, a line and a ray.
        FigObject* a = point(-2, 2, 2);
        FigObject* b = point(1, 3, 5);
        FigObject* c = point(2, -1, 7);
        FigObject* d = point(4, 0, 8);
        segment = placed(obj_create_segment(list, a, b), style_of(0, 0.8, 0.1, 0.1, 1, 2));
        placed(obj_create_line2pts(list, b, c), style_of(0, 0, 0.5, 0, 1, 1));
        placed(obj_create_ray2pts(list, c, d), style_of(0, 0, 0, 0.8, 1, 3));
        // A vector, a circle with a translucent pen, an arc and a filled circle.
        FigObject* e = point(5, 3, 4);
        placed(obj_create_vector2pts(list, d, e), black);
        FigObject* centre = point(-3, -1, 6);
        placed(obj_create_circle2pts(list, centre, a), style_of(0, 0.2, 0.2, 0.9, 0.4, 2));
        FigObject* f = point(6, -2, 3);
        FigObject* g = point(7, -3, 3);
        placed(obj_create_arccircle(list, e, f, g), black);
        FigObject* h = point(-7, 5, 3);
        FigObject* k = point(-6, 5, 3);
        placed(obj_create_circle2pts(list, h, k), style_of(0, 0, 0, 0, 1, 1, 1));
        // One object hidden.
        hidden = point(3, 5, 1);
        obj_list_recompute_all(list, nullptr);
        fig_select_object(fig, segment, 1);
        fig_set_object_masked(fig, hidden, 1);
        ASSERT_EQ(doc_set_arrows_on_lines(doc, 1), 1);

        // The pointer feedback of a tool at work, a rubber band and a hint.
        fig->feedback.points[0] = {2.5, 2.5, 1};
        fig->feedback.points[1] = {-1, -2, 0};
        fig->feedback.point_count = 2;
        fig->feedback.wavy[0] = {0, 0, 1, 1, 1};
        fig->feedback.wavy_count = 1;
        FeedbackSegment band_edge = {{-1, -2}, {2.5, 2.5}, 1, 0};
        ASSERT_EQ(fig_add_feedback_segment(&band_edge, fig), 1);
        fig->feedback.band_on = 1;
        fig->feedback.band_a = {-9, 7};
        fig->feedback.band_b = {-5, 4};
        ASSERT_EQ(fig_set_hint(fig, "hint_point_free", "A"), 1);
        const std::string strings = "<r><string><id>hint_point_free</id><value>Move point ${0}</value></string></r>";
        if (!doc->resources)
            doc->resources = res_new(nullptr, 4);
        ASSERT_TRUE(res_load(doc->resources, strings.data(), static_cast<int32_t>(strings.size()), RES_KIND_STRING));
        fig->feedback_style.pencolor[0] = 0.9;
        fig->feedback_style.pencolor[3] = 1.0;
        doc_set_displaytooltip_mode(doc, 1);
        fig->pointer.x = 420;
        fig->pointer.y = 310;
        fig->pointer.inView = 1;
    }

    std::string render()
    {
        host.clear();
        const int32_t area[4] = {0, 0, 600, 800};  // top, left, bottom, right
        EXPECT_EQ(draw_callbacks_render(table, area, area, nullptr, &host), 1);
        return host.log();
    }

    DocRecord* doc = nullptr;
    Figure* fig = nullptr;
    int32_t layer = 0;
    DrawCallbacks* table = nullptr;
    RecordingHost host;
    FigObject* segment = nullptr;
    FigObject* hidden = nullptr;
};

TEST_F(RenderGolden, SmallFigureUnderThePointerTool)
{
    expect_golden(render(), "figure.log");
}

TEST_F(RenderGolden, SmallFigureUnderTheMaskTool)
{
    fig->current_tool = 17;  // mask_tool
    expect_golden(render(), "figure_mask_tool.log");
}

TEST_F(RenderGolden, SmallFigureWithHiddenObjectsRevealed)
{
    ASSERT_EQ(doc_set_revealed(doc, 1), 1);
    expect_golden(render(), "figure_revealed.log");
}

}  // namespace
