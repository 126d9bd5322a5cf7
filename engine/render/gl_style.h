// The smallest pieces of the OpenGL renderer: the factors that turn a draw
// style into alphas and halo widths, the four render-state presets of the
// 3D drawers and the pass in which each preset applies, the stencil
// clipping behind the host's clipping slots, and immediate-mode helpers.
// Each GL-facing entry keeps its decisions in a pure function beside it, so
// that they can be checked without an OpenGL context.
#pragma once

#include <cstdint>

#include "kernel/geometry/geo_types.h"

struct DrawStyle;

// Colour of every selection halo, hover mark and hint wash: the bytes
// (81, 163, 230).
extern const double GL_HIGHLIGHT_BLUE[3];

// Groups of state bits as the renderer reads them.
enum : uint32_t {
    GL_BITS_EMPHASISED = 0x184221u,   // highlighted in pass 3, halo in pass 2
    GL_BITS_TRANSLUCENT = 0x800182u,  // translucent in pass 3
    GL_BITS_NOT_PLAIN = 0x9843A3u,    // left out of pass 1
    GL_BITS_WIDE_HALO = 0x84021u,     // wide halo together with a pulsing bit
    GL_BITS_PULSING_HALO = 0x100220u, // halo width and glow follow the phase
    GL_BIT_INVOLVED = 0x8u,
    GL_BIT_PROVISIONAL = 0x10u,
};

// ---- Pulse phase and style factors -----------------------------------------------------------

// Keeps the phase (a triangle wave between 0 and 1) until the next frame.
void gl_set_pulse_phase(float phase);
// The phase last set; 0 before any.
float gl_get_pulse_phase(void);
// Notes that what is being drawn follows the pulse phase; whether anything
// of the frame begun last did (so that a host may show that frame again
// while the time alone moves on only when it did not).
void gl_note_pulse_phase_use(void);
int gl_frame_follows_pulse_phase(void);

// 0 without bit 0x200000 or style; else a bump of the pulse value p that
// rises from 0 to 1.25 at p = 0.25 and is 0 again from p = 0.5 on.
double gl_pulse_scale(const DrawStyle* style);
// 1 without bit 0x400000 or style; else |1 − 2a| of the animation value a.
double gl_blink_alpha(const DrawStyle* style);
// The same value as gl_blink_alpha; the entry of the view's own drawers.
double gl_blink_alpha_of(const DrawStyle* style);
// The alpha factor of emphasised drawing at the given phase; 1 without a
// style.
double gl_emphasis_alpha_at(const DrawStyle* style, double phase);
// gl_emphasis_alpha_at with the phase of the current frame.
double gl_emphasis_alpha(const DrawStyle* style);
// The halo half width in pixels at the given phase: 5.25 for wide pulsing
// halos, else 3.15, scaled by 0.4·phase + 0.6 when pulsing; 3.15 without a
// style.
double gl_halo_width_at(const DrawStyle* style, double phase);
// gl_halo_width_at with the phase of the current frame.
double gl_halo_width(const DrawStyle* style);

// ---- Presets and the pass protocol of 3D primitives ------------------------------------------

enum GlPreset : int32_t {
    GL_PRESET_NONE = 0,
    GL_PRESET_OPAQUE,
    GL_PRESET_HALO_MARK,       // geometry enlarged by the halo width
    GL_PRESET_TRANSLUCENT,
    GL_PRESET_HIGHLIGHT,
};

// The preset with which a 3D primitive of these state bits is drawn in the
// pass; GL_PRESET_NONE when the pass leaves it out (always in passes 0 and
// 4 and in unknown passes).
int32_t gl_pass_preset(int32_t pass, uint32_t flags);
// 1 when the highlight preset gives these bits the pulsing glow, else 0.
int gl_highlight_glows(uint32_t flags);
// Writes the front emission of the highlight preset at the phase: the
// pulsing glow or opaque black. Nothing for a null output.
void gl_highlight_emission(uint32_t flags, float phase, float* rgba);
// Writes the colour the preset draws with at the phase and answers 1; 0
// with nothing written for a preset without a colour (halo mark, none) or
// a null argument.
int gl_preset_color(int32_t preset, const DrawStyle* style, double phase, double* rgba);

// The presets themselves (they need a current context). Each does nothing
// without a style where it reads one.
void gl_state_opaque(const DrawStyle* style);
void gl_state_highlight(const DrawStyle* style);
void gl_state_translucent(const DrawStyle* style);
void gl_state_halo_mark(void);
// Sets the preset of the current pass for the style and answers it;
// GL_PRESET_NONE (nothing set) when the primitive is not drawn in this pass
// or the style is null.
int32_t gl_apply_pass_preset(const DrawStyle* style);

// ---- Stencil clipping of the host's clipping slots -------------------------------------------

// 1 when the clipping pair stamps the stencil in this pass: only pass 0,
// whose page clipping the restore puts back; 0 otherwise.
int gl_clip_rect_stamps(int32_t pass);
// Writes the four corners (x, y), (x + w, y), (x + w, y + h), (x, y + h) of
// the clipped rectangle, given by its left, top, width and downward height
// in view pixels; 1, or 0 for a null output.
int gl_clip_rect_quad(double x, double y, double w, double h, float* corners);
// Limits drawing to the rectangle; 1 when it did, 0 in passes that do not
// stamp.
int gl_clip_rect_begin(double x, double y, double w, double h);
// Returns the rectangle to the page's stencil value and the test to the
// page clipping; 1 when it did, 0 in passes that do not stamp.
int gl_clip_rect_restore(double x, double y, double w, double h);

// ---- Immediate-mode building blocks ----------------------------------------------------------

// One GL_QUADS with the corners and texture coordinates in order (x0, y0),
// (x1, y0), (x1, y1), (x0, y1).
void gl_textured_quad(double x0, double y0, double x1, double y1, double s0, double t0, double s1,
                      double t1);
// The four vertices of the rectangle inside the caller's begin/end pair.
void gl_quad_vertices(double x0, double y0, double x1, double y1);
// Writes the unit normal of (b − a) × (c − a) (zero for a degenerate
// triangle); 1, or 0 when an argument is missing.
int gl_flat_normal(const Vec3* a, const Vec3* b, const Vec3* c, Vec3* normal);
// Sets the flat normal and emits a, b, c inside the caller's GL_TRIANGLES
// pair. Nothing when a point is missing.
void gl_flat_triangle(const Vec3* a, const Vec3* b, const Vec3* c);
// One filled triangle of the points (x, y pairs) in the RGBA colour;
// nothing when the colour or the points are missing.
void gl_fill_triangle(const double* rgba, const double* xy);
// One filled quad of the points (four x, y pairs); nothing when the colour
// or the points are missing.
void gl_fill_quad(const double* rgba, const double* xy);
// The filled rectangle (x, y)–(x + w, y + h); nothing for a null colour.
void gl_fill_rect(double x, double y, double w, double h, const double* rgba);
// Writes the column-major form of a row-major 4×4 matrix; 1, or 0 when an
// argument is missing or both name the same array.
int gl_matrix_columns(const double* row_major, double* column_major);
// Loads a row-major 4×4 matrix into the current GL matrix; nothing for null.
void gl_load_matrix(const double* row_major);
// Writes, column-major, the matrix whose columns are b, c, a and
// (0, 0, 0, 1): local x along b, y along c, z along a; 1, or 0 when an
// argument is missing.
int gl_basis_matrix(const Vec3* a, const Vec3* b, const Vec3* c, double* column_major);
// Multiplies the current GL matrix by that basis; nothing when a vector is
// missing.
void gl_mult_basis(const Vec3* a, const Vec3* b, const Vec3* c);
