/*
 * Turns the flag bits and animation values of a draw style into alphas, halo widths, emission and
 * OpenGL state, and adds stencil clipping and small drawing helpers. On the main path,
 * gl_apply_pass_preset reads the render pass, lets gl_pass_preset choose from the flags and runs
 * the matching state function, which takes any colour from gl_preset_color. The pulse phase and
 * the record of its use sit in the view state behind gl_view(), so the phase must be set before
 * drawing. State set here stays in force afterwards, and each clip begin needs its restore in the
 * same pass.
 */
#include "render/gl_style.h"

#include <GL/gl.h>

#include <cmath>

#include "kernel/object_style.h"
#include "kernel/style.h"
#include "render/gl_camera.h"
#include "render/gl_pass.h"

const double GL_HIGHLIGHT_BLUE[3] = {0.3176470588235294, 0.6392156862745098, 0.9019607843137255};

namespace {


// Single-float glow colour of the highlight preset; its last entry is the
// alpha.
const float kGlowColour[4] = {0.31764707f, 0.6392157f, 0.9019608f, 0.8f};
const float kBlack[4] = {0.0f, 0.0f, 0.0f, 1.0f};

bool any_bit(uint32_t flags, uint32_t mask)
{
    return (flags & mask) != 0;
}

// Involved objects are emphasised like the emphasis group unless they are
// still provisional.
bool emphasised(uint32_t flags)
{
    // Involved alone (0x8) gives true and involved with provisional (0x18) gives false, but a bit
    // of GL_BITS_EMPHASISED decides for true even when the provisional bit is set.
    return any_bit(flags, GL_BITS_EMPHASISED) ||
           (any_bit(flags, GL_BIT_INVOLVED) && !any_bit(flags, GL_BIT_PROVISIONAL));
}

void set_front_emission(const float* rgba)
{
    glMaterialfv(GL_FRONT, GL_EMISSION, rgba);
}

void set_colour(const double* rgba)
{
    glColor4d(rgba[0], rgba[1], rgba[2], rgba[3]);
}

void set_stencil(GLenum func, GLint ref, GLuint mask, GLenum fail, GLenum zfail, GLenum zpass)
{
    // The stencil write mask is not set here, so a replace changes only the bits that the mask in
    // force lets through.
    glEnable(GL_STENCIL_TEST);
    glStencilFunc(func, ref, mask);
    glStencilOp(fail, zfail, zpass);
}

void cull_back_faces(void)
{
    glCullFace(GL_BACK);
    glEnable(GL_CULL_FACE);
}

// Writes the stencil reference over the rectangle without touching colour
// or depth, then leaves the test comparing against the reference.
void stamp_rect(double x, double y, double w, double h, GLint ref, GLuint mask)
{
    float c[8];
    gl_clip_rect_quad(x, y, w, h, c);
    glDepthMask(GL_FALSE);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    // The mask limits comparisons only; GL_REPLACE still writes the full reference. Because the
    // test passes everywhere and all three operations replace, the rectangle is stamped even where
    // the depth test fails.
    glStencilFunc(GL_ALWAYS, ref, mask);
    glStencilOp(GL_REPLACE, GL_REPLACE, GL_REPLACE);
    glBegin(GL_QUADS);
    for (int i = 0; i < 4; ++i)
        glVertex3f(c[2 * i], c[2 * i + 1], 0.0f);
    glEnd();
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    // Keeping the stencil from here on stops the clipped drawing from wearing away the stamp it is
    // tested against.
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    glStencilFunc(GL_EQUAL, ref, mask);
}

}  // namespace

// The phase lives in the renderer's view state, which the frame start sets.
void gl_set_pulse_phase(float phase)
{
    gl_view()->pulse_phase = phase;
}

float gl_get_pulse_phase(void)
{
    return gl_view()->pulse_phase;
}

void gl_note_pulse_phase_use(void)
{
    // Setting a new phase does not lower this flag, so the mark outlasts gl_set_pulse_phase.
    gl_view()->pulse_phase_used = 1;
}

int gl_frame_follows_pulse_phase(void)
{
    return gl_view()->pulse_phase_used ? 1 : 0;
}

double gl_pulse_scale(const DrawStyle* style)
{
    if (!style || !any_bit(style->flags, STYLE_FLAG_PULSE))
        return 0.0;
    // The bump is a triangle over x = 2p. For p = 0.1, x is 0.2 and the result 0.5; for p = 0.4, x
    // is 0.8 and the result is 2.5 · 0.2 = 0.5 again.
    const double x = 2.0 * style->pulse_value;
    if (x <= 0.5)
        return 2.5 * x;
    if (x <= 1.0)
        return 2.5 * (1.0 - x);
    return 0.0;
}

double gl_blink_alpha(const DrawStyle* style)
{
    if (!style || !any_bit(style->flags, STYLE_FLAG_ANIMATION))
        return 1.0;
    // Fades out and back in over one run of the value: 0 gives 1, 0.25 gives 0.5, 0.5 gives 0 and
    // 1 gives 1 again.
    const double a = style->animation_value;
    return a < 0.5 ? 1.0 - 2.0 * a : 2.0 * a - 1.0;
}

double gl_blink_alpha_of(const DrawStyle* style)
{
    return gl_blink_alpha(style);
}

double gl_emphasis_alpha_at(const DrawStyle* style, double phase)
{
    if (!style)
        return 1.0;
    const uint32_t f = style->flags;
    // The note must come before the early return below, because the revealed alpha follows the
    // phase as well.
    if (any_bit(f, STYLE_FLAG_REVEALED | STYLE_FLAG_PROVISIONAL | 0x182u))
        gl_note_pulse_phase_use();
    // Revealed overrules the other bits and swings from 0.4 at phase 0 to 1.0 at phase 1.
    if (any_bit(f, STYLE_FLAG_REVEALED))
        return (phase - 0.5) * 0.6 + 0.7;
    double r = 1.0;
    // The two factors multiply: provisional runs from 0.25 to 0.75 and the 0x182 bits from 0.1 to
    // 0.3, so both together reach 0.75 · 0.3 = 0.225 at phase 1.
    if (any_bit(f, STYLE_FLAG_PROVISIONAL))
        r = (phase - 0.5) * 0.5 + 0.5;
    if (any_bit(f, 0x182u))
        r *= (phase - 0.5) * 0.2 + 0.2;
    // A faint fill would nearly vanish once multiplied by these factors, so a fill alpha below 0.5
    // gets a fixed lift. The mask 0x192 is 0x182 plus the provisional bit 0x10.
    if (style->fillcolor[3] < 0.5 && any_bit(f, 0x192u))
        r += 0.25;
    return r;
}

double gl_emphasis_alpha(const DrawStyle* style)
{
    return gl_emphasis_alpha_at(style, gl_get_pulse_phase());
}

double gl_halo_width_at(const DrawStyle* style, double phase)
{
    if (!style)
        return 3.15;
    const bool pulsing = any_bit(style->flags, GL_BITS_PULSING_HALO);
    // A wide bit without a pulsing bit has no effect. At phase 0 a wide pulsing halo shrinks to
    // 5.25 · 0.6 = 3.15 and a narrow one to 1.89; at phase 1 both have their full width.
    double w = pulsing && any_bit(style->flags, GL_BITS_WIDE_HALO) ? 5.25 : 3.15;
    if (pulsing) {
        gl_note_pulse_phase_use();
        w *= 0.4 * phase + 0.6;
    }
    return w;
}

double gl_halo_width(const DrawStyle* style)
{
    return gl_halo_width_at(style, gl_get_pulse_phase());
}

int32_t gl_pass_preset(int32_t pass, uint32_t flags)
{
    switch (pass) {
    case 1:
        // GL_BITS_NOT_PLAIN is the union of the emphasised and translucent groups, but it lacks
        // the involved bit. An object with only 0x8 is therefore drawn opaque here, marked in pass
        // 2 and highlighted in pass 3; keep the three masks in step when one changes.
        return any_bit(flags, GL_BITS_NOT_PLAIN) ? GL_PRESET_NONE : GL_PRESET_OPAQUE;
    case 2:
        return emphasised(flags) ? GL_PRESET_HALO_MARK : GL_PRESET_NONE;
    case 3:
        // Translucent is tested first, so an object with bits of both groups gets its halo mark in
        // pass 2 but is blended, not highlighted, in pass 3.
        if (any_bit(flags, GL_BITS_TRANSLUCENT))
            return GL_PRESET_TRANSLUCENT;
        return emphasised(flags) ? GL_PRESET_HIGHLIGHT : GL_PRESET_NONE;
    default:
        return GL_PRESET_NONE;
    }
}

int gl_highlight_glows(uint32_t flags)
{
    // Unlike emphasised(), this ignores the provisional bit.
    return any_bit(flags, GL_BIT_INVOLVED | GL_BITS_PULSING_HALO) ? 1 : 0;
}

void gl_highlight_emission(uint32_t flags, float phase, float* rgba)
{
    if (!rgba)
        return;
    const bool glow = gl_highlight_glows(flags) != 0;
    if (glow)
        gl_note_pulse_phase_use();
    // The phase scales the colour by at most one half above a floor of 0.2. Red, for example, goes
    // from 0.2 at phase 0 to about 0.36 at phase 1.
    for (int i = 0; i < 4; ++i)
        rgba[i] = glow ? kGlowColour[i] * phase * 0.5f + 0.2f : kBlack[i];
}

int gl_preset_color(int32_t preset, const DrawStyle* style, double phase, double* rgba)
{
    if (!style || !rgba)
        return 0;
    const double* fill = style->fillcolor;
    // Each case writes only the alpha and the shared loop below adds the fill's red, green and
    // blue. Leaving through the default keeps the output untouched, as callers are promised.
    switch (preset) {
    case GL_PRESET_OPAQUE:
        rgba[3] = gl_blink_alpha(style) * fill[3];
        break;
    case GL_PRESET_HIGHLIGHT:
        rgba[3] = fill[3];
        break;
    case GL_PRESET_TRANSLUCENT:
        rgba[3] = gl_emphasis_alpha_at(style, phase) * fill[3];
        break;
    default:
        return 0;
    }
    for (int i = 0; i < 3; ++i)
        rgba[i] = fill[i];
    return 1;
}

void gl_state_opaque(const DrawStyle* style)
{
    if (!style)
        return;
    double c[4];
    // Emission is material state that survives from one object to the next, so without this reset
    // a glow set by the highlight preset would show on opaque objects too.
    set_front_emission(kBlack);
    gl_preset_color(GL_PRESET_OPAQUE, style, gl_get_pulse_phase(), c);
    set_colour(c);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    // Writes 0 wherever the object covers a pixel, even behind nearer geometry, which erases
    // earlier marks there. Lighting is left as the caller has it.
    set_stencil(GL_ALWAYS, 0, ~0u, GL_KEEP, GL_REPLACE, GL_REPLACE);
    glFrontFace(GL_CCW);
    cull_back_faces();
}

void gl_state_highlight(const DrawStyle* style)
{
    if (!style)
        return;
    double c[4];
    float emission[4];
    set_front_emission(kBlack);
    gl_preset_color(GL_PRESET_HIGHLIGHT, style, gl_get_pulse_phase(), c);
    set_colour(c);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    cull_back_faces();
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_LIGHTING);
    // Same scheme as the opaque preset but with reference 1, so highlighted pixels can be told
    // from opaque ones (0) and halo marks (2).
    set_stencil(GL_ALWAYS, 1, ~0u, GL_KEEP, GL_REPLACE, GL_REPLACE);
    gl_highlight_emission(style->flags, gl_get_pulse_phase(), emission);
    set_front_emission(emission);
}

void gl_state_translucent(const DrawStyle* style)
{
    if (!style)
        return;
    double c[4];
    set_front_emission(kBlack);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    cull_back_faces();
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_LIGHTING);
    glDisable(GL_STENCIL_TEST);
    gl_preset_color(GL_PRESET_TRANSLUCENT, style, gl_get_pulse_phase(), c);
    set_colour(c);
    // No blend function is chosen here; the one in force applies. Depth writes go off so that one
    // translucent surface does not hide another drawn after it.
    glEnable(GL_BLEND);
    glDepthMask(GL_FALSE);
}

void gl_state_halo_mark(void)
{
    set_front_emission(kBlack);
    // Only fragments that pass the depth test leave the mark 2. With colour and depth writes off,
    // the stencil is all that this geometry changes.
    set_stencil(GL_ALWAYS, 2, ~0u, GL_KEEP, GL_KEEP, GL_REPLACE);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glDepthMask(GL_FALSE);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glDisable(GL_LIGHTING);
}

int32_t gl_apply_pass_preset(const DrawStyle* style)
{
    if (!style)
        return GL_PRESET_NONE;
    const int32_t preset = gl_pass_preset(gl_get_render_pass(), style->flags);
    switch (preset) {
    case GL_PRESET_OPAQUE:
        gl_state_opaque(style);
        break;
    case GL_PRESET_HALO_MARK:
        gl_state_halo_mark();
        break;
    case GL_PRESET_TRANSLUCENT:
        gl_state_translucent(style);
        break;
    case GL_PRESET_HIGHLIGHT:
        gl_state_highlight(style);
        break;
    default:
        break;
    }
    // The caller learns from the result whether to emit geometry at all, and for the halo mark
    // that it must enlarge it.
    return preset;
}

int gl_clip_rect_stamps(int32_t pass)
{
    return pass == 0 ? 1 : 0;
}

int gl_clip_rect_quad(double x, double y, double w, double h, float* corners)
{
    if (!corners)
        return 0;
    const float x0 = static_cast<float>(x);
    const float y0 = static_cast<float>(y);
    // The sums are taken in double and rounded once, so the far edges do not pick up the rounding
    // of the near ones.
    const float x1 = static_cast<float>(x + w);
    const float y1 = static_cast<float>(y + h);
    const float c[8] = {x0, y0, x1, y0, x1, y1, x0, y1};
    for (int i = 0; i < 8; ++i)
        corners[i] = c[i];
    return 1;
}

int gl_clip_rect_begin(double x, double y, double w, double h)
{
    if (!gl_clip_rect_stamps(gl_get_render_pass()))
        return 0;
    glEnable(GL_STENCIL_TEST);
    // Writes 3 but compares only the lowest bit. The page value 2 has that bit clear (2 & 1 = 0)
    // and the stamp has it set (3 & 1 = 1), so drawing passes inside the rectangle only.
    stamp_rect(x, y, w, h, 3, 1);
    return 1;
}

int gl_clip_rect_restore(double x, double y, double w, double h)
{
    if (!gl_clip_rect_stamps(gl_get_render_pass()))
        return 0;
    // Puts 2 back and compares all bits again. The same rectangle as in the begin call is needed,
    // or pixels holding 3 remain and fail the page test. The stencil test itself is still on from
    // the begin call.
    stamp_rect(x, y, w, h, 2, ~0u);
    return 1;
}

void gl_textured_quad(double x0, double y0, double x1, double y1, double s0, double t0, double s1,
                      double t1)
{
    glBegin(GL_QUADS);
    // A vertex takes the texture coordinate current when it is issued, so each coordinate has to
    // come before its vertex.
    glTexCoord2d(s0, t0);
    glVertex2d(x0, y0);
    glTexCoord2d(s1, t0);
    glVertex2d(x1, y0);
    glTexCoord2d(s1, t1);
    glVertex2d(x1, y1);
    glTexCoord2d(s0, t1);
    glVertex2d(x0, y1);
    glEnd();
}

void gl_quad_vertices(double x0, double y0, double x1, double y1)
{
    glVertex2d(x0, y0);
    glVertex2d(x1, y0);
    glVertex2d(x1, y1);
    glVertex2d(x0, y1);
}

int gl_flat_normal(const Vec3* a, const Vec3* b, const Vec3* c, Vec3* normal)
{
    if (!a || !b || !c || !normal)
        return 0;
    const double ux = b->x - a->x, uy = b->y - a->y, uz = b->z - a->z;
    const double vx = c->x - a->x, vy = c->y - a->y, vz = c->z - a->z;
    // The order of the points decides the direction: (0,0,0), (1,0,0), (0,1,0) gives (0,0,1), and
    // swapping the last two gives (0,0,-1).
    Vec3 n = {uy * vz - uz * vy, uz * vx - ux * vz, ux * vy - uy * vx};
    const double len = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
    // Without this guard, points on one line would divide by zero and yield NaN; now the zero
    // vector is stored and the call still answers 1.
    if (len > 0.0) {
        n.x /= len;
        n.y /= len;
        n.z /= len;
    }
    *normal = n;
    return 1;
}

void gl_flat_triangle(const Vec3* a, const Vec3* b, const Vec3* c)
{
    Vec3 n;
    if (!gl_flat_normal(a, b, c, &n))
        return;
    glNormal3d(n.x, n.y, n.z);
    glVertex3d(a->x, a->y, a->z);
    glVertex3d(b->x, b->y, b->z);
    glVertex3d(c->x, c->y, c->z);
}

void gl_fill_triangle(const double* rgba, const double* xy)
{
    if (!rgba || !xy)
        return;
    // Opens its own begin/end pair, so it must be called outside any other.
    set_colour(rgba);
    glBegin(GL_TRIANGLES);
    for (int i = 0; i < 3; ++i)
        glVertex2d(xy[2 * i], xy[2 * i + 1]);
    glEnd();
}

void gl_fill_quad(const double* rgba, const double* xy)
{
    if (!rgba || !xy)
        return;
    set_colour(rgba);
    glBegin(GL_QUADS);
    for (int i = 0; i < 4; ++i)
        glVertex2d(xy[2 * i], xy[2 * i + 1]);
    glEnd();
}

void gl_fill_rect(double x, double y, double w, double h, const double* rgba)
{
    if (!rgba)
        return;
    set_colour(rgba);
    glBegin(GL_QUADS);
    gl_quad_vertices(x, y, x + w, y + h);
    glEnd();
}

int gl_matrix_columns(const double* row_major, double* column_major)
{
    if (!row_major || !column_major || row_major == column_major)
        return 0;
    // Entry (row 0, column 3) moves from index 3 to index 12. Working in place would overwrite
    // entries before they are read, hence the refusal of identical arrays.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            column_major[c * 4 + r] = row_major[r * 4 + c];
    return 1;
}

void gl_load_matrix(const double* row_major)
{
    double m[16];
    if (gl_matrix_columns(row_major, m))
        glLoadMatrixd(m);
}

int gl_basis_matrix(const Vec3* a, const Vec3* b, const Vec3* c, double* column_major)
{
    if (!a || !b || !c || !column_major)
        return 0;
    // The vectors are neither normalised nor checked for right angles, so their lengths scale the
    // geometry: a local point (0, 0, 2) lands at 2a.
    const double m[16] = {b->x, b->y, b->z, 0.0, c->x, c->y, c->z, 0.0,
                          a->x, a->y, a->z, 0.0, 0.0,  0.0,  0.0,  1.0};
    for (int i = 0; i < 16; ++i)
        column_major[i] = m[i];
    return 1;
}

void gl_mult_basis(const Vec3* a, const Vec3* b, const Vec3* c)
{
    double m[16];
    if (gl_basis_matrix(a, b, c, m))
        glMultMatrixd(m);
}
