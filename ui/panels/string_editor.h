// A text parameter: the first parameter shown unquoted in a text field, and
// written back quoted as the command's only parameter.
#pragma once

#include "ui/panels/action_item_editor.h"

class Document;
class QLineEdit;

class StringEditor : public ActionItemEditor {
    Q_OBJECT
public:
    StringEditor(Document* document, QWidget* parent);

    void setCommand(ActionCommand command) override;
    ActionCommand command() override;

protected:
    QString m_name;  // the command name of the last setCommand
    QLineEdit* m_text = nullptr;
};
