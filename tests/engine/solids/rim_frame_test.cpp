// The rim of a prism and the apex of a pyramid are found within a reach
// measured in the units of the active coordinate frame.
#include <gtest/gtest.h>

#include "kernel/constructors.h"
#include "kernel/geometry/geo_frame.h"
#include "kernel/graph.h"
#include "kernel/kinds/prism.h"
#include "kernel/number_constructors.h"
#include "kernel/object_list.h"
#include "kernel/polygon_constructors.h"

namespace {

TEST(SolidReach, RimAndApexAreMeasuredInTheActiveFrame)
{
    ObjectList* list = obj_list_new();
    FigObject* corners[] = {obj_create_freepoint(list, 0, 0), obj_create_freepoint(list, 4, 0),
                            obj_create_freepoint(list, 4, 4), obj_create_freepoint(list, 0, 4)};
    FigObject* square = obj_create_polygon(list, 4, corners);
    FigObject* height = obj_create_freenumber(list, 3);
    FigObject* prism = obj_create_prism_pg_nb(list, square, height);
    FigObject* pyramid = obj_create_pyramid_pg_nb(list, square, height);
    obj_list_recompute_all(list, nullptr);

    // Straight down 0.4 from the prism's left edge, and 0.4 beside the
    // pyramid's apex: out of reach in world units, within it in a frame
    // whose units are two world units long.
    auto pick = [](FigObject* solid, double x, double y, bool prism_pick) {
        const Vec3 a{x, y, 10}, b{x, y, -10};
        double t = 0;
        Vec3 at{};
        HitPart hit{};
        int found = prism_pick ? obj_pick_prism(solid, &a, &b, &t, &at, &hit)
                               : obj_pick_pyramid(solid, &a, &b, &t, &at, &hit);
        EXPECT_EQ(found, 1);
        return hit;
    };
    EXPECT_EQ(pick(prism, 0.4, 2, true).part, PRISM_HIT_BODY);
    EXPECT_EQ(pick(pyramid, 2.4, 2, false).part, PYRAMID_HIT_BODY);
    const Vec2 u{2, 0}, v{0, 2}, origin{0, 0};
    ASSERT_EQ(geo_push_frame(&u, &v, &origin), 1);
    const HitPart rim = pick(prism, 0.4, 2, true);
    EXPECT_EQ(rim.part, PRISM_HIT_RIM);
    EXPECT_EQ(rim.index1, 1);
    EXPECT_EQ(pick(pyramid, 2.4, 2, false).part, PYRAMID_HIT_APEX);
    geo_pop_frame();
    obj_list_free(&list);
}

}  // namespace
