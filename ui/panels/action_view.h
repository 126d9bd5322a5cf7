// The action table: the widget that holds its own copy of a script and
// shows it through an ActionModel, with an editor open in every cell the
// author can change. The dialog reads the edited copy when it is accepted.
#pragma once

#include <QWidget>

#include "ui/models/action_script.h"

class ActionModel;
class Document;
class MyTableView;
class QModelIndex;

class ActionView : public QWidget {
    Q_OBJECT
public:
    // Copies script (not kept) and opens the editors; page is the page
    // shown when the dialog opened, handed to the editors that list
    // objects or layers.
    ActionView(Document* document, const ActionScript* script, int page, bool editable, QWidget* parent = nullptr);
    ~ActionView() override;

    // The edited copy.
    const ActionScript& script() const { return m_script; }
    // The edited copy itself, for changes the table has no cell for (the
    // auto-up flag, mirroring linked commands); the table reads it live.
    ActionScript* editedScript() { return &m_script; }
    ActionModel* model() const { return m_model; }
    MyTableView* table() const { return m_table; }

public Q_SLOTS:
    // Reopens the editors of the changed cells. A change confined to one
    // cell leaves every editor alone: the one being typed in keeps its
    // widget.
    void onDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight);
    // A new row shows at the bottom.
    void onRowsInserted();

protected:
    // Escape, Return and Enter go on to the dialog; other keys stop here.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void reopenEditor(int row, int column);
    bool wantsPersistentEditor(int row, int column) const;

    Document* m_document = nullptr;
    MyTableView* m_table = nullptr;
    ActionModel* m_model = nullptr;
    ActionScript m_script;
};
