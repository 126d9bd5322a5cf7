#include "ui/view/graphic_view.h"

#include <QColor>
#include <QPalette>

GraphicView::GraphicView(Document* document, const QGLFormat& format, QWidget* parent)
    : QGLWidget(format, parent)
    , m_document(document)
{
    setObjectName(QStringLiteral("graphicView"));
}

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

void GraphicView::invalidateImage(const QString&)
{
}

void GraphicView::requestResize()
{
    m_resizeRequested = true;
    update();
}

void GraphicView::onSequenceStateChanged()
{
    update();
}

void GraphicView::paintGL()
{
    const QColor background = palette().color(QPalette::Window);
    glClearColor(background.redF(), background.greenF(), background.blueF(), 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    if (m_resizeRequested) {
        m_resizeRequested = false;
        Q_EMIT resizeRequested();
    }
}
