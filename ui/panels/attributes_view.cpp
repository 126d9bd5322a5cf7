#include "ui/panels/attributes_view.h"

#include <QDockWidget>

AttributesView::AttributesView(QDockWidget* dock, Document* document, MainWindow* window)
    : QWidget(dock)
    , m_document(document)
    , m_window(window)
{
    setObjectName(QStringLiteral("attributesView"));
}
