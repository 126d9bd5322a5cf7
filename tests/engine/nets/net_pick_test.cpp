// A rectangle over a tilted view takes a net by the corners of its current
// facet that the view shows inside it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "kernel/figure_pick.h"
#include "kernel/util.h"
#include "net_view_fixture.h"

namespace {

class NetRectPickTest : public NetViewTest {
protected:
    std::vector<FigObject*> pick_rect(const Vec2& centre, double half, int area_test)
    {
        double rect[4] = {centre.x - half, centre.y - half, centre.x + half, centre.y + half};
        PickQuery query{};
        query.rect = rect;
        query.mode = PICK_OUTLINES;
        int32_t count = 0;
        FigObject** items = nullptr;
        EXPECT_EQ(1, fig_pick_objects(fig, &query, &count, &items, area_test));
        std::vector<FigObject*> out(items, items + count);
        mem_free(items);
        return out;
    }
    bool holds(const std::vector<FigObject*>& v, FigObject* obj)
    {
        return std::find(v.begin(), v.end(), obj) != v.end();
    }
};

}  // namespace

TEST_F(NetRectPickTest, ARectangleTakesTheNetWhereTheViewShowsItsCurrentFacetsCorner)
{
    read("k00(1,9,9);k00(2,9,9);k00(3,9,9);" + kNet);
    // Where the view shows the current facet's corner (2, 0), in figure
    // units of the screen.
    const Vec2 shown = seen(2.0, 0.0, 0.0);
    Vec2 world{};
    ASSERT_EQ(1, fig_screen_point_to_world(shown.x, shown.y, fig, &world));
    ASSERT_GT(std::hypot(world.x - 2.0, world.y), 0.3);
    EXPECT_TRUE(holds(pick_rect(world, 0.1, 1), at(4)));
    // The corner itself lies elsewhere in the view.
    EXPECT_FALSE(holds(pick_rect(Vec2{2.0, 0.0}, 0.1, 1), at(4)));
    // Without the area test the rectangle is taken as it stands.
    EXPECT_TRUE(holds(pick_rect(Vec2{2.0, 0.0}, 0.1, 0), at(4)));
    EXPECT_FALSE(holds(pick_rect(world, 0.1, 0), at(4)));
}
