// The figure's marks drawn in one go. A software rasteriser pays for every
// draw and every change of texture or matrix, and a figure of a thousand
// points and segments changes texture with almost every mark. While a
// batch is open, point sprites, strokes, arrows with their heads and
// dashes are queued instead as window-space triangles over one texture
// that holds their images side by side (the atlas), and reach the driver
// in one draw as soon as anything else is about to draw.
//
// The rule for drawers: while a batch is open, whatever draws by other
// means calls gl_batch_flush first, so that the queued marks keep their
// place in the drawing order. A drawer that queues a mark touches no
// OpenGL state; the flush then leaves behind what the same marks drawn one
// by one would have: texturing off, the last mark's colour current and its
// own texture bound.
#pragma once

#include <cstdint>

#include "render/gl_textures.h"

struct GlStrokeVertex;

// How a standard texture's image sits in the atlas.
enum GlAtlasFit : uint8_t {
    // Not held: its marks are drawn at once with the texture itself.
    GL_ATLAS_NONE = 0,
    // The whole image, drawn with coordinates 0 to 1 and clamped edges.
    GL_ATLAS_WHOLE = 1,
    // An image whose rows are each of one value (a line's profile across
    // it): any s reads the same, so the atlas keeps two of its columns.
    GL_ATLAS_ROWS = 2,
    // A whole image that repeats along s but is drawn with s from 0 to 1
    // only (the arrow heads): its side padding holds the opposite edge's
    // column, so that filtering at s = 0 and 1 reads what the repeating
    // texture reads there.
    GL_ATLAS_WRAP_S = 3,
    // An image that repeats along s and is drawn along whole ribbons (the
    // soft halo): held as GL_ATLAS_RUN copies side by side, its edge
    // columns wrapped, so that a mark is cut only where its s leaves a run
    // of that many repeats.
    GL_ATLAS_WRAP_RUN = 4,
};

// The copies of an image held as GL_ATLAS_WRAP_RUN.
enum : int32_t { GL_ATLAS_RUN = 16 };

// Where an image lies in the atlas, in atlas pixels, and the part of it
// that a sprite needs: ink_x0 to ink_x1 and ink_y0 to ink_y1 (ends
// excluded) in the image's own pixels, beyond which the image and its
// filtering read nothing but transparency.
struct GlAtlasEntry {
    uint8_t fit;
    int32_t x, y, width, height;
    int32_t ink_x0, ink_y0, ink_x1, ink_y1;
    int32_t repeats;  // copies side by side: GL_ATLAS_RUN or 1
};

// One texture of alpha images side by side, each kept one pixel clear of
// its neighbours so that linear filtering at its edges reads the
// transparent border that a clamped texture of its own reads.
struct GlAtlas {
    uint32_t texture;
    int32_t width, height;
    GlAtlasEntry entries[GLTEX_COUNT];
};

// How the atlas holds an alpha image (one byte a pixel, rows `stride`
// bytes apart) of a texture drawn clamped along t, by how s is drawn:
// repeat_s 0 (clamped) whole; otherwise by two columns if every row is of
// one value, else with its edge columns wrapped, once for 1 (drawn within
// one repeat: arrow heads), in a run of copies for 2 (along ribbons).
// GL_ATLAS_NONE for a null image, a size below 1, a stride narrower than
// the width or another repeat_s.
uint8_t gl_atlas_fit(const uint8_t* pixels, int32_t stride, int32_t width, int32_t height, int32_t repeat_s);

// Lays out the images whose fit (indexed by standard texture) is not
// GL_ATLAS_NONE, with their widths and heights (a run of copies taking
// GL_ATLAS_RUN widths), side by side in one row of an atlas whose sides
// are the smallest powers of two that hold them; an
// image of one value per row that is as high as the atlas takes its full
// height, so that its t is the atlas's own. Each image's ink is the whole
// image; the texture name stays 0. Answers 1; 0 (out zeroed) when an
// argument is null, a fit is unknown, a held image has a size below 1, or a
// side would exceed max_size.
int gl_atlas_layout(const uint8_t* fits, const int32_t* widths, const int32_t* heights, int32_t max_size,
                    GlAtlas* out);

// Copies a held image (alpha, one byte each, rows `stride` bytes apart,
// of the size it was laid out with) into the atlas's pixels (rows
// `atlas_stride` bytes apart, atlas->height rows): a whole image as it is,
// an image of one value per row as the two columns it keeps, an image that
// repeats along s as its copies with the last column to their left and the
// first column to their right. Other pixels are left as they are. Answers
// 1; 0, copying nothing, when an argument is null, the index is out of
// range or not held, or a stride is narrower than what it must hold.
int gl_atlas_copy_image(const GlAtlas* atlas, int32_t index, const uint8_t* pixels, int32_t stride,
                        uint8_t* atlas_pixels, int32_t atlas_stride);

// Narrows the ink of a whole image held in the atlas to its pixels whose
// value (alpha, one byte each, rows `stride` bytes apart) is not 0, widened
// by one pixel for the filter; an image with no such pixel keeps its whole
// ink. Answers 1; 0 when an argument is null, the stride is below 1, or the
// index is out of range or not of a whole image held.
int gl_atlas_set_ink(GlAtlas* atlas, int32_t index, const uint8_t* pixels, int32_t stride);

// Writes into out the atlas coordinates of the point (s, t) of the standard
// texture's own coordinates and answers 1; 0 when an argument is null, the
// index is out of range or the atlas does not hold that texture.
int gl_atlas_coords(const GlAtlas* atlas, int32_t index, double s, double t, double* out);

// Writes into out the ink of a held image in its own texture coordinates
// (s0, t0, s1, t1) and answers 1; 0 when an argument is null, the index is
// out of range or the atlas does not hold that texture.
int gl_atlas_ink(const GlAtlas* atlas, int32_t index, double* out);

// Cuts triangles (count vertices, whole triangles) of an image that repeats
// along s at every whole multiple of `run` repeats, and moves each piece by
// whole runs so that its s lies in 0 to run, the copies the atlas holds:
// the pieces, fanned into triangles, cover each triangle once, and
// position, t and s modulo run are those of the triangle wherever a piece
// lies. Writes the pieces' vertices into out and answers how many; -1 (out
// then holding a part) when v or out is null, count is not a positive
// multiple of 3, run is below 1, a value is not finite, or capacity is
// short of 9 vertices for every run a triangle's s spans (the most its
// pieces there can take).
int32_t gl_repeat_pieces(const GlStrokeVertex* v, int32_t count, int32_t run, GlStrokeVertex* out,
                         int32_t capacity);

// Whether a batch is open over an atlas (1); else 0.
int gl_batch_open(void);

// The open batch's atlas; null when no batch is open.
const GlAtlas* gl_batch_atlas(void);

// Opens a batch over the atlas, whose texture must belong to the current
// context, and the table of standard texture names (left bound as the
// unbatched drawers would leave it). Does nothing when either is null or
// the atlas has no texture; a batch already open is flushed first.
void gl_batch_begin(const GlAtlas* atlas, const uint32_t* textures);

// Draws what is queued and closes the batch: drawers draw at once again.
// Nothing when no batch is open.
void gl_batch_end(void);

// Draws what is queued, with the current projection and an identity
// model-view, and leaves texturing off, the colour of the last queued mark
// current and that mark's own texture bound. Nothing when nothing is
// queued.
void gl_batch_flush(void);

// Queues `count` window-space vertices (whole triangles) of the standard
// texture `index`, in their own texture coordinates, with the colour rgba.
// Answers 1 when queued; 0, queuing nothing, when no batch is open, an
// argument is null, count is not a positive multiple of 3, the atlas does
// not hold the texture, the triangles of an image that repeats along s
// reach beyond the copies the atlas holds and are either of an image held
// once or cut (gl_repeat_pieces) into more pieces than one draw takes, or
// memory runs out: what was queued before is then drawn, and the caller
// draws the mark itself at once.
int gl_batch_triangles(int32_t index, const double* rgba, const GlStrokeVertex* v, int32_t count);

// Whether a batch is open and the atlas holds the standard texture `index`
// (1), so that gl_batch_triangles would queue its marks; else 0.
int gl_batch_takes(int32_t index);
