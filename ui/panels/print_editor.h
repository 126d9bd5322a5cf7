// The paper orientation of a print_page command.
#pragma once

#include "ui/panels/action_item_editor.h"

class QComboBox;

class PrintEditor : public ActionItemEditor {
    Q_OBJECT
public:
    explicit PrintEditor(QWidget* parent);

    // Portrait when some parameter is orientation="portrait", else landscape.
    void setCommand(ActionCommand command) override;
    // print_page with orientation set to the selected row's value.
    ActionCommand command() override;

private:
    QComboBox* m_orientation = nullptr;
};
