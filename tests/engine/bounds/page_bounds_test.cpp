// The reach of a page's drawn content in page pixels: what each kind of
// object adds, which objects and layers add nothing, and the page's own
// corner that the box always holds.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "document/doc_properties.h"
#include "document/page_bounds.h"
#include "document/pages.h"
#include "kernel/constructors.h"
#include "kernel/figure.h"
#include "kernel/figure_bounds.h"
#include "kernel/figure_state.h"
#include "kernel/figure_view.h"
#include "kernel/polygon_constructors.h"
#include "kernel/setters.h"
#include "support/blank_document.h"

namespace {

// Lets the smart pointer release the document through doc_delete when the fixture goes away.
struct DocDeleter {
    void operator()(DocRecord* doc) const { doc_delete(doc); }
};
using DocPtr = std::unique_ptr<DocRecord, DocDeleter>;

// The -1 in each field tells an output that was not written from a real result of 0.
struct Bounds {
    double x1 = -1, y1 = -1, x2 = -1, y2 = -1;
};

// A creator's document with one page of the given layer flags (ids 1, 2...).
class PageBounds : public ::testing::Test {
protected:
    void SetUp() override
    {
        doc.reset(doc_create_blank(3));
        ASSERT_NE(doc, nullptr);
        ASSERT_EQ(doc_append_page(doc.get()), 1);
        // Layer 1 is shown and layer 2 is masked on the page. Each new layer is the last one, and
        // doc_layer_at counts from 1, so the layer count is its index.
        for (uint32_t flags : {0u, uint32_t(PAGE_LAYER_MASKED)}) {
            ASSERT_EQ(doc_add_layer(doc.get(), doc_layer_count(doc.get()), 0), 1);
            ASSERT_TRUE(page_append_layer(doc.get(), doc_layer_at(doc.get(), doc_layer_count(doc.get())), flags));
        }
        ASSERT_EQ(fig_get_origin(doc->figure, &ox, &oy), 1);
    }

    // An object counts for a layer only once it has been added to it, hence this helper for points
    // and on() for everything else.
    FigObject* point(double x, double y, int32_t layer = 1)
    {
        FigObject* p = obj_create_freepoint(doc->figure->objects, x, y);
        EXPECT_NE(p, nullptr);
        obj_add_layer(p, layer);
        return p;
    }
    FigObject* on(FigObject* obj, int32_t layer = 1)
    {
        EXPECT_NE(obj, nullptr);
        obj_add_layer(obj, layer);
        return obj;
    }

    Bounds layer(int32_t id)
    {
        Bounds b;
        EXPECT_EQ(fig_get_layer_bounds(doc->figure, id, &b.x1, &b.y1, &b.x2, &b.y2), 1);
        return b;
    }
    Bounds page()
    {
        Bounds b;
        EXPECT_EQ(doc_get_page_content_bounds(doc.get(), &b.x1, &b.y1, &b.x2, &b.y2), 1);
        return b;
    }
    // Figure units to page pixels: 37.8 per unit from the page centre, y down.
    double vx(double x) const { return ox + 37.8 * x; }
    // Because y is turned over, the largest figure y gives the smallest pixel y. In the expected
    // boxes the top, y1, therefore comes from the highest point.
    double vy(double y) const { return oy - 37.8 * y; }

    DocPtr doc;
    int32_t ox = 0, oy = 0;
};

void expect_bounds(const Bounds& b, double x1, double y1, double x2, double y2, const std::string& what)
{
    SCOPED_TRACE(what);
    EXPECT_NEAR(b.x1, x1, 1e-6);
    EXPECT_NEAR(b.y1, y1, 1e-6);
    EXPECT_NEAR(b.x2, x2, 1e-6);
    EXPECT_NEAR(b.y2, y2, 1e-6);
}

TEST_F(PageBounds, EachKindAddsItsDrawnForm)
{
    FigObject* a = point(1, 2);
    FigObject* b = point(3, -1);
    expect_bounds(layer(1), vx(1), vy(2), vx(3), vy(-1), "two points, y min below y max");

    // The line and the rays run beyond a and b without end, so counting them would widen the box.
    // It stays as the two points left it.
    on(obj_create_segment(doc->figure->objects, a, b));
    on(obj_create_line2pts(doc->figure->objects, a, b));
    on(obj_create_ray2pts(doc->figure->objects, b, a));
    expect_bounds(layer(1), vx(1), vy(2), vx(3), vy(-1), "a segment stays between its ends; lines and rays add nothing");

    // A circle of radius 5 around (1, 2) reaches out on all four sides.
    FigObject* rim = point(4, 6);
    // The rim point is 3 across and 4 up from the centre, so the radius is 5. The box goes from -4
    // to 6 in x and from -3 to 7 in y, well beyond the rim point itself.
    on(obj_create_circle2pts(doc->figure->objects, a, rim));
    expect_bounds(layer(1), vx(-4), vy(7), vx(6), vy(-3), "the whole circle");

    // Layer 2 is masked on the page, yet asking for that layer directly still gives its bounds.
    FigObject* far = point(-30, 1, 2);
    FigObject* corners[3] = {far, point(-29, 1, 2), point(-29.5, 4, 2)};
    on(obj_create_polygon(doc->figure->objects, 3, corners), 2);
    expect_bounds(layer(2), vx(-30), vy(4), vx(-29), vy(1), "a polygon off the page");
    // No object is on layer 3; the call still returns 1, with a box of zeros.
    expect_bounds(layer(3), 0, 0, 0, 0, "a layer without objects");
}

TEST_F(PageBounds, HiddenAndGhostObjectsAddNothingUnlessRevealed)
{
    point(1, 1);
    FigObject* hidden = point(8, -5);
    ASSERT_EQ(fig_set_object_masked(doc->figure, hidden, 1), 1);
    FigObject* ghost = point(-9, 5);
    ASSERT_EQ(fig_set_object_flags(doc->figure, ghost, 1, 0x4), 1);
    expect_bounds(layer(1), vx(1), vy(1), vx(1), vy(1), "hidden and ghost left out");
    // Revealing brings back the hidden point at (8, -5). The ghost at (-9, 5) stays out, so the
    // left and top edges do not move.
    doc->figure->revealed = 1;
    expect_bounds(layer(1), vx(1), vy(1), vx(8), vy(-5), "revealed hidden object");
}

TEST_F(PageBounds, PageHoldsItsCornerAndSkipsMaskedLayers)
{
    expect_bounds(page(), 0, 0, 0, 0, "an empty page");
    point(-1, -1);
    const double x = vx(-1), y = vy(-1);
    // The point must lie right of the page corner, or the box could not show that the corner is
    // held at 0.
    ASSERT_GT(x, 0);
    expect_bounds(page(), 0, 0, x, y, "a point inside the page widens from the corner");
    point(400, 300, 2);
    expect_bounds(page(), 0, 0, x, y, "the masked layer adds nothing");
    // This point lies beyond the left and top edges, so x1 and y1 go below 0 while the far corner
    // stays with the first point.
    point(-400, 200);
    expect_bounds(page(), vx(-400), vy(200), x, y, "content many page sizes away");

    // A null document, figure or output pointer gives 0, and no output may be written, not even
    // those whose pointers are valid.
    Bounds untouched;
    EXPECT_EQ(doc_get_page_content_bounds(nullptr, &untouched.x1, &untouched.y1, &untouched.x2, &untouched.y2), 0);
    EXPECT_EQ(doc_get_page_content_bounds(doc.get(), nullptr, &untouched.x1, &untouched.x2, &untouched.y2), 0);
    EXPECT_EQ(fig_get_layer_bounds(nullptr, 1, &untouched.x1, &untouched.y1, &untouched.x2, &untouched.y2), 0);
    expect_bounds(untouched, -1, -1, -1, -1, "missing arguments leave the outputs alone");
}

}  // namespace
