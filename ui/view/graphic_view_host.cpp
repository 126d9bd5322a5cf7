// The renderer's host drawing table: the 40 functions through which the
// engine draws the figure on this view. Most forward to the renderer's
// OpenGL drawers with the view's standard textures; the widgets the view
// draws itself (tooltips, texts, buttons, images, calculators, sliders,
// question texts, charts, notes, models, the ruler and protractor hints,
// the cursor) go to the view's own drawers (draw_*.cpp and
// graphic_view_text.cpp); the
// compass and set-square hints draw the instruments' models. The overlay drawer dims the
// page around a sequence overlay. Entries whose OpenGL drawer
// the renderer does not have stay empty, so that the engine falls back or
// skips them. Points, strokes, arrows, their heads and dashes may wait in
// the renderer's batch (render/gl_batch.h); every other entry that draws
// has the batch drawn first, so that the drawing order stays the figure's.
#include "ui/view/graphic_view.h"

#include "document/vkd_doc.h"
#include "kernel/style.h"
#include "render/draw_slots.h"
#include "render/gl_batch.h"
#include "render/gl_model.h"
#include "render/gl_pass.h"
#include "render/gl_slab.h"
#include "render/gl_solid.h"
#include "render/gl_sprite.h"
#include "render/gl_stroke.h"
#include "render/gl_style.h"
#include "render/gl_widget.h"
#include "render/instrument_models.h"

struct GraphicViewHost {
    // The view of the render in progress; null outside a render (the
    // engine's adapters then hand no user data), and then nothing is drawn.
    static GraphicView* view(void* user) { return static_cast<GraphicView*>(user); }

    // The view of an entry that draws by itself: what waits in the batch
    // is drawn first.
    static GraphicView* drawing(void* user)
    {
        GraphicView* v = view(user);
        if (v)
            gl_batch_flush();
        return v;
    }

    // The standard textures for an entry whose marks may wait in the batch.
    static const GLuint* batchedTextures(void* user)
    {
        GraphicView* v = view(user);
        return v ? v->m_textures : nullptr;
    }

    static const GLuint* textures(void* user)
    {
        GraphicView* v = drawing(user);
        return v ? v->m_textures : nullptr;
    }

    static void highlightRect(void* user, double x, double y, double w, double h, const DrawStyle* s)
    {
        if (const GLuint* t = textures(user))
            gl_draw_highlight_rect(x, y, w, h, s, t);
    }

    static void point(void* user, double x, double y, const DrawStyle* s, int32_t overlay)
    {
        if (const GLuint* t = batchedTextures(user))
            gl_draw_point(x, y, s, t, overlay);
    }

    static void segment(void* user, double x1, double y1, double x2, double y2, const DrawStyle* s,
        int32_t overlay)
    {
        if (const GLuint* t = batchedTextures(user))
            gl_draw_segment(x1, y1, x2, y2, s, t, overlay);
    }

    static void arrowSegment(void* user, double x1, double y1, double x2, double y2, const DrawStyle* s,
        int32_t overlay)
    {
        if (const GLuint* t = batchedTextures(user))
            gl_draw_arrow_segment(x1, y1, x2, y2, s, t, overlay);
    }

    static void dashedSegment(void* user, double x1, double y1, double x2, double y2, double ax, double ay,
        double period, double gap, const DrawStyle* s, int32_t overlay)
    {
        if (GraphicView* v = view(user))
            v->drawDashedSegment(x1, y1, x2, y2, ax, ay, period, gap, s, overlay);
    }

    static void wavySegment(void* user, double x1, double y1, double x2, double y2, const DrawStyle* s,
        int32_t overlay)
    {
        if (const GLuint* t = batchedTextures(user))
            gl_draw_wavy_segment(x1, y1, x2, y2, s, t, overlay);
    }

    static void polyline(void* user, int32_t count, const double* points, const DrawStyle* s)
    {
        if (const GLuint* t = batchedTextures(user))
            gl_draw_polyline(count, points, s, t);
    }

    // The halo sits one pixel outside the box it surrounds.
    static void rectHalo(void* user, double x, double y, double w, double h, const DrawStyle* s)
    {
        if (const GLuint* t = textures(user))
            gl_draw_rect_halo(x - 1, y - 1, w + 2, h + 2, s, t, 0);
    }

    static void hint(void* user, const char* key, int32_t count, const double* corners, const DrawStyle* s)
    {
        if (const GLuint* t = textures(user))
            gl_draw_hint(key, count, corners, s, t);
    }

    static void instrumentHint(void* user, const int32_t* tag, int32_t tagLength, const double* points,
        const DrawStyle* s)
    {
        if (GraphicView* v = drawing(user))
            v->drawInstrumentHint(tag, tagLength, points, s);
    }

    static void compassHint(void* user, const int32_t* tag, int32_t tagLength, const double* points,
        const DrawStyle* s)
    {
        if (drawing(user))
            gl_draw_compass_hint_slot(tag, tagLength, points, s);
    }

    static void triangles(void* user, int32_t outlineCount, const double* outline, int32_t triangleCount,
        const double* tris, int32_t flagCount, const int32_t* flags, const DrawStyle* s)
    {
        if (drawing(user))
            gl_draw_triangles(outlineCount, outline, triangleCount, tris, flagCount, flags, s);
    }

    static void disc(void* user, double x, double y, double r, const DrawStyle* s)
    {
        if (drawing(user))
            gl_draw_disc(x, y, r, s);
    }

    static void questionFrame(void* user, const QuestionDrawRecord* record, const DrawStyle* s)
    {
        if (const GLuint* t = textures(user))
            gl_draw_question_frame(record, s, t);
    }

    // A free question comes with its texts only through this entry: its
    // fill, halo and answer boxes are drawn here as a group's frame is,
    // then its texts.
    static void mcqText(void* user, const QuestionDrawRecord* record, const DrawStyle* s)
    {
        if (GraphicView* v = drawing(user))
            v->drawMcqText(record, s);
    }

    static void text(void* user, const TextTree* tree, double x, double y, double w, double h, const DrawStyle* s)
    {
        if (GraphicView* v = drawing(user))
            v->drawText(tree, x, y, w, h, s);
    }

    static void textNote(void* user, double x, double y, double w, double h, const DrawStyle* s)
    {
        if (GraphicView* v = drawing(user))
            v->drawTextNote(x, y, w, h, s);
    }

    static void table(void* user, const TableDrawRecord* record, const DrawStyle* s)
    {
        if (const GLuint* t = textures(user)) {
            gl_draw_table_frame(record, 0, s, t);
            gl_draw_table_frame(record, 1, s, t);
        }
    }

    static void cylinder(void* user, double x, double y, double r, double h, const DrawStyle* s)
    {
        if (drawing(user))
            gl_draw_cylinder(x, y, r, h, s);
    }

    static void cone(void* user, double x, double y, double r, double h, const DrawStyle* s)
    {
        if (drawing(user))
            gl_draw_cone(x, y, r, h, s);
    }

    static void sphere(void* user, double x, double y, double size, const DrawStyle* s)
    {
        if (drawing(user))
            gl_draw_sphere(x, y, size, s);
    }

    static void point3d(void* user, const double* p, const DrawStyle* s)
    {
        if (drawing(user))
            gl_draw_3d_point(p, s);
    }

    static void line3d(void* user, const double* a, const double* b, const DrawStyle* s)
    {
        if (drawing(user))
            gl_draw_3d_line(a, b, s);
    }

    static void circle3d(void* user, const double* centre, const double* normal, double r, const DrawStyle* s)
    {
        if (drawing(user))
            gl_draw_3d_circle(centre, normal, r, s);
    }

    static void triangles3d(void* user, int32_t rimCount, const double* rim, int32_t triangleCount,
        const double* tris, int32_t, const int32_t*, const DrawStyle* s)
    {
        if (drawing(user))
            gl_draw_3d_triangles(rimCount, rim, triangleCount, tris, s);
    }

    // The dimming around the overlay, then the overlay's own areas, in the
    // view pixels the dimming uses. Drawing lays out each area's icon square
    // and fade target, hence the area is the document's to change.
    static void overlay(void* user, const KmtArea* area, int32_t bandCount, const int32_t* bands, const uint32_t*)
    {
        if (!drawing(user))
            return;
        gl_dim_overlay_bands(bandCount, bands);
        area_draw(const_cast<KmtArea*>(area), kmt_gl_canvas());
    }

    static void clipBegin(void* user, double x, double y, double w, double h, const DrawStyle*)
    {
        if (drawing(user))
            gl_clip_rect_begin(x, y, w, h);
    }

    static void clipInner(void* user, double x, double y, double w, double h, const DrawStyle*)
    {
        if (drawing(user))
            gl_clip_rect_restore(x, y, w, h);
    }

    static void passState(void* user, int32_t pass)
    {
        if (drawing(user))
            gl_apply_render_pass_state(pass);
    }

    // ---- Drawn by the view itself ----------------------------------------------------------------
    static void tooltip(void* user, const char* text, double x, double y)
    {
        if (GraphicView* v = drawing(user))
            v->drawTooltip(text, x, y);
    }

    static void button(void* user, const char* name, double x, double y, double w, double h, const DrawStyle* s,
        int32_t frameless)
    {
        if (GraphicView* v = drawing(user))
            v->drawButton(name, x, y, w, h, s, frameless);
    }

    static void buttonImage(void* user, const char* name, double x, double y, double w, double h, const DrawStyle* s)
    {
        if (GraphicView* v = drawing(user))
            v->drawButtonImage(name, x, y, w, h, s);
    }

    static void image(void* user, const char* media, int32_t count, const double* corners, const DrawStyle* s,
        int32_t flag)
    {
        if (GraphicView* v = drawing(user))
            v->drawImage(media, count, corners, s, flag);
    }

    static void calculator(void* user, const CalculatorDrawRecord* record, const DrawStyle* s)
    {
        if (GraphicView* v = drawing(user))
            v->drawCalculator(record, s);
    }

    static void slider(void* user, const SliderDrawRecord* record, const DrawStyle* s)
    {
        if (GraphicView* v = drawing(user))
            v->drawSlider(record, s);
    }

    static void chart(void* user, const ChartDrawRecord* record, const DrawStyle* s)
    {
        if (GraphicView* v = drawing(user))
            v->drawChart(record, s);
    }

    static void model3d(void* user, const char* media, int32_t count, const double* corners, double depth,
        const DrawStyle* s)
    {
        if (GraphicView* v = drawing(user))
            v->drawModel3d(media, count, corners, depth, s);
    }

    static void rulerHint(void* user, const int32_t* tag, int32_t tagLength, const double* points, const DrawStyle* s)
    {
        if (GraphicView* v = drawing(user))
            v->drawRulerHint(tag, tagLength, points, s);
    }

    static void protractorHint(void* user, const int32_t* tag, int32_t tagLength, const double* points,
        const DrawStyle* s)
    {
        if (GraphicView* v = drawing(user))
            v->drawProtractorHint(tag, tagLength, points, s);
    }

    static void dispenserHint(void* user, double x, double y, double w, double h, const DrawStyle* s, int32_t noLift)
    {
        if (GraphicView* v = drawing(user))
            v->drawDispenserHint(x, y, w, h, s, noLift);
    }

    static void cursor(void* user, double x, double y, const DrawStyle* s)
    {
        if (GraphicView* v = drawing(user))
            v->drawCursor(x, y, s);
    }
};

namespace {

template <typename Fn>
FigDrawEntry entry(Fn fn)
{
    return reinterpret_cast<FigDrawEntry>(fn);
}

}  // namespace

void GraphicView::installHostTable()
{
    using H = GraphicViewHost;
    FigDrawEntry host[DRAW_SLOT_COUNT] = {};
    host[DRAW_TOOLTIP] = entry(&H::tooltip);
    host[DRAW_HIGHLIGHT_RECT] = entry(&H::highlightRect);
    host[DRAW_POINT] = entry(&H::point);
    host[DRAW_SEGMENT] = entry(&H::segment);
    host[DRAW_ARROW_SEGMENT] = entry(&H::arrowSegment);
    host[DRAW_DASHED_SEGMENT] = entry(&H::dashedSegment);
    host[DRAW_WAVY_SEGMENT] = entry(&H::wavySegment);
    host[DRAW_POLYLINE] = entry(&H::polyline);
    host[DRAW_TRIANGLES] = entry(&H::triangles);
    host[DRAW_DISC] = entry(&H::disc);
    host[DRAW_TEXT] = entry(&H::text);
    host[DRAW_RECT_HALO] = entry(&H::rectHalo);
    host[DRAW_BUTTON] = entry(&H::button);
    host[BUTTON_IMAGE] = entry(&H::buttonImage);
    host[DRAW_IMAGE] = entry(&H::image);
    host[DRAW_HINT] = entry(&H::hint);
    host[DRAW_CALCULATOR] = entry(&H::calculator);
    host[DRAW_SLIDER] = entry(&H::slider);
    host[DRAW_MCQ_TEXT] = entry(&H::mcqText);
    host[DRAW_MCQ_FRAME] = entry(&H::questionFrame);
    host[DRAW_TABLE] = entry(&H::table);
    host[DRAW_CHART] = entry(&H::chart);
    host[DRAW_TEXT_NOTE] = entry(&H::textNote);
    host[DRAW_CYLINDER] = entry(&H::cylinder);
    host[DRAW_CONE] = entry(&H::cone);
    host[DRAW_SPHERE] = entry(&H::sphere);
    host[DRAW_3D_POINT] = entry(&H::point3d);
    host[DRAW_3D_LINE] = entry(&H::line3d);
    host[DRAW_3D_CIRCLE] = entry(&H::circle3d);
    host[DRAW_3D_TRIANGLES] = entry(&H::triangles3d);
    host[DRAW_MODEL3D] = entry(&H::model3d);
    host[DRAW_COMPASS_HINT] = entry(&H::compassHint);
    host[DRAW_RULER_HINT] = entry(&H::rulerHint);
    host[DRAW_PROTRACTOR_HINT] = entry(&H::protractorHint);
    host[DRAW_INSTRUMENT_HINT] = entry(&H::instrumentHint);
    host[DRAW_DISPENSER_HINT] = entry(&H::dispenserHint);
    host[DRAW_CURSOR] = entry(&H::cursor);
    host[CLIP_RECT_BEGIN] = entry(&H::clipBegin);
    host[CLIP_RECT_INNER] = entry(&H::clipInner);
    draw_callbacks_init(m_drawCallbacks, host);
    draw_callbacks_set_pass_hook(m_drawCallbacks, &H::passState);
    draw_callbacks_set_overlay_drawer(m_drawCallbacks, &H::overlay);
}

void GraphicView::drawDashedSegment(double x1, double y1, double x2, double y2, double ax, double ay, double period,
    double gap, const DrawStyle* style, int32_t overlay)
{
    gl_draw_dashed_segment(x1, y1, x2, y2, ax, ay, period, gap, style, m_textures, overlay);
}

bool setSquareHintBox(const int32_t* tag, int32_t tagLength, const double* points, const DrawStyle* style,
    int32_t pass, SetSquareBox* out)
{
    if (!tag || tagLength < 4 || !points || !style || pass != 0 || !out)
        return false;
    const double dx = points[2] - points[0], dy = points[3] - points[1];
    // The set square's model is 450 by 200 view pixels at 37.8 pixels per
    // centimetre, and 5 deep.
    *out = SetSquareBox {
        { points[0], points[1], 0 },
        { dx * 450 / 37.8, dy * 450 / 37.8, 0 },
        { -dy * 200 / 37.8, dx * 200 / 37.8, 0 },
        { 0, 0, 5 },
    };
    return true;
}

void GraphicView::drawInstrumentHint(const int32_t* tag, int32_t tagLength, const double* points,
    const DrawStyle* style)
{
    SetSquareBox box;
    if (!setSquareHintBox(tag, tagLength, points, style, gl_get_render_pass(), &box))
        return;
    // A translucent set square: its faces wait with the other translucent
    // surfaces and are drawn behind to front when pass 1 begins.
    glColor4d(0.5, 0.5, 1.0, 0.25);
    const Vec3 origin { box.origin[0], box.origin[1], box.origin[2] };
    const Vec3 u { box.u[0], box.u[1], box.u[2] }, v { box.v[0], box.v[1], box.v[2] },
        w { box.w[0], box.w[1], box.w[2] };
    gl_draw_mesh_translucent(instruments_scene(INSTRUMENT_DRAFT), &origin, &u, &v, &w);
}
