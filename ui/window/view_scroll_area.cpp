/*
 * Keeps the page view's size, zoom and scroll position in step with the visible area, in one of
 * three modes held by m_fitPage and m_fitContents. A mode change sets the flags and runs
 * updateLayout(), which sizes the view at once in fit-page mode. In the scrolling modes the work
 * is split: layOutCanvas() sets the zoom, stores a pending size and fractions and asks for a
 * resize, and onResizeRequested() applies them later. m_layingOut stops a layout from being
 * re-entered by the resize events it causes. Scrolling feeds back too, as a hand scroll can end
 * fit-contents mode.
 */
#include "ui/window/view_scroll_area.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPalette>
#include <QScrollBar>

#include "ui/view/graphic_view.h"
#include "ui/window/scroll_layout.h"
#include "ui/window/window_shell.h"

namespace {

// Switches a widget's updates off for a scope and back on at its end,
// unless they had been switched off for the widget itself before. (A
// widget whose parent is off reads as off too, but follows the parent back
// on; only its own switch would keep it off.)
class UpdatesOff {
public:
    explicit UpdatesOff(QWidget* widget)
        : m_widget(widget)
        , m_wasEnabled(!widget->testAttribute(Qt::WA_ForceUpdatesDisabled))
    {
        // This sets the widget's own switch as well, so nested guards on parent and child each
        // have something to undo.
        m_widget->setUpdatesEnabled(false);
    }
    ~UpdatesOff()
    {
        if (m_wasEnabled)
            m_widget->setUpdatesEnabled(true);
    }
    // A copy would switch updates back on at its own end, while the first guard's scope still
    // runs.
    UpdatesOff(const UpdatesOff&) = delete;
    UpdatesOff& operator=(const UpdatesOff&) = delete;

private:
    QWidget* m_widget;
    bool m_wasEnabled;
};

SliderRange rangeOf(const QScrollBar* bar)
{
    SliderRange range;
    range.minimum = bar->minimum();
    range.maximum = bar->maximum();
    range.value = bar->value();
    return range;
}

} // namespace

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
    // The flags are set before the bar policies, because a policy change can resize the viewport
    // and so start a layout through resizeEvent(), which must already see the new mode.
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
    {
        // Nothing repaints half-way: the view's size, zoom and scroll
        // position change together.
        UpdatesOff areaOff(this);
        UpdatesOff viewportOff(viewport());
        UpdatesOff viewOff(shown);
        // The former state is handed back at the end, so a suspension begun by a caller outlasts
        // this layout.
        const bool wasSuspended = shown->suspendPainting(true);
        if (m_fitPage)
            layOutFitPage(shown);
        else
            layOutCanvas(shown);
        // The text is taken after the layout because zoomText() reads the zoom from the view
        // itself.
        QLineEdit* edit = m_zoomBox ? m_zoomBox->lineEdit() : nullptr;
        if (edit && !edit->hasFocus())
            edit->setText(zoomText());
        shown->suspendPainting(wasSuspended);
    }
    m_layingOut = false;
}

void ViewScrollArea::layOutFitPage(GraphicView* shown)
{
    const QSize visible = viewport()->size();
    shown->setFitToWindow(true);
    shown->setFitToContents(false);
    // A canvas size asked for before would undo the fit at the next paint.
    shown->cancelResizeRequest();
    shown->resize(visible);
    shown->zoomToFit(visible.width(), visible.height());
}

void ViewScrollArea::layOutCanvas(GraphicView* shown)
{
    ScrollLayoutInput in;
    in.viewportWidth = viewport()->width();
    in.viewportHeight = viewport()->height();
    const QSize page = shown->pageSizePixels();
    in.pageWidth = page.width();
    in.pageHeight = page.height();
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    // Without bounds the content fields keep the defaults of ScrollLayoutInput.
    if (shown->pageContentBounds(&x1, &y1, &x2, &y2)) {
        in.contentLeft = x1;
        in.contentTop = y1;
        in.contentRight = x2;
        in.contentBottom = y2;
    }
    in.leftMargin = shown->leftMargin();
    in.rightMargin = shown->rightMargin();
    in.topMargin = shown->topMargin();
    in.bottomMargin = shown->bottomMargin();
    in.minimumZoom = shown->minimumZoom();
    in.maximumZoom = shown->maximumZoom();
    in.mode = m_fitContents ? ZoomMode::FitContents : ZoomMode::FixedZoom;
    in.zoom = m_zoom;
    // The leading :: is needed: inside the class the bare name finds the member function instead.
    const ScrollLayout out = ::updateLayout(in);

    m_zoom = out.zoom;
    // The bars are read before the zoom changes, so the place now in view is kept. A bar with too
    // short a range leaves its stored fraction alone, and fractions from the layout replace both
    // below.
    sliderFractions(m_fractions);
    shown->setFitToWindow(false);
    shown->setFitToContents(m_fitContents);
    // m_zoom is in percent and the view takes a scale, so 150 becomes 1.5.
    shown->setZoom(m_zoom / 100);
    if (out.hasFractions) {
        m_fractions[0] = out.horizontalFraction;
        m_fractions[1] = out.verticalFraction;
    }
    // The view keeps its old size here; until it takes the new one the bars' ranges don't fit the
    // new canvas, so the fractions wait with the size.
    m_pendingSize = out.viewSize;
    m_pendingFractions[0] = m_fractions[0];
    m_pendingFractions[1] = m_fractions[1];
    shown->requestResize();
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
    const GraphicView* shown = view();
    if (!shown)
        return QString();
    const ZoomMode mode = m_fitPage ? ZoomMode::FitPage : m_fitContents ? ZoomMode::FitContents : ZoomMode::FixedZoom;
    return ::zoomText(shown->zoom(), mode, WindowShell::text("zoom_menu_page"), WindowShell::text("zoom_menu_contents"));
}

void ViewScrollArea::sliderFractions(double hv[2]) const
{
    const SliderRange bars[2] = { rangeOf(horizontalScrollBar()), rangeOf(verticalScrollBar()) };
    ::sliderFractions(bars, hv);
}

void ViewScrollArea::applySliderFractions(const double hv[2])
{
    if (!hv)
        return;
    QScrollBar* const scrollBars[2] = { horizontalScrollBar(), verticalScrollBar() };
    // Both ranges are read before either bar moves, since setValue() calls scrollContentsBy() at
    // once and that may run a layout.
    SliderRange bars[2] = { rangeOf(scrollBars[0]), rangeOf(scrollBars[1]) };
    ::applySliderFractions(bars, hv);
    for (int i = 0; i < 2; ++i)
        scrollBars[i]->setValue(bars[i].value);
}

void ViewScrollArea::storedSliderFractions(double hv[2]) const
{
    if (!hv)
        return;
    hv[0] = m_fractions[0];
    hv[1] = m_fractions[1];
}

void ViewScrollArea::setSliderFractions(const double hv[2])
{
    if (m_layingOut || !hv)
        return;
    // The fractions are stored after the bars move: in fit-contents mode with updates on and no
    // guard, the move switches to a fixed zoom, and that layout rewrites m_fractions.
    applySliderFractions(hv);
    m_fractions[0] = hv[0];
    m_fractions[1] = hv[1];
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
    // A default QSize is -1 by -1 and so invalid, which marks that no canvas layout has run yet.
    if (!shown || !m_pendingSize.isValid())
        return;
    // The scroll this causes is the layout's own, not the user's: with the
    // area's updates off it keeps fit-contents mode.
    UpdatesOff areaOff(this);
    {
        UpdatesOff viewOff(shown);
        shown->resize(m_pendingSize);
    }
    // The resize has to come first, as the bars take their ranges from the view's size: 0.5 of a
    // range 0 to 800 is 400, but of the old range it would be another place.
    applySliderFractions(m_pendingFractions);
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
    // updatesEnabled() is false while a layout or onResizeRequested() moves the bars, which tells
    // their scrolls from the user's. A view at scale 1.25 passes 125, so the picture keeps its
    // size as the mode changes.
    if (updatesEnabled() && m_fitContents && !m_scrollGuard)
        setZoomValue(view() ? view()->zoom() * 100 : m_zoom);
}
