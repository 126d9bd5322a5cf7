/*
 * Paints a document's figure with the OpenGL renderer inside a test. Small adapters fill the slots
 * of a draw callback table and forward each call to a gl_ function, with the GlFigureHost
 * travelling through the render as their user pointer. Points, segments and polylines may wait in
 * a shared batch; the other adapters flush it before they draw or change state, so that marks keep
 * the figure's order. gl_figure_paint sets the camera first, then draws the backdrop and sheet,
 * the figure through the table, and last the notebook frame or page shadow.
 */
#include "support/gui/gl_figure_host.h"

#include <GL/gl.h>

#include <cmath>

#include "document/draw_callbacks.h"
#include "document/doc_record.h"
#include "kernel/figure.h"
#include "render/gl_batch.h"
#include "render/gl_camera.h"
#include "render/gl_model.h"
#include "render/gl_pass.h"
#include "render/gl_slab.h"
#include "render/gl_solid.h"
#include "render/gl_sprite.h"
#include "render/gl_stroke.h"
#include "render/gl_style.h"
#include "render/gl_widget.h"
#include "render/model_scene.h"
#include "render/render_widgets.h"
#include "support/gui/gl_host.h"

namespace {

// The textures for a slot whose marks may wait in the batch.
const GLuint* textures_of(void* user)
{
    return static_cast<GlFigureHost*>(user)->view->textures();
}

// The textures for a slot that draws by itself: what waits in the batch is
// drawn first, so that the figure's order holds.
const GLuint* drawing_textures(void* user)
{
    gl_batch_flush();
    return textures_of(user);
}

void highlight_rect(void* user, double x, double y, double w, double h, const DrawStyle* s)
{
    // The flush happens while the arguments are evaluated, so waiting marks are drawn before this
    // call starts. The other adapters that pass drawing_textures rely on the same order.
    gl_draw_highlight_rect(x, y, w, h, s, drawing_textures(user));
}

void point(void* user, double x, double y, const DrawStyle* s, int32_t overlay)
{
    gl_draw_point(x, y, s, textures_of(user), overlay);
}

void segment(void* user, double x1, double y1, double x2, double y2, const DrawStyle* s, int32_t overlay)
{
    gl_draw_segment(x1, y1, x2, y2, s, textures_of(user), overlay);
}

void arrow_segment(void* user, double x1, double y1, double x2, double y2, const DrawStyle* s, int32_t overlay)
{
    gl_draw_arrow_segment(x1, y1, x2, y2, s, textures_of(user), overlay);
}

void dashed_segment(void* user, double x1, double y1, double x2, double y2, double ax, double ay, double period,
                    double gap, const DrawStyle* s, int32_t overlay)
{
    gl_draw_dashed_segment(x1, y1, x2, y2, ax, ay, period, gap, s, textures_of(user), overlay);
}

void wavy_segment(void* user, double x1, double y1, double x2, double y2, const DrawStyle* s, int32_t overlay)
{
    gl_draw_wavy_segment(x1, y1, x2, y2, s, textures_of(user), overlay);
}

void polyline(void* user, int32_t count, const double* points, const DrawStyle* s)
{
    gl_draw_polyline(count, points, s, textures_of(user));
}

void rect_halo(void* user, double x, double y, double w, double h, const DrawStyle* s)
{
    gl_draw_rect_halo(x, y, w, h, s, drawing_textures(user), 0);
}

void image(void* user, const char* media, int32_t count, const double* corners, const DrawStyle* s, int32_t)
{
    const GlFigureHost* host = static_cast<GlFigureHost*>(user);
    // A null or unregistered name draws nothing, and the return comes before the flush, so the
    // batch goes on undisturbed.
    const auto found = media ? host->media.find(media) : host->media.end();
    if (found == host->media.end())
        return;
    gl_draw_image(found->second, found->second, count, corners, s, 0, 0, 1, 1, drawing_textures(user), nullptr);
}

void model3d(void* user, const char* model, int32_t count, const double* corners, double depth, const DrawStyle* s)
{
    const GlFigureHost* host = static_cast<GlFigureHost*>(user);
    // Four corners of two coordinates each are read below, hence at least eight numbers.
    if (count < 8 || !corners)
        return;
    gl_batch_flush();
    const auto found = model ? host->models.find(model) : host->models.end();
    // An unknown model does not end the call as an unknown image does: the null scene is passed on
    // with its placement.
    ModelScene* scene = found == host->models.end() ? nullptr : found->second;
    ModelPlacement placement;
    for (int i = 0; i < 4; ++i) {
        // Coordinates come in x, y pairs, so corner 2 is read from entries 4 and 5.
        placement.corners[i][0] = corners[2 * i];
        placement.corners[i][1] = corners[2 * i + 1];
    }
    // The scene's textures have to be uploaded before the draw that uses them.
    gl_figure_host_upload_textures(scene);
    gl_draw_model3d(scene, &placement, depth, s);
}

void compass_hint(void*, const int32_t* flags, int32_t count, const double* points, const DrawStyle* s)
{
    gl_batch_flush();
    gl_draw_compass_hint_slot(flags, count, points, s);
}

void hint(void* user, const char* key, int32_t count, const double* corners, const DrawStyle* s)
{
    gl_draw_hint(key, count, corners, s, drawing_textures(user));
}

void triangles(void*, int32_t outline_count, const double* outline, int32_t triangle_count, const double* tris,
               int32_t flag_count, const int32_t* flags, const DrawStyle* s)
{
    // This slot takes no textures, so it flushes by itself instead of through drawing_textures;
    // the disc, solid and 3D slots do likewise.
    gl_batch_flush();
    gl_draw_triangles(outline_count, outline, triangle_count, tris, flag_count, flags, s);
}

void disc(void*, double x, double y, double r, const DrawStyle* s)
{
    gl_batch_flush();
    gl_draw_disc(x, y, r, s);
}

void question_frame(void* user, const QuestionDrawRecord* record, const DrawStyle* s)
{
    gl_draw_question_frame(record, s, drawing_textures(user));
}

void table(void* user, const TableDrawRecord* record, const DrawStyle* s)
{
    // The table is drawn in two calls that differ in their second argument, 0 and then 1, with a
    // flush before each.
    gl_draw_table_frame(record, 0, s, drawing_textures(user));
    gl_draw_table_frame(record, 1, s, drawing_textures(user));
}

void cylinder(void*, double x, double y, double r, double h, const DrawStyle* s)
{
    gl_batch_flush();
    gl_draw_cylinder(x, y, r, h, s);
}

void cone(void*, double x, double y, double r, double h, const DrawStyle* s)
{
    gl_batch_flush();
    gl_draw_cone(x, y, r, h, s);
}

void sphere(void*, double x, double y, double size, const DrawStyle* s)
{
    gl_batch_flush();
    gl_draw_sphere(x, y, size, s);
}

void point_3d(void*, const double* p, const DrawStyle* s)
{
    gl_batch_flush();
    gl_draw_3d_point(p, s);
}

void line_3d(void*, const double* a, const double* b, const DrawStyle* s)
{
    gl_batch_flush();
    gl_draw_3d_line(a, b, s);
}

void circle_3d(void*, const double* centre, const double* normal, double r, const DrawStyle* s)
{
    gl_batch_flush();
    gl_draw_3d_circle(centre, normal, r, s);
}

void triangles_3d(void*, int32_t rim_count, const double* rim, int32_t triangle_count, const double* tris, int32_t,
                  const int32_t*, const DrawStyle* s)
{
    gl_batch_flush();
    gl_draw_3d_triangles(rim_count, rim, triangle_count, tris, s);
}

void overlay(void*, const KmtArea*, int32_t band_count, const int32_t* bands, const uint32_t*)
{
    // Only the bands decide what is dimmed; the area and the last array are ignored.
    gl_batch_flush();
    gl_dim_overlay_bands(band_count, bands);
}

void clip_begin(void*, double x, double y, double w, double h, const DrawStyle*)
{
    // Marks that still wait belong outside this clip and would be cut by it if they were drawn
    // later.
    gl_batch_flush();
    gl_clip_rect_begin(x, y, w, h);
}

void clip_restore(void*, double x, double y, double w, double h, const DrawStyle*)
{
    // The reverse case: marks gathered inside the clip must be drawn while it still holds.
    gl_batch_flush();
    gl_clip_rect_restore(x, y, w, h);
}

void pass_state(void*, int32_t pass)
{
    // Waiting marks were made for the pass before, so they are drawn under its state before the
    // new one is applied.
    gl_batch_flush();
    gl_apply_render_pass_state(pass);
}

template <typename Fn>
FigDrawEntry entry(Fn fn)
{
    // The cast drops the adapter's parameter list, so the compiler no longer checks it. Each
    // adapter must match exactly the signature with which its slot is called; a change to one has
    // to be made to the other.
    return reinterpret_cast<FigDrawEntry>(fn);
}

}  // namespace

void gl_figure_host_slots(FigDrawEntry* out)
{
    // Emptied first, so that a slot without an adapter below is null and not an uninitialised
    // pointer.
    for (int32_t slot = 0; slot < DRAW_SLOT_COUNT; ++slot)
        out[slot] = nullptr;
    out[DRAW_HIGHLIGHT_RECT] = entry(&highlight_rect);
    out[DRAW_POINT] = entry(&point);
    out[DRAW_SEGMENT] = entry(&segment);
    out[DRAW_ARROW_SEGMENT] = entry(&arrow_segment);
    out[DRAW_DASHED_SEGMENT] = entry(&dashed_segment);
    out[DRAW_WAVY_SEGMENT] = entry(&wavy_segment);
    out[DRAW_POLYLINE] = entry(&polyline);
    out[DRAW_TRIANGLES] = entry(&triangles);
    out[DRAW_DISC] = entry(&disc);
    out[DRAW_MCQ_FRAME] = entry(&question_frame);
    // A free question's boxes come with its texts, as the view draws them.
    out[DRAW_MCQ_TEXT] = entry(&question_frame);
    out[DRAW_TABLE] = entry(&table);
    out[DRAW_CYLINDER] = entry(&cylinder);
    out[DRAW_CONE] = entry(&cone);
    out[DRAW_SPHERE] = entry(&sphere);
    out[DRAW_3D_POINT] = entry(&point_3d);
    out[DRAW_3D_LINE] = entry(&line_3d);
    out[DRAW_3D_CIRCLE] = entry(&circle_3d);
    out[DRAW_3D_TRIANGLES] = entry(&triangles_3d);
    out[DRAW_RECT_HALO] = entry(&rect_halo);
    out[DRAW_IMAGE] = entry(&image);
    out[DRAW_HINT] = entry(&hint);
    out[DRAW_MODEL3D] = entry(&model3d);
    out[DRAW_COMPASS_HINT] = entry(&compass_hint);
    out[CLIP_RECT_BEGIN] = entry(&clip_begin);
    out[CLIP_RECT_INNER] = entry(&clip_restore);
}

DrawCallbacks* gl_figure_host_table(DocRecord* doc)
{
    // The caller receives the new table, or null when none could be made. The hooks and the
    // document are set after the slots are initialised.
    DrawCallbacks* table = draw_callbacks_new();
    if (!table)
        return nullptr;
    FigDrawEntry host_slots[DRAW_SLOT_COUNT];
    gl_figure_host_slots(host_slots);
    draw_callbacks_init(table, host_slots);
    draw_callbacks_set_pass_hook(table, pass_state);
    draw_callbacks_set_overlay_drawer(table, overlay);
    draw_callbacks_set_document(table, doc);
    return table;
}

int gl_figure_host_fit(DocRecord* doc, const GlPageSetup& setup)
{
    if (!doc || !doc->figure)
        return 0;
    // The figure holds its view size in whole numbers, so the page size is rounded to the nearest:
    // 793.7 becomes 794. Without a document or figure nothing is changed and the answer is 0.
    doc->figure->view_width = static_cast<int32_t>(std::lround(setup.page_width));
    doc->figure->view_height = static_cast<int32_t>(std::lround(setup.page_height));
    return 1;
}

int gl_figure_paint(GlFigureHost& host, DrawCallbacks* table, const GlPageSetup& setup)
{
    const GLuint* textures = host.view->textures();
    const double vw = host.view->frame_width(), vh = host.view->frame_height();
    // Comes before all drawing, and the player's clip below reads the page's place on screen back
    // from this camera.
    gl_set_camera(vw, vh, setup.page_width, setup.page_height, setup.margin_left, setup.margin_top,
                  setup.margin_right, setup.margin_bottom, setup.elevation, setup.azimuth, setup.zoom,
                  setup.perspective);
    // Zeroed first, so that fields not set here do not carry random values into the frame.
    PageFrame frame{};
    frame.pulse_phase = setup.pulse_phase;
    frame.shadow = static_cast<uint8_t>(setup.shadow);
    frame.page_width = setup.page_width;
    frame.page_height = setup.page_height;
    frame.foreground = setup.foreground;
    frame.background = setup.background;
    gl_begin_frame(&frame);
    gl_draw_backdrop(&frame, textures, setup.paper);
    // The backdrop is already drawn at full size; from here on the player's drawing is confined to
    // the page.
    if (setup.player) {
        PageView camera;
        double rect[4];
        gl_page_screen_rect(gl_page_view_of_camera(&camera), rect);
        glEnable(GL_SCISSOR_TEST);
        // OpenGL measures the scissor box from the bottom of the frame, while the rectangle runs
        // from the top, so its lower edge is turned over. In a frame 600 high, a rectangle from
        // (100, 50) to (500, 450) gives a box at (100, 150), 400 by 400.
        glScissor(static_cast<GLint>(std::floor(rect[0])), static_cast<GLint>(std::floor(vh - rect[3])),
                  static_cast<GLsizei>(std::ceil(rect[2] - rect[0])), static_cast<GLsizei>(std::ceil(rect[3] - rect[1])));
    }
    if (setup.paper) {
        gl_draw_page_sheet(&frame, textures);
        gl_draw_page_foreground(&frame);
    }
    // The height comes before the width: a page 800 wide and 600 high gives 0, 0, 600, 800.
    const int32_t area[4] = {0, 0, static_cast<int32_t>(setup.page_height), static_cast<int32_t>(setup.page_width)};
    if (setup.batch)
        gl_batch_begin(host.view->atlas(), textures);
    // The host passed last is what the adapters get back as their user pointer. The page serves as
    // both areas, and the render's result becomes the answer of the whole paint.
    const int result = draw_callbacks_render(table, area, area, textures, &host);
    // Ends the batch before the notebook frame or shadow is drawn, so that these come after the
    // figure's marks. It is called even when no batch was begun.
    gl_batch_end();
    // The notebook frame takes precedence: a page with both settings gets no separate shadow.
    if (setup.notebook)
        gl_draw_notebook_frame(textures, setup.spiral, setup.right_to_left);
    else if (setup.paper)
        gl_draw_page_shadow(textures, 1.5);
    // Switched off in every case, not just for the player, so that no scissor test left on by the
    // figure's own clips cuts the next frame.
    glDisable(GL_SCISSOR_TEST);
    return result;
}
