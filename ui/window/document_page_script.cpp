/*
 * Stores a page's script in the document's record, an empty script as null.
 */
#include "document/vkd_doc.h"
#include "ui/window/document.h"

bool Document::setPageScript(const QString& script)
{
    const QByteArray text = script.toUtf8();
    return page_set_action_script(record(), script.isEmpty() ? nullptr : text.constData()) == 1;
}
