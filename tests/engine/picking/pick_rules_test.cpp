// The pick's rules beyond geometry: who may be a candidate, what the inside
// mode takes, what ends the search and what replaces the result.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "kernel/composite_constructors.h"
#include "kernel/constructors.h"
#include "kernel/figure.h"
#include "kernel/figure_pick.h"
#include "kernel/figure_state.h"
#include "kernel/kinds/container.h"
#include "kernel/object.h"
#include "kernel/polygon_constructors.h"
#include "kernel/util.h"
#include "support/layered_figure.h"

namespace {

// Builds small figures of points, polygons, a circle and a container, asks fig_pick_objects what
// lies at a world position and compares the returned list, order included. Objects pass through
// reg, which enters them in the figure, and pick_at then makes a fresh query for each call. The
// outcome is steered through the figure's own fields, such as pick_interior_mode, permissions and
// held_objects, so an assertion depends on the values set above it in the same test.
class PickRulesTest : public LayeredFigureTest {
protected:
    FigObject* reg(FigObject* obj)
    {
        EXPECT_NE(obj, nullptr);
        placed(obj);
        fig_register_object(obj, fig);
        // The draw order was worked out without the new object, so it is marked stale here; the
        // topmost-first answers rest on that order.
        fig->draw_order.order_valid = 0;
        return obj;
    }
    FigObject* pt(double x, double y) { return reg(obj_create_freepoint(list, x, y)); }
    FigObject* square(double x, double y, double side)
    {
        FigObject* p[4] = {pt(x, y), pt(x + side, y), pt(x + side, y + side), pt(x, y + side)};
        return reg(obj_create_polygon(list, 4, p));
    }
    std::vector<FigObject*> pick_at(double x, double y, int32_t mode, PickQuery* out = nullptr)
    {
        Vec2 at = {x, y};
        PickQuery query = {};
        query.point = &at;
        query.mode = mode;
        // Lets held objects stand in for the result, which matters only in the test that sets
        // held_objects and held_count.
        query.held_list = 1;
        int32_t count = -1;
        FigObject** objects = nullptr;
        EXPECT_EQ(fig_pick_objects(fig, &query, &count, &objects, 0), 1);
        // Copies the pointers so that the returned array can be freed at once; the objects
        // themselves stay with the figure.
        std::vector<FigObject*> result(objects, objects + count);
        mem_free(objects);
        if (out)
            *out = query;
        return result;
    }
};

TEST_F(PickRulesTest, TheInsideModeTakesFilledInsidesTopmostFirst)
{
    FigObject* below = square(0, 0, 4);
    // The squares cover 0 to 4 and 1 to 5 on both axes, so (2, 2) is inside both and at least 1
    // unit from every edge. That is why the outline mode finds nothing there.
    FigObject* above = square(1, 1, 4);
    EXPECT_TRUE(pick_at(2, 2, PICK_OUTLINES).empty());
    PickQuery answers = {};
    fig->pick_interior_mode = 1;
    EXPECT_EQ(pick_at(2, 2, PICK_INTERIORS, &answers), (std::vector<FigObject*>{above, below}));
    // The part fields of the query are outputs. With two hits they describe the first one in the
    // list, here the square on top.
    EXPECT_EQ(answers.part_code, 6);
    EXPECT_EQ(answers.part_object, above);
    // "top": the first inside found ends the search.
    fig->pick_interior_mode = 2;
    EXPECT_EQ(pick_at(2, 2, PICK_INTERIORS), (std::vector<FigObject*>{above}));
    // Off: the inside mode answers nothing; plain shapes need the hollow mode.
    fig->pick_interior_mode = 0;
    EXPECT_TRUE(pick_at(2, 2, PICK_INTERIORS).empty());
    fig->pick_interior_mode = 1;
    fig->pick_hollow_mode = 0;
    EXPECT_TRUE(pick_at(2, 2, PICK_INTERIORS).empty());
    // A vertex is an outline's part, never an inside.
    fig->pick_hollow_mode = 1;
    std::vector<FigObject*> at_vertex = pick_at(0, 0, PICK_OUTLINES | PICK_INTERIORS);
    EXPECT_NE(std::find(at_vertex.begin(), at_vertex.end(), below->parents[0]), at_vertex.end());
    // The point is 0.05 outside the square on both axes, right beside the vertex (0, 0), so an
    // answer could come only from the outline.
    EXPECT_TRUE(pick_at(-0.05, -0.05, PICK_INTERIORS).empty());
}

TEST_F(PickRulesTest, CandidatesFollowStatesPermissionsAndContainers)
{
    FigObject* a = pt(0, 0);
    // Centre (5, 5) and radius 1, so (5, 6) used below is on the rim and well away from both
    // defining points.
    FigObject* circle = reg(obj_create_circle2pts(list, pt(5, 5), pt(6, 5)));
    FigObject* container = reg(obj_create_freecontainer(list));
    ASSERT_EQ(obj_container_attach(container, a), 1);
    EXPECT_EQ(pick_at(0, 0, PICK_OUTLINES), (std::vector<FigObject*>{a}));
    // Each case raises one barrier and takes it down again. The second pick proves that this
    // barrier alone kept the object out, and it leaves the figure ready for the next case.
    struct Case {
        const char* name;
        std::function<void(int)> set;
        FigObject* kept_out;
    } cases[] = {
        {"closed container", [&](int on) { obj_set_container_state_data(container, on, 0, 0); }, a},
        {"ghost", [&](int on) { fig_set_object_flags(fig, a, on, STATE_GHOST); }, a},
        {"texts only", [&](int on) { fig->permissions = on ? 0x1 : 0; }, circle},
    };
    for (const Case& c : cases) {
        FigObject* obj = c.kept_out;
        Vec2 at = obj == a ? Vec2{0, 0} : Vec2{5, 6};
        c.set(1);
        EXPECT_TRUE(pick_at(at.x, at.y, PICK_OUTLINES).empty()) << c.name;
        c.set(0);
        EXPECT_EQ(pick_at(at.x, at.y, PICK_OUTLINES), (std::vector<FigObject*>{obj})) << c.name;
    }
}

TEST_F(PickRulesTest, HeldObjectsStandForThePickAndSuspensionSkipsIt)
{
    FigObject* a = pt(0, 0);
    FigObject* b = pt(9, 9);
    FigObject* held[1] = {b};
    // The figure only borrows this local array, so the pointer has to be taken out again before
    // the test returns.
    fig->held_objects = held;
    fig->held_count = 1;
    EXPECT_EQ(pick_at(0, 0, PICK_OUTLINES), (std::vector<FigObject*>{b}));
    // With nothing under the pointer a held point does not stand in.
    EXPECT_TRUE(pick_at(3, 3, PICK_OUTLINES).empty());
    fig->held_objects = nullptr;
    fig->held_count = 0;

    Vec2 at = {0, 0};
    PickQuery query = {};
    query.point = &at;
    query.mode = PICK_OUTLINES;
    query.skip_check = 1;
    // With skip_check set, a fast move makes the pick succeed with an empty list although a lies
    // exactly at the point. The count starts at -1, so the 0 must come from the call.
    fig->pointer.fastMove = 1;
    int32_t count = -1;
    FigObject** objects = nullptr;
    EXPECT_EQ(fig_pick_objects(fig, &query, &count, &objects, 0), 1);
    EXPECT_EQ(count, 0);
    fig->pointer.fastMove = 0;
    EXPECT_EQ(pick_at(0, 0, PICK_OUTLINES), (std::vector<FigObject*>{a}));
}

}  // namespace
