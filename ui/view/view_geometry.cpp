/*
 * Maps between page pixels and widget pixels and keeps the zoom that links them. Resizing stores
 * the widget size, then either fits the page or re-applies the present zoom; both paths end in
 * setZoom, which enforces the bounds. The two mapping functions pin the page centre to the middle
 * of the area between the margins, so they depend on resizeGL having stored a widget size.
 */
#include "view_geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// How many zoom steps of one page pixel fit into the available length; a
// page side of 0 leaves the length unlimited.
double fitRatio(double available, int pageSide)
{
    if (pageSide <= 0)
        return std::numeric_limits<double>::infinity();
    return available / pageSide;
}

QPointF pageCentreOnScreen(const ViewGeometry& geometry)
{
    return QPointF((leftMargin(geometry) + geometry.widgetWidth - rightMargin(geometry)) / 2,
        (geometry.topMargin + geometry.widgetHeight - geometry.bottomMargin) / 2);
}

} // namespace

double minimumZoom(const ViewGeometry&)
{
    return 0.1;
}

double maximumZoom(const ViewGeometry& geometry)
{
    return geometry.playerProfile ? 20 : 2;
}

double setZoom(ViewGeometry& geometry, double zoom)
{
    // std::clamp would hand a NaN straight through, since comparisons with it are false, so it is
    // refused first.
    if (std::isnan(zoom))
        return geometry.zoom;
    if (geometry.unboundedZoom) {
        if (std::isfinite(zoom) && zoom > 0)
            geometry.zoom = zoom;
        return geometry.zoom;
    }
    geometry.zoom = std::clamp(zoom, minimumZoom(geometry), maximumZoom(geometry));
    return geometry.zoom;
}

double zoomToFit(ViewGeometry& geometry, int w, int h)
{
    const double availableWidth = std::trunc(w - (leftMargin(geometry) + rightMargin(geometry)));
    const double availableHeight = std::trunc(h - (geometry.topMargin + geometry.bottomMargin));
    // A 1000 × 500 page in 800 × 600 without margins gives the ratios 1.2 and 0.8, and the smaller
    // one, 0.8, keeps both sides visible.
    double fit = std::min(fitRatio(availableHeight, geometry.pageHeight), fitRatio(availableWidth, geometry.pageWidth));
    // An unbounded setZoom refuses infinity and would keep the old zoom, so the fit is made finite
    // here.
    if (!std::isfinite(fit))
        fit = maximumZoom(geometry);
    return setZoom(geometry, fit);
}

double resizeGL(ViewGeometry& geometry, int w, int h)
{
    geometry.widgetWidth = w;
    geometry.widgetHeight = h;
    if (geometry.fitToWindow)
        return zoomToFit(geometry, w, h);
    return setZoom(geometry, geometry.zoom);
}

double leftMargin(const ViewGeometry& geometry)
{
    return geometry.rightToLeft ? geometry.trailingMargin : geometry.leadingMargin;
}

double rightMargin(const ViewGeometry& geometry)
{
    return geometry.rightToLeft ? geometry.leadingMargin : geometry.trailingMargin;
}

QPointF viewToPage(const ViewGeometry& geometry, double x, double y)
{
    const QPointF centre = pageCentreOnScreen(geometry);
    // Dividing by 2.0 keeps the half pixel of an odd page side: 101 gives 50.5.
    return QPointF((x - centre.x()) / geometry.zoom + geometry.pageWidth / 2.0,
        (y - centre.y()) / geometry.zoom + geometry.pageHeight / 2.0);
}

QPointF pageToView(const ViewGeometry& geometry, double px, double py)
{
    const QPointF centre = pageCentreOnScreen(geometry);
    return QPointF((px - geometry.pageWidth / 2.0) * geometry.zoom + centre.x(),
        (py - geometry.pageHeight / 2.0) * geometry.zoom + centre.y());
}

QSize sizeHint(const ViewGeometry& geometry)
{
    if (geometry.pageWidth == 0 && geometry.pageHeight == 0)
        return minimumSizeHint(geometry);
    return QSize(int(leftMargin(geometry) + rightMargin(geometry) + geometry.pageWidth),
        int(geometry.topMargin + geometry.bottomMargin + geometry.pageHeight));
}

QSize minimumSizeHint(const ViewGeometry&)
{
    return QSize(50, 50);
}
