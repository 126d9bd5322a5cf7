// Document members that the action editors call before their own area
// brings them.
#include "ui/window/document.h"

#include <QFileInfo>

#include "document/vkd_doc.h"

QString Document::directoryPath() const
{
    return m_untitled || m_fileName.isEmpty() ? QString() : QFileInfo(m_fileName).absolutePath();
}

void Document::validChooseTool()
{
    char* chosen = nullptr;
    if (doc_get_figure(m_core) && doc_chosen_arguments(m_core, &chosen) == 1 && chosen)
        Q_EMIT chooseToolEnded(QString::fromUtf8(chosen));
    mem_free(chosen);
    setPointerTool();
}
