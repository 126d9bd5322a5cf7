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

}  // namespace
