// The button of the add/remove column: a click commits a blank command,
// which the table reads as the removal of the row's command.
#pragma once

#include <QIcon>

#include "ui/panels/action_item_editor.h"

class Document;

class AddRemoveEditor : public ActionItemEditor {
    Q_OBJECT
public:
    AddRemoveEditor(Document* document, const QIcon& icon, QWidget* parent);

    void setCommand(ActionCommand command) override;
    ActionCommand command() override;
};
