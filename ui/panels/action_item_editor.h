// The frame of every editor that the action table opens in a cell: a white
// horizontal strip that shows one command and hands the edited command back.
// The table's delegate fills it with setCommand, listens to dataModified and
// reads command at once, so each change reaches the script immediately.
#pragma once

#include <QWidget>

#include "ui/models/action_script.h"

class QHBoxLayout;

class ActionItemEditor : public QWidget {
    Q_OBJECT
public:
    explicit ActionItemEditor(QWidget* parent);

    // Shows the command; emits nothing (but see PlaySoundEditor's spin box).
    virtual void setCommand(ActionCommand command) = 0;
    // The command as edited; link flags 0 unless an editor says otherwise.
    virtual ActionCommand command() = 0;

Q_SIGNALS:
    // The author changed something.
    void dataModified();

protected:
    // Escape, Return and Enter go on to the dialog; every other key stops
    // here, so typing never reaches the table.
    void keyPressEvent(QKeyEvent* event) override;

    QHBoxLayout* m_layout = nullptr;
};

// True for the keys that close or accept the action dialog.
bool actionDialogKey(int key);
