/*
 * Edits a show, hide or toggle command in one of two forms, objects or layers, with m_target's row
 * deciding which. setCommand reads the form from the command name and fills the widgets; command
 * takes the name and references from ObjectListEditor and rewrites the name for the current form.
 * A switch of form goes through targetSelected, which feeds an emptied command back into
 * setCommand. Edits of the period, the form or the layer leave as dataModified.
 */
#include "ui/panels/hide_show_editor.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QSpinBox>
#include <QToolButton>

#include "document/vkd_doc.h"
#include "ui/window/document.h"
#include "ui/window/window_shell.h"

namespace {

const QString kObjects = QStringLiteral("objects");
const QString kLayers = QStringLiteral("layers");

bool isLayerCommand(const QString& name)
{
    // Whatever lacks the word "objects" counts as a layer command, an empty name included.
    return !name.contains(kObjects);
}

} // namespace

HideShowEditor::HideShowEditor(Document* document, int page, QWidget* parent)
    : ObjectListEditor(document, page, parent)
    , m_target(new QComboBox(this))
    , m_targetLabel(new QLabel(WindowShell::text("action_hideshow_select_objects"), this))
    , m_periodLabel(new QLabel(WindowShell::text("action_hideshow_period_label"), this))
    , m_period(new QSpinBox(this))
    , m_layers(new QComboBox(this))
{
    m_target->setSizeAdjustPolicy(QComboBox::AdjustToContentsOnFirstShow);
    m_target->addItem(WindowShell::text("action_hideshow_select_objects"));
    m_target->addItem(WindowShell::text("action_hideshow_select_layers"));
    m_layout->addWidget(m_target);
    m_targetLabel->hide();
    m_layout->addWidget(m_targetLabel);
    addChooseButtons();

    m_layers->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    DocRecord* core = document->record();
    m_pageLayers = page_layer_count(core);
    // Rows follow the page's layer positions, so position p is row p - 1; selectLayer relies on
    // this.
    for (int position = 1; position <= m_pageLayers; ++position) {
        QString label = document->layerLabelAt(position, true);
        const int layer = page_layer_at(core, position);
        if (label.isEmpty())
            label = QString::number(layer);
        // The identifier travels as item data, because the label may be free text and command has
        // to write the identifier.
        m_layers->addItem(label, layer);
        // Colours mark shared layers: red when several pages use the layer, green when it is
        // shared without that. Other layers keep the default colour.
        if (page_layer_is_shared(core, position) == 1)
            m_layers->setItemData(m_layers->count() - 1,
                QColor(layer_used_by_several_pages(core, position) ? Qt::red : Qt::green), Qt::ForegroundRole);
    }
    // A combo box selects its first row as soon as one is added; clearing it keeps a new editor
    // from naming a layer nobody chose.
    m_layers->setCurrentIndex(-1);
    m_layers->hide();
    m_layout->addWidget(m_layers);

    m_layout->addWidget(m_periodLabel);
    // The spin box clamps to this range, so a command with period 12000 is shown, and written
    // back, as 9999.
    m_period->setRange(0, 9999);
    m_period->setSingleStep(100);
    m_period->setValue(0);
    m_layout->addWidget(m_period);
    m_layout->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));

    connect(m_period, QOverload<int>::of(&QSpinBox::valueChanged), this, &ActionItemEditor::dataModified);
    connect(m_target, QOverload<int>::of(&QComboBox::activated), this, &HideShowEditor::targetSelected);
    connect(m_layers, QOverload<int>::of(&QComboBox::activated), this, &HideShowEditor::layerSelected);
}

bool HideShowEditor::isLayerForm() const
{
    return m_target->currentIndex() == 1;
}

// Runs on a user's choice and also from setCommand, as activated is not emitted when the row is
// set by code. m_target must already stand on the new row, because command() below reads the form
// from it.
void HideShowEditor::targetSelected(int target)
{
    const bool objects = target == 0;
    chooseButton()->setVisible(objects);
    chooseButton()->setEnabled(true);
    okButton()->hide();
    cancelButton()->hide();
    updateTooltip();
    m_period->setVisible(objects);
    m_period->setValue(300);
    m_periodLabel->setEnabled(objects);
    if (objects) {
        m_targetLabel->setText(WindowShell::text("action_hideshow_select_objects"));
        m_periodLabel->setText(WindowShell::text("action_hideshow_period_label"));
    } else {
        m_targetLabel->setText(WindowShell::text("action_hideshow_select_layers"));
        m_periodLabel->setText(WindowShell::text("action_hideshow_period_label") + QStringLiteral(" Forthcoming..."));
    }
    m_layers->setVisible(!objects);
    // command() gives the name in the new form; its parameters belong to the old choice and are
    // dropped. The nested setCommand finds the form already in place, so it does not come back
    // here.
    ActionCommand edited = command();
    edited.parameters.clear();
    setCommand(edited);
    Q_EMIT dataModified();
}

void HideShowEditor::layerSelected(int)
{
    Q_EMIT dataModified();
}

// A layer of this page selects its row; one only other pages show gets
// the extra red row (added once) and selects it.
void HideShowEditor::selectLayer(int layer)
{
    DocRecord* core = m_document->record();
    const int position = page_layer_position(core, layer);
    if (position > 0) {
        m_layers->setCurrentIndex(position - 1);
        return;
    }
    m_layers->setCurrentIndex(-1);
    if (layer < 1)
        return;
    // The counts are equal until the extra row has been added, which limits the list to one such
    // row.
    if (m_layers->count() == m_pageLayers) {
        m_layers->addItem(m_document->layerLabel(doc_layer_position(core, layer), true), layer);
        m_layers->setItemData(m_layers->count() - 1, QColor(Qt::red), Qt::ForegroundRole);
    }
    m_layers->setCurrentIndex(m_layers->count() - 1);
}

void HideShowEditor::setCommand(ActionCommand command)
{
    const QStringList parameters = command.parameters;
    command.parameters.clear();
    bool chosen = false;
    // The form comes from the name alone; the parameters are then read by the rules of that form.
    const bool layerForm = isLayerCommand(command.name);
    if (layerForm) {
        for (const QString& parameter : parameters) {
            bool number = false;
            const int layer = parameter.trimmed().toInt(&number, 10);
            // Text that is not a number clears the row but does not stop the loop, so the last
            // parameter decides which row stays selected.
            if (!number) {
                m_layers->setCurrentIndex(-1);
                continue;
            }
            selectLayer(layer);
            if (layer > 0 && m_layers->currentIndex() >= 0)
                chosen = true;
        }
        // The base gets the command without parameters, since a layer identifier is not an object
        // reference.
        ObjectListEditor::setCommand(command);
    } else {
        QString period;
        bool periodSeen = false;
        for (const QString& raw : parameters) {
            const QString parameter = raw.trimmed();
            // A leading "$" marks a reference. The first parameter without it is the period and
            // later ones are ignored: "$a", "500", "$b", "20" gives two references and a period of
            // 500.
            if (parameter.startsWith(QLatin1Char('$'))) {
                command.parameters.append(parameter);
                chosen = true;
            } else if (!periodSeen) {
                period = parameter;
                periodSeen = true;
            }
        }
        bool number = false;
        const int value = period.toInt(&number, 10);
        ObjectListEditor::setCommand(command);
        const int shown = number ? value : 300;
        if (shown != m_period->value())
            m_period->setValue(shown);
    }
    const int form = layerForm ? 1 : 0;
    // The row is set before the call so that targetSelected and its nested setCommand see the new
    // form; otherwise they would call each other without end.
    if (m_target->currentIndex() != form) {
        m_target->setCurrentIndex(form);
        targetSelected(form);
    }
    // Once something is chosen the form is fixed: a plain label takes the place of the list.
    m_target->setVisible(!chosen);
    m_targetLabel->setVisible(chosen);
}

ActionCommand HideShowEditor::command()
{
    ActionCommand edited = ObjectListEditor::command();
    if (isLayerForm()) {
        edited.name.replace(kObjects, kLayers);
        // With no row selected the parameter is 0, which setCommand does not count as a choice
        // when it reads the command back.
        const int row = m_layers->currentIndex();
        edited.parameters = QStringList { QString::number(row >= 0 ? m_layers->itemData(row).toInt() : 0) };
    } else {
        edited.name.replace(kLayers, kObjects);
        // The period goes after the references; setCommand finds it by its missing "$", not by its
        // place.
        edited.parameters.append(QString::number(m_period->value()));
    }
    return edited;
}
