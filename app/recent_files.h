// The recent-files list: full paths, oldest first, at most 15, no
// duplicates, kept per mode in the per-user settings store.
#pragma once

#include <QString>
#include <QVector>

class QSettings;

extern const int kRecentFilesMax; // 15

// The store group of the mode: "recentFiles" in translator and creator
// modes, "recentFilesEditor" in editor mode, empty in player mode (and for
// any other value), which keeps no list.
QString recentFilesGroup(int mode);

// Adds a path: false in player mode, for an empty path, a path without the
// mode's suffix (".vkdc" creator, ".vkd" editor, any case) or a missing
// file. Otherwise every equal entry leaves, the path is appended, the
// oldest entries leave beyond 15, and the answer is true.
bool recentFilesAdd(QVector<QString>* list, const QString& path, int mode);

// Empties the list and, outside player mode, refills it from the store
// through recentFilesAdd, so stale or foreign entries drop. The stored
// count is trusted only as far as the group holds file entries. False in
// player mode (the store is not read) and for a null list, else true.
bool recentFilesLoad(QSettings& store, QVector<QString>* list, int mode);

// Replaces the mode's group in the store by the list: "number" and
// "file_00" onwards, or no group at all for an empty list. False in player
// mode (the store is not touched), else true.
bool recentFilesSave(QSettings& store, const QVector<QString>& list, int mode);
