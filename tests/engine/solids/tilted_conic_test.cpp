// A rectangle with the area test in a tilted view takes a conic where the
// view shows the curve, and only there.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "document/fig_text.h"
#include "document/pages.h"
#include "engine/construction/construction_fixture.h"
#include "kernel/figure_pick.h"
#include "kernel/screen.h"
#include "kernel/util.h"

namespace {

class TiltedConicTest : public ConstructionDocTest {
protected:
    void SetUp() override
    {
        ConstructionDocTest::SetUp();
        ASSERT_EQ(1, page_set_elevation(doc.get(), 50));
        ASSERT_EQ(1, page_set_azimuth(doc.get(), 25));
        // The ellipse x²/9 + y²/4 = 1 through five of its points.
        const std::string text = "<rn_figure version=\"1.0.1.240\" format=\"1.0\">"
                                 "k00(1,3,0);k00(2,0,2);k00(3,-3,0);k00(4,0,-2);k00(5,1.8,1.6);k31(6,1,2,3,4,5);"
                                 "</rn_figure>";
        FigureReadRequest request = {};
        request.put_on_active_layer = 1;
        ASSERT_EQ(1, fig_merge_text(&request, fig, static_cast<int32_t>(text.size()), text.data()));
        fig_read_request_free(&request);
        obj_list_recompute_all(fig->objects, nullptr);
        conic = fig->objects->last;
    }
    // Whether a rectangle of half-size r around the view point takes the
    // conic.
    bool takes(const Vec2& at, double r)
    {
        const double rect[4] = {at.x - r, at.y - r, at.x + r, at.y + r};
        PickQuery query{};
        query.rect = rect;
        query.mode = PICK_OUTLINES;
        int32_t count = 0;
        FigObject** items = nullptr;
        EXPECT_EQ(1, fig_pick_objects(fig, &query, &count, &items, 1));
        const bool found = std::find(items, items + count, conic) != items + count;
        mem_free(items);
        return found;
    }
    FigObject* conic = nullptr;
};

TEST_F(TiltedConicTest, RectangleTakesTheConicWhereTheViewShowsIt)
{
    // Points of the curve (not its defining points) and points inside and
    // outside it, as the view shows them.
    const double a = 0.9;
    const struct {
        double x, y;
        bool taken;
    } cases[] = {
        {3 * std::cos(a), 2 * std::sin(a), true},
        {-3 * std::cos(2.2), -2 * std::sin(2.2), true},
        {0, 0, false},
        {1, 0.5, false},
        {5, 3, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        Vec2 seen{};
        ASSERT_EQ(1, fig_project_point3(c.x, c.y, 0, &seen, fig));
        EXPECT_EQ(c.taken, takes(seen, 0.1));
    }
}

}  // namespace
