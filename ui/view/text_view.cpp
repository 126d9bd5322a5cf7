/*
 * Shows a document's serialized text as rows of a list inside a dock. The document's change signal
 * leads to updateView, which serializes the record, splits the bytes with linesOf and refills the
 * list. A one-second timer and m_refreshAllowed do the throttling: a successful refill clears the
 * flag, and the next tick sets it again.
 */
#include "ui/view/text_view.h"

#include <QListWidget>
#include <QTimerEvent>

#include "ui/window/document.h"

TextView::TextView(Document* document, QWidget* parent)
    : QDockWidget(QStringLiteral("TextView Debug"), parent)
    , m_document(document)
    , m_list(new QListWidget())
{
    setObjectName(QStringLiteral("textView"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
    setContentsMargins(0, 0, 0, 0);
    setWidget(m_list);
    m_timer = startTimer(1000);
    if (m_document)
        connect(m_document, &Document::documentChanged, this, &TextView::updateView);
}

TextView::~TextView()
{
    // The list is the dock's widget and goes with it.
    m_list = nullptr;
}

void TextView::updateView()
{
    if (!m_refreshAllowed || !m_document)
        return;
    QByteArray bytes;
    if (!m_document->serialize(m_document->record(), &bytes, false, false, true, false, false, false, true, nullptr))
        return;
    // The rows are cleared only after serializing has succeeded, so a failure keeps the old list
    // and leaves the refresh allowed.
    m_list->clear();
    m_list->addItems(linesOf(bytes));
    m_refreshAllowed = false;
}

QStringList TextView::linesOf(const QByteArray& bytes)
{
    QString text = QString::fromUtf8(bytes);
    text.replace(QLatin1Char('\t'), QLatin1Char(' '));
    return text.split(QLatin1Char('\n'));
}

void TextView::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == m_timer)
        m_refreshAllowed = true;
    else
        QDockWidget::timerEvent(event);
}
