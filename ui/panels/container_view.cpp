#include "ui/panels/container_view.h"

#include <QDockWidget>

ContainerView::ContainerView(QDockWidget* dock, Document* document)
    : QWidget(dock)
    , m_document(document)
{
    setObjectName(QStringLiteral("containerView"));
}
