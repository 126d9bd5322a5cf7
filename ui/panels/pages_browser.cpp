#include "ui/panels/pages_browser.h"

PagesBrowser::PagesBrowser(Document* document, QWidget* parent)
    : QWidget(parent)
    , m_document(document)
{
    setObjectName(QStringLiteral("pagesBrowser"));
}
