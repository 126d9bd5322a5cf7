// Vector and rectangle arithmetic that the renderer, the host's drawing and
// the text host share. Nothing here allocates; results go into the caller's
// records.
#pragma once

#include <cstdint>

#include "kernel/geometry/geo_types.h"

// ---- 3D vectors ------------------------------------------------------------------------------
// Each answers its output (or the vector changed in place), or null when an
// argument is missing; the output may be one of the inputs.

// out = a − b.
Vec3* vec3_sub(Vec3* out, const Vec3* a, const Vec3* b);
// out = (x, y, z).
Vec3* vec3_set(Vec3* out, double x, double y, double z);
// v = v + s·w.
Vec3* vec3_add_scaled(Vec3* v, const Vec3* w, double s);
// v = −v.
Vec3* vec3_negate(Vec3* v);
// v = v + w.
Vec3* vec3_add(Vec3* v, const Vec3* w);
// x² + y² + z²; 0 for a missing vector.
double vec3_length_squared(const Vec3* v);
// v = v / |v|; a zero vector stays as it is.
Vec3* vec3_normalize(Vec3* v);
// v = s·v.
Vec3* vec3_scale(Vec3* v, double s);
// out = a × b.
Vec3* vec3_cross(Vec3* out, const Vec3* a, const Vec3* b);

// ---- 2D vectors ------------------------------------------------------------------------------
// As above: each answers its output, or null when an argument is missing.

// a·b; 0 when either is missing.
double vec2_dot(const Vec2* a, const Vec2* b);
// out = a − b.
Vec2* vec2_sub(Vec2* out, const Vec2* a, const Vec2* b);
// out = (x, y).
Vec2* vec2_set(Vec2* out, double x, double y);
// out = a + s·d.
Vec2* vec2_add_scaled(Vec2* out, const Vec2* a, const Vec2* d, double s);
// v = −v.
Vec2* vec2_negate(Vec2* v);
// v = v − w.
Vec2* vec2_sub_in_place(Vec2* v, const Vec2* w);
// x² + y²; 0 for a missing vector.
double vec2_length_squared(const Vec2* v);
// v = v / |v|; a zero vector stays as it is.
Vec2* vec2_normalize(Vec2* v);
// 1 with v = v / |v|; 0 with v unchanged when |v| <= 1e-8 or v is missing.
int vec2_normalize_checked(Vec2* v);

// ---- Rectangles ------------------------------------------------------------------------------

// Stores a, b, c, d in that order (the caller's own layout: x min, y min,
// x max, y max, or x, y, width, height) and answers the rectangle; null for
// a missing rectangle.
double* draw_rect_set(double* rect, double a, double b, double c, double d);
