// The view's zoom and page geometry: the arithmetic lives in view_geometry,
// here it meets the document (page size, direction, profile) and the
// renderer's camera.
#include "ui/view/graphic_view.h"
#include "ui/view/figure_text_edit.h"
#include "ui/view/text_edit_host.h"

#include "document/vkd_doc.h"
#include "render/gl_camera.h"
#include "ui/window/document.h"

// Keeps the view's zoom, margins and page mapping in step with the document. The methods share
// m_geometry, which is mutable so that const getters can reread the page size, direction and
// profile before handing it to the free functions of the same names. Zoom changes, from a resize
// or a fit, pass through setZoom, which stores the value, tells the core and emits the signal. The
// in-place editor is rescaled separately, after the zoom is stored.
void GraphicView::refreshGeometry() const
{
    DocRecord* core = m_document ? m_document->record() : nullptr;
    int32_t pw = 0, ph = 0;
    // A failed read may have left one output written, so both go back to 0 and the page counts as
    // 0 x 0.
    if (!core || !doc_get_page_size_pixels(core, &pw, &ph))
        pw = ph = 0;
    m_geometry.pageWidth = pw;
    m_geometry.pageHeight = ph;
    m_geometry.rightToLeft = core && doc_get_rtl_orientation(core) == 1;
    m_geometry.playerProfile = core && doc_get_profile(core) == DOC_PROFILE_PLAYER;
}

double GraphicView::setZoom(double zoom)
{
    m_frameStillShown = false;
    refreshGeometry();
    // The leading :: is needed: without it the name finds the member, not the function that works
    // on the geometry.
    const double stored = ::setZoom(m_geometry, zoom);
    if (m_document && m_document->record())
        doc_set_view_scale(m_document->record(), stored);
    Q_EMIT zoomChanged();
    return stored;
}

double GraphicView::zoomToFit(int w, int h)
{
    refreshGeometry();
    // The fit's arithmetic, then the announced store.
    ViewGeometry fitted = m_geometry;
    // The fit runs on a copy, so m_geometry takes the new zoom only through setZoom.
    const double zoom = setZoom(::zoomToFit(fitted, w, h));
    rescaleTextEditor();
    return zoom;
}

double GraphicView::minimumZoom() const
{
    return ::minimumZoom(m_geometry);
}

double GraphicView::maximumZoom() const
{
    refreshGeometry();
    return ::maximumZoom(m_geometry);
}

void GraphicView::setFitToWindow(bool on)
{
    // Only the flag changes here; the zoom follows when resizeGL next reads it.
    m_geometry.fitToWindow = on;
}

void GraphicView::setFitToContents(bool on)
{
    m_geometry.fitToContents = on;
}

double GraphicView::leftMargin() const
{
    refreshGeometry();
    return ::leftMargin(m_geometry);
}

double GraphicView::rightMargin() const
{
    refreshGeometry();
    return ::rightMargin(m_geometry);
}

QSize GraphicView::pageSizePixels() const
{
    refreshGeometry();
    return QSize(m_geometry.pageWidth, m_geometry.pageHeight);
}

bool GraphicView::pageContentBounds(double* x1, double* y1, double* x2, double* y2) const
{
    DocRecord* core = m_document ? m_document->record() : nullptr;
    return core && doc_get_page_content_bounds(core, x1, y1, x2, y2) == 1;
}

QPointF GraphicView::viewToPage(double x, double y) const
{
    refreshGeometry();
    return ::viewToPage(m_geometry, x, y);
}

QPointF GraphicView::pageToView(double px, double py) const
{
    refreshGeometry();
    return ::pageToView(m_geometry, px, py);
}

QSize GraphicView::sizeHint() const
{
    refreshGeometry();
    return ::sizeHint(m_geometry);
}

QSize GraphicView::minimumSizeHint() const
{
    return ::minimumSizeHint(m_geometry);
}

void GraphicView::resizeGL(int w, int h)
{
    // A new size or zoom draws anew on the next paint, whatever asks for it.
    m_frameStillShown = false;
    m_geometry.widgetWidth = w;
    m_geometry.widgetHeight = h;
    // Both branches rescale the editor once: zoomToFit does it itself, while setZoom leaves it to
    // the caller.
    if (m_geometry.fitToWindow) {
        zoomToFit(w, h);
    } else {
        setZoom(m_geometry.zoom);
        rescaleTextEditor();
    }
}

void GraphicView::setupProjection(bool flat)
{
    refreshGeometry();
    double azimuth = 0, elevation = 90;
    DocRecord* core = m_document ? m_document->record() : nullptr;
    if (!flat && core) {
        // Each angle falls back on its own, so one failed read keeps the other angle.
        if (!page_get_azimuth(core, &azimuth))
            azimuth = 0;
        if (!page_get_elevation(core, &elevation))
            elevation = 90;
    }
    gl_set_camera(m_geometry.widgetWidth, m_geometry.widgetHeight, m_geometry.pageWidth, m_geometry.pageHeight,
        ::leftMargin(m_geometry), m_geometry.topMargin, ::rightMargin(m_geometry), m_geometry.bottomMargin,
        elevation, azimuth, m_geometry.zoom, flat ? 0 : 1);
}

void GraphicView::rescaleTextEditor()
{
    FigureTextEdit* editor = m_viewTextHost ? m_viewTextHost->editor : nullptr;
    if (!editor || !editor->editing)
        return;
    // The zoom comes first, since the fit and the placing depend on it.
    editor->setZoom(zoom());
    editor->fitToText();
    placeTextEditor(m_viewTextHost);
}
