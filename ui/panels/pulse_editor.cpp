/*
 * Edits a pulse command as a list of object references followed by two numbers. setCommand splits
 * the parameters, gives the references to ObjectListEditor and the numbers to the spin boxes;
 * command takes the base result and appends both numbers, period first.
 */
#include "ui/panels/pulse_editor.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSpacerItem>
#include <QSpinBox>

#include "ui/window/window_shell.h"

namespace {

// Parsing is strictly decimal: "250" gives 250, while "0x10", an empty string or an index past the
// end gives the fallback.
int numberOr(const QStringList& values, int index, int fallback)
{
    if (index >= values.size())
        return fallback;
    bool number = false;
    const int value = values.at(index).toInt(&number, 10);
    return number ? value : fallback;
}

} // namespace

PulseEditor::PulseEditor(Document* document, int page, QWidget* parent)
    : ObjectListEditor(document, page, parent)
    , m_period(new QSpinBox(this))
    , m_count(new QSpinBox(this))
{
    m_layout->addWidget(new QLabel(WindowShell::text("action_pulse_period_label"), this));
    m_period->setRange(100, 10000);
    m_period->setSingleStep(100);
    m_period->setValue(1000);
    m_layout->addWidget(m_period);
    m_count->setRange(1, 999);
    m_count->setSingleStep(1);
    // A fresh editor starts with 1 pulse, but a loaded command without a count gets 999.
    m_count->setValue(1);
    m_layout->addWidget(m_count);
    m_layout->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
    connect(m_period, QOverload<int>::of(&QSpinBox::valueChanged), this, &ActionItemEditor::dataModified);
    connect(m_count, QOverload<int>::of(&QSpinBox::valueChanged), this, &ActionItemEditor::dataModified);
}

void PulseEditor::setCommand(ActionCommand command)
{
    QStringList objects;
    QStringList others;
    // A leading $ marks a reference. "$a", "500", "$b", "3" splits into objects $a, $b and others
    // 500, 3, so numbers are found by their order among the non-references.
    for (const QString& raw : command.parameters) {
        const QString parameter = raw.trimmed();
        (parameter.startsWith(QLatin1Char('$')) ? objects : others).append(parameter);
    }
    command.parameters = objects;
    ObjectListEditor::setCommand(command);
    const int period = numberOr(others, 0, 1000);
    const int count = numberOr(others, 1, 999);
    if (period != m_period->value())
        m_period->setValue(period);
    if (count != m_count->value())
        m_count->setValue(count);
}

ActionCommand PulseEditor::command()
{
    ActionCommand edited = ObjectListEditor::command();
    edited.parameters << QString::number(m_period->value()) << QString::number(m_count->value());
    return edited;
}
