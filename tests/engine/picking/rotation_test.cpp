// Turning and flipping shapes: their centre, angle, flip and turning zone.

#include <gtest/gtest.h>

#include <cmath>

#include "kernel/accessors.h"
#include "kernel/composite_constructors.h"
#include "kernel/constructors.h"
#include "kernel/figure_rotation.h"
#include "kernel/kinds/composite.h"
#include "kernel/object.h"
#include "kernel/polygon_constructors.h"
#include "support/layered_figure.h"

namespace {

// Builds triangles, segments and vectors and checks how they turn: their centre and angle, the
// zone where the pointer may start a turn, the flip, and whether the vertices are free to move.
// The centre is an input of fig_in_rotation_zone, so the zone tests choose it themselves instead
// of asking fig_rotation_center. State flags and figure modes that a test sets halfway stay in
// force for the assertions after them, so the order of the steps matters.
class RotationTest : public LayeredFigureTest {
protected:
    FigObject* triangle(Vec2 a, Vec2 b, Vec2 c)
    {
        FigObject* p[3] = {point(a.x, a.y), point(b.x, b.y), point(c.x, c.y)};
        return placed(obj_create_polygon(list, 3, p));
    }
    // Reads the position from the point object itself, so a flip is measured on the vertices it
    // moved. A failed read is reported but does not stop the test.
    Vec2 at(FigObject* p)
    {
        Vec2 v = {};
        EXPECT_EQ(obj_get_point(p, &v), 1);
        return v;
    }
};

TEST_F(RotationTest, TheCentreIsTheMeanOfWhatTheShapesContribute)
{
    FigObject* t = triangle({0, 0}, {3, 0}, {0, 3});
    Vec2 c = {};
    ASSERT_EQ(fig_rotation_center(t, fig, &c), 1);
    // The mean of the three vertices: (0 + 3 + 0) / 3 = 1 on both axes.
    EXPECT_NEAR(c.x, 1.0, 1e-12);
    EXPECT_NEAR(c.y, 1.0, 1e-12);

    FigObject* segment = placed(obj_create_segment(list, point(0, 0), point(4, 0)));
    FigObject* vector = placed(obj_create_vector2pts(list, point(2, 6), point(5, 5)));
    // The group ties the two shapes together, so asking for the segment's centre counts the vector
    // as well.
    FigObject* group = obj_create_group(list);
    ASSERT_EQ(obj_link_member(group, segment), 1);
    ASSERT_EQ(obj_link_member(group, vector), 1);
    ASSERT_EQ(fig_rotation_center(segment, fig, &c), 1);
    EXPECT_NEAR(c.x, (2.0 + 2.0) / 2, 1e-12);  // midpoint (2, 0) and tail (2, 6)
    EXPECT_NEAR(c.y, (0.0 + 6.0) / 2, 1e-12);

    FigObject* lone = point(1, 1);
    // The 9s are planted so that the zero below shows that a refused call clears its output.
    c = Vec2{9, 9};
    EXPECT_EQ(fig_rotation_center(lone, fig, &c), 0);
    EXPECT_EQ(c.x, 0.0);
}

TEST_F(RotationTest, TheTurningZoneLiesNearRealCornersOnly)
{
    // The centre sits 2 units from the vertex (2, 0) and 1 unit from (1, 0)
    // of a second, smaller triangle.
    FigObject* big = triangle({2, 0}, {-1, 1.7320508075688772}, {-1, -1.7320508075688772});
    // Both triangles are equilateral about the origin, with their vertices 2 and 1 units away from
    // it.
    FigObject* small = triangle({1, 0}, {-0.5, 0.8660254037844386}, {-0.5, -0.8660254037844386});
    Vec2 centre = {0, 0};
    // The radius of the zone is a quarter of the distance from vertex to centre: 2 / 4 = 0.5 and 1
    // / 4 = 0.25. A gap of 0.3 is therefore inside the zone of the big triangle and outside that
    // of the small one.
    struct Case {
        FigObject* shape;
        Vec2 pointer;
        int expected;
    } cases[] = {
        {big, {2.05, 0}, 0},   // on the vertex itself
        {big, {2.3, 0}, 1},    // radius 0.5
        {small, {1.3, 0}, 0},  // radius 0.25
        {small, {1.2, 0}, 1},
        {big, {0.3, 0}, 0},    // too near the centre
    };
    for (const Case& c : cases)
        EXPECT_EQ(fig_in_rotation_zone(c.shape, fig, &c.pointer, &centre), c.expected)
            << c.pointer.x << " " << c.pointer.y;
    // A piece turns from its vertex itself and from farther out.
    big->state |= STATE_TANGRAM;
    // The pointer at (2.05, 0) was refused above and is accepted once the flag is set. A gap of
    // 0.45 is still accepted and one of 0.9 is too far.
    Vec2 on_vertex = {2.05, 0}, far = {2.9, 0};
    EXPECT_EQ(fig_in_rotation_zone(big, fig, &on_vertex, &centre), 1);
    EXPECT_EQ(fig_in_rotation_zone(big, fig, &far, &centre), 0);
    Vec2 near_far = {2.45, 0};
    EXPECT_EQ(fig_in_rotation_zone(big, fig, &near_far, &centre), 1);
}

TEST_F(RotationTest, AStraightVertexIsNoCorner)
{
    // The second vertex lies on the straight line from (-2, 0) to (2, 0), so the boundary does not
    // turn there. The pointer is 0.2 away from a vertex in both checks, and only the one beside
    // the real corner (2, 0) counts.
    FigObject* p[4] = {point(-2, 0), point(0, 0), point(2, 0), point(0, 2)};
    FigObject* quad = placed(obj_create_polygon(list, 4, p));
    Vec2 centre = {0, 0.5};
    Vec2 near_straight = {0, -0.2};
    Vec2 near_corner = {2.2, 0};
    EXPECT_EQ(fig_in_rotation_zone(quad, fig, &near_straight, &centre), 0);
    EXPECT_EQ(fig_in_rotation_zone(quad, fig, &near_corner, &centre), 1);
}

TEST_F(RotationTest, FlippingMirrorsTheVerticesAboutTheCentre)
{
    FigObject* t = triangle({0, 0}, {3, 0}, {0, 3});
    ASSERT_EQ(fig_flip_polygon(fig, t, 1), 1);  // about x = 1
    // Mirroring maps x to 2 * 1 - x, so 0 becomes 2 and 3 becomes -1, while y stays. The new
    // values 2, -1 and 2 still average 1, so the second flip uses the same centre.
    EXPECT_NEAR(at(t->parents[0]).x, 2.0, 1e-12);
    EXPECT_NEAR(at(t->parents[1]).x, -1.0, 1e-12);
    EXPECT_NEAR(at(t->parents[2]).y, 3.0, 1e-12);
    ASSERT_EQ(fig_flip_polygon(fig, t, 0), 1);  // about y = 1
    EXPECT_NEAR(at(t->parents[2]).y, -1.0, 1e-12);

    // A vertex that would drag a move-locked line keeps the polygon still.
    FigObject* locked = placed(obj_create_line2pts(list, t->parents[0], point(9, 9)));
    locked->state |= STATE_MOVE_LOCK;
    fig->movelock_mode = 1;
    EXPECT_EQ(fig_polygon_vertices_free(fig, t), 0);
    EXPECT_EQ(fig_flip_polygon(fig, t, 1), 0);
    // The refused flip has moved nothing; the vertex is where the earlier flips left it.
    EXPECT_NEAR(at(t->parents[0]).x, 2.0, 1e-12);
    // Suspending the locks wins although movelock_mode is still on and the line is still locked.
    fig->locks_suspended = 1;
    EXPECT_EQ(fig_polygon_vertices_free(fig, t), 1);
}

TEST_F(RotationTest, OnlyPolygonsOfFreePointsHaveFreeVertices)
{
    FigObject* a = point(0, 0);
    FigObject* b = point(4, 0);
    FigObject* segment = placed(obj_create_segment(list, a, b));
    // The midpoint is determined by its segment, so it cannot be moved on its own. One such vertex
    // among three is enough to refuse the polygon.
    FigObject* mid = placed(obj_create_pt_midseg(list, segment));
    FigObject* p[3] = {a, mid, point(0, 3)};
    FigObject* t = placed(obj_create_polygon(list, 3, p));
    EXPECT_EQ(fig_polygon_vertices_free(fig, t), 0);
    EXPECT_EQ(fig_polygon_vertices_free(fig, segment), 0);
    FigObject* free_t = triangle({0, 0}, {1, 0}, {0, 1});
    EXPECT_EQ(fig_polygon_vertices_free(fig, free_t), 1);
    // Something uniform built on a dependent holds the shape.
    FigObject* edge_point = placed(obj_create_pointon(list, free_t));
    ASSERT_NE(edge_point, nullptr);
    // The uniform circle is two steps below the polygon, by way of the point on its edge, so
    // looking at direct dependents alone would miss it.
    FigObject* follower = placed(obj_create_circle1pt(list, edge_point));
    follower->state |= STATE_UNIFORM;
    EXPECT_EQ(fig_polygon_vertices_free(fig, free_t), 0);
}

TEST_F(RotationTest, TheAngleRunsFromTheCentreToTheReferencePoint)
{
    FigObject* t = triangle({2, 1}, {-1, 1}, {-1, -2});  // centroid (0, 0)
    double angle = -1;
    ASSERT_EQ(fig_rotation_angle(fig, t, &angle), 1);
    EXPECT_NEAR(angle, std::atan2(1.0, 2.0), 1e-12);
    FigObject* segment = placed(obj_create_segment(list, point(0, 0), point(0, -2)));
    ASSERT_EQ(fig_rotation_angle(fig, segment, &angle), 1);
    // The direction is straight down, towards the second end. The result is 1.5 pi where atan2
    // would give -pi / 2, so angles are reported as positive turns.
    EXPECT_NEAR(angle, 1.5 * M_PI, 1e-12);
    fig->free_rotation_mode = 0;
    EXPECT_EQ(fig_rotation_angle(fig, t, &angle), 0);
    // The refusal also resets the output, which still held the segment's angle.
    EXPECT_EQ(angle, 0.0);
}

}  // namespace
