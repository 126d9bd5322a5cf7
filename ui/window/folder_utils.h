// Whole-folder work shared by the collection commands: removal and copy of
// folder trees, a walk that hands matching files to a callback and mirrors
// the others, and the run that asks for a source folder and drives such a
// walk with a progress dialog. No function here follows a symbolic link: a
// link is removed as a link, never copied, and never descended into, so
// that a link to an outside folder or to an ancestor cannot widen a removal
// or make a walk endless.
#pragma once

#include <QFileInfo>
#include <QList>
#include <QString>
#include <QStringList>

class QFont;
class QProgressDialog;
class QWidget;

// Called for each matching file with the destination folder (empty for a
// walk without one) and the caller's data; false stops the walk.
using WalkCallback = bool (*)(const QFileInfo& file, const QString& destination, void* userData);

// One folder run, filled by the command that starts it.
struct FolderJob {
    QString folderKey;      // per-user setting of the folder last used
    QString fallbackKey;    // read when the first is empty; may be empty
    QString chooserTitle;   // translated
    QString progressLabel;  // translated
    QString destinationSuffix;
    QString matchSuffix;    // compared without case
    QString excludeSuffix;  // compared without case; may be empty
    bool copyOthers = false;
    void* userData = nullptr;
};

// Deletes a folder with everything in it; false (after telling the user
// which file or folder resisted) at the first failure.
bool removeDirectory(const QString& folder);
// Copies a folder tree over target, which is replaced; false (after telling
// the user) when a folder cannot be made or a file cannot be copied.
bool copyDirectory(const QString& source, const QString& target);
// The recursive walk: files ending with match go to callback, others are
// copied into destination when copyOthers is set; a walk with neither
// callback nor destination only counts its steps into *count. False when
// the callback refuses, a folder or copy fails, or the progress dialog is
// cancelled.
bool walkFolder(WalkCallback callback, const QString& source, const QString& match, const QString& destination,
                const QString& exclude, bool copyOthers, int* count, QProgressDialog* progress, void* userData);
// Every ".vkdc" file under folder, in walk order.
QList<QFileInfo> findDocumentFiles(const QString& folder);
// Asks for the source folder, prepares its sibling output folder and walks
// it with a progress dialog; false when cancelled or failed.
bool runFolderJob(WalkCallback callback, const FolderJob& job);
// The publish callback: the document written scrambled with the key
// identifier (a QString*) into destination, with its snapshot when the
// settings ask for one.
bool publishCollectionFile(const QFileInfo& file, const QString& destination, void* keyIdentifier);

// The progress dialog of a long run over documents: titled with the
// program's name, no context help, window-modal, at least 400 pixels wide,
// shown at once at 0 of maximum (the caller owns it).
QProgressDialog* newRunProgress(const QString& label, int maximum, QWidget* parent);
// The folder a chooser starts in: the first of the per-user settings keys
// that holds one, else the current folder; with a trailing "/".
QString startFolderFromSettings(const QStringList& keys);
// True for the entries a collection walk passes over: private entries
// ("__"), and the resource forks and folder records other systems leave
// behind ("._", ".DS_Store", "Thumbs.db").
bool skippedByWalk(const QFileInfo& entry);

// A new font of the family with the toolkit's default size and weight, not
// italic; the caller owns it.
QFont* newFont(const QString& family);

template <typename T>
T passThrough(T x)
{
    return x;
}

// Tests only: while set, a file copy or removal whose source path ends
// with suffix fails as if the disk refused it; an empty suffix ends that.
void failFileOperationsForTesting(const QString& suffix);
