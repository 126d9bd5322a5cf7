/*
 * Presents an action script of one or two events as a table and writes edits straight into that
 * script, which the model does not own. Each event fills three columns (add/remove, command,
 * parameter), with a link column between two events. setData is the entry for all edits and sends
 * them by column to a helper that changes the script, refreshes the link flags where commands
 * moved or changed, and signals the view. An editable table has one extra row, whose command cell
 * appends a new command. Scripts with no event or more than two show an empty table.
 */
#include "ui/panels/action_model.h"

#include <QLoggingCategory>

#include "ui/window/document.h"
#include "ui/window/window_shell.h"

namespace {

enum ColumnRole { AddRemoveColumn = 0, CommandColumn = 1, ParameterColumn = 2, LinkColumn = 3 };

int roleOf(int column)
{
    // Column 6, for instance, gives 2, the parameter column of the second event.
    return column % 4;
}

QVariant commandValue(const ActionCommand& command)
{
    return QVariant::fromValue<CommandType>(command);
}

} // namespace

ActionModel::ActionModel(ActionScript* script, bool editable, Document* document, int page, QObject* parent)
    : QAbstractTableModel(parent)
    , m_script(script)
    , m_editable(editable)
    , m_document(document)
    , m_page(page)
{
    actionCommandMetaType();
}

// The longer list sets the height: lists of 2 and 3 commands give 3 rows, or 4 when editable, the
// last being room for a new command.
int ActionModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    const QList<ActionEvent>& events = m_script->events;
    int longest = 0;
    if (events.size() == 1)
        longest = events[0].commands.size();
    else if (events.size() == 2)
        longest = std::max(events[0].commands.size(), events[1].commands.size());
    else
        return 0;
    return longest + (m_editable ? 1 : 0);
}

int ActionModel::columnCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    const int events = m_script->events.size();
    return events == 1 ? 3 : events == 2 ? 7 : 0;
}

// An out-of-range column counts as empty, which keeps the callers from indexing a missing event.
int ActionModel::commandCount(int column) const
{
    if (column < 0 || column >= columnCount())
        return 0;
    return m_script->events[eventOf(column)].commands.size();
}

bool ActionModel::chooseToolActive() const
{
    return m_document && m_document->isChooseToolActive();
}

QVariant ActionModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= columnCount())
        return QVariant();
    if (roleOf(section) == CommandColumn)
        return WindowShell::text("action_command");
    if (roleOf(section) == ParameterColumn)
        return WindowShell::text("action_parameter");
    return QVariant();
}

Qt::ItemFlags ActionModel::flags(const QModelIndex& index) const
{
    if (!index.isValid() || index.row() < 0 || index.column() < 0 || !index.model())
        return Qt::ItemIsEnabled;
    const Qt::ItemFlags base = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    const int row = index.row();
    const int column = index.column();
    // Below the last command there is nothing to index, so this return has to stay before the
    // lookups that follow.
    if (row >= commandCount(column))
        return base;
    const QList<ActionEvent>& events = m_script->events;
    switch (roleOf(column)) {
    case LinkColumn:
        return events[0].commands[row].linkFlags & ActionCommand::ComplementaryFlag ? base | Qt::ItemIsEditable : base;
    case AddRemoveColumn:
        return m_editable ? base | Qt::ItemIsEditable : base;
    case CommandColumn:
        // While the author is choosing an object in the document, commands stay fixed, and
        // removeCommand and flipLink refuse as well.
        return m_editable && !chooseToolActive() ? base | Qt::ItemIsEditable : base;
    default:
        // A linked second command takes its partner's parameters.
        if (column == 6 && (events[1].commands[row].linkFlags & ActionCommand::LinkedFlag))
            return base;
        return base | Qt::ItemIsEditable;
    }
}

QVariant ActionModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.column() >= columnCount() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return QVariant();
    const int row = index.row();
    const int column = index.column();
    const int count = commandCount(column);
    // The command cell just below an event's last command exists in data though it has no command
    // yet; it shows an empty text and hands editors an empty command.
    const bool newCommandCell = roleOf(column) == CommandColumn && row == count;
    if (row >= count && !newCommandCell)
        return QVariant();
    if (roleOf(column) == AddRemoveColumn)
        return m_editable ? QVariant(QStringLiteral("remove")) : QVariant();
    if (newCommandCell)
        return role == Qt::DisplayRole ? QVariant(QString()) : commandValue(ActionCommand());
    const ActionCommand& command = m_script->events[eventOf(column)].commands[row];
    // The display role gives the translated name, while the edit role below gives the command
    // itself, which editors and the parameter column need.
    if (roleOf(column) == CommandColumn && role == Qt::DisplayRole)
        return WindowShell::text(command.name.toLatin1().constData());
    return commandValue(command);
}

bool ActionModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // The listing costs a pass over the script: skip it where debug output
    // goes nowhere.
    if (QLoggingCategory::defaultCategory()->isDebugEnabled())
        m_script->dump();
    if (!index.isValid() || index.row() < 0 || index.column() < 0 || !index.model() || role != Qt::EditRole
        || index.column() >= columnCount() || value.userType() != actionCommandMetaType())
        return false;
    const int row = index.row();
    const int column = index.column();
    const int event = eventOf(column);
    switch (roleOf(column)) {
    case AddRemoveColumn:
        // The value written to an add/remove cell is not looked at: a write that passes the checks
        // above is itself the request to remove.
        return removeCommand(row, event);
    case LinkColumn:
        return flipLink(row);
    default:
        break;
    }
    const ActionCommand command = value.value<CommandType>();
    const int count = commandCount(column);
    // A command may be written at row == count, where it is appended, but parameters need an
    // existing command.
    if (row > count || (row == count && roleOf(column) == ParameterColumn))
        return false;
    // An empty name, as the new-command cell supplies, is accepted without changing anything.
    if (command.name.isEmpty())
        return true;
    if (roleOf(column) == ParameterColumn)
        return setParameters(row, column, command);
    if (row == count)
        return appendCommand(row, event, command);
    return changeCommand(row, event, command);
}

void ActionModel::announceRow(int row, int firstColumn, int lastColumn)
{
    Q_EMIT dataChanged(index(row, firstColumn), index(row, lastColumn));
}

bool ActionModel::removeCommand(int row, int event)
{
    QList<ActionEvent>& events = m_script->events;
    const int count = events[event].commands.size();
    if (!m_editable || row >= count || chooseToolActive())
        return false;
    // The table loses a row only if this event has the longest list alone. With 3 and 2 commands,
    // removing from the first takes the table from 4 rows to 3; with 3 and 3 the height stays.
    const bool shrinks = events.size() == 1 || events[1 - event].commands.size() < count;
    // The last row is announced as removed, whichever command goes, because the other event's
    // commands keep their rows. The dataChanged below then repaints the cells whose commands moved
    // up.
    if (shrinks)
        beginRemoveRows(QModelIndex(), count, count);
    events[event].commands.removeAt(row);
    if (shrinks)
        endRemoveRows();
    // Removal shifts the later commands against their partners in the other event, so the links
    // are worked out again from this row on.
    m_script->updateLinks(row);
    Q_EMIT dataChanged(index(row, 0), index(shrinks ? count - 1 : count, columnCount() - 1));
    return true;
}

bool ActionModel::flipLink(int row)
{
    // A link column exists only with two events, so events[1] is there when setData calls this.
    QList<ActionEvent>& events = m_script->events;
    if (row >= events[0].commands.size() || row >= events[1].commands.size())
        return false;
    if (!(events[0].commands[row].linkFlags & ActionCommand::ComplementaryFlag) || chooseToolActive())
        return false;
    // Both partners change together, so that the pair agrees on whether it is linked.
    events[0].commands[row].linkFlags ^= ActionCommand::LinkedFlag;
    events[1].commands[row].linkFlags ^= ActionCommand::LinkedFlag;
    announceRow(row, 0, 6);
    return true;
}

bool ActionModel::setParameters(int row, int column, ActionCommand command)
{
    const int event = eventOf(column);
    ActionCommand& old = m_script->events[event].commands[row];
    // Editors hand back a command whose link flags are normally 0; without this line, editing a
    // parameter would undo the link.
    command.linkFlags = old.linkFlags;
    old = command;
    announceRow(row, column, column);
    if ((command.linkFlags & ActionCommand::LinkedFlag) && m_script->events.size() == 2) {
        m_script->mirrorLinkedCommand(row, event, 1 - event);
        // For an edit in the first event this covers columns 2 to 6, so the partner's parameter
        // cell is repainted too.
        announceRow(row, column, event == 0 ? column + 4 : column);
    }
    return true;
}

bool ActionModel::appendCommand(int row, int event, ActionCommand command)
{
    QList<ActionEvent>& events = m_script->events;
    if (!m_editable)
        return false;
    const int count = events[event].commands.size();
    // Appending to a list at least as long as the other adds a row. With 2 and 1 commands, a third
    // in the first event turns 3 rows into 4, and the new row is index 3, count + 1; a second one
    // in the other event fits the existing rows.
    const bool grows = events.size() == 1 || count >= events[1 - event].commands.size();
    command.linkFlags = 0;
    if (grows)
        beginInsertRows(QModelIndex(), count + 1, count + 1);
    events[event].commands.append(command);
    if (grows)
        endInsertRows();
    m_script->updateLinks(row);
    // The range reaches one row further because the empty command cell has moved down to there.
    Q_EMIT dataChanged(index(row, event == 0 ? 0 : 3), index(row + 1, columnCount() - 1));
    return true;
}

bool ActionModel::changeCommand(int row, int event, const ActionCommand& command)
{
    ActionCommand& old = m_script->events[event].commands[row];
    if (!m_editable)
        return false;
    // Choosing the same command again keeps its parameters; a different name replaces the whole
    // command by one built from the name alone.
    if (old.name == command.name)
        return true;
    old = ActionCommand(command.name);
    // The new name may pair differently with the other event's command in this row; no commands
    // moved, so one row is enough.
    m_script->updateLink(row);
    announceRow(row, 0, columnCount() - 1);
    return true;
}
