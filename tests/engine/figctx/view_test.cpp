// The host's view pixels against figure units: both directions, the
// rounding rule, the orientation of y, the zoom's limits and the pointer
// kept on its figure point when the view changes.
#include <gtest/gtest.h>

#include <cmath>

#include "document/doc_record.h"
#include "document/doc_view.h"
#include "kernel/figure.h"
#include "kernel/figure_settings.h"
#include "kernel/figure_view.h"
#include "kernel/screen.h"

namespace {

// Checks the mapping between view pixels and figure units, mostly against numbers worked out by
// hand. Going to the view, a coordinate is multiplied by the pixels per unit and the zoom, shifted
// by the origin and rounded; going back, the same steps are undone without rounding. The document
// entries reach this mapping through the record's figure. The zoom tests add the stored pointer,
// which is recorded as a figure point before the view changes, because that point is what the
// change holds on to.
struct FigureHolder {
    Figure* fig = fig_new();
    ~FigureHolder() { fig_free(&fig); }
};

struct ViewCase {
    double zoom;
    int32_t origin_x, origin_y;
    int32_t height;
    uint8_t y_down;
};

// The set takes in the smallest zoom accepted, origins outside the view and one case with y_down
// 0, where the height plays no part.
const ViewCase kViews[] = {
    {1.0, 0, 0, 600, 1},    {1.0, 400, 300, 600, 1}, {0.001, -50, 20, 480, 1},
    {2.5, 123, -77, 800, 1}, {37.0, 10, 10, 300, 1},  {0.75, 400, 300, 600, 0},
};
// Negative values tell rounding down from cutting off the fraction. 0.0131 lies close to a
// rounding edge: at zoom 1 it is 0.0131 * 37.8 = 0.495 pixels, just short of the half.
const double kPoints[][2] = {{0, 0}, {1, 1}, {-3.25, 7.5}, {12.34, -5.67}, {0.0131, -0.0131}, {-250, 180}};

// Writes the fields directly, so neither the zoom limit nor the pointer's shift of fig_set_zoom
// comes in; the pixels per unit stay as they are.
void apply(Figure* fig, const ViewCase& v)
{
    fig->zoom = v.zoom;
    fig->screen_origin_x = v.origin_x;
    fig->screen_origin_y = v.origin_y;
    fig->view_height = v.height;
    fig->y_down = v.y_down;
}

TEST(ViewTransform, RoundTripsStayWithinHalfAPixel)
{
    FigureHolder h;
    for (const ViewCase& v : kViews) {
        apply(h.fig, v);
        double s = v.zoom * 37.8;
        for (const auto& p : kPoints) {
            SCOPED_TRACE(testing::Message() << "zoom " << v.zoom << " point " << p[0] << "," << p[1]);
            int32_t vx = 0, vy = 0;
            ASSERT_EQ(fig_figure_to_view(h.fig, p[0], p[1], &vx, &vy), 1);
            double x = 0, y = 0;
            ASSERT_EQ(fig_view_to_figure(h.fig, vx, vy, &x, &y), 1);
            // The error is turned into pixels, since in units it grows as the zoom shrinks: at
            // 0.001 half a pixel is 0.5 / 0.0378, about 13.2 units. The 1e-9 leaves room for
            // floating-point error.
            EXPECT_LE(std::fabs(x - p[0]) * s, 0.5 + 1e-9);
            EXPECT_LE(std::fabs(y - p[1]) * s, 0.5 + 1e-9);
            int32_t again_x = 0, again_y = 0;
            ASSERT_EQ(fig_figure_to_view(h.fig, x, y, &again_x, &again_y), 1);
            EXPECT_EQ(again_x, vx);
            EXPECT_EQ(again_y, vy);
        }
    }
}

TEST(ViewTransform, FollowsTheFormulaOfEachAxis)
{
    // With y down, y is counted from the bottom of a 600-pixel view.
    FigureHolder h;
    apply(h.fig, {1.0, 400, 300, 600, 1});
    double x = 0, y = 0;
    ASSERT_EQ(fig_view_to_figure(h.fig, 437.8, 262.2, &x, &y), 1);
    EXPECT_NEAR(x, 1.0, 1e-12);
    EXPECT_NEAR(y, (600 - 262.2 - 300) / 37.8, 1e-12);
    h.fig->y_down = 0;
    // With y_down 0 the height drops out: (337.8 - 300) / 37.8 = 1. A null output is allowed and
    // skipped.
    ASSERT_EQ(fig_view_to_figure(h.fig, 400, 337.8, nullptr, &y), 1);
    EXPECT_NEAR(y, 1.0, 1e-12);
}

TEST(ViewTransform, RoundsHalfUpToWholePixels)
{
    FigureHolder h;
    apply(h.fig, {1.0, 0, 0, 100, 0});
    h.fig->px_per_unit_x = 1.0;
    h.fig->px_per_unit_y = 1.0;
    // The pixel is floor(value + 0.5), so halves go up on both sides of zero: -10.5 gives
    // floor(-10) = -10, and -10.51 gives floor(-10.01) = -11.
    const struct {
        double figure;
        int32_t pixel;
    } cases[] = {{10.5, 11}, {-10.5, -10}, {10.49, 10}, {-10.51, -11}, {0.5, 1}, {-0.5, 0}};
    for (const auto& c : cases) {
        int32_t vx = 0, vy = 0;
        ASSERT_EQ(fig_figure_to_view(h.fig, c.figure, c.figure, &vx, &vy), 1);
        EXPECT_EQ(vx, c.pixel) << c.figure;
        EXPECT_EQ(vy, c.pixel) << c.figure;
        h.fig->y_down = 1;
        ASSERT_EQ(fig_figure_to_view(h.fig, c.figure, c.figure, nullptr, &vy), 1);
        // Rounding comes before the flip: 10.5 gives 100 - 11 = 89, while rounding 89.5 after it
        // would give 90.
        EXPECT_EQ(vy, 100 - c.pixel) << c.figure;
        h.fig->y_down = 0;
    }
}

TEST(ViewTransform, FigureYUpIsViewYUpWhenYDown)
{
    FigureHolder h;
    apply(h.fig, {1.0, 400, 300, 600, 1});
    int32_t low = 0, high = 0;
    ASSERT_EQ(fig_figure_to_view(h.fig, 0, 0, nullptr, &low), 1);
    ASSERT_EQ(fig_figure_to_view(h.fig, 0, 1, nullptr, &high), 1);
    EXPECT_LT(high, low) << "(0, 1) lies above (0, 0)";
    h.fig->y_down = 0;
    ASSERT_EQ(fig_figure_to_view(h.fig, 0, 0, nullptr, &low), 1);
    ASSERT_EQ(fig_figure_to_view(h.fig, 0, 1, nullptr, &high), 1);
    EXPECT_GT(high, low);
}

TEST(ViewTransform, RefusesWithoutScaleOrBeyondThePixelRange)
{
    FigureHolder h;
    // The 7s are marks: x, vx and vy are found unchanged at the end, so a refused call leaves them
    // alone.
    int32_t vx = 7, vy = 7;
    double x = 7, y = 7;
    h.fig->px_per_unit_y = 0.0;
    EXPECT_EQ(fig_view_to_figure(h.fig, 1, 1, &x, &y), 0);
    EXPECT_EQ(fig_figure_to_view(h.fig, 1, 1, &vx, &vy), 0);
    h.fig->px_per_unit_y = 37.8;
    h.fig->zoom = 0.0;
    EXPECT_EQ(fig_view_to_figure(h.fig, 1, 1, &x, &y), 0);
    h.fig->zoom = 1.0;
    EXPECT_EQ(fig_figure_to_view(h.fig, 1e12, 0, &vx, &vy), 0);
    EXPECT_EQ(fig_figure_to_view(h.fig, std::nan(""), 0, &vx, &vy), 0);
    EXPECT_EQ(fig_view_to_figure(nullptr, 1, 1, &x, &y), 0);
    EXPECT_EQ(x, 7.0);
    EXPECT_EQ(vx, 7);
    EXPECT_EQ(vy, 7);
}

TEST(ViewTransform, DocumentEntriesUseItsFigure)
{
    FigureHolder h;
    apply(h.fig, {2.0, 100, 50, 400, 1});
    DocRecord doc = {};
    doc.figure = h.fig;
    int32_t vx = 0, vy = 0;
    ASSERT_EQ(doc_figure_to_view(&doc, 1.0, 1.0, &vx, &vy), 1);
    EXPECT_EQ(vx, 176);  // floor(75.6 + 100 + 0.5)
    EXPECT_EQ(vy, 274);  // 400 − floor(75.6 + 50 + 0.5)
    double x = 0, y = 0;
    ASSERT_EQ(doc_view_to_figure(&doc, vx, vy, &x, &y), 1);
    // Not 1, because the pixel was rounded from 175.6 to 176, which is 76 pixels from the origin
    // at 75.6 per unit.
    EXPECT_NEAR(x, 76.0 / 75.6, 1e-12);
    int32_t px = 0, py = 0;
    ASSERT_EQ(doc_scale_to_pixels(&doc, 1.0, -0.5, &px, &py), 1);
    EXPECT_EQ(px, 38) << "the zoom is not applied";
    EXPECT_EQ(py, -19);
    ASSERT_EQ(doc_set_view_scale(&doc, 1.5), 1);
    EXPECT_EQ(h.fig->view_scale, 1.5);

    DocRecord empty = {};
    EXPECT_EQ(doc_figure_to_view(&empty, 1, 1, &vx, &vy), 0);
    EXPECT_EQ(doc_view_to_figure(nullptr, 1, 1, &x, &y), 0);
    EXPECT_EQ(doc_scale_to_pixels(&empty, 1, 1, &px, &py), 0);
    EXPECT_EQ(doc_set_view_scale(&empty, 2.0), 0);
}

TEST(Zoom, RefusedBelowOneThousandth)
{
    FigureHolder h;
    const struct {
        double zoom;
        int accepted;
    } cases[] = {{0.0005, 0}, {0.001, 1}, {0.0, 0}, {-2.0, 0}, {std::nan(""), 0}, {INFINITY, 0}, {40.0, 1}};
    for (const auto& c : cases) {
        // Put back each time, so a refusal shows as an unchanged 3.0 instead of the zoom of an
        // earlier case.
        h.fig->zoom = 3.0;
        EXPECT_EQ(fig_set_zoom(h.fig, c.zoom), c.accepted) << c.zoom;
        double zoom = 0;
        ASSERT_EQ(fig_get_zoom(h.fig, &zoom), 1);
        EXPECT_EQ(zoom, c.accepted ? c.zoom : 3.0) << c.zoom;
    }
}

// The pointer was last seen at the given screen position, which the move
// handler recorded as a figure point.
void place_pointer(Figure* fig, double x, double y)
{
    fig->pointer.inView = 1;
    fig->pointer.x = x;
    fig->pointer.y = y;
    double px, py;
    // px and py are not used; the call is made for the figure point it records. A failed ASSERT
    // leaves only this function, not the test that called it.
    ASSERT_EQ(fig_pointer_to_plane(&px, x, y, 1, fig, &py), 1);
}

TEST(Zoom, PointerStaysOnItsFigurePoint)
{
    FigureHolder h;
    fig_set_origin(h.fig, 200, 150);
    place_pointer(h.fig, 283.0, 91.0);
    Vec2 before;
    ASSERT_EQ(fig_screen_point_to_world(h.fig->pointer.x, h.fig->pointer.y, h.fig, &before), 1);

    ASSERT_EQ(fig_set_zoom(h.fig, 2.5), 1);
    Vec2 after;
    ASSERT_EQ(fig_screen_point_to_world(h.fig->pointer.x, h.fig->pointer.y, h.fig, &after), 1);
    EXPECT_NEAR(after.x, before.x, 1e-9);
    EXPECT_NEAR(after.y, before.y, 1e-9);
    EXPECT_NE(h.fig->pointer.x, 283.0) << "the pointer moved with the view";

    // Still measured against the point taken before the first change, so any drift of the two
    // changes would add up.
    ASSERT_EQ(fig_set_origin(h.fig, -40, 500), 1);
    ASSERT_EQ(fig_screen_point_to_world(h.fig->pointer.x, h.fig->pointer.y, h.fig, &after), 1);
    EXPECT_NEAR(after.x, before.x, 1e-9);
    EXPECT_NEAR(after.y, before.y, 1e-9);
    EXPECT_NEAR(h.fig->last_pointer_x, before.x, 1e-9) << "the figure point is recorded again";

    // Outside the view the stored pointer is left alone.
    h.fig->pointer.inView = 0;
    double x = h.fig->pointer.x;
    ASSERT_EQ(fig_set_zoom(h.fig, 0.5), 1);
    EXPECT_EQ(h.fig->pointer.x, x);
}

TEST(ViewSettings, GettersAnswerTheFigure)
{
    FigureHolder h;
    fig_set_origin(h.fig, 12, -34);
    int32_t ox = 0, oy = 0;
    ASSERT_EQ(fig_get_origin(h.fig, &ox, &oy), 1);
    EXPECT_EQ(ox, 12);
    EXPECT_EQ(oy, -34);
    double px = 0, py = 0;
    ASSERT_EQ(fig_get_pixels_per_unit(h.fig, &px, &py), 1);
    EXPECT_EQ(px, 37.8);
    EXPECT_EQ(py, 37.8);
    // Starts as a non-null pointer, never followed, so the null below must have been written by
    // the call.
    DocRecord* doc = reinterpret_cast<DocRecord*>(&ox);
    ASSERT_EQ(fig_get_document(&doc, h.fig), 1);
    EXPECT_EQ(doc, nullptr) << "a figure made alone has no document";
    EXPECT_EQ(fig_get_zoom(nullptr, &px), 0);
    EXPECT_EQ(fig_get_document(nullptr, h.fig), 0);
}

}  // namespace
