// The layer members of Document that the layer tabs use.
#include "ui/window/document.h"

#include "document/vkd_doc.h"

bool Document::renameLayer(int position, const QString& name)
{
    if (!doc_rename_layer(record(), position, name.toUtf8().constData()))
        return false;
    dispatchChanges();
    return true;
}
