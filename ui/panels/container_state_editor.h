// The editor of set_container_state: the containers to change, and for
// each of reduced, opaque and closed whether to clear it, set it or leave
// it as it is (the partially checked state).
#pragma once

#include "ui/panels/object_list_editor.h"

class QCheckBox;

class ContainerStateEditor : public ObjectListEditor {
    Q_OBJECT
public:
    ContainerStateEditor(Document* document, int page, QWidget* parent);

    // Keeps the object references in order; reduced, opaque and closed take
    // "0" (clear), "1" (set) or anything else (leave); a missing one leaves
    // its property; other parameters are dropped.
    void setCommand(ActionCommand command) override;
    // The references, then reduced, opaque and closed in that order, each
    // only when it changes something.
    ActionCommand command() override;

public Q_SLOTS:
    void updateCheckboxTooltip(int state);

private:
    QCheckBox* m_boxes[3] = {};
};
