// The page size, its pixel size in the figure and the figure fitted to it.
#include <cmath>
#include <cstdint>
#include <limits>

#include "kernel/figure.h"
#include "props_fixture.h"

namespace {

// 21 by 14.85 is the size the new document already has, so setting it leaves forced_modified at 0
// and still raises the dirty bits. The marks are cleared before the second call so that its bits
// are its own.
TEST_F(PropsTest, PageSizeMarksOnlyWhenItChangesButAlwaysRaisesFormatBits)
{
    ASSERT_EQ(doc_set_page_size(doc.get(), 21.0, 14.85), 1);
    EXPECT_EQ(doc->forced_modified, 0);
    EXPECT_EQ(doc->dirty, 0x4008u);

    clear_marks();
    ASSERT_EQ(doc_set_page_size(doc.get(), 21.0, 29.7), 1);
    EXPECT_EQ(doc->forced_modified, 1);
    EXPECT_EQ(doc->dirty, 0x4008u);
    double w = 0;
    double h = 0;
    ASSERT_EQ(doc_get_page_size(doc.get(), &w, &h), 1);
    EXPECT_EQ(w, 21.0);
    EXPECT_EQ(h, 29.7);
    // The figure follows the new page: 793 by 1122 pixels, origin at the centre.
    EXPECT_EQ(doc->figure->view_width, 793);
    EXPECT_EQ(doc->figure->view_height, 1122);
    // The origin is half the pixel size, rounded down: 793 / 2 gives 396 and 1122 / 2 gives 561.
    EXPECT_EQ(doc->figure->screen_origin_x, 396);
    EXPECT_EQ(doc->figure->screen_origin_y, 561);
}

TEST_F(PropsTest, PixelSizeWithinAtAndBeyondThe32BitLimits)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The range check applies to the truncated value, so 2147483647.64 pixels still fit and
    // 2147483648.02 do not. Setting such a page succeeds all the same, because the size is held as
    // doubles and just the pixel query fails.
    struct Case {
        double width, height;
        int set;         // doc_set_page_size's answer
        int pixels;      // doc_get_page_size_pixels's answer
        int32_t pw, ph;
    };
    const Case cases[] = {
        {21.0, 14.85, 1, 1, 793, 561},
        {0.0, 0.0, 1, 1, 0, 0},
        {0.02, -0.02, 1, 1, 0, 0},                      // truncated toward zero
        {-21.0, 1.0, 1, 1, -793, 37},
        {56811736.71, 1.0, 1, 1, INT32_MAX, 37},        // 2147483647.64 pixels
        {1.0, -56811736.73, 1, 1, 37, INT32_MIN},       // -2147483648.39 pixels
        {56811736.72, 1.0, 1, 0, 0, 0},                 // 2147483648.02 pixels
        {1.0, -56811736.76, 1, 0, 0, 0},                // -2147483649.53 pixels
        {1e300, 1e300, 1, 0, 0, 0},
        {nan, 1.0, 0, 1, 793, 561},                     // refused: the size stays
        {1.0, INFINITY, 0, 1, 793, 561},
    };
    for (const Case& c : cases) {
        // A new document's figure is not fitted yet: fit it to A5 first.
        doc_set_page_size(doc.get(), 1.0, 1.0);
        // The detour through 1 by 1 makes this a real change. It also gives each case the same
        // starting size, as the document is shared by the whole loop.
        doc_set_page_size(doc.get(), 21.0, 14.85);
        EXPECT_EQ(doc_set_page_size(doc.get(), c.width, c.height), c.set) << c.width << " " << c.height;
        int32_t pw = 5;
        int32_t ph = 5;
        EXPECT_EQ(doc_get_page_size_pixels(doc.get(), &pw, &ph), c.pixels) << c.width << " " << c.height;
        // When one side is out of range both outputs are zeroed, although the other side, 37
        // pixels, would fit.
        EXPECT_EQ(pw, c.pw) << c.width << " " << c.height;
        EXPECT_EQ(ph, c.ph) << c.width << " " << c.height;
        // A page beyond the limits leaves the figure at the last size it took.
        if (c.pixels) {
            EXPECT_EQ(doc->figure->view_width, c.pw);
            EXPECT_EQ(doc->figure->view_height, c.ph);
        } else {
            EXPECT_EQ(doc->figure->view_width, 793);
            EXPECT_EQ(doc->figure->view_height, 561);
        }
    }
}

TEST_F(PropsTest, RefusedPageSizeRaisesNothing)
{
    clear_marks();
    // An accepted size raises the dirty bits even if nothing changes; a refused one must return
    // before that.
    EXPECT_EQ(doc_set_page_size(doc.get(), NAN, NAN), 0);
    EXPECT_EQ(doc->dirty, 0u);
    EXPECT_EQ(doc->forced_modified, 0);
}

TEST_F(PropsTest, PixelSizeFollowsFigureScale)
{
    // The scale is written directly and no size is set afterwards, so the query has to use the
    // figure's current scale: 21 * 10 and 14.85 * 20.
    doc->figure->px_per_unit_x = 10.0;
    doc->figure->px_per_unit_y = 20.0;
    int32_t pw = 0;
    int32_t ph = 0;
    ASSERT_EQ(doc_get_page_size_pixels(doc.get(), &pw, &ph), 1);
    EXPECT_EQ(pw, 210);
    EXPECT_EQ(ph, 297);
}

// The outputs start at 1 so that the zeroing shows.
TEST(PageSizeNull, ZeroedOutputsAndNoAnswer)
{
    double w = 1;
    double h = 1;
    EXPECT_EQ(doc_get_page_size(nullptr, &w, &h), 0);
    EXPECT_EQ(w, 0.0);
    EXPECT_EQ(h, 0.0);
    int32_t pw = 1;
    int32_t ph = 1;
    EXPECT_EQ(doc_get_page_size_pixels(nullptr, &pw, &ph), 0);
    EXPECT_EQ(pw, 0);
    EXPECT_EQ(ph, 0);
    EXPECT_EQ(doc_set_page_size(nullptr, 1, 1), 0);
    EXPECT_EQ(doc_update_figure_size(nullptr), 0);
}

TEST(PageSizeNull, MissingOutputZeroesTheOther)
{
    DocPtr doc(doc_create(DOC_PROFILE_PLAYER));
    double w = 1;
    // The document does have a width, but with one output missing the call gives no partial
    // answer.
    EXPECT_EQ(doc_get_page_size(doc.get(), &w, nullptr), 0);
    EXPECT_EQ(w, 0.0);
}

} // namespace
