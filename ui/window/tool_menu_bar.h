// The construction tool bar: a row of 40-pixel items, one per group of a
// palette layout. Each item shows the icon of one tool of its group; a short
// click selects that tool, a 400 ms hold or a press on the item's lower-right
// corner opens the menu of the group's tools.
#pragma once

#include <QAction>
#include <QIcon>
#include <QList>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QPoint>
#include <QProxyStyle>

class Document;
class QActionGroup;

// A tool's picture: the document's resource store's own, else the skin's
// "actions/<name>", else the store's "undef_tool"; null without a document.
QPixmap documentToolPixmap(const Document* document, const QString& name);
struct ToolLayout;

// An entry of a tool menu: a tool, a button action or a separator. Its
// object name is the tool's name; its icon stays empty, as the bar and the
// menus draw the pixmap member.
class ToolBarAction : public QAction {
    Q_OBJECT
public:
    // A separator (command id 0).
    explicit ToolBarAction(QObject* parent);
    // A checkable entry of the tool's command id (negative for the button
    // actions of the edit-buttons palette) with text.
    ToolBarAction(int commandId, const QString& text, QObject* parent);

    int commandId() const { return m_commandId; }
    QPixmap pixmap() const { return m_pixmap; }
    void setPixmap(const QPixmap& pixmap) { m_pixmap = pixmap; }

private:
    int m_commandId = 0;
    QPixmap m_pixmap;
};

// The drop-down menu of one item. It remembers which tool's icon the item
// shows and whether the current tool is one of its entries.
class VeznaMenu : public QMenu {
    Q_OBJECT
public:
    explicit VeznaMenu(QWidget* parent);

    // The command id of the tool whose icon the item shows (0: none yet).
    int shownId() const { return m_shownId; }
    QIcon shownIcon() const { return m_icon; }
    // Shows pixmap on the item; the id shown changes only through
    // setShown (a hovered entry lends its icon without becoming shown).
    void setShownIcon(const QPixmap& pixmap);
    void setShown(int commandId, const QPixmap& pixmap);
    bool holdsCurrentTool() const { return m_holdsCurrentTool; }
    void setHoldsCurrentTool(bool holds) { m_holdsCurrentTool = holds; }

Q_SIGNALS:
    // The pointer left the menu: its shown id is cleared, so that the next
    // refresh puts the proper icon back.
    void leaved();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    // Unchecks the active entry, so that triggering checks it again
    // whatever state it had: a re-chosen tool stays checked.
    void uncheckActiveAction();

    int m_shownId = 0;
    QIcon m_icon;
    bool m_holdsCurrentTool = false;
};

// The bar's look over the application's style: 40-pixel icons, greyed
// while disabled, on a tool-button panel when checked or a skin button
// while the bar shows the edit-buttons mode.
class VeznaToolbarStyle : public QProxyStyle {
    Q_OBJECT
public:
    explicit VeznaToolbarStyle(const QPixmap& button);

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
        const QWidget* widget = nullptr) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
        const QWidget* widget = nullptr) const override;

    // The icon of an item whose menu is disabled: each pixel becomes the
    // grey (11 red + 16 green + 5 blue) / 32 and keeps a third of its alpha.
    // ARGB32 (a null image for a null one).
    static QImage disabledImage(const QImage& image);

private:
    void drawMenuBarItem(const QStyleOption* option, QPainter* painter) const;
    void drawPushButton(const QStyleOption* option, QPainter* painter, const QWidget* widget) const;

    QPixmap m_button;
};

class VeznaToolbar : public QMenuBar {
    Q_OBJECT
public:
    // The pixel size of the items' icons and of the corner zone's offsets.
    static constexpr int kIconSize = 40;
    // How long a press must be held to open an item's menu.
    static constexpr int kLongPressMs = 400;

    // An empty bar for document (not owned).
    VeznaToolbar(Document* document, QWidget* parent);

    // Keeps layout (not owned; null empties the bar) and builds the bar.
    void setToolLayout(const ToolLayout* layout);
    const ToolLayout* toolLayout() const;

    // The menus, one per group of the layout, in its order.
    const QList<VeznaMenu*>& menus() const { return m_menus; }
    // The id of the running long-press timer; 0 when none runs.
    int longPressTimer() const { return m_longPressTimer; }
    // The command id seen at the last refresh (0 before any).
    int currentTool() const { return m_currentTool; }
    // The entry of the named tool; null when the bar has none.
    ToolBarAction* toolAction(const QString& name) const;
    // The bar's item of menu; null for a menu the bar does not hold.
    QAction* itemOf(const VeznaMenu* menu) const;

public Q_SLOTS:
    void onSequenceStateChanged();
    void onLanguageChanged();
    void onActionTriggered();
    void onActionHovered();
    // Builds the bar from the layout, only while the document shows the
    // creator profile; other profiles keep the bar as it is.
    void constructToolbar();
    void addMenuWithGroup(QActionGroup* group);
    // Marks the current tool's entry and item and lets each item show its
    // group's last choice; unless force, nothing happens while the current
    // tool has not changed.
    void updateCurrentTool(bool force);
    void updateCurrentTool();

protected:
    void timerEvent(QTimerEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void initStyleOption(QStyleOptionMenuItem* option, const QAction* action) const;

private:
    void addToolAction(QActionGroup* group, const QString& name, int commandId);
    void selectCheckedTool(const VeznaMenu* menu);
    // The command id the marks follow: the core's tool, the last button
    // tool while a button is being placed, or an id no entry carries for
    // the pointer in the edit-buttons mode.
    int markedTool() const;
    QPixmap toolPixmap(const QString& name) const;
    VeznaMenu* menuAt(const QPoint& position) const;
    VeznaMenu* openMenu() const;
    void stopLongPress();
    static bool isPlainLeft(const QMouseEvent* event);
    static int entryCount(const VeznaMenu* menu);

    Document* m_document = nullptr;
    QList<VeznaMenu*> m_menus;
    QList<QActionGroup*> m_groups;
    int m_longPressTimer = 0;
    QPoint m_lastMousePosition;
    int m_currentTool = 0;
    const ToolLayout* m_layout = nullptr;
    // The recording action's icons while steps are captured and otherwise.
    QPixmap m_recordingOn;
    QPixmap m_recordingOff;
};
