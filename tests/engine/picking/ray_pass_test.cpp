// The pass along the pointer's ray in a tilted view: a solid above the page
// hides the page under it unless the tool chooses between them itself, the
// object the pointer holds is taken by its height handle, and a locked
// object is taken when its click runs a script.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/nets/net_view_fixture.h"
#include "kernel/figure.h"
#include "kernel/figure_pick.h"
#include "kernel/kinds/roundsolid.h"
#include "kernel/object_kinds.h"
#include "kernel/screen.h"
#include "kernel/setters.h"
#include "kernel/util.h"

namespace {

// A circle of radius 1.5 about (1, 1) (1, 2), the number 3 (3) and the
// cylinder of that height on the circle (4).
const std::string kCylinder = "k00(1,1,1);k20(2,1,1.5);k26(3,3);kz3(4,2,3);";

class RayPassTest : public NetViewTest {
protected:
    struct Picked {
        std::vector<FigObject*> objects;
        int32_t part_code;
        int32_t part_index;
        bool holds(FigObject* obj) const { return std::find(objects.begin(), objects.end(), obj) != objects.end(); }
    };
    Picked pick(const Vec2& pixel, bool held_list = false)
    {
        Vec2 ground{}, world{};
        EXPECT_EQ(1, fig_pointer_to_plane(&ground.x, pixel.x, pixel.y, 1, fig, &ground.y));
        EXPECT_EQ(1, fig_screen_point_to_world(ground.x, ground.y, fig, &world));
        PickQuery query{};
        query.point = &world;
        query.mode = PICK_OUTLINES;
        query.held_list = held_list ? 1 : 0;
        int32_t count = 0;
        FigObject** items = nullptr;
        EXPECT_EQ(1, fig_pick_objects(fig, &query, &count, &items, 0));
        Picked out{std::vector<FigObject*>(items, items + count), query.part_code, query.part_index};
        mem_free(items);
        return out;
    }
    // The cylinder, and a free point (5) on the page where the ray through
    // the middle of the cylinder's top meets it.
    Vec2 cylinder_over_point()
    {
        read(kCylinder);
        const Vec2 top = seen(1.0, 1.0, 3.0);
        Vec2 ground{}, world{};
        EXPECT_EQ(1, fig_pointer_to_plane(&ground.x, top.x, top.y, 1, fig, &ground.y));
        EXPECT_EQ(1, fig_screen_point_to_world(ground.x, ground.y, fig, &world));
        read("k00(1," + std::to_string(world.x) + "," + std::to_string(world.y) + ");");
        return top;
    }
};

}  // namespace

TEST_F(RayPassTest, ASolidAboveThePageHidesItUnlessTheToolChoosesBetweenThem)
{
    const Vec2 top = cylinder_over_point();
    use("pointer_tool");
    Picked p = pick(top);
    ASSERT_FALSE(p.objects.empty());
    EXPECT_EQ(at(4), p.objects[0]);
    EXPECT_FALSE(p.holds(at(5)));

    use("prism_by_polygon_and_number_tool");
    p = pick(top);
    EXPECT_TRUE(p.holds(at(4)));
    EXPECT_TRUE(p.holds(at(5)));
}

TEST_F(RayPassTest, TheHeldObjectIsTakenByItsHeightHandle)
{
    read(kCylinder);
    use("pointer_tool");
    const Vec2 away = seen(8.0, -5.0, 0.0);
    EXPECT_TRUE(pick(away, true).objects.empty());
    fig->held_objects = static_cast<FigObject**>(mem_alloc_zeroed(sizeof(FigObject*)));
    ASSERT_NE(nullptr, fig->held_objects);
    fig->held_objects[0] = at(4);
    fig->held_count = 1;
    const Picked held = pick(away, true);
    ASSERT_EQ(1u, held.objects.size());
    EXPECT_EQ(at(4), held.objects[0]);
    EXPECT_EQ(CYLINDER_HIT_RIM, held.part_code);
    EXPECT_EQ(1, held.part_index);
    // A query that does not allow the held list picks what lies there.
    const Picked plain = pick(away, false);
    EXPECT_TRUE(plain.objects.empty());
    EXPECT_EQ(0, plain.part_code);
}

TEST_F(RayPassTest, ALockedObjectIsTakenWhenItsClickRunsAScript)
{
    read(kCylinder);
    use("pointer_tool");
    const Vec2 top = seen(1.0, 1.0, 3.0);
    ASSERT_TRUE(pick(top).holds(at(4)));
    at(4)->state |= STATE_MOVE_LOCK | STATE_EDIT_LOCK;
    EXPECT_FALSE(pick(top).holds(at(4)));
    ASSERT_EQ(1, obj_set_script_text(at(4), "onClick(play_sound(a.wav))"));
    EXPECT_TRUE(pick(top).holds(at(4)));

    // On the page likewise: a locked point.
    read("k00(1,6,-3);");
    const Vec2 point = seen(6.0, -3.0, 0.0);
    ASSERT_TRUE(pick(point).holds(at(5)));
    at(5)->state |= STATE_MOVE_LOCK | STATE_EDIT_LOCK;
    EXPECT_FALSE(pick(point).holds(at(5)));
    ASSERT_EQ(1, obj_set_script_text(at(5), "onClick(play_sound(a.wav))"));
    EXPECT_TRUE(pick(point).holds(at(5)));
}
