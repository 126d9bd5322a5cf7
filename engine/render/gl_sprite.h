// Points of the OpenGL view as textured sprites (one image per point shape,
// a white under-layer and a halo image for emphasis), images on
// quadrilaterals and the hint images. As with strokes, each drawer has a pure
// part answering numbers (texture entries, layers, quad corners, windows) and
// a thin part that needs a current OpenGL context.
#pragma once

#include <GL/gl.h>

#include <cstdint>

#include "kernel/style.h"
#include "render/gl_textures.h"
#include "render/gl_stroke.h"

// Texture table entry of the "object_rotation_axis" hint image.

// The first texture table entry of a point shape's three sprite images (the
// sprite; +1 its white under-layer; +2 its halo): 1→15, 2→12, 3→3, 5→9,
// 6→6, 7→21, 8→18, and 0 for 4 and every other value.
int32_t gl_point_sprite_base(int32_t shape);

// One sprite layer: texture table entry, colour and size (half side in the
// flat view).
struct GlSpriteLayer {
    int32_t texture;
    double rgba[4];
    double size;
};

// The sprite layers of a point in drawing order into out[3]. With bit 0x10
// clear and a bit of 0x100220, 0x84021 or 0x8 set: the halo image in
// highlight blue (alpha 0.8, or (0.8·phi + 0.2)·0.8 with a bit of 0x100220;
// size 11 with bits of both 0x84021 and 0x100220, else 10), then the white
// under-layer, opaque, size 10. Always the sprite in the pen colour with alpha
// blink × emphasis × pen alpha, size 10. Answers 1 or 3; 0 for null.
int32_t gl_point_sprite_layers(const DrawStyle* style, double phi, GlSpriteLayer* out);

// The four corners of a sprite of size c centred on (x, y), texture corners
// (0, 0), (1, 0), (1, 1), (0, 1), into out[4]: c grows by (0.5·pulse scale + 1)
// under bit 0x200000; with a = MV(0,0), b = MV(0,1) and k = 0.5 + 0.5·MV(2,2)
// of the camera modelview mv (row-major 4×4), u = c·(b, k·a) and
// v = c·(a, −k·b), the corners are centre − u − v, + u − v, + u + v, − u + v.
// In the flat view the square of half side c. 1, or 0 with out untouched for
// a null argument or a value that is not finite.
int gl_point_quad_corners(double x, double y, double c, const DrawStyle* style, const double* mv,
                          GlStrokeVertex* out);

// The texture window of an image into out[4] (s0, t0, s1, t1): under bit
// 0x200000 it shrinks by 0.01 × pulse scale of its size on each side,
// otherwise it is as given. 1, or 0 for a null out.
int gl_image_window(const DrawStyle* style, double s0, double t0, double s1, double t1, double* out);

// The eight shifts of an image's glow into out[16]: (g, 0), (−g, 0), (0, g),
// (0, −g), (r, r), (r, −r), (−r, r), (−r, −r) with g = 1.2 × halo width and
// r = g/√2. 1, or 0 for a null out.
int gl_image_glow_offsets(double halo_width, double* out);

// 1 for the one hint tag drawn as an image, "hint_view_object_rotation_axis"
// compared in full; 0 for every other tag and for null.
int gl_hint_is_rotation_axis(const char* tag);

// The alpha of the host's plain images: the emphasis alpha of a default
// style carrying only flags, times alpha.
double gl_image_quad_alpha(uint32_t flags, double alpha, double phi);

// ---- OpenGL drawers ----------------------------------------------------------------------
// These need a current context; textures is the view's texture table.

// Slot 2: the point's sprites under the overlay rule (pass 4 as given with
// overlay ≠ 0, pass 0 projected otherwise).
void gl_draw_point(double x, double y, const DrawStyle* style, const GLuint* textures, int overlay);
// The sprite layers of gl_point_sprite_layers at (x, y).
void gl_point_sprites(const GLuint* textures, double x, double y, int project, const DrawStyle* style);
// One sprite quad with the bound texture; when projecting, the centre goes
// to the screen and the quad is drawn with an identity modelview.
void gl_point_quad(double x, double y, double size, const DrawStyle* style, int project);
// An image on the quadrilateral corners (count doubles, eight used) with the
// window (s0, t0)–(s1, t1): drawn in pass 4 when overlay_record is given, in
// pass 0 otherwise, and only for a texture other than 0 and at least eight
// finite doubles; with bit 0x400 the contact shadow lies under the corners'
// box. Answers 4 when overlay_record is given, else 0.
int gl_draw_image(GLuint texture, GLuint halo_texture, int32_t count, const double* corners, const DrawStyle* style,
                  double s0, double t0, double s1, double t1, const GLuint* textures, const void* overlay_record);
// Slot 16: in pass 0 the rotation-axis hint image on the corners; every other
// tag draws nothing. Answers 0.
int gl_draw_hint(const char* tag, int32_t count, const double* corners, const DrawStyle* style,
                 const GLuint* textures);
// The host's plain image: one white quad (x, y)–(x + w, y + h) with the
// window (0, 0)–(s1, t1) and alpha gl_image_quad_alpha; with scale ≠ 0 the
// size is divided by the zoom.
void gl_draw_image_quad(double x, double y, double w, double h, double s1, double t1, uint32_t flags, double alpha,
                        GLuint texture, int scale);
