// The drawers behind the host's 3D slots: 3D points, lines, circles and
// triangle lists, spheres, cones, cylinders and flat discs, with the
// tessellations they share (an eight-sided unit tube, subdivided
// icosahedra, the marker solids of the point shapes).
//
// Unless said otherwise a drawer follows the pass protocol of the 3D
// primitives (render/gl_style.h): opaque in pass 1, a halo shell grown by
// the halo width in pass 2, translucent or highlighted in pass 3. A surface
// is drawn at once when the current OpenGL colour is opaque (alpha above
// 0.95); otherwise each of its triangles goes to the translucent queue
// (render/gl_translucent.h) with that colour, and translucent surfaces are
// tessellated more coarsely because every triangle of theirs is sorted.
//
// Page points are in page units, z up from the page. Entries named gl_draw_*
// and gl_* that emit geometry need a current context; the mesh and decision
// helpers are plain arithmetic.
#pragma once

#include <cstdint>

#include "kernel/geometry/geo_types.h"

struct DrawStyle;

// ---- Tessellations --------------------------------------------------------------------------

enum : int32_t { GL_SPHERE_MAX_LEVEL = 5 };

// Vertices of the sphere of a level: 60·4^level (20·4^level triangles).
int32_t gl_sphere_vertex_count(int32_t level);
// Writes the triangles of the icosahedron face (a, b, c) subdivided `level`
// times, scaled by the radius, at out (three doubles a vertex) and answers
// the vertices written; 0 when an argument is missing or the level is
// negative.
int32_t gl_subdivide_sphere(const Vec3* a, const Vec3* b, const Vec3* c, int32_t level, double radius,
                            double* out);
// A new array (free with mem_free) of the sphere's triangles at the level,
// scaled by the radius, with its vertex count in *out_count; null (count 0)
// for a level outside 0-5 or when memory runs out.
double* gl_build_sphere(double radius, int32_t* out_count, int32_t level);
// The unit sphere of a level, built on first use and kept until
// gl_solid_caches_release; null (count 0) for a level outside 0-5 or when
// memory runs out.
const double* gl_unit_sphere(int32_t level, int32_t* out_count);
// Frees the kept spheres and marker solids; they are built again on next
// use. What the instruments' release calls at exit.
void gl_solid_caches_release(void);

// The marker solid of a point shape: its vertices and unit face normals
// (three doubles each), with the count and whether they form quads (else
// triangles). 1; 0 (nothing written) for a shape without a solid (0 and
// above 8), a missing output or memory running out.
int gl_point_marker_mesh(int32_t shape, const double** vertices, const double** normals, int32_t* count,
                         int* quads);

// What a 3D point draws in a pass.
enum GlPointAction : int32_t {
    GL_POINT_NOTHING = 0,
    GL_POINT_MARKER_OPAQUE,     // pass 1
    GL_POINT_HALO_SPHERE,       // pass 2: the point's ball grown by 2 (3 for the large shapes)
    GL_POINT_MARKER_HIGHLIGHT,  // pass 3
};
int32_t gl_point_action(int32_t pass, uint32_t flags);
// The factor of the halo ball of a point shape: 3 for shapes 2, 4, 6 and 8,
// else 2.
double gl_point_halo_scale(int32_t shape);

// The two unit vectors across an axis (the tube and the circle's basis):
// u = unit(h × a), v = unit(u × a) with the auxiliary axis h chosen from a.
// 1; 0 for a missing argument or a zero axis.
int gl_axis_basis(const Vec3* a, Vec3* u, Vec3* v);

// The lateral normal of a cone of base radius rho and height h at the base
// angle theta: (h cos θ, h sin θ, ρ)/√(ρ² + h²), or (0, 0, 1) for a height
// not above 0. Nothing for a null output.
void gl_cone_normal(double rho, double height, double theta, Vec3* out);
// Segments of a cone's circle: 64 with no growth and an opaque fill, else 16.
int32_t gl_cone_segments(double growth, double fill_alpha);

// Where a rim point of the triangle outline's corner lies: the corner moved
// by width along the incoming edge normal, two blends, and the outgoing
// edge normal (five points at out, two doubles each). The count written:
// 5, or 0 when the normals cancel or an argument is missing.
int32_t gl_outline_corner(const double* corner, const double* incoming, const double* outgoing, double width,
                          double* out);
// The fan of the triangle (a, b, c) grown by the width with rounded corners,
// in the eye space of the modelview (row-major): the centroid, five rim
// points per corner and the first rim point again (two doubles each, at
// most 17 points). The count written; 0 for a triangle with no edge
// direction or a missing argument.
int32_t gl_outline_fan(const Vec3* a, const Vec3* b, const Vec3* c, double width, const double* modelview,
                       double* out);

// ---- Drawing pieces -------------------------------------------------------------------------

// 1 when the current OpenGL colour is opaque (alpha above 0.95), writing it
// to rgba when given.
int gl_current_colour_opaque(double* rgba);
// The tube from a to b of the radius (eight sides).
void gl_tube(const Vec3* a, const Vec3* b, double radius);
// A sphere: level 4 when the current colour is opaque, else 2, unless a
// level (1-5) is given; opaque spheres are drawn at once, others queued.
void gl_sphere(int32_t level, const Vec3* centre, double radius);
// The triangle grown by the width, screen-parallel, pulled towards the
// viewer (the halo shells of flat and thin surfaces).
void gl_triangle_outline(const Vec3* a, const Vec3* b, const Vec3* c, double width);
// The marker solid of the style's point shape at the point in the pen
// colour.
void gl_draw_point_marker(const DrawStyle* style, const Vec3* point);
// A torus of the tube radius around the centre, in the plane of the two
// basis vectors (already scaled by the circle's radius).
void gl_ring(double tube_radius, const Vec3* centre, const Vec3* u, const Vec3* v);
// A disc of 64 triangles at z = 0; with the frame flag each offset goes
// through the 2×2 matrix (a, b, c, d) so that the disc becomes an ellipse.
void gl_disc(int transform, double x, double y, double radius, const double* matrix);
// A plain filled disc in the colour; nothing for a null colour.
void gl_fill_disc(const double* rgba, double x, double y, double radius);

// ---- The slots ------------------------------------------------------------------------------

void gl_draw_3d_point(const double* point, const DrawStyle* style);
void gl_draw_3d_line(const double* a, const double* b, const DrawStyle* style);
void gl_draw_3d_circle(const double* centre, const double* normal, double radius, const DrawStyle* style);
// rim_count and triangle_count count doubles (three a rim point, nine a
// triangle).
void gl_draw_3d_triangles(int32_t rim_count, const double* rim, int32_t triangle_count, const double* triangles,
                          const DrawStyle* style);
// A sphere of the diameter resting on the page at (x, y).
void gl_draw_sphere(double x, double y, double size, const DrawStyle* style);
void gl_draw_cone(double x, double y, double radius, double height, const DrawStyle* style);
void gl_draw_cylinder(double x, double y, double radius, double height, const DrawStyle* style);
// Pass 0 only.
void gl_draw_disc(double x, double y, double radius, const DrawStyle* style);
