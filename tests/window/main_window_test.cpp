// The main window: what each mode and profile shows, the title, the status
// bar, the side panels, full screen and the silent write on leaving.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <functional>
#include <memory>

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpression>
#include <QScreen>
#include <QSettings>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include "window_wait.h"
#include "../app/app_fixture.h"
#include "document/doc_lifecycle.h"
#include "document/doc_modify.h"
#include "document/doc_properties.h"
#include "document/doc_record.h"
#include "document/doc_tools.h"
#include "document/layer_ops.h"
#include "document/page_lists.h"
#include "document/page_ops.h"
#include "document/pages.h"
#include "command_line.h"
#include "ui/view/graphic_view.h"
#include "ui/window/document.h"
#include "ui/window/express_toolbar.h"
#include "ui/window/main_window.h"
#include "ui/window/view_scroll_area.h"

namespace {

// The page-layer flag that the hide-layers actions set.
constexpr uint32_t kHiddenByAction = 4;
// The window option of a document that saves by itself when left.
constexpr int kSaveSilentlyOption = 0x02;


bool shown(const QWidget* part, const QWidget* window)
{
    return part && part->isVisibleTo(window);
}

QStringList visibleEntries(const QMenu* menu)
{
    QStringList names;
    if (menu)
        for (const QAction* action : menu->actions())
            if (action->isVisible() && !action->isSeparator())
                names << action->objectName();
    return names;
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void sendEvent(QWidget* window, QEvent::Type type)
{
    QEvent event(type);
    QCoreApplication::sendEvent(window, &event);
}

class MainWindowTest : public AppFixture {
protected:
    void TearDown() override
    {
        m_windows.clear();
        AppFixture::TearDown();
    }

    // A window of the running application with path loaded (none for an
    // empty path); the test deletes it.
    MainWindow* open(const QString& file, int options)
    {
        m_windows.push_back(std::make_unique<MainWindow>(options));
        MainWindow* window = m_windows.back().get();
        if (!file.isEmpty()) {
            EXPECT_TRUE(window->document()->loadFile(file, 0)) << qPrintable(file);
        }
        return window;
    }

    // The installation settings with one line replaced.
    void setInstallation(const char* from, const char* to)
    {
        const QString file = resources() + QStringLiteral("default_settings.ini");
        QByteArray text = readAll(file);
        ASSERT_TRUE(text.contains(from));
        write(QStringLiteral("res/default_settings.ini"), text.replace(from, to));
    }

    std::vector<std::unique_ptr<MainWindow>> m_windows;
};

// Rows by application mode, then by the document's profile (an editor
// opens a document as the student sees it; a creator may preview that).
TEST_F(MainWindowTest, EachModeAndProfileShowsItsOwnParts)
{
    const QStringList allPageEntries { "page_insert", "page_duplicate", "page_move_previous", "page_move_next",
        "page_remove" };
    const QStringList removeOnly { "page_remove" };
    const struct {
        const char* mode;
        int profile;
        bool menuBar, toolBar, layerTabs, docks, tab, zoomBox, pageButton, maximise, fixedSize;
        QStringList pageMenu;
    } cases[] = {
        { "?mode=player", 3, false, false, false, false, false, false, false, false, true, {} },
        { "?mode=translator", 2, true, false, false, false, false, true, true, true, false, removeOnly },
        { "?mode=editor", 3, false, false, false, true, false, false, false, true, false, removeOnly },
        { "?mode=editor", 1, true, false, false, true, true, true, true, true, false, removeOnly },
        { "?mode=creator", 0, true, true, true, true, true, true, true, true, false, allPageEntries },
        { "?mode=creator", 3, false, false, false, true, false, false, false, true, false, removeOnly },
    };
    QString running;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mode << " profile " << c.profile);
        m_windows.clear();
        if (running != c.mode)
            start({ c.mode });
        running = c.mode;
        MainWindow* window = open(document("a.vkdc"), m_app->windowOptions());
        if (window->document()->profile() != c.profile)
            window->document()->setProfile(c.profile);
        ASSERT_EQ(window->document()->profile(), c.profile);
        EXPECT_EQ(shown(window->menuWidget(), window), c.menuBar);
        EXPECT_EQ(shown(window->findChild<QToolBar*>("toolBar"), window), c.toolBar);
        EXPECT_EQ(shown(window->findChild<QWidget*>("layersTabs"), window), c.layerTabs);
        EXPECT_EQ(shown(window->findChild<QWidget*>("attributesTabButton"), window), c.tab);
        EXPECT_EQ(shown(window->findChild<QComboBox*>("zoomBox"), window), c.zoomBox);
        QToolButton* pageButton = window->findChild<QToolButton*>("pageButton");
        EXPECT_EQ(shown(pageButton, window), c.pageButton);
        EXPECT_EQ(visibleEntries(pageButton ? pageButton->menu() : nullptr), c.pageMenu);
        // The quick-access bar and the page bar are in every window.
        EXPECT_NE(window->findChild<ExpressToolbar*>(), nullptr);
        EXPECT_NE(window->findChild<QWidget*>("pagesBrowser"), nullptr);
        const Qt::WindowFlags flags = window->windowFlags();
        EXPECT_EQ(!(flags & Qt::CustomizeWindowHint) || (flags & Qt::WindowMaximizeButtonHint), c.maximise);
        EXPECT_EQ(window->minimumSize() == window->maximumSize(), c.fixedSize);
        // The docks are made when the side panels are first opened.
        window->toggleAttributesView();
        for (const char* dock : { "attributesDock", "mediaDock", "tokensDock" })
            EXPECT_EQ(window->findChild<QDockWidget*>(dock) != nullptr, c.docks) << dock;
    }
}

// The title reads the properties' title first, then the file's name.
// (Document::properties comes with the document queries' work.)
TEST_F(MainWindowTest, TitleNamesTheDocument)
{
    const struct {
        const char* mode;
        const char* file;
        const char* title;
        const char* expected;
    } cases[] = {
        { "?mode=creator", "lesson.vkdc", "", "lesson[*] - Vezna" },
        { "?mode=creator", "lesson.vkdc", "Triangles", "Triangles[*] - Vezna" },
        { "?mode=creator", "", "", "Untitled[*] - Vezna" },
        // An editor may not write a plain document: it opens read-only.
        { "?mode=editor", "lesson.vkdc", "", "lesson[*] (read-only) - Vezna" },
    };
    QString running;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        m_windows.clear();
        if (running != c.mode)
            start({ c.mode });
        running = c.mode;
        MainWindow* window = open(*c.file ? document(c.file) : QString(), m_app->windowOptions());
        if (*c.title) {
            DocumentPropertiesData properties;
            properties.title = QString::fromUtf8(c.title);
            window->document()->setProperties(properties);
        }
        sendEvent(window, QEvent::WindowActivate);
        window->updateWindowTitle();
        EXPECT_EQ(window->windowTitle(), QString::fromUtf8(c.expected));
    }
}

// No text of the window shows a message key as it stands: the title, the
// menus and their entries, the tool bar, the side panels, the zoom box and
// the page menu all read their English texts.
TEST_F(MainWindowTest, NoMessageKeyIsShownRaw)
{
    const QRegularExpression rawKey(QStringLiteral(R"(\b[a-z][a-z0-9]*(?:_[a-z0-9]+)+\b)"));
    for (const char* mode : { "?mode=creator", "?mode=editor" }) {
        SCOPED_TRACE(mode);
        m_windows.clear();
        start({ mode });
        MainWindow* window = open(document("lesson.vkdc"), m_app->windowOptions());
        window->updateWindowTitle();
        window->toggleAttributesView();
        QStringList shown { window->windowTitle() };
        QList<QAction*> actions = window->findChildren<QAction*>();
        if (window->menuWidget())
            actions += window->menuWidget()->actions();
        for (int i = 0; i < actions.size(); ++i) {
            shown << actions.at(i)->text() << actions.at(i)->toolTip();
            if (QMenu* menu = actions.at(i)->menu())
                actions += menu->actions();
        }
        for (QWidget* part : window->findChildren<QWidget*>()) {
            shown << part->toolTip() << part->windowTitle();
            if (QLabel* label = qobject_cast<QLabel*>(part))
                shown << label->text();
            if (QAbstractButton* button = qobject_cast<QAbstractButton*>(part))
                shown << button->text();
            if (QComboBox* box = qobject_cast<QComboBox*>(part)) {
                shown << box->currentText();
                for (int i = 0; i < box->count(); ++i)
                    shown << box->itemText(i);
            }
            if (QMenu* menu = qobject_cast<QMenu*>(part))
                for (QAction* entry : menu->actions())
                    shown << entry->text() << entry->toolTip();
        }
        EXPECT_TRUE(shown.contains(QStringLiteral("Edit"))) << "the walk reaches the menu bar";
        EXPECT_TRUE(shown.contains(QStringLiteral("Insert a page")) || QByteArray(mode).contains("editor"))
            << "the walk reaches the page menu";
        for (const QString& text : shown)
            EXPECT_FALSE(rawKey.match(text).hasMatch()) << qPrintable(text);
    }
}

// The zoom box is wide enough for what it shows: the zoom with the name of
// the fit mode beside it, however long the language makes that name.
TEST_F(MainWindowTest, ZoomBoxShowsItsWholeText)
{
    const QString strings = resources() + QStringLiteral("languages/strings_en_US.xml");
    QByteArray text = readAll(strings);
    for (const char* key : { "zoom_menu_page", "zoom_menu_contents" }) {
        const QByteArray entry = QByteArray("<id>") + key + "</id><value>";
        const int at = text.indexOf(entry);
        ASSERT_GE(at, 0) << key;
        text.insert(at + entry.size(), "Show everything there is on ");
    }
    write(QStringLiteral("res/languages/strings_en_US.xml"), text);
    start();
    QSettings().setValue(QStringLiteral("fullScreen"), false);
    MainWindow* window = open(document("a.vkdc"), 0);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    QComboBox* box = window->findChild<QComboBox*>("zoomBox");
    ViewScrollArea* area = window->findChild<ViewScrollArea*>();
    ASSERT_TRUE(box && box->lineEdit() && area);
    for (const bool page : { true, false }) {
        if (page)
            area->fitPage();
        else
            area->fitContents();
        QLineEdit* edit = box->lineEdit();
        ASSERT_TRUE(edit->text().contains(QLatin1Char('('))) << qPrintable(edit->text());
        // A line edit keeps two pixels free on each side of its text.
        const QMargins margins = edit->textMargins();
        const int room = edit->contentsRect().width() - margins.left() - margins.right() - 4;
        EXPECT_LE(edit->fontMetrics().horizontalAdvance(edit->text()), room) << qPrintable(edit->text());
    }
}

// Each document window draws in its own window: a document handed over by
// a second start opens beside the first, and each shows its own page on
// the screen, with every part of the window painted.
TEST_F(MainWindowTest, TwoWindowsEachShowTheirOwnPage)
{
    Application& app = start();
    QSettings().setValue(QStringLiteral("fullScreen"), false);
    // The first page's sheet is reddish in one document, bluish in the other.
    const QByteArray blank = readAll(document("blank.vkdc"));
    const QByteArray sheet("<color>(1, 1, 1, 1)</color>");
    ASSERT_TRUE(blank.contains(sheet));
    const struct {
        const char* file;
        const char* colour;
        QPoint at;
        bool red;
    } pages[] = {
        { "red.vkdc", "<color>(1, 0.5, 0.5, 1)</color>", QPoint(0, 0), true },
        { "blue.vkdc", "<color>(0.5, 0.5, 1, 1)</color>", QPoint(640, 0), false },
    };
    for (const auto& page : pages) {
        QByteArray text = blank;
        text.replace(text.indexOf(sheet), sheet.size(), page.colour);
        const QString path = write(QString::fromLatin1(page.file), text);
        if (app.windows().isEmpty())
            ASSERT_TRUE(app.createMainWindow(app.windowOptions(), path));
        else
            app.handleMessage(joinInstanceMessage({ path }));
        ASSERT_EQ(app.windows().size(), &page - pages + 1);
        MainWindow* window = app.windows().last();
        window->setFixedSize(620, 480);
        window->move(page.at);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    }
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(pages[i].file);
        MainWindow* window = app.windows().at(i);
        // What the screen shows, read back from the display.
        const auto screenAt = [window](QWidget* part) {
            const QPoint centre = part->mapToGlobal(part->rect().center());
            return window->screen()->grabWindow(0, centre.x(), centre.y(), 1, 1).toImage().pixelColor(0, 0);
        };
        const auto ownPage = [&] {
            const QColor c = screenAt(window->view());
            return pages[i].red ? c.red() > c.blue() + 60 : c.blue() > c.red() + 60;
        };
        EXPECT_TRUE(waitUntil(ownPage)) << "the page shows " << qPrintable(screenAt(window->view()).name());
        for (QWidget* part : { window->menuWidget(), static_cast<QWidget*>(window->statusBar()) })
            EXPECT_GT(screenAt(part).lightness(), 128) << "the window's parts are painted";
    }
}

// The title's modified mark follows every report of a change, both ways,
// except in a window that saves by itself.
TEST_F(MainWindowTest, ModifiedMarkFollowsTheDocument)
{
    start({ "?mode=creator" });
    for (const int options : { 0, kSaveSilentlyOption }) {
        SCOPED_TRACE(testing::Message() << "options " << options);
        MainWindow* window = open(document("a.vkdc"), options);
        Document* doc = window->document();
        DocRecord* core = doc->record();
        EXPECT_FALSE(window->isWindowModified());
        for (const bool modified : { true, true, false, true }) {
            if (modified)
                doc_set_modified(core);
            else
                doc_mark_saved(core);
            core->dirty |= 0x1;
            doc->dispatchChanges();
            EXPECT_EQ(window->isWindowModified(), modified && options == 0) << "modified " << modified;
        }
    }
}

TEST_F(MainWindowTest, FrameRateKeepsTheLastTwentySamples)
{
    setInstallation("display_fps=false", "display_fps=true");
    start();
    MainWindow* window = open(document("a.vkdc"), 0);
    QLabel* label = window->findChild<QLabel*>("fpsLabel");
    ASSERT_NE(label, nullptr);

    for (int i = 1; i <= 21; ++i)
        window->updateFps(i, 10 * i);
    EXPECT_EQ(window->fpsSamples().size(), 20);
    EXPECT_EQ(window->fpsSamples().first(), 2);
    EXPECT_EQ(window->secondFpsSamples().first(), 20);
    EXPECT_EQ(label->text(), "FPS: 11 (115)"); // means of 2..21 and 20..210, truncated

    // Unknown values do not count; a known first value shows alone.
    for (int i = 0; i < 20; ++i)
        window->updateFps(i % 2 ? -1 : 30, -1);
    EXPECT_EQ(label->text(), "FPS: 30 (-)");

    // One known value among 21 falls out: only −1 is left.
    window->updateFps(40, 7);
    for (int i = 0; i < 20; ++i)
        window->updateFps(-1, -1);
    EXPECT_EQ(label->text(), "FPS: - (-)");
}

TEST_F(MainWindowTest, FrameRateLabelOnlyWhenAsked)
{
    start();
    MainWindow* window = open(document("a.vkdc"), 0);
    EXPECT_EQ(window->findChild<QLabel*>("fpsLabel"), nullptr);
    window->updateFps(5, 5);
    EXPECT_EQ(window->fpsSamples(), QList<int> { 5 });
}

// The status bar stays disabled for a page that would turn by itself at
// once: a single page whose layers are all hidden by actions.
// (Document::canTurnPage comes with the document queries' work.)
TEST_F(MainWindowTest, StatusBarDisabledWhenTheOnlyPageTurnsByItself)
{
    const struct {
        int pages;
        bool allHidden;
        bool enabled;
    } cases[] = {
        { 1, false, true },
        { 1, true, false },
        { 2, true, true },
        { 0, false, false },
    };
    start();
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pages << " pages, hidden " << c.allHidden);
        MainWindow* window = open(document("a.vkdc"), 0);
        DocRecord* core = window->document()->record();
        if (page_layer_count(core) == 0) {
            ASSERT_TRUE(doc_add_page_layer(core, 0));
        }
        if (c.pages == 0)
            doc_clear_pages(core);
        while (doc_page_count(core) > c.pages && doc_remove_page(core)) {
        }
        while (doc_page_count(core) < c.pages && doc_insert_page(core)) {
        }
        ASSERT_EQ(doc_page_count(core), c.pages);
        for (int position = 1; c.allHidden && position <= page_layer_count(core); ++position)
            page_change_layer_flags(core, position, kHiddenByAction, 1, 0);
        window->onDocumentLoaded();
        EXPECT_EQ(window->statusBar()->isEnabled(), c.enabled);
    }
}

TEST_F(MainWindowTest, SidePanelsWidenTheWindowOnlyWhenTheScreenHasRoom)
{
    start();
    QSettings().setValue(QStringLiteral("fullScreen"), false);
    MainWindow* window = open(document("a.vkdc"), 0);
    window->resize(500, 400);
    window->move(0, 0);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    ASSERT_TRUE(waitUntil([&] { return window->pos() == QPoint(0, 0) && window->width() == 500; }));

    window->toggleAttributesView();
    QDockWidget* dock = window->findChild<QDockWidget*>("attributesDock");
    ASSERT_NE(dock, nullptr);
    const int grow = dock->sizeHint().width() + 4;
    EXPECT_TRUE(dock->isVisible());
    EXPECT_TRUE(window->findChild<QDockWidget*>("tokensDock")->isVisible()); // creator profile
    EXPECT_TRUE(waitUntil([&] { return window->width() == 500 + grow; })) << window->width();
    window->toggleAttributesView();
    EXPECT_FALSE(dock->isVisible());
    EXPECT_TRUE(waitUntil([&] { return window->width() == 500; })) << window->width();

    // No room at the right edge: the panels take their width from the view,
    // and hiding them gives nothing back.
    const int screenWidth = window->screen()->availableGeometry().width();
    window->move(screenWidth - 500 - grow / 2, 0);
    ASSERT_TRUE(waitUntil([&] { return window->x() == screenWidth - 500 - grow / 2; }));
    window->toggleAttributesView();
    EXPECT_TRUE(dock->isVisible());
    window->toggleAttributesView();
    QTest::qWait(100);
    EXPECT_EQ(window->width(), 500);
}

// Docks made when the panels first open take the state the window is in:
// while steps are captured, the media and tokens panels stay disabled.
TEST_F(MainWindowTest, SidePanelsMadeLateFollowTheRecordingState)
{
    start();
    MainWindow* window = open(document("a.vkdc"), 0);
    DocRecord* core = window->document()->record();
    core->record_state = 2;
    window->onRecordingStateChanged();
    window->toggleAttributesView();
    for (const char* name : { "mediaDock", "tokensDock" }) {
        QDockWidget* dock = window->findChild<QDockWidget*>(name);
        ASSERT_NE(dock, nullptr) << name;
        EXPECT_FALSE(dock->isEnabled()) << name;
    }
    core->record_state = 0;
}

// The page menu's entries carry their icons once the menu opens.
TEST_F(MainWindowTest, PageMenuEntriesShowTheirIcons)
{
    start();
    MainWindow* window = open(document("a.vkdc"), 0);
    QToolButton* button = window->findChild<QToolButton*>("pageButton");
    ASSERT_TRUE(button && button->menu());
    Q_EMIT button->menu()->aboutToShow();
    for (const QAction* action : button->menu()->actions()) {
        if (!action->isSeparator()) {
            EXPECT_FALSE(action->icon().isNull()) << qPrintable(action->objectName());
        }
    }
}

// The window's icon and its buttons' icons show their files' pictures.
TEST_F(MainWindowTest, WindowAndButtonIconsShowTheirFilesPictures)
{
    start();
    MainWindow* window = open(QString(), 0);
    const QToolButton* page = window->findChild<QToolButton*>("pageButton");
    const QAction* edit = window->findChild<QAction*>("edit_buttons_mode");
    ASSERT_TRUE(page && edit);
    const struct {
        QIcon icon;
        const char* file;
    } cases[] = {
        { window->windowIcon(), ":/resources/bitmaps/application.png" },
        { page->icon(), ":/resources/bitmaps/page.png" },
        { edit->icon(), ":/resources/bitmaps/editbuttons.png" },
    };
    for (const auto& c : cases) {
        const QImage picture(QString::fromLatin1(c.file));
        ASSERT_FALSE(picture.isNull()) << c.file;
        const QImage shown = c.icon.pixmap(picture.size()).toImage();
        // Compared premultiplied, as pixmaps hold them.
        const QImage::Format format = QImage::Format_ARGB32_Premultiplied;
        EXPECT_EQ(shown.convertToFormat(format), picture.convertToFormat(format)) << c.file;
    }
}

// The style palette takes the status bar's place only on a page that
// offers it, and gives the place back when left.
TEST_F(MainWindowTest, StylePaletteTakesTheStatusBarsPlaceOnlyWhereOffered)
{
    start();
    MainWindow* window = open(document("a.vkdc"), 0);
    window->showStylePalette(true);
    EXPECT_FALSE(window->statusBar()->isHidden());

    ASSERT_TRUE(page_set_style_palette(window->document()->record(), 1));
    window->showStylePalette(true);
    QDockWidget* palette = window->findChild<QDockWidget*>("stylePalette");
    ASSERT_NE(palette, nullptr);
    EXPECT_TRUE(palette->isVisibleTo(window));
    EXPECT_TRUE(window->statusBar()->isHidden());
    window->showStylePalette(false);
    EXPECT_FALSE(palette->isVisibleTo(window));
    EXPECT_FALSE(window->statusBar()->isHidden());
}

// Previewed as the player sees it, a page offering the style palette shows
// its icon in the status bar, after the frame rate and before the page bar.
TEST_F(MainWindowTest, StylePaletteIconLeadsThePermanentPartsWhereOffered)
{
    setInstallation("display_fps=false", "display_fps=true");
    start();
    QSettings().setValue(QStringLiteral("fullScreen"), false);
    MainWindow* window = open(document("a.vkdc"), 0);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    ASSERT_TRUE(page_set_style_palette(window->document()->record(), 1));
    window->document()->setProfile(3);
    QApplication::processEvents();
    QWidget* icon = window->statusBar()->findChild<QWidget*>("stylePaletteFrame");
    ASSERT_NE(icon, nullptr);
    EXPECT_TRUE(icon->isVisibleTo(window));
    EXPECT_LT(window->findChild<QLabel*>("fpsLabel")->x(), icon->x());
    EXPECT_LT(icon->x(), window->findChild<QWidget*>("pagesBrowser")->x());
    window->document()->setProfile(0);
    EXPECT_FALSE(icon->isVisibleTo(window));
}

// Beside the native OpenGL view the window's other parts have no platform
// window of their own: each would cost one at start.
TEST_F(MainWindowTest, OnlyTheViewAndItsAncestorsAreNative)
{
    start();
    QSettings().setValue(QStringLiteral("fullScreen"), false);
    MainWindow* window = open(document("a.vkdc"), 0);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    const QWidget* view = window->findChild<QWidget*>("graphicView");
    ASSERT_NE(view, nullptr);
    EXPECT_NE(view->internalWinId(), 0u);
    for (const char* name : { "toolBar", "expressToolbar", "layersTabs", "attributesTabButton" }) {
        const QWidget* part = window->findChild<QWidget*>(name);
        ASSERT_NE(part, nullptr) << name;
        EXPECT_EQ(part->internalWinId(), 0u) << name;
    }
    EXPECT_EQ(window->statusBar()->internalWinId(), 0u);
    EXPECT_EQ(window->menuWidget()->internalWinId(), 0u);
}

TEST_F(MainWindowTest, FullScreenFollowsAndWritesTheSetting)
{
    Application& app = start();
    ASSERT_TRUE(app.createMainWindow(app.windowOptions(), document("a.vkdc")));
    MainWindow* window = app.windows().first();
    ExpressToolbar* quick = window->findChild<ExpressToolbar*>();
    ASSERT_NE(quick, nullptr);
    // Unset, the setting means full screen.
    EXPECT_TRUE(window->isFullScreen());
    EXPECT_TRUE(quick->fullScreenShown());

    QSignalSpy changes(window, &MainWindow::fullScreenChanged);
    window->toggleFullScreen();
    EXPECT_FALSE(QSettings().value(QStringLiteral("fullScreen")).toBool());
    EXPECT_FALSE(window->isFullScreen());
    EXPECT_FALSE(quick->fullScreenShown());
    ASSERT_FALSE(changes.isEmpty());
    EXPECT_EQ(changes.last().at(0).toBool(), false);

    window->toggleFullScreen();
    EXPECT_TRUE(QSettings().value(QStringLiteral("fullScreen")).toBool());
    EXPECT_TRUE(window->isFullScreen());
    EXPECT_TRUE(quick->fullScreenShown());
    EXPECT_EQ(changes.last().at(0).toBool(), true);
}

// Leaving a window that saves silently writes its document to its file,
// unless the document has no file yet or is busy with a sequence or a
// choice of objects. (Document::isChooseToolActive comes with the
// document queries' work.)
// The store is read anew for each window, so a setting another program
// wrote after the first window is followed by the next one.
TEST_F(MainWindowTest, EachNewWindowReadsTheStoreAnew)
{
    Application& app = start();
    ASSERT_TRUE(app.createMainWindow(app.windowOptions(), QString()));
    EXPECT_TRUE(app.windows().last()->isFullScreen());

    QFile store(QSettings().fileName());
    QDir().mkpath(QFileInfo(store).absolutePath());
    ASSERT_TRUE(store.open(QIODevice::WriteOnly | QIODevice::Truncate));
    store.write("[General]\nfullScreen=false\n");
    store.close();
    ASSERT_TRUE(app.createMainWindow(app.windowOptions(), QString()));
    MainWindow* second = app.windows().last();
    EXPECT_FALSE(second->isFullScreen());
    EXPECT_FALSE(second->findChild<ExpressToolbar*>()->fullScreenShown());
}

TEST_F(MainWindowTest, LeavingTheWindowWritesSilentlySavedDocuments)
{
    enum Setup { Plain, Untitled, NoSilentSave, AutosaveOff, Capturing, Playing, Choosing };
    const struct {
        const char* name;
        const char* mode;
        Setup setup;
        bool written;
    } cases[] = {
        { "player", "?mode=player", Plain, true },
        { "creator", "?mode=creator", Plain, true },
        { "untitled", "?mode=creator", Untitled, false },
        { "without option 0x2", "?mode=creator", NoSilentSave, false },
        { "autosave off", "?mode=creator", AutosaveOff, false },
        { "capturing", "?mode=creator", Capturing, false },
        { "playing", "?mode=creator", Playing, false },
        { "choose tool", "?mode=creator", Choosing, false },
    };
    const QByteArray stale("stale");
    QString running;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_windows.clear();
        if (running != c.mode)
            start({ c.mode });
        running = c.mode;
        const QString file = document(QStringLiteral("work.vkd"));
        const int options = c.setup == NoSilentSave ? 0 : m_app->windowOptions() | 0x02;
        MainWindow* window = open(c.setup == Untitled ? QString() : file, options);
        Document* doc = window->document();
        DocRecord* core = doc->record();
        if (c.setup == Untitled)
            doc->setFileName(file);
        doc_set_autosave_enabled(core, c.setup == AutosaveOff ? 0 : 1);
        if (c.setup == Capturing)
            core->record_state = 2;
        if (c.setup == Playing)
            core->play_state = 2;
        if (c.setup == Choosing) {
            ASSERT_TRUE(doc_select_tool(core, 5, 0, nullptr));
        }
        write(QStringLiteral("work.vkd"), stale);

        sendEvent(window, QEvent::WindowActivate);
        EXPECT_TRUE(doc->isActive());
        sendEvent(window, QEvent::WindowDeactivate);
        EXPECT_EQ(readAll(file) != stale, c.written);
        // A choice of objects in progress keeps the window's document going.
        EXPECT_EQ(doc->isActive(), c.setup == Choosing);
        EXPECT_TRUE(m_errors.isEmpty()) << qPrintable(m_errors.join('\n'));
        core->record_state = 0;
        core->play_state = 0;
    }
}

// The student's work that cannot be written when the window is left is
// said at once; the file stays whole and the work stays unsaved.
TEST_F(MainWindowTest, FailedWriteOnLeavingIsReportedAndKeepsTheOldFile)
{
    Application& app = start({ "?mode=player" });
    const QString file = document(QStringLiteral("work.vkd"));
    const QByteArray old = readAll(file);
    MainWindow* window = open(file, app.windowOptions());
    DocRecord* core = window->document()->record();
    doc_set_autosave_enabled(core, 1);
    doc_set_modified(core);

    rlimit saved {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    // No document fits in 16 bytes.
    const rlimit small { 16, saved.rlim_max };
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    sendEvent(window, QEvent::WindowDeactivate);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    ASSERT_EQ(m_errors.size(), 1);
    EXPECT_TRUE(m_errors.first().contains(file)) << qPrintable(m_errors.first());
    EXPECT_EQ(readAll(file), old);
    EXPECT_TRUE(doc_is_modified(core));
}

TEST_F(MainWindowTest, ClosingConfirmedStopsTheSilentWrites)
{
    Application& app = start({ "?mode=player" });
    ASSERT_TRUE(app.createMainWindow(app.windowOptions(), document("a.vkd")));
    MainWindow* window = app.windows().first();
    ASSERT_TRUE(window->windowOptions() & 0x02);
    QSignalSpy closed(window, &MainWindow::closed);
    EXPECT_TRUE(window->close());
    EXPECT_EQ(closed.size(), 1);
    EXPECT_FALSE(window->windowOptions() & 0x02);
    EXPECT_TRUE(app.windows().isEmpty());
}

} // namespace
