// The page view's zoom and page geometry as a plain value: the zoom bounds,
// the fit to a window, the screen margins and the mapping between widget
// pixels and page pixels. Nothing here talks to the document or to OpenGL:
// the view hands in the page size and the profile, and passes the zoom these
// functions answer on to the document and its listeners.
//
// The functions carry the names of the view's own operations; inside the
// view's members of the same name they are reached as ::setZoom(...) etc.
#pragma once

#include <QPointF>
#include <QSize>

struct ViewGeometry {
    double zoom = 1.0; // view scale, 1.0 = one page pixel per screen pixel
    bool fitToWindow = true;
    bool fitToContents = false; // kept for the scroll area; changes nothing here
    bool unboundedZoom = false; // set while a page renders off screen
    // Page margins in widget pixels; the leading one is on the left unless
    // the document reads right to left.
    double leadingMargin = 0;
    double trailingMargin = 0;
    double topMargin = 0;
    double bottomMargin = 0;
    double widgetWidth = -1; // -1 until the first resize
    double widgetHeight = -1;
    int pageWidth = 0; // page size in page pixels, 0 x 0 when unreadable
    int pageHeight = 0;
    bool rightToLeft = false;
    bool playerProfile = false;
};

// 0.1 in every case.
double minimumZoom(const ViewGeometry& geometry);

// 20 in the player profile, 2 otherwise.
double maximumZoom(const ViewGeometry& geometry);

// Stores zoom and answers the stored value. Unless the zoom is unbounded,
// a value below minimumZoom() becomes that minimum and one above
// maximumZoom() that maximum (infinities included). A NaN is refused, as is
// any value that is not finite and positive while the zoom is unbounded: the
// zoom stays as it was and is answered, so the view never holds a scale it
// cannot divide by.
double setZoom(ViewGeometry& geometry, double zoom);

// Sets the zoom that shows the whole page in w x h widget pixels after the
// margins (the smaller of the width and height ratios, each available length
// truncated to whole pixels) through setZoom, and answers the stored zoom.
// A page side of 0 does not limit the fit; with a 0 x 0 page nothing does and
// the fit is maximumZoom(), also while the zoom is unbounded, so that an
// unreadable page size keeps a finite zoom.
double zoomToFit(ViewGeometry& geometry, int w, int h);

// The resize's geometry: stores w x h as the widget size, then fits the page
// (fitToWindow) or re-clamps the present zoom through setZoom; answers the
// stored zoom, which the view announces in both cases.
double resizeGL(ViewGeometry& geometry, int w, int h);

// The margin on the screen's left: the trailing margin in a right-to-left
// document, the leading margin otherwise.
double leftMargin(const ViewGeometry& geometry);

// The margin on the screen's right: the leading margin in a right-to-left
// document, the trailing margin otherwise.
double rightMargin(const ViewGeometry& geometry);

// The page position of widget position (x, y): the page centre sits at the
// centre of the widget between its margins. Not finite only if the zoom is
// 0, which setZoom never stores.
QPointF viewToPage(const ViewGeometry& geometry, double x, double y);

// The widget position of page position (px, py); the inverse of viewToPage.
QPointF pageToView(const ViewGeometry& geometry, double px, double py);

// The page with its margins, each side truncated to whole pixels; for a
// 0 x 0 page (an unreadable size) minimumSizeHint().
QSize sizeHint(const ViewGeometry& geometry);

// 50 x 50 in every case.
QSize minimumSizeHint(const ViewGeometry& geometry);
