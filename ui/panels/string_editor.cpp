#include "ui/panels/string_editor.h"

#include <QHBoxLayout>
#include <QLineEdit>

StringEditor::StringEditor(Document*, QWidget* parent)
    : ActionItemEditor(parent)
    , m_text(new QLineEdit(this))
{
    m_layout->addWidget(m_text);
    connect(m_text, &QLineEdit::editingFinished, this, &ActionItemEditor::dataModified);
}

void StringEditor::setCommand(ActionCommand command)
{
    m_name = command.name;
    m_text->setText(command.parameters.isEmpty() ? QString() : unquoteParameter(command.parameters.first()));
}

ActionCommand StringEditor::command()
{
    ActionCommand edited;
    edited.name = m_name;
    edited.parameters = QStringList { quoteParameter(m_text->text()) };
    return edited;
}
