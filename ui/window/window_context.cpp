// The window's layout kept per document profile as one string of
// XML-style attributes (zoom mode and value, scroll position, window
// geometry, side panels), so that it sits unchanged inside the document's
// XML and reopens the window as it was.
#include "ui/window/main_window.h"

#include <QDockWidget>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

#include "ui/actions/tab_button.h"
#include "ui/models/window_context_text.h"
#include "ui/window/document.h"
#include "ui/window/view_scroll_area.h"

namespace {

// The screen that holds the point; the primary screen when none does.
QScreen* screenHolding(const QPoint& point)
{
    QScreen* screen = QGuiApplication::screenAt(point);
    return screen ? screen : QGuiApplication::primaryScreen();
}

}  // namespace

QString MainWindow::windowContext() const
{
    QString context;
    if (m_viewScrollArea) {
        double hv[2];
        m_viewScrollArea->storedSliderFractions(hv);
        m_viewScrollArea->sliderFractions(hv);
        context += windowContextZoomText(m_viewScrollArea->isFitPage(), m_viewScrollArea->isFitContents(),
                                         m_viewScrollArea->zoom(), hv);
    }
    context += windowContextGeometryText(saveGeometry());
    // Relative to the window, so a window not on screen yet still tells
    // whether its panels are open.
    if (m_attributesDock)
        context += windowContextDockText(m_attributesDock->isVisibleTo(this), m_windowGrown);
    return context;
}

const QMap<int, QString>& MainWindow::windowContexts() const
{
    return m_windowContexts;
}

void MainWindow::restorePanels(bool shown, bool grown)
{
    // A window whose panels were never opened has no docks yet: showing
    // them builds them.
    const bool visible = m_attributesDock && m_attributesDock->isVisibleTo(this);
    if (shown != visible)
        showPanels(shown);
    m_windowGrown = grown;
    m_panelsToShow = shown;
}

void MainWindow::applyWindowContext(const QString& context, bool geometry, bool zoom)
{
    if (context.isEmpty())
        return;
    const bool updates = updatesEnabled();
    setUpdatesEnabled(false);
    WindowContextValues values = readWindowContext(context, zoom);
    if (geometry) {
        if (values.geometryFound && restoreGeometry(values.geometry) && values.dockFound)
            restorePanels(values.panelsShown, values.grown);
        if (fitToScreen(values.panelsShown)) {
            values.fitPage = true;
            values.zoomFound = true;
        }
        fitPosition();
    } else if (zoom && values.dockFound) {
        restorePanels(values.panelsShown, values.grown);
    }
    if (zoom && values.zoomFound && m_viewScrollArea) {
        if (isHidden())
            show();
        if (values.fitPage) {
            m_viewScrollArea->fitPage();
        } else if (values.fitContents) {
            m_viewScrollArea->fitContents();
            m_viewScrollArea->setSliderFractions(values.fractions);
        } else {
            // An unreadable zoom keeps the one the view has.
            m_viewScrollArea->setZoomValue(values.zoom > 0.0 ? values.zoom : m_viewScrollArea->zoom());
            m_viewScrollArea->updateGeometry();
            m_viewScrollArea->setSliderFractions(values.fractions);
        }
    }
    setUpdatesEnabled(updates);
}

bool MainWindow::fitToScreen(bool panelsShown)
{
    const QRect area = screenHolding(pos())->availableGeometry();
    const QRect frame = frameGeometry();
    const int overflowWidth = std::max(0, frame.width() - area.width());
    const int overflowHeight = std::max(0, frame.height() - area.height());
    if (overflowWidth <= 0 && overflowHeight <= 0)
        return false;
    resize(width() - overflowWidth, height() - overflowHeight);
    if (overflowWidth > 0 && panelsShown) {
        m_panelsToShow = false;
        if (m_attributesTabButton)
            m_attributesTabButton->setActive(false);
        for (QDockWidget* dock : { m_attributesDock, m_mediaDock, m_tokensDock })
            if (dock)
                dock->hide();
    }
    adjustSizeToScreen();
    return true;
}

void MainWindow::fitPosition()
{
    const QRect area = screenHolding(pos())->availableGeometry();
    const QRect frame = frameGeometry();
    const int x = frame.x();
    const int y = frame.y();
    int dx = x + frame.width() - area.right();
    if (dx < 0)
        dx = std::min(0, x - area.left());
    int dy = y + frame.height() - area.bottom();
    if (dy < 0)
        dy = std::min(0, y - area.top());
    if (dx != 0 || dy != 0)
        move(x - dx, y - dy);
}
