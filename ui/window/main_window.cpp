/*
 * Builds and runs a document's main window: the tool bars, the scrolled graphic view, the layer
 * tabs, the side docks and the status bar, chosen by the program's mode. The constructor makes the
 * Document first, hands it to the parts, then connects its signals to the slots here, which
 * re-read the document's state and adjust the parts. The mode decides which parts exist, and the
 * document's profile decides which of them show, so pointers to optional parts may be null and are
 * tested before use. The zoom box, the window contexts kept per profile, full screen, autosave and
 * closing are handled here too.
 */
#include "ui/window/main_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDockWidget>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QIconEngine>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScreen>
#include <QSettings>
#include <QSpacerItem>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "document/vkd_doc.h"
#include "ui/actions/tab_button.h"
#include "ui/panels/attributes_view.h"
#include "ui/panels/container_view.h"
#include "ui/panels/layers_tabs.h"
#include "ui/panels/media_view.h"
#include "ui/panels/pages_browser.h"
#include "ui/panels/style_palette.h"
#include "ui/view/graphic_view.h"
#include "ui/view/text_view.h"
#include "ui/window/document.h"
#include "ui/window/express_toolbar.h"
#include "ui/window/lazy_icon_engine.h"
#include "ui/window/menu_handler.h"
#include "ui/window/scroll_layout.h"
#include "ui/window/tool_menu_bar.h"
#include "ui/window/view_scroll_area.h"
#include "ui/window/window_shell.h"

namespace {

// The window option that lets the document write itself without asking.
constexpr int kSaveSilently = 0x02;
// What the window adds to its natural width, outside the player profile,
// so the tool bar's last buttons are not cut.
constexpr int kExtraWidth = 70;
// The gap left beside the side docks when the window grows for them.
constexpr int kDockGap = 4;
// How many of the newest frame-rate readings the label averages; updateFps drops the oldest entry
// of both lists together once they grow longer.
constexpr int kFpsSamples = 20;
// Milliseconds from the last edit of the zoom box to its rewriting with the view's own zoom text;
// onZoomComboTimer waits the same time again while the box has the focus.
constexpr int kZoomBoxDelay = 50;
// The sequence record state treated here as a capture in progress: it disables the media and
// tokens docks, the page button, the pages browser and the edit-buttons action, and holds autosave
// back.
constexpr int kSequenceCapturing = 2;
// The widest zoom the box names in its own text: fitting a small page to a
// large screen stays below it.
constexpr double kWidestShownZoom = 10.0;

// The setting toggleFullScreen writes and fullScreenSetting reads; the name has to stay the same
// for a stored choice to be found again.
const QString kFullScreenKey = QStringLiteral("fullScreen");
// The two fit entries of the zoom box carry these keys as item data, so a choice is recognised
// whatever language the entry's text is in. The percent entries carry no data.
const QString kZoomPageItem = QStringLiteral("zoom_page_item");
const QString kZoomContentsItem = QStringLiteral("zoom_contents_item");

// Without a shell the window behaves as in creator mode, the mode that builds the full set of
// parts.
int appMode()
{
    WindowShell* app = WindowShell::instance();
    return app ? app->mode() : ModeCreator;
}

// A user who has stored no choice yet gets true, so the first toggleFullScreen then stores false.
bool fullScreenSetting()
{
    return WindowShell::userSetting(kFullScreenKey, true).toBool();
}

// The screen that holds the point; the primary screen when none does.
QScreen* screenAt(const QPoint& point)
{
    QScreen* screen = QGuiApplication::screenAt(point);
    return screen ? screen : QGuiApplication::primaryScreen();
}

// The number of samples other than −1 (the view's "not measured").
int knownCount(const QList<int>& samples)
{
    // For the samples 60, −1, 30 the size is 3 and one entry is −1, so the answer is 2.
    return samples.size() - samples.count(-1);
}

// The integer mean of the samples other than −1; 0 when there are none.
int knownMean(const QList<int>& samples)
{
    // With the samples 60, −1, 59 the sum is 119 over 2 known samples, and the integer division
    // gives 59. The test of the count below keeps a list of nothing but −1 from dividing by zero.
    qint64 sum = 0;
    for (int sample : samples)
        if (sample != -1)
            sum += sample;
    const int count = knownCount(samples);
    return count ? int(sum / count) : 0;
}

// An icon of one of the program's own PNG pictures; null when the file is
// missing or unreadable. Naming the format and turning detection off spares
// the reader's probe, which loads every installed image-format plugin to ask
// whether it reads the file: the probe costs far more than the picture.
QIcon pngIcon(const QString& file)
{
    QImageReader reader(file, "png");
    reader.setAutoDetectImageFormat(false);
    const QImage image = reader.read();
    return image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image));
}

// The skin image of the attributes tab, closed (the icon's off state) or
// open (its on state).
QImage tabImage(bool open)
{
    WindowShell* app = WindowShell::instance();
    if (!app)
        return QImage();
    return open ? app->image(QStringLiteral("attributes-panel/tab_off"))
                : app->image(QStringLiteral("attributes-panel/tab_on"));
}

// The attributes tab's icon: the skin image of each state is read when that
// state is first drawn. The open tab's image is needed only once the panels
// open, and reading a skin image costs a folder listing and a rendering.
class TabIconEngine : public QIconEngine {
public:

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        icon(state).paint(painter, rect, Qt::AlignCenter, mode, state);
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon(state).pixmap(size, mode, state);
    }

    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon(state).actualSize(size, mode, state);
    }

    // The copy takes the icons together with their read flags, so a state already read is not read
    // again by the copy, while an unread state is read separately by each engine that draws it.
    QIconEngine* clone() const override
    {
        return new TabIconEngine(*this);
    }

private:
    // An icon of the state's image alone answers for that state as the icon
    // of both images does; without that image it takes the other state's.
    QIcon icon(QIcon::State state)
    {
        // On maps to 1 and Off to 0, so 1 - index is the other state. When On is asked for and its
        // image is missing, slot 0 answers instead; with both missing the result is a null icon,
        // which paints nothing.
        const int index = state == QIcon::On ? 1 : 0;
        const QIcon& own = stateIcon(index);
        return own.isNull() ? stateIcon(1 - index) : own;
    }

    const QIcon& stateIcon(int index)
    {
        // The flag is needed beside the icon: adding a null pixmap leaves the icon null, so
        // testing the icon alone would repeat the costly reading of a missing image at each paint.
        // It records that the reading was tried, not that it succeeded.
        if (!m_read[index]) {
            m_read[index] = true;
            m_icons[index].addPixmap(QPixmap::fromImage(tabImage(index == 1)), QIcon::Normal,
                index ? QIcon::On : QIcon::Off);
        }
        return m_icons[index];
    }

    QIcon m_icons[2];
    bool m_read[2] = { false, false };
};

// Makes an empty dock that the user cannot close, move or float, as its visibility is driven by
// the window's profile and panel code. It starts hidden, so adding it to the window does not flash
// it; the caller sets its contents, adds or tabs it, and shows it later.
QDockWidget* newDock(const char* titleKey, const QString& name, QMainWindow* window)
{
    QDockWidget* dock = new QDockWidget(WindowShell::text(titleKey), window);
    dock->setObjectName(name);
    dock->setFeatures(QDockWidget::NoDockWidgetFeatures);
    dock->hide();
    return dock;
}

} // namespace

ToolbarSpacerContainer::ToolbarSpacerContainer(Document* document, QWidget* parent)
    : QWidget(parent)
    , m_document(document)
{
}

// A click on the empty stretch of the tool bar drops the current tool. Ignoring the event lets it
// travel on to the parent widget, as if the spacer were not there.
void ToolbarSpacerContainer::mouseReleaseEvent(QMouseEvent* event)
{
    event->ignore();
    if (m_document)
        m_document->cancelCurrentTool();
}

StylePaletteFrame::StylePaletteFrame(QWidget* parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("stylePaletteFrame"));
    QHBoxLayout* layout = new QHBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    QLabel* icon = new QLabel(this);
    icon->setPixmap(QPixmap(QStringLiteral(":/resources/bitmaps/style_palette_icon.png")));
    icon->setAlignment(Qt::AlignCenter);
    layout->addWidget(icon);
}

// Moving the pointer onto the icon is enough to open the palette; no click is needed.
// showStylePalette then hides the status bar this frame sits in, and showStylePalette(false)
// brings it back.
void StylePaletteFrame::enterEvent(QEvent* event)
{
    QFrame::enterEvent(event);
    // The this-> is needed: the new variable named window is already in scope in its own
    // initialiser and would hide the window() method.
    if (MainWindow* window = qobject_cast<MainWindow*>(this->window()))
        window->showStylePalette(true);
}

MainWindow::MainWindow(int windowOptions, QWidget* parent)
    : QMainWindow(parent)
{
    const int mode = appMode();
    setObjectName(QStringLiteral("VeznaTech.app"));
    setMinimumSize(300, 300);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    // The window is deleted after an accepted close, so it has to be created with new, and whoever
    // keeps a pointer to it must let go when closed() is emitted.
    setAttribute(Qt::WA_DeleteOnClose);
    // The picture is read when the window system first asks for it: it is
    // handed over as the window is made, and only where that system shows
    // window icons.
    setWindowIcon(QIcon(new LazyIconEngine(
        [] { return pngIcon(QStringLiteral(":/resources/bitmaps/application.png")); })));
    if (mode == ModePlayer) {
        // Without the customise hint the window manager's defaults, which
        // include maximising, would apply whatever the flags say.
        Qt::WindowFlags flags = windowFlags() | Qt::CustomizeWindowHint | Qt::WindowTitleHint
            | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint;
        // The flags are rebuilt from the current ones with the maximise bit taken out, which suits
        // the fixed size the player window gets at the end of the constructor.
        setWindowFlags(flags & ~Qt::WindowMaximizeButtonHint);
    }
    setAcceptDrops(true);
    // QMainWindow's own context menu would offer to hide the tool bars, whose visibility
    // onProfileChanged sets.
    setContextMenuPolicy(Qt::NoContextMenu);

    // The order of the steps from here matters. The menu handler takes the document, and the tool
    // bar connects its edit action to the handler. The layer tabs and the attributes button are
    // added to the central layout, and the status bar hands its zoom box to the scroll area, so
    // buildCentralArea runs before them.
    m_document = new Document(windowOptions, this);
    m_menuHandler = new MenuHandler(this, this, m_document);
    if (mode != ModePlayer) {
        buildToolBar();
        m_menuHandler->buildMenuBar(menuBar());
    }
    buildCentralArea();
    buildExpressToolBar();
    if (mode != ModePlayer) {
        buildLayerTabs();
        buildAttributesPanel();
    }
    buildStatusBar();

    // These connections come after all the building steps, so a signal sent while the parts are
    // being made does not reach a slot that expects them complete.
    connect(m_document, &Document::documentChanged, this, &MainWindow::onDocumentChanged);
    connect(m_document, &Document::documentLoaded, this, &MainWindow::onDocumentLoaded);
    connect(m_document, &Document::documentPagesChanged, this, &MainWindow::onPagesChanged);
    connect(m_document, &Document::documentNameChanged, this, &MainWindow::updateWindowTitle);
    connect(m_document, &Document::recordingStateChanged, this, &MainWindow::onRecordingStateChanged);
    connect(m_document, &Document::playingStateChanged, this, &MainWindow::onPlayingStateChanged);
    connect(m_document, &Document::profileChanged, this, &MainWindow::onProfileChanged);
    connect(m_document, &Document::updateWindowContextRequest, this, &MainWindow::onUpdateWindowContextRequest);
    connect(m_document, &Document::documentFormatChanged, this, &MainWindow::onDocumentFormatChanged);
    connect(m_document, &Document::pageContentsChanged, this, &MainWindow::onPageContentsChanged);
    // A window whose document starts in the player profile does not listen for page states. The
    // cast picks the overload without arguments, since the method's name alone would be ambiguous
    // to connect.
    if (m_document->profile() != DOC_PROFILE_PLAYER)
        connect(m_document, &Document::pageStatesChanged, this,
            static_cast<void (MainWindow::*)()>(&MainWindow::onPageStatesChanged));
    if (WindowShell* app = WindowShell::instance())
        connect(app->notifier(), &ShellNotifier::languageChanged, this, &MainWindow::onLanguageChanged);
    // The tabs are missing in player mode, where buildLayerTabs is not called.
    if (m_layersTabs)
        connect(m_document, &Document::pageLayersChanged, m_layersTabs, &LayersTabs::onLayersModified);
    connect(m_document, &Document::recordingStateChanged, m_view, &GraphicView::onSequenceStateChanged);
    connect(m_view, &GraphicView::resizeRequested, m_viewScrollArea, &ViewScrollArea::onResizeRequested);
    if (m_fpsLabel)
        connect(m_view, &GraphicView::fpsComputed, this, &MainWindow::updateFps);

    // The connections above answer later signals only, so the window is brought to the present
    // document's state by hand. The size is worked out last, because the size hint depends on
    // which parts the profile has left visible.
    onDocumentLoaded();
    updateWindowTitle();
    adjustSizeToScreen();
    // Freezes the player at the size adjustSizeToScreen has just chosen; done earlier, the fixed
    // size would have kept that resize from taking effect.
    if (mode == ModePlayer)
        setFixedSize(size());
}

MainWindow::~MainWindow()
{
    // The document may still signal while it goes; the parts that would
    // answer are gone by then.
    disconnect(m_document, nullptr, this, nullptr);
    delete m_toolBar;
    m_toolBar = nullptr;
    // A scroll area deletes the widget it holds. Taking the view out first leaves it to be deleted
    // once, by the delete of m_view below.
    if (m_viewScrollArea)
        m_viewScrollArea->takeWidget();
    delete m_viewScrollArea;
    m_viewScrollArea = nullptr;
    delete m_view;
    m_view = nullptr;
    delete m_menuHandler;
    m_menuHandler = nullptr;
    // The panels and docks still hold the document; they go first.
    delete m_textView;
    // The palette and the docks are made on demand, so some of these pointers may still be null,
    // and deleting null does nothing.
    delete m_stylePalette;
    delete m_tokensDock;
    delete m_mediaDock;
    delete m_attributesDock;
    delete m_document;
    m_document = nullptr;
}

// Fills the bar from left to right: the tools, a separator, a stretch, the buttons bar with its
// own separator, then the edit-buttons action. A translator window gets no bar, which leaves
// m_toolBar, m_buttonsToolMenuBar and m_editButtonsAction null for the methods that test them.
void MainWindow::buildToolBar()
{
    if (appMode() == ModeTranslator)
        return;
    m_toolBar = new QToolBar(this);
    m_toolBar->setObjectName(QStringLiteral("toolBar"));
    m_toolBar->setMovable(false);
    m_toolBar->setFloatable(false);
    m_toolBar->layout()->setSpacing(0);
    m_toolBar->setAllowedAreas(Qt::TopToolBarArea | Qt::BottomToolBarArea);
    m_toolBar->setIconSize(QSize(32, 32));

    VeznaToolbar* tools = new VeznaToolbar(m_document, m_toolBar);
    tools->setObjectName(QStringLiteral("toolMenuBar"));
    tools->setToolLayout(tool_layout_tools());
    m_toolBar->addWidget(tools);
    m_toolBar->addSeparator();

    ToolbarSpacerContainer* spacer = new ToolbarSpacerContainer(m_document, m_toolBar);
    QHBoxLayout* spacerLayout = new QHBoxLayout(spacer);
    spacerLayout->setSpacing(0);
    spacerLayout->setContentsMargins(0, 0, 0, 0);
    // The expanding item takes up the free width, which pushes what follows to the right end; its
    // height of 40 keeps the stretch from collapsing, so there is an area to click.
    spacerLayout->addItem(new QSpacerItem(0, 40, QSizePolicy::Expanding, QSizePolicy::Expanding));
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_toolBar->addWidget(spacer);

    m_buttonsToolMenuBar = new VeznaToolbar(m_document, m_toolBar);
    m_buttonsToolMenuBar->setObjectName(QStringLiteral("buttonsToolMenuBar"));
    m_toolBar->addWidget(m_buttonsToolMenuBar);
    // addSeparator returns an action, and the separator is shown or hidden through it. It starts
    // hidden because the buttons bar beside it has no tool layout until onToolbarChanged finds the
    // edit-buttons mode on.
    m_buttonsSeparator = m_toolBar->addSeparator();
    m_buttonsSeparator->setVisible(false);

    m_editButtonsAction = new QAction(pngIcon(QStringLiteral(":/resources/bitmaps/editbuttons.png")),
        WindowShell::text("edit_buttons_mode"), this);
    m_editButtonsAction->setObjectName(QStringLiteral("edit_buttons_mode"));
    m_editButtonsAction->setToolTip(WindowShell::text("edit_buttons_mode"));
    if (WindowShell* app = WindowShell::instance()) {
        // A key missing from the shortcut settings leaves the action without a shortcut.
        const auto shortcut = app->settings().shortcuts.constFind(QStringLiteral("edit_buttons_mode"));
        if (shortcut != app->settings().shortcuts.constEnd())
            m_editButtonsAction->setShortcut(*shortcut);
    }
    m_editButtonsAction->setCheckable(true);
    // The signal is triggered, not toggled: onDocumentChanged calls setChecked to follow the
    // document, and with toggled that call would switch the mode again.
    connect(m_editButtonsAction, &QAction::triggered, m_menuHandler, &MenuHandler::toggleEditButtonsMode);
    m_toolBar->addAction(m_editButtonsAction);

    addToolBar(m_toolBar);
    connect(m_document, &Document::toolbarChanged, this, &MainWindow::onToolbarChanged);
}

// Makes the frame that holds the view, and later the layer tabs and the attributes button, side by
// side in one horizontal layout. Those later steps rely on the layout being a QHBoxLayout.
void MainWindow::buildCentralArea()
{
    QFrame* central = new QFrame(this);
    central->setObjectName(QStringLiteral("centralFrame"));
    QHBoxLayout* layout = new QHBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setSizeConstraint(QLayout::SetMaximumSize);
    setCentralWidget(central);

    QGLFormat format;
    format.setDoubleBuffer(true);
    format.setStencil(true);
    format.setSampleBuffers(true);
    format.setSwapInterval(1);
    // The view swaps buffers itself during page turns with the fixed
    // pipeline, which only a compatibility context offers.
    format.setProfile(QGLFormat::CompatibilityProfile);
    // The view is made without a parent because setWidget below hands it to the scroll area; the
    // destructor takes it out again before deleting both.
    m_view = new GraphicView(m_document, format, nullptr);
    if (WindowShell* app = WindowShell::instance())
        m_view->setTemplate3d(app->settings().template3d);
    m_view->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

    m_viewScrollArea = new ViewScrollArea(true, false, 100);
    m_viewScrollArea->setWidget(m_view);
    layout->addWidget(m_viewScrollArea);
}

void MainWindow::buildExpressToolBar()
{
    ExpressToolbar* bar = new ExpressToolbar(m_document, m_menuHandler, this);
    m_expressToolBar = bar;
    connect(this, &MainWindow::fullScreenChanged, bar, &ExpressToolbar::updateFullScreenButton);
    // The express bar goes in front of the main tool bar, and the break before the main bar then
    // starts a new row, so the two do not share one. Without a main tool bar, as in player and
    // translator windows, it is simply added.
    if (m_toolBar) {
        insertToolBar(m_toolBar, bar);
        insertToolBarBreak(m_toolBar);
    } else {
        addToolBar(bar);
    }
}

void MainWindow::buildLayerTabs()
{
    QVBoxLayout* column = new QVBoxLayout;
    static_cast<QHBoxLayout*>(centralWidget()->layout())->addLayout(column);
    m_layersTabs = new LayersTabs(m_document, centralWidget());
    column->addWidget(m_layersTabs);
    // The expanding spacer under the tabs takes the spare height and so keeps them at the top of
    // their column.
    column->addItem(new QSpacerItem(0, 0, QSizePolicy::Fixed, QSizePolicy::Expanding));
}

// Adds the button that opens the side panels, hidden until onProfileChanged decides on it. A
// translator window gets none, and buildSidePanels takes the missing button as the sign that the
// window has no side panels.
void MainWindow::buildAttributesPanel()
{
    if (appMode() == ModeTranslator)
        return;
    m_attributesTabButton = new TabButton(centralWidget(), QIcon(new TabIconEngine));
    m_attributesTabButton->setObjectName(QStringLiteral("attributesTabButton"));
    m_attributesTabButton->hide();
    centralWidget()->layout()->addWidget(m_attributesTabButton);
    connect(m_attributesTabButton, &TabButton::buttonPressed, this, &MainWindow::toggleAttributesView);
}

// The three docks start hidden, and many sessions never open them: they are
// made, in their stacking order, when the side panels are first shown.
void MainWindow::buildSidePanels()
{
    // A second call does nothing once the attributes dock exists, so callers may ask for the
    // panels freely. They must still test the docks afterwards, as without the tab button none is
    // made.
    if (!m_attributesTabButton || m_attributesDock)
        return;
    m_attributesDock = newDock("panel_attributes", QStringLiteral("attributesDock"), this);
    m_attributesDock->setWidget(new AttributesView(m_attributesDock, m_document, this));
    addDockWidget(Qt::RightDockWidgetArea, m_attributesDock);
    buildMediaPanel();
    buildTokensPanel();
    // The docks may be made while a sequence is being captured, after the signal that disables
    // such parts; this call gives the new ones the right state.
    onRecordingStateChanged();
}

void MainWindow::buildMediaPanel()
{
    // Each dock is tabbed onto the one made before it, so the attributes dock must exist here and
    // the media dock in buildTokensPanel.
    if (!m_attributesDock)
        return;
    m_mediaDock = newDock("panel_media", QStringLiteral("mediaDock"), this);
    MediaView* media = new MediaView(m_mediaDock, m_document);
    m_mediaDock->setWidget(media);
    connect(media, &MediaView::media2dRemoved, this, &MainWindow::onMedia2dRemoved);
    tabifyDockWidget(m_attributesDock, m_mediaDock);
}

void MainWindow::buildTokensPanel()
{
    if (!m_mediaDock)
        return;
    m_tokensDock = newDock("panel_tokens", QStringLiteral("tokensDock"), this);
    m_tokensDock->setWidget(new ContainerView(m_tokensDock, m_document));
    tabifyDockWidget(m_mediaDock, m_tokensDock);
}

// Fills the bar with the optional frame-rate label at the left, then the permanent parts: zoom
// box, page button and pages browser. The player gets neither the zoom box nor the page button.
// The bar stays disabled until onDocumentLoaded has looked at the page count.
void MainWindow::buildStatusBar()
{
    const int mode = appMode();
    QStatusBar* bar = statusBar();
    bar->setSizeGripEnabled(mode != ModePlayer);
    bar->setEnabled(false);

    WindowShell* app = WindowShell::instance();
    if (app && app->settings().showFrameRate) {
        m_fpsLabel = new QLabel(bar);
        m_fpsLabel->setObjectName(QStringLiteral("fpsLabel"));
        bar->addWidget(m_fpsLabel);
    }
    if (mode != ModePlayer) {
        m_zoomBox = new QComboBox(bar);
        m_zoomBox->setObjectName(QStringLiteral("zoomBox"));
        for (const char* percent : { "50%", "75%", "100%", "125%", "150%", "200%" })
            m_zoomBox->addItem(QString::fromLatin1(percent));
        // The two fit entries must stay last: onLanguageChanged finds them at count − 2 and count
        // − 1. With the six percents above they make eight entries, the number set as visible, so
        // the list opens without scrolling.
        m_zoomBox->addItem(WindowShell::text("zoom_menu_page"), kZoomPageItem);
        m_zoomBox->addItem(WindowShell::text("zoom_menu_contents"), kZoomContentsItem);
        m_zoomBox->setMaxVisibleItems(8);
        m_zoomBox->setEditable(true);
        // Typed text is read as a zoom by applyZoomText and must not be added to the list as an
        // entry.
        m_zoomBox->setInsertPolicy(QComboBox::NoInsert);
        m_zoomBox->setMinimumContentsLength(14);
        fitZoomBoxWidth();
        m_zoomBox->setCurrentIndex(-1);
        m_viewScrollArea->setZoomBox(m_zoomBox);
        // The signals are connected after the box has been filled and its current item cleared.
        // The editTextChanged signal also fires for changes made by the program, and these would
        // otherwise be applied to the view as typed zooms.
        m_zoomBoxTimer.setSingleShot(true);
        connect(&m_zoomBoxTimer, &QTimer::timeout, this, &MainWindow::onZoomComboTimer);
        connect(m_zoomBox, QOverload<int>::of(&QComboBox::activated), this, &MainWindow::onZoomComboItemActivated);
        connect(m_zoomBox, &QComboBox::editTextChanged, this, &MainWindow::onZoomComboEditTextChanged);
        bar->addPermanentWidget(m_zoomBox);
        buildPageFrame();
    }
    m_pagesBrowser = new PagesBrowser(m_document, bar);
    bar->addPermanentWidget(m_pagesBrowser);
    m_pagesBrowser->setVisible(m_document->profile() != DOC_PROFILE_PLAYER);
}

// The box shows the zoom with the fit mode's name beside it, which is
// longer than any of its items: it takes the width of the longest such text.
void MainWindow::fitZoomBoxWidth()
{
    // Measures the text of both fit modes at the widest zoom, then lets the style add its frame
    // and arrow to the longer one. The result depends on the language, so onLanguageChanged runs
    // this again after renaming the entries.
    const QString page = WindowShell::text("zoom_menu_page");
    const QString contents = WindowShell::text("zoom_menu_contents");
    const QFontMetrics metrics(m_zoomBox->font());
    int widest = 0;
    for (const ZoomMode mode : { ZoomMode::FitPage, ZoomMode::FitContents })
        widest = qMax(widest, metrics.horizontalAdvance(zoomText(kWidestShownZoom, mode, page, contents)));
    QStyleOptionComboBox option;
    option.initFrom(m_zoomBox);
    option.editable = true;
    const QSize size = m_zoomBox->style()->sizeFromContents(QStyle::CT_ComboBox, &option,
        QSize(widest, metrics.height()), m_zoomBox);
    m_zoomBox->setMinimumWidth(size.width());
}

// Only the player's pages that offer the style palette show its icon: it
// is made, as the status bar's first permanent part, when first shown.
void MainWindow::showStylePaletteFrame(bool show)
{
    if (!show) {
        if (m_stylePaletteFrame)
            m_stylePaletteFrame->hide();
        return;
    }
    if (!m_stylePaletteFrame) {
        m_stylePaletteFrame = new StylePaletteFrame(statusBar());
        m_stylePaletteFrame->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        // The frame-rate label is the one part before the permanent ones.
        statusBar()->insertPermanentWidget(m_fpsLabel ? 1 : 0, m_stylePaletteFrame, 1);
    }
    m_stylePaletteFrame->show();
}

// The key serves twice: it finds the text now, and it is kept as the object name, from which
// onLanguageChanged looks the text up again. Renaming the action would break its translation.
QAction* MainWindow::addPageAction(QMenu* menu, const char* key, void (Document::*slot)())
{
    QAction* action = menu->addAction(WindowShell::text(key));
    action->setObjectName(QString::fromLatin1(key));
    connect(action, &QAction::triggered, m_document, slot);
    return action;
}

// The entries' icons are read when the menu first opens: most sessions
// never open it, and reading an icon file costs a good part of the
// page button's making.
void MainWindow::loadPageMenuIcons()
{
    const struct {
        QAction* action;
        const char* file;
    } icons[] = {
        { m_insertPageAction, ":/resources/bitmaps/page_insert.png" },
        { m_duplicatePageAction, ":/resources/bitmaps/page_duplicate.png" },
        { m_movePagePreviousAction, ":/resources/bitmaps/page_move_left.png" },
        { m_movePageNextAction, ":/resources/bitmaps/page_move_right.png" },
        { m_removePageAction, ":/resources/bitmaps/page_remove.png" },
    };
    // The null test makes later openings of the menu skip the icons already read. A picture that
    // could not be read leaves its action's icon null and is tried again at the next opening.
    for (const auto& entry : icons)
        if (entry.action && entry.action->icon().isNull())
            entry.action->setIcon(pngIcon(QLatin1String(entry.file)));
}

// Makes the page button and its menu. The button opens the menu on press. The actions and both
// separators are kept as members because onProfileChanged hides most of them outside the creator
// profile.
void MainWindow::buildPageFrame()
{
    QWidget* frame = new QWidget(statusBar());
    frame->setObjectName(QStringLiteral("editPagesFrame"));
    QHBoxLayout* layout = new QHBoxLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_pageButton = new QToolButton(frame);
    m_pageButton->setObjectName(QStringLiteral("pageButton"));
    m_pageButton->setIcon(pngIcon(QStringLiteral(":/resources/bitmaps/page.png")));
    m_pageButton->setToolTip(WindowShell::text("page_management"));
    m_pageButton->setPopupMode(QToolButton::InstantPopup);
    m_pageButton->setToolButtonStyle(Qt::ToolButtonIconOnly);
    m_pageButton->setMinimumWidth(26);
    m_pageButton->setAutoRaise(true);
    layout->addWidget(m_pageButton);

    QMenu* menu = new QMenu(m_pageButton);
    m_insertPageAction = addPageAction(menu, "page_insert", &Document::insertPage);
    m_duplicatePageAction = addPageAction(menu, "page_duplicate", &Document::duplicatePage);
    m_pageMenuSeparator1 = menu->addSeparator();
    m_movePagePreviousAction = addPageAction(menu, "page_move_previous", &Document::movePageLeft);
    m_movePagePreviousAction->setShortcut(QKeySequence(Qt::CTRL + Qt::Key_PageUp));
    m_movePageNextAction = addPageAction(menu, "page_move_next", &Document::movePageRight);
    m_movePageNextAction->setShortcut(QKeySequence(Qt::CTRL + Qt::Key_PageDown));
    m_pageMenuSeparator2 = menu->addSeparator();
    m_removePageAction = addPageAction(menu, "page_remove", &Document::removePage);
    connect(menu, &QMenu::aboutToShow, this, &MainWindow::loadPageMenuIcons);
    connect(menu, &QMenu::aboutToShow, this, &MainWindow::updatePageActions);
    m_pageButton->setMenu(menu);

    statusBar()->addPermanentWidget(frame);
}

Document* MainWindow::document() const
{
    return m_document;
}

int MainWindow::windowOptions() const
{
    return m_document->windowOptions();
}

GraphicView* MainWindow::view() const
{
    return m_view;
}

QWidget* MainWindow::textEditWidget() const
{
    return m_view ? m_view->textEditWidget() : nullptr;
}

const QList<int>& MainWindow::fpsSamples() const
{
    return m_fpsSamples;
}

// Runs in step with fpsSamples: entry i of both lists comes from the same reading, and −1 marks a
// number that was not measured.
const QList<int>& MainWindow::secondFpsSamples() const
{
    return m_secondFpsSamples;
}

bool MainWindow::pageOffersStylePalette() const
{
    return doc_get_page_style_palette(m_document->record()) == 1;
}

void MainWindow::toggleAttributesView()
{
    buildSidePanels();
    // Leaves before updates are switched off below, so a window without panels is not left with a
    // central area that no longer repaints.
    if (!m_attributesDock)
        return;
    QWidget* central = centralWidget();
    central->setUpdatesEnabled(false);
    const int dockWidth = m_attributesDock->sizeHint().width();
    if (m_attributesDock->isVisible()) {
        if (m_attributesTabButton)
            m_attributesTabButton->setActive(false);
        m_attributesDock->hide();
        if (m_mediaDock)
            m_mediaDock->hide();
        if (m_tokensDock)
            m_tokensDock->hide();
        m_panelsToShow = false;
        // Takes back what opening added, and only if opening did add it. With a dock 300 wide, a
        // window of 900 opens to 900 + 300 + 4 = 1204 and closes to 900 again; a window opened
        // without growing keeps its width.
        if (!isMaximized() && m_windowGrown)
            resize(width() - dockWidth - kDockGap, height());
    } else {
        m_windowGrown = false;
        m_panelsToShow = false;
        const QRect area = screenAt(pos())->availableGeometry();
        if (!isMaximized() && x() + frameGeometry().width() + dockWidth + kDockGap <= area.width()) {
            resize(width() + dockWidth + kDockGap, height());
            m_windowGrown = true;
        }
        showPanels(true);
    }
    central->setUpdatesEnabled(true);
}

// Hiding does not build docks that were never made. The tokens dock is shown for the creator
// profile alone, while the other two follow the argument.
void MainWindow::showPanels(bool show)
{
    if (show)
        buildSidePanels();
    if (m_attributesTabButton)
        m_attributesTabButton->setActive(show);
    if (m_attributesDock)
        m_attributesDock->setVisible(show);
    if (m_mediaDock)
        m_mediaDock->setVisible(show);
    if (m_tokensDock)
        m_tokensDock->setVisible(show && m_document->profile() == DOC_PROFILE_CREATOR);
}

void MainWindow::onToolbarChanged()
{
    if (!m_buttonsToolMenuBar || !m_buttonsSeparator)
        return;
    const bool editButtons = m_document->isEditButtonsMode();
    m_buttonsSeparator->setVisible(editButtons);
    // A null layout empties the buttons bar when the mode is left, so the widget itself need not
    // be hidden in the tool bar.
    m_buttonsToolMenuBar->setToolLayout(editButtons ? tool_layout_actions() : nullptr);
}

void MainWindow::onLanguageChanged()
{
    if (m_editButtonsAction) {
        m_editButtonsAction->setText(WindowShell::text("edit_buttons_mode"));
        m_editButtonsAction->setToolTip(WindowShell::text("edit_buttons_mode"));
    }
    // The object names set by addPageAction are the text keys, so one loop renames the five
    // entries; in a player window they are null and skipped.
    for (QAction* action : { m_insertPageAction, m_duplicatePageAction, m_movePagePreviousAction,
             m_movePageNextAction, m_removePageAction })
        if (action)
            action->setText(WindowShell::text(action->objectName().toLatin1().constData()));
    if (m_pageButton)
        m_pageButton->setToolTip(WindowShell::text("page_management"));
    if (m_attributesDock)
        m_attributesDock->setWindowTitle(WindowShell::text("panel_attributes"));
    if (m_mediaDock)
        m_mediaDock->setWindowTitle(WindowShell::text("panel_media"));
    if (m_tokensDock)
        m_tokensDock->setWindowTitle(WindowShell::text("panel_tokens"));
    if (m_zoomBox) {
        // Renaming the entries and rewriting the edit text would reach onZoomComboEditTextChanged
        // as if the user had typed; the flag makes that slot return at once.
        m_updatingZoomBox = true;
        const int count = m_zoomBox->count();
        m_zoomBox->setItemText(count - 2, WindowShell::text("zoom_menu_page"));
        m_zoomBox->setItemText(count - 1, WindowShell::text("zoom_menu_contents"));
        fitZoomBoxWidth();
        if (m_zoomBox->lineEdit())
            m_zoomBox->lineEdit()->setText(m_viewScrollArea->zoomText());
        m_updatingZoomBox = false;
    }
    WindowShell* app = WindowShell::instance();
    // Comes before updateWindowTitle below, so the title is built after an untitled document has
    // been given its name for the new language.
    if (app && m_document->isUntitled() && app->mode() != ModePlayer)
        app->assignNewFileName(this);
    m_document->applyLanguageSettings();
    updateWindowTitle();
    onDocumentChanged();
    onPageStatesChanged(true);
    m_document->updateAllTexts();
}

void MainWindow::onMedia2dRemoved(const QString& mediaName)
{
    m_document->removeMediaImage(mediaName);
    m_view->invalidateImage(mediaName);
}

void MainWindow::onDocumentChanged()
{
    // Every drag step reports a change; handing the window system the same
    // title again each time would cost more than the step itself.
    const bool modified = m_document->isModified();
    // A window that saves silently does not show the modified mark, as its document writes itself
    // without asking.
    if (!(m_document->windowOptions() & kSaveSilently) && modified != isWindowModified())
        setWindowModified(modified);
    // Windows without the edit-buttons action, player and translator, stop here, so their status
    // bar message is not touched.
    if (!m_editButtonsAction)
        return;
    const bool editButtons = m_document->isEditButtonsMode();
    m_editButtonsAction->setChecked(editButtons);
    if (editButtons)
        statusBar()->showMessage(WindowShell::text(
            m_document->isChooseToolActive() ? "edit_buttons_choose_help" : "edit_buttons_pointer_help"));
    else
        statusBar()->clearMessage();
}

void MainWindow::onDocumentLoaded()
{
    WindowShell* app = WindowShell::instance();
    const int appProfile = app ? app->profile() : DOC_PROFILE_CREATOR;
    if (appProfile == DOC_PROFILE_CREATOR || appProfile == DOC_PROFILE_EDITOR) {
        const char* stored = doc_get_window_context(m_document->record());
        const QString context = stored ? QString::fromLatin1(stored) : QString();
        if (!context.isEmpty()) {
            // The context stored in the document is filed under its profile, so onProfileChanged,
            // called further down, finds it and does not fall back to a default fit. An empty or
            // missing context leaves the entry as it was.
            m_windowContexts.insert(m_document->profile(), context);
            applyWindowContext(context, true, false);
        }
        m_viewScrollArea->updateLayout();
    }
    m_view->update();
    onProfileChanged();
    const int pages = doc_page_count(m_document->record());
    statusBar()->setEnabled(pages > 0 && !(pages == 1 && m_document->canTurnPage()));
    onRecordingStateChanged();
}

void MainWindow::onPagesChanged()
{
    if (m_document->profile() == DOC_PROFILE_PLAYER) {
        if (pageOffersStylePalette()) {
            showStylePaletteFrame(true);
            if (statusBar()->isHidden())
                statusBar()->show();
        } else {
            showStylePaletteFrame(false);
            // In the player profile the status bar stays up only for a part worth seeing: the
            // pages browser or the frame-rate label.
            statusBar()->setVisible(doc_get_pagesbrowser_enabled(m_document->record()) == 1 || m_fpsLabel);
        }
    }
    m_view->update();
}

void MainWindow::onPageStatesChanged(bool)
{
}

void MainWindow::onPageStatesChanged()
{
    onPageStatesChanged(false);
}

void MainWindow::onPageContentsChanged()
{
    // The extent of the contents matters to the zoom only in this fit mode; at other zooms an edit
    // need not lay the view out again.
    if (m_viewScrollArea->isFitContents())
        m_viewScrollArea->updateLayout();
}

void MainWindow::onDocumentFormatChanged()
{
    m_viewScrollArea->updateLayout();
}

void MainWindow::onRecordingStateChanged()
{
    const bool capturing = doc_get_sequence_record_state(m_document->record()) == kSequenceCapturing;
    // The casts give the list one element type, which the loop needs, as the pointers are of
    // different classes. Parts that were not made are null and skipped.
    for (QWidget* part : { static_cast<QWidget*>(m_mediaDock), static_cast<QWidget*>(m_tokensDock),
             static_cast<QWidget*>(m_pageButton), static_cast<QWidget*>(m_pagesBrowser) })
        if (part)
            part->setEnabled(!capturing);
    // The edit-buttons action depends on both the record and the play state, so a change of either
    // ends in the same test.
    onPlayingStateChanged();
}

void MainWindow::onPlayingStateChanged()
{
    if (!m_editButtonsAction)
        return;
    DocRecord* core = m_document->record();
    m_editButtonsAction->setEnabled(doc_get_sequence_record_state(core) != kSequenceCapturing
        && doc_get_sequence_play_state(core) == 0);
}

void MainWindow::onProfileChanged()
{
    const int p = m_document->profile();
    setUpdatesEnabled(false);
    // While a document is loading the parts keep their visibility, which avoids switching them for
    // a profile that may still change; onDocumentLoaded calls this method again.
    if (!m_document->isLoading()) {
        if (m_toolBar)
            m_toolBar->setVisible(p == DOC_PROFILE_CREATOR);
        if (m_layersTabs)
            m_layersTabs->setVisible(p == DOC_PROFILE_CREATOR);
        if (m_attributesTabButton)
            m_attributesTabButton->setVisible(p != DOC_PROFILE_PLAYER);
        // menuWidget answers null when no menu bar was built, whereas menuBar would create an
        // empty one in a player window.
        if (QWidget* bar = menuWidget())
            bar->setVisible(p != DOC_PROFILE_PLAYER);
        if (m_zoomBox)
            m_zoomBox->setVisible(p != DOC_PROFILE_PLAYER);
        if (m_pageButton)
            m_pageButton->setVisible(p != DOC_PROFILE_PLAYER);
        // The remove entry is not in this list and so stays in the menu in the other profiles.
        // Both separators go with the entries they divide.
        for (QAction* action : { m_insertPageAction, m_duplicatePageAction, m_movePagePreviousAction,
                 m_movePageNextAction, m_pageMenuSeparator1, m_pageMenuSeparator2 })
            if (action)
                action->setVisible(p == DOC_PROFILE_CREATOR);
        if (p == DOC_PROFILE_PLAYER) {
            const bool palette = pageOffersStylePalette();
            const bool pages = doc_get_pagesbrowser_enabled(m_document->record()) == 1;
            showStylePaletteFrame(palette);
            m_pagesBrowser->setVisible(pages);
            // The frame-rate label counts as a reason to keep the bar, so with neither palette nor
            // pages browser the bar still shows if that label was made.
            statusBar()->setVisible(palette || pages || m_fpsLabel);
            for (QDockWidget* dock : { m_attributesDock, m_mediaDock, m_tokensDock })
                if (dock)
                    dock->hide();
        } else {
            m_pagesBrowser->show();
            statusBar()->show();
            showStylePaletteFrame(false);
            // The docks are built only when they are to be shown; otherwise the tests below skip
            // the missing ones and nothing is made for a hidden panel.
            if (m_panelsToShow)
                buildSidePanels();
            if (m_tokensDock)
                m_tokensDock->setVisible(p == DOC_PROFILE_CREATOR && m_panelsToShow);
            if (m_mediaDock)
                m_mediaDock->setVisible(m_panelsToShow);
            if (m_attributesDock)
                m_attributesDock->setVisible(m_panelsToShow);
        }
    }
    // Each profile keeps its own window context. The first switch to the editor profile, with
    // nothing stored, fits the contents and stores the result; a later return to that profile
    // applies what was stored, or what onUpdateWindowContextRequest has put in its place since.
    const QString context = m_windowContexts.value(p);
    if (!context.isEmpty()) {
        applyWindowContext(context, false, true);
    } else {
        if (p == DOC_PROFILE_EDITOR || p == DOC_PROFILE_TRANSLATOR)
            m_viewScrollArea->fitContents();
        else
            m_viewScrollArea->fitPage();
        m_windowContexts.insert(p, windowContext());
    }
    setUpdatesEnabled(true);
    update();
}

void MainWindow::onUpdateWindowContextRequest()
{
    m_windowContexts.insert(m_document->profile(), windowContext());
}

// Takes the first non-empty of the document's title, its display name and "Untitled".
void MainWindow::updateWindowTitle()
{
    QString title = m_document->properties().title;
    if (title.isEmpty())
        title = m_document->displayName();
    if (title.isEmpty())
        title = QStringLiteral("Untitled");
    // Qt replaces this placeholder with the modified mark while setWindowModified is on, and
    // removes it otherwise. A read-only document titled Plan thus gives "Plan[*] (read-only text)
    // - program name", with the mark right after the title.
    title += QStringLiteral("[*]");
    if (m_document->isReadOnly())
        title += QStringLiteral(" (%1)").arg(WindowShell::text("read_only"));
    setWindowTitle(title + QStringLiteral(" - ") + WindowShell::name());
}

// Runs each time the page menu is about to open, so the entries match the current page's place
// among the others without following every page change.
void MainWindow::updatePageActions()
{
    DocRecord* core = m_document->record();
    if (m_removePageAction)
        m_removePageAction->setEnabled(doc_has_several_pages(core));
    if (m_movePagePreviousAction)
        m_movePagePreviousAction->setEnabled(doc_has_previous_page(core));
    if (m_movePageNextAction)
        m_movePageNextAction->setEnabled(doc_has_next_page(core));
}

void MainWindow::updateFps(int rate, int second)
{
    m_fpsSamples.append(rate);
    m_secondFpsSamples.append(second);
    // Both lists had one entry added, so dropping one from each keeps them the same length: the
    // 21st reading pushes out the first of both.
    while (m_fpsSamples.size() > kFpsSamples) {
        m_fpsSamples.removeFirst();
        m_secondFpsSamples.removeFirst();
    }
    if (!m_fpsLabel)
        return;
    // The label has three forms. With no known first number it shows dashes alone; first numbers
    // 60 and 30 with second numbers both −1 give "FPS: 45 (-)"; known second numbers put their own
    // mean in the brackets.
    if (knownCount(m_fpsSamples) == 0)
        m_fpsLabel->setText(QStringLiteral("FPS: - (-)"));
    else if (knownCount(m_secondFpsSamples) > 0)
        m_fpsLabel->setText(
            QStringLiteral("FPS: %1 (%2)").arg(knownMean(m_fpsSamples)).arg(knownMean(m_secondFpsSamples)));
    else
        m_fpsLabel->setText(QStringLiteral("FPS: %1 (-)").arg(knownMean(m_fpsSamples)));
}

void MainWindow::applyZoomText(const QString& text)
{
    double percent = 0;
    // Text that cannot be read as a zoom leaves the view as it is; the zoom box is put right later
    // by onZoomComboTimer.
    if (m_viewScrollArea && readTypedZoom(text, &percent))
        m_viewScrollArea->setZoomValue(percent);
}

void MainWindow::onZoomComboItemActivated(int index)
{
    if (m_updatingZoomBox || index < 0 || !m_zoomBox || !m_viewScrollArea)
        return;
    QLineEdit* edit = m_zoomBox->lineEdit();
    // Giving up the focus lets onZoomComboTimer rewrite the box, which it puts off while the user
    // may be typing.
    if (edit)
        edit->clearFocus();
    // Percent entries have no data, so they match neither key and go through the same path as
    // typed text, "150%" for example.
    const QString data = m_zoomBox->itemData(index).toString();
    if (data == kZoomPageItem)
        m_viewScrollArea->fitPage();
    else if (data == kZoomContentsItem)
        m_viewScrollArea->fitContents();
    else
        onZoomComboEditTextChanged(m_zoomBox->itemText(index));
    // Forgetting the current item lets the same item be chosen again.
    m_updatingZoomBox = true;
    // The text is saved first because clearing the current item empties the edit field too;
    // putting it back keeps the box from going blank. The flag keeps these three changes from
    // being read as typed zooms.
    const QString shown = m_zoomBox->currentText();
    if (edit)
        edit->clear();
    m_zoomBox->setCurrentIndex(-1);
    if (edit)
        edit->setText(shown);
    m_updatingZoomBox = false;
}

void MainWindow::onZoomComboEditTextChanged(const QString& text)
{
    if (m_updatingZoomBox)
        return;
    applyZoomText(text);
    // Each edit restarts the single-shot timer, so the box is rewritten after a pause in the
    // typing and not between two keystrokes.
    m_zoomBoxTimer.start(kZoomBoxDelay);
}

void MainWindow::onZoomComboTimer()
{
    if (m_updatingZoomBox || !m_zoomBox || !m_zoomBox->lineEdit())
        return;
    QLineEdit* edit = m_zoomBox->lineEdit();
    // Text being typed is not overwritten: while the field has the focus the timer starts itself
    // again. Once the focus is gone, the view's own zoom text replaces what was typed, including
    // text that was not accepted.
    if (edit->hasFocus()) {
        m_zoomBoxTimer.start(kZoomBoxDelay);
        return;
    }
    m_updatingZoomBox = true;
    edit->setText(m_viewScrollArea->zoomText());
    m_updatingZoomBox = false;
    m_zoomBoxTimer.stop();
}

// Clears the pointer however the text view comes to be destroyed, so toggleTextView makes a new
// one next time and the destructor does not delete it twice.
void MainWindow::onDestroyedTextView()
{
    m_textView = nullptr;
}

void MainWindow::toggleTextView()
{
    if (m_textView) {
        // The local copy is needed because deleting the view runs onDestroyedTextView, which sets
        // the member to null.
        TextView* gone = m_textView;
        gone->hide();
        delete gone;
        return;
    }
    m_textView = new TextView(m_document, this);
    connect(m_textView, &QObject::destroyed, this, &MainWindow::onDestroyedTextView);
    addDockWidget(Qt::LeftDockWidgetArea, m_textView);
}

// The palette and the status bar take turns: showing one hides the other. A request to show is
// dropped when the page does not offer the palette, and the status bar then stays.
void MainWindow::showStylePalette(bool show)
{
    if (!show) {
        if (m_stylePalette)
            m_stylePalette->hide();
        statusBar()->show();
        return;
    }
    if (!pageOffersStylePalette())
        return;
    // Few pages offer the palette: it is made when one first asks for it.
    if (!m_stylePalette)
        m_stylePalette = new StylePalette(m_document, this);
    statusBar()->hide();
    // The palette is kept between uses, so its buttons are brought up to date before it appears.
    m_stylePalette->updateButtons();
    m_stylePalette->show();
}

void MainWindow::adjustSizeToScreen()
{
    QScreen* screen = screenAt(pos());
    const int quickHeight = m_expressToolBar ? m_expressToolBar->sizeHint().height() : 0;
    if (isFullScreen()) {
        const QRect whole = screen->geometry();
        // In full screen the window's size is given, so the view is sized instead: on a 1920 by
        // 1080 screen with an express bar 40 high and a status bar 24 high it gets 1920 by 1016.
        m_view->resize(whole.width(), whole.height() - quickHeight - statusBar()->sizeHint().height());
        return;
    }
    const QRect area = screen->availableGeometry();
    const int extra = m_document->profile() == DOC_PROFILE_PLAYER ? 0 : kExtraWidth;
    const int quickWidth = m_expressToolBar ? m_expressToolBar->sizeHint().width() : 0;
    const QSize hint = sizeHint();
    // The window is at least as wide as the express bar and no larger than the free screen area. A
    // hint of 800 plus 70 gives 870; an express bar of 900 raises it to 900, which an area 1920
    // wide leaves alone.
    resize(qMin(qMax(hint.width() + extra, quickWidth), area.width()),
        qMin(qMax(hint.height(), minimumHeight()), area.height()));
}

void MainWindow::applyFullScreenSetting()
{
    const bool on = fullScreenSetting();
    // Lifts the constraint set in buildCentralArea, which ties the central frame's maximum size to
    // its layout's, so the frame can follow the window to the full screen.
    centralWidget()->layout()->setSizeConstraint(QLayout::SetNoConstraint);
    if (on)
        showFullScreen();
    else
        showNormal();
    Q_EMIT fullScreenChanged(on);
}

void MainWindow::toggleFullScreen()
{
    const bool on = !fullScreenSetting();
    // The choice must be stored before applyFullScreenSetting runs, since that method reads it
    // again. Listeners receive fullScreenChanged twice per toggle, here and from there, with the
    // same value, so their slots have to bear a repeat.
    QSettings().setValue(kFullScreenKey, on);
    // The scroll guard and the disabled updates cover the resizes in between and are both undone
    // at the end; a new early return here would leave them in force.
    m_viewScrollArea->setScrollGuard(true);
    setUpdatesEnabled(false);
    if (on)
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    setWindowState(on ? windowState() | Qt::WindowFullScreen : windowState() & ~Qt::WindowFullScreen);
    adjustSizeToScreen();
    Q_EMIT fullScreenChanged(on);
    applyFullScreenSetting();
    setUpdatesEnabled(true);
    m_viewScrollArea->setScrollGuard(false);
}

bool MainWindow::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate) {
        m_document->setActive(true);
        m_document->updateReadOnly();
        // Tells the shell which window was activated last. Leaving the window saves first and then
        // marks the document inactive; both are skipped while the choose tool is active or an
        // autosave error is on screen.
        if (WindowShell* app = WindowShell::instance())
            app->setActivationWindow(this);
    } else if (event->type() == QEvent::WindowDeactivate && !m_document->isChooseToolActive()
        && !m_reportingAutosave) {
        autosaveOnLeaving();
        m_document->setActive(false);
    }
    return QMainWindow::event(event);
}

// A student leaving the window keeps the work in the file; a write that
// fails is said at once, since nothing else would tell the work is not kept.
void MainWindow::autosaveOnLeaving()
{
    DocRecord* core = m_document->record();
    // Conditions for writing: the document has a file, the window saves silently, autosave is on,
    // and no sequence is being captured or played.
    if (m_document->isUntitled() || !(m_document->windowOptions() & kSaveSilently)
        || !m_document->autosaveEnabled() || doc_get_sequence_record_state(core) == kSequenceCapturing
        || doc_get_sequence_play_state(core) != 0)
        return;
    if (m_document->writeFile(QString(), nullptr))
        return;
    // Showing the error can itself deactivate the window; without the flag, event() would autosave
    // again, fail again and stack up another message.
    m_reportingAutosave = true;
    m_document->showErrorDetails("file_autosave_error", nullptr, m_document->fileName());
    m_reportingAutosave = false;
}

void MainWindow::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    // Dropping the focus also lets a waiting onZoomComboTimer write the zoom that holds after the
    // resize.
    if (m_zoomBox && m_zoomBox->lineEdit())
        m_zoomBox->lineEdit()->clearFocus();
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // A refusal leaves the window and its document untouched, and closed() is not emitted.
    if (!m_document->confirmClose()) {
        event->ignore();
        return;
    }
    // Clears the silent-save bit, 0x03 becoming 0x01 for example, so that the deactivation that
    // comes with closing does not make autosaveOnLeaving write the file once more after
    // confirmClose has settled it.
    m_document->setWindowOptions(m_document->windowOptions() & ~kSaveSilently);
    event->accept();
    Q_EMIT closed();
}
