// The dialogs the menus open that are not there yet: the menus record the
// request by the dialog's class name and open nothing.
#pragma once

#include <QStringList>

#include <cstdint>

struct DocRecord;

// The count class of the figure's saved object states (0 none, 1 one, 2
// several), which the document core does not tell yet: 0, so that a
// dynamic paste is never offered on a guess.
int32_t menuSnapshotCountClass(DocRecord* core);

void menuRequestDialog(const char* name);
// The names asked for, oldest first, and forgetting them.
QStringList menuRequestedDialogs();
void menuClearRequestedDialogs();
