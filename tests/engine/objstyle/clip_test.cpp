// The rectangle to which a coordinate system that clips cuts the objects
// drawn in it.
#include <gtest/gtest.h>

#include "kernel/constructors.h"
#include "kernel/coordsys_access.h"
#include "kernel/frame_constructors.h"
#include "kernel/kinds/coordsys.h"
#include "kernel/kinds/grid.h"
#include "objstyle_fixture.h"

namespace {

// Two opposite corners, the smaller coordinates first.
struct Rect {
    double x0, y0, x1, y1;
};

// Sets up a clipping system whose grid lies wholly on the page, so each test changes just one
// thing about it.
class ClipTest : public ObjStyleTest {
protected:
    void SetUp() override
    {
        ObjStyleTest::SetUp();
        origin = obj_create_freepoint(list, 1, 1);
        system = obj_create_coordsystem_1pt(list, origin);
        ASSERT_NE(system, nullptr);
        grid = obj_create_grid(list, system);
        ASSERT_NE(grid, nullptr);
        // The corner is the upper left one: from (-2, 3) the grid runs 6 to the right and 4 down,
        // which gives the box (-2, -1) to (4, 3) used below.
        place_grid({-2, 3}, 6, 4);
        ASSERT_EQ(obj_set_coordsystem_clip_data(system, 1), 1);
        // This point is a child of the system, which is what makes it subject to the clipping.
        inside = add(KIND_POINT_IN, {system});
        set_page(-10, -10, 10, 10);
    }

    void place_grid(Vec2 corner, double width, double height)
    {
        obj_set_grid_position_data(grid, &corner);
        obj_set_grid_size_data(grid, width, height, 0);
    }

    void set_page(double x0, double y0, double x1, double y1)
    {
        fig->page_rect[0] = x0;
        fig->page_rect[1] = y0;
        fig->page_rect[2] = x1;
        fig->page_rect[3] = y1;
    }

    // The box, checked against the rectangle of the draw side, which must
    // agree in every case.
    bool clip(FigObject* obj, Rect* out)
    {
        bool boxed = fig_coordsystem_clip_box(obj, fig, &out->x0, &out->y0, &out->x1, &out->y1);
        Rect again = {};
        // The second function is compared even when there is no box, so the two must also agree on
        // the values they write in that case.
        EXPECT_EQ(obj_coordsystem_clip_rect(obj, fig, &again.x0, &again.y0, &again.x1, &again.y1), boxed);
        EXPECT_EQ(again.x0, out->x0);
        EXPECT_EQ(again.y0, out->y0);
        EXPECT_EQ(again.x1, out->x1);
        EXPECT_EQ(again.y1, out->y1);
        return boxed;
    }

    void expect_box(FigObject* obj, Rect want, const char* what)
    {
        Rect r = {};
        // The check stops here when there is no box, since comparing the corners would only add
        // noise. The corners are whole numbers, so they are compared exactly.
        ASSERT_TRUE(clip(obj, &r)) << what;
        EXPECT_EQ(r.x0, want.x0) << what;
        EXPECT_EQ(r.y0, want.y0) << what;
        EXPECT_EQ(r.x1, want.x1) << what;
        EXPECT_EQ(r.y1, want.y1) << what;
    }

    void expect_none(FigObject* obj, const char* what)
    {
        // The rectangle starts at 0, so the four -1 values must have been written by the call.
        Rect r = {};
        EXPECT_FALSE(clip(obj, &r)) << what;
        EXPECT_EQ(r.x0, -1.0) << what;
        EXPECT_EQ(r.y0, -1.0) << what;
        EXPECT_EQ(r.x1, -1.0) << what;
        EXPECT_EQ(r.y1, -1.0) << what;
    }

    FigObject* origin = nullptr;
    FigObject* system = nullptr;
    FigObject* grid = nullptr;
    FigObject* inside = nullptr;
};

TEST_F(ClipTest, AnObjectInAClippingSystemIsCutAtTheGridInsideThePage)
{
    expect_box(inside, {-2, -1, 4, 3}, "the grid lies on the page");
    // The segment has no direct link to the system and is cut because the points it is built on
    // belong to it.
    FigObject* segment = add(KIND_SEGMENT, {inside, add(KIND_POINT_IN, {system})});
    expect_box(segment, {-2, -1, 4, 3}, "a segment between points of the system");

    // The box is the overlap of grid and page: the lower corner rises from (-2, -1) to (0, 0),
    // while (4, 3) already lies on the page.
    set_page(0, 0, 10, 10);
    expect_box(inside, {0, 0, 4, 3}, "the part of the grid on the page");
    // The page starts at x = 5 but the grid ends at 4. The right side is raised to 5 as well, so
    // the box has no width instead of being inverted, and it still counts as a box.
    set_page(5, -10, 10, 10);
    expect_box(inside, {5, -1, 5, 3}, "a grid left of the page leaves an empty box on its edge");
    // A page rectangle of all zeros is taken as no page, not as a page without area.
    set_page(0, 0, 0, 0);
    expect_box(inside, {-2, -1, 4, 3}, "without a page the grid alone");
}

TEST_F(ClipTest, WhatTheSystemDoesNotCut)
{
    FigObject* first_axis = add(KIND_AXIS, {system});
    // The text and the button hang on a point that is itself cut, so it is their kind that exempts
    // them.
    FigObject* text = add(KIND_FREE_TEXT, {inside});
    FigObject* button = add(KIND_BUTTON_ICON, {inside});
    FigObject* loose = add(KIND_FREE_POINT);
    expect_none(first_axis, "an axis of the system");
    expect_none(grid, "the grid itself");
    expect_none(origin, "the point the system is built on");
    expect_none(text, "a text");
    expect_none(button, "a box object");
    expect_none(loose, "a point in no system");

    // A grid needs both a width and a height to cut anything; the second size takes away the
    // height alone.
    place_grid({-2, 3}, 0, 0);
    expect_none(inside, "an unbounded grid");
    place_grid({-2, 3}, 6, 0);
    expect_none(inside, "a grid of no height");
    // The bounded grid is restored first, so that the switched-off clipping is the only reason
    // left for having no box.
    place_grid({-2, 3}, 6, 4);
    ASSERT_EQ(obj_set_coordsystem_clip_data(system, 0), 1);
    expect_none(inside, "a system that does not clip");
}

TEST_F(ClipTest, MissingArgumentsAnswerNoBox)
{
    double a = 0, b = 0, c = 0, d = 0;
    EXPECT_FALSE(fig_coordsystem_clip_box(nullptr, fig, &a, &b, &c, &d));
    // Each output becomes -1, so the four add up to -4. They are reset to 0 before the second
    // function is tried.
    EXPECT_EQ(a + b + c + d, -4.0);
    a = b = c = d = 0;
    EXPECT_FALSE(obj_coordsystem_clip_rect(inside, nullptr, &a, &b, &c, &d));
    EXPECT_EQ(a + b + c + d, -4.0);
    // One missing output is enough to refuse the call, yet an output that is present still
    // receives -1.
    EXPECT_FALSE(fig_coordsystem_clip_box(inside, fig, &a, nullptr, &c, &d));
    EXPECT_EQ(a, -1.0);
}

} // namespace
