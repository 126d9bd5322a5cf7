// The reference angle of a full circle is taken when first read: it must be
// exactly the angle that projecting the defining point gives, in or out of a
// coordinate system, and follow every new computation.

#include "circle_fixture.h"

namespace {

// The polar angle of `on` around `centre` as the projection gives it, in
// the frame of `system` when there is one.
double projected_angle(FigObject* system, Vec2 centre, Vec2 on, double radius)
{
    CoordFrameScope frame(system);
    double angle = -1.0;
    EXPECT_EQ(geo_project_point_on_circle(&centre, &on, nullptr, &angle, nullptr, radius), 1);
    return angle;
}

}  // namespace

TEST_F(CircleTest, ReferenceAngleTakenLateIsTheProjectedAngleBitForBit)
{
    for (bool in_system : {false, true}) {
        SCOPED_TRACE(in_system ? "in a system" : "in the plane");
        FigObject* cs = in_system ? system({0.3, -0.2}, {1.7, 0.4}, {-0.5, 1.1}) : nullptr;
        auto pt = [&](double x, double y) { return cs ? point_in(cs, x, y) : point(x, y); };
        const Vec2 a{-1.3, 0.4}, b{2.1, 1.7}, c{0.6, -2.2};

        FigObject* by_point = object(KIND_CIRCLE_POINT, sizeof(CircleData), {pt(a.x, a.y), pt(b.x, b.y)});
        FigObject* through = object(KIND_CIRCLE_3P, sizeof(CircleData), {pt(a.x, a.y), pt(b.x, b.y), pt(c.x, c.y)});
        FigObject* compass = built(KIND_BUILT_CIRCLE, SUB_COMPASS_2P, {pt(a.x, a.y), pt(b.x, b.y), pt(c.x, c.y)});
        ASSERT_EQ(obj_is_defined(by_point), 1);
        ASSERT_EQ(obj_is_defined(through), 1);
        ASSERT_EQ(obj_is_defined(compass), 1);
        // The image is computed while its source's angle is still untaken.
        FigObject* image = built(KIND_BUILT_CIRCLE, SUB_CIRCLE_CENTRAL_SYMMETRY, {by_point, point(5, 5)});
        ASSERT_EQ(obj_is_defined(image), 1);

        const CircleData* d = obj_circle_data(by_point);
        const double expected = projected_angle(cs, a, b, d->radius);
        EXPECT_EQ(obj_circle_ref_angle(by_point), expected);
        EXPECT_EQ(obj_circle_ref_angle(image), expected);
        EXPECT_EQ(obj_circle_ref_angle(compass), projected_angle(cs, a, b, obj_circle_data(compass)->radius));
        // Three points: the angle of A around the centre found in the frame.
        const CircleData* t = obj_circle_data(through);
        Vec2 centre = t->center, on = a;
        {
            CoordFrameScope frame(cs);
            if (frame.pushed) {
                ASSERT_EQ(geo_to_frame_in_place(&centre), 1);
                ASSERT_EQ(geo_to_frame_in_place(&on), 1);
            }
        }
        EXPECT_EQ(obj_circle_ref_angle(through), projected_angle(nullptr, centre, on, t->radius));
    }
}

TEST_F(CircleTest, ReferenceAngleFollowsEachComputationAndSurvivesARadiusOfZero)
{
    FigObject* centre = point(1, 1);
    FigObject* on = point(3, 1);
    FigObject* c = object(KIND_CIRCLE_POINT, sizeof(CircleData), {centre, on});
    ASSERT_EQ(obj_is_defined(c), 1);
    EXPECT_EQ(obj_circle_ref_angle(c), 0.0);

    // Read once, then moved: the new computation is read, not the old angle.
    data<FreePointData>(on)->position = Vec2{1, 4};
    ASSERT_EQ(recompute(c), 1);
    EXPECT_NEAR(obj_circle_ref_angle(c), kPi / 2, kTol);

    // Moved twice without a read between: the last position counts.
    data<FreePointData>(on)->position = Vec2{-2, 1};
    ASSERT_EQ(recompute(c), 1);
    data<FreePointData>(on)->position = Vec2{1, -1};
    ASSERT_EQ(recompute(c), 1);
    const double down = obj_circle_ref_angle(c);
    EXPECT_NEAR(down, 3 * kPi / 2, kTol);

    // On the centre the circle has no direction and keeps the last angle,
    // whether it was read before or not.
    data<FreePointData>(on)->position = Vec2{1, 1};
    ASSERT_EQ(recompute(c), 1);
    EXPECT_EQ(obj_circle_data(c)->radius, 0.0);
    EXPECT_EQ(obj_circle_ref_angle(c), down);
    data<FreePointData>(on)->position = Vec2{0, 1};
    ASSERT_EQ(recompute(c), 1);
    data<FreePointData>(on)->position = Vec2{1, 1};
    ASSERT_EQ(recompute(c), 1);
    EXPECT_NEAR(obj_circle_ref_angle(c), kPi, kTol);
}
