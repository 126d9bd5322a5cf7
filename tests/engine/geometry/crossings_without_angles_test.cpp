// The crossings of full circles are found without their angles: the points,
// parameters and answers must be exactly those of the searches with angles,
// in and out of a frame, the refusals included.
#include <gtest/gtest.h>

#include <cstdint>

#include "kernel/geometry/geo_frame.h"
#include "kernel/geometry/geo_plane.h"
#include "kernel/random15.h"

namespace {

// A coordinate that often repeats, so that tangencies, centres on lines and
// coincident centres come up among the random cases.
double coordinate()
{
    // About one draw in four lands on 0, 1 or 2, as 20 gives 20 % 3 = 2; the others fall on a grid
    // of 1/4096 around zero, as 16385 gives 1/4096.
    int32_t v = random15_next();
    return v % 4 == 0 ? double(v % 3) : (v - 16384) / 4096.0;
}

void expect_same(const Vec2& a, const Vec2& b)
{
    // Compared with ==, not within a tolerance: a difference in the last bit fails, and so does a
    // NaN.
    EXPECT_EQ(a.x, b.x);
    EXPECT_EQ(a.y, b.y);
}

struct FramePush {
    bool pushed;
    explicit FramePush(bool with_frame)
    {
        // The axes differ in length and are not perpendicular, so a circle of this frame is an
        // ellipse in the world.
        const Vec2 u{1.5, 0.25}, v{-0.5, 2.0}, origin{0.75, -1.25};
        pushed = with_frame && geo_push_frame(&u, &v, &origin) == 1;
    }
    ~FramePush()
    {
        // Runs also when an ASSERT leaves the test early, so the frame cannot leak into a later
        // test.
        if (pushed)
            geo_pop_frame();
    }
};

}  // namespace

TEST(CrossingsWithoutAngles, AreTheCrossingsWithAnglesBitForBit)
{
    random15_seed(7);
    for (bool with_frame : {false, true}) {
        FramePush frame(with_frame);
        // Without this check a refused push would let the second pass run in the world again and
        // still succeed.
        ASSERT_EQ(frame.pushed, with_frame);
        for (int i = 0; i < 2000; ++i) {
            const Vec2 a{coordinate(), coordinate()}, b{coordinate(), coordinate()};
            // ra runs from 0.5 to 4 and is never zero, while rb can be zero; both move in halves,
            // which makes exact tangencies likely.
            const double ra = 0.5 + (random15_next() % 8) / 2.0, rb = (random15_next() % 9) / 2.0;
            const int mode = random15_next() % 3;
            SCOPED_TRACE(i);

            Vec2 p[2], q[2];
            double angle[4], t[2], u[2];
            int with = geo_intersect_circles(&a, ra, &b, rb, &p[0], &angle[0], &angle[1], &p[1], &angle[2], &angle[3]);
            EXPECT_EQ(geo_intersect_circles_points(&a, ra, &b, rb, &q[0], &q[1]), with);
            // Both slots are compared whatever the count, so the searches must agree on what they
            // leave in an unused slot too.
            expect_same(p[0], q[0]);
            expect_same(p[1], q[1]);

            // The line's second point serves as the centre here, so the line runs straight through
            // the middle of the circle.
            with = geo_intersect_line_circle(&a, &b, mode, &b, ra, &p[0], &angle[0], &t[0], &p[1], &angle[1], &t[1]);
            EXPECT_EQ(geo_intersect_line_circle_points(&a, &b, mode, &b, ra, &q[0], &u[0], &q[1], &u[1]), with);
            const Vec2 c{coordinate(), coordinate()};
            with = geo_intersect_line_circle(&a, &b, mode, &c, ra, &p[0], &angle[0], &t[0], &p[1], &angle[1], &t[1]);
            EXPECT_EQ(geo_intersect_line_circle_points(&a, &b, mode, &c, ra, &q[0], &u[0], &q[1], &u[1]), with);
            for (int k = 0; k < 2; ++k) {
                expect_same(p[k], q[k]);
                EXPECT_EQ(t[k], u[k]);
            }
        }
    }
}

TEST(CrossingsWithoutAngles, RefuseWhatTheSearchesWithAnglesRefuse)
{
    const Vec2 o{0, 0}, one{1, 0};
    Vec2 p1, p2;
    double t1, t2;
    // Each call spoils one argument and keeps the rest valid, so the code returned can only come
    // from that argument.
    EXPECT_EQ(geo_intersect_circles_points(&o, 0, &one, 1, &p1, &p2), -1);
    EXPECT_EQ(geo_intersect_circles_points(&o, 1, nullptr, 1, &p1, &p2), -2);
    EXPECT_EQ(geo_intersect_circles_points(&o, 1, &one, 1, nullptr, &p2), -3);
    EXPECT_EQ(geo_intersect_circles_points(&o, 1, &one, 1, &p1, nullptr), -4);
    EXPECT_EQ(geo_intersect_line_circle_points(&o, &one, GEO_LINE, &o, -1, &p1, &t1, &p2, &t2), -1);
    EXPECT_EQ(geo_intersect_line_circle_points(&o, &one, 7, &o, 1, &p1, &t1, &p2, &t2), -2);
    EXPECT_EQ(geo_intersect_line_circle_points(&o, &one, GEO_LINE, &o, 1, &p1, nullptr, &p2, &t2), -3);
    EXPECT_EQ(geo_intersect_line_circle_points(&o, &one, GEO_LINE, &o, 1, &p1, &t1, nullptr, &t2), -4);
    // Two equal points give the line no direction.
    EXPECT_EQ(geo_intersect_line_circle_points(&o, &o, GEO_LINE, &one, 1, &p1, &t1, &p2, &t2), -5);
}
