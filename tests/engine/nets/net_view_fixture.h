// A document whose page is seen tilted (elevation 60°, azimuth 20°), with
// figures merged from records, objects by serial, and points of space as
// the view shows them in pixels.
#pragma once

#include <cmath>
#include <string>
#include <vector>

#include "document/doc_hooks.h"
#include "document/fig_text.h"
#include "document/pages.h"
#include "engine/construction/construction_fixture.h"
#include "kernel/figure_pick.h"
#include "kernel/util.h"

inline const std::string kFigureOpen = "<rn_figure version=\"1.0.1.240\" format=\"1.0\">";
inline const std::string kFigureClose = "</rn_figure>";

// A net of three unit squares (4): the root, face 2 on its right (the
// net's leaf, so its current facet) and face 3 on its top, folded up by
// 0.5; its three facets (5-7).
inline const std::string kNet =
    "k44(4,\"node(1,4,(0,0),(1,0),(1,1),(0,1));node(2,4,(1,0),(2,0),(2,1),(1,1));link(2,1,0,(1,0),(1,1));"
    "node(3,4,(0,1),(1,1),(1,2),(0,2));link(3,1,0.5,(1,1),(0,1));\");k49(5,4,1);k49(6,4,2);k49(7,4,3);";

class NetViewTest : public ConstructionDocTest {
protected:
    void SetUp() override
    {
        ConstructionDocTest::SetUp();
        ASSERT_EQ(1, page_set_elevation(doc.get(), 60));
        ASSERT_EQ(1, page_set_azimuth(doc.get(), 20));
    }
    void read(const std::string& records)
    {
        const std::string text = kFigureOpen + records + kFigureClose;
        FigureReadRequest request = {};
        request.put_on_active_layer = 1;
        ASSERT_EQ(1, fig_merge_text(&request, fig, int32_t(text.size()), text.data()));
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
    Vec2 seen(double x, double y, double z)
    {
        Vec2 screen{}, out{};
        EXPECT_EQ(1, fig_world_point_to_screen(x, y, fig, &screen));
        EXPECT_EQ(1, doc_hook_project(fig, screen.x, screen.y, z * fig->zoom * fig->px_per_unit_x, &out.x, &out.y));
        return Vec2{std::round(out.x), std::round(out.y)};
    }
    std::vector<FigObject*> pick_at(const Vec2& pixel, PickQuery* query)
    {
        Vec2 ground{}, world{};
        EXPECT_EQ(1, fig_pointer_to_plane(&ground.x, pixel.x, pixel.y, 1, fig, &ground.y));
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
};
