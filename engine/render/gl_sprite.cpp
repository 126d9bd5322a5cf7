/*
 * Turns points and images into textured quads in two stages: arithmetic that settles layers,
 * alphas, corners and texture windows, then OpenGL code that emits the result. A projected point
 * goes to the shared batch when the batch takes all of its textures; layers that could not be
 * queued are drawn directly after a flush, which keeps the stacking order. An image is built back
 * to front in one call: shadow, glow, fill, picture. The render pass, pulse phase, camera view and
 * batch are shared state held outside these functions.
 */
#include "render/gl_sprite.h"

#include <cmath>
#include <cstring>

#include "render/gl_batch.h"
#include "render/gl_camera.h"
#include "render/gl_model.h"
#include "render/gl_pass.h"
#include "render/gl_style.h"
#include "render/gl_textures.h"

namespace {


// True only when none of the n values is NaN or infinite; v must hold at least n doubles.
bool finite_all(int32_t n, const double* v)
{
    for (int32_t i = 0; i < n; ++i)
        if (!std::isfinite(v[i]))
            return false;
    return true;
}

// Takes three components from rgb and the alpha separately, so a four-component pen colour can be
// passed without its own alpha being used.
void sprite_set(GlSpriteLayer* layer, int32_t texture, const double* rgb, double alpha, double size)
{
    layer->texture = texture;
    for (int i = 0; i < 3; ++i)
        layer->rgba[i] = rgb[i];
    layer->rgba[3] = alpha;
    layer->size = size;
}

}  // namespace

int32_t gl_point_sprite_base(int32_t shape)
{
    // Index 0 is a placeholder that the range test never reads; shape 4 shares base 0 with the
    // out-of-range shapes.
    static const int32_t kBase[9] = {0, 15, 12, 3, 0, 9, 6, 21, 18};
    return shape >= 1 && shape <= 8 ? kBase[shape] : 0;
}

int32_t gl_point_sprite_layers(const DrawStyle* style, double phi, GlSpriteLayer* out)
{
    if (!style || !out)
        return 0;
    static const double kWhite[3] = {1.0, 1.0, 1.0};
    uint32_t f = style->flags;
    int32_t b = gl_point_sprite_base(style->pointshape);
    int32_t n = 0;
    // Bit 0x10 suppresses both under-layers whatever the other bits say, leaving the sprite alone.
    if (!(f & 0x10) && (f & (GL_BITS_PULSING_HALO | GL_BITS_WIDE_HALO | 0x8))) {
        if (f & GL_BITS_PULSING_HALO)
            gl_note_pulse_phase_use();
        // A pulsing halo fades with phi but never vanishes for phi from 0 to 1: 0 gives 0.16, 0.5
        // gives 0.48 and 1 gives 0.8.
        double alpha = (f & GL_BITS_PULSING_HALO) ? (0.8 * phi + 0.2) * 0.8 : 0.8;
        double size = (f & GL_BITS_WIDE_HALO) && (f & GL_BITS_PULSING_HALO) ? 11.0 : 10.0;
        // Order is stacking order, since later layers cover earlier ones. Shape 3 has base 3, so
        // it yields entries 5, 4 and then 3.
        sprite_set(&out[n++], b + 2, GL_HIGHLIGHT_BLUE, alpha, size);
        sprite_set(&out[n++], b + 1, kWhite, 1.0, 10.0);
    }
    double alpha = gl_blink_alpha(style) * gl_emphasis_alpha_at(style, phi) * style->pencolor[3];
    sprite_set(&out[n++], b, style->pencolor, alpha, 10.0);
    return n;
}

int gl_point_quad_corners(double x, double y, double c, const DrawStyle* style, const double* mv,
                          GlStrokeVertex* out)
{
    if (!style || !mv || !out)
        return 0;
    // Tested before out is written, so a caller that gets 0 must not use the corners.
    const double v3[3] = {x, y, c};
    if (!finite_all(3, v3) || !finite_all(16, mv))
        return 0;
    // The growth applies to every layer of the point alike; a pulse scale of 1 turns size 10 into
    // 15.
    if (style->flags & 0x200000)
        c *= 0.5 * gl_pulse_scale(style) + 1.0;
    // k flattens the sprite as the view tilts: mv[10] = 1 keeps full height, 0 halves it. With a =
    // 1, b = 0, k = 1, size 10 and the centre at the origin, the corners are (-10, -10), (-10,
    // 10), (10, 10), (10, -10), so s runs along y and t along x.
    double a = mv[0], b = mv[1], k = 0.5 + 0.5 * mv[10];
    double ux = c * b, uy = c * k * a;
    double vx = c * a, vy = -c * k * b;
    out[0] = GlStrokeVertex{x - ux - vx, y - uy - vy, 0, 0};
    out[1] = GlStrokeVertex{x + ux - vx, y + uy - vy, 1, 0};
    out[2] = GlStrokeVertex{x + ux + vx, y + uy + vy, 1, 1};
    out[3] = GlStrokeVertex{x - ux + vx, y - uy + vy, 0, 1};
    return 1;
}

int gl_image_window(const DrawStyle* style, double s0, double t0, double s1, double t1, double* out)
{
    if (!out)
        return 0;
    // Narrowing the window while the quad stays put magnifies the picture slightly. With a pulse
    // scale of 1 the window 0 to 1 becomes 0.01 to 0.99. A null style leaves it unchanged.
    double g = style && (style->flags & 0x200000) ? 0.01 * gl_pulse_scale(style) : 0.0;
    out[0] = s0 + g * (s1 - s0);
    out[1] = t0 + g * (t1 - t0);
    out[2] = s1 - g * (s1 - s0);
    out[3] = t1 - g * (t1 - t0);
    return 1;
}

int gl_image_glow_offsets(double halo_width, double* out)
{
    if (!out)
        return 0;
    double g = 1.2 * halo_width;
    // Dividing by the square root of 2 makes the diagonal shifts as long as the axis ones, so the
    // eight copies spread evenly: a halo width of 2 gives g = 2.4 and r of about 1.7.
    double r = g * 0.7071067811865476;
    const double shifts[16] = {g, 0, -g, 0, 0, g, 0, -g, r, r, r, -r, -r, r, -r, -r};
    std::memcpy(out, shifts, sizeof(shifts));
    return 1;
}

int gl_hint_is_rotation_axis(const char* tag)
{
    return tag && std::strcmp(tag, "hint_view_object_rotation_axis") == 0 ? 1 : 0;
}

double gl_image_quad_alpha(uint32_t flags, double alpha, double phi)
{
    // A temporary style lets plain images share the emphasis rule of styled drawing. The flags go
    // in after the initialisation so that it cannot overwrite them.
    DrawStyle style;
    drawstyle_init(&style);
    style.flags = flags;
    return gl_emphasis_alpha_at(&style, phi) * alpha;
}

// ---- OpenGL part ------------------------------------------------------------------------------

namespace {

void emit_quad(const GlStrokeVertex* q)
{
    glBegin(GL_QUADS);
    for (int i = 0; i < 4; ++i) {
        // The texture coordinate must precede its vertex, because glVertex captures the current
        // one. Colour, bound texture and matrices are the caller's to set.
        glTexCoord2d(q[i].s, q[i].t);
        glVertex2d(q[i].x, q[i].y);
    }
    glEnd();
}

// The image quad c3, c2, c1, c0 with the window w, shifted by (dx, dy).
void emit_image(const double* c, const double* w, double dx, double dy)
{
    // The corners are taken in reverse, so corner 0 receives (s0, t1) and corner 3 receives (s0,
    // t0).
    const GlStrokeVertex q[4] = {{c[6] + dx, c[7] + dy, w[0], w[1]},
                                 {c[4] + dx, c[5] + dy, w[2], w[1]},
                                 {c[2] + dx, c[3] + dy, w[2], w[3]},
                                 {c[0] + dx, c[1] + dy, w[0], w[3]}};
    emit_quad(q);
}

// The window-space corners of a projected sprite, as gl_point_quad draws
// them; false when they are not finite.
bool projected_corners(double x, double y, double size, const DrawStyle* style, GlStrokeVertex* q)
{
    double centre[2];
    // Only the centre is projected; the size is passed on unprojected.
    gl_stroke_to_screen(x, y, centre);
    return gl_point_quad_corners(centre[0], centre[1], size, style, gl_view()->modelview, q) != 0;
}

// The point of the sprite quad q (corners at s, t = 0 0, 1 0, 1 1, 0 1) at
// the texture coordinates (s, t).
GlStrokeVertex quad_point(const GlStrokeVertex* q, double s, double t)
{
    // Three corners suffice because the sprite quad is a parallelogram: q[2] equals q[1] + q[3] -
    // q[0].
    return GlStrokeVertex{q[0].x + s * (q[1].x - q[0].x) + t * (q[3].x - q[0].x),
                          q[0].y + s * (q[1].y - q[0].y) + t * (q[3].y - q[0].y), s, t};
}

// Shrinks the sprite quad to the part of it whose texels or their filtering
// are not transparent: the pixels left out would blend nothing.
void crop_to_ink(int32_t texture, GlStrokeVertex* q)
{
    double ink[4];
    if (!gl_atlas_ink(gl_batch_atlas(), texture, ink) ||
        (ink[0] == 0.0 && ink[1] == 0.0 && ink[2] == 1.0 && ink[3] == 1.0))
        return;
    // The copy is needed because q is overwritten in place while all four new corners are computed
    // from the old ones. Position and texture coordinate move together, so cropping neither shifts
    // nor scales the picture.
    const GlStrokeVertex whole[4] = {q[0], q[1], q[2], q[3]};
    q[0] = quad_point(whole, ink[0], ink[1]);
    q[1] = quad_point(whole, ink[2], ink[1]);
    q[2] = quad_point(whole, ink[2], ink[3]);
    q[3] = quad_point(whole, ink[0], ink[3]);
}

// Queues the projected sprite layers in the open batch, in order, and
// answers how many it queued: none when the batch does not take every
// layer's texture; the layers from the first it could not queue on are
// left to the caller.
int32_t queue_sprites(const GlSpriteLayer* layers, int32_t n, double x, double y, const DrawStyle* style)
{
    // All textures are tested before anything is queued, so a point with one refused texture goes
    // entirely to direct drawing.
    for (int32_t i = 0; i < n; ++i)
        if (!gl_batch_takes(layers[i].texture))
            return 0;
    for (int32_t i = 0; i < n; ++i) {
        GlStrokeVertex q[4];
        // A layer without finite corners counts as handled; gl_point_quad would draw nothing for
        // it either.
        if (!projected_corners(x, y, layers[i].size, style, q))
            continue;
        crop_to_ink(layers[i].texture, q);
        // The quad's two triangles, split as the driver splits a quad.
        const GlStrokeVertex tri[6] = {q[0], q[1], q[2], q[0], q[2], q[3]};
        // Layers before i are already queued, so the caller resumes at exactly this index.
        if (!gl_batch_triangles(layers[i].texture, layers[i].rgba, tri, 6))
            return i;
    }
    return n;
}

}  // namespace

void gl_draw_point(double x, double y, const DrawStyle* style, const GLuint* textures, int overlay)
{
    if (gl_get_render_pass() == (overlay ? 4 : 0))
        gl_point_sprites(textures, x, y, !overlay, style);
}

void gl_point_sprites(const GLuint* textures, double x, double y, int project, const DrawStyle* style)
{
    GlSpriteLayer layers[3];
    int32_t n = textures ? gl_point_sprite_layers(style, gl_get_pulse_phase(), layers) : 0;
    if (n == 0)
        return;
    // Unprojected (overlay) points bypass the batch and are always drawn directly.
    const int32_t queued = project ? queue_sprites(layers, n, x, y, style) : 0;
    if (queued == n)
        return;
    // Queued geometry has to come out first, or the layers drawn directly below would end up
    // underneath it.
    gl_batch_flush();
    glEnable(GL_TEXTURE_2D);
    // Starting at queued avoids blending a layer twice: with 2 of 3 queued, only the sprite itself
    // is drawn here.
    for (int32_t i = queued; i < n; ++i) {
        glColor4d(layers[i].rgba[0], layers[i].rgba[1], layers[i].rgba[2], layers[i].rgba[3]);
        glBindTexture(GL_TEXTURE_2D, textures[layers[i].texture]);
        gl_point_quad(x, y, layers[i].size, style, project);
    }
    glDisable(GL_TEXTURE_2D);
}

void gl_point_quad(double x, double y, double size, const DrawStyle* style, int project)
{
    double centre[2] = {x, y};
    if (project)
        gl_stroke_to_screen(x, y, centre);
    GlStrokeVertex q[4];
    if (!gl_point_quad_corners(centre[0], centre[1], size, style, gl_view()->modelview, q))
        return;
    // The corners are already in window space, so the modelview must not transform them again. The
    // current matrix mode has to be GL_MODELVIEW, and the early return above comes before the
    // push, keeping the stack balanced.
    if (project) {
        glPushMatrix();
        glLoadIdentity();
    }
    emit_quad(q);
    if (project)
        glPopMatrix();
}

int gl_draw_image(GLuint texture, GLuint halo_texture, int32_t count, const double* corners, const DrawStyle* style,
                  double s0, double t0, double s1, double t1, const GLuint* textures, const void* overlay_record)
{
    int answer = overlay_record ? 4 : 0;
    // The count is tested before finite_all reads eight doubles. The answer depends on
    // overlay_record alone, so it does not tell the caller whether anything was drawn.
    if (texture == 0 || !style || !textures || !corners || count < 8 || !finite_all(8, corners) ||
        gl_get_render_pass() != answer)
        return answer;
    double phi = gl_get_pulse_phase();
    double e = gl_emphasis_alpha_at(style, phi);
    double beta = gl_blink_alpha(style);
    double window[4];
    gl_image_window(style, s0, t0, s1, t1, window);
    if (style->flags & 0x400u)
        gl_draw_outline_shadow(8, corners);
    glDisable(GL_LIGHTING);
    glEnable(GL_TEXTURE_2D);
    // A halo texture of 0 switches off both forms of glow. A filled image gets a stroked outline,
    // closed by repeating the first corner; an unfilled one gets eight shifted copies of the halo
    // texture.
    if (gl_stroke_has_halo(style) && halo_texture != 0) {
        const double* blue = GL_HIGHLIGHT_BLUE;
        glColor4d(blue[0], blue[1], blue[2], beta * e);
        if (style->filled) {
            const double outline[10] = {corners[0], corners[1], corners[2], corners[3], corners[4],
                                        corners[5], corners[6], corners[7], corners[0], corners[1]};
            gl_stroke_path(10, outline, textures[GLTEX_LINE_CRAPO], 1, gl_halo_width_at(style, phi), phi);
        } else {
            double shifts[16];
            gl_image_glow_offsets(gl_halo_width_at(style, phi), shifts);
            glBindTexture(GL_TEXTURE_2D, halo_texture);
            for (int i = 0; i < 8; ++i)
                emit_image(corners, window, shifts[2 * i], shifts[2 * i + 1]);
        }
    }
    if (style->filled) {
        // Texturing is off so that the fill is a flat colour, and must be on again for the picture
        // that follows. The fill blinks but takes no emphasis alpha.
        glDisable(GL_TEXTURE_2D);
        glColor4d(style->fillcolor[0], style->fillcolor[1], style->fillcolor[2], beta * style->fillcolor[3]);
        emit_image(corners, window, 0, 0);
        glEnable(GL_TEXTURE_2D);
    }
    glColor4d(1, 1, 1, beta * e);
    glBindTexture(GL_TEXTURE_2D, texture);
    emit_image(corners, window, 0, 0);
    glDisable(GL_TEXTURE_2D);
    return answer;
}

int gl_draw_hint(const char* tag, int32_t count, const double* corners, const DrawStyle* style,
                 const GLuint* textures)
{
    if (!textures || gl_get_render_pass() != 0 || !gl_hint_is_rotation_axis(tag))
        return 0;
    // The halo texture of 0 means a hint never glows, and the null overlay record keeps it in pass
    // 0.
    return gl_draw_image(textures[GLTEX_OBJECT_ROTATION_AXIS], 0, count, corners, style, 0, 0, 1, 1, textures,
                         nullptr);
}

void gl_draw_image_quad(double x, double y, double w, double h, double s1, double t1, uint32_t flags, double alpha,
                        GLuint texture, int scale)
{
    double zoom = gl_view()->zoom;
    // Only the size is divided, not the position: at zoom 2 a width of 100 becomes 50, cancelling
    // the view's magnification. A zoom of 0 leaves the size as given.
    if (scale && zoom != 0.0) {
        w /= zoom;
        h /= zoom;
    }
    glColor4d(1, 1, 1, gl_image_quad_alpha(flags, alpha, gl_get_pulse_phase()));
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, texture);
    const GlStrokeVertex q[4] = {{x, y, 0, 0}, {x + w, y, s1, 0}, {x + w, y + h, s1, t1}, {x, y + h, 0, t1}};
    emit_quad(q);
    glDisable(GL_TEXTURE_2D);
}
