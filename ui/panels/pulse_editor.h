// The editor of pulse_objects: the objects, the period in milliseconds
// (100 to 10000) and the number of pulses (1 to 999).
#pragma once

#include "ui/panels/object_list_editor.h"

class QSpinBox;

class PulseEditor : public ObjectListEditor {
    Q_OBJECT
public:
    PulseEditor(Document* document, int page, QWidget* parent);

    // References stay in order; the first other parameter is the period
    // (1000 when missing or not a number), the second the count (999 when
    // missing or not a number), each held within its box's limits; the rest
    // is dropped.
    void setCommand(ActionCommand command) override;
    // The references, then the period and the count.
    ActionCommand command() override;

private:
    QSpinBox* m_period = nullptr;
    QSpinBox* m_count = nullptr;
};
