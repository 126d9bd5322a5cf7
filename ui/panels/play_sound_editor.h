// The sound parameters: the file (copied into the document's "data" folder
// on request), how many times it plays, and whether it stops the others.
#pragma once

#include "ui/panels/file_name_editor.h"

class QCheckBox;
class QSpinBox;

class PlaySoundEditor : public FileNameEditor {
    Q_OBJECT
public:
    PlaySoundEditor(Document* document, QWidget* parent);

    // The file, the repeat count (1 when missing or not a number, kept to
    // 1..999999) and the "exclusive" option ("1" ticks, "0" clears, anything
    // else leaves the box as it was).
    void setCommand(ActionCommand command) override;
    // The file, the repeat count, then exclusive="1" only when ticked.
    ActionCommand command() override;

private:
    QSpinBox* m_repeat = nullptr;
    QCheckBox* m_exclusive = nullptr;
};
