// The small queries and commands of a document that its window calls.
#include "ui/window/document.h"

#include <QFileInfo>

#include "app/resource_store.h"
#include "document/doc_properties.h"

bool Document::isLoading() const
{
    return m_loading;
}

QString Document::displayName() const
{
    return m_fileName.isEmpty() ? QString() : QFileInfo(m_fileName).completeBaseName();
}

bool Document::isModified() const { return false; }
bool Document::canTurnPage() const { return false; }
bool Document::isChooseToolActive() const { return false; }
bool Document::isEditButtonsMode() const { return m_editButtonsMode; }
DocumentPropertiesData Document::properties() const { return {}; }
bool Document::setProperties(const DocumentPropertiesData&) { return false; }

ResourceStore Document::resourceStore() const
{
    return ResourceStore(doc_get_resource_catalog(record()));
}

void Document::removeMediaImage(const QString& mediaName)
{
    m_imageCache.remove(mediaName);
}

void Document::updateAllTexts() {}
void Document::deselectAll() {}
bool Document::isRightToLeft() const { return false; }
void Document::cancelCurrentTool() {}
void Document::insertPage() {}
void Document::duplicatePage() {}
void Document::movePageLeft() {}
void Document::movePageRight() {}
void Document::removePage() {}
