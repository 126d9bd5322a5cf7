// Pages rendered off screen and printed: the pixmap shows what the screen
// shows and leaves the view as it was, a view never shown renders too, and
// a printed page lands where its size and the printable area put it (read
// back from the PDF through poppler's rasteriser).
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QElapsedTimer>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest/QTest>

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>

#include "window_wait.h"
#include "../app/app_fixture.h"
#include "document/doc_modify.h"
#include "document/doc_properties.h"
#include "document/pages.h"
#include "ui/view/graphic_view.h"
#include "ui/window/document.h"
#include "ui/window/main_window.h"

namespace {


// A sheet in a colour far from white and from the window's grey, so that
// the page's extent shows in any rendering of it.
void colourTheSheet(DocRecord* core)
{
    PageAppearanceRecord sheet, background;
    appearance_construct(&sheet);
    appearance_construct(&background);
    ASSERT_TRUE(page_get_appearances(core, &sheet, &background));
    const double blue[4] = { 0.1, 0.2, 0.8, 1 };
    std::copy(blue, blue + 4, sheet.color);
    ASSERT_TRUE(doc_set_page_appearance(core, &sheet, &background, 1));
    appearance_destroy(&sheet);
    appearance_destroy(&background);
}

// The share of pixels (0 to 1) of two images of one size whose colours
// differ by more than threshold in some channel.
double differingShare(const QImage& a, const QImage& b, int threshold)
{
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    if (x.size() != y.size() || x.isNull())
        return 1;
    int differing = 0;
    for (int row = 0; row < x.height(); ++row)
        for (int col = 0; col < x.width(); ++col) {
            const QRgb p = x.pixel(col, row), q = y.pixel(col, row);
            const int worst = std::max({ std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                std::abs(qBlue(p) - qBlue(q)) });
            differing += worst > threshold ? 1 : 0;
        }
    return double(differing) / (x.width() * x.height());
}

// The texture names alive in the current context among the first few
// thousand, which is where the driver hands them out.
int liveTextures()
{
    int count = 0;
    for (GLuint name = 1; name < 4096; ++name)
        count += glIsTexture(name) ? 1 : 0;
    return count;
}

// The bounding box of the pixels that are not white, in image pixels.
QRect inkBounds(const QImage& image)
{
    QRect box;
    for (int row = 0; row < image.height(); ++row)
        for (int col = 0; col < image.width(); ++col) {
            const QRgb p = image.pixel(col, row);
            if (qRed(p) < 250 || qGreen(p) < 250 || qBlue(p) < 250)
                box |= QRect(col, row, 1, 1);
        }
    return box;
}

bool sameGeometry(const ViewGeometry& a, const ViewGeometry& b)
{
    return a.zoom == b.zoom && a.fitToWindow == b.fitToWindow && a.fitToContents == b.fitToContents
        && a.unboundedZoom == b.unboundedZoom && a.leadingMargin == b.leadingMargin
        && a.trailingMargin == b.trailingMargin && a.topMargin == b.topMargin && a.bottomMargin == b.bottomMargin
        && a.widgetWidth == b.widgetWidth && a.widgetHeight == b.widgetHeight;
}

class PagePixmapTest : public AppFixture {
protected:
    void TearDown() override
    {
        m_window.reset();
        AppFixture::TearDown();
    }

    // A creator's window on a blank document whose sheet is coloured, shown
    // and painted once.
    GraphicView* showWindow()
    {
        start({ "?mode=creator" });
        m_window = std::make_unique<MainWindow>(m_app->windowOptions());
        EXPECT_TRUE(m_window->document()->loadFile(document("page.vkdc"), 0));
        colourTheSheet(m_window->document()->record());
        m_window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
        GraphicView* view = m_window->view();
        EXPECT_TRUE(waitUntil([view] { return view->width() > 50 && view->height() > 50; }));
        return view;
    }

    std::unique_ptr<MainWindow> m_window;
};

// A printed page read back from the PDF at 72 dots per inch.
struct PrintedPage {
    QSize paper;
    QRect ink;
};

} // namespace

TEST_F(PagePixmapTest, PixmapAtTheViewSizeShowsTheScreenAndLeavesTheViewAsItWas)
{
    GraphicView* view = showWindow();
    view->updateGL();
    const QImage screen = view->grabFrameBuffer();
    view->makeCurrent();
    const int texturesBefore = liveTextures();

    const ViewGeometry before = view->geometry();
    const QPixmap pixmap = view->renderPagePixmap(view->width(), view->height());
    ASSERT_FALSE(pixmap.isNull());
    ASSERT_EQ(pixmap.size(), screen.size());
    // The screen may smooth edges with several samples a pixel; the pixmap
    // has one.
    EXPECT_LE(differingShare(pixmap.toImage(), screen, 16), 0.005);
    EXPECT_TRUE(sameGeometry(view->geometry(), before));

    // The screen draws as before, with as many textures as before: the
    // standard ones were made once again in the view's own context.
    view->updateGL();
    EXPECT_EQ(differingShare(view->grabFrameBuffer(), screen, 0), 0);
    view->makeCurrent();
    EXPECT_EQ(liveTextures(), texturesBefore);

    // Each mode and zoom the view was in comes back.
    const struct {
        bool fitToWindow, fitToContents;
        double zoom;
    } modes[] = { { false, true, 1.5 }, { false, false, 0.3 }, { true, false, 1 } };
    for (const auto& mode : modes) {
        SCOPED_TRACE(mode.zoom);
        view->setFitToWindow(mode.fitToWindow);
        view->setFitToContents(mode.fitToContents);
        if (!mode.fitToWindow)
            view->setZoom(mode.zoom);
        const ViewGeometry kept = view->geometry();
        EXPECT_FALSE(view->renderPagePixmap(300, 200).isNull());
        EXPECT_TRUE(sameGeometry(view->geometry(), kept));
        EXPECT_FALSE(view->isZoomUnbounded());
    }
}

TEST_F(PagePixmapTest, AViewNeverShownRendersAsAShownOne)
{
    start({ "?mode=creator" });
    Document document(m_app->windowOptions(), nullptr);
    ASSERT_TRUE(document.loadFile(this->document("page.vkdc"), 0));
    colourTheSheet(document.record());
    QGLFormat format;
    format.setProfile(QGLFormat::CompatibilityProfile);
    GraphicView view(&document, format);
    const ViewGeometry before = view.geometry();

    const QPixmap hidden = view.renderPagePixmap(160, 120);
    ASSERT_EQ(hidden.size(), QSize(160, 120));
    EXPECT_TRUE(sameGeometry(view.geometry(), before));

    view.resize(200, 150);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    view.updateGL();
    const QPixmap shown = view.renderPagePixmap(160, 120);
    ASSERT_EQ(shown.size(), QSize(160, 120));
    EXPECT_EQ(differingShare(hidden.toImage(), shown.toImage(), 0), 0);

    EXPECT_TRUE(view.renderPagePixmap(0, 100).isNull());
    EXPECT_TRUE(view.renderPagePixmap(100, -1).isNull());
}

// Paper A4 with 10 mm margins all round: the printable area is 19 × 27.7 cm
// in portrait, 27.7 × 19 cm in landscape.
TEST_F(PagePixmapTest, APrintedPageShrinksToThePrintableAreaOrKeepsItsSizeAtTheTopCentre)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
        GTEST_SKIP() << "pdftoppm is not installed";
    GraphicView* view = showWindow();
    Document* document = m_window->document();
    DocRecord* core = document->record();
    document->setAnimated(true);
    document->setTooltipsShown(true);
    doc_mark_saved(core);

    const double cm = 72 / 2.54;  // pixels of the read-back image per centimetre
    const struct {
        const char* what;
        double width, height;  // page, centimetres
        QPageLayout::Orientation orientation;
        double left, top, right, bottom;  // expected ink, centimetres from the paper's corner
    } cases[] = {
        // 40 × 20 shrinks by 40 / 19 to 19 × 9.5, at the area's top left.
        { "wide page", 40, 20, QPageLayout::Portrait, 1, 1, 20, 10.5 },
        // 15 × 60 shrinks by 60 / 27.7 to 6.925 × 27.7, centred across.
        { "tall page", 15, 60, QPageLayout::Portrait, 7.0375, 1, 13.9625, 28.7 },
        { "small page", 10, 5, QPageLayout::Portrait, 5.5, 1, 15.5, 6 },
        // Landscape centres both ways: (27.7 − 10) / 2 and (19 − 5) / 2.
        { "small page in landscape", 10, 5, QPageLayout::Landscape, 9.85, 8, 19.85, 13 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The view takes the new size before printing, as from the menus.
        ASSERT_TRUE(doc_set_page_size(core, c.width, c.height));
        document->dispatchChanges();
        QTest::qWait(20);
        doc_mark_saved(core);
        const QString pdf = path(QStringLiteral("%1.pdf").arg(c.what));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), c.orientation, QMarginsF(10, 10, 10, 10),
            QPageLayout::Millimeter));
        const ViewGeometry before = view->geometry();
        view->onPrintRequest(&printer);
        EXPECT_TRUE(m_errors.isEmpty());
        EXPECT_TRUE(sameGeometry(view->geometry(), before));
        // The switches come back, and printing changed nothing to save.
        EXPECT_TRUE(document->isAnimated());
        EXPECT_TRUE(document->areTooltipsShown());
        EXPECT_FALSE(document->isModified());

        const QString stem = path(QStringLiteral("%1-read").arg(c.what));
        ASSERT_EQ(QProcess::execute(QStringLiteral("pdftoppm"),
                      { QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-png"), QStringLiteral("-singlefile"),
                          pdf, stem }),
            0);
        const QImage read(stem + QStringLiteral(".png"));
        ASSERT_FALSE(read.isNull());
        const QRect ink = inkBounds(read);
        const double tolerance = 2;
        EXPECT_NEAR(ink.left(), c.left * cm, tolerance);
        EXPECT_NEAR(ink.top(), c.top * cm, tolerance);
        EXPECT_NEAR(ink.right() + 1, c.right * cm, tolerance);
        EXPECT_NEAR(ink.bottom() + 1, c.bottom * cm, tolerance);
    }
}

TEST_F(PagePixmapTest, APrinterThatCannotBePaintedOnShowsPrintError)
{
    GraphicView* view = showWindow();
    Document* document = m_window->document();
    document->setAnimated(true);
    document->setTooltipsShown(true);
    doc_mark_saved(document->record());

    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path(QStringLiteral("missing/folder/page.pdf")));
    view->onPrintRequest(&printer);

    EXPECT_EQ(m_errors, QStringList { Application::text("print_error") });
    EXPECT_NE(m_errors.value(0), QStringLiteral("print_error")) << "the message reads its English text";
    EXPECT_TRUE(document->isAnimated());
    EXPECT_TRUE(document->areTooltipsShown());
    EXPECT_FALSE(document->isModified());
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("missing/folder/page.pdf"))));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}
