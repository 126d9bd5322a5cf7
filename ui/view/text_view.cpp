#include "ui/view/text_view.h"

TextView::TextView(Document* document, QWidget* parent)
    : QDockWidget(QStringLiteral("TextView Debug"), parent)
    , m_document(document)
{
    setObjectName(QStringLiteral("textView"));
    setAttribute(Qt::WA_DeleteOnClose);
    setContentsMargins(0, 0, 0, 0);
    setWidget(new QWidget(this));
}
