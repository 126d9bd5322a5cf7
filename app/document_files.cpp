/*
 * Ties a document to its file name and decides whether it may close. loadFile tests the path,
 * updates the state flags and passes the path to setFileName, which stores it and signals the new
 * name. confirmClose puts its question through the shared prompter, so replaced answers apply here
 * too.
 */
#include "document.h"

#include <QFileInfo>

#include "app/application.h"
#include "app/prompter.h"

bool Document::loadFile(const QString& path, int flags)
{
    Q_UNUSED(flags);
    // A folder or a missing path fails here, before any member is touched.
    if (!QFileInfo(path).isFile())
        return false;
    // The flags change before setFileName because its signal runs directly connected slots at
    // once, and they should see the new state.
    m_untitled = false;
    m_markedChanged = false;
    setFileName(path);
    if (Application* app = Application::instance())
        app->addRecentFile(path);
    return true;
}

bool Document::parseIntoNewCore(const QByteArray&, int, int, const char**)
{
    return false;
}
bool Document::parseDocument(const QByteArray&, int, int, const char**)
{
    return false;
}
bool Document::serialize(DocRecord*, QByteArray*, bool, bool, bool, bool, bool, bool, bool, const QString*)
{
    return false;
}
void Document::scramble(QByteArray*, const QString&) {}
QByteArray Document::unscramble(const QByteArray& bytes, const QString&)
{
    return bytes;
}
bool Document::writeFile(const QString&, const QString*)
{
    return false;
}
bool Document::confirmClose()
{
    if (!canUndo())
        return true;
    // The question shows only the last part of the path: "/tmp/a.txt" appears as "a.txt".
    return prompter().confirmClose(nullptr, Application::text("close_confirm").arg(QFileInfo(m_fileName).fileName()));
}
int Document::askSaveFailed(bool)
{
    return 0;
}
void Document::showErrorDetails(const char*, const char*, const QString&) {}
void Document::updateReadOnly() {}
void Document::setFileName(const QString& path)
{
    m_fileName = path;
    Q_EMIT documentNameChanged();
}
bool Document::saveFile()
{
    return false;
}
bool Document::saveasFile(bool)
{
    return false;
}
bool Document::saveasFile()
{
    return saveasFile(false);
}
bool Document::revertFile(int)
{
    return false;
}
bool Document::revertFile()
{
    return revertFile(5);
}
