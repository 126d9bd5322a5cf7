/*
 * Checks the arithmetic that places a page on a scrollable canvas, without showing a widget. An
 * input of viewport, margins, page, content bounds and zoom goes through updateLayout(), which
 * gives the canvas edges, the bounded zoom, the view size and, when fitting contents, the scroll
 * fractions. Further tests cover the conversion between fractions and slider values, and the zoom
 * text in both directions. Zoom is a percentage in the layout, but a plain factor in maximumZoom
 * and zoomText().
 */
#include <gtest/gtest.h>

#include <QWidget>

#include <cmath>
#include <limits>

#include "ui/window/scroll_layout.h"

namespace {

const double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// A 400 x 300 page in an 800 x 600 viewport without margins, no content
// beyond the page, at 100 % in fixed zoom.
ScrollLayoutInput pageInput()
{
    ScrollLayoutInput in;
    in.viewportWidth = 800;
    in.viewportHeight = 600;
    in.pageWidth = 400;
    in.pageHeight = 300;
    return in;
}

// The bounds are edges measured from the page's top left corner, not sizes: (0, 0, 400, 300) is
// the page itself, and a left of -450 lies 450 pixels outside it.
ScrollLayoutInput withContent(double left, double top, double right, double bottom)
{
    ScrollLayoutInput in = pageInput();
    in.contentLeft = left;
    in.contentTop = top;
    in.contentRight = right;
    in.contentBottom = bottom;
    return in;
}

// The extent is the canvas size in pages, centred on the page and shared by both directions. It is
// the smallest whole number that covers the content, held between 2 and 10. Content at -450
// reaches 1.125 pages out, so 1 + 2 * 1.125 = 3.25 rounds up to 4; a right edge at 1600 is 3 pages
// out and gives exactly 7. Bounds that are not finite are ignored.
TEST(ScrollLayoutTest, ExtentGrowsWithOffPageContentUpToTenPageSizes)
{
    struct Case {
        const char* what;
        ScrollLayoutInput in;
        int extent;
    };
    const Case cases[] = {
        { "no content", pageInput(), 2 },
        { "content on the page", withContent(50, 50, 100, 100), 2 },
        { "content exactly the page", withContent(0, 0, 400, 300), 2 },
        { "left by a page and a bit", withContent(-450, 0, 400, 300), 4 },
        { "right by three pages", withContent(0, 0, 1600, 300), 7 },
        { "far up", withContent(0, -1e7, 400, 300), 10 },
        { "far right and down", withContent(0, 0, 1e300, 1e300), 10 },
        { "bounds that are not finite", withContent(kNaN, -kInf, kInf, kNaN), 2 },
    };
    for (const Case& c : cases) {
        // The canvas must not depend on the zoom mode, or the page would shift when the user
        // switches.
        for (ZoomMode mode : { ZoomMode::FixedZoom, ZoomMode::FitContents }) {
            ScrollLayoutInput in = c.in;
            in.mode = mode;
            const ScrollLayout out = updateLayout(in);
            EXPECT_EQ(out.extent, c.extent) << c.what;
            EXPECT_DOUBLE_EQ(out.canvasLeft, 400 * (0.5 - c.extent / 2.0)) << c.what;
            EXPECT_DOUBLE_EQ(out.canvasRight, 400 * (0.5 + c.extent / 2.0)) << c.what;
            EXPECT_DOUBLE_EQ(out.canvasTop, 300 * (0.5 - c.extent / 2.0)) << c.what;
            EXPECT_DOUBLE_EQ(out.canvasBottom, 300 * (0.5 + c.extent / 2.0)) << c.what;
        }
    }
}

TEST(ScrollLayoutTest, FitContentsZoomAndScrollPosition)
{
    // Content 100 pixels left of the page: 10 pixels of air make the box
    // 510 x 300 on a canvas from (-200, -150) to (600, 450).
    ScrollLayoutInput left = withContent(-100, 0, 400, 300);
    left.mode = ZoomMode::FitContents;
    ScrollLayout out = updateLayout(left);
    EXPECT_EQ(out.extent, 2);
    EXPECT_DOUBLE_EQ(out.zoom, 800.0 * 100 / 510);
    ASSERT_TRUE(out.hasFractions);
    // The fraction is the box's distance from the canvas edge divided by the canvas space the box
    // leaves free: (-110 + 200) / (800 - 510) across and (0 + 150) / (600 - 300) down.
    EXPECT_DOUBLE_EQ(out.horizontalFraction, 90.0 / 290);
    EXPECT_DOUBLE_EQ(out.verticalFraction, 150.0 / 300);
    EXPECT_EQ(out.viewSize, QSize(1255, 941));

    // Content far to the right is cut at the canvas's edge, which the
    // position then shows; the margins narrow the space and widen the view.
    ScrollLayoutInput far = withContent(0, 0, 1e6, 300);
    far.mode = ZoomMode::FitContents;
    far.viewportWidth = 1000;
    far.viewportHeight = 500;
    far.leftMargin = 20.5;
    far.rightMargin = 9.7;
    out = updateLayout(far);
    EXPECT_EQ(out.extent, 10);
    // Ten pages make a canvas from -1800 to 2200, so the box runs from 0 to 2200. Its offset of
    // 1800 equals the free space of 4000 - 2200, hence a fraction of 1.
    EXPECT_DOUBLE_EQ(out.zoom, (1000 - 20.5 - 9.7) * 100 / 2200);
    EXPECT_DOUBLE_EQ(out.horizontalFraction, 1);
    EXPECT_DOUBLE_EQ(out.verticalFraction, 0.5);
    // The margins are added up before truncation: 20.5 + 9.7 = 30.2 gives 30, where truncating
    // each one would give 29.
    EXPECT_EQ(out.viewSize, QSize(1763 + 30, 1322));

    // The fit is bounded like any zoom.
    ScrollLayoutInput small = withContent(100, 100, 200, 200);
    small.mode = ZoomMode::FitContents;
    small.viewportWidth = 8000;
    small.viewportHeight = 8000;
    // Content inside the page does not shrink the box below the page, so the fit is 8000 / 400, or
    // 2000 %. The default maximum of 2 cuts that to 200.
    EXPECT_EQ(updateLayout(small).zoom, 200);
    small.maximumZoom = 20;
    EXPECT_DOUBLE_EQ(updateLayout(small).zoom, 8000.0 * 100 / 400);
}

TEST(ScrollLayoutTest, FractionsStayFiniteWhenTheContentFillsTheCanvas)
{
    struct Case {
        const char* what;
        ScrollLayoutInput in;
        double zoom;
    };
    // Here the box equals the whole canvas of 4000 x 3000. No free space is left to divide by, so
    // the fractions must fall back to the middle.
    ScrollLayoutInput everywhere = withContent(-1e6, -1e6, 1e6, 1e6);
    ScrollLayoutInput noPage = withContent(-50, -50, 50, 50);
    noPage.pageWidth = 0;
    noPage.pageHeight = 0;
    ScrollLayoutInput noRoom = everywhere;
    // A viewport of no size would fit at 0 %, so the lower bound of 10 takes over.
    noRoom.viewportWidth = 0;
    noRoom.viewportHeight = 0;
    const Case cases[] = {
        { "content beyond the canvas on every side", everywhere, 600.0 * 100 / 3000 },
        { "0 x 0 page", noPage, 200 },
        { "no room in the viewport", noRoom, 10 },
    };
    for (const Case& c : cases) {
        ScrollLayoutInput in = c.in;
        in.mode = ZoomMode::FitContents;
        const ScrollLayout out = updateLayout(in);
        EXPECT_DOUBLE_EQ(out.zoom, c.zoom) << c.what;
        EXPECT_EQ(out.horizontalFraction, 0.5) << c.what;
        EXPECT_EQ(out.verticalFraction, 0.5) << c.what;
        EXPECT_GE(out.viewSize.width(), in.viewportWidth) << c.what;
        EXPECT_GE(out.viewSize.height(), in.viewportHeight) << c.what;
    }
}

TEST(ScrollLayoutTest, FixedZoomIsBoundedAndSizesTheCanvas)
{
    struct Case {
        const char* what;
        double stored;
        double maximum;
        ScrollLayoutInput in;
        double zoom;
        QSize size;
    };
    ScrollLayoutInput margins = pageInput();
    margins.leftMargin = 3.6;
    margins.rightMargin = 3.6;
    margins.topMargin = 0.9;
    // The content ends ten pages to the right, which would need an extent of 21. The cap of 10
    // makes the canvas 4000 x 3000, or 8000 x 6000 at 200 %.
    ScrollLayoutInput farAway = withContent(0, 0, 4400, 300);
    ScrollLayoutInput huge = pageInput();
    // Two pages at twenty times the size are 8,000,000,000 pixels wide, so the width has to be
    // limited before it is converted to an integer.
    huge.pageWidth = 200000000; // past the integers at this zoom
    // The view size is the canvas at the bounded zoom plus the truncated margins, and not less
    // than the viewport. At 150 %, 800 x 600 becomes 1200 x 900; at 10 % it would be 80 x 60, so
    // the viewport's size is used.
    const Case cases[] = {
        { "kept", 150, 2, pageInput(), 150, QSize(1200, 900) },
        { "margins truncated", 150, 2, margins, 150, QSize(1207, 900) },
        { "above the editor's maximum", 500, 2, pageInput(), 200, QSize(1600, 1200) },
        { "within the player's maximum", 500, 20, pageInput(), 500, QSize(4000, 3000) },
        { "small canvas takes the viewport", 5, 2, pageInput(), 10, QSize(800, 600) },
        { "not a number", kNaN, 2, pageInput(), 10, QSize(800, 600) },
        { "far content at 200 %", 200, 2, farAway, 200, QSize(8000, 6000) },
        { "held to a widget's size", 2000, 20, huge, 2000, QSize(QWIDGETSIZE_MAX, 12000) },
    };
    for (const Case& c : cases) {
        ScrollLayoutInput in = c.in;
        in.zoom = c.stored;
        in.maximumZoom = c.maximum;
        const ScrollLayout out = updateLayout(in);
        EXPECT_EQ(out.zoom, c.zoom) << c.what;
        EXPECT_EQ(out.viewSize, c.size) << c.what;
        EXPECT_FALSE(out.hasFractions) << c.what;
    }
    ScrollLayoutInput fitPage = pageInput();
    fitPage.mode = ZoomMode::FitPage;
    // Fitting the page leaves nothing to scroll: the view is exactly the viewport.
    EXPECT_EQ(updateLayout(fitPage).viewSize, QSize(800, 600));
    EXPECT_FALSE(updateLayout(fitPage).hasFractions);
}

TEST(ScrollLayoutTest, SliderFractionsKeepShortBarsAndApplyClamped)
{
    struct Case {
        SliderRange bar;
        double fraction; // stored 0.3 before the read
    };
    // A range of 5 or less, or an inverted one, leaves the stored fraction alone; from 6 on it is
    // replaced. For 10..110 at 35 that is (35 - 10) / 100 = 0.25.
    const Case reads[] = {
        { { 0, 5, 5 }, 0.3 },
        { { 10, 15, 10 }, 0.3 },
        { { 0, 0, 0 }, 0.3 },
        { { 7, 2, 4 }, 0.3 },
        { { 0, 6, 3 }, 0.5 },
        { { 10, 110, 35 }, 0.25 },
    };
    for (const Case& c : reads) {
        const SliderRange bars[2] = { c.bar, c.bar };
        double hv[2] = { 0.3, 0.3 };
        sliderFractions(bars, hv);
        EXPECT_EQ(hv[0], c.fraction) << c.bar.minimum << ".." << c.bar.maximum;
        EXPECT_EQ(hv[1], c.fraction) << c.bar.minimum << ".." << c.bar.maximum;
    }

    struct Apply {
        SliderRange bar;
        double fraction;
        int value;
    };
    // The value is the minimum plus the fraction of the range, rounded: 10 + 0.25 * 100 = 35, and
    // 50.5 becomes 51. Fractions outside 0 to 1 are clamped first. NaN and empty or inverted
    // ranges keep the old value, even one outside the range.
    const Apply applies[] = {
        { { 0, 100, 7 }, 0.25, 25 },
        { { 10, 110, 7 }, 0.25, 35 },
        { { 0, 100, 7 }, 0.505, 51 },
        { { 0, 100, 7 }, 1.5, 100 },
        { { 0, 100, 7 }, -1, 0 },
        { { 0, 100, 7 }, kNaN, 7 },
        { { 0, 0, 7 }, 0.5, 7 },
        { { 3, 2, 7 }, 0.5, 7 },
        { { 0, 3, 1 }, 1, 3 }, // a short bar is still moved
    };
    for (const Apply& a : applies) {
        SliderRange bars[2] = { a.bar, a.bar };
        const double hv[2] = { a.fraction, a.fraction };
        applySliderFractions(bars, hv);
        EXPECT_EQ(bars[0].value, a.value) << a.fraction;
        EXPECT_EQ(bars[1].value, a.value) << a.fraction;
    }
}

TEST(ScrollLayoutTest, ZoomTextRoundsAndNamesTheMode)
{
    struct Case {
        double scale;
        ZoomMode mode;
        const char* text;
    };
    // The scale is a factor, so 1.235 reads 124%. A fixed zoom gets no name after it, and a huge
    // scale stops at the largest int instead of overflowing.
    const Case cases[] = {
        { 1, ZoomMode::FixedZoom, "100%" },
        { 1.235, ZoomMode::FitPage, "124% (Page)" },
        { 0.5, ZoomMode::FitContents, "50% (Contents)" },
        { 0.1, ZoomMode::FixedZoom, "10%" },
        { 0.12499, ZoomMode::FixedZoom, "12%" },
        { 1e300, ZoomMode::FixedZoom, "2147483647%" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(zoomText(c.scale, c.mode, "Page", "Contents"), c.text) << c.scale;
}

TEST(ScrollLayoutTest, TypedZoomReadsOnlyFiniteNumbers)
{
    struct Case {
        const char* text;
        bool read;
        double percent;
    };
    // Spaces around the number and a single percent sign at the end are accepted. Spellings of NaN
    // and infinity, and numbers too large for a double, are refused.
    const Case cases[] = {
        { "150 %", true, 150 },
        { "150", true, 150 },
        { "  150% ", true, 150 },
        { "75.5%", true, 75.5 },
        { "1e2", true, 100 },
        { "-20", true, -20 }, // the layout bounds it
        { "abc", false, 0 },
        { "", false, 0 },
        { "%", false, 0 },
        { "150%%", false, 0 },
        { "% 150", false, 0 },
        { "12abc", false, 0 },
        { "nan", false, 0 },
        { "NaN %", false, 0 },
        { "inf", false, 0 },
        { "-inf%", false, 0 },
        { "1e999", false, 0 },
    };
    for (const Case& c : cases) {
        // The -1 shows that a refused text leaves the caller's value untouched.
        double percent = -1;
        EXPECT_EQ(readTypedZoom(QString::fromUtf8(c.text), &percent), c.read) << c.text;
        EXPECT_EQ(percent, c.read ? c.percent : -1) << c.text;
    }
    EXPECT_FALSE(readTypedZoom("150", nullptr));
}

} // namespace
