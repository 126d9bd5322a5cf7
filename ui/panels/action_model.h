// The table model of an action script of one or two events: one row per
// command, the events side by side. With one event the columns are
// add/remove, command and parameters; with two, a link column sits between
// the events' three. Right below an event's last command, its command
// column holds the cell where a new command is chosen. Any other number of
// events gives an empty table.
#pragma once

#include <QAbstractTableModel>

#include "ui/models/action_script.h"

class Document;

class ActionModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // Works on script in place (not owned, it must outlive the model); an
    // editable model adds and removes commands and changes their names.
    ActionModel(ActionScript* script, bool editable, Document* document, int page, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // Edit role only, the value a "CommandType". A commit on an add/remove
    // cell removes the row's command, on a link cell flips the row's link,
    // on a new-command cell appends the command, on a command cell changes
    // the command (a blank or the same name changes nothing), on a
    // parameter cell replaces the parameters and mirrors a linked partner.
    // False, with nothing changed, for an invalid index, another role, a
    // value that is no command, a row past the commands, a link between
    // commands that are no opposites, an add, remove or command change in a
    // model that is not editable, and an add, remove or link while an
    // object choice runs.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    bool isEditable() const { return m_editable; }
    Document* document() const { return m_document; }
    int page() const { return m_page; }
    const ActionScript* script() const { return m_script; }

private:
    // The number of commands of the event that the column shows; 0 for a
    // column outside the table.
    int commandCount(int column) const;
    int eventOf(int column) const { return column < 4 ? 0 : 1; }
    bool chooseToolActive() const;
    void announceRow(int row, int firstColumn, int lastColumn);
    bool removeCommand(int row, int event);
    bool flipLink(int row);
    bool setParameters(int row, int column, ActionCommand command);
    bool appendCommand(int row, int event, ActionCommand command);
    bool changeCommand(int row, int event, const ActionCommand& command);

    ActionScript* m_script = nullptr;
    bool m_editable = false;
    Document* m_document = nullptr;
    int m_page = 0;
};
