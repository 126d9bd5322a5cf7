// The figure painted with OpenGL through the whole chain (camera, frame,
// page, the five passes with their states, the view's slots and the
// drawers), read back from a real context on Mesa's software renderer.
// Frames are compared with reference PNGs; the probes check what a teacher
// would see: where a point lands, the page and its stencil, the selection's
// halo, stroke widths, dashes, arrow heads and a tiled background.
//
// Reference frames agree when no square of 32 × 32 pixels has more than 24
// pixels that differ by more than 24 in a channel (edges may fall
// differently with another llvmpipe); VKD_UPDATE_GOLDEN=1 rewrites them.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <QPointF>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "document/doc_lifecycle.h"
#include "document/doc_record.h"
#include "document/draw_callbacks.h"
#include "kernel/constructors.h"
#include "kernel/figure.h"
#include "kernel/figure_state.h"
#include "kernel/frame_constructors.h"
#include "kernel/object_list.h"
#include "kernel/setters.h"
#include "kernel/style.h"
#include "objects/mcq_kind.h"
#include "objects/table_kind.h"
#include "render/draw_slots.h"
#include "render/gl_camera.h"
#include "render/gl_pass.h"
#include "render/gl_stroke.h"
#include "render/gl_style.h"
#include "support/fixed_text_host.h"
#include "support/gui/gl_compare.h"
#include "support/gui/gl_figure_host.h"
#include "support/gui/gl_host.h"
#include "support/sample_figure.h"

namespace {

const double kPi = 3.14159265358979323846;

// The window and camera of the reference frames: the 800 × 600 page at zoom
// 0.7 with uneven margins fills 640 × 480 pixels.
GlPageSetup reference_setup(bool tilted)
{
    GlPageSetup s;
    s.zoom = 0.7;
    s.margin_left = 20;
    s.margin_top = 30;
    s.margin_right = 60;
    s.margin_bottom = 30;
    s.foreground.colour[0] = 1.0;
    s.foreground.colour[1] = 0.96;
    s.foreground.colour[2] = 0.88;
    if (tilted) {
        s.elevation = 60;
        s.azimuth = 30;
        s.perspective = 1;
    }
    return s;
}

// Where a page point shows in the window (pixels from the top-left),
// worked out from the camera's description alone: the page turns about its
// centre by the azimuth, tilts away by 90° − elevation, moves by half the
// margin difference, and is seen with a perspective of strength 0.0005
// (none above 60° with the flag set, fading to none at 90°).
void window_of(const GlPageSetup& s, double vw, double vh, double x, double y, double* wx, double* wy)
{
    const double az = s.azimuth * kPi / 180.0, tilt = (90.0 - s.elevation) * kPi / 180.0;
    double a = 0.0005;
    if (s.perspective && s.elevation > 60.0)
        a = std::max(0.0, (1.0 - (s.elevation - 60.0) / 30.0) * 0.0005);
    const double px = x - s.page_width / 2.0, py = y - s.page_height / 2.0;
    const double rx = px * std::cos(az) - py * std::sin(az);
    const double ry = px * std::sin(az) + py * std::cos(az);
    const double ty = ry * std::cos(tilt), tz = ry * std::sin(tilt);
    const double mx = rx + (s.margin_left - s.margin_right) / (2.0 * s.zoom);
    const double my = ty + (s.margin_top - s.margin_bottom) / (2.0 * s.zoom);
    const double w = 1.0 - a * tz;
    *wx = vw / 2.0 + s.zoom * mx / w;
    *wy = vh / 2.0 + s.zoom * my / w;
}

// Share of highlight blue over white in a pixel, or −1 when the pixel is
// not white blended with that blue (red and green must agree on one share).
double highlight_share(const GlPixel& p)
{
    const double from_red = (255.0 - p.r) / (255.0 - 81.0);
    const double from_green = (255.0 - p.g) / (255.0 - 163.0);
    if (p.b < 200 || from_red < 0.2 || from_red > 1.05 || std::fabs(from_red - from_green) > 0.1)
        return -1.0;
    return from_red;
}

int count_highlight(const GlTestHost& host)
{
    int n = 0;
    for (int y = 0; y < host.frame_height(); ++y)
        for (int x = 0; x < host.frame_width(); ++x)
            n += highlight_share(host.pixel(x, y)) >= 0.0 ? 1 : 0;
    return n;
}

// ---- The sample figure ------------------------------------------------------------------------

class GlFigure : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(host.show_and_settle()) << "no OpenGL context of the window's size on this display";
        host.makeCurrent();
        doc = doc_create(DOC_PROFILE_CREATOR);
        ASSERT_NE(doc, nullptr);
        populate();
        if (HasFatalFailure())
            return;
        obj_list_recompute_all(doc->figure->objects, nullptr);
        table = gl_figure_host_table(doc);
        ASSERT_NE(table, nullptr);
        ASSERT_EQ(draw_callbacks_set_scale(table, 37.8, 37.8), 1);
        view.view = &host;
    }

    // The sample figure and the thickest pen beside its 1, 2 and 3.
    virtual void populate()
    {
        ASSERT_TRUE(sample_figure_build(doc, &sample));
        ObjectList* list = doc->figure->objects;
        FigObject* p = sample_figure_place(doc, obj_create_freepoint(list, 3, -4), sample_style(3, 0, 0, 0, 1, 1));
        FigObject* q = sample_figure_place(doc, obj_create_freepoint(list, 8, -6), sample_style(3, 0, 0, 0, 1, 1));
        ASSERT_NE(sample_figure_place(doc, obj_create_segment(list, p, q), sample_style(0, 0.9, 0.5, 0.0, 1, 6)),
                  nullptr);
    }

    void TearDown() override
    {
        draw_callbacks_free(table);
        doc_delete(doc);
    }

    bool paint(const GlPageSetup& setup)
    {
        int answer = 0;
        gl_figure_host_fit(doc, setup);
        const bool read = host.render([&](GlTestHost&) { answer = gl_figure_paint(view, table, setup); });
        return read && answer == 1;
    }

    GlTestHost host{640, 480};
    GlFigureHost view;
    DocRecord* doc = nullptr;
    DrawCallbacks* table = nullptr;
    SampleFigure sample;
};

TEST_F(GlFigure, FlatAndTiltedFramesMatchTheirReferences)
{
    ASSERT_TRUE(paint(reference_setup(false)));
    EXPECT_EQ(gl_compare_reference(host, "figure_flat.png"), "");
    ASSERT_TRUE(paint(reference_setup(true)));
    EXPECT_EQ(gl_compare_reference(host, "figure_tilted.png"), "");
}

// The comparison sees one point missing, and the selection's halo.
TEST_F(GlFigure, FramesMissingOnePointOrTheHaloDifferFromTheReference)
{
    const GlPageSetup setup = reference_setup(false);
    ASSERT_EQ(fig_set_object_masked(doc->figure, sample.centre, 1), 1);
    ASSERT_TRUE(paint(setup));
    // The filled circle's translucent fill lies over the point, which keeps
    // less contrast there than on the bare page.
    FrameTolerance fine;
    fine.channel = 12;
    EXPECT_NE(gl_reference_difference(host, "figure_flat.png", fine), "");
    ASSERT_EQ(fig_set_object_masked(doc->figure, sample.centre, 0), 1);
    ASSERT_TRUE(paint(setup));
    EXPECT_EQ(gl_reference_difference(host, "figure_flat.png"), "");
    // The segment stays drawn, without its halo.
    fig_select_object(doc->figure, sample.segment, 0);
    ASSERT_TRUE(paint(setup));
    EXPECT_NE(gl_reference_difference(host, "figure_flat.png"), "");
}

TEST_F(GlFigure, SelectionHasAHaloAndAnUnselectedFigureNoBlue)
{
    const GlPageSetup setup = reference_setup(false);
    ASSERT_TRUE(paint(setup));
    // Beside the middle of the selected segment, across its direction.
    Figure* fig = doc->figure;
    const double ax = fig_view_x(fig, -2), ay = fig_view_y(fig, 2), bx = fig_view_x(fig, 1), by = fig_view_y(fig, 3);
    double mx, my, ex, ey;
    window_of(setup, 640, 480, (ax + bx) / 2, (ay + by) / 2, &mx, &my);
    window_of(setup, 640, 480, bx, by, &ex, &ey);
    const double len = std::hypot(ex - mx, ey - my);
    const double nx = -(ey - my) / len, ny = (ex - mx) / len;
    double strongest = 0.0;
    for (double d = 1.0; d <= 6.0; d += 0.5)
        for (int side : {-1, 1}) {
            const GlPixel p = host.pixel(static_cast<int>(std::lround(mx + side * d * nx)),
                                         static_cast<int>(std::lround(my + side * d * ny)));
            strongest = std::max(strongest, highlight_share(p));
        }
    EXPECT_GT(strongest, 0.6) << "a blue halo runs beside the selected stroke";
    int reddest = 255;  // the least green across the stroke's middle
    for (double d = -1.0; d <= 1.0; d += 0.5) {
        const GlPixel p = host.pixel(static_cast<int>(std::lround(mx + d * nx)), static_cast<int>(std::lround(my + d * ny)));
        if (p.r > 150)
            reddest = std::min<int>(reddest, p.g);
    }
    EXPECT_LT(reddest, 120) << "the pen's red lies on top of the halo";
    EXPECT_GT(count_highlight(host), 50);

    // Without a selection or a rubber band nothing is blue: no halo and no
    // wash (there are no 3D halos).
    fig_select_object(fig, sample.segment, 0);
    fig->feedback.band_on = 0;
    ASSERT_TRUE(paint(setup));
    EXPECT_EQ(count_highlight(host), 0);
}

TEST_F(GlFigure, PointClippedToItsGridShowsAndLeavesNoStencilMark)
{
    // The point on the x axis is drawn inside the rectangle of its system's
    // grid, which the kernel gives by its top edge and downward height.
    fig_select_object(doc->figure, sample.segment, 0);
    doc->figure->feedback.band_on = 0;
    for (bool tilted : {false, true}) {
        const GlPageSetup setup = reference_setup(tilted);
        ASSERT_TRUE(paint(setup));
        double x, y;
        window_of(setup, 640, 480, 173.2, 451.2, &x, &y);
        int purple = 0;
        for (int dy = -3; dy <= 3; ++dy)
            for (int dx = -3; dx <= 3; ++dx) {
                const GlPixel p = host.pixel(static_cast<int>(x) + dx, static_cast<int>(y) + dy);
                purple += p.r > 90 && p.b > 90 && p.g < 60 ? 1 : 0;
            }
        EXPECT_GT(purple, 0) << (tilted ? "tilted" : "flat");
        // A stamp left behind for the last pass would turn the grid's
        // rectangle blue.
        EXPECT_EQ(count_highlight(host), 0) << (tilted ? "tilted" : "flat");
    }
}

// ---- Marks drawn together -----------------------------------------------------------------------

// The sample figure (points of every shape, its selected segment with a
// halo, circles, a filled polygon) with vectors of every line end, one of
// them selected, and the dashed axes of a coordinate system.
class GlBatchedMarks : public GlFigure {
protected:
    void populate() override
    {
        GlFigure::populate();
        if (HasFatalFailure())
            return;
        ObjectList* list = doc->figure->objects;
        FigObject* last = nullptr;
        for (int shape = 0; shape < 4; ++shape) {
            FigObject* from =
                sample_figure_place(doc, obj_create_freepoint(list, -9 + 2 * shape, -7), sample_style(1, 0, 0, 0, 1, 1));
            FigObject* to =
                sample_figure_place(doc, obj_create_freepoint(list, -8 + 2 * shape, -3), sample_style(5, 0, 0, 0, 1, 1));
            ObjectStyle arrow = sample_style(0, 0.1 * shape, 0.3, 0.8, 1, 2 + shape);
            arrow.arrowshape = shape;
            last = sample_figure_place(doc, obj_create_vector2pts(list, from, to), arrow);
        }
        ASSERT_NE(last, nullptr);
        fig_select_object(doc->figure, last, 1);
        FigObject* origin = sample_figure_place(doc, obj_create_freepoint(list, 6, 5), sample_style(2, 0, 0, 0, 1, 1));
        FigObject* first = sample_figure_place(doc, obj_create_freepoint(list, 7, 5), sample_style(2, 0, 0, 0, 1, 1));
        FigObject* second = sample_figure_place(doc, obj_create_freepoint(list, 6, 6), sample_style(2, 0, 0, 0, 1, 1));
        FigObject* system = sample_figure_place(doc, obj_create_coordsystem_3pts(list, origin, first, second),
                                                sample_style(0, 0, 0, 0, 1, 1));
        ASSERT_NE(system, nullptr);
        sample_figure_place(doc, obj_create_axis(list, system, 0), sample_style(0, 0.2, 0.2, 0.6, 1, 2));
        sample_figure_place(doc, obj_create_axis(list, system, 1), sample_style(0, 0.6, 0.2, 0.2, 1, 3));
    }

    std::vector<GlPixel> frame() const
    {
        std::vector<GlPixel> out;
        for (int y = 0; y < host.frame_height(); ++y)
            for (int x = 0; x < host.frame_width(); ++x)
                out.push_back(host.pixel(x, y));
        return out;
    }
};

// Points, strokes, arrows with their heads and dashes drawn together from
// the atlas give the frame they give drawn one by one with their own
// textures, flat and tilted, selection halos (drawn alone) between them.
TEST_F(GlBatchedMarks, BatchedAndUnbatchedFramesAreTheSame)
{
    ASSERT_NE(host.atlas(), nullptr);
    for (const bool tilted : {false, true}) {
        SCOPED_TRACE(tilted ? "tilted" : "flat");
        GlPageSetup setup = reference_setup(tilted);
        ASSERT_TRUE(paint(setup));
        const std::vector<GlPixel> alone = frame();
        setup.batch = 1;
        ASSERT_TRUE(paint(setup));
        const std::vector<GlPixel> batched = frame();
        int differing = 0, worst = 0, inked = 0;
        for (size_t i = 0; i < alone.size(); ++i) {
            const GlPixel a = alone[i], b = batched[i];
            const int d = std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
            worst = std::max(worst, d);
            differing += d > 2;
            inked += a.r + a.g + a.b < 3 * 128;
        }
        EXPECT_GT(inked, 2000) << "the figure is drawn";
        EXPECT_EQ(differing, 0) << "worst difference " << worst;
    }
}

// ---- A question and a table ---------------------------------------------------------------------

// A question of two answers, the second ticked, and a table of five by
// three, as a teacher makes them: their widget records reach the view's
// slots through the render pass, in the page's units.
class GlWidgetObjects : public GlFigure {
protected:
    void populate() override
    {
        fixed_text_host_init(&text_host);
        Figure* fig = doc->figure;
        fig->text_host = &text_host.host;
        fig->screen_origin_x = 400;
        fig->screen_origin_y = 300;
        ObjectList* list = fig->objects;
        question = obj_create_freemcq(list);
        ASSERT_NE(question, nullptr);
        ASSERT_EQ(obj_set_mcq_from_text(question, "config(type=\"multiple\");question(text=\"Q\");"
                                                  "response(text=\"a\");response(text=\"b\",check=\"on\");"),
                  1);
        const Vec2 corner{-8, 6};
        ASSERT_EQ(obj_set_mcq_position(question, &corner), 1);
        sample_figure_place(doc, question, sample_style(0, 0, 0, 0, 1, 1));
        table = obj_create_freecellarray(list);
        ASSERT_NE(table, nullptr);
        const Vec2 table_corner{1, 4};
        ASSERT_EQ(obj_set_cellarray_position(table, &table_corner), 1);
        ASSERT_EQ(obj_set_cellarray_size(table, 5, 3), 1);
        sample_figure_place(doc, table, sample_style(0, 0, 0, 0, 1, 1));
    }

    // The window pixel of a figure point in the flat frame of `setup`.
    QPointF window_point(const GlPageSetup& setup, double x, double y) const
    {
        double wx = 0, wy = 0;
        window_of(setup, host.frame_width(), host.frame_height(), fig_view_x(doc->figure, x),
                  fig_view_y(doc->figure, y), &wx, &wy);
        return QPointF(wx, wy);
    }

    // Pixels within `reach` of a window point within 40 of the colour in
    // every channel.
    int pixels_near(const QPointF& at, int reach, int r, int g, int b) const
    {
        int n = 0;
        const int cx = int(std::floor(at.x())), cy = int(std::floor(at.y()));
        for (int y = cy - reach; y <= cy + reach; ++y)
            for (int x = cx - reach; x <= cx + reach; ++x) {
                if (x < 0 || y < 0 || x >= host.frame_width() || y >= host.frame_height())
                    continue;
                const GlPixel p = host.pixel(x, y);
                n += std::abs(p.r - r) <= 40 && std::abs(p.g - g) <= 40 && std::abs(p.b - b) <= 40;
            }
        return n;
    }

    FixedTextHost text_host;
    FigObject* question = nullptr;
    FigObject* table = nullptr;
};

// Each answer's box shows where the question laid it out, in the image of
// its state (the dark rim of the box, the green tick of the ticked one);
// the table's grid lines fall on its column boundaries and its header
// column is shaded.
TEST_F(GlWidgetObjects, BoxesAndGridLinesShowWhereTheObjectsLaidThemOut)
{
    GlPageSetup setup = reference_setup(false);
    setup.foreground.colour[1] = setup.foreground.colour[2] = 1.0;
    ASSERT_TRUE(paint(setup));
    int32_t count = 0;
    const McqArea* areas = obj_get_mcq_areas(question, &count);
    ASSERT_NE(areas, nullptr);
    int boxes = 0;
    for (int32_t i = 0; i < count; ++i) {
        const McqArea& a = areas[i];
        if (a.kind != MCQ_AREA_BOX)
            continue;
        ++boxes;
        SCOPED_TRACE(a.answer_index);
        const QPointF centre = window_point(setup, (a.left + a.right) / 2, (a.top + a.bottom) / 2);
        EXPECT_GT(pixels_near(centre, 8, 0x4a, 0x5a, 0x78), 10) << "the box's rim";
        EXPECT_EQ(pixels_near(centre, 4, 0x2f, 0x7d, 0x32) > 2, a.answer_index == 1) << "the tick";
    }
    EXPECT_EQ(boxes, 2);

    TableCellRect cell{};
    ASSERT_EQ(table_cell_rect(table, 1, 1, &cell), 1);
    const double middle = (cell.visible[1] + cell.visible[3]) / 2;
    const QPointF line = window_point(setup, cell.visible[0], middle);
    int darkest = 255;
    for (int dx = -2; dx <= 2; ++dx)
        darkest = std::min<int>(darkest, host.pixel(int(line.x()) + dx, int(line.y())).r);
    EXPECT_LT(darkest, 225) << "a grid line at the column boundary";
    const QPointF inside = window_point(setup, (cell.visible[0] + cell.visible[2]) / 2, middle);
    EXPECT_GE(host.pixel(int(inside.x()), int(inside.y())).r, 250) << "a plain cell stays white";
}

// ---- A lone point -----------------------------------------------------------------------------

class GlPointPlace : public GlFigure {
protected:
    // One red point alone on the page.
    void populate() override
    {
        Figure* fig = doc->figure;
        fig->screen_origin_x = 400;
        fig->screen_origin_y = 300;
        ASSERT_NE(sample_figure_place(doc, obj_create_freepoint(fig->objects, 3.3, 2.1),
                                      sample_style(2, 1, 0, 0, 1, 1)),
                  nullptr);
    }

    // The centre of the red ink, weighted by how red each pixel is.
    bool red_centre(double* x, double* y) const
    {
        double sum = 0, sx = 0, sy = 0;
        for (int py = 0; py < host.frame_height(); ++py)
            for (int px = 0; px < host.frame_width(); ++px) {
                const GlPixel p = host.pixel(px, py);
                const double w = std::max(0, p.r - p.g);
                sum += w;
                sx += w * (px + 0.5);
                sy += w * (py + 0.5);
            }
        if (sum <= 0)
            return false;
        *x = sx / sum;
        *y = sy / sum;
        return true;
    }
};

TEST_F(GlPointPlace, PointLandsWhereTheCameraPutsIt)
{
    const struct {
        const char* name;
        bool tilted;
        double zoom, left, top, right, bottom;
    } cases[] = {
        {"flat, zoom 0.7, margins", false, 0.7, 20, 30, 60, 30},
        {"flat, zoom 0.5, other margins", false, 0.5, 100, 10, 20, 120},
        {"tilted, zoom 0.7, margins", true, 0.7, 20, 30, 60, 30},
        {"tilted, zoom 0.6, other margins", true, 0.6, 50, 0, 10, 40},
    };
    Figure* fig = doc->figure;
    const double page_x = fig_view_x(fig, 3.3), page_y = fig_view_y(fig, 2.1);
    for (const auto& c : cases) {
        GlPageSetup setup = reference_setup(c.tilted);
        setup.foreground.colour[1] = setup.foreground.colour[2] = 1.0;  // white: only the point is red
        setup.zoom = c.zoom;
        setup.margin_left = c.left;
        setup.margin_top = c.top;
        setup.margin_right = c.right;
        setup.margin_bottom = c.bottom;
        ASSERT_TRUE(paint(setup)) << c.name;
        double want_x, want_y, got_x, got_y;
        window_of(setup, 640, 480, page_x, page_y, &want_x, &want_y);
        ASSERT_TRUE(red_centre(&got_x, &got_y)) << c.name;
        EXPECT_NEAR(got_x, want_x, 0.5) << c.name;
        EXPECT_NEAR(got_y, want_y, 0.5) << c.name;
    }
}

// ---- The page and the drawers on their own ----------------------------------------------------

class GlPage : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(host.show_and_settle()) << "no OpenGL context of the window's size on this display";
        host.makeCurrent();
    }

    // A flat page of 800 × 600 at zoom 0.5 with margins of 20: the page
    // covers pixels 20-420 across and 20-320 down.
    static GlPageSetup flat_page()
    {
        GlPageSetup s;
        s.zoom = 0.5;
        s.margin_left = s.margin_top = s.margin_right = s.margin_bottom = 20;
        s.foreground.colour[0] = 1.0;
        s.foreground.colour[1] = 0.9;
        s.foreground.colour[2] = 0.8;
        return s;
    }

    // A white page filling the window at zoom 1: page units are pixels.
    static GlPageSetup white_window_page()
    {
        GlPageSetup s = flat_page();
        s.zoom = 1.0;
        s.margin_left = s.margin_top = s.margin_right = s.margin_bottom = 0;
        s.page_width = 440;
        s.page_height = 340;
        s.foreground.colour[1] = s.foreground.colour[2] = 1.0;
        return s;
    }

    // Camera, frame, backdrop and (with paper) the sheet, then `draw` in
    // the state of the pass.
    bool paint_page(const GlPageSetup& s, int32_t pass, const std::function<void()>& draw)
    {
        return host.render([&](GlTestHost& h) {
            gl_set_camera(h.frame_width(), h.frame_height(), s.page_width, s.page_height, s.margin_left, s.margin_top,
                          s.margin_right, s.margin_bottom, s.elevation, s.azimuth, s.zoom, s.perspective);
            PageFrame frame{};
            frame.page_width = s.page_width;
            frame.page_height = s.page_height;
            frame.foreground = s.foreground;
            frame.background = s.background;
            gl_begin_frame(&frame);
            gl_draw_backdrop(&frame, h.textures(), s.paper);
            if (s.paper)
                gl_draw_page_sheet(&frame, h.textures());
            if (!draw)
                return;
            gl_set_render_pass(pass);
            gl_apply_render_pass_state(pass);
            draw();
        });
    }

    static DrawStyle pen(double width, double r = 0, double g = 0, double b = 0)
    {
        DrawStyle s{};
        s.pencolor[0] = r;
        s.pencolor[1] = g;
        s.pencolor[2] = b;
        s.pencolor[3] = 1;
        s.pensize = width;
        return s;
    }

    // Darkness of a column of pixels across a horizontal stroke at x:
    // how many pixels' worth of full black ink it holds.
    double ink_across(int x, int y0, int y1) const
    {
        double ink = 0;
        for (int y = y0; y <= y1; ++y)
            ink += (255.0 - host.pixel(x, y).g) / 255.0;
        return ink;
    }

    GlTestHost host{440, 340};
};

TEST_F(GlPage, GreyAroundThePageAndStencilTwoOnTheSheetWithoutABorderWhenFlat)
{
    GlPageSetup s = flat_page();
    ASSERT_TRUE(paint_page(s, 0, nullptr));
    const GlPixel outside = host.pixel(5, 5);
    EXPECT_EQ(outside.r, 247);
    EXPECT_EQ(outside.g, 247);
    EXPECT_EQ(outside.b, 247);
    EXPECT_EQ(host.stencil(5, 5), 0);
    for (const auto& at : {std::pair<int, int>{200, 150}, {20, 20}, {419, 319}, {20, 319}}) {
        const GlPixel inside = host.pixel(at.first, at.second);
        EXPECT_EQ(inside.r, 255) << at.first << "," << at.second;
        EXPECT_EQ(inside.g, 230) << at.first << "," << at.second << ": no border on a flat page";
        EXPECT_EQ(inside.b, 204) << at.first << "," << at.second;
        EXPECT_EQ(host.stencil(at.first, at.second), 2) << at.first << "," << at.second;
    }
    EXPECT_EQ(host.stencil(19, 150), 0);
    EXPECT_EQ(host.stencil(420, 150), 0);

    // Tilted, the sheet's edge carries a grey border.
    s.elevation = 60;
    ASSERT_TRUE(paint_page(s, 0, nullptr));
    double x, y;
    window_of(s, 440, 340, 400, 0, &x, &y);
    int darkest = 255;
    for (int dy = -2; dy <= 2; ++dy)
        darkest = std::min<int>(darkest, host.pixel(static_cast<int>(x), static_cast<int>(y) + dy).g);
    EXPECT_LT(darkest, 226) << "the border is darker than the page";
}

TEST_F(GlPage, StrokeWidthFollowsThePen)
{
    const GlPageSetup s = white_window_page();
    // Each line rises by one pixel over its length, so that the columns
    // sample every position of the line against the pixel grid.
    const double widths[] = {1, 3, 6};
    ASSERT_TRUE(paint_page(s, 0, [&] {
        for (int i = 0; i < 3; ++i) {
            const DrawStyle style = pen(widths[i]);
            gl_draw_segment(40, 60.0 + 80 * i, 400, 61.0 + 80 * i, &style, host.textures(), 0);
        }
    }));
    double per_pen[3];
    for (int i = 0; i < 3; ++i) {
        const int y = 60 + 80 * i;
        double ink = 0, outside = 0;
        for (int x = 60; x < 380; ++x) {
            ink += ink_across(x, y - 20, y + 20);
            outside += ink_across(x, y - 20, y - 12) + ink_across(x, y + 12, y + 20);
        }
        per_pen[i] = ink / 320 / widths[i];
        EXPECT_EQ(outside, 0) << "pen " << widths[i];
    }
    // The ink across a line is about the pen width in pixels, in proportion.
    EXPECT_NEAR(per_pen[0], 1.0, 0.25);
    EXPECT_NEAR(per_pen[1] / per_pen[0], 1.0, 0.1) << "pen 3 against pen 1";
    EXPECT_NEAR(per_pen[2] / per_pen[1], 1.0, 0.1) << "pen 6 against pen 3";
}

TEST_F(GlPage, DashesRepeatByThePeriodWithHalfAGapAtTheAnchor)
{
    const GlPageSetup s = white_window_page();
    const double anchor = 203.0, period = 37.8, gap = 11.34;
    ASSERT_TRUE(paint_page(s, 0, [&] {
        const DrawStyle style = pen(1);
        gl_draw_dashed_segment(20, 170, 420, 170, anchor, 170, period, gap, &style, host.textures(), 0);
    }));
    // The middle of every gap along the row, from the ink.
    std::vector<double> gaps;
    int start = -1;
    for (int x = 30; x <= 410; ++x) {
        const bool blank = ink_across(x, 165, 175) < 0.3;
        if (blank && start < 0)
            start = x;
        if (!blank && start >= 0) {
            gaps.push_back((start + x - 1) / 2.0 + 0.5);
            start = -1;
        }
    }
    ASSERT_GE(gaps.size(), 8u);
    for (double g : gaps) {
        const double periods = (g - anchor) / period;
        EXPECT_NEAR(periods, std::round(periods), 1.0 / period) << "gap centred at " << g;
    }
    EXPECT_LT(ink_across(static_cast<int>(anchor), 165, 175), 0.3) << "the anchor lies in a gap";
}

TEST_F(GlPage, ArrowHeadSitsAtTheTip)
{
    const GlPageSetup s = white_window_page();
    ASSERT_TRUE(paint_page(s, 0, [&] {
        DrawStyle style = pen(3);
        style.arrowshape = 1;
        gl_draw_arrow_segment(60, 170, 360, 170, &style, host.textures(), 0);
    }));
    // The head is far wider than the shaft just before the tip, and nothing
    // is drawn past the tip.
    const double shaft = ink_across(200, 140, 200);
    double widest = 0;
    for (int x = 330; x <= 358; ++x)
        widest = std::max(widest, ink_across(x, 140, 200));
    EXPECT_GT(widest, 2.5 * shaft);
    EXPECT_LT(ink_across(364, 140, 200), 0.2);
    EXPECT_GT(ink_across(354, 140, 200), 0.5) << "ink reaches close to the tip";
}

TEST_F(GlPage, TiledBackgroundEndsWithACutColumn)
{
    // A texture whose red rises from 0 to 255 across: red tells where in
    // the image a pixel lies.
    GLuint ramp = 0;
    host.makeCurrent();
    glGenTextures(1, &ramp);
    glBindTexture(GL_TEXTURE_2D, ramp);
    std::vector<uint8_t> texels(256 * 4);
    for (int i = 0; i < 256; ++i) {
        texels[4 * i] = static_cast<uint8_t>(i);
        texels[4 * i + 1] = texels[4 * i + 2] = 0;
        texels[4 * i + 3] = 255;
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 256, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    GlPageSetup s = flat_page();
    s.paper = 0;  // no sheet: the backdrop's image shows
    s.background.texture = static_cast<int32_t>(ramp);
    s.background.tiled = 1;
    s.background.image_width = 300;  // 150 pixels at zoom 0.5
    s.background.image_height = 200;
    ASSERT_TRUE(paint_page(s, 0, nullptr));
    glDeleteTextures(1, &ramp);
    // Columns start at 20, 170 and 320; the last one is cut at 420.
    EXPECT_NEAR(host.pixel(95, 100).r, 128, 3) << "middle of the first column";
    EXPECT_NEAR(host.pixel(245, 100).r, 128, 3) << "middle of the second column";
    EXPECT_NEAR(host.pixel(370, 100).r, 85, 3) << "a third of the way into the cut column, not stretched";
    EXPECT_NEAR(host.pixel(419, 100).r, 169, 3) << "the cut column ends two thirds into the image";
    EXPECT_EQ(host.pixel(425, 100).r, 247) << "grey beyond the page";
}

}  // namespace
