// Free operations on toolkit images shared by the skin look-ups, the icons
// and the page snapshots. Each returns a new image and keeps no state.
#pragma once

#include <QImage>
#include <QRect>
#include <QString>

// The SVG file rendered into a transparent 32-bit ARGB image, stretched to
// width × height. A zero width (or height) follows the other side and the
// drawing's own proportions; both zero give the drawing's own size. Null
// when the size comes out empty (a missing or unreadable file without both
// sides given); a transparent image of the size asked when the file cannot
// be drawn but both sides are given.
QImage renderSvgImage(const QString& file, int width, int height);

// The disabled look of an icon: every visible white pixel becomes fully
// transparent, every other visible pixel the grey v + (255 − v) / 3 × 2 of
// its HSV value v, alpha kept; invisible pixels stay. The result has the
// source's format (a null image for a null one).
QImage grayedImage(const QImage& image);

// Both images in one new transparent ARGB image: side by side with first on
// the left for orientation 1, else first above second. The result is as
// wide (high) as both together and as high (wide) as the larger; a null
// image counts as empty.
QImage joinImages(const QImage& first, const QImage& second, int orientation);
// An exponential blur of the area (clamped to the image) in four passes:
// down the columns, along the rows, up the columns, back along the rows.
// strength is clamped to 1 … 16; alphaOnly leaves the colour bytes alone.
// The result is premultiplied 32-bit ARGB.
QImage blurImage(const QImage& image, const QRect& area, int strength, bool alphaOnly);

// The image over a soft black shadow shifted by half the offset (at least
// 1) toward the bottom right, on a canvas offset pixels larger each way.
QImage addDropShadow(const QImage& image, int offset);
