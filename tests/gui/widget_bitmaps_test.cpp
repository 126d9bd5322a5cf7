// The calculator, slider and display images as the renderer uses them: each
// is stretched over one quad of a fixed shape, so what matters is the shape
// of its opaque part, where its switch knob sits, and that the slider's bars
// wrap without a seam under their repeating texture coordinates.
#include <gtest/gtest.h>

#include <QImage>
#include <QString>

namespace {

QImage load(const char* name)
{
    return QImage(QString(VKD_RESOURCE_DIR) + "/bitmaps/" + name + ".png").convertToFormat(QImage::Format_ARGB32);
}

int alpha_at(const QImage& image, int x, int y)
{
    return qAlpha(image.pixel(x, y));
}

TEST(WidgetBitmaps, FacesAreOpaqueInsideWithClearCorners)
{
    // Keys, buttons and thumbs are rounded: a clear corner shows the body
    // or the page behind, and a clear outer ring keeps filtering from
    // cutting the face at the quad's edge.
    const char* const faces[] = {
        "calculator/key_red_up",       "calculator/key_green_up",     "calculator/key_blue_up",
        "calculator/key_orange_up",    "calculator/key_brown_up",     "calculator/key_grey_up",
        "calculator/key_red_down",     "calculator/key_green_down",   "calculator/key_blue_down",
        "calculator/key_orange_down",  "calculator/key_brown_down",   "calculator/key_grey_down",
        "calculator/body",             "calculator/body_2nd",         "calculator/form1",
        "calculator/form2",            "calculator/form1_2nd",        "calculator/form2_2nd",
        "calculator/close",            "calculator/adjust_precision", "calculator/adjust_precision_down",
        "slider/thumb_v",              "slider/thumb_h",              "slider/thumb_hilited_v",
        "slider/thumb_hilited_h",      "noise"};
    for (const char* name : faces) {
        const QImage image = load(name);
        ASSERT_FALSE(image.isNull()) << name;
        const int w = image.width(), h = image.height();
        for (int x = 0; x < w; ++x) {
            EXPECT_EQ(alpha_at(image, x, 0), 0) << name << " top row at " << x;
            EXPECT_EQ(alpha_at(image, x, h - 1), 0) << name << " bottom row at " << x;
        }
        for (int y = 0; y < h; ++y) {
            EXPECT_EQ(alpha_at(image, 0, y), 0) << name << " left column at " << y;
            EXPECT_EQ(alpha_at(image, w - 1, y), 0) << name << " right column at " << y;
        }
        // Just inside the ring the corner is still clear, the edges' middles not.
        EXPECT_LT(alpha_at(image, 1, 1), 128) << name;
        EXPECT_LT(alpha_at(image, w - 2, h - 2), 128) << name;
        EXPECT_EQ(alpha_at(image, w / 2, h / 2), 255) << name;
        EXPECT_EQ(alpha_at(image, w / 2, 2), 255) << name;
        EXPECT_EQ(alpha_at(image, 3, h / 2), 255) << name;
    }
}

TEST(WidgetBitmaps, ShapesMatchTheAreasTheyAreStretchedOver)
{
    // Keys are 0.9 by 0.6 units; a thumb is 0.3 along its bar and 0.35
    // across, standing upright on a horizontal slider and lying on a
    // vertical one.
    const struct {
        const char* name;
        double width_over_height;
    } shapes[] = {
        {"calculator/key_blue_up", 0.9 / 0.6}, {"calculator/key_grey_down", 0.9 / 0.6},
        {"calculator/close", 1.0},            {"calculator/adjust_precision", 1.0},
        {"calculator/form1", 0.815 / 0.5},    {"slider/thumb_v", 0.3 / 0.35},
        {"slider/thumb_h", 0.35 / 0.3},       {"slider/thumb_hilited_v", 0.3 / 0.35},
    };
    for (const auto& shape : shapes) {
        const QImage image = load(shape.name);
        ASSERT_FALSE(image.isNull()) << shape.name;
        EXPECT_NEAR(double(image.width()) / image.height(), shape.width_over_height, 0.02) << shape.name;
    }
}

// The lightness of the switch image on its middle row at a fraction of its
// width.
int lightness_at(const QImage& image, double fraction)
{
    const QRgb p = image.pixel(int(fraction * image.width()), image.height() / 2);
    return qRed(p) + qGreen(p) + qBlue(p);
}

TEST(WidgetBitmaps, SwitchKnobSitsOppositeItsLabel)
{
    // form1 is the switch turned on, labelled at its left, so the knob is at
    // the right; form2 the reverse.
    for (const char* on : {"calculator/form1", "calculator/form1_2nd"}) {
        const QImage image = load(on);
        EXPECT_GT(lightness_at(image, 0.8), lightness_at(image, 0.2) + 60) << on;
    }
    for (const char* off : {"calculator/form2", "calculator/form2_2nd"}) {
        const QImage image = load(off);
        EXPECT_GT(lightness_at(image, 0.2), lightness_at(image, 0.8) + 60) << off;
    }
}

TEST(WidgetBitmaps, BarsAreGreyAndWrapWithoutASeam)
{
    // The bar is tinted by the pen colour and drawn with repeat on in both
    // directions: it must be grey, constant along its length, and equal on
    // its two long edges, which filtering blends across the wrap.
    const QImage left = load("slider/bar_left"), top = load("slider/bar_top");
    ASSERT_FALSE(left.isNull());
    ASSERT_FALSE(top.isNull());
    ASSERT_EQ(left.width(), top.height());
    ASSERT_EQ(left.height(), top.width());
    EXPECT_GT(left.width(), left.height());
    for (int along = 0; along < left.width(); ++along)
        for (int across = 0; across < left.height(); ++across) {
            const QRgb p = left.pixel(along, across);
            EXPECT_EQ(p, left.pixel(0, across)) << "bar_left changes along its length at " << along;
            EXPECT_EQ(p, top.pixel(across, along)) << "bar_top is not bar_left turned at " << along << "," << across;
            EXPECT_TRUE(qRed(p) == qGreen(p) && qGreen(p) == qBlue(p)) << "bar_left is tinted at row " << across;
        }
    EXPECT_EQ(left.pixel(0, 0), left.pixel(0, left.height() - 1));
    EXPECT_GT(alpha_at(left, 0, left.height() / 2), 0);
}

}  // namespace
