#include "ui/panels/style_palette.h"

#include <QEvent>

#include "ui/window/main_window.h"

StylePalette::StylePalette(Document* document, MainWindow* window)
    : QDockWidget(QString(), window)
    , m_document(document)
    , m_window(window)
{
    setObjectName(QStringLiteral("stylePalette"));
    setWidget(new QWidget(this));
    setFeatures(QDockWidget::NoDockWidgetFeatures);
    window->addDockWidget(Qt::BottomDockWidgetArea, this);
    setTitleBarWidget(new QWidget(this));
    hide();
}

void StylePalette::updateButtons()
{
}

bool StylePalette::event(QEvent* event)
{
    if (event->type() == QEvent::Leave && m_window)
        m_window->showStylePalette(false);
    return QDockWidget::event(event);
}
