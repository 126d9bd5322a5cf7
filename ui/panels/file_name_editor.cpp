/*
 * Adds a browse button to a string editor and turns the chosen file into a path relative to the
 * document's folder. onButtonClicked() runs the file prompt and, when copying is on and the file
 * lies outside that folder, lets copyIntoData() offer a copy in the "data" subfolder. The text
 * changes and dataModified is sent only once this has ended with a path; a cancel or a failure
 * leaves the field as it was.
 */
#include "ui/panels/file_name_editor.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QIcon>
#include <QLineEdit>
#include <QMessageBox>
#include <QToolButton>

#include "ui/window/document.h"
#include "ui/window/prompter.h"
#include "ui/window/window_shell.h"

namespace {

// Serves both as the folder's name on disk and as the first part of the stored path.
const char kDataFolder[] = "data";

// The arguments are filled in at once, so that a "%" in a file name is
// never taken for a place of the next argument.
QString textWith(const char* key, const QString& a)
{
    return WindowShell::text(key).arg(a);
}

QString textWith(const char* key, const QString& a, const QString& b)
{
    return WindowShell::text(key).arg(a, b);
}

QString textWith(const char* key, const QString& a, const QString& b, const QString& c)
{
    return WindowShell::text(key).arg(a, b, c);
}

int askYesNoCancel(QWidget* parent, const QString& text)
{
    return prompter().ask(parent, QMessageBox::Question, text, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
        QMessageBox::NoButton);
}

// For a document in /a/doc, /a/pic.png gives "../pic.png" and counts as outside, while
// "img/pic.png" is inside. The path can stay absolute when no relative one exists, as between
// Windows drives.
bool outsideFolder(const QString& relative)
{
    return QDir::isAbsolutePath(relative) || relative.startsWith(QLatin1String(".."));
}

} // namespace

FileNameEditor::FileNameEditor(Document* document, const QString& filter, bool copyToLocal, QWidget* parent)
    : StringEditor(document, parent)
    , m_document(document)
    , m_filter(filter)
    , m_copyToLocal(copyToLocal)
    , m_browse(new QToolButton(this))
{
    m_browse->setIcon(QIcon(QStringLiteral(":/resources/bitmaps/folder.png")));
    m_layout->addWidget(m_browse);
    connect(m_browse, &QToolButton::clicked, this, &FileNameEditor::onButtonClicked);
}

// An untitled document has no folder: relative paths then follow the
// program's current folder, as QDir on an empty path does.
void FileNameEditor::onButtonClicked()
{
    const QDir folder(m_document->directoryPath());
    const QString shown = m_text->text();
    // The prompt opens at the file now named in the field, or at the document's folder when the
    // field is empty.
    const QString start = QDir::isAbsolutePath(shown) ? shown : folder.filePath(shown);
    const QString chosen = prompter().openFile(nullptr, WindowShell::text("file_open_title"), start, m_filter);
    if (chosen.isEmpty())
        return;
    QString result = folder.relativeFilePath(chosen);
    if (m_copyToLocal && outsideFolder(result)) {
        result = copyIntoData(chosen, result, folder);
        // A null string means cancelled or failed, with the user already told of a failure.
        if (result.isNull())
            return;
    }
    m_text->setText(result);
    Q_EMIT dataModified();
}

// Returns the given path when the user declines the copy, "data/" plus the file name when the
// local file is to be used, or null to leave the field alone.
QString FileNameEditor::copyIntoData(const QString& chosen, const QString& result, const QDir& folder)
{
    const QString data = QString::fromLatin1(kDataFolder);
    const QString name = QFileInfo(chosen).fileName();
    QDir target(folder.absolutePath());
    const int copy = askYesNoCancel(this, textWith("copy_to_local", name, target.filePath(data)));
    if (copy == QMessageBox::Cancel)
        return QString();
    if (copy == QMessageBox::No)
        return result;
    // From here on target is the data folder itself, so the names below are relative to it.
    if (!target.cd(data)) {
        if (!target.mkdir(data)) {
            prompter().critical(this, textWith("mkdir_error", data));
            return QString();
        }
        if (!target.cd(data)) {
            prompter().critical(this, textWith("chdir_error", data));
            return QString();
        }
    }
    const QString local = data + QLatin1Char('/') + name;
    const QString targetPath = target.filePath(name);
    QString backup;
    // exists() follows links and is false for a broken one, so the link test is needed to see that
    // the name is taken.
    if (QFileInfo::exists(targetPath) || QFileInfo(targetPath).isSymLink()) {
        const int replace = askYesNoCancel(this, textWith("confirm_file_overwrite", targetPath));
        if (replace == QMessageBox::Cancel)
            return QString();
        // No keeps the file already in the data folder and points the field at it, without
        // copying.
        if (replace == QMessageBox::No)
            return local;
        if (!QFileInfo(targetPath).isWritable()) {
            prompter().critical(this, textWith("file_readonly_error", targetPath));
            return QString();
        }
        backup = name + QStringLiteral(".bak");
        // rename() does not overwrite, so an older backup has to go first.
        target.remove(backup);
        if (!target.rename(name, backup)) {
            prompter().critical(this, textWith("old_file_rename_error", name, backup, target.absolutePath()));
            return QString();
        }
    }
    // QFile::copy() refuses an existing target, which is why the old file was moved aside. If the
    // copy fails, the old file gets its name back.
    if (!QFile::copy(chosen, targetPath)) {
        prompter().critical(this, textWith("file_copy_error", chosen, targetPath));
        if (!backup.isEmpty())
            target.rename(backup, name);
        return QString();
    }
    // The copy has succeeded by now, so a backup that cannot be removed is only worth a warning.
    if (!backup.isEmpty() && !target.remove(backup))
        prompter().warning(this, textWith("old_file_remove_warning", target.filePath(backup)));
    return local;
}
