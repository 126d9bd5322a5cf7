// The editor of a command that acts on objects of the page: the author
// does not type the references but clicks the objects while the action
// dialog steps aside (non-modal), then validates; the document hands the
// chosen references back. Its subclasses add container states, pulse
// period and count, and the objects-or-layer choice of show and hide.
#pragma once

#include <QColor>

#include "ui/panels/action_item_editor.h"

class Document;
class QPushButton;
class QToolButton;

class ObjectListEditor : public ActionItemEditor {
    Q_OBJECT
public:
    // page is the page shown when the dialog opened; a choice brings the
    // document back to it.
    ObjectListEditor(Document* document, int page, QWidget* parent);

    // Keeps the whole command (name, parameters, link flags) and recomputes
    // the choose button's tooltip and colour.
    void setCommand(ActionCommand command) override;
    // The kept command unchanged.
    ActionCommand command() override;

    QPushButton* chooseButton() const { return m_choose; }
    QToolButton* okButton() const { return m_ok; }
    QToolButton* cancelButton() const { return m_cancel; }
    bool isChoosing() const { return m_choosing; }

public Q_SLOTS:
    // Follows a tool change: only the editor that started the running
    // choice acts, switching its dialog between non-modal (while a choose
    // tool is active) and window-modal.
    void updateButtons();
    // Starts a choice for this editor's command, validating a running one.
    void onChooseButtonClicked();
    // Takes the chosen list (references joined with ",") while OK is shown.
    void onChooseToolValidated(const QString& list);

protected:
    // Red text and the layers with their pages when some referenced object
    // lies on a layer the current page does not show.
    void updateTooltip();
    // Puts the choose, OK and Cancel buttons at the end of the layout (the
    // subclasses place them behind their own widgets).
    void addChooseButtons();

    Document* m_document = nullptr;
    int m_page = 0;
    ActionCommand m_command;

private:
    void setDialogModal(bool modal);

    QPushButton* m_choose = nullptr;
    QToolButton* m_ok = nullptr;
    QToolButton* m_cancel = nullptr;
    QColor m_buttonText;
    bool m_choosing = false;
};

// The layer identifiers of the objects that the parameters reference ("$"
// followed by a decimal identifier), in the core's order; empty when none.
QList<int> objectListLayers(Document* document, const QStringList& parameters);
