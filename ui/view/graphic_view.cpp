#include "ui/view/graphic_view.h"

#include <QColor>
#include <QImage>
#include <QPalette>

#include "ui/window/document.h"

// For now the view paints an empty page in the window's background colour;
// the renderer is bound with the view's own work.

GraphicView::GraphicView(Document* document, const QGLFormat& format, QWidget* parent)
    : QGLWidget(format, parent)
    , m_document(document)
{
    setObjectName(QStringLiteral("graphicView"));
    m_frameClock.start();
}

GraphicView::~GraphicView() = default;

void GraphicView::setTemplate3d(bool on)
{
    m_template3d = on;
}

bool GraphicView::template3d() const
{
    return m_template3d;
}

QWidget* GraphicView::textEditWidget() const
{
    return nullptr;
}

void GraphicView::invalidateImage(const QString& mediaName)
{
    m_textureCache.invalidateImage(mediaName);
}

void GraphicView::requestResize()
{
    m_resizePending = true;
    update();
}

bool GraphicView::suspendPainting(bool suspend)
{
    const bool was = m_paintingSuspended;
    m_paintingSuspended = suspend;
    if (!suspend)
        update();
    return was;
}

QSize GraphicView::measureLabel(const QString&, double) const
{
    return QSize();
}

void GraphicView::onEmptyTextCache()
{
    m_purgeTextures = true;
}

void GraphicView::onLanguageChanged()
{
    m_purgeTextures = true;
}

void GraphicView::onProfileChanged()
{
}

void GraphicView::onSequenceStateChanged()
{
    update();
}

void GraphicView::onDocumentCreated()
{
}

void GraphicView::onDocumentLoaded()
{
    update();
}

void GraphicView::updateView()
{
    update();
}

void GraphicView::updateCursor()
{
}

void GraphicView::updatePageSize()
{
    resizeGL(width(), height());
}

void GraphicView::paintView()
{
    repaint();
}

void GraphicView::turnToNextPage()
{
}

void GraphicView::turnToPreviousPage()
{
}

void GraphicView::onToolChanged()
{
}

void GraphicView::initializeGL()
{
}

void GraphicView::paintGL()
{
    if (m_paintingSuspended)
        return;
    const QColor background = palette().color(QPalette::Window);
    glClearColor(background.redF(), background.greenF(), background.blueF(), 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    if (m_resizePending) {
        m_resizePending = false;
        Q_EMIT resizeRequested();
    }
}
