// The parent check of an intersection point asks the same question as its
// constructor: a pair that has no crossing to choose from (a polygon without
// vertices) is refused, so that no such point stays in a figure.
#include <gtest/gtest.h>

#include "kernel/constructors.h"
#include "kernel/graph.h"
#include "kernel/kinds/intersection.h"
#include "kernel/kinds/polygon.h"
#include "kernel/object_list.h"
#include "kernel/polygon_constructors.h"

namespace {

FigObject* triangle(ObjectList* list, double x, double y)
{
    FigObject* corners[] = {obj_create_freepoint(list, x, y), obj_create_freepoint(list, x + 4, y),
                            obj_create_freepoint(list, x, y + 4)};
    return obj_create_polygon(list, 3, corners);
}

TEST(IntersectionParents, APolygonPairWithoutCrossingsToChooseIsRefused)
{
    ObjectList* list = obj_list_new();
    ASSERT_NE(list, nullptr);
    FigObject* first = triangle(list, 0, 0);
    FigObject* second = triangle(list, 1, 1);
    obj_list_recompute_all(list, nullptr);
    const Vec2 near = {4.0, 1.0};
    FigObject* point = obj_create_pointinter(list, first, second, &near);
    ASSERT_NE(point, nullptr);
    EXPECT_EQ(obj_parents_valid(point), 1);
    PolygonData* data = obj_polygon_data(second);
    ASSERT_NE(data, nullptr);
    const int32_t count = data->count;
    data->count = 0;
    EXPECT_EQ(obj_inters_pair_valid(first, second), 0);
    EXPECT_EQ(obj_parents_valid(point), 0) << "the check agrees with the constructor";
    data->count = count;
    EXPECT_EQ(obj_parents_valid(point), 1);
    obj_list_free(&list);
}

}  // namespace
