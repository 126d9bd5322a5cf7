// Small inline helpers shared by the plane geometry sources (the vector
// arithmetic itself is geo_vec.h, shared with the kind families).
#pragma once

#include <cmath>

#include "kernel/geometry/geo_frame.h"
#include "kernel/geometry/geo_plane.h"
#include "kernel/geometry/geo_vec.h"

namespace geo_detail {

inline void zero(Vec2* p)
{
    if (p)
        *p = Vec2{0.0, 0.0};
}
inline void zero(double* d)
{
    if (d)
        *d = 0.0;
}

// P0 + t·(P1 − P0), with the ends themselves at t = 0 and t = 1, so that a
// parameter snapped to an end gives that end bit for bit.
inline Vec2 point_at(const Vec2& p0, const Vec2& p1, double t)
{
    if (t == 0.0)
        return p0;
    if (t == 1.0)
        return p1;
    return Vec2{p0.x + t * (p1.x - p0.x), p0.y + t * (p1.y - p0.y)};
}

// t lies within the mode's range (no tolerance; NaN never does).
inline bool param_in_range(int mode, double t)
{
    if (mode == GEO_RAY)
        return t >= 0.0;
    if (mode == GEO_SEGMENT)
        return t >= 0.0 && t <= 1.0;
    return t == t;
}

// An angle reduced into [0, 2π).
inline double norm_angle(double a)
{
    double r = std::fmod(a, GEO_TWO_PI);
    if (r < 0.0)
        r += GEO_TWO_PI;
    if (r >= GEO_TWO_PI)
        r = 0.0;
    return r;
}

// Polar angle of a non-zero vector in [0, 2π). atan2 keeps full precision
// near the axes, where an arccosine of the normalised x would lose half of
// the digits.
inline double polar_angle(const Vec2& v)
{
    double a = std::atan2(v.y, v.x);
    if (a < 0.0)
        a += GEO_TWO_PI;
    if (a >= GEO_TWO_PI)
        a = 0.0;
    return a;
}

// Converts the given points to the top frame in place; false when one fails.
inline bool to_frame_all(Vec2* const* points, int n)
{
    for (int i = 0; i < n; ++i)
        if (!geo_to_frame_in_place(points[i]))
            return false;
    return true;
}

} // namespace geo_detail
