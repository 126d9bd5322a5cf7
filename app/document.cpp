#include "document.h"

#include <QFileInfo>

#include "app/application.h"
#include "app/prompter.h"
#include "document/doc_lifecycle.h"

Document::Document(int profile, QObject* parent)
    : QObject(parent)
    , m_record(doc_create(profile))
{
}

Document::~Document()
{
    doc_delete(m_record);
}

bool Document::loadFile(const QString& path, int flags)
{
    Q_UNUSED(flags);
    if (!QFileInfo(path).isFile())
        return false;
    m_fileName = path;
    m_untitled = false;
    m_canUndo = false;
    m_canRedo = false;
    if (Application* app = Application::instance())
        app->addRecentFile(path);
    emit fileNameChanged(m_fileName);
    return true;
}

bool Document::confirmClose()
{
    if (!m_canUndo)
        return true;
    return prompter().confirmClose(nullptr, Application::text("close_confirm").arg(QFileInfo(m_fileName).fileName()));
}

void Document::revertFile(int flags)
{
    Q_UNUSED(flags);
}

QString Document::fileName() const
{
    return m_fileName;
}

void Document::setFileName(const QString& name)
{
    m_fileName = name;
    emit fileNameChanged(m_fileName);
}

bool Document::isUntitled() const
{
    return m_untitled;
}

bool Document::canUndo() const
{
    return m_canUndo;
}

bool Document::canRedo() const
{
    return m_canRedo;
}

void Document::markChanged()
{
    m_canUndo = true;
}

DocRecord* Document::record() const
{
    return m_record;
}
