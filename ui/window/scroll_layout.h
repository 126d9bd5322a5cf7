// The view scroll area's arithmetic: how large a canvas the view becomes
// around its page, at what zoom, where it scrolls to, the scroll bars'
// positions as fractions, and the zoom box's text in both directions. The
// scroll area reads its view and its scroll bars, calls these and applies
// what they answer.
#pragma once

#include <QSize>
#include <QString>

enum class ZoomMode {
    FitPage, // the page fills the visible area; nothing scrolls
    FitContents, // everything drawn, off the page too, is visible
    FixedZoom, // a chosen percentage on a scrolling canvas
};

struct ScrollLayoutInput {
    int viewportWidth = 0; // W
    int viewportHeight = 0; // H
    int pageWidth = 0; // page size in page pixels (pw, ph)
    int pageHeight = 0;
    // Bounds of what is drawn, in page pixels; the page always counts, so a
    // page without content may pass zeros. A bound that is not finite counts
    // as the page's own edge.
    double contentLeft = 0;
    double contentTop = 0;
    double contentRight = 0;
    double contentBottom = 0;
    double leftMargin = 0; // the view's margins on the screen
    double rightMargin = 0;
    double topMargin = 0;
    double bottomMargin = 0;
    double minimumZoom = 0.1; // the view's bounds as scales (1 = 100 %)
    double maximumZoom = 2;
    ZoomMode mode = ZoomMode::FixedZoom;
    double zoom = 100; // the stored zoom in percent
};

struct ScrollLayout {
    int extent = 2; // n: the canvas in page sizes along each axis
    // The canvas in page pixels, centred on the page.
    double canvasLeft = 0;
    double canvasRight = 0;
    double canvasTop = 0;
    double canvasBottom = 0;
    double zoom = 100; // percent, within the view's bounds
    QSize viewSize; // the size the view is to take
    // Fit contents only: the scroll position that shows the content box.
    bool hasFractions = false;
    double horizontalFraction = 0.5;
    double verticalFraction = 0.5;
};

// The layout of a scrolling mode (fit contents or fixed zoom): the extent n
// (2 to 10) from how far the content reaches off the page, the canvas, the
// zoom (fit contents: the content box with 10 pixels of air where it leaves
// the page, cut to the canvas, fitted to the space between the margins;
// fixed zoom: the stored zoom) bounded by the view's bounds, and the view
// size, the canvas plus the truncated margin sums and at least the viewport,
// held to what a widget may measure. In fit contents it also answers the
// scroll fractions; along an axis where the content box fills the canvas the
// position cannot matter and is 0.5, the centre. A page side of 0 reaches
// nothing along its axis: that axis adds nothing to n, has an empty canvas
// and does not limit the fit (a 0 x 0 page fits at the maximum zoom).
// Fit page is the view's own fit to the viewport: asked then, the answer is
// the viewport's size with the stored zoom bounded, and no fractions.
ScrollLayout updateLayout(const ScrollLayoutInput& input);

// A scroll bar's range and position.
struct SliderRange {
    int minimum = 0;
    int maximum = 0;
    int value = 0;
};

// Refreshes hv (horizontal, vertical) from the bars: a bar whose maximum
// exceeds its minimum by more than 5 gives (value - minimum) / (maximum -
// minimum); the fraction of a shorter bar is left as it was. Nothing when
// either pointer is null.
void sliderFractions(const SliderRange bars[2], double hv[2]);

// Moves each bar with a range (minimum below maximum) to its fraction of hv,
// clamped to 0..1 and rounded to the nearest position; a bar without range or
// with a NaN fraction keeps its value. Nothing when either pointer is null.
void applySliderFractions(SliderRange bars[2], const double hv[2]);

// The zoom box's text for a view scale (1 = 100 %): the percentage rounded
// to the nearest integer and "%", then " (pageName)" in fit-page mode or
// " (contentsName)" in fit-contents mode. Scales beyond the integers' reach
// are held to it.
QString zoomText(double viewScale, ZoomMode mode, const QString& pageName, const QString& contentsName);

// Reads a typed zoom: the text trimmed, one trailing "%" dropped and the rest
// trimmed again must read as a finite number in the C locale's form. True
// with the percentage in *percent; false, with *percent untouched, for any
// other text ("", "abc", "nan", "inf") or a null percent.
bool readTypedZoom(const QString& text, double* percent);
