// A prism and a pyramid on one non-convex polygon take the base's area that
// the polygon keeps for them, which follows the polygon as it changes.
#include <gtest/gtest.h>

#include "kernel/constructors.h"
#include "kernel/graph.h"
#include "kernel/kinds/point.h"
#include "kernel/kinds/polygon.h"
#include "kernel/kinds/prism.h"
#include "kernel/kinds/solid_mesh.h"
#include "kernel/number_constructors.h"
#include "kernel/object_list.h"
#include "kernel/polygon_constructors.h"

namespace {

TEST(SharedBase, PrismAndPyramidMeasureTheBaseAreaThePolygonKeeps)
{
    ObjectList* list = obj_list_new();
    // An L of area 6 (its corner at (1, 1) makes it non-convex).
    const double corners[][2] = {{0, 0}, {4, 0}, {4, 1}, {1, 1}, {1, 3}, {0, 3}};
    FigObject* points[6] = {};
    for (int i = 0; i < 6; ++i)
        points[i] = obj_create_freepoint(list, corners[i][0], corners[i][1]);
    FigObject* polygon = obj_create_polygon(list, 6, points);
    FigObject* height = obj_create_freenumber(list, 3);
    FigObject* prism = obj_create_prism_pg_nb(list, polygon, height);
    FigObject* pyramid = obj_create_pyramid_pg_nb(list, polygon, height);
    ASSERT_TRUE(prism && pyramid);

    auto expect_volumes = [&](double base) {
        double v = 0;
        ASSERT_EQ(solid_measure(prism, 1, &v), 1);
        EXPECT_NEAR(v, 3 * base, 1e-12);
        ASSERT_EQ(solid_measure(pyramid, 1, &v), 1);
        EXPECT_NEAR(v, base, 1e-12);
        // The area the solids measured is the polygon's, kept for whoever
        // asks next.
        const PolygonData* d = obj_polygon_data(polygon);
        EXPECT_EQ(d->convex, 0);
        EXPECT_EQ(d->area_known, 1);
        EXPECT_NEAR(d->area, base, 1e-12);
    };
    expect_volumes(6);
    // The far corner of the foot moves out: the triangles follow.
    obj_move_point_to(points[2], 6, 1);
    expect_volumes(4 * 0.5 + 6 * 0.5 + 2);
    obj_list_free(&list);
}

}  // namespace
