/*
 * Checks the arithmetic that places a page in its widget: the zoom and its bounds, the mapping
 * between page and view coordinates, fitting to the window, size hints and resizing. Each test
 * fills a plain ViewGeometry and calls free functions on it; setZoom, zoomToFit and resizeGL also
 * change the geometry they are given, so the order of calls counts. Expected values are worked out
 * by hand from margins, sizes and zoom.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ui/view/view_geometry.h"

namespace {

const double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(ViewGeometryTest, SetZoomBoundsByProfileAndRefusesWhatCannotScale)
{
    struct Case {
        double requested;
        bool player;
        bool unbounded;
        double stored;
    };
    // The lower bound is 0.1 and the upper one 2, or 20 for the player, so 5 is stored as 2 or as
    // 5. Unbounded zoom lifts both limits but still needs a finite number above 0.
    const Case cases[] = {
        { 0.05, false, false, 0.1 },
        { 5, false, false, 2 },
        { 5, true, false, 5 },
        { 25, true, false, 20 },
        { 1.5, false, false, 1.5 },
        { -1, false, false, 0.1 },
        { kInf, false, false, 2 },
        { -kInf, true, false, 0.1 },
        { 0.05, false, true, 0.05 },
        { 25, false, true, 25 },
        { 1000, true, true, 1000 },
        // Refused: the zoom stays at the 0.7 it started with.
        { kNaN, false, false, 0.7 },
        { kNaN, false, true, 0.7 },
        { 0, false, true, 0.7 },
        { -3, false, true, 0.7 },
        { kInf, false, true, 0.7 },
    };
    for (const Case& c : cases) {
        ViewGeometry g;
        // 0.7 lies within the bounds and is no clamping result, so finding it afterwards means the
        // request was refused.
        g.zoom = 0.7;
        g.playerProfile = c.player;
        g.unboundedZoom = c.unbounded;
        EXPECT_EQ(setZoom(g, c.requested), c.stored) << c.requested << " player " << c.player << " unbounded " << c.unbounded;
        EXPECT_EQ(g.zoom, c.stored) << c.requested;
    }
    ViewGeometry player;
    player.playerProfile = true;
    EXPECT_EQ(minimumZoom(player), 0.1);
    EXPECT_EQ(maximumZoom(player), 20);
    EXPECT_EQ(maximumZoom(ViewGeometry()), 2);
}

TEST(ViewGeometryTest, ViewToPageInvertsPageToViewInBothOrientations)
{
    for (bool rtl : { false, true }) {
        ViewGeometry g;
        g.rightToLeft = rtl;
        g.leadingMargin = 30;
        g.trailingMargin = 10;
        g.topMargin = 20;
        g.bottomMargin = 5;
        g.widgetWidth = 800;
        g.widgetHeight = 600;
        g.pageWidth = 400;
        g.pageHeight = 300;
        g.zoom = 1.5;
        // The leading margin sits on the screen's right in a right-to-left
        // document, which moves the page centre left of the plain centre.
        EXPECT_EQ(leftMargin(g), rtl ? 10 : 30);
        EXPECT_EQ(rightMargin(g), rtl ? 30 : 10);
        // Left to right, the centre is 30 + (800 - 40) / 2 = 410 across and 20 + (600 - 25) / 2 =
        // 307.5 down. Right to left the 10 comes first, giving 390.
        EXPECT_EQ(pageToView(g, 200, 150), QPointF(rtl ? 390 : 410, 307.5));
        // The page's corner lies half a page times the zoom from that centre: 410 - 200 * 1.5 =
        // 110 and 307.5 - 150 * 1.5 = 82.5.
        EXPECT_EQ(pageToView(g, 0, 0), QPointF(rtl ? 90 : 110, 82.5));
        // Some points lie outside the page on purpose: the mapping must not clamp, or the way back
        // would miss them.
        const QPointF points[] = { { 0, 0 }, { 400, 300 }, { 123.25, -40.5 }, { -1000, 2000 }, { 0.1, 299.9 } };
        for (const QPointF& p : points) {
            const QPointF view = pageToView(g, p.x(), p.y());
            const QPointF back = viewToPage(g, view.x(), view.y());
            EXPECT_NEAR(back.x(), p.x(), 1e-9) << rtl;
            EXPECT_NEAR(back.y(), p.y(), 1e-9) << rtl;
            // The same numbers now count as view coordinates, which checks the inversion in the
            // other order too.
            const QPointF page = viewToPage(g, p.x(), p.y());
            const QPointF again = pageToView(g, page.x(), page.y());
            EXPECT_NEAR(again.x(), p.x(), 1e-9) << rtl;
            EXPECT_NEAR(again.y(), p.y(), 1e-9) << rtl;
        }
    }
}

TEST(ViewGeometryTest, ZoomToFitTakesTheSmallerRatioOfTheSpaceBetweenTheMargins)
{
    struct Case {
        const char* what;
        int w, h;
        int pw, ph;
        double leading, trailing;
        bool player, unbounded;
        double fit;
    };
    // In the truncated case 1000 - 10.6 - 9.7 = 979.7 becomes 979 before the division by 500. A
    // page side of 0 sets no limit, even when its margin leaves negative room. An empty window
    // would give a ratio of 0, which unbounded zoom refuses, so the starting zoom of 1 stays.
    const Case cases[] = {
        { "narrow window fits the width", 300, 800, 600, 400, 0, 0, false, false, 0.5 },
        { "wide window fits the height", 1600, 500, 600, 400, 0, 0, false, false, 1.25 },
        { "available width truncated", 1000, 2000, 500, 500, 10.6, 9.7, false, false, 979.0 / 500 },
        { "player bound", 8000, 8000, 100, 100, 0, 0, true, false, 20 },
        { "editor bound", 8000, 8000, 100, 100, 0, 0, false, false, 2 },
        { "below the minimum", 20, 20, 600, 400, 0, 0, false, false, 0.1 },
        { "unbounded keeps a large fit", 8000, 8000, 100, 100, 0, 0, false, true, 80 },
        { "width 0 does not limit", 800, 150, 0, 300, 0, 0, false, false, 0.5 },
        { "width 0 behind its margin", 5, 150, 0, 300, 10, 0, false, false, 0.5 },
        { "unbounded empty window keeps the zoom", 0, 0, 600, 400, 0, 0, false, true, 1 },
    };
    for (const Case& c : cases) {
        ViewGeometry g;
        g.pageWidth = c.pw;
        g.pageHeight = c.ph;
        g.leadingMargin = c.leading;
        g.trailingMargin = c.trailing;
        g.playerProfile = c.player;
        g.unboundedZoom = c.unbounded;
        EXPECT_DOUBLE_EQ(zoomToFit(g, c.w, c.h), c.fit) << c.what;
        EXPECT_DOUBLE_EQ(g.zoom, c.fit) << c.what;
    }
}

TEST(ViewGeometryTest, UnreadablePageSizeHintsFiftyAndKeepsAFiniteZoom)
{
    for (bool unbounded : { false, true }) {
        ViewGeometry g; // 0 x 0: what an unreadable page size counts as
        g.unboundedZoom = unbounded;
        g.leadingMargin = 7;
        EXPECT_EQ(sizeHint(g), QSize(50, 50));
        EXPECT_EQ(minimumSizeHint(g), QSize(50, 50));
        // No side limits the fit, yet the result is the ordinary maximum of 2 even with unbounded
        // zoom, never infinity.
        EXPECT_EQ(zoomToFit(g, 800, 600), 2) << unbounded;
        // Back to 1, so that the 2 expected next can't be left over from the call before.
        g.zoom = 1;
        EXPECT_EQ(zoomToFit(g, 7, 0), 2) << unbounded; // 0 / 0 on both axes
        EXPECT_TRUE(std::isfinite(resizeGL(g, 0, 0)));
        // The page centre is the origin.
        g.widgetWidth = 107;
        g.widgetHeight = 40;
        // Across, the centre is 7 + (107 - 7) / 2 = 57; down, it is 40 / 2 = 20.
        EXPECT_EQ(viewToPage(g, 57, 20), QPointF(0, 0));
    }
    ViewGeometry g;
    g.pageWidth = 500;
    g.pageHeight = 300;
    g.leadingMargin = 10.6;
    g.trailingMargin = 9.7;
    g.topMargin = 2.5;
    g.bottomMargin = 2.4;
    // The fraction is cut from the sum, not from each margin: 500 + 10.6 + 9.7 = 520.3 gives 520,
    // where margins cut singly would give 519.
    EXPECT_EQ(sizeHint(g), QSize(520, 304));
}

TEST(ViewGeometryTest, ResizeFitsInFitToWindowAndReclampsOtherwise)
{
    ViewGeometry g;
    g.pageWidth = 400;
    g.pageHeight = 200;
    // The width decides: 300 / 400 = 0.75 is less than 600 / 200 = 3.
    EXPECT_EQ(resizeGL(g, 300, 600), 0.75);
    EXPECT_EQ(g.widgetWidth, 300);
    EXPECT_EQ(g.widgetHeight, 600);
    g.fitToWindow = false;
    // Lifting the bounds for a moment stores a 7 that the ordinary limits would not admit, so the
    // next resize has something to clamp.
    g.unboundedZoom = true;
    setZoom(g, 7);
    g.unboundedZoom = false;
    // Fitting would give 50 / 400 = 0.125; the 2 shows that the stored 7 was only clamped.
    EXPECT_EQ(resizeGL(g, 50, 60), 2);
    EXPECT_EQ(g.widgetWidth, 50);
    EXPECT_EQ(g.widgetHeight, 60);
}

} // namespace
