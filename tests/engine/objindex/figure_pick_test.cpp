// The plane pick on its own: its tolerance, the rectangle query and the
// layer and state rules that keep objects out of it.

#include <gtest/gtest.h>

#include <vector>

#include "kernel/constructors.h"
#include "kernel/figure.h"
#include "kernel/figure_pick.h"
#include "kernel/figure_state.h"
#include "kernel/util.h"
#include "support/layered_figure.h"

namespace {

// Places points on a layered figure and checks which of them a pick returns, in what order, and
// what a refused pick hands back. pt() registers the points, pick() runs a prepared query and
// turns its result into a vector, and pick_at() builds a plain point query for it. Tests then
// change the zoom, layer flags, masking or tool between picks on the same figure.
class FigurePickTest : public LayeredFigureTest {
protected:
    FigObject* pt(double x, double y)
    {
        FigObject* obj = point(x, y);
        EXPECT_EQ(fig_register_object(obj, fig), 1);
        // An order worked out earlier would not hold the new point, so it is marked stale.
        fig->draw_order.order_valid = 0;
        return obj;
    }
    std::vector<FigObject*> pick(PickQuery& query)
    {
        int32_t count = -1;
        FigObject** objects = nullptr;
        EXPECT_EQ(fig_pick_objects(fig, &query, &count, &objects, 0), 1);
        // The array is the caller's to free, so its pointers are copied out first.
        std::vector<FigObject*> result(objects, objects + count);
        mem_free(objects);
        return result;
    }
    std::vector<FigObject*> pick_at(double x, double y)
    {
        Vec2 at = {x, y};
        PickQuery query = {};
        query.point = &at;
        query.mode = PICK_OUTLINES;
        return pick(query);
    }
};

// Five pixels at 37.8 pixels per unit and zoom 1 are about 0.132 units.
TEST_F(FigurePickTest, ThePointToleranceIsFivePixels)
{
    FigObject* a = pt(0, 0);
    struct Case {
        double zoom, x;
        bool picked;
    } cases[] = {{1, 0.13, true}, {1, 0.135, false}, {2, 0.065, true}, {2, 0.07, false}};
    // Zoom 2 halves the reach: 5 / (37.8 * 2) is about 0.066 units, so 0.065 hits and 0.07 misses.
    for (const Case& c : cases) {
        fig->zoom = c.zoom;
        EXPECT_EQ(pick_at(c.x, 0), c.picked ? std::vector<FigObject*>{a} : std::vector<FigObject*>{})
            << c.zoom << " " << c.x;
    }
    WorldRect rect = {};
    // Without a scale, five pixels have no length in units: the call is refused and rect stays
    // zeroed.
    fig->px_per_unit_x = 0;
    Vec2 at = {0, 0};
    EXPECT_EQ(fig_pick_rect_around(&rect, fig, &at), 0);
    EXPECT_EQ(rect.x_max, 0.0);
}

TEST_F(FigurePickTest, ARectangleTakesWhatLiesInsideFrontmostFirst)
{
    FigObject* a = pt(0, 0);
    FigObject* b = pt(1, 1);
    pt(5, 5);
    // The corners run from high to low, yet the points at 0 and 1 count as inside.
    const double rect[4] = {2, 2, -1, -1};
    PickQuery query = {};
    query.rect = rect;
    query.mode = PICK_OUTLINES;
    EXPECT_EQ(pick(query), (std::vector<FigObject*>{b, a}));
}

TEST_F(FigurePickTest, LayersAndStatesKeepObjectsOut)
{
    FigObject* a = pt(0, 0);
    fig->layers[0].flags &= ~static_cast<uint32_t>(LAYER_PICKABLE);
    EXPECT_TRUE(pick_at(0, 0).empty());
    fig->layers[0].flags |= LAYER_PICKABLE;
    EXPECT_EQ(pick_at(0, 0), (std::vector<FigObject*>{a}));

    fig_set_object_masked(fig, a, 1);
    Vec2 at = {0, 0};
    PickQuery visible = {};
    visible.point = &at;
    visible.mode = PICK_OUTLINES;
    visible.respect_visibility = 1;
    EXPECT_TRUE(pick(visible).empty());
    fig->current_tool = 17;  // the masking tool offers hidden objects
    EXPECT_EQ(pick(visible), (std::vector<FigObject*>{a}));

    // Both outputs start with values no pick would give, which shows that a refused call resets
    // them.
    int32_t count = -1;
    FigObject** objects = reinterpret_cast<FigObject**>(1);
    EXPECT_EQ(fig_pick_objects(fig, nullptr, &count, &objects, 0), 0);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(objects, nullptr);
}

}  // namespace
