// Filled polygons of the host's triangle slot. They reach the renderer as
// 2D triangles with a flag per edge (non-zero: the edge lies on the
// polygon's boundary) and are painted flat in the page plane in pass 0,
// except tangram pieces and block-pattern tiles (state bits 0x1000 and
// 0x2000), which stand as lit slabs with rounded boundary edges and take
// part in the 3D passes like any solid.
#pragma once

#include <cstdint>

#include "kernel/geometry/geo_types.h"

struct DrawStyle;

enum : uint32_t {
    GL_BIT_TANGRAM = 0x1000u,
    GL_BIT_BLOCK = 0x2000u,
};

// The dimensions of a slab: bevel radius, height and bevel steps.
struct GlSlabShape {
    double radius;
    double height;
    int32_t steps;
    int32_t top_class;  // insertion class of its top and bottom faces when sorted
};

// The slab of the state bits and fill alpha: radius 1 and height 7 for a
// tangram piece, 3 and 12 for a block-pattern piece; four bevel steps when
// the fill is opaque (alpha above 0.95), else one. 1; 0 for bits of neither
// kind or a null output.
int gl_slab_shape(uint32_t flags, double fill_alpha, GlSlabShape* out);

// The polygon's corner P shrunk by the radius: among the boundary edges,
// the one ending at P (from its previous corner S) and the one starting
// there (to its next corner N), points compared exactly; the point that
// lies the radius away from both edges, or P moved by the radius along the
// normal of the arriving edge when the edges are nearly parallel. A corner
// without both edges stays put. triangle_count counts doubles (six a
// triangle), flags three a triangle. 1 with out written; 0 for a missing
// argument.
int gl_inset_corner(int32_t triangle_count, const double* triangles, const int32_t* flags, const double* corner,
                    double radius, double* out);

// One face of a slab: a quad or a triangle with its normals, as drawn or
// queued.
struct GlSlabFace {
    Vec3 points[4];
    Vec3 normals[4];
    int32_t corners;  // 3 or 4
    int32_t cls;      // insertion class when sorted
};

// Hands the faces of the slab to the visitor: for each boundary edge the
// lower and upper bevel bands step by step and the wall between them, then
// the inset tops (and, for a translucent slab, the bottoms). The lift
// raises an opaque slab along the third column of the projection (row-major
// 4×4). The faces handed; 0 for a missing argument or bits of neither
// kind.
int32_t gl_slab_faces(int32_t triangle_count, const double* triangles, int32_t flag_count, const int32_t* flags,
                      const DrawStyle* style, double lift, const double* projection,
                      void (*visit)(const GlSlabFace* face, void* user), void* user);

// The slab in the current preset: drawn at once when the current colour is
// opaque, else every face is queued as triangles. Needs a current context.
void gl_draw_slab(int32_t triangle_count, const double* triangles, int32_t flag_count, const int32_t* flags,
                  const DrawStyle* style, double lift);
// The halo shell of a slab: every boundary wall and every top grown by the
// width. Needs a current context.
void gl_slab_outline(const int32_t* flags, const double* triangles, int32_t flag_count, int32_t triangle_count,
                     double top, double width);
// The triangle slot: a flat fill in pass 0, or a slab in passes 1-3; in
// pass 1 with bit 0x400, flat or slab, the contact shadow under the
// bounding box of the outline points.
void gl_draw_triangles(int32_t outline_count, const double* outline, int32_t triangle_count, const double* triangles,
                       int32_t flag_count, const int32_t* flags, const DrawStyle* style);
