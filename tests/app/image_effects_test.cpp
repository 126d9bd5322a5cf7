// The blur and the drop shadow of page snapshots.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include "ui/window/image_operations.h"

namespace {

// Neighbouring pixels differ, so a blur has something to change. The red value wraps at 256:
// column 7 gets 280 & 0xff = 24. Alpha is 90 where x + y is divisible by 3, as at (1, 2), and 255
// elsewhere.
QImage pattern()
{
    QImage image(9, 7, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgba((x * 40) & 0xff, (y * 50) & 0xff, 120, (x + y) % 3 ? 255 : 90));
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// With alphaOnly set, byte 3 of each pixel is left out, which is alpha on a little-endian machine,
// so the question becomes whether the colours are equal. Both images must have four bytes per
// pixel.
bool sameBytes(const QImage& a, const QImage& b, bool alphaOnly)
{
    if (a.size() != b.size())
        return false;
    for (int y = 0; y < a.height(); ++y) {
        const uchar* p = a.constScanLine(y);
        const uchar* q = b.constScanLine(y);
        for (int i = 0; i < a.width() * 4; ++i)
            if ((!alphaOnly || i % 4 != 3) && p[i] != q[i])
                return false;
    }
    return true;
}

} // namespace

TEST(ImageEffects, BlurStrengthIsClampedAndTheFullStrengthLeavesThePictureAlone)
{
    const QImage source = pattern();
    const QRect all = source.rect();
    // Strengths are held between 1 and 16, so 0 acts as 1 and 20 as 16.
    EXPECT_EQ(blurImage(source, all, 0, false), blurImage(source, all, 1, false));
    EXPECT_EQ(blurImage(source, all, 20, false), blurImage(source, all, 16, false));
    EXPECT_EQ(blurImage(source, all, 16, false), source);
    EXPECT_NE(blurImage(source, all, 4, false), source);

    // Outside the area nothing moves; an area off the image changes nothing.
    const QImage part = blurImage(source, QRect(2, 2, 4, 3), 3, false);
    // The area covers columns 2 to 5 and rows 2 to 4, so both corners checked here lie outside it.
    EXPECT_EQ(part.pixel(0, 0), source.pixel(0, 0));
    EXPECT_EQ(part.pixel(8, 6), source.pixel(8, 6));
    EXPECT_EQ(blurImage(source, QRect(50, 50, 5, 5), 3, false), source);
}

TEST(ImageEffects, AnAlphaOnlyBlurKeepsTheColourBytes)
{
    const QImage source = pattern();
    const QImage blurred = blurImage(source, source.rect(), 3, true);
    EXPECT_TRUE(sameBytes(blurred, source, true));
    // Comparing all four bytes must now find a difference, which shows that the alpha did change.
    EXPECT_FALSE(sameBytes(blurred, source, false));
}

TEST(ImageEffects, AUniformPictureStaysUniformAndOneLineFollowsTheRule)
{
    QImage flat(6, 5, QImage::Format_ARGB32_Premultiplied);
    flat.fill(qRgba(10, 20, 30, 255));
    EXPECT_EQ(blurImage(flat, flat.rect(), 5, false), flat);

    // One row 0, 160: the rows pass gives 0 + (160·16 − 0)·8/16 = 1280 → 80,
    // and the way back then runs from 80 to 0 + (0 − 1280)·8/16 → 40.
    QImage row(2, 1, QImage::Format_ARGB32_Premultiplied);
    row.setPixel(0, 0, qRgba(0, 0, 0, 0));
    row.setPixel(1, 0, qRgba(0, 0, 0, 160));
    const QImage out = blurImage(row, row.rect(), 8, true);
    EXPECT_EQ(qAlpha(out.pixel(1, 0)), 80);
    EXPECT_EQ(qAlpha(out.pixel(0, 0)), 40);
}

TEST(ImageEffects, ADropShadowLiesBelowRightAndBlack)
{
    QImage square(20, 20, QImage::Format_ARGB32);
    square.fill(QColor(255, 0, 0));
    const QImage shadowed = addDropShadow(square, 10);
    // The picture grows by the shadow's size in both directions: 20 + 10 = 30.
    ASSERT_EQ(shadowed.size(), QSize(30, 30));
    EXPECT_EQ(shadowed.pixelColor(5, 5), QColor(255, 0, 0));
    // The square ends at column and row 19, so whatever shows at (22, 22) comes from the shadow.
    const QColor below = shadowed.pixelColor(22, 22);
    EXPECT_EQ(below.rgb() & 0xffffff, 0u);
    EXPECT_GT(below.alpha(), 100);
    EXPECT_LT(shadowed.pixelColor(29, 0).alpha(), 40); // far from the shifted square: faint
    // A size of 0 is treated as 1.
    EXPECT_EQ(addDropShadow(square, 0).size(), addDropShadow(square, 1).size());
    EXPECT_EQ(addDropShadow(square, 0), addDropShadow(square, 1));
}
