/*
 * Works out as plain numbers where the backdrop, sheet, foreground image and notebook frame go,
 * then sends those numbers to OpenGL. The layouts depend on their arguments alone, and the drawers
 * that need the camera copy it into a local PageView first. The backdrop is laid out in device
 * coordinates, the notebook frame in window pixels, and the sheet, foreground and drop shadow in
 * page units under the matrices the caller has loaded. The sheet has to be drawn before the
 * foreground, because it stamps the stencil value the foreground is tested against.
 */
#include "render/gl_page.h"

#include <GL/gl.h>

#include <cmath>

#include "render/gl_camera.h"
#include "render/gl_stroke.h"
#include "render/gl_style.h"
#include "render/gl_textures.h"

namespace {

const double kBackdropGrey = 0.97;
const double kBorderGrey = 0.8;
const double kPi = 3.14159265358979323846;
const double kDegree = 0.017453292519943295;

bool positive_finite(double v)
{
    return std::isfinite(v) && v > 0.0;
}

void set_rect(double* r, double a, double b, double c, double d)
{
    r[0] = a;
    r[1] = b;
    r[2] = c;
    r[3] = d;
}

void set_piece(NotebookPiece* p, int32_t texture, int32_t mirrored, double x0, double y0, double x1,
               double y1, double t1 = 1.0)
{
    *p = NotebookPiece{texture, mirrored, x0, y0, x1, y1, t1};
}

// One image stretched over the rectangle.
int32_t single_quad(double x0, double y0, double x1, double y1, const PageAppearance* look,
                    PageQuad* out, int32_t max)
{
    if (max < 1)
        return 0;
    *out = PageQuad{x0, y0, x1, y1, 0.0, 0.0, look->s_extent, look->t_extent};
    return 1;
}

void emit_quads(const PageQuad* quads, int32_t count)
{
    for (int32_t i = 0; i < count; ++i) {
        const PageQuad& q = quads[i];
        gl_textured_quad(q.x0, q.y0, q.x1, q.y1, q.s0, q.t0, q.s1, q.t1);
    }
}

// Lets vertices be given directly in device coordinates, −1 to 1. Each call needs one
// pop_matrices: OpenGL guarantees a projection stack only two deep, so a missed pop soon overflows
// it.
void push_identity_matrices(void)
{
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
}

void pop_matrices(void)
{
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
}

}  // namespace

int gl_page_opaque_colour(const double* rgba, double* out)
{
    if (!rgba || !out)
        return 0;
    // Alpha is read before anything is written, so rgba and out may be the same array. Alpha 0.25
    // with a component of 0.2 gives 1 − 0.25 + 0.05 = 0.8.
    const double a = rgba[3];
    for (int i = 0; i < 3; ++i)
        out[i] = 1.0 - a + a * rgba[i];
    out[3] = 1.0;
    return 1;
}

int gl_page_has_image(const PageAppearance* look)
{
    return look && look->texture > 0 ? 1 : 0;
}

PageView* gl_page_view_of_camera(PageView* out)
{
    if (!out)
        return nullptr;
    const GlView* v = gl_view();
    out->viewport_width = v->viewport_width;
    out->viewport_height = v->viewport_height;
    out->page_width = v->page_width;
    out->page_height = v->page_height;
    out->zoom = v->zoom;
    out->margin_left = v->margin_left;
    out->margin_top = v->margin_top;
    out->margin_right = v->margin_right;
    out->margin_bottom = v->margin_bottom;
    out->elevation = v->elevation_degrees;
    out->azimuth = v->azimuth_degrees;
    return out;
}

int gl_page_view_is_flat(const PageView* view)
{
    if (!view || view->elevation != 90.0)
        return 0;
    const double azimuth = view->azimuth * kDegree;
    // An azimuth of 0 must match exactly, while 180° has a tolerance of about 0.57°: 179.5 counts
    // as flat and 0.5 does not.
    return azimuth == 0.0 || std::fabs(azimuth - kPi) <= 0.01 ? 1 : 0;
}

int gl_page_backdrop_layout(const PageFrame* frame, const PageView* view, int32_t paper,
                            PageBackdropLayout* out)
{
    if (!frame || !view || !out || !positive_finite(view->viewport_width) ||
        !positive_finite(view->viewport_height))
        return 0;
    const double vw = view->viewport_width, vh = view->viewport_height, z = view->zoom;
    // Device coordinates span 2 across the viewport, so page width · zoom / viewport width is half
    // the page's width there. Unequal margins shift the page by half their difference in pixels.
    // With a viewport of 1000, a page 400 wide at zoom 1, a left margin of 100 and no right
    // margin, left is −0.4 + 0.1 = −0.3 and right is 0.5.
    const double left = -(frame->page_width * z / vw) - (view->margin_right - view->margin_left) / vw;
    const double top = (view->margin_bottom - view->margin_top) / vh + z * frame->page_height / vh;
    out->grey = kBackdropGrey;
    out->paper = paper ? 1 : 0;
    set_rect(out->rect, left, top, left + 2.0 * frame->page_width * z / vw,
             top - 2.0 * z * frame->page_height / vh);
    gl_page_opaque_colour(frame->background.colour, out->colour);
    out->image = gl_page_has_image(&frame->background);
    out->image_alpha = frame->background.image_opacity;
    return 1;
}

int32_t gl_page_tiles(double left, double top, double width, double height, double y_sign,
                      double tile_w, double tile_h, double s_extent, double t_extent, int32_t cut,
                      PageQuad* out, int32_t max)
{
    if (!out || max < 1 || !positive_finite(width) || !positive_finite(height) ||
        !positive_finite(tile_w) || !positive_finite(tile_h))
        return 0;
    int32_t count = 0;
    // Positions are index times size, not a running sum, so rounding errors do not build up. Each
    // row lays at least one tile because width is above 0, so max ends both loops however small
    // the tiles are.
    for (int32_t j = 0; j * tile_h < height; ++j) {
        const double down = j * tile_h;
        const double rows_h = cut && down + tile_h > height ? height - down : tile_h;
        for (int32_t i = 0; i * tile_w < width; ++i) {
            if (count == max)
                return count;
            const double across = i * tile_w;
            // Width 250 with tiles of 100 gives columns at 0, 100 and 200. With cut the last is 50
            // wide and its texture ends at half of s_extent, which keeps the image's scale;
            // without cut it runs on to 300.
            const double cols_w = cut && across + tile_w > width ? width - across : tile_w;
            out[count++] = PageQuad{left + across,
                                    top + y_sign * down,
                                    left + across + cols_w,
                                    top + y_sign * (down + rows_h),
                                    0.0,
                                    0.0,
                                    s_extent * cols_w / tile_w,
                                    t_extent * rows_h / tile_h};
        }
    }
    return count;
}

int32_t gl_page_backdrop_tiles(const PageFrame* frame, const PageView* view, PageQuad* out,
                               int32_t max)
{
    PageBackdropLayout b;
    if (!out || !gl_page_backdrop_layout(frame, view, 1, &b) || !b.image)
        return 0;
    const PageAppearance* look = &frame->background;
    if (!look->tiled)
        return single_quad(b.rect[0], b.rect[1], b.rect[2], b.rect[3], look, out, max);
    const double z = view->zoom;
    // Twice the zoom over the viewport size turns page units into device units. y points up here,
    // so the height is top minus bottom and y_sign −1 lays the rows downwards.
    return gl_page_tiles(b.rect[0], b.rect[1], b.rect[2] - b.rect[0], b.rect[1] - b.rect[3], -1.0,
                         2.0 * z * look->image_width / view->viewport_width,
                         2.0 * z * look->image_height / view->viewport_height, look->s_extent,
                         look->t_extent, 1, out, max);
}

int gl_page_sheet_layout(const PageFrame* frame, const PageView* view, PageSheetLayout* out)
{
    if (!frame || !view || !out)
        return 0;
    const double w = frame->page_width, h = frame->page_height;
    const double corners[4][2] = {{0.0, h}, {w, h}, {w, 0.0}, {0.0, 0.0}};
    for (int i = 0; i < 4; ++i) {
        out->corners[i][0] = corners[i][0];
        out->corners[i][1] = corners[i][1];
    }
    gl_page_opaque_colour(frame->foreground.colour, out->colour);
    set_rect(out->border_colour, kBorderGrey, kBorderGrey, kBorderGrey, 1.0);
    // A half width of 0 makes gl_draw_page_sheet return before it strokes the border.
    out->border_half_width = gl_page_view_is_flat(view) ? 0.0 : 1.0;
    return 1;
}

int32_t gl_page_foreground_tiles(const PageFrame* frame, PageQuad* out, int32_t max)
{
    if (!frame || !out || !gl_page_has_image(&frame->foreground))
        return 0;
    const PageAppearance* look = &frame->foreground;
    if (!look->tiled)
        return single_quad(0.0, 0.0, frame->page_width, frame->page_height, look, out, max);
    // Edge tiles stay whole and may hang over the page; the stencil test in
    // gl_draw_page_foreground cuts them off.
    return gl_page_tiles(0.0, 0.0, frame->page_width, frame->page_height, 1.0, look->image_width,
                         look->image_height, look->s_extent, look->t_extent, 0, out, max);
}

int gl_page_screen_rect(const PageView* view, double* rect)
{
    if (!view || !rect)
        return 0;
    const double z = view->zoom;
    // Centres the page between the margins. The numbers in gl_page_backdrop_layout give 500 − 200
    // + 50 = 350 here, the pixel at device coordinate −0.3, so the two agree as long as the view
    // and the frame hold the same page size.
    const double x1 = view->viewport_width / 2.0 - z * view->page_width / 2.0 +
                      (view->margin_left - view->margin_right) / 2.0;
    const double y1 = view->viewport_height / 2.0 - z * view->page_height / 2.0 +
                      (view->margin_top - view->margin_bottom) / 2.0;
    set_rect(rect, x1, y1, x1 + z * view->page_width, y1 + z * view->page_height);
    return 1;
}

int gl_page_notebook_layout(const PageView* view, int32_t spiral, int32_t right_to_left,
                            NotebookLayout* out)
{
    double r[4];
    if (!out || !gl_page_screen_rect(view, r))
        return 0;
    const double x1 = r[0], y1 = r[1], x2 = r[2], y2 = r[3];
    const double x0 = x1 - view->margin_left, x3 = x2 + view->margin_right;
    const double y0 = y1 - view->margin_top, y3 = y2 + view->margin_bottom;
    // The spiral image repeats a whole number of times, so no repeat is cut at the end: a page 750
    // pixels high gives floor(46.875) = 46 repeats, stretched to fit.
    const double repeats = std::floor(view->zoom * view->page_height / 16.0);
    const bool left_binding = spiral && !right_to_left;
    const bool right_binding = spiral && right_to_left;
    // Each combination of options fills all GL_PAGE_NOTEBOOK_PIECES entries: four corners, top,
    // bottom, and a spiral or a plain shadow on each side. gl_draw_notebook_frame walks the whole
    // array, so adding or dropping a piece means changing that constant too.
    NotebookPiece* p = out->pieces;
    if (left_binding)
        set_piece(p++, GLTEX_SPIRAL, 0, x0, y1, x1, y2, repeats);
    if (right_binding)
        set_piece(p++, GLTEX_SPIRAL, 1, x2, y1, x3, y2, repeats);
    // An unbound side uses the NE, SE and E images, mirrored when it is the left one; a bound side
    // uses NW and SW, mirrored when it is the right one.
    set_piece(p++, left_binding ? GLTEX_SHADOW_NW : GLTEX_SHADOW_NE, !left_binding, x0, y0, x1, y1);
    set_piece(p++, left_binding ? GLTEX_SHADOW_SW : GLTEX_SHADOW_SE, !left_binding, x0, y2, x1, y3);
    if (!left_binding)
        set_piece(p++, GLTEX_SHADOW_E, 1, x0, y1, x1, y2);
    set_piece(p++, right_binding ? GLTEX_SHADOW_NW : GLTEX_SHADOW_NE, right_binding, x2, y0, x3, y1);
    set_piece(p++, right_binding ? GLTEX_SHADOW_SW : GLTEX_SHADOW_SE, right_binding, x2, y2, x3, y3);
    if (!right_binding)
        set_piece(p++, GLTEX_SHADOW_E, 0, x2, y1, x3, y2);
    set_piece(p++, GLTEX_SHADOW_N, 0, x1 - 1.0, y0, x2 + 1.0, y1);
    set_piece(p++, GLTEX_SHADOW_S, 0, x1 - 1.0, y2, x2 + 1.0, y3);
    const double vw = view->viewport_width, vh = view->viewport_height;
    // Bands across the full width above and below the frame, then the strips left and right
    // between them. Each reaches one pixel into the frame so that no seam shows where an edge
    // falls between pixels.
    set_rect(out->fills[0], 0.0, 0.0, vw, y0 + 1.0);
    set_rect(out->fills[1], 0.0, y3 - 1.0, vw, vh);
    set_rect(out->fills[2], 0.0, y0, x0 + 1.0, y3);
    set_rect(out->fills[3], x3 - 1.0, y0, vw, y3);
    set_rect(out->fill_colour, 231.0 / 255.0, 237.0 / 255.0, 243.0 / 255.0, 1.0);
    return 1;
}

void gl_draw_backdrop(const PageFrame* frame, const uint32_t* textures, int32_t paper)
{
    PageView camera;
    const PageView* view = gl_page_view_of_camera(&camera);
    PageBackdropLayout b;
    if (!textures || !gl_page_backdrop_layout(frame, view, paper, &b))
        return;
    push_identity_matrices();
    glDisable(GL_LIGHTING);
    glDisable(GL_BLEND);
    // The backdrop neither tests nor writes depth, so it cannot hide anything drawn later. Both
    // are still off on return, and a later drawing that needs them must enable them.
    glDepthMask(GL_FALSE);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_STENCIL_TEST);
    glColor4d(b.grey, b.grey, b.grey, 1.0);
    glBegin(GL_QUADS);
    gl_quad_vertices(-1.0, -1.0, 1.0, 1.0);
    glEnd();
    if (b.paper)
        gl_fill_rect(b.rect[0], b.rect[3], b.rect[2] - b.rect[0], b.rect[1] - b.rect[3], b.colour);
    if (b.image) {
        // Static because 4096 quads of eight doubles take 256 KB, a lot for the stack. Calls share
        // the buffer, so two threads must not be in here at once.
        static PageQuad tiles[GL_PAGE_MAX_TILES];
        const int32_t n = gl_page_backdrop_tiles(frame, view, tiles, GL_PAGE_MAX_TILES);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glColor4d(1.0, 1.0, 1.0, b.image_alpha);
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(frame->background.texture));
        emit_quads(tiles, n);
    }
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
    pop_matrices();
}

void gl_draw_page_sheet(const PageFrame* frame, const uint32_t* textures)
{
    PageView camera;
    const PageView* view = gl_page_view_of_camera(&camera);
    PageSheetLayout s;
    if (!textures || !gl_page_sheet_layout(frame, view, &s))
        return;
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
    glEnable(GL_STENCIL_TEST);
    // The test passes everywhere and depth testing is off, so each pixel the sheet covers gets 2.
    // The foreground and the pass 0 state in gl_pass.cpp compare with the same 2; change it in all
    // three places or in none.
    glStencilFunc(GL_ALWAYS, 2, ~0u);
    glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
    glColor4d(s.colour[0], s.colour[1], s.colour[2], s.colour[3]);
    glBegin(GL_QUADS);
    for (int i = 0; i < 4; ++i)
        glVertex3d(s.corners[i][0], s.corners[i][1], 0.0);
    glEnd();
    glDisable(GL_STENCIL_TEST);
    if (s.border_half_width <= 0.0)
        return;
    // The border is as wide on the screen whatever the zoom and tilt.
    glColor4d(s.border_colour[0], s.border_colour[1], s.border_colour[2], s.border_colour[3]);
    gl_stroke_rect(textures[GLTEX_LINE_CRAPO], 1, 0.0, 0.0, frame->page_width, frame->page_height,
                   s.border_half_width, 0.0);
}

void gl_draw_page_foreground(const PageFrame* frame)
{
    static PageQuad tiles[GL_PAGE_MAX_TILES];
    const int32_t n = gl_page_foreground_tiles(frame, tiles, GL_PAGE_MAX_TILES);
    // A null frame also gives 0 tiles, so the frame can be read below.
    if (n == 0)
        return;
    glEnable(GL_STENCIL_TEST);
    // Needs the stamp of gl_draw_page_sheet, so this has to run before pass 1 is applied, which
    // clears the stencil buffer.
    glStencilFunc(GL_EQUAL, 2, ~0u);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(frame->foreground.texture));
    glColor4d(1.0, 1.0, 1.0, frame->foreground.image_opacity);
    emit_quads(tiles, n);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_STENCIL_TEST);
}

void gl_draw_notebook_frame(const uint32_t* textures, int32_t spiral, int32_t right_to_left)
{
    PageView camera;
    const PageView* view = gl_page_view_of_camera(&camera);
    NotebookLayout l;
    if (!textures || !gl_page_notebook_layout(view, spiral, right_to_left, &l))
        return;
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    // Bottom is the viewport height and top is 0, so y runs down in pixels as the layout's numbers
    // do.
    glOrtho(0.0, view->viewport_width, view->viewport_height, 0.0, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glColor4d(1.0, 1.0, 1.0, 1.0);
    glEnable(GL_TEXTURE_2D);
    for (const NotebookPiece& p : l.pieces) {
        glBindTexture(GL_TEXTURE_2D, textures[p.texture]);
        gl_textured_quad(p.x0, p.y0, p.x1, p.y1, p.mirrored ? 1.0 : 0.0, 0.0, p.mirrored ? 0.0 : 1.0,
                         p.t1);
    }
    glDisable(GL_TEXTURE_2D);
    for (const double* f : l.fills)
        gl_fill_rect(f[0], f[1], f[2] - f[0], f[3] - f[1], l.fill_colour);
    pop_matrices();
}

void gl_draw_page_shadow(const uint32_t* textures, double half_width)
{
    PageView camera;
    const PageView* view = gl_page_view_of_camera(&camera);
    if (!textures)
        return;
    const double w = view->page_width, h = view->page_height;
    // Three points (the 6 passed below counts doubles) run along the bottom edge and up the right
    // one, 2 page units outside the page.
    const double shadow[6] = {2.0, h + 2.0, w + 2.0, h + 2.0, w + 2.0, 2.0};
    glColor4d(0.0, 0.0, 0.0, 0.1);
    glEnable(GL_TEXTURE_2D);
    gl_stroke_path(6, shadow, textures[GLTEX_LINE_CRAPO], 0, 2.0, 0.0);
    glDisable(GL_TEXTURE_2D);
    glColor4d(0.0, 0.0, 0.0, 0.2);
    gl_stroke_rect(textures[GLTEX_LINE_CRAPO], 0, 0.0, 0.0, w, h, half_width, 0.0);
}
