// Space geometry: vectors, plane polygons in space and the crossings of a
// straight line with planes, discs, polygons, spheres, infinite cylinders and
// infinite double cones. Everything is in world coordinates; nothing here
// goes through the coordinate-frame stack.
//
// A line is given by two points A and B; its point of parameter t is
// A + t·(B − A), so t = 0 at A and t = 1 at B. Crossing parameters are in
// that scale. Unless a function says otherwise it answers 1 on success, 0
// for a missing argument or a refused case and a negative code for each
// failure it lists; outputs are cleared whenever the answer is not 1.
#pragma once

#include <cstdint>

#include "kernel/geometry/geo_types.h"

// One triangle of a triangulated space polygon. boundary[i] is 1 when the
// side from corner i to corner (i + 1) mod 3 lies on the polygon's outline,
// 0 for an inner diagonal.
struct Triangle3 {
    Vec3 corners[3];
    int32_t boundary[3];
};

namespace geo3 {

inline Vec3 sub(const Vec3& a, const Vec3& b) { return Vec3{a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vec3 add(const Vec3& a, const Vec3& b) { return Vec3{a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec3 scale(const Vec3& a, double k) { return Vec3{a.x * k, a.y * k, a.z * k}; }
inline double dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vec3 cross(const Vec3& a, const Vec3& b)
{
    return Vec3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
// A + t·(B − A).
inline Vec3 along(const Vec3& a, const Vec3& b, double t) { return add(a, scale(sub(b, a), t)); }

}  // namespace geo3

// Divides the vector by its length in place: 1; 0 (unchanged) for a missing
// vector or a length of exactly 0.
int geo3_normalize(Vec3* v);
// As geo3_normalize, but a length under 2^-39 (binary exponent -39 or less)
// also counts as zero: 0, unchanged.
int geo3_normalize_tolerant(Vec3* v);
// -1, 0 or 1; 0 for 0 and for any value of binary exponent -39 or less.
int geo3_sign(double x);
// |v| into *out: 1; 0 (and 0 written when out is given) for a missing vector.
int geo3_length(const Vec3* v, double* out);
// |a − b|: 1; 0 and 0 for a missing point.
int geo3_distance(const Vec3* a, const Vec3* b, double* out);
// a × b: 1; 0 and a zero vector for a missing input.
int geo3_cross(const Vec3* a, const Vec3* b, Vec3* out);
// (p − o) × (q − o), not normalised: 1; 0 and a zero vector otherwise.
int geo3_triangle_normal(const Vec3* o, const Vec3* p, const Vec3* q, Vec3* out);
// The unit normal about which the corners run counterclockwise, taken at the
// first corner where it is not degenerate: 1; 0 for n < 3 or a missing
// pointer; -2 when every corner is degenerate. The output is zero unless 1.
int geo3_polygon_normal(int32_t n, const Vec3* corners, Vec3* out);
// The length of the closed outline: 1; 0 (length 0) for n < 3 or a missing
// pointer.
int geo3_polygon_perimeter(const Vec3* corners, int32_t n, double* out);
// The area, positive when the corners run counterclockwise about the normal
// and negative otherwise: 1; 0 for n < 3 or a missing pointer; -1 for a
// zero normal. The area is 0 unless 1.
int geo3_polygon_area(const Vec3* normal, const Vec3* corners, int32_t n, double* out);
// Triangulates a plane polygon of space (even-odd rule, so non-convex and
// self-crossing outlines are fine): 1 with the count and a new array the
// caller frees with free(); 0 with 0 and null on any failure.
int geo3_triangulate_polygon(int32_t n, const Vec3* corners, const Vec3* normal, int32_t* out_count,
                             Triangle3** out);
// The foot of p on the line AB and its parameter: 1; -1 when A = B; 0 for a
// missing pointer.
int geo3_project_point_on_line(const Vec3* p, const Vec3* a, const Vec3* b, Vec3* out_foot, double* out_t);
// The foot of p on the plane through q with normal n: 1; -1 for a zero
// normal; 0 for a missing pointer.
int geo3_project_point_on_plane(const Vec3* p, const Vec3* q, const Vec3* n, Vec3* out_foot);

// The line AB and the plane through q with normal n: 1 one point; 0 parallel
// and off the plane; -1 a missing pointer; -2 A = B; -3 a zero normal; -4 the
// line lies in the plane.
int geo3_intersect_line_plane(const Vec3* a, const Vec3* b, const Vec3* q, const Vec3* n, double* out_t,
                              Vec3* out_point);
// The line AB and the disc of centre c, normal n and radius r: 1 when the
// line meets the plane inside or on the circle; 0 outside it or parallel;
// -1 a missing pointer; -2 r < 0; -3 the plane crossing failed.
int geo3_intersect_line_disc(const Vec3* a, const Vec3* b, const Vec3* c, const Vec3* n, double r, double* out_t,
                             Vec3* out_point);
// The line AB and the plane polygon of n corners with the given normal: 1
// inside (on the outline counts); 0 outside or parallel; -1 n < 3 or a
// missing pointer; -2 the plane crossing failed; -4 every corner on corner
// 0; -5 the normal along the first edge; -6 out of memory; -7 the inside
// test failed. out_boundary (may be null) gets the distance from the crossing
// to the outline when the answer is 1, else 0.
int geo3_intersect_line_polygon(const Vec3* a, const Vec3* b, int32_t n, const Vec3* corners, const Vec3* normal,
                                int convex, double* out_t, Vec3* out_point, double* out_boundary);

// The three crossings with quadrics answer the number of points (0, 1 or 2)
// with their parameters ascending in out_t[0..1] and the points in
// out_points[0..1]; a double root is one point.
// Sphere of centre c and radius r: -1 a missing pointer; -2 r < 0; -3 A = B;
// -4 more than two roots.
int geo3_intersect_line_sphere(const Vec3* a, const Vec3* b, const Vec3* c, double r, double* out_t,
                               Vec3* out_points);
// Infinite cylinder of radius r about the axis through e and f: -1, -2 as
// the sphere; -3 A = B; -4 e = f; -5 more than two roots.
int geo3_intersect_line_cylinder(const Vec3* a, const Vec3* b, const Vec3* e, const Vec3* f, double r,
                                 double* out_t, Vec3* out_points);
// Infinite double cone of apex v, base centre c and base radius r (both
// nappes): -1, -2 as the sphere; -3 A = B; -4 v = c. A line through the
// apex along a ruling, where the equation vanishes, gives the apex as its
// one point.
int geo3_intersect_line_cone(const Vec3* a, const Vec3* b, const Vec3* v, const Vec3* c, double r,
                             double* out_t, Vec3* out_points);
