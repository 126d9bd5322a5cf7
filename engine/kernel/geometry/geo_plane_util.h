// Small inline helpers shared by the plane geometry sources (the vector
// arithmetic itself is geo_vec.h, shared with the kind families).
#pragma once

#include <cmath>
#include <cstddef>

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
// A parameter within the tolerance outside a ray's or segment's end snaps
// to that end.
inline double snap_line_parameter(int mode, double t)
{
    if ((mode == GEO_RAY || mode == GEO_SEGMENT) && t > -GEO_EPSILON && t < 0.0)
        t = 0.0;
    if (mode == GEO_SEGMENT && t > 1.0 && t < GEO_UPPER_SNAP)
        t = 1.0;
    return t;
}

// The crossing of two straight objects of valid modes: 1 with the point and
// both parameters (each output but the point may be null), 0 for parallel
// ones (an absolute threshold the constructions rely on) or a crossing off
// either extent, -6 or -7 when the first or the second has no direction.
// Always inline, as the circles through three points meet their bisectors
// and intersection points cross their lines on every computation, most
// often with modes known where they call, which then fold away.
inline __attribute__((always_inline)) int crossing_of_lines(const Vec2& p0, const Vec2& p1, int mode1,
                                                            const Vec2& q0, const Vec2& q1, int mode2, Vec2* out,
                                                            double* out_t, double* out_s);

// crossing_of_lines for two straight objects whose two points differ
// (P0 ≠ P1, Q0 ≠ Q1), which always have a direction: a difference of two
// unequal doubles is never zero.
inline __attribute__((always_inline)) int crossing_of_directed_lines(const Vec2& p0, const Vec2& p1, int mode1,
                                                                     const Vec2& q0, const Vec2& q1, int mode2,
                                                                     Vec2* out, double* out_t, double* out_s)
{
    using namespace geo_vec;
    Vec2 d1 = sub(p1, p0);
    Vec2 d2 = sub(q1, q0);
    double c = cross(d1, d2);
    if (!(std::fabs(c) > GEO_EPSILON))
        return 0;
    Vec2 w = sub(q0, p0);
    double t = snap_line_parameter(mode1, cross(w, d2) / c);
    if (!param_in_range(mode1, t))
        return 0;
    // On a full line only a parameter that is not a number is refused, and
    // a finite numerator over c (neither zero nor NaN) never gives one: the
    // division is spared when nobody reads its quotient.
    const double s_num = cross(w, d1);
    double s = 0.0;
    if (out_s || mode2 != GEO_LINE || !std::isfinite(s_num)) {
        s = snap_line_parameter(mode2, s_num / c);
        if (!param_in_range(mode2, s))
            return 0;
    }
    *out = point_at(p0, p1, t);
    if (out_t)
        *out_t = t;
    if (out_s)
        *out_s = s;
    return 1;
}

inline __attribute__((always_inline)) int crossing_of_lines(const Vec2& p0, const Vec2& p1, int mode1,
                                                            const Vec2& q0, const Vec2& q1, int mode2, Vec2* out,
                                                            double* out_t, double* out_s)
{
    using namespace geo_vec;
    if (is_zero(sub(p1, p0)))
        return -6;
    if (is_zero(sub(q1, q0)))
        return -7;
    return crossing_of_directed_lines(p0, p1, mode1, q0, q1, mode2, out, out_t, out_s);
}

// The parameters along P0P1 where the full line through them meets the
// circle, in increasing order: the number found (0 to 2). Inline, as every
// intersection point of a line and a circle solves it on each computation.
inline int line_circle_parameters(const Vec2& p0, const Vec2& p1, const Vec2& centre, double radius, double ts[2])
{
    using namespace geo_vec;
    Vec2 d = sub(p1, p0);
    double m = dot(d, d);
    Vec2 ac = sub(centre, p0);
    double w = cross(d, ac);
    double disc = radius * radius * m - w * w;
    if (disc < 0.0 || m == 0.0)
        return 0;
    double o = dot(d, ac);
    if (disc > 0.0) {
        double s = std::sqrt(disc);
        ts[0] = (o - s) / m;
        ts[1] = (o + s) / m;
        return 2;
    }
    ts[0] = o / m;
    return 1;
}

// The perpendicular bisector of AB as two points: the midpoint and the
// midpoint moved by the unit normal.
inline void bisector_points(const Vec2& a, const Vec2& b, Vec2* m, Vec2* m2)
{
    Vec2 d = geo_vec::sub(b, a);
    double l = geo_vec::length(d);
    *m = Vec2{(a.x + b.x) / 2.0, (a.y + b.y) / 2.0};
    *m2 = Vec2{m->x - d.y / l, m->y + d.x / l};
}

// bisector_points of AB and of AC, with the same bits. The two roots come
// from one instruction and each bisector's two quotients from another:
// the processor's divider, which takes the roots as well, runs one
// instruction at a time, and the circle through three points otherwise
// queues eight there for a bare formula's three. Packed division and
// roots round each lane exactly as the single ones do.
inline void bisector_points_of_two(const Vec2& a, const Vec2& b, const Vec2& c, Vec2* m1, Vec2* m1b, Vec2* m2,
                                   Vec2* m2b)
{
#if defined(__SSE2__)
    static_assert(sizeof(Vec2) == 2 * sizeof(double) && offsetof(Vec2, y) == sizeof(double),
                  "a point's coordinates load as one pair");
    // Lanes (low, high) hold (x, y), or the two bisectors' values.
    const __m128d va = _mm_loadu_pd(&a.x), vb = _mm_loadu_pd(&b.x), vc = _mm_loadu_pd(&c.x);
    const __m128d d1 = _mm_sub_pd(vb, va), d2 = _mm_sub_pd(vc, va);
    const __m128d s1 = _mm_mul_pd(d1, d1), s2 = _mm_mul_pd(d2, d2);
    // (l1, l2), each the root of x² + y² added in that order.
    const __m128d l = _mm_sqrt_pd(_mm_add_pd(_mm_unpacklo_pd(s1, s2), _mm_unpackhi_pd(s1, s2)));
    // (d.x / l, d.y / l), then swapped to (d.y / l, d.x / l).
    const __m128d q1 = _mm_div_pd(d1, _mm_unpacklo_pd(l, l)), q2 = _mm_div_pd(d2, _mm_unpackhi_pd(l, l));
    const __m128d t1 = _mm_shuffle_pd(q1, q1, 1), t2 = _mm_shuffle_pd(q2, q2, 1);
    // (a + b) / 2, exactly (a + b) · 0.5.
    const __m128d half = _mm_set1_pd(0.5);
    const __m128d v1 = _mm_mul_pd(_mm_add_pd(va, vb), half), v2 = _mm_mul_pd(_mm_add_pd(va, vc), half);
    // (m.x − d.y / l, m.y + d.x / l).
    _mm_storeu_pd(&m1->x, v1);
    _mm_storeu_pd(&m2->x, v2);
    _mm_storeu_pd(&m1b->x, _mm_move_sd(_mm_add_pd(v1, t1), _mm_sub_pd(v1, t1)));
    _mm_storeu_pd(&m2b->x, _mm_move_sd(_mm_add_pd(v2, t2), _mm_sub_pd(v2, t2)));
#else
    bisector_points(a, b, m1, m1b);
    bisector_points(a, c, m2, m2b);
#endif
}

// Centre and radius of the circle through A, B and C, all in one frame,
// where the bisectors of AB and AC meet: 1, or -2 (B is A), -3 (C is A),
// -4 (a bisector has no direction), -5 (they do not meet). Inline, as every
// circle through three points solves it on each computation.
inline int centre_through_points(const Vec2& a, const Vec2& b, const Vec2& c, Vec2* centre, double* radius)
{
    using namespace geo_vec;
    if (is_zero(sub(b, a)))
        return -2;
    if (is_zero(sub(c, a)))
        return -3;
    Vec2 m1, m1b, m2, m2b;
    bisector_points_of_two(a, b, c, &m1, &m1b, &m2, &m2b);
    int hit = crossing_of_lines(m1, m1b, GEO_LINE, m2, m2b, GEO_LINE, centre, nullptr, nullptr);
    if (hit < 0)
        return -4;
    if (hit == 0)
        return -5;
    *radius = length(sub(a, *centre));
    return 1;
}

inline bool to_frame_all(Vec2* const* points, int n)
{
    for (int i = 0; i < n; ++i)
        if (!geo_to_frame_in_place(points[i]))
            return false;
    return true;
}

// Where two circles of positive radii cross, as angles on the second
// circle measured from the direction of C2 - C1 (each below 2 pi once
// wrapped by circle_point_at): their count, 0 when the circles do not meet
// or share their centre.
inline int circle_crossing_angles(const Vec2& c1, double r1, const Vec2& c2, double r2, double angles[2])
{
    const Vec2 ab = geo_vec::sub(c2, c1);
    const double l = geo_vec::length(ab);
    if (l - GEO_EPSILON > r1 + r2 || l <= GEO_EPSILON)
        return 0;
    const double k = (r1 * r1 - r2 * r2 - l * l) / (2.0 * r2 * l);
    if (!(k >= -1.0 && k <= 1.0))
        return 0;
    const double theta = polar_angle(ab);
    if (k == 1.0) {
        angles[0] = theta;
        return 1;
    }
    if (k == -1.0) {
        angles[0] = theta + GEO_PI;
        return 1;
    }
    const double spread = std::acos(k);
    angles[0] = theta + spread;
    angles[1] = theta - spread + GEO_TWO_PI;
    return 2;
}

// The point of the circle at that angle, the angle first brought below
// 2 pi; the angle is wrapped in place.
inline Vec2 circle_point_at(const Vec2& centre, double radius, double* angle)
{
    while (*angle >= GEO_TWO_PI)
        *angle -= GEO_TWO_PI;
    return Vec2{centre.x + radius * std::cos(*angle), centre.y + radius * std::sin(*angle)};
}

} // namespace geo_detail
