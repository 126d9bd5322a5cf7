/*
 * Applies translations, rotations, dilations, half-turns and reflections to points in place,
 * checking the pointers before anything is written. Translation by a vector, rotation about a
 * centre and reflection take each point into the active frame, work on it there and bring it back.
 * The remaining transforms use the coordinates as given and share their arithmetic with the
 * one-point helpers of the header. The two rotations each keep their last cosine and sine in a
 * cache of this unit, so they write state that outlives the call.
 */
#include "kernel/geometry/geo_points.h"

#include <cmath>

#include "kernel/geometry/geo_frame.h"

namespace {

// The last angle with its cosine and sine: rotating many arrays by one angle
// costs one cosine and one sine. One cache per operation.
struct RotationCache {
    double angle;
    double cos_a;
    double sin_a;
    bool valid;
};

RotationCache vector_cache = {0.0, 1.0, 0.0, false};
RotationCache points_cache = {0.0, 1.0, 0.0, false};

void cached_cos_sin(RotationCache* cache, double angle, double* c, double* s)
{
    // The comparison is exact: a hit returns the very bits of the earlier call, and the slightest
    // change of angle is computed afresh. The valid flag makes the first call compute its pair,
    // and a NaN angle, unequal to itself, never hits.
    if (!cache->valid || cache->angle != angle) {
        cache->angle = angle;
        cache->cos_a = std::cos(angle);
        cache->sin_a = std::sin(angle);
        cache->valid = true;
    }
    *c = cache->cos_a;
    *s = cache->sin_a;
}

// With centre (1, 1), c = 0 and s = 1, the point (3, 1) has the offset (2, 0) and goes to (1, 3).
Vec2 rotated_about(const Vec2& p, const Vec2& centre, double c, double s)
{
    double x = p.x - centre.x, y = p.y - centre.y;
    return Vec2{centre.x + x * c - y * s, centre.y + x * s + y * c};
}

// Sets or clears state bits of one object. The walk mark is neither counted
// nor carried over to related objects by the figure's flag setter, so the
// bit itself is all there is to change.
} // namespace

int geo_translate_points(Vec2* points, int32_t count, const Vec2* v)
{
    if (!points || !v)
        return -1;
    // A zero vector returns before the frame is looked at, so the points are spared a round trip
    // of conversions and keep their bits, and a degenerate frame still answers 1.
    if (count <= 0 || (v->x == 0.0 && v->y == 0.0))
        return 1;
    if (!geo_frame_active()) {
        for (int32_t i = 0; i < count; ++i) {
            points[i].x += v->x;
            points[i].y += v->y;
        }
        return 1;
    }
    if (geo_frame_is_degenerate())
        return -1;
    for (int32_t i = 0; i < count; ++i) {
        Vec2 p = points[i];
        geo_to_frame_in_place(&p);
        p.x += v->x;
        p.y += v->y;
        geo_from_frame_in_place(&p);
        points[i] = p;
    }
    return 1;
}

int geo_translate_by_points(const Vec2* end, const Vec2* start, int32_t count, Vec2* points)
{
    if (!end || !start || !points)
        return -1;
    double dx = end->x - start->x, dy = end->y - start->y;
    if (dx == 0.0 && dy == 0.0)
        return 1;
    for (int32_t i = 0; i < count; ++i)
        points[i] = geo_moved_image(points[i], dx, dy);
    return 1;
}

int geo_rotate_vector(Vec2* v, double angle)
{
    if (!v)
        return -1;
    if (angle == 0.0)
        return 1;
    double c, s;
    cached_cos_sin(&vector_cache, angle, &c, &s);
    *v = rotated_about(*v, Vec2{0.0, 0.0}, c, s);
    return 1;
}

int geo_rotate_points(const Vec2* centre, int32_t count, Vec2* points, double angle)
{
    if (!centre || !points)
        return -1;
    if (count <= 0 || angle == 0.0)
        return 1;
    bool framed = geo_frame_active();
    if (framed && geo_frame_is_degenerate())
        return -1;
    double c, s;
    cached_cos_sin(&points_cache, angle, &c, &s);
    Vec2 o = *centre;
    if (framed)
        geo_to_frame_in_place(&o);
    for (int32_t i = 0; i < count; ++i) {
        Vec2 p = points[i];
        if (framed)
            geo_to_frame_in_place(&p);
        p = rotated_about(p, o, c, s);
        if (framed)
            geo_from_frame_in_place(&p);
        points[i] = p;
    }
    return 1;
}

int geo_dilate_points(double ratio, int32_t count, const Vec2* centre, Vec2* points)
{
    if (!centre || !points)
        return -1;
    if (ratio == 1.0)
        return 1;
    // The centre is read again on each pass. If it is itself in the array, a finite ratio leaves
    // it in place, so the later points still use the same centre.
    for (int32_t i = 0; i < count; ++i)
        points[i] = geo_dilated_image(ratio, *centre, points[i]);
    return 1;
}

int geo_central_symmetry(const Vec2* centre, int32_t count, Vec2* points)
{
    if (!centre || !points)
        return -1;
    for (int32_t i = 0; i < count; ++i)
        points[i] = geo_central_image(*centre, points[i]);
    return 1;
}

int geo_reflect_points(const Vec2* p1, const Vec2* p0, int32_t count, Vec2* points)
{
    if (!p1 || !p0 || !points)
        return -1;
    if (p0->x == p1->x && p0->y == p1->y)
        return 0;
    bool framed = geo_frame_active();
    if (framed && geo_frame_is_degenerate())
        return 0;
    // Copies keep the line fixed even when its two points belong to the array being reflected.
    Vec2 a = *p0, b = *p1;
    if (framed) {
        geo_to_frame_in_place(&a);
        geo_to_frame_in_place(&b);
    }
    double dx = b.x - a.x, dy = b.y - a.y;
    double m = dx * dx + dy * dy;
    // Distinct points can still give zero here, as differences near 1e-200 vanish when squared,
    // and m is the divisor of the reflection.
    if (m == 0.0)
        return 0;
    GeoFrameSuspension suspended;
    for (int32_t i = 0; i < count; ++i) {
        Vec2 p = points[i];
        if (framed)
            geo_to_frame_in_place(&p);
        p = geo_reflected_image(a, dx, dy, m, p);
        if (framed)
            geo_from_frame_in_place(&p);
        points[i] = p;
    }
    return 1;
}
