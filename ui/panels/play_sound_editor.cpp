/*
 * Adds a repeat count and an "exclusive" box to the file name row and converts them from and to
 * command parameters. Edits of either are reported through dataModified.
 */
#include "ui/panels/play_sound_editor.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>

#include "ui/window/window_shell.h"

PlaySoundEditor::PlaySoundEditor(Document* document, QWidget* parent)
    : FileNameEditor(document, QStringLiteral("*.wav *.mp3"), true, parent)
    , m_repeat(new QSpinBox(this))
    , m_exclusive(new QCheckBox(WindowShell::text("action_exclusive_checkbox"), this))
{
    m_layout->addWidget(new QLabel(WindowShell::text("action_repeat_label"), this));
    m_repeat->setRange(1, 999999);
    m_repeat->setSingleStep(1);
    m_repeat->setValue(1);
    m_repeat->setMaximumWidth(40);
    m_layout->addWidget(m_repeat);
    m_layout->addWidget(m_exclusive);
    connect(m_repeat, QOverload<int>::of(&QSpinBox::valueChanged), this, &ActionItemEditor::dataModified);
    // clicked, unlike toggled, is not emitted by setChecked, so loading a command does not report
    // the box as edited.
    connect(m_exclusive, &QCheckBox::clicked, this, &ActionItemEditor::dataModified);
}

void PlaySoundEditor::setCommand(ActionCommand command)
{
    StringEditor::setCommand(command);
    bool number = false;
    // If exclusive="1" stands in second place, toInt fails and the count falls back to 1. A count
    // of 0 is raised to 1 by the spin box's range.
    const int repeat = command.parameters.size() > 1 ? command.parameters.at(1).toInt(&number, 10) : 1;
    const int shown = number ? repeat : 1;
    if (shown != m_repeat->value())
        m_repeat->setValue(shown);
    QRegExp named = actionNamedParameterRegExp();
    // The option is found by name at any position.
    for (const QString& parameter : command.parameters) {
        if (!named.exactMatch(parameter.trimmed()) || named.cap(1) != QLatin1String("exclusive"))
            continue;
        if (named.cap(2) == QLatin1String("1"))
            m_exclusive->setChecked(true);
        else if (named.cap(2) == QLatin1String("0"))
            m_exclusive->setChecked(false);
    }
}

ActionCommand PlaySoundEditor::command()
{
    ActionCommand edited = StringEditor::command();
    // Must come directly after the inherited parameters, as setCommand reads the count at index 1.
    edited.parameters << QString::number(m_repeat->value());
    if (m_exclusive->isChecked())
        edited.parameters << QStringLiteral("exclusive=\"1\"");
    return edited;
}
