/*
 * Offers the two paper orientations in a combo box and turns the chosen row into the one parameter
 * of a print_page command. setCommand picks the row from the parameters it is given; command
 * starts a fresh command and writes the row's item data, not its translated label.
 */
#include "ui/panels/print_editor.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QSpacerItem>

#include "ui/window/window_shell.h"

PrintEditor::PrintEditor(QWidget* parent)
    : ActionItemEditor(parent)
    , m_orientation(new QComboBox(this))
{
    m_orientation->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_orientation->addItem(QIcon(QStringLiteral(":/resources/bitmaps/orientation_landscape.png")),
        WindowShell::text("orientation_landscape"), QStringLiteral("landscape"));
    m_orientation->addItem(QIcon(QStringLiteral(":/resources/bitmaps/orientation_portrait.png")),
        WindowShell::text("orientation_portrait"), QStringLiteral("portrait"));
    m_layout->addWidget(m_orientation);
    m_layout->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
    // textActivated fires for a choice made by the user, not for setCurrentIndex, so loading a
    // command reports no modification.
    connect(m_orientation, &QComboBox::textActivated, this,
        &ActionItemEditor::dataModified);
}

void PrintEditor::setCommand(ActionCommand command)
{
    QRegExp named = actionNamedParameterRegExp();
    bool portrait = false;
    for (const QString& parameter : command.parameters)
        if (named.exactMatch(parameter) && named.cap(1) == QLatin1String("orientation")
            && named.cap(2) == QLatin1String("portrait"))
            portrait = true;
    // The indexes follow the order of the addItem calls in the constructor: 0 is landscape, 1 is
    // portrait.
    m_orientation->setCurrentIndex(portrait ? 1 : 0);
}

ActionCommand PrintEditor::command()
{
    ActionCommand edited(QStringLiteral("print_page"));
    const QString value = m_orientation->currentData().toString();
    const QString orientation = QStringLiteral("orientation=\"") + value + QLatin1Char('"');
    if (edited.parameters.isEmpty())
        edited.parameters << orientation;
    else
        edited.parameters[0] = orientation;
    return edited;
}
