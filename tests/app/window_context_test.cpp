// The window-context string: what a main window writes of its layout, and
// what reading a string (well formed, reordered, partial or damaged) does
// to the window.
#include "app_fixture.h"

#include <QDockWidget>
#include <QGuiApplication>
#include <QLocale>
#include <QRegExp>
#include <QScreen>

#include <clocale>
#include <memory>

#include "ui/window/document.h"
#include "ui/window/main_window.h"
#include "ui/window/view_scroll_area.h"

namespace {

// Drives a real MainWindow through its context string: the tests bring the window to a known zoom,
// size and dock state, take or hand-write a string, give it to applyWindowContext() and compare
// what the window then reports. m_window has to be filled, by open() or by the test, before
// area(), panelsOpen() or geometryOnly() is used, as they all read it. The last two tests go
// through the Document, to see that a context is held per profile and reaches the saved file.
class WindowContextTest : public AppFixture {
protected:
    void TearDown() override
    {
        // The window is destroyed before AppFixture tears down; left to the destructor of m_window
        // it would outlive that teardown.
        m_window.reset();
        AppFixture::TearDown();
    }
    // A creator's window at a known place whose attributes dock exists,
    // closed; the window was widened for it unless it stands too far right.
    MainWindow* open(int x = 10)
    {
        Application& app = start();
        m_window = std::make_unique<MainWindow>(app.windowOptions());
        m_window->setGeometry(x, 10, 480, 400);
        m_window->show();
        m_window->toggleAttributesView();
        m_window->toggleAttributesView();
        return m_window.get();
    }
    ViewScrollArea* area() const { return m_window->findChild<ViewScrollArea*>(); }
    bool panelsOpen() const
    {
        // isVisibleTo() asks whether the dock would show along with the window, so the answer does
        // not depend on the window itself being on screen; one open dock is enough.
        for (QDockWidget* dock : m_window->findChildren<QDockWidget*>())
            if (dock->isVisibleTo(m_window.get()))
                return true;
        return false;
    }
    // Finds name="..." anywhere in the string and returns what stands between the quotes. The name
    // goes into the pattern as it is, and an empty value gives a null string just like a missing
    // attribute, since the pattern wants at least one character.
    QString attribute(const QString& context, const QString& name) const
    {
        QRegExp pattern(name + QStringLiteral("=\"([^\"]+)\""));
        return pattern.indexIn(context) >= 0 ? pattern.cap(1) : QString();
    }
    QString geometryOnly() const
    {
        return QStringLiteral(" window_geometry=\"%1\"").arg(QString::fromLatin1(m_window->saveGeometry().toBase64()));
    }

    std::unique_ptr<MainWindow> m_window;
};

TEST_F(WindowContextTest, TheWindowWritesItsSixAttributesInOrder)
{
    MainWindow* window = open(300);
    area()->fitPage();
    // The geometry is taken from the window itself because its bytes depend on platform and
    // screen; the rest is fixed text, including the space before each attribute.
    const QString expected = QStringLiteral(" zoom_adjust=\"true\" zoom_visible=\"false\" zoom_value=\"100\""
                                            " zoom_sliders_hv=\"0.5,0.5\" window_geometry=\"%1\""
                                            " dock_view=\"false,false\"")
                                 .arg(QString::fromLatin1(window->saveGeometry().toBase64()));
    EXPECT_EQ(window->windowContext().toStdString(), expected.toStdString());

    // The numbers do not follow a decimal-comma locale.
    const QLocale before;
    // Qt's default locale and the C library's are both switched, since a number could be formatted
    // through either. setlocale() changes nothing when the French locale is not installed, and the
    // check then rests on QLocale.
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    std::setlocale(LC_NUMERIC, "fr_FR.UTF-8");
    area()->setZoomValue(62.5);
    const QString context = window->windowContext();
    // Both settings hold for the whole process, so they are put back before the checks.
    QLocale::setDefault(before);
    std::setlocale(LC_NUMERIC, "C");
    EXPECT_EQ(attribute(context, QStringLiteral("zoom_value")), QStringLiteral("62.5"));
    EXPECT_EQ(attribute(context, QStringLiteral("zoom_adjust")), QStringLiteral("false"));
}

TEST_F(WindowContextTest, ReadingTakesEachAttributeWhereverItStands)
{
    const struct {
        const char* text;
        bool fitPage;
        bool fitContents;
        // The zoom expected afterwards; -1 leaves it unchecked, so only the mode counts in that
        // case. The case with zoom_adjust="true" expects 100, not its own 80.
        double zoom;
    } cases[] = {
        // Extra text and any order.
        { "junk zoom_value=\"150\" x=\"1\" zoom_visible=\"false\"  zoom_adjust=\"false\" zoom_sliders_hv=\"0.25,0.75\"",
          false, false, 150 },
        { " zoom_adjust=\"true\" zoom_visible=\"true\" zoom_value=\"80\"", true, false, 100 },
        { " zoom_visible=\"true\" zoom_adjust=\"false\"", false, true, -1 },
        // No zoom attribute: the mode stays.
        { " window_geometry=\"AdnQywADAAA=\"", false, false, 100 },
        // Words for numbers: the zoom stays, fractions read as 0.
        { " zoom_adjust=\"false\" zoom_visible=\"false\" zoom_value=\"big\" zoom_sliders_hv=\"left,\"", false, false, 100 },
        { " zoom_adjust=\"false\" zoom_visible=\"false\" zoom_value=\"-5\"", false, false, 100 },
        { " zoom_adjust=\"false\" zoom_visible=\"false\" zoom_value=\"nan\"", false, false, 100 },
    };
    open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Each round starts from a fixed zoom of 100, which also ends a fit mode left by the round
        // before; an expected 100 therefore means that nothing was taken from zoom_value.
        area()->setZoomValue(100);
        m_window->applyWindowContext(QString::fromLatin1(c.text), false, true);
        EXPECT_EQ(area()->isFitPage(), c.fitPage);
        EXPECT_EQ(area()->isFitContents(), c.fitContents);
        if (c.zoom > 0) {
            EXPECT_DOUBLE_EQ(area()->zoom(), c.zoom);
        }
    }
    // Without the zoom flag nothing of the zoom is read.
    area()->setZoomValue(100);
    m_window->applyWindowContext(QStringLiteral(" zoom_adjust=\"true\""), false, false);
    EXPECT_FALSE(area()->isFitPage());
}

TEST_F(WindowContextTest, AnEmptyOrDamagedStringChangesNothingItShouldNot)
{
    MainWindow* window = open();
    area()->setZoomValue(120);
    const QString before = window->windowContext();
    const QRect geometry = window->geometry();
    // All of it is valid base64: 10,485,760 letters decode to 7,864,320 zero bytes, so a refusal
    // has to come from the content, not from the decoding.
    const QString huge = QString(10 * 1024 * 1024, QLatin1Char('A'));
    const QString damaged[] = {
        QString(),
        QStringLiteral(" window_geometry=\"@@not base64@@\""),
        QStringLiteral(" window_geometry=\"%1\"").arg(huge),
        QStringLiteral(" window_geometry=\"%1").arg(huge),
        QStringLiteral(" zoom_value=\"%1\" dock_view=\"%1\"").arg(huge),
        QStringLiteral(" dock_view=\"maybe\" window_geometry=\"\""),
    };
    for (const QString& context : damaged) {
        SCOPED_TRACE(context.left(60).toStdString());
        window->applyWindowContext(context, true, false);
        EXPECT_EQ(window->geometry(), geometry);
        EXPECT_FALSE(panelsOpen());
        EXPECT_EQ(window->windowContext().toStdString(), before.toStdString());
    }
}

TEST_F(WindowContextTest, GeometryAndPanelsComeBackAndTheWindowStaysOnItsScreen)
{
    MainWindow* window = open();
    window->toggleAttributesView();
    ASSERT_TRUE(panelsOpen());
    // Set after the dock is opened, because opening it can widen the window.
    window->setGeometry(40, 30, 520, 380);
    const QString saved = window->windowContext();
    EXPECT_EQ(attribute(saved, QStringLiteral("dock_view")).left(5), QStringLiteral("true,"));
    window->toggleAttributesView();
    window->setGeometry(100, 100, 300, 300);
    window->applyWindowContext(saved, true, false);
    EXPECT_EQ(window->geometry(), QRect(40, 30, 520, 380));
    EXPECT_TRUE(panelsOpen());

    // A frame that ends on the last column of the screen moves one pixel left.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    window->toggleAttributesView();
    // QRect::right() is the last column inside the screen: with columns 0 to 1023 and a frame 500
    // wide, x is 1023 + 1 - 500 = 524, and reading the string back has to give 523.
    window->move(screen.right() + 1 - window->frameGeometry().width(), 30);
    const int x = window->frameGeometry().x();
    window->applyWindowContext(window->windowContext(), true, false);
    EXPECT_EQ(window->frameGeometry().x(), x - 1);

    // Past the left edge it comes back inside.
    window->move(screen.left() - 50, 30);
    window->applyWindowContext(geometryOnly(), true, false);
    EXPECT_EQ(window->frameGeometry().x(), screen.left());
}

TEST_F(WindowContextTest, AWindowWiderThanTheScreenShrinksLosesItsPanelsAndFitsThePage)
{
    MainWindow* window = open();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    window->toggleAttributesView();
    // Neither fit mode is on and the dock is open, and the string saved below records both, so the
    // closed dock and the fitted page can only come from the handling of a window that is too
    // wide.
    area()->setZoomValue(150);
    window->setMinimumSize(0, 0);
    window->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    // A geometry saved on a wider screen: the window's own, made wider.
    window->setGeometry(0, 0, screen.width() + 300, 300);
    const QString wide = window->windowContext();
    window->setGeometry(0, 0, 400, 300);
    window->applyWindowContext(wide, true, true);
    EXPECT_LE(window->width(), screen.width());
    EXPECT_FALSE(panelsOpen());
    EXPECT_TRUE(area()->isFitPage());
}

TEST_F(WindowContextTest, EachProfileKeepsItsOwnZoom)
{
    MainWindow* window = open();
    Document* document = window->document();
    area()->setZoomValue(150);
    document->setProfile(1);  // the editor's view starts fitting the contents
    EXPECT_TRUE(area()->isFitContents());
    ASSERT_TRUE(window->windowContexts().contains(1));
    // A mode unlike both the 150 of profile 0 and the initial fit to the contents, so the last
    // check passes only if profile 1 kept it.
    area()->fitPage();
    document->setProfile(0);
    EXPECT_FALSE(area()->isFitPage());
    EXPECT_FALSE(area()->isFitContents());
    EXPECT_DOUBLE_EQ(area()->zoom(), 150);
    document->setProfile(1);
    EXPECT_TRUE(area()->isFitPage());
}

TEST_F(WindowContextTest, TheDocumentWritesTheContextOfTheProgramsProfile)
{
    Application& app = start();
    // Called before the local variable document below hides the fixture's method of that name.
    const QString path = document(QStringLiteral("kept.vkdc"));
    m_window = std::make_unique<MainWindow>(app.windowOptions());
    Document* document = m_window->document();
    ASSERT_TRUE(document->loadFile(path, 0));
    QString context;
    ASSERT_TRUE(document->windowContext(document->profile(), &context));
    ASSERT_TRUE(document->saveFile());
    const QByteArray written = [&] {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    EXPECT_TRUE(written.contains("zoom_adjust=")) << written.left(400).constData();

    // A window that keeps no string for the profile answers false.
    Document alone(0, nullptr);
    EXPECT_FALSE(alone.windowContext(0, &context));
}

}  // namespace
