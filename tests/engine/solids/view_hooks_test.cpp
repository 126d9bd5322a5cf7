// The document's projection and unprojection: the pick ray under a view
// pixel and the view pixel of a lifted point agree with each other, in a
// flat and in a tilted view, without a window.
#include <gtest/gtest.h>

#include <cmath>

#include "document/doc_hooks.h"
#include "document/pages.h"
#include "kernel/figure.h"
#include "kernel/geometry/geo_space.h"
#include "kernel/screen.h"
#include "support/pointer_document.h"

namespace {

class ViewHooksTest : public PointerDocumentTest {
protected:
    // The world point (x, y, z) in the figure's screen pixels.
    Vec2 seen(double x, double y, double z)
    {
        Vec2 screen{};
        EXPECT_EQ(1, fig_world_point_to_screen(x, y, fig, &screen));
        Vec2 out{};
        EXPECT_EQ(1, doc_hook_project(fig, screen.x, screen.y, z * fig->zoom * fig->px_per_unit_x, &out.x, &out.y));
        return out;
    }
    // The distance from the world point to the ray under the screen pixel.
    double miss(const Vec2& screen, const Vec3& p)
    {
        Vec3 n{}, f{};
        EXPECT_EQ(1, doc_hook_unproject(fig, screen.x, screen.y, &n, &f));
        Vec3 foot{};
        double t = 0, gap = 0;
        geo3_project_point_on_line(&p, &n, &f, &foot, &t);
        geo3_distance(&foot, &p, &gap);
        return gap;
    }
};

}  // namespace

TEST_F(ViewHooksTest, FlatViewAnswersWithTheFiguresOwnMappingExactly)
{
    ASSERT_EQ(1, page_set_elevation(doc.get(), 90));
    ASSERT_EQ(1, page_set_azimuth(doc.get(), 0));
    // Pixels a pointer lands on, and lifts; the figure's own mapping is
    // exact, so each answer is too.
    const double pixels[][2] = {{100, 100}, {0, 0}, {317.5, 41.25}, {799, 599}};
    for (const auto& px : pixels) {
        for (double lift : {0.0, 40.0}) {
            double x = -1, y = -1;
            ASSERT_EQ(1, doc_hook_project(fig, px[0], px[1], lift, &x, &y));
            EXPECT_EQ(px[0], x);
            EXPECT_EQ(px[1], y);
        }
        double wx = 0, wy = 0;
        ASSERT_EQ(1, fig_screen_to_world(fig, &wx, 'x', px[0]));
        ASSERT_EQ(1, fig_screen_to_world(fig, &wy, 'y', px[1]));
        Vec3 n{}, f{};
        ASSERT_EQ(1, doc_hook_unproject(fig, px[0], px[1], &n, &f));
        EXPECT_EQ(wx, n.x);
        EXPECT_EQ(wx, f.x);
        EXPECT_EQ(wy, n.y);
        EXPECT_EQ(wy, f.y);
        EXPECT_GT(n.z, f.z);
    }
    // The ground point under a pixel is then exactly the pixel's position,
    // in the 3D view as in the plane one.
    for (int view_3d : {0, 1}) {
        fig->view_3d = view_3d;
        Vec2 screen{}, ground{};
        ASSERT_EQ(1, fig_world_point_to_screen(1.5, -2.0, fig, &screen));
        ASSERT_EQ(1, fig_pointer_to_ground(fig, screen.x, screen.y, &ground));
        EXPECT_DOUBLE_EQ(1.5, ground.x) << view_3d;
        EXPECT_DOUBLE_EQ(-2.0, ground.y) << view_3d;
    }
}

TEST_F(ViewHooksTest, TiltedViewRayPassesThroughTheProjectedPoint)
{
    ASSERT_EQ(1, page_set_elevation(doc.get(), 60));
    ASSERT_EQ(1, page_set_azimuth(doc.get(), 30));
    const Vec3 points[] = {{0, 0, 0}, {1.5, -2, 0}, {2, 1, 3}, {-3, 2, 1.25}};
    for (const Vec3& p : points) {
        const Vec2 screen = seen(p.x, p.y, p.z);
        EXPECT_LT(miss(screen, p), 1e-6) << p.x << " " << p.y << " " << p.z;
    }
    // A lifted point is seen away from its foot: the view is tilted.
    const Vec2 foot = seen(2, 1, 0), top = seen(2, 1, 3);
    EXPECT_GT(std::hypot(foot.x - top.x, foot.y - top.y), 10.0);
    // The ground point under a pixel is where the ray meets z = 0.
    Vec2 ground{};
    ASSERT_EQ(1, fig_pointer_to_ground(fig, foot.x, foot.y, &ground));
    EXPECT_NEAR(2.0, ground.x, 1e-6);
    EXPECT_NEAR(1.0, ground.y, 1e-6);
}
