// The window in which the author edits the action script of one object or
// of a page: one title per event over the action table, OK and Cancel.
// The caller connects accepted() and stores script() itself; the dialog
// deletes itself when it closes.
#pragma once

#include <QDialog>

#include "ui/models/action_script.h"

class ActionView;
class Document;
class QCheckBox;
class QDialogButtonBox;
class QHBoxLayout;
class QToolButton;

class ActionDialog : public QDialog {
    Q_OBJECT
public:
    // objectId is 0 for a page script; script is copied by the table.
    ActionDialog(Document* document, int objectId, const ActionScript* script, bool editable, QWidget* parent);

    // A copy of the edited script (after accept, with linked commands
    // mirrored).
    ActionScript script() const;
    int objectId() const { return m_objectId; }
    ActionView* actionView() const { return m_view; }
    QToolButton* revealButton() const { return m_revealButton; }
    QCheckBox* autoUpBox() const { return m_autoUp; }
    QDialogButtonBox* buttonBox() const { return m_buttonBox; }

public Q_SLOTS:
    // Confirms a running object choice first, mirrors linked commands,
    // closes as accepted, then clears the selection.
    void accept() override;
    // Leaves a running object choice for the pointer tool, closes without
    // storing anything, then clears the selection.
    void reject() override;
    void onChecked(bool on);
    void onRevealButtonClicked();

protected:
    bool event(QEvent* event) override;
    void enterEvent(QEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    void addEventTitles(const ActionScript& script, bool editable);
    void showRevealState();
    void clearSelection();

    Document* m_document = nullptr;
    ActionView* m_view = nullptr;
    int m_objectId = 0;
    QHBoxLayout* m_headers = nullptr;
    QToolButton* m_revealButton = nullptr;
    QCheckBox* m_autoUp = nullptr;
    QDialogButtonBox* m_buttonBox = nullptr;
};
