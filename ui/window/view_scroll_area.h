// The scroll area around the page view. For now it knows the fit-page mode
// only: the view fills the visible area. The fit-contents and fixed-zoom
// modes keep their flags and zoom, and lay out like fit page, until the
// view measures its pages.
#pragma once

#include <QScrollArea>
#include <QSize>

class GraphicView;
class QComboBox;

class ViewScrollArea : public QScrollArea {
    Q_OBJECT
public:
    // A scroll area in the given mode (fit page wins over fit contents) at
    // zoom percent.
    ViewScrollArea(bool fitPage, bool fitContents, double zoom);

    // The view inside, or null.
    GraphicView* view() const;
    // The window's zoom box, whose text follows the zoom (null: none).
    void setZoomBox(QComboBox* box);

    // Mode changes; nothing while a layout runs.
    void fitPage();
    void fitContents();
    void setZoomValue(double percent);
    bool isFitPage() const;
    bool isFitContents() const;
    // The zoom in percent (100 = the view's scale 1).
    double zoom() const;
    // Sizes the view for the mode; nothing without a view or while a
    // layout runs.
    void updateLayout();
    // While set, scrolling by hand keeps fit-contents mode.
    void setScrollGuard(bool on);
    bool scrollGuard() const;
    // The zoom as the box shows it: "100%" with the mode's name in
    // brackets; empty without a view.
    QString zoomText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

public Q_SLOTS:
    // The view painted and asks for its size: it takes the pending size.
    void onResizeRequested();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    bool m_fitPage = true;
    bool m_fitContents = false;
    double m_zoom = 100.0;
    QComboBox* m_zoomBox = nullptr;
    bool m_layingOut = false;
    bool m_scrollGuard = false;
    QSize m_pendingSize;
};
