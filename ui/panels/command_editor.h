// The command chooser of the command column: every command an author may
// pick, with its picture, in the order the list shows them.
#pragma once

#include "ui/panels/action_item_editor.h"

class Document;
class QComboBox;

// One entry of the list: the command name (also its text key) and the name
// of its picture in the document's resource catalogue.
struct ActionCommandChoice {
    const char* name;
    const char* image;
};
// The commands in list order. Layer commands are reached through the object
// commands, and "locate_objects" is offered as "locate_objects_ex".
extern const ActionCommandChoice kActionCommandChoices[];
extern const int kActionCommandChoiceCount;

class CommandEditor : public ActionItemEditor {
    Q_OBJECT
public:
    CommandEditor(Document* document, QWidget* parent);

    // Selects the command's row; a command the list lacks (a blank one, a
    // layer command) selects the placeholder row, inserted once at the top.
    void setCommand(ActionCommand command) override;
    // The selected command with its default parameters (a blank command for
    // the placeholder). A running object choice is confirmed first, so that
    // the chosen objects are not lost with the old command.
    ActionCommand command() override;

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Document* m_document = nullptr;
    QComboBox* m_list = nullptr;
};
