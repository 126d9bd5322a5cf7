#include "ui/window/view_scroll_area.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPalette>

#include "app/application.h"
#include "ui/view/graphic_view.h"
#include "ui/window/scroll_layout.h"

ViewScrollArea::ViewScrollArea(bool fitPage, bool fitContents, double zoom)
    : m_fitPage(fitPage)
    , m_fitContents(fitContents && !fitPage)
    , m_zoom(zoom)
{
    setObjectName(QStringLiteral("viewScrollArea"));
    setBackgroundRole(QPalette::Light);
    setWidgetResizable(false);
}

GraphicView* ViewScrollArea::view() const
{
    return qobject_cast<GraphicView*>(widget());
}

void ViewScrollArea::setZoomBox(QComboBox* box)
{
    m_zoomBox = box;
}

void ViewScrollArea::fitPage()
{
    if (m_layingOut)
        return;
    m_fitPage = true;
    m_fitContents = false;
    updateLayout();
}

void ViewScrollArea::fitContents()
{
    if (m_layingOut)
        return;
    m_fitContents = true;
    m_fitPage = false;
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    updateLayout();
}

void ViewScrollArea::setZoomValue(double percent)
{
    if (m_layingOut)
        return;
    m_zoom = percent;
    m_fitPage = false;
    m_fitContents = false;
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    updateLayout();
}

bool ViewScrollArea::isFitPage() const
{
    return m_fitPage;
}

bool ViewScrollArea::isFitContents() const
{
    return m_fitContents;
}

double ViewScrollArea::zoom() const
{
    return m_zoom;
}

void ViewScrollArea::updateLayout()
{
    GraphicView* shown = view();
    if (!shown || m_layingOut)
        return;
    m_layingOut = true;
    // Until the view measures its pages every mode shows the page in the
    // visible area, so nothing scrolls.
    shown->resize(viewport()->size());
    m_pendingSize = viewport()->size();
    QLineEdit* edit = m_zoomBox ? m_zoomBox->lineEdit() : nullptr;
    if (edit && !edit->hasFocus())
        edit->setText(zoomText());
    m_layingOut = false;
}

void ViewScrollArea::setScrollGuard(bool on)
{
    m_scrollGuard = on;
}

bool ViewScrollArea::scrollGuard() const
{
    return m_scrollGuard;
}

QString ViewScrollArea::zoomText() const
{
    if (!view())
        return QString();
    const ZoomMode mode = m_fitPage ? ZoomMode::FitPage : m_fitContents ? ZoomMode::FitContents : ZoomMode::FixedZoom;
    return ::zoomText(m_zoom / 100, mode, Application::text("zoom_menu_page"), Application::text("zoom_menu_contents"));
}

QSize ViewScrollArea::sizeHint() const
{
    return widget() ? widget()->sizeHint() : QScrollArea::sizeHint();
}

QSize ViewScrollArea::minimumSizeHint() const
{
    return widget() ? widget()->minimumSizeHint() : QScrollArea::minimumSizeHint();
}

void ViewScrollArea::onResizeRequested()
{
    GraphicView* shown = view();
    if (!shown || !m_pendingSize.isValid())
        return;
    shown->setUpdatesEnabled(false);
    shown->resize(m_pendingSize);
    shown->setUpdatesEnabled(true);
}

void ViewScrollArea::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    if (!m_layingOut)
        updateLayout();
}

void ViewScrollArea::scrollContentsBy(int dx, int dy)
{
    QScrollArea::scrollContentsBy(dx, dy);
    if (updatesEnabled() && m_fitContents && !m_scrollGuard)
        setZoomValue(m_zoom);
}
