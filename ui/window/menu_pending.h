// What the menus ask of the document core and of dialogs that are not
// there yet, in their least form.
#pragma once

#include <QString>
#include <QStringList>

struct DocRecord;

// The count class of the figure's saved object states: 0 none, 1 one,
// 2 several; 0 for null.
int menuSnapshotCountClass(DocRecord* core);
// True when the current layer holds objects; false for null.
bool menuLayerHasObjects(DocRecord* core);
// Deletes the selected objects: 1 when some went, 0 otherwise (null, a
// capture or a sequence in progress, nothing selected).
int menuDeleteSelection(DocRecord* core);
// A dialog that comes later was asked for by name: the menus record the
// request and open nothing. The record lists the names, oldest first.
void menuRequestDialog(const char* name);
QStringList menuRequestedDialogs();
void menuClearRequestedDialogs();
