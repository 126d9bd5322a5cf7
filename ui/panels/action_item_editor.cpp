/*
 * Sets up the white strip shared by the cell editors and decides which keys they leave to the
 * dialog.
 */
#include "ui/panels/action_item_editor.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPalette>

ActionItemEditor::ActionItemEditor(QWidget* parent)
    : QWidget(parent)
    , m_layout(new QHBoxLayout(this))
{
    m_layout->setContentsMargins(5, 0, 5, 0);
    setAutoFillBackground(true);
    QPalette ground = palette();
    ground.setColor(QPalette::Base, Qt::white);
    setPalette(ground);
}

void ActionItemEditor::keyPressEvent(QKeyEvent* event)
{
    // An ignored key event is passed on to the parent widget.
    if (actionDialogKey(event->key()))
        event->ignore();
    else
        event->accept();
}

bool actionDialogKey(int key)
{
    return key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter;
}
