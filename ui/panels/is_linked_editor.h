// The link button between the two commands of a row: it shows whether the
// second mirrors the first, and a click commits a blank command, which the
// table reads as flipping the link.
#pragma once

#include "ui/panels/action_item_editor.h"

class Document;
class QToolButton;

class IsLinkedEditor : public ActionItemEditor {
    Q_OBJECT
public:
    IsLinkedEditor(Document* document, QWidget* parent);

    void setCommand(ActionCommand command) override;
    ActionCommand command() override;

private:
    QToolButton* m_button = nullptr;
};
