// The editor of select_tool: the tool, from the tool palette's layout,
// and whether it acts once (offered only for the tools that take it).
#pragma once

#include "ui/panels/action_item_editor.h"

class Document;
class QCheckBox;
class QComboBox;

class ToolEditor : public ActionItemEditor {
    Q_OBJECT
public:
    ToolEditor(Document* document, QWidget* parent);

    // Needs two parameters (else changes nothing): selects the tool named
    // by the first, enables the one-shot box for a tool that offers it, and
    // checks the box exactly when the second is "1".
    void setCommand(ActionCommand command) override;
    // select_tool with the selected tool and "1" only when the box is
    // enabled and checked, else "0".
    ActionCommand command() override;

    QComboBox* toolList() const { return m_tools; }
    QCheckBox* oneShotBox() const { return m_oneShot; }

public Q_SLOTS:
    void toolSelected(int row);

private:
    QComboBox* m_tools = nullptr;
    QCheckBox* m_oneShot = nullptr;
};
