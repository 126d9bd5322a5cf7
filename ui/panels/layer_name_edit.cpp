/*
 * Edits a name in a line edit that grabs the mouse, so presses outside its rectangle reach it too
 * and can end the edit.
 */
#include "ui/panels/layer_name_edit.h"

#include <QKeyEvent>
#include <QMouseEvent>

LayerNameEdit::LayerNameEdit(const QString& text, QWidget* parent)
    : QLineEdit(text, parent)
{
    setObjectName(QStringLiteral("layerNameEdit"));
    setAttribute(Qt::WA_DeleteOnClose);
    grabMouse();
    setFocus();
}

LayerNameEdit::~LayerNameEdit()
{
    // Pairs with the constructor's grab; without it other widgets would miss their mouse events.
    releaseMouse();
}

void LayerNameEdit::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void LayerNameEdit::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && !rect().contains(event->pos())) {
        Q_EMIT returnPressed();
        return;
    }
    QLineEdit::mousePressEvent(event);
}
