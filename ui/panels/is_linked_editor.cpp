/*
 * Shows the link state of a command as a button and turns a click into dataModified. The state is
 * not kept here: setCommand draws it from the command's flags, and command returns a blank one.
 */
#include "ui/panels/is_linked_editor.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QToolButton>

#include "ui/window/window_shell.h"

IsLinkedEditor::IsLinkedEditor(Document*, QWidget* parent)
    : ActionItemEditor(parent)
    , m_button(new QToolButton(this))
{
    // The link sits between two events: the column's own ground shows.
    setAutoFillBackground(false);
    m_button->setAutoRaise(true);
    m_layout->addWidget(m_button);
    connect(m_button, &QToolButton::clicked, this, &ActionItemEditor::dataModified);
}

void IsLinkedEditor::setCommand(ActionCommand command)
{
    // The icon and tooltip follow this one flag; a click changes neither, so they stay as they are
    // until the next setCommand.
    const bool linked = command.linkFlags & ActionCommand::LinkedFlag;
    m_button->setIcon(QIcon(linked ? QStringLiteral(":/resources/bitmaps/link_on.png")
                                   : QStringLiteral(":/resources/bitmaps/link_off.png")));
    m_button->setToolTip(WindowShell::text(linked ? "action_link_on_tooltip" : "action_link_off_tooltip"));
}

ActionCommand IsLinkedEditor::command()
{
    return ActionCommand();
}
