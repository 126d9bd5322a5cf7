// The page script written from the action dialog; the page commands of the
// menus will call it too.
#include "document/vkd_doc.h"
#include "ui/window/document.h"

bool Document::setPageScript(const QString& script)
{
    const QByteArray text = script.toUtf8();
    return page_set_action_script(m_core, script.isEmpty() ? nullptr : text.constData()) == 1;
}
