// Lengths are taken with a square root that skips the library's errno
// branch: every bit must be the library root's, over the values a sum of
// squares can take (zeros, the smallest subnormals, the largest finite
// values, infinity, not a number) and over random sums.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "kernel/geometry/geo_plane_util.h"
#include "kernel/geometry/geo_vec.h"
#include "kernel/random15.h"

namespace {

uint64_t bits_of(double v)
{
    uint64_t b = 0;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

TEST(RootOfSquares, GivesTheLibraryRootBitForBit)
{
    const double edges[] = {0.0,
                            -0.0,
                            std::numeric_limits<double>::denorm_min(),
                            DBL_MIN,
                            DBL_EPSILON,
                            0.25,
                            1.0,
                            2.0,
                            3.0,
                            1e300,
                            DBL_MAX,
                            std::numeric_limits<double>::infinity(),
                            std::numeric_limits<double>::quiet_NaN()};
    for (double m : edges)
        EXPECT_EQ(bits_of(geo_vec::root_of_squares(m)), bits_of(std::sqrt(m))) << m;
    random15_seed(4321);
    for (int i = 0; i < 20000; ++i) {
        const int32_t e = random15_next() % 200 - 100;
        const Vec2 v{std::ldexp((random15_next() - 16384) / 16384.0, e), (random15_next() - 16384) / 4096.0};
        const double want = std::sqrt(v.x * v.x + v.y * v.y);
        ASSERT_EQ(bits_of(geo_vec::length(v)), bits_of(want)) << v.x << ' ' << v.y;
    }
}

// The circle through three points takes its two bisectors together, their
// roots and quotients in pairs: each point must have the bits of the
// bisectors taken one at a time, over points that meet, lie far apart or
// close together, and values at the edges.
TEST(RootOfSquares, BisectorsTakenTogetherKeepEveryBit)
{
    const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
    const double sub = std::numeric_limits<double>::denorm_min();
    const Vec2 edges[][3] = {
        {{0.0, 0.0}, {0.0, 0.0}, {1.0, 2.0}},           // B is A: no direction
        {{1.0, 2.0}, {3.0, -1.0}, {1.0, 2.0}},          // C is A
        {{sub, 0.0}, {0.0, sub}, {-sub, sub}},          // subnormal lengths
        {{DBL_MAX, 0.0}, {-DBL_MAX, 0.0}, {0.0, 1.0}},  // a difference that overflows
        {{1e300, 1e300}, {-1e300, 3.0}, {2.0, -1e300}},  // squares that overflow
        {{inf, 0.0}, {0.0, 0.0}, {1.0, 1.0}},
        {{0.0, nan}, {1.0, 0.0}, {0.0, 1.0}},
        {{-0.0, 0.0}, {0.0, -0.0}, {1.0, -0.0}},
    };
    auto same = [](const Vec2& a, const Vec2& b, const Vec2& c) {
        Vec2 want[4], got[4];
        geo_detail::bisector_points(a, b, &want[0], &want[1]);
        geo_detail::bisector_points(a, c, &want[2], &want[3]);
        geo_detail::bisector_points_of_two(a, b, c, &got[0], &got[1], &got[2], &got[3]);
        for (int i = 0; i < 4; ++i)
            if (bits_of(want[i].x) != bits_of(got[i].x) || bits_of(want[i].y) != bits_of(got[i].y))
                return false;
        return true;
    };
    for (const auto& e : edges)
        EXPECT_TRUE(same(e[0], e[1], e[2])) << e[0].x << ' ' << e[1].x << ' ' << e[2].x;
    random15_seed(8765);
    auto coordinate = [] {
        const int32_t e = random15_next() % 120 - 60;
        return std::ldexp((random15_next() - 16384) / 16384.0, e);
    };
    for (int i = 0; i < 20000; ++i) {
        const Vec2 a{coordinate(), coordinate()}, b{coordinate(), coordinate()}, c{coordinate(), coordinate()};
        ASSERT_TRUE(same(a, b, c)) << a.x << ' ' << a.y << ' ' << b.x << ' ' << b.y << ' ' << c.x << ' ' << c.y;
    }
}

}  // namespace
