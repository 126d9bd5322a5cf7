// The figure's screen transform, projection through the host, snapping and
// the page rectangle; the question-frame hit test and the text connector.
#include <gtest/gtest.h>

#include <cmath>

#include "kernel/dispatch.h"
#include "kernel/figure.h"
#include "kernel/geo_plane_objects.h"
#include "kernel/screen.h"

namespace {

// Drives the kernel's pixel and world conversions on a figure with round settings: origin at pixel
// (400, 300) and 37.8 pixels per unit at zoom 1. Tests change the figure's fields directly and
// then check outputs, return codes and the pointer or ray values the figure records. For the 3D
// paths, small functions stand in for the host through document_hooks, with results that are easy
// to follow by hand. The closing tests need no such setup: one passes plain arrays to the frame
// hit test, the other reads the feedback segments a figure collects.
class Screen : public ::testing::Test {
protected:
    Figure* fig = nullptr;
    void SetUp() override
    {
        fig = fig_new();
        ASSERT_NE(nullptr, fig);
        fig->screen_origin_x = 400;
        fig->screen_origin_y = 300;
        fig->y_down = 1;
        fig->zoom = 1;
        fig->px_per_unit_x = 37.8;
        fig->px_per_unit_y = 37.8;
    }
    void TearDown() override { fig_free(&fig); }
};

TEST_F(Screen, ConvertsBothWays)
{
    struct Case {
        const char* what;
        uint8_t y_down;
        double zoom;
        Vec2 world, screen;
    };
    // With y_down set, world y is subtracted: 300 - 37.8 = 262.2; without it, it is added: 337.8.
    // Zoom multiplies the scale, so at zoom 2 x = -1 lies 75.6 pixels left of 400, at 324.4.
    const Case cases[] = {
        {"y up on screen", 1, 1, {1, 1}, {437.8, 262.2}},
        {"y down on screen", 0, 1, {1, 1}, {437.8, 337.8}},
        {"zoomed", 1, 2, {-1, 0.5}, {324.4, 262.2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fig->y_down = c.y_down;
        fig->zoom = c.zoom;
        Vec2 s{}, w{};
        ASSERT_EQ(1, fig_world_point_to_screen(c.world.x, c.world.y, fig, &s));
        EXPECT_NEAR(c.screen.x, s.x, 1e-12);
        EXPECT_NEAR(c.screen.y, s.y, 1e-12);
        // Feeds the computed pixels back in, so the inverse is checked against the forward
        // conversion under the same zoom and y direction.
        ASSERT_EQ(1, fig_screen_point_to_world(s.x, s.y, fig, &w));
        EXPECT_NEAR(c.world.x, w.x, 1e-12);
        EXPECT_NEAR(c.world.y, w.y, 1e-12);
    }
    fig->zoom = 1;
    fig->y_down = 1;
    double v = 9;
    // The pixel is -78, and (300 + 78) / 37.8 = 10.
    ASSERT_EQ(1, fig_screen_to_world_int('q', &v, fig, 300 - 378)); // any other axis is y
    EXPECT_NEAR(10.0, v, 1e-12);
}

TEST_F(Screen, PixelsToLengthFollowsTheZoom)
{
    double one = 0, two = 0;
    ASSERT_EQ(1, fig_pixels_to_length(&one, fig, 10));
    fig->zoom = 2;
    ASSERT_EQ(1, fig_pixels_to_length(&two, fig, 10));
    EXPECT_NEAR(10 / 37.8, one, 1e-15);
    // Twice the zoom means the same ten pixels cover half the world length.
    EXPECT_NEAR(one / 2, two, 1e-15);
}

TEST_F(Screen, MissingFigureOrScale)
{
    double v = 9;
    EXPECT_EQ(0, fig_screen_to_world(nullptr, &v, 'x', 10));
    // A failing conversion still writes its output, as 0; the 9 put in before makes that visible.
    EXPECT_EQ(0.0, v);
    v = 9;
    EXPECT_EQ(0, fig_world_to_screen(nullptr, &v, 'y', 10));
    EXPECT_EQ(0.0, v);
    // Without a scale there is no inverse: no division by zero.
    fig->zoom = 0;
    v = 9;
    EXPECT_EQ(0, fig_screen_to_world(fig, &v, 'x', 10));
    EXPECT_EQ(0.0, v);
    EXPECT_EQ(0, fig_pixels_to_length(&v, fig, 5));
    EXPECT_EQ(0.0, v);
}

TEST_F(Screen, PageRect)
{
    double x0, x1, y0, y1;
    ASSERT_EQ(1, fig_get_page_rect(&x0, &x1, &y0, &y1, fig));
    // What a new figure reports while its page_rect has not been filled in.
    EXPECT_EQ(-10.476, x0);
    EXPECT_EQ(10.502, x1);
    EXPECT_EQ(-7.434, y0);
    EXPECT_EQ(7.407, y1);
    // The stored order is x0, y0, x1, y1, whereas the getter's outputs come as x0, x1, y0, y1. The
    // differing values reveal a mix-up of the two.
    fig->page_rect[0] = -1;
    fig->page_rect[1] = -2;
    fig->page_rect[2] = 3;
    fig->page_rect[3] = 4;
    ASSERT_EQ(1, fig_get_page_rect(&x0, &x1, &y0, &y1, fig));
    EXPECT_TRUE(x0 == -1 && y0 == -2 && x1 == 3 && y1 == 4);
    EXPECT_EQ(0, fig_get_page_rect(&x0, nullptr, &y0, &y1, fig));
}

TEST_F(Screen, Snapping)
{
    double a = 0.27;
    // With the last argument 0 the snap is off: the result is 0 and the angle is kept.
    EXPECT_EQ(0, fig_snap_angle_15(&a, fig, 0));
    EXPECT_EQ(0.27, a);
    ASSERT_EQ(1, fig_snap_angle_15(&a, fig, 1));
    // 0.27 rad is about 15.5 degrees, so the nearest multiple of 15 degrees is π / 12.
    EXPECT_EQ(0.2617993877991494, a);

    struct Case {
        double step;
        int flags;
        uint8_t to_grid;
        int32_t disabled;
        int rc;
        Vec2 expected;
    };
    // Snapping runs when either the call's flag or the figure's setting asks for it, and
    // snap_disabled overrides the flag. With step 0.25, 0.74 / 0.25 = 2.96 rounds to 3, giving
    // 0.75; with the fallback step 0.5, 1.48 rounds to 1, giving 0.5.
    const Case cases[] = {
        {0, 1, 0, 0, 1, {0.5, -0.5}},     // no step: 0.5
        {0.25, 0, 1, 0, 1, {0.75, -0.25}}, // the figure asks for it
        {0.25, 1, 0, 1, 0, {0.74, -0.26}}, // disabled
        {0.25, 0, 0, 0, 0, {0.74, -0.26}}, // nobody asks
    };
    for (const Case& c : cases) {
        fig->grid_step = c.step;
        fig->snap_to_grid = c.to_grid;
        fig->snap_disabled = c.disabled;
        Vec2 p{0.74, -0.26};
        EXPECT_EQ(c.rc, fig_snap_to_grid_step(fig, &p, c.flags));
        EXPECT_DOUBLE_EQ(c.expected.x, p.x);
        EXPECT_DOUBLE_EQ(c.expected.y, p.y);
    }
}

// A host view that looks down at the ground from height 10 along a tilted
// ray, and projects by shifting.
int unproject(Figure*, double sx, double sy, Vec3* n, Vec3* f)
{
    *n = Vec3{sx / 100, sy / 100, 10};
    *f = Vec3{sx / 100 + 1, sy / 100 + 2, 5};
    return 1;
}
// Both ends have height 1, so this ray is parallel to the ground and never reaches it.
int unproject_level(Figure*, double, double, Vec3* n, Vec3* f)
{
    *n = Vec3{0, 0, 1};
    *f = Vec3{1, 0, 1};
    return 1;
}
int project(Figure*, double sx, double sy, double height, double* ox, double* oy)
{
    *ox = sx + 10.6;
    *oy = sy - height - 0.5;
    return 1;
}
// The x result is far outside the range of a 32-bit integer, which a conversion to whole pixels
// has to refuse.
int project_far(Figure*, double, double, double, double* ox, double* oy)
{
    *ox = 1e12;
    *oy = 0;
    return 1;
}
int params(Figure*, double* out2)
{
    out2[0] = 30;
    out2[1] = 60;
    return 1;
}

TEST_F(Screen, PointerToPlaneIn2D)
{
    fig->last_ray_near = Vec3{1, 2, 3};
    double x = 0, y = 0;
    // In 2D the pixel position passes through unchanged. The call also has side effects: it
    // records the world point (1, 1) as the last pointer and resets the old ray, whose near height
    // was 3.
    ASSERT_EQ(1, fig_pointer_to_plane(&x, 437.8, 262.2, 1, fig, &y));
    EXPECT_EQ(437.8, x);
    EXPECT_EQ(262.2, y);
    EXPECT_EQ(0.0, fig->last_ray_near.z);
    EXPECT_NEAR(1.0, fig->last_pointer_x, 1e-12);
    EXPECT_NEAR(1.0, fig->last_pointer_y, 1e-12);
}

TEST_F(Screen, PointerToPlaneIn3D)
{
    fig->view_3d = 1;
    double x = -1, y = -1;
    EXPECT_EQ(0, fig_pointer_to_plane(&x, 100, 200, 1, fig, &y));
    EXPECT_EQ(-1.0, x); // no host: nothing changes

    fig->document_hooks.unproject_ray = unproject;
    ASSERT_EQ(1, fig_pointer_to_plane(&x, 100, 200, 1, fig, &y));
    // N = (1, 2, 10), F = (2, 4, 5): t = 10 / −5, G = N + 2·(F − N) = (3, 6, 0).
    EXPECT_NEAR(400 + 3 * 37.8, x, 1e-12);
    EXPECT_NEAR(300 - 6 * 37.8, y, 1e-12);
    EXPECT_EQ(10.0, fig->last_ray_near.z);
    EXPECT_EQ(4.0, fig->last_ray_far.y);
    // The recorded pointer is the flat conversion of the raw pixel, about -7.94, and not the
    // ground point's x of 3.
    EXPECT_NEAR((100 - 400) / 37.8, fig->last_pointer_x, 1e-12);

    fig->document_hooks.unproject_ray = unproject_level;
    // With equal heights at both ends, the division for t would be by zero, so the call fails.
    EXPECT_EQ(0, fig_pointer_to_plane(&x, 100, 200, 1, fig, &y));
}

// What the pointer handlers take as the world point under the pointer,
// without touching the recorded pointer or ray.
TEST_F(Screen, PointerToGround)
{
    fig->last_pointer_x = 7;
    fig->last_pointer_y = 8;
    fig->last_ray_near = Vec3{1, 1, 1};
    Vec2 at = {};
    ASSERT_EQ(1, fig_pointer_to_ground(fig, 437.8, 262.2, &at));
    EXPECT_NEAR(1.0, at.x, 1e-12);
    EXPECT_NEAR(1.0, at.y, 1e-12);
    fig->view_3d = 1;
    // Here a missing host hook is no failure, unlike in fig_pointer_to_plane: the flat conversion
    // is used instead.
    ASSERT_EQ(1, fig_pointer_to_ground(fig, 437.8, 262.2, &at)) << "no ray: the position as it stands";
    EXPECT_NEAR(1.0, at.y, 1e-12);
    fig->document_hooks.unproject_ray = unproject;
    ASSERT_EQ(1, fig_pointer_to_ground(fig, 100, 200, &at));
    // The same ray as in the 3D plane test, but the hit comes back in world units, without the
    // step to pixels.
    EXPECT_NEAR(3.0, at.x, 1e-12);
    EXPECT_NEAR(6.0, at.y, 1e-12);
    // The values set at the start must still be there after the 2D and the 3D calls.
    EXPECT_EQ(7.0, fig->last_pointer_x);
    EXPECT_EQ(8.0, fig->last_pointer_y);
    EXPECT_EQ(1.0, fig->last_ray_near.z);
    fig->zoom = 0;
    // Without a scale the call fails even though the hook could still supply a ray.
    EXPECT_EQ(0, fig_pointer_to_ground(fig, 100, 200, &at));
    EXPECT_EQ(0, fig_pointer_to_ground(nullptr, 100, 200, &at));
    EXPECT_EQ(0, fig_pointer_to_ground(fig, 100, 200, nullptr));
}

TEST_F(Screen, ProjectionThroughTheHost)
{
    Vec2 p{1, 1};
    ASSERT_EQ(1, fig_project_point(&p, fig)); // 2D: unchanged
    EXPECT_TRUE(p.x == 1 && p.y == 1);
    fig->view_3d = 1;
    EXPECT_EQ(0, fig_project_point(&p, fig));
    fig->document_hooks.project_point = project;
    // The point goes to pixels (437.8, 262.2), through the hook at height 0 to (448.4, 261.7), and
    // back to world units. No rounding takes place on this path.
    ASSERT_EQ(1, fig_project_point(&p, fig));
    EXPECT_NEAR(1 + 10.6 / 37.8, p.x, 1e-12);
    EXPECT_NEAR(1 + 0.5 / 37.8, p.y, 1e-12);

    // With a height, truncated to whole pixels: (437.8 + 10.6, 262.2 − 37.8 − 0.5).
    Vec2 q{};
    // The height is scaled like a length, 1 unit being 37.8 pixels. The hook then gives (448.4,
    // 223.9), which is cut to (448, 223).
    ASSERT_EQ(1, fig_project_point3(1, 1, 1, &q, fig));
    EXPECT_NEAR((448 - 400) / 37.8, q.x, 1e-12);
    EXPECT_NEAR((300 - 223) / 37.8, q.y, 1e-12);
    fig->document_hooks.project_point = project_far;
    q = Vec2{5, 5};
    EXPECT_EQ(0, fig_project_point3(1, 1, 1, &q, fig));
    // A refused projection leaves the caller's point alone.
    EXPECT_EQ(5.0, q.x);

    double first = 9, second = 9;
    EXPECT_EQ(0, fig_get_view_params(fig, &first, &second));
    // Without the hook the call fails and zeroes its output.
    EXPECT_EQ(0.0, first);
    fig->document_hooks.view_params = params;
    // Either output may be left out; here the second one is null.
    ASSERT_EQ(1, fig_get_view_params(fig, &first, nullptr));
    EXPECT_EQ(30.0, first);
    fig->view_3d = 0;
    ASSERT_EQ(1, fig_get_view_params(fig, &first, &second));
    // In 2D both values are 0 and the call succeeds, although the installed hook would have
    // answered 30 and 60.
    EXPECT_TRUE(first == 0 && second == 0);
}

// ---- Question frames and text connectors ----------------------------------

TEST(QuestionFrame, HitParts)
{
    const Vec2 frame[4] = {{0, 0}, {10, 0}, {10, 6}, {0, 6}};
    // The first two numbers come back as index1 and index2 on a hit; the other four are the box,
    // from (1, 1) to (4, 2) for the first cell.
    const QuestionCellBox cells[2] = {{3, 7, 1, 1, 4, 2}, {2, 8, 1, 3, 4, 4}};
    struct Case {
        const char* what;
        double x0, y0, x1, y1;
        int rc;
        HitPart hit;
    };
    // The pick rectangle is tested from the most specific part to the least: a cell wins over the
    // inside, and a corner wins over the edges that meet in it. Edge i starts at corner i, so edge
    // 3 runs from (0, 6) back to (0, 0). Parts without a second index report -1.
    const Case cases[] = {
        {"in a cell", 2, 1.5, 3, 1.8, 1, {55, 3, 7}},
        {"second cell", 2.5, 3.5, 2.6, 3.6, 1, {55, 2, 8}},
        {"on a corner", 9.9, 5.9, 10.1, 6.1, 1, {52, 2, -1}},
        {"on an edge", 4.9, -0.1, 5.1, 0.1, 1, {53, 0, -1}},
        {"on the last edge", -0.1, 3, 0.1, 3.2, 1, {53, 3, -1}},
        {"inside", 7, 3, 7.2, 3.2, 1, {54, 0, -1}},
        {"outside", 20, 20, 21, 21, 0, {0, 0, 0}},
        {"corners given the other way", 10.1, 6.1, 9.9, 5.9, 1, {52, 2, -1}},
    };
    for (const Case& c : cases) {
        // Filled with nines so that the miss case shows the result being cleared to zeros.
        HitPart hit{9, 9, 9};
        EXPECT_EQ(c.rc, geo_hit_question_frame(frame, cells, 2, c.x0, c.y0, c.x1, c.y1, &hit)) << c.what;
        EXPECT_EQ(c.hit.part, hit.part) << c.what;
        EXPECT_EQ(c.hit.index1, hit.index1) << c.what;
        EXPECT_EQ(c.hit.index2, hit.index2) << c.what;
    }
    HitPart hit{9, 9, 9};
    EXPECT_EQ(0, obj_hit_mcq_group(nullptr, 0, 0, 1, 1, &hit));
    EXPECT_TRUE(hit.part == 0 && hit.index1 == 0 && hit.index2 == 0);
}

TEST(TextConnector, SegmentFromThePointerToTheBoxBorder)
{
    Figure* fig = fig_new();
    ASSERT_NE(nullptr, fig);
    const Vec2 corner{0, 0}, opposite{4, 2}, p{6, 1}, inside{3, 1}, centre{2, 1};
    // The box may be given by its corners in either order. The segment runs from the pointer (6,
    // 1) towards the centre (2, 1) and stops on the border at (4, 1).
    ASSERT_EQ(1, fig_add_text_box_connector(fig, &opposite, &corner, &p));
    ASSERT_EQ(1, fig->feedback_count);
    const FeedbackSegment& s = fig->feedback_segments[0];
    EXPECT_TRUE(s.a.x == 6 && s.a.y == 1);
    EXPECT_NEAR(4.0, s.b.x, 1e-15);
    EXPECT_NEAR(1.0, s.b.y, 1e-15);
    EXPECT_TRUE(s.end_a == 1 && s.end_b == 1);
    EXPECT_EQ(2.0, fig->feedback_style.pensize);
    EXPECT_EQ(0.8, fig->feedback_style.pencolor[0]);
    EXPECT_EQ(1, fig->feedback_style.arrowshape);
    ASSERT_EQ(1, fig_add_text_box_connector(fig, &corner, &opposite, &inside));
    // A pointer on the centre gives no direction to the border, so nothing is added and the count
    // stays at the two earlier segments. A pointer elsewhere inside the box is accepted.
    EXPECT_EQ(0, fig_add_text_box_connector(fig, &corner, &opposite, &centre));
    EXPECT_EQ(2, fig->feedback_count);
    EXPECT_EQ(0, fig_add_text_connector_hint(fig, &p)); // no current object
    fig_free(&fig);
}

} // namespace
