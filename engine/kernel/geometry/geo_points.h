// The plane transformations of the construction menus applied in place to
// arrays of points.
//
// Each transform answers 1, or -1 for a missing array or parameter (unless
// stated); a count ≤ 0 changes nothing. Transforms marked frame-aware work in
// the coordinates of the active frame (geo_frame.h), so that a rotation or a
// reflection is the one of an oblique or unequal-unit coordinate system.
#pragma once

#include <cstdint>

#include "kernel/geometry/geo_types.h"

// Adds v to every point; with a frame v is a vector of frame components.
// Frame-aware; a degenerate frame answers -1 before any change.
int geo_translate_points(Vec2* points, int32_t count, const Vec2* v);
// Adds end − start to every point, in world coordinates.
int geo_translate_by_points(const Vec2* end, const Vec2* start, int32_t count, Vec2* points);
// Turns one vector counterclockwise by the angle (radians), in place.
int geo_rotate_vector(Vec2* v, double angle);
// Rotates every point counterclockwise about the centre. Frame-aware; a
// degenerate frame answers -1.
int geo_rotate_points(const Vec2* centre, int32_t count, Vec2* points, double angle);
// p' = c + k·(p − c) (the same in any affine frame).
int geo_dilate_points(double ratio, int32_t count, const Vec2* centre, Vec2* points);
// p' = 2·c − p.
int geo_central_symmetry(const Vec2* centre, int32_t count, Vec2* points);
// Reflects every point across the line through P0 and P1, in the frame's
// metric when a frame is active. 0 when P0 = P1 or the frame is degenerate.
int geo_reflect_points(const Vec2* p1, const Vec2* p0, int32_t count, Vec2* points);

// ---- One point, outside any frame ------------------------------------------------
// The arithmetic of the transforms above for one point in world coordinates:
// the transforms use it, and so do the closed forms of the figure's images,
// which must give their results bit for bit.

// 2·c − p.
inline Vec2 geo_central_image(const Vec2& centre, const Vec2& p)
{
    return Vec2{2.0 * centre.x - p.x, 2.0 * centre.y - p.y};
}
// c + k·(p − c).
inline Vec2 geo_dilated_image(double ratio, const Vec2& centre, const Vec2& p)
{
    return Vec2{centre.x + ratio * (p.x - centre.x), centre.y + ratio * (p.y - centre.y)};
}
// p moved by (dx, dy).
inline Vec2 geo_moved_image(const Vec2& p, double dx, double dy)
{
    return Vec2{p.x + dx, p.y + dy};
}
// p moved by end − start; a zero vector leaves p as it is (a zero of either
// sign stays), as geo_translate_by_points does.
inline Vec2 geo_translated_image(const Vec2& p, const Vec2& start, const Vec2& end)
{
    const double dx = end.x - start.x, dy = end.y - start.y;
    return dx == 0.0 && dy == 0.0 ? p : geo_moved_image(p, dx, dy);
}
// The reflection of p across the line through a along (dx, dy), where m is
// dx² + dy² (not zero).
inline Vec2 geo_reflected_image(const Vec2& a, double dx, double dy, double m, const Vec2& p)
{
    const double t = ((p.x - a.x) * dx + (p.y - a.y) * dy) / m;
    const Vec2 foot{a.x + t * dx, a.y + t * dy};
    return Vec2{2.0 * foot.x - p.x, 2.0 * foot.y - p.y};
}
