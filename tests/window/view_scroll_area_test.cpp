// The scroll area around the page view and the window's zoom box: the
// canvas each mode gives the view, the fit-contents zoom and scroll
// position, typed zooms, the box's items, a scroll by hand, and the zoom
// bounds and page mapping as the view applies them to its document.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

#include <QAbstractItemView>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include "window_wait.h"
#include "../app/app_fixture.h"
#include "document/doc_properties.h"
#include "document/doc_record.h"
#include "kernel/constructors.h"
#include "kernel/figure.h"
#include "kernel/figure_layers.h"
#include "kernel/figure_state.h"
#include "kernel/figure_view.h"
#include "kernel/setters.h"
#include "ui/view/graphic_view.h"
#include "ui/window/document.h"
#include "ui/window/main_window.h"
#include "ui/window/view_scroll_area.h"

namespace {


class ViewScrollAreaTest : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        start({ "?mode=creator" });
        m_window = std::make_unique<MainWindow>(m_app->windowOptions());
        ASSERT_TRUE(m_window->document()->loadFile(document("a.vkdc"), 0));
        m_window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
        area = m_window->findChild<ViewScrollArea*>();
        ASSERT_NE(area, nullptr);
        view = area->view();
        ASSERT_NE(view, nullptr);
        box = m_window->findChild<QComboBox*>(QStringLiteral("zoomBox"));
        ASSERT_NE(box, nullptr);
        core = m_window->document()->record();
        page = view->pageSizePixels();
        ASSERT_GT(page.width(), 0);
        ASSERT_EQ(fig_get_origin(core->figure, &m_originX, &m_originY), 1);
        ASSERT_EQ(fig_get_active_layer(core->figure, &m_layer), 1);
        settle();
    }
    void TearDown() override
    {
        m_window.reset();
        AppFixture::TearDown();
    }

    // Runs a layout step and waits until the view has painted and taken the
    // size it asked for, and the layouts that this causes in turn (scroll
    // bars showing) have come to rest.
    void settle(const std::function<void()>& step = {})
    {
        QSignalSpy asked(view, &GraphicView::resizeRequested);
        if (step)
            step();
        waitUntil([&] { return asked.count() > 0; }, 2000);
        for (int seen = -1; seen != asked.count();) {
            seen = asked.count();
            QTest::qWait(200);
        }
    }

    // A small page keeps canvases of many page sizes cheap to paint with
    // the software renderer.
    void useSmallPage() { usePageSize(3, 2); }
    void usePageSize(double width, double height)
    {
        ASSERT_EQ(doc_set_page_size(core, width, height), 1);
        m_window->document()->dispatchChanges();
        view->updatePageSize();
        page = view->pageSizePixels();
        ASSERT_EQ(fig_get_origin(core->figure, &m_originX, &m_originY), 1);
        settle();
    }

    // A point drawn at page pixel (px, py) on the active layer.
    FigObject* pointAt(double px, double py)
    {
        FigObject* p = obj_create_freepoint(core->figure->objects, (px - m_originX) / 37.8, (m_originY - py) / 37.8);
        EXPECT_NE(p, nullptr);
        obj_add_layer(p, m_layer);
        return p;
    }
    void hide(FigObject* obj) { ASSERT_EQ(fig_set_object_masked(core->figure, obj, 1), 1); }

    // The scroll bar's position as a fraction of its range.
    static double fraction(const QScrollBar* bar)
    {
        return bar->maximum() > bar->minimum()
            ? double(bar->value() - bar->minimum()) / (bar->maximum() - bar->minimum())
            : 0.5;
    }

    std::unique_ptr<MainWindow> m_window;
    ViewScrollArea* area = nullptr;
    GraphicView* view = nullptr;
    QComboBox* box = nullptr;
    DocRecord* core = nullptr;
    QSize page;
    int32_t m_originX = 0, m_originY = 0, m_layer = 0;
};

// At 100 % the view is n page sizes wide and high, n from how far the
// content reaches off the page, between 2 and 10.
TEST_F(ViewScrollAreaTest, CanvasSpansTwoToTenPageSizes)
{
    // Two pages still more than fill the viewport, so that each canvas
    // shows in the view's size, yet ten are a third of an A4 page's.
    usePageSize(12.5, 8);
    const double pw = page.width(), ph = page.height();
    const QSize shown = area->viewport()->size();
    ASSERT_GT(2 * pw, shown.width() + area->verticalScrollBar()->width());
    ASSERT_GT(2 * ph, shown.height() + area->horizontalScrollBar()->height());
    const struct {
        double x, y; // page pixels; none below 0 and inside the page
        int extent;
    } cases[] = {
        { pw / 2, ph / 2, 2 },
        { 2.5 * pw, ph / 2, 4 },
        { pw / 2, -1.2 * ph, 4 },
        { 15 * pw, ph / 2, 10 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "extent " << c.extent);
        FigObject* p = pointAt(c.x, c.y);
        settle([&] { area->setZoomValue(100); });
        const QSize visible = area->viewport()->size();
        EXPECT_EQ(view->width(), std::max(qRound(c.extent * pw), visible.width()));
        EXPECT_EQ(view->height(), std::max(qRound(c.extent * ph), visible.height()));
        hide(p);
    }
}

// Fit contents: the zoom shows the content box with 10 pixels of air where
// it leaves the page, and the bars bring it into view; content beyond the
// canvas is cut, and a box filling the canvas still gives finite positions.
TEST_F(ViewScrollAreaTest, FitContentsZoomsAndScrollsToTheContent)
{
    const double pw = page.width(), ph = page.height();
    FigObject* left = pointAt(-1.5 * pw, ph / 2);
    settle([&] { area->fitContents(); });
    ASSERT_TRUE(area->isFitContents());
    const QSize visible = area->viewport()->size();
    // n = 4: the canvas runs from -1.5 pw; the box from there to pw.
    const double expected = std::min(visible.width() * 100 / (2.5 * pw), visible.height() * 100 / ph);
    EXPECT_NEAR(view->zoom() * 100, std::max(expected, 10.0), 1e-9);
    EXPECT_EQ(area->horizontalScrollBar()->value(), area->horizontalScrollBar()->minimum());
    EXPECT_NEAR(fraction(area->verticalScrollBar()), 0.5, 0.01);
    EXPECT_TRUE(area->zoomText().endsWith(QStringLiteral(")")));

    hide(left);
    pointAt(-15 * pw, -15 * ph);
    pointAt(15 * pw, 15 * ph);
    settle([&] { area->fitContents(); });
    const double filled = std::min(visible.width() * 100 / (10 * pw), visible.height() * 100 / (10 * ph));
    EXPECT_NEAR(view->zoom() * 100, std::max(filled, 10.0), 1e-9);
    for (const QScrollBar* bar : { area->horizontalScrollBar(), area->verticalScrollBar() }) {
        EXPECT_GE(bar->value(), bar->minimum());
        EXPECT_LE(bar->value(), bar->maximum());
    }
}

// Scrolling by hand in fit contents keeps the zoom and the place, as a
// fixed zoom whose box text has no mode name.
TEST_F(ViewScrollAreaTest, HandScrollLeavesFitContents)
{
    pointAt(-3.0 * page.width(), -2.0 * page.height());
    settle([&] { area->fitContents(); });
    const double zoom = view->zoom();
    QScrollBar* bar = area->horizontalScrollBar();
    ASSERT_GT(bar->maximum(), 40);
    const int moved = bar->value() + 40;
    settle([&] { bar->setValue(moved); });
    EXPECT_FALSE(area->isFitContents());
    EXPECT_FALSE(area->isFitPage());
    EXPECT_DOUBLE_EQ(view->zoom(), zoom);
    EXPECT_EQ(bar->value(), moved);
    EXPECT_EQ(box->lineEdit()->text(), QStringLiteral("%1%").arg(qRound(zoom * 100)));
}

// Typed zooms: a number with or without "%" is a fixed zoom within the
// view's bounds; other text changes nothing. The fit-page item works each
// time it is chosen.
TEST_F(ViewScrollAreaTest, ZoomBoxTakesTypedZoomsAndItems)
{
    QLineEdit* edit = box->lineEdit();
    settle([&] { edit->setText(QStringLiteral(" 150 %")); });
    EXPECT_FALSE(area->isFitPage());
    EXPECT_DOUBLE_EQ(area->zoom(), 150);
    EXPECT_DOUBLE_EQ(view->zoom(), 1.5);
    for (const char* text : { "abc", "nan", "%", "" }) {
        SCOPED_TRACE(text);
        edit->setText(QString::fromLatin1(text));
        QTest::qWait(80);
        EXPECT_DOUBLE_EQ(view->zoom(), 1.5);
        EXPECT_FALSE(area->isFitPage());
    }
    EXPECT_EQ(edit->text(), QStringLiteral("150%"));
    settle([&] { edit->setText(QStringLiteral("500")); });
    EXPECT_DOUBLE_EQ(area->zoom(), 200);
    EXPECT_DOUBLE_EQ(view->zoom(), 2);

    const int fitPageItem = box->findData(QStringLiteral("zoom_page_item"));
    ASSERT_GE(fitPageItem, 0);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        settle([&] { edit->setText(QStringLiteral("75")); });
        ASSERT_FALSE(area->isFitPage());
        box->showPopup();
        QAbstractItemView* list = box->view();
        ASSERT_TRUE(waitUntil([&] { return list->isVisible(); }));
        const QRect item = list->visualRect(list->model()->index(fitPageItem, 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, item.center());
        ASSERT_TRUE(waitUntil([&] { return area->isFitPage(); }));
        EXPECT_EQ(box->currentIndex(), -1);
        EXPECT_EQ(view->size(), area->viewport()->size());
        // The box shows the zoom the fit gave the view, not the one typed.
        EXPECT_EQ(edit->text(),
            QStringLiteral("%1% (%2)").arg(qRound(view->zoom() * 100)).arg(Application::text("zoom_menu_page")));
    }
}

// At 200 % with content ten page sizes away the view is a canvas of ten
// page sizes at twice their size: it still paints, and scrolls to its ends.
TEST_F(ViewScrollAreaTest, LargeCanvasStillDrawsAndScrolls)
{
    useSmallPage();
    pointAt(10.5 * page.width(), 10.5 * page.height());
    settle([&] { box->lineEdit()->setText(QStringLiteral("200%")); });
    EXPECT_EQ(view->size(), QSize(qRound(20.0 * page.width()), qRound(20.0 * page.height())));
    for (QScrollBar* bar : { area->horizontalScrollBar(), area->verticalScrollBar() }) {
        EXPECT_GT(bar->maximum(), bar->minimum());
        bar->setValue(bar->maximum());
        QTest::qWait(100);
        EXPECT_EQ(bar->value(), bar->maximum());
    }
    QSignalSpy painted(view, &GraphicView::resizeRequested);
    settle([&] { view->requestResize(); });
    EXPECT_EQ(painted.count(), 1);
    const QPoint corner = area->viewport()->mapToGlobal(QPoint(0, 0));
    const QImage shot = m_window->screen()
                            ->grabWindow(0, corner.x(), corner.y(), area->viewport()->width(),
                                area->viewport()->height())
                            .toImage();
    ASSERT_FALSE(shot.isNull());
    EXPECT_NE(shot.pixel(shot.width() / 2, shot.height() / 2) & 0xffffff, 0u) << "the canvas shows black";
}

// The zoom bounds as the view applies them in and out of the player
// profile, the fit by the smaller ratio, the mapping with the leading
// margin's side, and an unreadable page size.
TEST_F(ViewScrollAreaTest, ViewAppliesZoomBoundsAndPageGeometry)
{
    const struct {
        int profile;
        double asked, stored;
    } cases[] = {
        { 0, 0.05, 0.1 }, { 0, 5, 2 }, { 0, 25, 2 }, { 3, 0.05, 0.1 }, { 3, 5, 5 }, { 3, 25, 20 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "profile " << c.profile << " zoom " << c.asked);
        doc_set_profile(core, c.profile);
        QSignalSpy changed(view, &GraphicView::zoomChanged);
        EXPECT_DOUBLE_EQ(view->setZoom(c.asked), c.stored);
        EXPECT_DOUBLE_EQ(view->zoom(), c.stored);
        EXPECT_EQ(changed.count(), 1);
    }
    doc_set_profile(core, 0);

    // A window taller than wide fits the page by its width.
    settle([&] { area->fitPage(); });
    m_window->resize(500, 900);
    ASSERT_TRUE(waitUntil([&] { return view->width() == area->viewport()->width(); }));
    EXPECT_DOUBLE_EQ(view->zoom(), double(view->width()) / page.width());

    for (int rtl : { 0, 1 }) {
        SCOPED_TRACE(rtl);
        doc_set_rtl_orientation(core, rtl);
        const QPointF centre = view->pageToView(page.width() / 2.0, page.height() / 2.0);
        EXPECT_DOUBLE_EQ(centre.x(), view->width() / 2.0);
        const QPointF back = view->viewToPage(view->pageToView(12.5, -40).x(), view->pageToView(12.5, -40).y());
        EXPECT_NEAR(back.x(), 12.5, 1e-9);
        EXPECT_NEAR(back.y(), -40, 1e-9);
    }

    const double width = core->page_width;
    core->page_width = std::nan("");
    EXPECT_EQ(view->pageSizePixels(), QSize(0, 0));
    EXPECT_EQ(view->sizeHint(), QSize(50, 50));
    const double fitted = view->zoomToFit(400, 300);
    EXPECT_TRUE(std::isfinite(fitted));
    EXPECT_DOUBLE_EQ(fitted, view->maximumZoom());
    core->page_width = width;
}

} // namespace
