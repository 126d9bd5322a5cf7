// The row of large buttons at the top of every window: file buttons, undo
// and redo, view reset, scatter, the reveal, right-to-left, lock and
// animation switches, the profile switches, full screen and close. Which
// buttons exist follows the program's mode and the window's options; what
// they show follows the document through its signals.
#pragma once

#include <QIcon>
#include <QToolBar>
#include <QWidget>

class Document;
class MenuHandler;
class QAction;
class QActionGroup;

// The expanding blank between the left-hand and the right-hand buttons; a
// click on it puts the current tool down.
class TitleWidget : public QWidget {
    Q_OBJECT
public:
    TitleWidget(Document* document, QWidget* parent);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    Document* m_document = nullptr;
};

class ExpressToolbar : public QToolBar {
    Q_OBJECT
public:
    // The bar of document and menus (neither owned); the full-screen state
    // starts as the per-user setting "fullScreen" (true when unset).
    ExpressToolbar(Document* document, MenuHandler* menus, QWidget* parent);

    // The full-screen state the bar shows.
    bool fullScreenShown() const;
    // The button of that name ("new", "open", "save", "undo", "redo",
    // "reset_view", "scatter", "reveal", "rtl", "lock", "animation", "info",
    // "profile_player", "profile_editor", "profile_traductor",
    // "profile_creator", "full_screen", "close", or an editor tool's name);
    // null when not created.
    QAction* button(const QString& name) const;

public Q_SLOTS:
    void updateFullScreenButton(bool on);
    void onLanguageChanged();
    void onDocumentLoaded();
    void onDocumentNameChanged();
    void updateCloseAction();
    void onDocumentChanged(bool force);
    void onDocumentChanged();
    void onRecordingStateChanged();
    void onSequenceStateChanged();
    void onProfileChanged();
    void onToolsChanged();
    void onToolSelected();
    void toggleRtL();
    void toggleRevealedState();
    void toggleLockedState();
    void toggleAnimatedState();

private:
    QAction* addButton(const char* name, const char* image, QActionGroup* group = nullptr);
    void addToolButtons();
    bool updateSwitch(QAction* button, bool state, bool force, const char* iconOn, const char* iconOff,
        const char* textOn, const char* textOff);
    bool updateRtl(bool force);
    bool updateScatter(bool force);
    int mode() const;

    Document* m_document = nullptr;
    MenuHandler* m_menus = nullptr;
    QAction* m_new = nullptr;
    QAction* m_open = nullptr;
    QAction* m_save = nullptr; // the copy button in the player mode
    QAction* m_undo = nullptr;
    QAction* m_redo = nullptr;
    QAction* m_resetView = nullptr;
    QAction* m_scatter = nullptr;
    QAction* m_scatterSeparator = nullptr;
    QAction* m_reveal = nullptr;
    QAction* m_rtl = nullptr;
    QAction* m_lock = nullptr;
    QAction* m_animation = nullptr;
    QAction* m_info = nullptr;
    QAction* m_profilePlayer = nullptr;
    QAction* m_profileEditor = nullptr;
    QAction* m_profileTranslator = nullptr;
    QAction* m_profileCreator = nullptr;
    QAction* m_fullScreenButton = nullptr;
    QAction* m_close = nullptr;
    QActionGroup* m_undoGroup = nullptr;
    QActionGroup* m_scatterGroup = nullptr;
    QActionGroup* m_switchesGroup = nullptr;
    QActionGroup* m_toolsGroup = nullptr; // the editor's own tools; null without an Editor tools list
    QIcon m_scatterOn, m_scatterOff, m_animateOn, m_animateOff, m_lockOn, m_lockOff, m_fullScreenOn, m_fullScreenOff;
    bool m_fullScreen = true;
};
