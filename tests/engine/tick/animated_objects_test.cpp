// Animated points travel along their carrier at their speed, turn back at
// its ends, and wait without jumping while away from the current page.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "kernel/accessors.h"
#include "kernel/figure_state.h"
#include "kernel/graph.h"
#include "kernel/kinds/point.h"
#include "kernel/object_state.h"
#include "support/layered_figure.h"
#include "tools/animated_objects.h"

namespace {

// Time is passed to fig_animate_step by hand in milliseconds, so positions are exact: at speed 2 a
// point covers one unit in 500 ms.
class AnimatedPoints : public LayeredFigureTest {
protected:
    // A point halfway along a 10-unit segment, animated at the speed.
    FigObject* animated_on_segment(double speed)
    {
        FigObject* s = placed(obj_create_segment(list, point(0, 0), point(10, 0)));
        FigObject* p = placed(obj_create_pointon(list, s));
        // Starting at 5 leaves the same 5 units to either end, and x alone tells the position
        // because the segment lies on the axis.
        Vec2 middle{5, 0};
        EXPECT_EQ(obj_point_on_from_position(p, &middle, 0), 1);
        obj_mark_changed(p);
        // Only the speed is given; the rest is zero, including the restart flag that a later test
        // depends on.
        AnimationRecord r = {speed, 0, 0.0, 0, 0};
        EXPECT_EQ(fig_set_object_animation(fig, &r, p), 1);
        EXPECT_EQ(fig_set_object_animated(fig, p, 1), 1);
        return p;
    }
    double x_of(FigObject* p)
    {
        Vec2 v{};
        EXPECT_EQ(obj_get_point(p, &v), 1);
        return v.x;
    }
};

TEST_F(AnimatedPoints, TravelAtTheirSpeedAndTurnBackAtTheEnd)
{
    FigObject* p = animated_on_segment(2.0);
    // The starting state makes the first tick store the clock without moving; without it there
    // would be no earlier time to measure from.
    fig->animation_state = ANIMATION_STARTING;
    EXPECT_EQ(fig_animate_step(fig, 1000.0), 0) << "the first tick only takes the time";
    EXPECT_EQ(fig->animation_state, ANIMATION_RUNNING);
    EXPECT_EQ(fig_animate_step(fig, 1000.0), 0) << "no time passed";
    EXPECT_EQ(fig_animate_step(fig, 1500.0), 1);
    EXPECT_NEAR(x_of(p), 6.0, 1e-12) << "speed 2 over 500 ms";
    // The 2250 ms since the last tick are worth 4.5 units, but only 4 remain. The point stops at
    // 10 and the surplus is dropped, so the next 500 ms lead to 9.
    EXPECT_EQ(fig_animate_step(fig, 3750.0), 1);
    EXPECT_NEAR(x_of(p), 10.0, 1e-12) << "stops at the end";
    EXPECT_EQ(fig_animate_step(fig, 4250.0), 1);
    EXPECT_NEAR(x_of(p), 9.0, 1e-12) << "and comes back";
    EXPECT_EQ(fig_animate_step(fig, 3000.0), 0) << "an earlier clock moves nothing";
    EXPECT_NEAR(x_of(p), 9.0, 1e-12);
}

TEST_F(AnimatedPoints, ResumeWithoutAJumpWhenTheirPageComesBack)
{
    FigObject* p = animated_on_segment(2.0);
    fig->animation_state = ANIMATION_STARTING;
    fig_animate_step(fig, 0.0);
    fig_animate_step(fig, 500.0);
    ASSERT_NEAR(x_of(p), 6.0, 1e-12);
    // The point stays on layer 1, which the figure no longer has, so it counts as being away.
    fig->layers[0].id = 2;  // another page's layers
    EXPECT_EQ(fig_animate_step(fig, 1000.0), 0);
    EXPECT_EQ(fig_animate_step(fig, 5000.0), 0);
    fig->layers[0].id = 1;
    // From 500 to 6000 ms the point would have covered 11 units. The first tick after its return
    // only stores the clock, and the next 500 ms move it from 6 to 7.
    EXPECT_EQ(fig_animate_step(fig, 6000.0), 0) << "takes the clock again";
    EXPECT_EQ(fig_animate_step(fig, 6500.0), 1);
    EXPECT_NEAR(x_of(p), 7.0, 1e-12);
}

TEST_F(AnimatedPoints, StatesAndClocksThatMoveNothing)
{
    FigObject* p = animated_on_segment(2.0);
    fig->animation_state = ANIMATION_RUNNING;
    fig_animate_step(fig, 0.0);  // the record's restart flag was clear: this moves nothing either
    for (int32_t state : {ANIMATION_STOPPED, ANIMATION_PAUSED}) {
        fig->animation_state = state;
        EXPECT_EQ(fig_animate_step(fig, 9000.0), 0);
        EXPECT_EQ(fig->animation_state, state);
    }
    // A value outside the known states is an error, answered with -1 like a missing figure, and
    // not a quiet 0.
    fig->animation_state = 4;
    EXPECT_EQ(fig_animate_step(fig, 9000.0), -1);
    EXPECT_EQ(fig_animate_step(nullptr, 9000.0), -1);
    fig->animation_state = ANIMATION_RUNNING;
    EXPECT_EQ(fig_animate_step(fig, std::numeric_limits<double>::quiet_NaN()), 0);
    EXPECT_EQ(fig_animate_step(fig, std::numeric_limits<double>::infinity()), 0);
    // Still at the starting point after all the calls above, so the unusable clock values did not
    // reach the position either.
    EXPECT_NEAR(x_of(p), 5.0, 1e-12);
}

TEST_F(AnimatedPoints, OnlyPointsOnAPathTakeASingleStep)
{
    FigObject* free_point = point(1, 1);
    // Both result flags start at 1, so the check on moved shows that a refused step clears it.
    AnimateStep step = {1.0, 1, 1};
    EXPECT_EQ(obj_animate_point_step(free_point, &step), 0);
    EXPECT_EQ(step.moved, 0);
    EXPECT_EQ(obj_animate_point_step(nullptr, &step), 0);

    FigObject* c = placed(obj_create_circle2pts(list, point(0, 0), point(1, 0)));
    FigObject* on = placed(obj_create_pointon(list, c));
    // On a circle of radius 1 a step of π is half the way round, far enough to meet an end if the
    // path had one.
    step = {M_PI, 0, 0};
    ASSERT_EQ(obj_animate_point_step(on, &step), 1);
    EXPECT_EQ(step.moved, 1);
    EXPECT_EQ(step.turned, 0) << "a circle has no end";
    step.step = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(obj_animate_point_step(on, &step), 0);
}

TEST_F(AnimatedPoints, RemovedTwiceLeavesTheListEmptyAndFreed)
{
    FigObject* p = animated_on_segment(1.0);
    ASSERT_EQ(fig->animated_count, 1);
    EXPECT_EQ(fig_remove_animated_object(fig, p), 1);
    // Removing an object that is no longer listed still succeeds, and the emptied list leaves a
    // count of 0 with a null array.
    EXPECT_EQ(fig_remove_animated_object(fig, p), 1);
    EXPECT_EQ(fig->animated_count, 0);
    EXPECT_EQ(fig->animated_objects, nullptr);
}

}  // namespace
