/*
 * Renders, greys, joins, blurs and shadows images, working on copies so that the caller's image is
 * left unchanged. Pixel work first converts to a 32-bit format, because the loops address four
 * bytes per pixel. The drop shadow is built on the blur: it spreads only the alpha of a shifted
 * copy, paints that black and lays the image on top.
 */
#include "image_operations.h"

#include <QPainter>
#include <QSvgRenderer>

#include <algorithm>

QImage renderSvgImage(const QString& file, int width, int height)
{
    QSvgRenderer renderer(file);
    // A file that fails to load has no positive size here, so a side derived from it becomes 0 and
    // the size check below returns a null image.
    const QSize natural = renderer.defaultSize();
    const int w0 = natural.width(), h0 = natural.height();
    // The product is taken as an integer, the quotient in floating point and
    // truncated, so a 100 × 50 drawing asked 64 wide comes out 32 high.
    if (width != 0 && height == 0)
        height = w0 > 0 ? int(double(width * h0) / w0) : 0;
    else if (width == 0 && height != 0)
        width = h0 > 0 ? int(double(w0 * height) / h0) : 0;
    else if (width == 0 && height == 0) {
        width = w0;
        height = h0;
    }
    if (width <= 0 || height <= 0)
        return QImage();
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(qRgba(255, 255, 255, 0));
    if (renderer.isValid()) {
        QPainter painter(&image);
        renderer.render(&painter, QRectF(0, 0, width, height));
    }
    return image;
}

QImage grayedImage(const QImage& image)
{
    if (image.isNull())
        return QImage();
    QImage work = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < work.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(work.scanLine(y));
        for (int x = 0; x < work.width(); ++x) {
            const QRgb pixel = line[x];
            const int alpha = qAlpha(pixel);
            if (alpha == 0)
                continue;
            // White is caught at any visible alpha, so half-transparent white vanishes as well.
            if ((pixel & 0x00ffffffu) == 0x00ffffffu) {
                line[x] = qRgba(255, 255, 255, 0);
                continue;
            }
            const int v = std::max({qRed(pixel), qGreen(pixel), qBlue(pixel)});
            // Integer division comes first, lifting the value about two thirds of the way to
            // white: v = 100 gives 155 / 3 = 51, then 100 + 102 = 202; black gives 170.
            const int grey = v + (255 - v) / 3 * 2;
            line[x] = qRgba(grey, grey, grey, alpha);
        }
    }
    return work.format() == image.format() ? work : work.convertToFormat(image.format());
}

// A 10 × 20 and a 30 × 5 image give 40 × 20 side by side and 30 × 25 stacked. Source mode copies
// pixels with their alpha instead of blending them.
QImage joinImages(const QImage& first, const QImage& second, int orientation)
{
    const bool sideBySide = orientation == 1;
    const int width = sideBySide ? first.width() + second.width() : std::max(first.width(), second.width());
    const int height = sideBySide ? std::max(first.height(), second.height()) : first.height() + second.height();
    if (width <= 0 || height <= 0)
        return QImage();
    QImage joined(width, height, QImage::Format_ARGB32);
    joined.fill(Qt::transparent);
    QPainter painter(&joined);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(0, 0, first);
    painter.drawImage(sideBySide ? first.width() : 0, sideBySide ? 0 : first.height(), second);
    return joined;
}

namespace {

// One pass of the blur along a line of pixels: count pixels from first,
// step bytes apart.
inline void blurLine(uchar* first, int count, int step, int strength, int channelFirst, int channelLast)
{
    // A running average with four fractional bits. Each pixel pulls it by strength / 16 of the
    // difference, so a higher strength blurs less and 16 changes nothing. At strength 4, a 0
    // followed by two 255s becomes 0, 63, 111. The average stays between values already seen, so
    // it fits a byte.
    int accumulator[4];
    for (int c = channelFirst; c <= channelLast; ++c)
        accumulator[c] = first[c] << 4;
    uchar* pixel = first;
    for (int i = 1; i < count; ++i) {
        pixel += step;
        for (int c = channelFirst; c <= channelLast; ++c) {
            accumulator[c] += ((pixel[c] << 4) - accumulator[c]) * strength / 16;
            pixel[c] = uchar(accumulator[c] >> 4);
        }
    }
}

} // namespace

QImage blurImage(const QImage& image, const QRect& area, int strength, bool alphaOnly)
{
    QImage result = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QRect box = area.intersected(result.rect());
    if (box.isEmpty())
        return result;
    strength = qBound(1, strength, 16);
    // Byte 3 of a pixel is alpha in memory on this byte order.
    const int channelFirst = alphaOnly ? 3 : 0;
    const int line = result.bytesPerLine();
    // bits() detaches the data from the source image, which convertToFormat may still share when
    // the format already fits.
    uchar* bits = result.bits();
    const int width = box.width();
    const int height = box.height();
    auto at = [&](int x, int y) { return bits + y * line + x * 4; };
    for (int x = box.left(); x <= box.right(); ++x)
        blurLine(at(x, box.top()), height, line, strength, channelFirst, 3);
    for (int y = box.top(); y <= box.bottom(); ++y)
        blurLine(at(box.left(), y), width, 4, strength, channelFirst, 3);
    // The first two passes smear only downward and to the right; these return passes, started from
    // the far edges with negative steps, spread the blur the other way.
    for (int x = box.left(); x <= box.right(); ++x)
        blurLine(at(x, box.bottom()), height, -line, strength, channelFirst, 3);
    for (int y = box.top(); y <= box.bottom(); ++y)
        blurLine(at(box.right(), y), width, -4, strength, channelFirst, 3);
    return result;
}

QImage addDropShadow(const QImage& image, int offset)
{
    offset = qMax(1, offset);
    QImage canvas(image.width() + offset, image.height() + offset, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    {
        QPainter painter(&canvas);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        // Integer halving: offset 5 shifts by 2 and offset 1 not at all. The painter's scope must
        // end before canvas is replaced by the blurred image.
        painter.drawImage(QPoint(offset * 5 / 10, offset * 5 / 10), image);
    }
    canvas = blurImage(canvas, canvas.rect(), 4, true);
    {
        QPainter painter(&canvas);
        // SourceIn keeps the blurred alpha and replaces the colour, which is why blurring alpha
        // alone was enough.
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(canvas.rect(), Qt::black);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter.drawImage(QPoint(0, 0), image);
    }
    return canvas;
}
