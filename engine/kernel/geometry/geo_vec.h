// The small 2D vector arithmetic that the plane geometry and the kind
// families share, inline so that it costs no call.
#pragma once

#include <cmath>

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
// The Euclidean length |a|.
inline double length(const Vec2& a) { return std::sqrt(a.x * a.x + a.y * a.y); }
// True for exactly (0, 0).
inline bool is_zero(const Vec2& a) { return a.x == 0.0 && a.y == 0.0; }
// True when both coordinates are equal (no tolerance).
inline bool same_point(const Vec2& a, const Vec2& b) { return a.x == b.x && a.y == b.y; }

} // namespace geo_vec
