// The plane rules come from the geometry's inline helpers so that the
// renderer and the geometry compute the same numbers.

#include "render/render_util.h"

#include <cmath>

#include "kernel/geometry/geo_vec.h"

namespace {

// Below this length a direction is too short to trust.
constexpr double kShortest = 1e-8;

} // namespace

Vec3* vec3_sub(Vec3* out, const Vec3* a, const Vec3* b)
{
    if (!out || !a || !b)
        return nullptr;
    *out = Vec3{a->x - b->x, a->y - b->y, a->z - b->z};
    return out;
}

Vec3* vec3_set(Vec3* out, double x, double y, double z)
{
    if (!out)
        return nullptr;
    *out = Vec3{x, y, z};
    return out;
}

// Both v and w are read in full before v is written, so w may be v itself: with s = 1 the vector
// doubles.
Vec3* vec3_add_scaled(Vec3* v, const Vec3* w, double s)
{
    if (!v || !w)
        return nullptr;
    *v = Vec3{v->x + s * w->x, v->y + s * w->y, v->z + s * w->z};
    return v;
}

// The null check is left to vec3_scale; a component of 0.0 comes out as -0.0, which still compares
// equal to zero.
Vec3* vec3_negate(Vec3* v)
{
    return vec3_scale(v, -1.0);
}

Vec3* vec3_add(Vec3* v, const Vec3* w)
{
    return vec3_add_scaled(v, w, 1.0);
}

double vec3_length_squared(const Vec3* v)
{
    return v ? v->x * v->x + v->y * v->y + v->z * v->z : 0.0;
}

Vec3* vec3_normalize(Vec3* v)
{
    if (!v)
        return nullptr;
    const double length = std::sqrt(vec3_length_squared(v));
    // Dividing by a zero length would give NaN components. (3, 0, 4) has length 5 and becomes
    // (0.6, 0, 0.8), while components near 1e-170 square to zero, so such a vector stays unscaled.
    if (length > 0.0)
        *v = Vec3{v->x / length, v->y / length, v->z / length};
    return v;
}

Vec3* vec3_scale(Vec3* v, double s)
{
    if (!v)
        return nullptr;
    *v = Vec3{s * v->x, s * v->y, s * v->z};
    return v;
}

Vec3* vec3_cross(Vec3* out, const Vec3* a, const Vec3* b)
{
    // All three components are computed before out is assigned; storing them one at a time would
    // spoil the later ones whenever out is a or b.
    if (!out || !a || !b)
        return nullptr;
    *out = Vec3{a->y * b->z - a->z * b->y, a->z * b->x - a->x * b->z, a->x * b->y - a->y * b->x};
    return out;
}

double vec2_dot(const Vec2* a, const Vec2* b)
{
    return a && b ? geo_vec::dot(*a, *b) : 0.0;
}

Vec2* vec2_sub(Vec2* out, const Vec2* a, const Vec2* b)
{
    if (!out || !a || !b)
        return nullptr;
    *out = geo_vec::sub(*a, *b);
    return out;
}

Vec2* vec2_set(Vec2* out, double x, double y)
{
    if (!out)
        return nullptr;
    *out = Vec2{x, y};
    return out;
}

Vec2* vec2_add_scaled(Vec2* out, const Vec2* a, const Vec2* d, double s)
{
    if (!out || !a || !d)
        return nullptr;
    *out = geo_vec::add(*a, geo_vec::scale(*d, s));
    return out;
}

Vec2* vec2_negate(Vec2* v)
{
    if (!v)
        return nullptr;
    *v = Vec2{-v->x, -v->y};
    return v;
}

Vec2* vec2_sub_in_place(Vec2* v, const Vec2* w)
{
    // v serves as output and first operand, and a missing v or w is caught by vec2_sub.
    return vec2_sub(v, v, w);
}

double vec2_length_squared(const Vec2* v)
{
    return vec2_dot(v, v);
}

Vec2* vec2_normalize(Vec2* v)
{
    if (!v)
        return nullptr;
    const double length = geo_vec::length(*v);
    if (length > 0.0)
        *v = Vec2{v->x / length, v->y / length};
    return v;
}

int vec2_normalize_checked(Vec2* v)
{
    if (!v || geo_vec::length(*v) <= kShortest)
        return 0;
    // The check above has ruled out null and zero lengths, so this result needs no test. (0, 2e-8)
    // becomes (0, 1), whereas (0, 1e-9) was already refused.
    vec2_normalize(v);
    return 1;
}

double* draw_rect_set(double* rect, double a, double b, double c, double d)
{
    if (!rect)
        return nullptr;
    // The caller must provide room for four doubles; the values are neither sorted nor checked.
    rect[0] = a;
    rect[1] = b;
    rect[2] = c;
    rect[3] = d;
    return rect;
}
