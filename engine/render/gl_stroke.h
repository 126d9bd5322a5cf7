// Lines of the OpenGL view: every segment, polyline, outline, dash, coil and
// arrow is a textured ribbon whose texture holds the anti-aliased cross
// section, never an OpenGL line. Each drawer is split in two: a pure part that
// answers the geometry (vertices with texture coordinates, dash layouts,
// layers with their colours and widths) and a thin part that sends it to the
// current OpenGL context. Only the thin parts (the gl_draw_* and gl_stroke*
// functions that take a texture table) touch OpenGL.
#pragma once

#include <GL/gl.h>

#include <cstdint>

#include "kernel/style.h"

// ---- Halos --------------------------------------------------------------------------------

// 1 when the halo layers of strokes show: bit 0x10 clear and a bit of
// 0x184221 or bit 0x8 set; 0 otherwise and for null. The other factors of a
// style are render/gl_style.h's.
int gl_stroke_has_halo(const DrawStyle* style);

// ---- Ribbon geometry ----------------------------------------------------------------------

// One vertex of a ribbon: position and texture coordinates (t across the
// line, 0.5 on its centre; s along it).
struct GlStrokeVertex {
    double x;
    double y;
    double s;
    double t;
};

// A list of triangles, three vertices each, owned by the record.
struct GlStrokeMesh {
    GlStrokeVertex* vertices;
    int32_t count;     // vertices in use, a multiple of 3
    int32_t capacity;  // vertices allocated
};

// An empty mesh; nothing for null.
void gl_mesh_init(GlStrokeMesh* mesh);
// Frees the vertices and leaves the mesh empty; nothing for null.
void gl_mesh_free(GlStrokeMesh* mesh);

// Builds the ribbon of half width h along the path (count doubles, two per
// point), s starting at s0 and falling by 0.5/h per unit of length. Repeated
// points are dropped; a path whose last point equals its first is closed and
// has no caps, a two-point path gets rounded caps at both ends, joins are
// plain quads where the path runs nearly straight and rounded on the outer
// side elsewhere. Answers 1 with the triangles in mesh (replacing what it
// held, in its vertex buffer when that is large enough; empty when fewer
// than two distinct points remain), 0 with the mesh empty for a null
// argument, a count below 0, a half width that is not a positive finite
// number, a coordinate or s0 that is not finite, or a failed allocation.
int gl_ribbon_build(int32_t count, const double* points, double h, double s0, GlStrokeMesh* mesh);

// The closed path of a rectangle: (x, y), (x + w, y), (x + w, y + h),
// (x, y + h), (x, y) into out[10]. 1, or 0 for a null out.
int gl_rect_path(double x, double y, double w, double h, double* out);

// One layer of a stroke: a ribbon of texture table entry texture, colour rgba,
// half width half_width and s starting at s0; head is the texture of the
// arrow head drawn with it, −1 for none.
struct GlStrokeLayer {
    int32_t texture;
    int32_t head;
    double rgba[4];
    double half_width;
    double s0;
};

// The layers of a style's stroke, in drawing order, into out[3]: with halo
// (gl_stroke_has_halo) highlight blue alpha 0.8·e on entry 25, half width
// halo + w, then opaque white on entry 24, half width w + 1; always the pen
// colour with alpha blink × e × pen alpha on entry 24, half width w. Here
// w = 0.7 × pen width, grown by (pulse scale + 1) under bit 0x200000, e the
// emphasis alpha. Answers the number of layers: 0 for filled styles with a
// bit of 0x3000 (drawn as slabs) and for null arguments, else 1 or 3. No head.
int32_t gl_stroke_layers(const DrawStyle* style, double phi, GlStrokeLayer* out);

// The layers of an arrow, dashed or plain segment with line ends, into
// out[3]: as gl_stroke_layers but with w = 0.7 × pen width unscaled, s0 = phi,
// the halo heads 28 and 31 and the pen head 27, 29 or 30 for line-end kind
// 1, 2 or 3 (−1 otherwise). 0 layers with a bit of 0x3000 or a null argument.
int32_t gl_arrow_layers(const DrawStyle* style, double phi, GlStrokeLayer* out);

// The quad of an arrow head at the tip (x1, y1) of the segment from (x0, y0),
// 8 half widths long and wide, as four vertices (s runs towards the tip) into
// out[4]: 1, or 0 with out untouched for a null out, a zero-length or
// non-finite segment or a half width that is not finite.
int gl_arrow_head_quad(double x0, double y0, double x1, double y1, double h, GlStrokeVertex* out);

// The dashes of the segment P0–P1 with period m and gap g anchored at A:
// every point whose distance from A is a whole number of periods is the centre
// of a gap. Writes up to capacity dashes as (x0, y0, x1, y1) into out (four
// doubles each; out may be null with capacity 0) and answers how many there
// are in all; 0 for a period below 1, a zero-length segment or a value that
// is not finite.
int32_t gl_dash_layout(double x0, double y0, double x1, double y1, double ax, double ay, double m, double g,
                       double* out, int32_t capacity);

// Number of points of a wavy path.
enum : int32_t { GL_WAVY_POINTS = 82 };

// The coil drawn for a wavy segment: P0, 80 points of six turns of radius 10
// along the segment and 10·a across it (a = min(1, 10 / (√L + 0.001))), P1;
// 164 doubles into out. 1, or 0 with out untouched for a null out, a
// zero-length segment or a coordinate that is not finite.
int gl_wavy_path(double x0, double y0, double x1, double y1, double* out);

// One layer of a rectangle halo: the closed ribbon round rect (x, y, w, h)
// with half width half_width, texture table entry texture, colour rgba.
struct GlRectLayer {
    int32_t texture;
    double rgba[4];
    double rect[4];
    double half_width;
};

// The layers of a rectangle halo into out[2]: 2 when the style asks for one
// (the stroke halo condition, or a bit of 0x800182, but not bit 0x800000
// alone), else 0 (also for null arguments). w and h are first multiplied by
// size_scale; a framed text box grows by 2 on every side. First highlight
// blue with alpha 0.8·e on entry 25, then opaque white on entry 24.
int32_t gl_rect_halo_layers(const DrawStyle* style, double phi, double x, double y, double w, double h,
                            double size_scale, GlRectLayer* out);

// ---- OpenGL drawers ----------------------------------------------------------------------
// These need a current context; textures is the view's texture table. The
// overlay rule: overlay ≠ 0 draws only in pass 4 with the points as they are,
// overlay = 0 only in pass 0 with the points projected to the screen. While
// a batch is open (render/gl_batch.h), the projected ribbons and heads of
// gl_stroke, the segment, arrow, dashed, wavy and polyline drawers wait in
// it without touching OpenGL state; what the batch does not take is drawn
// at once, after what waits.

// Draws the ribbon with the bound texture and the current colour; with
// project ≠ 0 the points go through the camera to the screen and are drawn
// with an identity modelview, restored afterwards. Draws nothing for a
// degenerate path.
void gl_stroke_path(int32_t count, const double* points, GLuint texture, int project, double h, double s0);
// The layers of gl_stroke_layers along the path, texturing on only meanwhile.
void gl_stroke(int project, const DrawStyle* style, int32_t count, const double* points, const GLuint* textures);
// Slot 3: the segment's stroke under the overlay rule.
void gl_draw_segment(double x0, double y0, double x1, double y1, const DrawStyle* style, const GLuint* textures,
                     int overlay);
// The segment's stroke in any pass (tables, charts, the host's instruments).
void gl_draw_line(double x0, double y0, double x1, double y1, const DrawStyle* style, const GLuint* textures,
                  int project);
// Slot 7: the polyline's stroke, only in pass 0 and projected.
void gl_draw_polyline(int32_t count, const double* points, const DrawStyle* style, const GLuint* textures);
// The rectangle's closed ribbon with texturing on around it.
void gl_stroke_rect(GLuint texture, int project, double x, double y, double w, double h, double half_width,
                    double s0);
// Slot 12: the halo of a rectangle (text boxes, buttons, tables); with scale
// ≠ 0 the size is divided by the zoom (the modelview's x scale).
void gl_draw_rect_halo(double x, double y, double w, double h, const DrawStyle* style, const GLuint* textures,
                       int scale);
// Slot 1: lighting off, then the rectangle halo without scaling.
void gl_draw_highlight_rect(double x, double y, double w, double h, const DrawStyle* style,
                            const GLuint* textures);
// One head quad at (x1, y1) with the bound texture.
void gl_arrow_head(double x0, double y0, double x1, double y1, double h, int project);
// Slot 4: segment and head layers under the overlay rule.
void gl_draw_arrow_segment(double x0, double y0, double x1, double y1, const DrawStyle* style,
                           const GLuint* textures, int overlay);
// Slot 5: the dashes and, for a segment at least 4 half widths long, the
// head; nothing for a period below 1.
void gl_draw_dashed_segment(double x0, double y0, double x1, double y1, double ax, double ay, double period,
                            double gap, const DrawStyle* style, const GLuint* textures, int overlay);
// Slot 6: the wavy path's stroke under the overlay rule.
void gl_draw_wavy_segment(double x0, double y0, double x1, double y1, const DrawStyle* style,
                          const GLuint* textures, int overlay);

// Where a screen-aligned stroke or sprite is drawn for the page point (x, y)
// (gl_page_to_screen of the camera), into out[2]; (x, y) itself when the
// camera cannot map it. Nothing for a null out.
void gl_stroke_to_screen(double x, double y, double* out);
