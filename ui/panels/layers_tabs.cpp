#include "ui/panels/layers_tabs.h"

LayersTabs::LayersTabs(Document* document, QWidget* parent)
    : QWidget(parent)
    , m_document(document)
{
    setObjectName(QStringLiteral("layersTabs"));
}

void LayersTabs::onLayersModified()
{
    update();
}
