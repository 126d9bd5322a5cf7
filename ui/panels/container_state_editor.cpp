/*
 * Edits three container properties as tristate check boxes on top of the object list of the base
 * class. setCommand splits the parameters: object references go on to the base, named values
 * become box states. command asks the base for the references and appends the boxes that are not
 * partially checked.
 */
#include "ui/panels/container_state_editor.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QSpacerItem>

#include "ui/window/window_shell.h"

namespace {

// Both tables and m_boxes share one index, so their order must change together; it is also the
// order in which command writes the parameters.
const char* const kStates[3] = { "reduced", "opaque", "closed" };
const char* const kBoxKeys[3] = { "action_reduced_container_checkbox", "action_opaque_container_checkbox",
    "action_closed_container_checkbox" };

Qt::CheckState stateOf(const QString& value)
{
    if (value == QLatin1String("0"))
        return Qt::Unchecked;
    if (value == QLatin1String("1"))
        return Qt::Checked;
    return Qt::PartiallyChecked;
}

} // namespace

ContainerStateEditor::ContainerStateEditor(Document* document, int page, QWidget* parent)
    : ObjectListEditor(document, page, parent)
{
    for (int i = 0; i < 3; ++i) {
        QCheckBox* box = new QCheckBox(WindowShell::text(kBoxKeys[i]), this);
        box->setTristate(true);
        // Connected before the first setCheckState, so that the change from unchecked to partially
        // checked already sets the tooltip. dataModified hangs on clicked instead, which
        // setCheckState does not emit, so loading a command is not reported as an edit.
        connect(box, &QCheckBox::stateChanged, this, &ContainerStateEditor::updateCheckboxTooltip);
        connect(box, &QCheckBox::clicked, this, &ActionItemEditor::dataModified);
        box->setCheckState(Qt::PartiallyChecked);
        m_layout->addWidget(box);
        m_boxes[i] = box;
    }
    m_layout->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
}

void ContainerStateEditor::updateCheckboxTooltip(int state)
{
    QCheckBox* box = qobject_cast<QCheckBox*>(sender());
    if (!box)
        return;
    const char* key = state == Qt::Unchecked ? "action_unset_checkbox_tooltip"
        : state == Qt::Checked               ? "action_set_checkbox_tooltip"
                                             : "action_not_changed_checkbox_tooltip";
    box->setToolTip(WindowShell::text(key));
}

void ContainerStateEditor::setCommand(ActionCommand command)
{
    // Starting from partially checked makes a property that is not named stay unchanged. With
    // reduced at 1 and closed at 0, the boxes read checked, partially checked, unchecked. If a
    // name comes twice, the last one wins.
    Qt::CheckState states[3] = { Qt::PartiallyChecked, Qt::PartiallyChecked, Qt::PartiallyChecked };
    QRegExp named = actionNamedParameterRegExp();
    QStringList objects;
    for (const QString& raw : command.parameters) {
        const QString parameter = raw.trimmed();
        if (parameter.startsWith(QLatin1Char('$'))) {
            objects.append(parameter);
            continue;
        }
        if (!named.exactMatch(parameter))
            continue;
        for (int i = 0; i < 3; ++i)
            if (named.cap(1) == QLatin1String(kStates[i]))
                states[i] = stateOf(unquoteParameter(named.cap(2)));
    }
    // The base gets the references alone; the named values live only in the boxes from here on.
    command.parameters = objects;
    ObjectListEditor::setCommand(command);
    for (int i = 0; i < 3; ++i)
        m_boxes[i]->setCheckState(states[i]);
}

ActionCommand ContainerStateEditor::command()
{
    ActionCommand edited = ObjectListEditor::command();
    for (int i = 0; i < 3; ++i) {
        const Qt::CheckState state = m_boxes[i]->checkState();
        if (state == Qt::PartiallyChecked)
            continue;
        edited.parameters.append(QStringLiteral("%1=\"%2\"").arg(QLatin1String(kStates[i]),
            QLatin1String(state == Qt::Checked ? "1" : "0")));
    }
    return edited;
}
