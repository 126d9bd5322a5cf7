#include "scroll_layout.h"

#include <QWidget>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

const int kMinimumExtent = 2;
const int kMaximumExtent = 10;
const double kContentAir = 10; // pixels kept around content that leaves the page
const int kShortestScrollRange = 5; // a bar this short has no position worth keeping

double finiteOr(double value, double fallback)
{
    return std::isfinite(value) ? value : fallback;
}

// How many page sizes, centred on the page, reach from low to high along an
// axis: the larger of the two half-reaches measured in half pages.
double axisReach(double low, double high, int side)
{
    if (side <= 0)
        return 0;
    const double half = side / 2.0;
    return std::max(std::ceil((half - low) * 2 / side), std::ceil((high - half) * 2 / side));
}

// The zoom in percent that shows span page pixels in length widget pixels;
// an empty span does not limit it.
double spanZoom(double length, double span)
{
    if (span <= 0)
        return std::numeric_limits<double>::infinity();
    return length * 100 / span;
}

// The fraction of the scroll range that brings the box to the viewport;
// when the box fills the canvas there is no range and the centre is kept.
double boxFraction(double boxLow, double boxSpan, double canvasLow, double canvasSpan)
{
    const double range = canvasSpan - boxSpan;
    if (range <= 0)
        return 0.5;
    return (boxLow - canvasLow) / range;
}

// Within the bounds; a NaN takes the lower one.
double boundedZoom(double zoom, double lowest, double highest)
{
    return zoom >= lowest ? std::min(zoom, highest) : lowest;
}

// A canvas length rounded to whole pixels, within what a widget may measure.
int widgetLength(double length)
{
    if (!(length > 0))
        return 0;
    return qRound(std::min(length, double(QWIDGETSIZE_MAX)));
}

} // namespace

ScrollLayout updateLayout(const ScrollLayoutInput& in)
{
    const double pw = in.pageWidth;
    const double ph = in.pageHeight;
    double xmin = std::min(finiteOr(in.contentLeft, 0), 0.0);
    double ymin = std::min(finiteOr(in.contentTop, 0), 0.0);
    double xmax = std::max(finiteOr(in.contentRight, pw), pw);
    double ymax = std::max(finiteOr(in.contentBottom, ph), ph);
    const double availableWidth = in.viewportWidth - in.leftMargin - in.rightMargin;
    const double availableHeight = in.viewportHeight - in.topMargin - in.bottomMargin;

    ScrollLayout out;
    const double reach = std::max({ double(kMinimumExtent), axisReach(xmin, xmax, in.pageWidth),
        axisReach(ymin, ymax, in.pageHeight) });
    out.extent = int(std::min(reach, double(kMaximumExtent)));
    out.canvasLeft = pw * (0.5 - out.extent / 2.0);
    out.canvasRight = pw * (0.5 + out.extent / 2.0);
    out.canvasTop = ph * (0.5 - out.extent / 2.0);
    out.canvasBottom = ph * (0.5 + out.extent / 2.0);

    double zoom = in.zoom;
    if (in.mode == ZoomMode::FitContents) {
        if (xmin < 0)
            xmin -= kContentAir;
        if (xmax > pw)
            xmax += kContentAir;
        if (ymin < 0)
            ymin -= kContentAir;
        if (ymax > ph)
            ymax += kContentAir;
        xmin = std::max(xmin, out.canvasLeft);
        xmax = std::min(xmax, out.canvasRight);
        ymin = std::max(ymin, out.canvasTop);
        ymax = std::min(ymax, out.canvasBottom);
        zoom = std::min(spanZoom(availableWidth, xmax - xmin), spanZoom(availableHeight, ymax - ymin));
        out.hasFractions = true;
        out.horizontalFraction = boxFraction(xmin, xmax - xmin, out.canvasLeft, out.canvasRight - out.canvasLeft);
        out.verticalFraction = boxFraction(ymin, ymax - ymin, out.canvasTop, out.canvasBottom - out.canvasTop);
    }
    out.zoom = boundedZoom(zoom, in.minimumZoom * 100, in.maximumZoom * 100);

    if (in.mode == ZoomMode::FitPage) {
        out.viewSize = QSize(in.viewportWidth, in.viewportHeight);
        return out;
    }
    const int canvasWidth = widgetLength(out.extent * out.zoom * pw / 100);
    const int canvasHeight = widgetLength(out.extent * out.zoom * ph / 100);
    const int marginsWidth = widgetLength(std::trunc(in.leftMargin + in.rightMargin));
    const int marginsHeight = widgetLength(std::trunc(in.topMargin + in.bottomMargin));
    out.viewSize = QSize(std::min(std::max(canvasWidth + marginsWidth, in.viewportWidth), QWIDGETSIZE_MAX),
        std::min(std::max(canvasHeight + marginsHeight, in.viewportHeight), QWIDGETSIZE_MAX));
    return out;
}

void sliderFractions(const SliderRange bars[2], double hv[2])
{
    if (!bars || !hv)
        return;
    for (int i = 0; i < 2; ++i) {
        const double range = double(bars[i].maximum) - bars[i].minimum;
        if (range > kShortestScrollRange)
            hv[i] = (double(bars[i].value) - bars[i].minimum) / range;
    }
}

void applySliderFractions(SliderRange bars[2], const double hv[2])
{
    if (!bars || !hv)
        return;
    for (int i = 0; i < 2; ++i) {
        SliderRange& bar = bars[i];
        if (bar.minimum >= bar.maximum || std::isnan(hv[i]))
            continue;
        const double fraction = std::clamp(hv[i], 0.0, 1.0);
        bar.value = qRound(bar.minimum + fraction * (double(bar.maximum) - bar.minimum));
    }
}

QString zoomText(double viewScale, ZoomMode mode, const QString& pageName, const QString& contentsName)
{
    const double percent = std::isnan(viewScale) ? 0 : std::round(viewScale * 100);
    const double held = std::clamp(percent, double(std::numeric_limits<int>::min()), double(std::numeric_limits<int>::max()));
    QString text = QString::number(int(held)) + QLatin1Char('%');
    if (mode == ZoomMode::FitPage)
        text += QLatin1String(" (") + pageName + QLatin1Char(')');
    else if (mode == ZoomMode::FitContents)
        text += QLatin1String(" (") + contentsName + QLatin1Char(')');
    return text;
}

bool readTypedZoom(const QString& text, double* percent)
{
    if (!percent)
        return false;
    QString rest = text.trimmed();
    if (rest.endsWith(QLatin1Char('%'))) {
        rest.chop(1);
        rest = rest.trimmed();
    }
    bool ok = false;
    const double value = rest.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return false;
    *percent = value;
    return true;
}
