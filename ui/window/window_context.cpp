// The window's layout kept per document profile as one string of
// XML-style attributes (zoom mode and value, scroll position, window
// geometry, side panels), so that it sits unchanged inside the document's
// XML and reopens the window as it was.
#include "ui/window/main_window.h"

#include <QDockWidget>
#include <QGuiApplication>
#include <QRegExp>
#include <QScreen>

#include <algorithm>
#include <cmath>

#include "ui/actions/tab_button.h"
#include "ui/window/document.h"
#include "ui/window/view_scroll_area.h"

namespace {

QString word(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

QString number(double value)
{
    return QString::number(value, 'g', 6);
}

// The value of the first name="value" of the string; false when absent.
bool findAttribute(const QString& context, const char* name, QString* value)
{
    QRegExp pattern(QLatin1String(name) + QLatin1String("=\"([^\"]+)\""));
    if (pattern.indexIn(context) < 0)
        return false;
    *value = pattern.cap(1);
    return true;
}

// A number of the string; 0 for text that is none.
double readNumber(const QString& text)
{
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok && std::isfinite(value) ? value : 0.0;
}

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
        context += QStringLiteral(" zoom_adjust=\"%1\"").arg(word(m_viewScrollArea->isFitPage()));
        context += QStringLiteral(" zoom_visible=\"%1\"").arg(word(m_viewScrollArea->isFitContents()));
        context += QStringLiteral(" zoom_value=\"%1\"").arg(number(m_viewScrollArea->zoom()));
        context += QStringLiteral(" zoom_sliders_hv=\"%1,%2\"").arg(number(hv[0]), number(hv[1]));
    }
    context += QStringLiteral(" window_geometry=\"%1\"").arg(QString::fromLatin1(saveGeometry().toBase64()));
    if (m_attributesDock) {
        // Relative to the window, so a window not on screen yet still
        // tells whether its panels are open.
        context += QStringLiteral(" dock_view=\"%1,%2\"")
                       .arg(word(m_attributesDock->isVisibleTo(this)), word(m_windowGrown));
    }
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
    double zoomValue = 0.0;  // none read: the scroll area keeps its zoom
    double hv[2] = { 0.5, 0.5 };
    bool fitPage = true;
    bool fitContents = false;
    bool zoomFound = false;
    QString value;
    if (zoom) {
        if (findAttribute(context, "zoom_adjust", &value)) {
            fitPage = value == QLatin1String("true");
            zoomFound = true;
        }
        if (findAttribute(context, "zoom_visible", &value)) {
            fitContents = value == QLatin1String("true");
            zoomFound = true;
        }
        if (findAttribute(context, "zoom_value", &value)) {
            zoomValue = readNumber(value);
            zoomFound = true;
        }
        if (findAttribute(context, "zoom_sliders_hv", &value)) {
            const QStringList parts = value.split(QLatin1Char(','));
            hv[0] = readNumber(parts.value(0));
            hv[1] = readNumber(parts.value(1));
            zoomFound = true;
        }
    }
    bool panelsShown = false;
    bool grown = false;
    const bool dockFound = findAttribute(context, "dock_view", &value);
    if (dockFound) {
        const QStringList parts = value.split(QLatin1Char(','));
        panelsShown = parts.value(0) == QLatin1String("true");
        grown = parts.value(1) == QLatin1String("true");
    }
    if (geometry) {
        const bool restored = findAttribute(context, "window_geometry", &value)
            && restoreGeometry(QByteArray::fromBase64(value.toLatin1()));
        if (restored && dockFound)
            restorePanels(panelsShown, grown);
        if (fitToScreen(panelsShown)) {
            fitPage = true;
            zoomFound = true;
        }
        fitPosition();
    } else if (zoom && dockFound) {
        restorePanels(panelsShown, grown);
    }
    if (zoom && zoomFound && m_viewScrollArea) {
        if (isHidden())
            show();
        if (fitPage) {
            m_viewScrollArea->fitPage();
        } else if (fitContents) {
            m_viewScrollArea->fitContents();
            m_viewScrollArea->setSliderFractions(hv);
        } else {
            // A zoom that is no positive number would leave nothing to see.
            if (zoomValue > 0.0)
                m_viewScrollArea->setZoomValue(zoomValue);
            else
                m_viewScrollArea->setZoomValue(m_viewScrollArea->zoom());
            m_viewScrollArea->updateGeometry();
            m_viewScrollArea->setSliderFractions(hv);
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
