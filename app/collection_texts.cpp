// A collection's texts out for translation and back: one text file per
// document in a sibling "-texts" folder, the identifiers of each text's
// object in the collection's UIDS folder, and an import that writes the
// translations into a copy of the collection with a log.
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QProgressDialog>
#include <QSaveFile>
#include <QSettings>
#include <QTextStream>

#include "app/application.h"
#include "document/vkd_doc.h"
#include "ui/window/document.h"
#include "ui/window/folder_utils.h"
#include "ui/window/prompter.h"

namespace {

// Null until a test sets it. A null date is not valid, so the export then falls back to the
// current date.
QDate g_exportDate;

// Shows the text of key with argument in place of its %1. The arrow cursor is set only while the
// message box is up, so the set and restore calls must stay paired around it.
void showPathError(const char* key, const QString& argument)
{
    QString text = WindowShell::text(key);
    text.replace(QStringLiteral("%1"), argument);
    WindowShell::setArrowCursor();
    prompter().critical(QApplication::activeWindow(), text);
    WindowShell::restoreCursor();
}

// The chosen folder's name and parent; false (after telling the user) for
// a folder without either, which has no sibling to write into.
bool splitFolder(const QString& chosen, QString* name, QDir* parent)
{
    // Cleaning the path drops a trailing slash, which would otherwise leave fileName empty:
    // "/work/maths/" becomes "/work/maths", giving the name "maths" and the parent "/work".
    const QFileInfo info(QDir::cleanPath(QFileInfo(chosen).absoluteFilePath()));
    *parent = info.absoluteDir();
    *name = info.fileName();
    // Both outputs are already filled here, so a caller must go by the result and not by their
    // content.
    if (name->isEmpty() || info.isRoot()) {
        showPathError("parent_dir_error", parent->absolutePath());
        return false;
    }
    return true;
}

// QSaveFile writes to a temporary file and puts it in place on commit, so a failure at any step
// leaves an earlier file at path as it was. A short write counts as a failure; empty bytes succeed
// and give an empty file.
bool writeWhole(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

// Turns a document's name into that of its companion file, "unit1.vkdc" into "unit1.txt" or
// "unit1.uid". Export and import both build the .uid name here, so that the import finds what the
// export wrote.
QString withExtension(QString name, const QString& extension)
{
    return name.replace(QStringLiteral(".vkdc"), extension);
}

// The identifier file: its count on the first line, then one identifier
// per line. The count comes from outside: it is bounded by the lines the
// file holds, and a line that does not read gives 0.
QVector<int> readIdentifiers(const QByteArray& bytes)
{
    // Splitting yields one empty piece even for empty bytes, so the subtraction below cannot wrap
    // around; that empty piece does not read as a number and the result has no identifiers.
    QList<QByteArray> lines = bytes.split('\n');
    if (lines.isEmpty())
        return {};
    bool ok = false;
    const qulonglong declared = lines.first().trimmed().toULongLong(&ok);
    const qulonglong available = qulonglong(lines.size() - 1);
    // The bytes "3\n7\n8\n9\n" split into five pieces, so 4 are available and the declared 3 wins.
    // With a declared 1000000 the count would be 4 and the result 7, 8, 9, 0, the last from the
    // empty piece after the final line break.
    const int count = ok ? int(qMin(declared, available)) : 0;
    QVector<int> ids(count, 0);
    for (int i = 0; i < count; ++i) {
        // Read as unsigned and cast back, the reverse of the cast the export makes when it writes
        // the identifiers. A bad line keeps its place as 0, so the identifiers after it do not
        // shift.
        const uint id = lines.at(i + 1).trimmed().toUInt(&ok);
        ids[i] = ok ? int(id) : 0;
    }
    return ids;
}

// Adds one block to the log: the text file's name, its messages, then an empty line. Append mode
// creates the file on first use; when it cannot be opened the block is dropped and the import goes
// on.
void appendLog(const QString& path, const QString& textFile, const QString& messages)
{
    QFile log(path);
    if (!log.open(QIODevice::Append | QIODevice::Text))
        return;
    log.write(textFile.toUtf8() + "\n" + messages.toUtf8() + "\n\n");
}

// Asks for the collection folder; its name and parent, false when
// cancelled or when it has no parent to write beside.
bool chooseCollection(const char* titleKey, const QStringList& keys, QString* name, QDir* parent)
{
    const QString chosen = prompter().chooseFolder(QApplication::activeWindow(), WindowShell::text(titleKey),
        startFolderFromSettings(keys));
    // An empty choice means cancelled and stops here, so splitFolder shows its error only for a
    // folder that was really chosen.
    return !chosen.isEmpty() && splitFolder(chosen, name, parent);
}

} // namespace

void Application::setExportDateForTesting(const QDate& date)
{
    g_exportDate = date;
}

namespace {

// What collectDocument gets through the walk's untyped pointer. Both members are borrowed from the
// caller of collectDocuments, and a null one means that this result is not wanted.
struct CollectRun {
    int* words;
    QList<QFileInfo>* found;
};

} // namespace

// The texts gather in m_collectedTexts, which is not emptied here: a caller that wants one pass's
// texts clears it first. The run lives in this call's frame and must not be kept beyond the walk.
bool Application::collectDocuments(const QString& folder, int* count, int* words, QList<QFileInfo>* found,
                                   QProgressDialog* progress)
{
    CollectRun run = { words, found };
    return walkFolder(collectDocument, folder, QStringLiteral(".vkdc"), QString(), QStringLiteral(".vkd"), false,
        count, progress, &run);
}

// Being static, it reaches the list through the running application. A document that fails to load
// still returns true and merely adds no text; false is kept for a missing application or run.
bool Application::collectDocument(const QFileInfo& file, const QString&, void* data)
{
    auto* app = qobject_cast<Application*>(QCoreApplication::instance());
    auto* run = static_cast<CollectRun*>(data);
    if (!app || !run)
        return false;
    if (run->found)
        run->found->append(file);
    Document document(0, nullptr);
    // Loading and writing may alter the recent files, so the list is saved here and put back after
    // each of the two, whether the load succeeded or not.
    const QVector<QString> recent = app->recentFiles();
    const bool loaded = document.loadFile(file.absoluteFilePath(), 0);
    app->setRecentFiles(recent);
    if (loaded) {
        // Marks the freshly loaded document as unmodified, so that isModified below answers for
        // collectTexts alone.
        doc_mark_saved(document.record());
        QVector<int> ids;
        int report = 0;
        int changed = 0;
        const QString text = document.collectTexts(&ids, &report, &changed);
        // New identifiers were handed out: the document keeps them, or its
        // texts could not find their objects again.
        if (document.isModified()) {
            document.writeFile(QString(), nullptr);
            app->setRecentFiles(recent);
        }
        // Only a null text is left out; an empty one that is not null still gets its entry, and so
        // its files.
        if (!text.isNull()) {
            app->m_collectedTexts.append({ file.fileName(), text.toUtf8(), ids });
            if (run->words)
                *run->words += report;
        }
    }
    // Lets the progress dialog repaint and receive a click on its cancel button between two
    // documents.
    processEvents();
    return true;
}

bool Application::exportCollectionTexts()
{
    QString name;
    QDir parent;
    if (!chooseCollection("file_export_texts_title",
            { QStringLiteral("publishCollectionDir"), QStringLiteral("publishDir") }, &name, &parent))
        return false;
    const QString collection = parent.filePath(name);

    int count = 0;
    int words = 0;
    // The first pass is there for the number of documents, which sizes the progress dialog, and
    // its texts are thrown away. It is a full pass all the same: documents given new identifiers
    // are written by it.
    setWaitCursor();
    m_collectedTexts.clear();
    collectDocuments(collection, &count, &words, nullptr, nullptr);
    m_collectedTexts.clear();
    restoreCursor();
    // Leaves before a folder is created or removed.
    if (count == 0)
        return false;

    QScopedPointer<QProgressDialog> progress(newRunProgress(text("file_export_texts_title"), count, activeWindow()));

    const QString texts = parent.filePath(name + QStringLiteral("-texts"));
    if (QFileInfo::exists(texts)) {
        // The translator's work is only removed once its copy is whole.
        if (!copyDirectory(texts, parent.filePath(name + QStringLiteral("-texts-bak"))) || !removeDirectory(texts))
            return false;
    }
    // mkdir fails for a folder that exists, which is why the earlier one had to be removed above.
    if (!parent.mkdir(name + QStringLiteral("-texts"))) {
        showPathError("mkdir_error", name + QStringLiteral("-texts"));
        return false;
    }
    const QString uids = QDir(collection).filePath(QStringLiteral("UIDS"));
    // UIDS is rebuilt from nothing, so identifier files of documents since deleted do not linger.
    // If the removal fails, mkdir is not tried.
    if ((QFileInfo::exists(uids) && !removeDirectory(uids)) || !QDir(collection).mkdir(QStringLiteral("UIDS"))) {
        showPathError("mkdir_error", name + QStringLiteral("/UIDS"));
        return false;
    }

    // collectDocument adds to words, so without the reset 1200 words would be reported as 2400.
    count = 0;
    words = 0;
    const bool complete = collectDocuments(collection, &count, &words, nullptr, progress.data());
    if (complete)
        progress->setValue(progress->maximum());

    bool written = true;
    QString failed;
    // After the first failure the later calls do nothing, so failed keeps the path that went wrong
    // first and the user gets one message at the end.
    auto write = [&](const QString& path, const QByteArray& bytes) {
        if (written && !writeWhole(path, bytes)) {
            written = false;
            failed = path;
        }
    };
    for (const CollectedTexts& item : m_collectedTexts) {
        write(QDir(texts).filePath(withExtension(item.fileName, QStringLiteral(".txt"))), item.text);
        QByteArray ids = QByteArray::number(item.ids.size()) + '\n';
        for (int id : item.ids)
            ids += QByteArray::number(uint(id)) + '\n';
        write(QDir(uids).filePath(withExtension(item.fileName, QStringLiteral(".uid"))), ids);
    }
    m_collectedTexts.clear();
    write(QDir(collection).filePath(QStringLiteral("WORDCOUNT.txt")), QByteArray::number(uint(words)) + '\n');
    const QDate date = g_exportDate.isValid() ? g_exportDate : QDate::currentDate();
    const VersionInfo& v = versionInfo();
    // The marker is an empty file whose name carries all it has to say. Numbers are not padded, so
    // March appears as 3. An export on another day or from another version adds a marker beside
    // the older ones.
    write(QDir(collection).filePath(QStringLiteral("%1-%2-%3 - Version %4.%5.%6 (%7)")
                                        .arg(date.year()).arg(date.month()).arg(date.day())
                                        .arg(v.major).arg(v.minor).arg(v.revision).arg(v.build)),
        QByteArray());
    processEvents();
    progress->close();
    if (!written) {
        showPathError("file_write_error", failed);
        return false;
    }
    return complete;
}

// Works on the copy and only reads the chosen collection. The texts and UIDS folders are checked
// before anything is copied; after that, each text file is handled by itself, and a problem with
// one is logged without stopping the others.
bool Application::importCollectionTexts()
{
    QString name;
    QDir parent;
    if (!chooseCollection("file_import_texts_title",
            { QStringLiteral("importTextsDir"), QStringLiteral("publishCollectionDir") }, &name, &parent))
        return false;
    processEvents();
    // Remembered as soon as a folder is chosen, even if the import then fails; it is the first key
    // asked for the dialog's start folder next time.
    QSettings().setValue(QStringLiteral("importTextsDir"), parent.absolutePath());
    const QString collection = parent.filePath(name);
    const QString texts = parent.filePath(name + QStringLiteral("-texts"));
    const QString uids = QDir(collection).filePath(QStringLiteral("UIDS"));
    for (const QString& folder : { texts, uids }) {
        if (!QFileInfo(folder).isDir()) {
            showPathError("parent_dir_error", QFileInfo(folder).absoluteFilePath());
            return false;
        }
    }
    const QFileInfoList textFiles = QDir(texts).entryInfoList({ QStringLiteral("*.txt") },
        QDir::Files | QDir::Hidden, QDir::Unsorted);
    if (textFiles.isEmpty()) {
        showPathError("parent_dir_error", QFileInfo(texts).absoluteFilePath());
        return false;
    }
    const QString copy = parent.filePath(name + QStringLiteral("-imported"));
    if (!copyDirectory(collection, copy))
        return false;
    const QList<QFileInfo> documents = findDocumentFiles(copy);
    // Only the copy loses its export files; uids still points into the original collection, where
    // the identifiers are read below.
    if (QFileInfo::exists(QDir(copy).filePath(QStringLiteral("UIDS"))))
        removeDirectory(QDir(copy).filePath(QStringLiteral("UIDS")));
    QFile::remove(QDir(copy).filePath(QStringLiteral("WORDCOUNT.txt")));
    if (documents.isEmpty()) {
        showPathError("parent_dir_error", QFileInfo(copy).absoluteFilePath());
        return false;
    }

    QScopedPointer<QProgressDialog> progress(
        newRunProgress(text("file_import_texts_title"), documents.size(), activeWindow()));
    const QString log = QDir(copy).filePath(QStringLiteral("LOG.txt"));
    bool cancelled = false;
    for (int i = 0; i < textFiles.size(); ++i) {
        const QFileInfo& textFile = textFiles.at(i);
        // Cuts the 4 characters of ".txt", as the loop cuts the 5 of ".vkdc", so "unit1.txt" and
        // "unit1.vkdc" meet as "unit1".
        const QString base = textFile.fileName().left(textFile.fileName().size() - 4);
        // Points into documents, which must therefore stay unchanged while match is in use.
        const QFileInfo* match = nullptr;
        for (const QFileInfo& document : documents) {
            if (document.fileName().left(document.fileName().size() - 5) == base) {
                match = &document;
                break;
            }
        }
        QString idFile;
        if (match)
            idFile = QDir(uids).filePath(withExtension(match->fileName(), QStringLiteral(".uid")));
        // The dialog is sized by the documents but the loop runs over text files, which may be
        // more: with 10 documents and 12 text files the value stays at 10 for the last two.
        progress->setValue(qMin(i + 1, progress->maximum()));
        processEvents();
        // Asked before the next document is loaded, so no document is left half done. Those
        // already imported stay in the copy.
        if (progress->wasCanceled()) {
            cancelled = true;
            break;
        }
        Document document(0, nullptr);
        QString messages;
        if (!match) {
            messages = QStringLiteral("WARNING: Activity file not found\n");
        } else {
            const QVector<QString> recent = recentFiles();
            if (!document.loadFile(match->absoluteFilePath(), 0))
                messages += QStringLiteral("ERROR: Activity file cannot be loaded\n");
            setRecentFiles(recent);
            if (!QFileInfo::exists(idFile))
                messages += QStringLiteral("ERROR: UId file not found\n");
        }
        // Any message up to this point means that the document or its identifiers are missing, so
        // the texts of this file are not imported.
        if (!messages.isEmpty()) {
            appendLog(log, textFile.fileName(), messages);
            continue;
        }
        QFile in(textFile.absoluteFilePath());
        QFile idsIn(idFile);
        // A file that cannot be opened is passed on as empty bytes; likewise the identifiers,
        // which then form an empty list.
        const QByteArray translated = in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
        const QVector<int> ids = readIdentifiers(idsIn.open(QIODevice::ReadOnly) ? idsIn.readAll() : QByteArray());
        const QString report = document.importTexts(translated, ids);
        // Written whether or not there is a report, so the translations that did find their place
        // are kept beside the logged problems.
        if (document.isModified()) {
            const QVector<QString> recent = recentFiles();
            document.writeFile(QString(), nullptr);
            setRecentFiles(recent);
        }
        if (!report.isEmpty())
            appendLog(log, textFile.fileName(), report);
    }
    progress->close();
    if (cancelled)
        return false;
    setArrowCursor();
    prompter().information(activeWindow(),
        QStringLiteral("Activities have been imported in %1").arg(QFileInfo(copy).absoluteFilePath()));
    restoreCursor();
    // True means that the run reached its end; problems with single files show only in LOG.txt.
    return true;
}
