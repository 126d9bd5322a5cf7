// The ready-made actions of the button tools: each row gives a button's
// event-family code, its script and how much of the script the author still
// fills in. Constant data and pure look-ups.
#pragma once

#include <QString>

#include "action_script.h"

struct ButtonActionPreset {
    const char* name;   // several rows may share a name; look-ups take the first
    int kind;           // event-family code of the button (2 push, 4 two-state)
    const char* script; // the script text, read with ActionScript(kind, script)
    // 0: the script is used as it stands; 1: the author fills in the
    // parameters in the action dialog; 2: the author also adds, removes and
    // chooses commands.
    int mode;
};

extern const ButtonActionPreset ButtonActionPresets[];
extern const int ButtonActionPresetCount;

// The editing mode of the first row with the name; 0 when no row has it.
int buttonPresetMode(const QString& name);
// The script of the first row with the name, read with its code; a script
// without events when no row has it.
ActionScript buttonPresetScript(const QString& name);
// The name of the first row whose script the script matches: the same
// events and command names in order, at least the row's parameters, each
// non-empty one of the row equal. A null text when no row matches.
QString buttonPresetName(const ActionScript& script);
