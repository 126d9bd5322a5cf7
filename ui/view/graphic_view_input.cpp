// The view's input: for now every event takes the widget's default
// handling; mapping to the document comes with the view input work.
#include "ui/view/graphic_view.h"

#include <QMouseEvent>

void GraphicView::mousePressEvent(QMouseEvent* event)
{
    QGLWidget::mousePressEvent(event);
}

void GraphicView::mouseMoveEvent(QMouseEvent* event)
{
    QGLWidget::mouseMoveEvent(event);
}

void GraphicView::mouseReleaseEvent(QMouseEvent* event)
{
    QGLWidget::mouseReleaseEvent(event);
}

void GraphicView::mouseDoubleClickEvent(QMouseEvent* event)
{
    QGLWidget::mouseDoubleClickEvent(event);
}

void GraphicView::keyPressEvent(QKeyEvent* event)
{
    QGLWidget::keyPressEvent(event);
}

void GraphicView::keyReleaseEvent(QKeyEvent* event)
{
    QGLWidget::keyReleaseEvent(event);
}

void GraphicView::timerEvent(QTimerEvent* event)
{
    QGLWidget::timerEvent(event);
}

void GraphicView::leaveEvent(QEvent* event)
{
    QGLWidget::leaveEvent(event);
}

void GraphicView::dragEnterEvent(QDragEnterEvent* event)
{
    QGLWidget::dragEnterEvent(event);
}

void GraphicView::dragMoveEvent(QDragMoveEvent* event)
{
    QGLWidget::dragMoveEvent(event);
}

void GraphicView::dropEvent(QDropEvent* event)
{
    QGLWidget::dropEvent(event);
}
