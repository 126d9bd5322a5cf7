#include "ui/panels/media_view.h"

#include <QDockWidget>

MediaView::MediaView(QDockWidget* dock, Document* document)
    : QWidget(dock)
    , m_document(document)
{
    setObjectName(QStringLiteral("mediaView"));
}
