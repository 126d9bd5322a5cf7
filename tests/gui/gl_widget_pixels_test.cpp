// The widget frames on a real OpenGL context, drawn in the flat overlay
// pass as the render pass hands them over. Where a part is an image, the
// probe compares it with the same image drawn plainly where the frame
// should put it.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <climits>
#include <cmath>
#include <functional>
#include <vector>

#include "document/draw_callbacks.h"
#include "document/kmt_area.h"
#include "kernel/style.h"
#include "render/gl_camera.h"
#include "render/gl_page.h"
#include "render/gl_pass.h"
#include "render/gl_style.h"
#include "render/gl_textures.h"
#include "render/gl_widget.h"
#include "render/render_widgets.h"
#include "support/gui/gl_host.h"

namespace {

// Window and page have the same size and the camera gets both, so one page unit is one pixel, and
// the coordinates given to the drawing calls can be probed directly as pixels.
const int kWidth = 320, kHeight = 240;

// Writes the rectangle as four x,y pairs, going (x0,y0), (x0,y1), (x1,y1), (x1,y0). With y growing
// downwards that is top left, bottom left, bottom right, top right. The target must have room for
// eight doubles.
void put_rect(double x0, double y0, double x1, double y1, double* corners)
{
    const double c[8] = {x0, y0, x0, y1, x1, y1, x1, y0};
    for (int k = 0; k < 8; ++k)
        corners[k] = c[k];
}

// Starts from all zeros, so `filled` and `flags` are off and a widget shows neither fill nor
// emphasis unless the test sets them. Only the opaque alphas and a pen one unit wide are added,
// which leaves pen and fill black.
DrawStyle plain_style(void)
{
    DrawStyle s{};
    s.pencolor[3] = 1;
    s.pensize = 1;
    s.fillcolor[3] = 1;
    return s;
}

class GlWidgets : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here keeps the test body from running, so no test draws without a
        // context.
        ASSERT_TRUE(host.show_and_settle()) << "no OpenGL context of the window's size on this display";
        host.makeCurrent();
    }

    // A white page, then `draw` in the overlay pass.
    bool paint(const std::function<void()>& draw)
    {
        // Camera, page and passes are set up anew in each call, so two successive paints differ
        // only by what their `draw` does. That is what lets a test compare a widget with a
        // reference frame.
        const bool ok = host.render([&](GlTestHost&) {
            gl_set_camera(kWidth, kHeight, kWidth, kHeight, 0, 0, 0, 0, 90, 0, 1, 0);
            PageFrame frame{};
            frame.page_width = kWidth;
            frame.page_height = kHeight;
            frame.foreground = PageAppearance{-1, 0, 1, 1, 0, 0, 1, {1, 1, 1, 1}};
            frame.background = frame.foreground;
            gl_begin_frame(&frame);
            gl_draw_backdrop(&frame, host.textures(), 1);
            gl_draw_page_sheet(&frame, host.textures());
            // The passes are entered in order up to 4, each with its state applied, so `draw` runs
            // with pass 4, the overlay pass, current.
            for (int32_t pass = 0; pass <= 4; ++pass) {
                gl_set_render_pass(pass);
                gl_apply_render_pass_state(pass);
            }
            draw();
        });
        // The pixels are stored row by row, x running fastest, which is the index `y * kWidth + x`
        // used by `at` and `differing`. Each paint replaces the previous frame, so a test that
        // needs the earlier one must copy `frame_` first.
        frame_.clear();
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                frame_.push_back(host.pixel(x, y));
        return ok;
    }

    // The image of the texture drawn plainly over the rectangle, in white
    // of the alpha.
    bool paint_image(int32_t texture, double x0, double y0, double x1, double y1, double alpha = 1)
    {
        // Going through `paint` gives the reference image the same page and pass state as the
        // widget it is compared with.
        return paint([&] {
            glEnable(GL_TEXTURE_2D);
            glColor4d(1, 1, 1, alpha);
            glBindTexture(GL_TEXTURE_2D, host.textures()[texture]);
            gl_textured_quad(x0, y0, x1, y1, 0, 0, 1, 1);
            glDisable(GL_TEXTURE_2D);
        });
    }

    // Pixels of the rectangle where two frames differ by more than 8 in a
    // channel.
    static int differing(const std::vector<GlPixel>& a, const std::vector<GlPixel>& b, int x0, int y0, int x1, int y1)
    {
        // The rectangle is half open, so x1 and y1 themselves are not compared, and it must lie
        // inside the frame because the index is not checked.
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const GlPixel p = a[size_t(y * kWidth + x)], q = b[size_t(y * kWidth + x)];
                // A pixel counts once however many of its channels differ, and its alpha is
                // ignored.
                n += std::abs(p.r - q.r) > 8 || std::abs(p.g - q.g) > 8 || std::abs(p.b - q.b) > 8;
            }
        return n;
    }

    // Reads the frame of the latest `paint`, without a bounds check.
    GlPixel at(int x, int y) const { return frame_[size_t(y * kWidth + x)]; }

    GlTestHost host{kWidth, kHeight};
    std::vector<GlPixel> frame_;
};

TEST_F(GlWidgets, CheckBoxesShowTheImageOfTheirStateAndGrowWhenHovered)
{
    struct Case {
        const char* name;
        int32_t round, checked, hover;
        int32_t texture;
    } cases[] = {
        {"box", 0, 0, 0, GLTEX_MCQ_BOX},
        {"checked box", 0, 1, 0, GLTEX_MCQ_BOX_CHECKED},
        {"radio", 1, 0, 0, GLTEX_MCQ_RADIO},
        {"checked radio", 1, 1, 0, GLTEX_MCQ_RADIO_CHECKED},
        {"hovered checked box", 0, 1, 1, GLTEX_MCQ_BOX_CHECKED},
    };
    const DrawStyle style = plain_style();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The record only points to this array, which therefore has to stay alive until `paint`
        // returns. It is zeroed for each case, so nothing carries over from the one before.
        QuestionDrawArea areas[3] = {};
        areas[0].name = "QUESTION_AREA";
        put_rect(40, 40, 280, 70, areas[0].corners);
        areas[1].name = "RESPONSE_AREA";
        put_rect(70, 80, 280, 100, areas[1].corners);
        areas[2].name = "RESPONSE_CHECKBOX";
        areas[2].round = c.round;
        areas[2].checked = c.checked;
        areas[2].state = c.hover;
        put_rect(100, 100, 132, 132, areas[2].corners);
        QuestionDrawRecord record{};
        put_rect(30, 30, 290, 200, record.frame);
        record.areas = areas;
        record.area_count = 3;
        ASSERT_TRUE(paint([&] { gl_draw_question_frame(&record, &style, host.textures()); }));
        // The copy is needed because painting the reference overwrites `frame_`.
        const std::vector<GlPixel> drawn = frame_;
        // Hovering moves each side out by one unit: the box from 100 to 132 is drawn from 99 to
        // 133, 34 units wide instead of 32.
        const double grow = c.hover ? 1 : 0;
        ASSERT_TRUE(paint_image(c.texture, 100 - grow, 100 - grow, 132 + grow, 132 + grow));
        // The whole window is compared, so the test also fails if the question or response area
        // leaves more than a few pixels behind.
        EXPECT_LE(differing(drawn, frame_, 0, 0, kWidth, kHeight), 4);
    }
    // Question and response areas alone draw nothing on an unfilled,
    // unemphasised question.
    QuestionDrawArea text_only[2] = {};
    text_only[0].name = "QUESTION_AREA";
    put_rect(40, 40, 280, 70, text_only[0].corners);
    text_only[1].name = "RESPONSE_AREA";
    put_rect(70, 80, 280, 100, text_only[1].corners);
    QuestionDrawRecord record{};
    put_rect(30, 30, 290, 200, record.frame);
    record.areas = text_only;
    record.area_count = 2;
    ASSERT_TRUE(paint([&] { gl_draw_question_frame(&record, &style, host.textures()); }));
    const std::vector<GlPixel> drawn = frame_;
    // An empty `draw` gives the bare page, and here not one pixel may differ from it.
    ASSERT_TRUE(paint([] {}));
    EXPECT_EQ(differing(drawn, frame_, 0, 0, kWidth, kHeight), 0);
}

TEST_F(GlWidgets, TableShadesHeadersAndMarksAndStrokesGridAndCurrentCell)
{
    // Two columns and two rows: the header row on top, a header column on
    // the left; the top-left column header is not shaded.
    TableDrawArea cells[5] = {};
    cells[0].name = "COLUMN_HEADER";
    put_rect(40, 40, 140, 80, cells[0].corners);
    cells[1].name = "COLUMN_HEADER";
    put_rect(140, 40, 280, 80, cells[1].corners);
    cells[2].name = "ROW_HEADER";
    put_rect(40, 80, 140, 200, cells[2].corners);
    cells[3].name = "CELL";
    put_rect(140, 80, 280, 140, cells[3].corners);
    cells[3].selected = 2;
    cells[4].name = "CELL";
    put_rect(140, 140, 280, 200, cells[4].corners);
    TableDrawRecord record{};
    put_rect(40, 40, 280, 200, record.frame);
    // The selection is the rectangle of the last cell, so the current cell is the lower right one,
    // which carries no mark of its own.
    put_rect(140, 140, 280, 200, record.selection);
    record.areas = cells;
    record.area_count = 5;
    const DrawStyle style = plain_style();
    ASSERT_TRUE(paint([&] {
        // Both calls draw into the same frame, so the probes below see their combined result.
        gl_draw_table_frame(&record, 0, &style, host.textures());
        gl_draw_table_frame(&record, 1, &style, host.textures());
    }));
    // Grey 0.9 at 0.7 over white: 237.
    EXPECT_NEAR(at(200, 60).r, 237, 3) << "column header";
    // 0.7 * 229.5 + 0.3 * 255 is 237.15, the same shade as for the column header.
    EXPECT_NEAR(at(90, 120).r, 237, 3) << "row header";
    EXPECT_GE(at(60, 50).r, 252) << "the top-left column header is not shaded";
    // The strongly marked cell: (0.9, 0.9, 1, 0.5) then (0.5, 0.5, 1, 0.5).
    EXPECT_NEAR(at(210, 110).r, 0.5 * 127.5 + 0.5 * (0.5 * 229.5 + 0.5 * 255), 4);
    // Both marking colours have full blue, so blending them over white leaves blue at 255 while
    // red falls to about 185.
    EXPECT_GE(at(210, 110).b, 250);
    // Grid lines: a vertical one at the second column's left, horizontal
    // ones at the row header's top and at the table's bottom.
    EXPECT_LT(at(140, 170).r, 215) << "column line";
    EXPECT_LT(at(200, 80).r, 215) << "row line";
    EXPECT_GE(at(200, 110).b, 250);
    // The current cell's outline in dark blue.
    const GlPixel edge = at(210, 140);
    EXPECT_GT(edge.b, edge.r + 25) << "current cell";
    // The probe is the middle of the cell from (140,140) to (280,200), well away from its outline.
    EXPECT_GE(at(210, 170).r, 250) << "inside the current cell stays white";
}

TEST_F(GlWidgets, SliderBarAndThumbTakeTheImagesOfTheirOrientation)
{
    const DrawStyle style = plain_style();
    for (int32_t horizontal = 0; horizontal < 2; ++horizontal) {
        for (int32_t lit = 0; lit < 2; ++lit) {
            SCOPED_TRACE(horizontal);
            SCOPED_TRACE(lit);
            SliderDrawRecord record{};
            put_rect(40, 40, 280, 200, record.frame);
            record.horizontal = horizontal;
            // With five steps set the frame must still match a bar and a thumb alone, so this call
            // is expected to draw no tick marks.
            record.steps = 5;
            record.areas[0].name = "BAR";
            put_rect(60, 100, 260, 116, record.areas[0].corners);
            record.areas[1].name = "THUMB";
            record.areas[1].state = lit;
            put_rect(150, 90, 170, 126, record.areas[1].corners);
            record.area_count = 2;
            ASSERT_TRUE(paint([&] { gl_draw_slider_parts(&record, &style, host.textures()); }));
            const std::vector<GlPixel> drawn = frame_;
            // The V thumb belongs to the horizontal slider and the H thumb to the vertical one:
            // the letter tells how the thumb stands, not how the bar runs.
            const int32_t thumb = lit ? (horizontal ? GLTEX_THUMB_HILITED_V : GLTEX_THUMB_HILITED_H)
                                      : (horizontal ? GLTEX_THUMB_V : GLTEX_THUMB_H);
            // The bar has to come first, because the thumb from 150 to 170 lies across it and must
            // cover it.
            ASSERT_TRUE(paint([&] {
                glEnable(GL_TEXTURE_2D);
                // The bar image is multiplied by the pen colour, which is black in `plain_style`.
                glColor4d(0, 0, 0, 1);
                glBindTexture(GL_TEXTURE_2D, host.textures()[horizontal ? GLTEX_BAR_LEFT : GLTEX_BAR_TOP]);
                // For the vertical slider the two y values are exchanged, so the image is laid on
                // the same rectangle upside down.
                if (horizontal)
                    gl_textured_quad(60, 100, 260, 116, 0, 0, 1, 1);
                else
                    gl_textured_quad(60, 116, 260, 100, 0, 0, 1, 1);
                // Back to white, or the thumb's image would be darkened to black like the bar.
                glColor4d(1, 1, 1, 1);
                glBindTexture(GL_TEXTURE_2D, host.textures()[thumb]);
                gl_textured_quad(150, 90, 170, 126, 0, 0, 1, 1);
                glDisable(GL_TEXTURE_2D);
            }));
            EXPECT_LE(differing(drawn, frame_, 0, 0, kWidth, kHeight), 4);
        }
    }
}

TEST_F(GlWidgets, SliderTicksAreEvenMarksOrOneBandAndNeverHang)
{
    const DrawStyle style = plain_style();
    const double black[4] = {0, 0, 0, 1};
    SliderDrawRecord record{};
    put_rect(40, 40, 280, 200, record.frame);
    record.horizontal = 1;
    record.areas[0].name = "BAR";
    put_rect(60, 100, 260, 116, record.areas[0].corners);
    record.area_count = 1;
    // One step gives no marks and five steps give five. With INT32_MAX steps the marks merge into
    // a single dark run, and a loop over each step would go round more than two thousand million
    // times.
    struct Case {
        int32_t steps;
        int marks_in_row;  // dark runs along the row through the marks
    } cases[] = {{1, 0}, {5, 5}, {INT32_MAX, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.steps);
        record.steps = c.steps;
        ASSERT_TRUE(paint([&] { gl_draw_slider_ticks(&record, black, 0.1, 0.1, 0, &style); }));
        // Marks span 0.1 to 0.2 of the widget's height: rows 56 to 72.
        int runs = 0;
        // A run is counted where a dark pixel follows a light one, so a mark several pixels wide
        // counts once and marks that touch count as one.
        bool dark = false;
        for (int x = 0; x < kWidth; ++x) {
            const bool d = at(x, 64).r < 100;
            runs += d && !dark;
            dark = d;
        }
        EXPECT_EQ(runs, c.marks_in_row);
        // Row 90 lies below the marks, which end at 72, and above the bar's area, which starts at
        // 100.
        EXPECT_GE(at(160, 90).r, 250) << "nothing outside the marks' span";
    }
}

TEST_F(GlWidgets, CalculatorKeysGrowWhenLitAndTheDisplayIsTinted)
{
    const DrawStyle style = plain_style();
    CalculatorDrawRecord record{};
    put_rect(20, 20, 300, 220, record.frame);
    record.areas[0].name = "7";
    put_rect(60, 150, 90, 180, record.areas[0].corners);
    record.areas[1].name = "CLOSE";
    record.areas[1].checked = 1;
    put_rect(260, 30, 280, 50, record.areas[1].corners);
    record.areas[2].name = "EXPRESSION";
    put_rect(40, 70, 280, 90, record.areas[2].corners);
    record.areas[3].name = "RESULT";
    put_rect(40, 100, 280, 120, record.areas[3].corners);
    record.area_count = 4;
    for (int32_t lit = 0; lit < 2; ++lit) {
        SCOPED_TRACE(lit);
        record.areas[0].state = lit;
        ASSERT_TRUE(paint([&] { gl_draw_calculator_face(&record, &style, host.textures()); }));
        const std::vector<GlPixel> drawn = frame_;
        // A lit key grows by this much on each side, so the key from 60 to 90 is drawn from 58.488
        // to 91.512.
        const double g = lit ? 1.512 : 0;
        // The body is drawn first at alpha 0.9 because the keys are blended over it. The display's
        // tint is left out of this reference, so only the surroundings of the two keys are
        // compared, not the whole window.
        ASSERT_TRUE(paint([&] {
            glEnable(GL_TEXTURE_2D);
            glColor4d(1, 1, 1, 0.9);
            glBindTexture(GL_TEXTURE_2D, host.textures()[GLTEX_BODY]);
            gl_textured_quad(20, 20, 300, 220, 0, 0, 1, 1);
            glColor4d(1, 1, 1, 1);
            glBindTexture(GL_TEXTURE_2D, host.textures()[GLTEX_KEY_UP_FIRST + 1]);
            gl_textured_quad(60 - g, 150 - g, 90 + g, 180 + g, 0, 0, 1, 1);
            // A pressed close key keeps its image.
            glBindTexture(GL_TEXTURE_2D, host.textures()[GLTEX_CLOSE]);
            gl_textured_quad(260, 30, 280, 50, 0, 0, 1, 1);
            glDisable(GL_TEXTURE_2D);
        }));
        // The window leaves room around the key, so one grown too far would show as well.
        EXPECT_LE(differing(drawn, frame_, 50, 140, 100, 190), 4) << "the key";
        EXPECT_LE(differing(drawn, frame_, 250, 25, 290, 55), 4) << "the close key";
        // The display band, 4.5 above the expression to 4.5 below the
        // result, is tinted yellow.
        const GlPixel display = drawn[size_t(95 * kWidth + 160)];
        // Row 95 falls in the gap between the expression, which ends at 90, and the result, which
        // starts at 100, so the band has to be continuous across both.
        EXPECT_GT(display.r, display.b + 10);
        // The band starts at 70 - 4.5 = 65.5, so row 62 is just above it but still on the body.
        const GlPixel above = drawn[size_t(62 * kWidth + 160)];
        // The difference between red and blue must be clearly smaller outside the band, so a tint
        // in the body image itself cannot pass for the display's.
        EXPECT_LE(std::abs(above.r - above.b), std::abs(display.r - display.b) - 10);
    }
}

// A chart's frame: its fill when filled, its four sides in the pen, and
// the halo outside them only when it is emphasised.
TEST_F(GlWidgets, ChartFrameFillsStrokesItsSidesAndHalosWhenEmphasised)
{
    struct Case {
        const char* name;
        int32_t filled;
        uint32_t flags;
    } cases[] = {
        {"plain", 0, 0},
        {"filled", 1, 0},
        {"involved", 0, GL_BIT_INVOLVED},
        {"filled and involved", 1, GL_BIT_INVOLVED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DrawStyle style = plain_style();
        // A blue pen and a pink fill can be told apart from each other and from the white page.
        // The fill's green of 0.6 is the 153 expected inside.
        style.pencolor[0] = style.pencolor[1] = 0;
        style.pencolor[2] = 1;
        style.pensize = 2;
        style.filled = c.filled;
        style.fillcolor[0] = 1;
        style.fillcolor[1] = style.fillcolor[2] = 0.6;
        style.flags = c.flags;
        ChartDrawRecord record{};
        record.layout = "SCATTER_COLUMNS_BOTTOM2TOP";
        put_rect(80, 60, 240, 180, record.frame);
        ASSERT_TRUE(paint([&] { gl_draw_chart_frame(&record, &style, host.textures()); }));
        const GlPixel inside = at(160, 120);
        if (c.filled) {
            EXPECT_GE(inside.r, 252);
            EXPECT_NEAR(inside.g, 153, 3);
        } else {
            EXPECT_GE(inside.g, 252) << "an unfilled chart leaves the page white inside";
        }
        // Each side's middle is drawn in the pen's blue on its inner half
        // (the halo's white under-layer, drawn last, covers its outer half).
        for (const auto& side : {std::pair<int, int>{160, 60}, {239, 120}, {160, 179}, {80, 120}}) {
            // The pen is two units wide and centred on the side, so its inner half is one pixel:
            // 60 and 80 at the top and left, but 179 and 239 at the bottom and right, where the
            // frame ends at 180 and 240.
            const GlPixel p = at(side.first, side.second);
            EXPECT_LT(p.r, 60) << side.first << "," << side.second;
            EXPECT_GE(p.b, 200) << side.first << "," << side.second;
        }
        // Three pixels outside the top side: the halo's blue, or white.
        const GlPixel halo = at(160, 57);
        // Row 57 is beyond the pen's outer edge at 59, so any colour there comes from the halo.
        if (c.flags) {
            EXPECT_GT(halo.b, halo.r + 20) << int(halo.r) << " " << int(halo.b);
        } else {
            EXPECT_GE(halo.r, 252);
        }
    }
    // Outside the overlay pass nothing is drawn.
    DrawStyle style = plain_style();
    // The fill is black here, so if the call did draw, the centre would turn dark.
    style.filled = 1;
    ChartDrawRecord record{};
    put_rect(80, 60, 240, 180, record.frame);
    ASSERT_TRUE(paint([&] {
        // Only the current pass is changed, to one in which the frame must draw nothing, and it is
        // set back to 4 before the frame is finished.
        gl_set_render_pass(0);
        gl_draw_chart_frame(&record, &style, host.textures());
        gl_set_render_pass(4);
    }));
    EXPECT_GE(at(160, 120).r, 252);
    EXPECT_GE(at(160, 60).r, 252);
}

TEST_F(GlWidgets, NoteFrameIsEmbossedLightBelowAndRightDarkAboveAndLeft)
{
    const DrawStyle style = plain_style();
    // The second argument is the bottom edge: the note reaches from 100 to 220 across and from 180
    // - 100 = 80 to 180 down.
    ASSERT_TRUE(paint([&] { gl_draw_note_frame(100, 180, 120, 100, &style); }));
    // Four probes lie just outside the sides, in the order below, right, above, left. The last is
    // inside, where the page must stay white.
    struct Probe {
        int x, y, grey;
    } probes[] = {{160, 181, 230}, {221, 130, 230}, {160, 79, 128}, {99, 130, 128}, {160, 130, 255}};
    for (const Probe& p : probes)
        EXPECT_NEAR(at(p.x, p.y).r, p.grey, 3) << p.x << "," << p.y;
}

TEST_F(GlWidgets, OverlayDimsTheBandsAroundIt)
{
    // The height comes before the width in this array, which matters because the window is not
    // square.
    const int32_t visible[4] = {0, 0, kHeight, kWidth};
    KmtArea area{};
    area.id = 2;
    area.x = 100;
    area.y = 60;
    area.width = 120;
    area.height = 100;
    // Room for four bands of four numbers each.
    int32_t bands[16];
    const int32_t count = draw_callbacks_overlay_bands(visible, &area, bands);
    // The area lies wholly inside the window, from 100 to 220 and from 60 to 160, so a band
    // remains on each of its four sides.
    ASSERT_EQ(count, 4);
    ASSERT_TRUE(paint([&] { gl_dim_overlay_bands(count, bands); }));
    // Black of alpha 0.1 over white: 229.5.
    struct Probe {
        int x, y;
        bool dimmed;
    } probes[] = {{10, 10, true}, {160, 230, true}, {50, 100, true}, {300, 100, true}, {160, 100, false}};
    // The probe at (10,10) sits in a corner. If two bands overlapped there it would be dimmed
    // twice, to about 207, and fail.
    for (const Probe& p : probes)
        EXPECT_NEAR(at(p.x, p.y).r, p.dimmed ? 229.5 : 255, 2) << p.x << "," << p.y;
}

}  // namespace
