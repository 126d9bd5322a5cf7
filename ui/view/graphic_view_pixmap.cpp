// Off-screen page pixmaps and printing.
//
// The toolkit's own renderPixmap paints into a frame-buffer object of the
// view's context but then marks that context uninitialised, so the next
// on-screen paint runs initializeGL a second time over the standard textures
// made afterwards. The page is therefore painted here into a frame-buffer
// object of the view's own context by calling initializeGL, resizeGL and
// paintGL directly, and the context's initialised state is left as the
// toolkit keeps it. The view's context exists from construction (the widget
// has its native window before it is shown), so a view that was never shown
// renders too.
#include "ui/view/graphic_view.h"

#include <QGLFramebufferObject>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QPrinter>

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

#include "document/vkd_doc.h"
#include "ui/window/document.h"
#include "ui/window/prompter.h"
#include "ui/window/window_shell.h"

namespace {

// Whether initializeGL already ran in the context; the toolkit keeps that
// flag behind a protected accessor, reached here through a member pointer.
struct ContextState : QGLContext {
    static bool isInitialized(const QGLContext* context)
    {
        bool (QGLContext::*read)() const = &ContextState::initialized;
        return context && (context->*read)();
    }
};

// The view's geometry fields that an off-screen rendering changes.
struct SavedGeometry {
    double zoom;
    bool unboundedZoom;
    double leadingMargin, trailingMargin, topMargin, bottomMargin;
    bool fitToWindow, fitToContents;
    double widgetWidth, widgetHeight;
};

// The printed page's size and place in printer dots, inside the printable
// area whose origin is the painter's.
struct PrintPlacement {
    double scale;  // the page shrinks by this factor (at least 1)
    double width, height;
    int x, y;
};

// The page of wcm x hcm centimetres at dpi dots per inch, shrunk with its
// aspect to fit the area, centred horizontally; at the top, or centred
// vertically in landscape. An empty area fits nothing: the page keeps its
// size.
PrintPlacement placePrintedPage(double wcm, double hcm, double dpi, double areaWidth, double areaHeight,
                                bool landscape)
{
    PrintPlacement place;
    place.width = wcm * dpi / 2.54;
    place.height = hcm * dpi / 2.54;
    place.scale = 1;
    if (areaWidth > 0)
        place.scale = std::max(place.scale, place.width / areaWidth);
    if (areaHeight > 0)
        place.scale = std::max(place.scale, place.height / areaHeight);
    place.width /= place.scale;
    place.height /= place.scale;
    place.x = int(std::trunc((areaWidth - place.width) / 2));
    place.y = landscape ? int(std::trunc((areaHeight - place.height) / 2)) : 0;
    return place;
}

} // namespace

QPixmap GraphicView::renderPagePixmap(int w, int h)
{
    if (w <= 0 || h <= 0 || !isValid())
        return QPixmap();
    const SavedGeometry saved{m_geometry.zoom, m_geometry.unboundedZoom, m_geometry.leadingMargin,
        m_geometry.trailingMargin, m_geometry.topMargin, m_geometry.bottomMargin, m_geometry.fitToWindow,
        m_geometry.fitToContents, m_geometry.widgetWidth, m_geometry.widgetHeight};
    m_geometry.fitToWindow = true;
    m_geometry.fitToContents = false;
    m_geometry.unboundedZoom = true;
    m_geometry.leadingMargin = m_geometry.trailingMargin = m_geometry.topMargin = m_geometry.bottomMargin = 0;
    // A resize asked for by the screen is answered by the next on-screen
    // paint, not by this one.
    const bool resizePending = m_resizePending;
    m_resizePending = false;

    makeCurrent();
    const bool initialized = ContextState::isInitialized(context());
    releaseTextures();

    QImage image;
    {
        // No alpha channel, like the window's frame buffer: blending then
        // gives the colours the screen shows.
        QGLFramebufferObject target(w, h, QGLFramebufferObject::CombinedDepthStencil, GL_TEXTURE_2D, GL_RGB8);
        if (target.isValid() && target.bind()) {
            initializeGL();
            resizeGL(w, h);
            paintGL();
            glFinish();
            target.release();
            image = target.toImage();
        }
        // The textures this rendering made stay in the view's context until
        // released here; the frame buffer goes while the context is current.
        releaseTextures();
    }
    m_resizePending = resizePending;

    m_geometry.leadingMargin = saved.leadingMargin;
    m_geometry.trailingMargin = saved.trailingMargin;
    m_geometry.topMargin = saved.topMargin;
    m_geometry.bottomMargin = saved.bottomMargin;
    m_geometry.fitToWindow = saved.fitToWindow;
    m_geometry.fitToContents = saved.fitToContents;
    m_geometry.unboundedZoom = saved.unboundedZoom;
    resizeGL(int(saved.widgetWidth), int(saved.widgetHeight));
    setZoom(saved.zoom);

    // A context the toolkit has not initialised yet gets its standard
    // textures from the toolkit's own initializeGL at the first paint.
    if (initialized)
        initializeGL();
    doneCurrent();
    return image.isNull() ? QPixmap() : QPixmap::fromImage(image);
}

void GraphicView::releaseTextures()
{
    m_textureCache.removeAllEntries();
    deleteStandardTextures();
}

void GraphicView::onPrintRequest(QPrinter* printer)
{
    double wcm = 0, hcm = 0;
    DocRecord* core = m_document ? m_document->record() : nullptr;
    if (!core || !doc_get_page_size(core, &wcm, &hcm))
        wcm = hcm = 0;
    const double dpi = printer ? printer->resolution() : 0;

    WindowShell::setWaitCursor();
    if (textEditWidget() && m_document)
        m_document->resetTool();

    const QRectF area = printer ? printer->pageLayout().paintRectPixels(int(dpi)) : QRectF();
    const PrintPlacement place = placePrintedPage(wcm, hcm, dpi, area.width(), area.height(),
        printer && printer->pageLayout().orientation() == QPageLayout::Landscape);

    QPainter painter;
    const bool opened = printer && core && painter.begin(printer);
    if (opened) {
        const bool tooltips = m_document->areTooltipsShown();
        const bool animated = m_document->isAnimated();
        const bool wasModified = doc_is_modified(core) != 0;
        m_document->setTooltipsShown(false);
        m_document->setAnimated(false);
        const QPixmap page = renderPagePixmap(int(std::trunc(wcm * 300 / (place.scale * 2.54))),
            int(std::trunc(hcm * 300 / (place.scale * 2.54))));
        painter.drawPixmap(QRectF(place.x, place.y, place.width, place.height), page, QRectF(page.rect()));
        painter.end();
        m_document->setTooltipsShown(tooltips);
        // Switching the animation back marks the document modified although
        // nothing changed; a document that was unmodified stays so.
        doc_set_animated(core, animated ? 1 : 0);
        if (!wasModified)
            doc_mark_saved(core);
        m_document->dispatchChanges();
    }
    WindowShell::restoreCursor();

    if (!opened) {
        WindowShell::setArrowCursor();
        prompter().critical(window(), WindowShell::text("print_error"));
        WindowShell::restoreCursor();
    }
}
