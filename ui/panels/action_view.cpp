/*
 * Shows a private copy of an action script in a table and keeps an editor open in the cells that
 * can be changed. The constructor copies the script, gives the model the address of that copy,
 * sets up the table and then opens the first editors through onDataChanged(). From then on an edit
 * committed to the model comes back through its dataChanged signal, and reopenEditor() asks
 * wantsPersistentEditor() about each cell in the changed range.
 */
#include "ui/panels/action_view.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>
#include <QVBoxLayout>

#include "ui/panels/action_item_delegate.h"
#include "ui/panels/action_item_editor.h"
#include "ui/panels/action_model.h"
#include "ui/panels/my_header_view.h"
#include "ui/panels/my_table_view.h"

namespace {

// The widths of one event's columns (add/remove, command, parameters, link).
const int kColumnWidths[] = { 30, 150, 320, 30 };

} // namespace

ActionView::ActionView(Document* document, const ActionScript* script, int page, bool editable, QWidget* parent)
    : QWidget(parent)
    , m_document(document)
    , m_table(new MyTableView(this))
    , m_script(*script)
{
    QVBoxLayout* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_table);
    m_table->setHorizontalHeader(new MyHeaderView(Qt::Horizontal, m_table));
    // wantsPersistentEditor() reads the link flags, so the links are brought up to date before the
    // first editors open at the end of the constructor.
    m_script.updateLinks(0);
    m_model = new ActionModel(&m_script, editable, document, page, this);
    m_table->setModel(m_model);
    m_table->setItemDelegate(new ActionItemDelegate(m_table));

    // The table blends with the dialog around it.
    QPalette palette = m_table->palette();
    const QColor ground = palette.color(QPalette::Window);
    for (QPalette::ColorGroup group : { QPalette::Active, QPalette::Inactive, QPalette::Disabled })
        palette.setColor(group, QPalette::Base, ground);
    m_table->setPalette(palette);
    m_table->verticalHeader()->hide();
    QHeaderView* header = m_table->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::Fixed);
    header->setSectionsMovable(false);
    header->setSectionsClickable(false);
    header->setStretchLastSection(true);
    m_table->setShowGrid(false);
    m_table->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::NoSelection);

    const int columns = m_model->columnCount();
    // An event's group starts at every fourth column. With two events the table has seven columns:
    // first is 0, then 4, and the inner loop stops after column 6, as the second event has no link
    // column.
    for (int first = 0; first < columns; first += 4) {
        if (editable)
            m_table->setColumnWidth(first, kColumnWidths[0]);
        else
            m_table->setColumnHidden(first, true);
        for (int k = 1; k < 4 && first + k < columns; ++k)
            m_table->setColumnWidth(first + k, kColumnWidths[k]);
    }
    const int rows = m_model->rowCount();
    if (rows > 0 && columns > 0)
        onDataChanged(m_model->index(0, 0), m_model->index(rows - 1, columns - 1));
    connect(m_model, &ActionModel::dataChanged, this, &ActionView::onDataChanged);
    connect(m_model, &ActionModel::rowsInserted, this, &ActionView::onRowsInserted);
}

// The script goes before the child widgets do, and hiding them still asks
// the model for its titles: the table lets go of the model first.
ActionView::~ActionView()
{
    m_table->setModel(nullptr);
}

void ActionView::onDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight)
{
    if (topLeft == bottomRight)
        return;
    for (int row = topLeft.row(); row <= bottomRight.row(); ++row)
        for (int column = topLeft.column(); column <= bottomRight.column(); ++column)
            reopenEditor(row, column);
}

void ActionView::reopenEditor(int row, int column)
{
    const QModelIndex index = m_model->index(row, column);
    if (!index.isValid())
        return;
    // openPersistentEditor() keeps a widget that is already there, so the old one must close first
    // for the cell to get a new one.
    m_table->closePersistentEditor(index);
    if (wantsPersistentEditor(row, column))
        m_table->openPersistentEditor(index);
}

bool ActionView::wantsPersistentEditor(int row, int column) const
{
    const QList<ActionEvent>& events = m_script.events;
    const int event = column < 4 ? 0 : 1;
    const int count = events[event].commands.size();
    switch (column % 4) {
    case 0:
        return true;  // the delegate makes no widget where the cell says nothing
    case 1:
        // The row equal to count is the new-command cell: with two commands, rows 0 and 1 hold
        // them and row 2 may get an editor. A cell that shows text gets none.
        return row <= count && m_model->index(row, column).data().toString().isEmpty();
    case 2:
        // A linked command of the second event gets no parameter editor; its parameters follow
        // those of the first event, edited in column 2.
        return row < count && !(column == 6 && (events[1].commands[row].linkFlags & ActionCommand::LinkedFlag));
    default:
        return row < events[0].commands.size()
            && (events[0].commands[row].linkFlags & ActionCommand::ComplementaryFlag);
    }
}

void ActionView::onRowsInserted()
{
    m_table->verticalScrollBar()->setValue(m_table->verticalScrollBar()->maximum());
}

void ActionView::keyPressEvent(QKeyEvent* event)
{
    if (actionDialogKey(event->key()))
        event->ignore();
    else
        event->accept();
}
