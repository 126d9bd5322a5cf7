/*
 * Lets the user pick a command's objects by clicking them in the document, and keeps the resulting
 * command. The choose button starts the document's choose tool; the tool change comes back through
 * updateButtons, which shows OK and Cancel and makes the dialog non-modal. When the choice is
 * validated, onChooseToolValidated stores the list and emits dataModified. m_choosing marks the
 * editor that started the running choice. objectListLayers turns the parameters into layers, from
 * which updateTooltip warns about objects that are off the page.
 */
#include "ui/panels/object_list_editor.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QIcon>
#include <QPushButton>
#include <QSpacerItem>
#include <QTableView>
#include <QToolButton>

#include "document/vkd_doc.h"
#include "ui/window/document.h"
#include "ui/window/window_shell.h"

namespace {

const int kMaxListedLayers = 10;

// Parameters that are not references are dropped silently: "$12" gives 12, while "12" and "$x"
// give nothing.
QList<int> objectIds(const QStringList& parameters)
{
    QList<int> ids;
    for (const QString& parameter : parameters) {
        if (!parameter.startsWith(QLatin1Char('$')))
            continue;
        bool number = false;
        const int id = parameter.mid(1).toInt(&number, 10);
        if (number)
            ids.append(id);
    }
    return ids;
}

// "name (page 2)" or "name (page 2, ...)" when another page holds it too.
QString layerWithPages(Document* document, int layer)
{
    DocRecord* core = document->record();
    const QString label = document->layerLabel(doc_layer_position(core, layer), true);
    QList<int> pages;
    const int count = doc_page_count(core);
    // The search stops at the second page found, which is enough to decide on the ellipsis.
    for (int page = 1; page <= count && pages.size() < 2; ++page)
        if (page_has_layer(core, page, layer))
            pages.append(page);
    if (pages.isEmpty())
        return label;
    QString where = WindowShell::text("page_number").arg(pages.first());
    if (pages.size() > 1)
        where = QStringLiteral("%1, ...").arg(where);
    return QStringLiteral("%1 (%2)").arg(label, where);
}

} // namespace

QList<int> objectListLayers(Document* document, const QStringList& parameters)
{
    QList<int> layers;
    const QList<int> ids = objectIds(parameters);
    if (!document || ids.isEmpty())
        return layers;
    DocRecord* core = document->record();
    std::vector<int32_t> raw(ids.begin(), ids.end());
    // The lookup leaves its result in the core's index, which the next call reads, so the two
    // calls must stay together and in this order.
    if (doc_index_objects_by_ids(core, static_cast<int32_t>(raw.size()), raw.data()) <= 0)
        return layers;
    int32_t count = 0;
    int32_t* found = nullptr;
    if (doc_collect_index_layers(core, &count, &found) != 1)
        return layers;
    for (int32_t i = 0; i < count; ++i)
        layers.append(found[i]);
    // The array is released here once its values are copied into the list.
    mem_free(found);
    return layers;
}

ObjectListEditor::ObjectListEditor(Document* document, int page, QWidget* parent)
    : ActionItemEditor(parent)
    , m_document(document)
    , m_page(page)
    , m_choose(new QPushButton(QIcon(QStringLiteral(":/resources/bitmaps/choose_objects.png")),
          WindowShell::text("action_select_objects"), this))
    , m_ok(new QToolButton(this))
    , m_cancel(new QToolButton(this))
    , m_buttonText(palette().color(QPalette::ButtonText))
{
    m_layout->setAlignment(Qt::AlignLeft);
    m_layout->setSpacing(3);
    m_choose->setToolTip(WindowShell::text("action_select_objects_tooltip"));
    m_ok->setIcon(QIcon(QStringLiteral(":/resources/bitmaps/ok.png")));
    m_ok->setToolTip(WindowShell::text("action_select_objects_ok_tooltip"));
    m_ok->hide();
    m_cancel->setIcon(QIcon(QStringLiteral(":/resources/bitmaps/cancel.png")));
    m_cancel->setToolTip(WindowShell::text("action_select_objects_cancel_tooltip"));
    m_cancel->hide();
    addChooseButtons();
    connect(m_choose, &QPushButton::clicked, this, &ObjectListEditor::onChooseButtonClicked);
    connect(m_ok, &QToolButton::clicked, m_document, &Document::validChooseTool);
    connect(m_cancel, &QToolButton::clicked, m_document, &Document::setPointerTool);
    connect(m_document, &Document::toolsChanged, this, &ObjectListEditor::updateButtons);
    connect(m_document, &Document::chooseToolEnded, this, &ObjectListEditor::onChooseToolValidated);
}

void ObjectListEditor::addChooseButtons()
{
    m_layout->addWidget(m_choose);
    m_layout->addItem(new QSpacerItem(5, 0, QSizePolicy::Fixed, QSizePolicy::Minimum));
    m_layout->addWidget(m_ok);
    m_layout->addWidget(m_cancel);
}

void ObjectListEditor::setCommand(ActionCommand command)
{
    m_command = command;
    updateTooltip();
}

ActionCommand ObjectListEditor::command()
{
    return m_command;
}

void ObjectListEditor::updateButtons()
{
    if (!m_choosing)
        return;
    QDialog* dialog = qobject_cast<QDialog*>(window());
    const bool active = m_document->isChooseToolActive();
    // Painting is suspended until the buttons and the modality have both switched, so the states
    // in between do not show.
    if (dialog)
        dialog->setUpdatesEnabled(false);
    m_choose->setEnabled(!active);
    m_ok->setVisible(active);
    m_cancel->setVisible(active);
    if (!active) {
        m_choosing = false;
        // The choice may have ended on another page, by OK or by Cancel; both lead back to the
        // editor's own page.
        if (doc_current_page(m_document->record()) != m_page)
            m_document->gotoPage(m_page);
    }
    if (dialog) {
        setDialogModal(!active);
        dialog->setUpdatesEnabled(true);
    }
}

// The toolkit applies a modality change only to a hidden window: hide,
// switch, move back to where it stood and show again.
void ObjectListEditor::setDialogModal(bool modal)
{
    QDialog* dialog = qobject_cast<QDialog*>(window());
    const Qt::WindowModality wanted = modal ? Qt::WindowModal : Qt::NonModal;
    if (!dialog || dialog->windowModality() == wanted)
        return;
    const QPoint position = dialog->pos();
    dialog->hide();
    dialog->setWindowModality(wanted);
    dialog->move(position);
    dialog->show();
}

void ObjectListEditor::onChooseButtonClicked()
{
    // When the editor sits in a table cell, its parent is the viewport and the table is one level
    // further up; anywhere else the row selection is skipped.
    QWidget* viewport = parentWidget();
    QTableView* table = viewport ? qobject_cast<QTableView*>(viewport->parentWidget()) : nullptr;
    if (table) {
        // Adds the button's offset in the editor to the editor's offset in the viewport, the
        // coordinates rowAt expects: 60 + 4 asks for the row at 64.
        const int y = pos().y() + m_choose->pos().y();
        const int row = table->rowAt(y);
        if (row >= 0)
            table->selectRow(row);
    }
    // A running choice is closed before m_choosing is set, so its result is not taken for the one
    // about to start. The flag must be set before the tool starts, because updateButtons ignores
    // tool changes without it.
    if (m_document->isChooseToolActive())
        m_document->validChooseTool();
    m_choosing = true;
    m_document->startChooseTool(m_command);
}

void ObjectListEditor::onChooseToolValidated(const QString& list)
{
    // isHidden looks at the button's own state, not at the dialog's, so it tells whether this
    // editor is choosing. The list must therefore arrive before updateButtons hides OK.
    if (m_ok->isHidden())
        return;
    // "$4,$9" becomes two parameters; an empty list becomes one empty parameter, which objectIds
    // skips.
    m_command.parameters = list.split(QLatin1Char(','));
    // The page must be restored before updateTooltip, which judges the layers against the current
    // page.
    if (doc_current_page(m_document->record()) != m_page)
        m_document->gotoPage(m_page);
    updateTooltip();
    if (m_command.name == QLatin1String("locate_objects"))
        m_command.name = QStringLiteral("locate_objects_ex");
    Q_EMIT dataModified();
}

void ObjectListEditor::updateTooltip()
{
    DocRecord* core = m_document->record();
    const QList<int> layers = objectListLayers(m_document, m_command.parameters);
    bool offPage = false;
    for (int layer : layers)
        if (page_layer_position(core, layer) == 0)
            offPage = true;
    QPalette colours = m_choose->palette();
    // Starts from the colour saved at construction, so red left by an earlier call disappears once
    // the objects are on the page.
    colours.setColor(QPalette::ButtonText, m_buttonText);
    QString tooltip = WindowShell::text("action_select_objects_tooltip");
    QStringList labels;
    if (offPage) {
        for (int layer : layers) {
            // Layers without a position in the document are left out; if no label remains, the
            // button keeps its normal colour and tooltip.
            if (page_layer_position(core, layer) != 0 || doc_layer_position(core, layer) <= 0)
                continue;
            // With 12 layers to list, the first ten are named and "..." stands for the rest.
            if (labels.size() == kMaxListedLayers) {
                labels.append(QStringLiteral("..."));
                break;
            }
            labels.append(layerWithPages(m_document, layer));
        }
    }
    if (!labels.isEmpty()) {
        tooltip += QStringLiteral("\n\n") + WindowShell::text("action_select_multilayer_objects_tooltip")
            + QLatin1Char('\n') + labels.join(QStringLiteral(", "));
        colours.setColor(QPalette::ButtonText, Qt::red);
    }
    m_choose->setPalette(colours);
    m_choose->setToolTip(tooltip);
}
