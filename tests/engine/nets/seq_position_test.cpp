// The sequence player finds a net's facet where the tilted view shows it,
// and follows the net when a step has moved it.
#include <gtest/gtest.h>

#include <cmath>

#include "kernel/accessors.h"
#include "kernel/kinds/net.h"
#include "net_view_fixture.h"
#include "objects/seq_positions.h"

TEST_F(NetViewTest, AReplayFindsANetsFacetWhereTheViewShowsIt)
{
    read("k00(1,9,9);k00(2,9,9);k00(3,9,9);" + kNet + "k44(8,\"\");");
    auto pixel_of = [this](FigObject* obj) {
        Vec2 at{}, pixel{};
        EXPECT_EQ(1, seq_net_facet_position(fig, obj, &at));
        EXPECT_EQ(1, fig_world_point_to_screen(at.x, at.y, fig, &pixel));
        return pixel;
    };
    auto expect_seen = [this](const Vec2& pixel, FigObject* facet) {
        Vec3 centre{};
        ASSERT_EQ(1, obj_get_facet_center(facet, &centre));
        const Vec2 expected = seen(centre.x, centre.y, centre.z);
        EXPECT_NEAR(expected.x, pixel.x, 1.0);
        EXPECT_NEAR(expected.y, pixel.y, 1.0);
    };
    // The net stands for its current facet, face 2's; a facet for itself,
    // the folded face 3 where it stands above the page.
    expect_seen(pixel_of(at(4)), at(6));
    expect_seen(pixel_of(at(7)), at(7));
    Vec3 lifted{};
    ASSERT_EQ(1, obj_get_facet_center(at(7), &lifted));
    ASSERT_GT(lifted.z, 0.1);
    const Vec2 ground = seen(lifted.x, lifted.y, 0.0);
    EXPECT_GT(std::fabs(ground.y - pixel_of(at(7)).y), 3.0);

    // Moved, the net's facet is found where it went.
    const Vec2 before = pixel_of(at(4));
    ASSERT_EQ(1, obj_translate_net(Vec2{2.0, 0.0}, at(4)));
    const Vec2 after = pixel_of(at(4));
    expect_seen(after, at(6));
    EXPECT_GT(std::hypot(after.x - before.x, after.y - before.y), 20.0);

    // A point, and a net without facets, have none.
    for (FigObject* none : {at(1), at(8)}) {
        Vec2 p{1.0, 1.0};
        EXPECT_EQ(0, seq_net_facet_position(fig, none, &p));
        EXPECT_EQ(0.0, p.x);
        EXPECT_EQ(0.0, p.y);
    }
}
