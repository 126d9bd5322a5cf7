/*
 * Walks, copies and removes folder trees, and runs a folder-wide command from the choice of source
 * folder to the closing of the progress dialog. A run clears the old output, walks the source once
 * without a callback to count steps, then walks it again with the callback; both passes must get
 * the same suffixes and copy switch, or the progress total goes wrong. The tree functions report a
 * failed copy, removal or folder creation where it happens, and the levels above just pass false
 * upward.
 */
#include "ui/window/folder_utils.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QImage>
#include <QMessageBox>
#include <QProgressDialog>
#include <QSettings>

#include "document/vkd_doc.h"
#include "ui/window/document.h"
#include "ui/window/prompter.h"
#include "ui/window/window_shell.h"

namespace {

QString g_failingSuffix;

// The empty suffix is tested first because endsWith is true for an empty argument, which would
// make every operation fail.
bool injectedFailure(const QString& path)
{
    return !g_failingSuffix.isEmpty() && path.endsWith(g_failingSuffix);
}

bool hasApplication()
{
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

// A null second argument leaves %2 alone. The arrow cursor is set while the message is open, since
// callers may be running under a WaitCursor.
void showError(const char* key, const QString& first, const QString& second = QString())
{
    QString text = WindowShell::text(key);
    text.replace(QStringLiteral("%1"), first);
    if (!second.isNull())
        text.replace(QStringLiteral("%2"), second);
    const bool cursor = hasApplication();
    if (cursor)
        WindowShell::setArrowCursor();
    prompter().critical(QApplication::activeWindow(), text);
    if (cursor)
        WindowShell::restoreCursor();
}

// Everything inside a folder, hidden entries and links included, in the
// order the file system gives.
QFileInfoList entriesOf(const QString& folder)
{
    // NoDotAndDotDot keeps the recursion from climbing into the parent. Hidden and System add dot
    // files, special files and dangling links; a removal that missed one would fail at rmdir on a
    // folder not yet empty.
    return QDir(folder).entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
}

bool removeFile(const QString& path)
{
    if (injectedFailure(path))
        return false;
    return QFile::remove(path);
}

bool copyFile(const QString& from, const QString& to)
{
    if (injectedFailure(from))
        return false;
    return QFile::copy(from, to);
}

// Makes only the last part of the path: the parent must exist, and a folder already there counts
// as failure, so an old target has to be cleared first.
bool makeFolder(const QString& path)
{
    if (injectedFailure(path))
        return false;
    QFileInfo info(path);
    return QDir(info.absolutePath()).mkdir(info.fileName());
}

// Restores the cursor on early returns too. The flag is read once, at construction, which keeps
// setting and restoring paired.
struct WaitCursor {
    bool on = hasApplication();
    WaitCursor()
    {
        if (on)
            WindowShell::setWaitCursor();
    }
    ~WaitCursor()
    {
        if (on)
            WindowShell::restoreCursor();
    }
};

bool appendFileInfo(const QFileInfo& file, const QString&, void* userData)
{
    static_cast<QList<QFileInfo>*>(userData)->append(file);
    return true;
}

} // namespace

QProgressDialog* newRunProgress(const QString& label, int maximum, QWidget* parent)
{
    auto* progress = new QProgressDialog(label, WindowShell::text("abort_btn"), 0, maximum, parent);
    progress->setWindowTitle(WindowShell::name());
    progress->setWindowFlags(progress->windowFlags() & ~Qt::WindowContextHelpButtonHint);
    progress->setWindowModality(Qt::WindowModal);
    progress->setMinimumWidth(400);
    progress->setMinimumDuration(0);
    // Reaching the maximum must neither hide nor reset the dialog; runFolderJob closes it itself
    // after the last step.
    progress->setAutoClose(false);
    progress->setAutoReset(false);
    progress->setValue(0);
    progress->show();
    QCoreApplication::processEvents();
    return progress;
}

// Empty keys are skipped, so a job may leave its fallback out. The slash is added only when
// missing: "/data" becomes "/data/", while "/" stays.
QString startFolderFromSettings(const QStringList& keys)
{
    QSettings store;
    QString folder;
    for (const QString& key : keys) {
        if (key.isEmpty())
            continue;
        folder = store.value(key).toString();
        if (!folder.isEmpty())
            break;
    }
    if (folder.isEmpty())
        folder = QDir::currentPath();
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

// The "__" prefix rules out files and folders alike, the other names only non-folders: a folder
// called "._x" is still walked. Case counts.
bool skippedByWalk(const QFileInfo& entry)
{
    const QString name = entry.fileName();
    if (name.startsWith(QLatin1String("__")))
        return true;
    return !entry.isDir()
        && (name.startsWith(QLatin1String("._")) || name == QLatin1String(".DS_Store")
            || name == QLatin1String("Thumbs.db"));
}

void failFileOperationsForTesting(const QString& suffix)
{
    g_failingSuffix = suffix;
}

// Works depth first, since rmdir takes only an empty folder. The first failure ends it, and what
// was deleted before stays deleted.
bool removeDirectory(const QString& folder)
{
    const QFileInfo self(folder);
    for (const QFileInfo& entry : entriesOf(folder)) {
        // A link goes as a link, whatever it points to.
        if (entry.isSymLink() || !entry.isDir()) {
            if (!removeFile(entry.absoluteFilePath())) {
                showError("file_remove_error", entry.absoluteFilePath());
                return false;
            }
        } else if (!removeDirectory(entry.absoluteFilePath())) {
            return false;
        }
    }
    QDir parent = self.absoluteDir();
    if (self.fileName().isEmpty() || self.absoluteFilePath() == parent.absolutePath())
        return true; // a root stays
    if (injectedFailure(self.absoluteFilePath()) || !parent.rmdir(self.fileName())) {
        showError("rmdir_error", self.absoluteFilePath());
        return false;
    }
    return true;
}

bool copyDirectory(const QString& source, const QString& target)
{
    // Checked before the target is touched, so a missing source, a plain file or a link returns
    // false with the target left as it was.
    const QFileInfo from(source);
    if (!from.exists() || !from.isDir() || from.isSymLink())
        return false;
    if (QFileInfo(target).exists() || QFileInfo(target).isSymLink()) {
        if (!removeDirectory(target))
            return false;
    }
    if (!makeFolder(target)) {
        showError("mkdir_error", target);
        return false;
    }
    const QDir in(source);
    for (const QFileInfo& file : in.entryInfoList(QDir::Files | QDir::System, QDir::Unsorted)) {
        if (file.isSymLink())
            continue;
        const QString to = QDir(target).filePath(file.fileName());
        if (!copyFile(file.absoluteFilePath(), to)) {
            showError("file_copy_error", file.absoluteFilePath(), to);
            return false;
        }
    }
    for (const QFileInfo& sub : in.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Unsorted)) {
        if (sub.isSymLink())
            continue;
        if (!copyDirectory(sub.absoluteFilePath(), QDir(target).filePath(sub.fileName())))
            return false;
    }
    return true;
}

// A given destination is created at each level before anything goes into it, and must not exist
// yet. An empty one is handed down empty, so a counting walk creates nothing. Files add to *count,
// folders do not.
bool walkFolder(WalkCallback callback, const QString& source, const QString& match, const QString& destination,
                const QString& exclude, bool copyOthers, int* count, QProgressDialog* progress, void* userData)
{
    if (!destination.isEmpty() && !makeFolder(destination)) {
        showError("mkdir_error", destination);
        return false;
    }
    for (const QFileInfo& entry : entriesOf(source)) {
        // The bar shows the steps finished before this entry. Processing events lets a click on
        // the abort button arrive; cancelling takes effect between entries, and files already
        // written stay.
        if (progress && count) {
            progress->setValue(*count);
            QCoreApplication::processEvents();
            if (progress->wasCanceled())
                return false;
        }
        const QString name = entry.fileName();
        // The link test must precede isDir, which follows links and would send the walk into the
        // linked folder.
        if (skippedByWalk(entry) || entry.isSymLink())
            continue;
        if (entry.isDir()) {
            const QString sub = destination.isEmpty() ? QString() : QDir(destination).filePath(name);
            if (!walkFolder(callback, entry.absoluteFilePath(), match, sub, exclude, copyOthers, count, progress,
                    userData))
                return false;
            continue;
        }
        // Exclusion wins over both match and copying: with match ".vkdc" and exclude "_old.vkdc",
        // "a_old.vkdc" is neither handed over, copied nor counted.
        if (!exclude.isEmpty() && name.endsWith(exclude, Qt::CaseInsensitive))
            continue;
        if (name.endsWith(match, Qt::CaseInsensitive)) {
            if (callback) {
                WaitCursor wait;
                if (!callback(entry, destination, userData))
                    return false;
            }
            if (count)
                ++*count;
            continue;
        }
        if (!copyOthers)
            continue;
        if (callback && !destination.isEmpty()) {
            const QString to = QDir(destination).filePath(name);
            if (!copyFile(entry.absoluteFilePath(), to)) {
                showError("file_copy_error", entry.absoluteFilePath(), to);
                return false;
            }
        }
        // Counted even when nothing was copied, because the counting walk has no callback and must
        // reach the same total: 3 matches and 2 others make 5 steps with copyOthers, 3 without.
        if (count)
            ++*count;
    }
    return true;
}

// The walk's result is not needed, since appendFileInfo never refuses and no destination or dialog
// is involved. Links and entries rejected by skippedByWalk are left out.
QList<QFileInfo> findDocumentFiles(const QString& folder)
{
    QList<QFileInfo> files;
    walkFolder(appendFileInfo, folder, QStringLiteral(".vkdc"), QString(), QString(), false, nullptr, nullptr,
        &files);
    return files;
}

bool runFolderJob(WalkCallback callback, const FolderJob& job)
{
    QSettings store;
    const QString start = startFolderFromSettings({ job.folderKey, job.fallbackKey });
    const QString source = prompter().chooseFolder(QApplication::activeWindow(), job.chooserTitle, start);
    if (source.isEmpty())
        return false;

    // Cleaning drops a trailing slash, which would otherwise leave fileName empty: "/a/books/"
    // with suffix "_out" gives the output "/a/books_out".
    const QFileInfo sourceInfo(QDir::cleanPath(QFileInfo(source).absoluteFilePath()));
    QDir parent = sourceInfo.absoluteDir();
    if (sourceInfo.fileName().isEmpty() || sourceInfo.isRoot()) {
        // A drive root has no sibling to write into: stop here rather than
        // write beside the whole disk.
        showError("parent_dir_error", parent.absolutePath());
        return false;
    }
    // The parent is remembered, not the chosen folder, so the next chooser opens one level above
    // it. It is stored even if the overwrite question is then declined.
    store.setValue(job.folderKey, parent.absolutePath());
    const QString output = parent.filePath(sourceInfo.fileName() + job.destinationSuffix);

    if (QFileInfo(output).exists() || QFileInfo(output).isSymLink()) {
        QString text = WindowShell::text("confirm_dir_overwrite");
        text.replace(QStringLiteral("%1"), output);
        const int answer = prompter().ask(QApplication::activeWindow(), QMessageBox::Question, text,
            QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
        if (answer != QMessageBox::Yes)
            return false;
        WaitCursor wait;
        // A link is removed by itself; removeDirectory would list and delete the contents of the
        // folder it points to.
        bool removed = QFileInfo(output).isSymLink() ? removeFile(output) : removeDirectory(output);
        if (!removed)
            return false;
    }

    int steps = 0;
    {
        WaitCursor wait;
        walkFolder(nullptr, sourceInfo.absoluteFilePath(), job.matchSuffix, QString(), job.excludeSuffix,
            job.copyOthers, &steps, nullptr, nullptr);
    }
    if (steps == 0)
        return true;

    QScopedPointer<QProgressDialog> progress(newRunProgress(job.progressLabel, steps, QApplication::activeWindow()));

    int counter = 0;
    const bool ok = walkFolder(callback, sourceInfo.absoluteFilePath(), job.matchSuffix, output,
        job.excludeSuffix, job.copyOthers, &counter, progress.data(), job.userData);
    // The walk sets the bar before each entry, so the last finished step shows only here.
    if (ok)
        progress->setValue(steps);
    QCoreApplication::processEvents();
    progress->close();
    return ok;
}

// The full base name is kept, so "a.b.vkdc" becomes "a.b.vkd". keyIdentifier must point to a
// QString, as the cast is unchecked.
bool publishCollectionFile(const QFileInfo& file, const QString& destination, void* keyIdentifier)
{
    Document document(0, nullptr);
    if (!document.loadFile(file.absoluteFilePath(), 0))
        return false;
    const QString target = QDir(destination).filePath(file.completeBaseName() + QStringLiteral(".vkd"));
    const bool written = document.writeFile(target, static_cast<const QString*>(keyIdentifier));
    WindowShell* shell = WindowShell::instance();
    // The snapshot comes after the file is written, so the lock set for it does not reach the
    // published document. Without a shell there are no settings, and no snapshot is made.
    if (written && shell && shell->settings().publishSnapshot) {
        const AppSettings& settings = shell->settings();
        // The snapshot shows the page as a reader meets it: locked.
        int32_t locked = 0;
        doc_is_locked(document.record(), &locked);
        doc_set_locked(document.record(), 1);
        const QImage snapshot = document.pageSnapshot(settings.snapshotScale, settings.snapshotMethod,
            settings.snapshotShadowOffset);
        doc_set_locked(document.record(), locked);
        doc_mark_saved(document.record());
        // Cuts the four characters of ".vkd": "out/a.vkd" gives "out/a.snapshot.png".
        if (!snapshot.isNull())
            snapshot.save(target.left(target.size() - 4) + QStringLiteral(".snapshot.png"), "PNG");
    }
    return written;
}

QFont* newFont(const QString& family)
{
    QFont* font = new QFont(family);
    font->setItalic(false);
    return font;
}
