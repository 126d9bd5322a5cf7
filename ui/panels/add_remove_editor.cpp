/*
 * Builds a flat button whose click raises dataModified; setCommand() ignores the row's command,
 * and command() returns a default-constructed ActionCommand whatever the row holds.
 */
#include "ui/panels/add_remove_editor.h"

#include <QHBoxLayout>
#include <QToolButton>

AddRemoveEditor::AddRemoveEditor(Document*, const QIcon& icon, QWidget* parent)
    : ActionItemEditor(parent)
{
    QToolButton* button = new QToolButton(this);
    button->setAutoRaise(true);
    button->setIcon(icon);
    m_layout->addWidget(button);
    connect(button, &QToolButton::clicked, this, &ActionItemEditor::dataModified);
}

void AddRemoveEditor::setCommand(ActionCommand)
{
}

ActionCommand AddRemoveEditor::command()
{
    return ActionCommand();
}
