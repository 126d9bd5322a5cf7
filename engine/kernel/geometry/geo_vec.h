// The small 2D vector arithmetic that the plane geometry and the kind
// families share, inline so that it costs no call.
#pragma once

#include <cmath>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "kernel/geometry/geo_types.h"

namespace geo_vec {

// a − b.
inline Vec2 sub(const Vec2& a, const Vec2& b) { return Vec2{a.x - b.x, a.y - b.y}; }
// a + b.
inline Vec2 add(const Vec2& a, const Vec2& b) { return Vec2{a.x + b.x, a.y + b.y}; }
// k·a.
inline Vec2 scale(const Vec2& a, double k) { return Vec2{a.x * k, a.y * k}; }
// The dot product a·b.
inline double dot(const Vec2& a, const Vec2& b) { return a.x * b.x + a.y * b.y; }
// The z component of a × b: positive when b turns counterclockwise from a.
inline double cross(const Vec2& a, const Vec2& b) { return a.x * b.y - a.y * b.x; }
// The square root of a sum of squares (never negative, perhaps not a
// number): the correctly rounded root, as std::sqrt gives it, without the
// branch and the saved registers std::sqrt keeps for a negative argument's
// errno, which no computation here reads.
inline double root_of_squares(double m)
{
#if defined(__SSE2__)
    return _mm_cvtsd_f64(_mm_sqrt_sd(_mm_setzero_pd(), _mm_set_sd(m)));
#else
    return std::sqrt(m);
#endif
}
// The Euclidean length |a|.
inline double length(const Vec2& a) { return root_of_squares(a.x * a.x + a.y * a.y); }
// True for exactly (0, 0).
inline bool is_zero(const Vec2& a) { return a.x == 0.0 && a.y == 0.0; }
// True when both coordinates are equal (no tolerance).
inline bool same_point(const Vec2& a, const Vec2& b) { return a.x == b.x && a.y == b.y; }

} // namespace geo_vec
