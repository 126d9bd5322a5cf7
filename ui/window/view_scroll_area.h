// The scroll area around the page view, which decides the view's zoom and
// size. Fit page shows the whole page in the visible area and nothing
// scrolls; fit contents chooses the zoom that shows everything drawn, off
// the page too; a fixed zoom is a chosen percentage. In the last two modes
// the view becomes a canvas several page sizes wide and high, centred on the
// page, that scrolls. The arithmetic is in scroll_layout.h.
#pragma once

#include <QScrollArea>
#include <QSize>

class GraphicView;
class QComboBox;

class ViewScrollArea : public QScrollArea {
    Q_OBJECT
public:
    // A scroll area in the given mode (fit page wins over fit contents) at
    // zoom percent, without parent, on the palette's light colour, that does
    // not resize its widget itself.
    ViewScrollArea(bool fitPage, bool fitContents, double zoom);

    // The view inside, or null.
    GraphicView* view() const;
    // The window's zoom box, whose line edit shows zoomText() after each
    // layout unless it has the keyboard focus (null: none).
    void setZoomBox(QComboBox* box);

    // Mode changes, each followed by a layout; nothing while a layout runs.
    // Fit contents turns both scroll bars off, a fixed zoom lets them show
    // as needed.
    void fitPage();
    void fitContents();
    void setZoomValue(double percent);
    bool isFitPage() const;
    bool isFitContents() const;
    // The zoom in percent (100 = the view's scale 1) that the last layout
    // of a scrolling mode chose, or the one set since.
    double zoom() const;
    // Fits the view to the visible area (fit page), or zooms it and asks it
    // to take the canvas size after its next paint, scrolled to the stored
    // fractions (fit contents: to where its contents show). Nothing without
    // a view or while a layout runs.
    void updateLayout();
    // While set, scrolling by hand keeps fit-contents mode.
    void setScrollGuard(bool on);
    bool scrollGuard() const;
    // The view's zoom as the box shows it: "100%", with the mode's name in
    // brackets in the two fit modes; empty without a view.
    QString zoomText() const;

    // The scroll positions as fractions 0..1 (horizontal, vertical): hv is
    // refreshed from each bar whose range is longer than 5 pixels, the other
    // entries are left as they were. Nothing for a null hv.
    void sliderFractions(double hv[2]) const;
    // Moves each bar that has a range to its fraction of hv, clamped to
    // 0..1. Nothing for a null hv.
    void applySliderFractions(const double hv[2]);
    // The stored fractions (horizontal, vertical) into hv; nothing for null.
    void storedSliderFractions(double hv[2]) const;
    // Applies hv and keeps it as the stored fractions; nothing while a
    // layout runs or for a null hv.
    void setSliderFractions(const double hv[2]);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

public Q_SLOTS:
    // The view painted and asks for its size: it takes the pending size and
    // the bars the pending fractions. Nothing without a pending size.
    void onResizeRequested();

protected:
    void resizeEvent(QResizeEvent* event) override;
    // A scroll by hand in fit-contents mode turns it into a fixed zoom at
    // the present zoom, so the place scrolled to stays.
    void scrollContentsBy(int dx, int dy) override;

private:
    // Fits the view to the viewport.
    void layOutFitPage(GraphicView* view);
    // Zooms the view and prepares its canvas size and scroll position.
    void layOutCanvas(GraphicView* view);

    bool m_fitPage = true;
    bool m_fitContents = false;
    double m_zoom = 100.0;
    QComboBox* m_zoomBox = nullptr;
    bool m_layingOut = false;
    bool m_scrollGuard = false;
    double m_fractions[2] = { 0.5, 0.5 };
    QSize m_pendingSize;
    double m_pendingFractions[2] = { 0.5, 0.5 };
};
