// The top-level window of one open document: the page view in its scroll
// area, the tool bars, the side docks, the status bar with the page
// controls, and the title, each shown as the application mode and the
// document's profile ask.
#pragma once

#include <QFrame>
#include <QList>
#include <QMainWindow>
#include <QMap>
#include <QTimer>

class Document;
class GraphicView;
class LayersTabs;
class MenuHandler;
class PagesBrowser;
class StylePalette;
class TabButton;
class TextView;
class VeznaToolbar;
class ViewScrollArea;
class QAction;
class QComboBox;
class QDockWidget;
class QLabel;
class QToolBar;
class QToolButton;

// The free width of the tool bar between the two tool menu bars: a click
// there leaves the tool in progress.
class ToolbarSpacerContainer : public QWidget {
    Q_OBJECT
public:
    ToolbarSpacerContainer(Document* document, QWidget* parent);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    Document* m_document = nullptr;
};

// The style palette's icon in the status bar: pointing at it brings up the
// palette when the page offers one.
class StylePaletteFrame : public QFrame {
    Q_OBJECT
public:
    explicit StylePaletteFrame(QWidget* parent);

protected:
    void enterEvent(QEvent* event) override;
};

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    // A window with a new untitled document of the application's profile,
    // which receives windowOptions; it deletes itself once closed.
    MainWindow(int windowOptions, QWidget* parent = nullptr);
    // Deletes the tool bar, the scroll area, the view, the menus and the
    // document in that order.
    ~MainWindow() override;

    // The window's document (never null).
    Document* document() const;
    // The document's option bits now (a confirmed close clears 0x2).
    int windowOptions() const;
    // The page view (never null).
    GraphicView* view() const;
    // The view's in-place text editor, or null.
    QWidget* textEditWidget() const;
    // Builds the text view when there is none, else closes it.
    void toggleTextView();
    // The window's menu commands (owned).
    MenuHandler* menuHandler() const { return m_menuHandler; }
    // Whether the text view is open.
    bool hasTextView() const { return m_textView != nullptr; }
    // true: the style palette takes the status bar's place when the page
    // offers one; false: the status bar comes back.
    void showStylePalette(bool show);
    // Flips the per-user "fullScreen" setting and shows the window so.
    void toggleFullScreen();
    // Shows the window full screen or normal as the per-user "fullScreen"
    // setting (true when unset) says, and tells the quick-access bar.
    void applyFullScreenSetting();
    // Fits the window (or, full screen, the view) to its screen.
    void adjustSizeToScreen();
    // The layout as one window-context string: zoom mode, value and
    // scroll fractions (with a scroll area), the window geometry, and the
    // side panels' state (with the attributes dock).
    QString windowContext() const;
    // Applies a window-context string (nothing for an empty one): geometry
    // allows the window geometry, the panels it implies and the fit to the
    // screen; zoom allows the zoom attributes. Missing attributes keep
    // their defaults; a damaged geometry leaves the window as it was.
    void applyWindowContext(const QString& context, bool geometry, bool zoom);
    // The window-context strings kept, by document profile.
    const QMap<int, QString>& windowContexts() const;
    // Reads a typed zoom ("150 %") into the scroll area; other text
    // changes nothing.
    void applyZoomText(const QString& text);
    // The frame-rate samples kept, oldest first (at most 20 each).
    const QList<int>& fpsSamples() const;
    const QList<int>& secondFpsSamples() const;

Q_SIGNALS:
    // The window accepted to close and is about to go.
    void closed();
    // The window went to (true) or left full screen.
    void fullScreenChanged(bool fullScreen);

public Q_SLOTS:
    void toggleAttributesView();
    void onToolbarChanged();
    void onLanguageChanged();
    void onMedia2dRemoved(const QString& mediaName);
    void onDocumentChanged();
    void onDocumentLoaded();
    void onPagesChanged();
    void onPageStatesChanged(bool force);
    void onPageStatesChanged();
    void onPageContentsChanged();
    void onDocumentFormatChanged();
    void onRecordingStateChanged();
    void onPlayingStateChanged();
    void onProfileChanged();
    void onUpdateWindowContextRequest();
    void updateWindowTitle();
    void updatePageActions();
    void updateFps(int rate, int second);
    void onZoomComboItemActivated(int index);
    void onZoomComboEditTextChanged(const QString& text);
    void onZoomComboTimer();
    void onDestroyedTextView();

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // Files dropped from the desktop (main_window_drops.cpp).
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void buildToolBar();
    void buildCentralArea();
    void buildExpressToolBar();
    void buildLayerTabs();
    void buildAttributesPanel();
    void buildSidePanels();
    // Whether the window has, or can build, a media panel.
    bool canTakeMedia() const;
    void buildMediaPanel();
    void buildTokensPanel();
    void buildStatusBar();
    void buildPageFrame();
    void fitZoomBoxWidth();
    QAction* addPageAction(QMenu* menu, const char* key, void (Document::*slot)());
    void loadPageMenuIcons();
    void showPanels(bool show);
    // Window context: the side panels as a string recorded them; the
    // window shrunk onto its screen (true when it had to be, the panels
    // closed when it was too wide); the window moved onto it.
    void restorePanels(bool shown, bool grown);
    bool fitToScreen(bool panelsShown);
    void fitPosition();
    void showStylePaletteFrame(bool show);
    void autosaveOnLeaving();
    bool pageOffersStylePalette() const;

    Document* m_document = nullptr;
    GraphicView* m_view = nullptr;
    bool m_windowGrown = false;
    bool m_panelsToShow = false;
    QDockWidget* m_attributesDock = nullptr;
    QDockWidget* m_mediaDock = nullptr;
    QDockWidget* m_tokensDock = nullptr;
    TextView* m_textView = nullptr;
    QToolBar* m_toolBar = nullptr;
    VeznaToolbar* m_buttonsToolMenuBar = nullptr;
    QToolBar* m_expressToolBar = nullptr;
    QAction* m_buttonsSeparator = nullptr;
    QAction* m_editButtonsAction = nullptr;
    StylePaletteFrame* m_stylePaletteFrame = nullptr;
    StylePalette* m_stylePalette = nullptr;
    QToolButton* m_pageButton = nullptr;
    LayersTabs* m_layersTabs = nullptr;
    TabButton* m_attributesTabButton = nullptr;
    MenuHandler* m_menuHandler = nullptr;
    PagesBrowser* m_pagesBrowser = nullptr;
    QAction* m_insertPageAction = nullptr;
    QAction* m_duplicatePageAction = nullptr;
    QAction* m_removePageAction = nullptr;
    QAction* m_pageMenuSeparator1 = nullptr;
    QAction* m_pageMenuSeparator2 = nullptr;
    QAction* m_movePagePreviousAction = nullptr;
    QAction* m_movePageNextAction = nullptr;
    QList<int> m_fpsSamples;
    QList<int> m_secondFpsSamples;
    QLabel* m_fpsLabel = nullptr;
    QComboBox* m_zoomBox = nullptr;
    ViewScrollArea* m_viewScrollArea = nullptr;
    QTimer m_zoomBoxTimer;
    bool m_updatingZoomBox = false;
    QMap<int, QString> m_windowContexts;
    // Set while a failed autosave is being reported: the report's own box
    // deactivates the window, which must not write again.
    bool m_reportingAutosave = false;
};
