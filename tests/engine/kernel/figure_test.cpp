/*
 * Checks the starting state of a new figure record and of the two style records. The style test is
 * one running sequence on the same src and dst, so each expectation depends on the copies made
 * before it.
 */
#include <gtest/gtest.h>

#include "kernel/figure.h"
#include "kernel/object_list.h"
#include "kernel/style.h"

namespace {

TEST(FigureRecord, NewFigureHasItsDefaults)
{
    Figure* fig = fig_new();
    ASSERT_NE(fig, nullptr);
    ASSERT_NE(fig->objects, nullptr);
    // The pointer must be this very figure; a merely non-null user_data would not do.
    EXPECT_EQ(fig->objects->callbacks.user_data, fig);
    EXPECT_NE(fig->objects->callbacks.fire_action, nullptr);
    EXPECT_EQ(fig->current_tool, 1);
    EXPECT_EQ(fig->zoom, 1.0);
    EXPECT_EQ(fig->px_per_unit_x, 37.8);
    EXPECT_EQ(fig->px_per_unit_y, 37.8);
    EXPECT_EQ(fig->y_down, 1);
    EXPECT_EQ(fig->grid_step, 0.5);
    EXPECT_EQ(fig->pick_interior_mode, 2);
    EXPECT_EQ(fig->calculator_precision, 2);
    // fig_free takes the address of the pointer and sets it to null, so the caller keeps no
    // dangling pointer.
    fig_free(&fig);
    EXPECT_EQ(fig, nullptr);
}

TEST(DrawStyleRecord, CopyTakesEveryFieldAndInitIsZero)
{
    DrawStyle src;
    drawstyle_init(&src);
    EXPECT_EQ(src.pointshape, 0);
    EXPECT_EQ(src.pencolor[3], 0.0);
    // Values other than the zeros left by drawstyle_init, so a copy that only cleared dst would
    // fail below.
    src.pointshape = 4;
    src.pencolor[0] = 0.25;
    src.fillcolor[3] = 0.5;
    src.flags = 0x800000;
    src.animation_value = 0.75;
    src.frame_yaxis[1] = 2.0;
    DrawStyle dst;
    drawstyle_init_copy(&dst, &src);
    EXPECT_EQ(dst.pointshape, 4);
    EXPECT_EQ(dst.pencolor[0], 0.25);
    EXPECT_EQ(dst.fillcolor[3], 0.5);
    EXPECT_EQ(dst.flags, 0x800000u);
    EXPECT_EQ(dst.animation_value, 0.75);
    EXPECT_EQ(dst.frame_yaxis[1], 2.0);
    drawstyle_copy(&dst, &dst);
    EXPECT_EQ(dst.pointshape, 4);

    ObjectStyle style;
    objstyle_init(&style);
    EXPECT_EQ(style.pointshape, 3);
    EXPECT_EQ(style.pensize, 1.0);
    EXPECT_EQ(style.pencolor[3], 1.0);
    // Only the ObjectStyle part of dst is overwritten: pointshape goes from 4 to 3, while flags
    // lies outside that part and keeps 0x800000.
    objstyle_copy(drawstyle_object_style(&dst), &style);
    EXPECT_EQ(dst.pointshape, 3);
    EXPECT_EQ(dst.flags, 0x800000u) << "the further fields stay";
}

}  // namespace
