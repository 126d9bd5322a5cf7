/*
 * Shows the tools as a bar of items, each a menu over one exclusive action group. constructToolbar
 * turns the tool layout into m_groups and m_menus, two lists that must stay in step because an
 * index found in one is used in the other. Document signals lead to updateCurrentTool, which
 * checks the current tool's entry and picks the icon each item shows; clicks and keys go the other
 * way, to the document's selectTool. For painting, initStyleOption turns a menu's condition into
 * state bits and VeznaToolbarStyle draws from those.
 */
#include "ui/window/tool_menu_bar.h"

#include <QActionGroup>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOptionMenuItem>
#include <QTimerEvent>

#include "document/vkd_doc.h"
#include "ui/models/button_presets.h"
#include "ui/window/document.h"
#include "ui/window/resource_store.h"
#include "ui/window/window_shell.h"

namespace {

// The command id of "sequence_recording_action", whose icon follows the
// recording state.
const int kSequenceRecordingId = -13;
// An id no palette entry carries: nothing is marked while the pointer
// serves the edit-buttons mode.
const int kNoPaletteTool = 144;
// The recording state that also disables the bar; other non-zero states just switch the recording
// icon to its "on" form.
const uint32_t kRecordCapturing = 2;

QString translated(const QString& name)
{
    return WindowShell::text(name.toLatin1().constData());
}

QImage skinImage(const QString& name)
{
    WindowShell* shell = WindowShell::instance();
    return shell ? shell->image(name) : QImage();
}

} // namespace

// ---- ToolBarAction ----------------------------------------------------------------------------

ToolBarAction::ToolBarAction(QObject* parent)
    : QAction(parent)
{
    // Separators are ToolBarAction objects too, which is what lets the bar cast the entries of its
    // groups without checking.
    setSeparator(true);
}

ToolBarAction::ToolBarAction(int commandId, const QString& text, QObject* parent)
    : QAction(text, parent)
    , m_commandId(commandId)
{
    // The exclusive group needs checkable entries: the checked one is the tool a plain click on
    // the menu's item selects.
    setCheckable(true);
}

// ---- VeznaMenu --------------------------------------------------------------------------------

VeznaMenu::VeznaMenu(QWidget* parent)
    : QMenu(parent)
{
}

void VeznaMenu::setShownIcon(const QPixmap& pixmap)
{
    m_icon = QIcon(pixmap);
    // The bar sizes its items from their actions' icons.
    setIcon(m_icon);
}

// The id tells updateCurrentTool which entry the icon belongs to. setShownIcon alone, as used for
// hovering, changes the icon and leaves the id.
void VeznaMenu::setShown(int commandId, const QPixmap& pixmap)
{
    m_shownId = commandId;
    setShownIcon(pixmap);
}

// Called before the base class activates the entry, so that the activation toggles it from off to
// on instead of meeting an entry that is already checked.
void VeznaMenu::uncheckActiveAction()
{
    QAction* action = activeAction();
    if (action && action->isChecked())
        action->setChecked(false);
}

void VeznaMenu::mousePressEvent(QMouseEvent* event)
{
    QMenu::mousePressEvent(event);
}

void VeznaMenu::mouseReleaseEvent(QMouseEvent* event)
{
    // A release away from the active entry must leave its check alone, since that entry is not
    // being chosen.
    if (activeAction() && actionAt(event->pos()) == activeAction())
        uncheckActiveAction();
    QMenu::mouseReleaseEvent(event);
}

void VeznaMenu::keyPressEvent(QKeyEvent* event)
{
    // This has to come before QMenu handles the key, because that call activates the entry and may
    // close the menu.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        uncheckActiveAction();
    QMenu::keyPressEvent(event);
}

void VeznaMenu::leaveEvent(QEvent* event)
{
    QMenu::leaveEvent(event);
    // Hovering may have changed the icon behind the id's back. With the id cleared, an entry whose
    // own id is not 0 differs from it, so the next pass of updateCurrentTool over the groups sets
    // the icon anew.
    m_shownId = 0;
    Q_EMIT leaved();
}

// ---- VeznaToolbarStyle ------------------------------------------------------------------------

VeznaToolbarStyle::VeznaToolbarStyle(const QPixmap& button)
    : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion")))
    , m_button(button)
{
}

int VeznaToolbarStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const
{
    // QMenuBar measures its items with this metric, so it must agree with the size drawMenuBarItem
    // asks of the icons.
    if (metric == PM_SmallIconSize)
        return VeznaToolbar::kIconSize;
    return QProxyStyle::pixelMetric(metric, option, widget);
}

QImage VeznaToolbarStyle::disabledImage(const QImage& image)
{
    if (image.isNull())
        return QImage();
    QImage work = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < work.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(work.scanLine(y));
        for (int x = 0; x < work.width(); ++x) {
            const QRgb pixel = line[x];
            // The weights add up to 32, so white stays 255, while pure red gives 11 * 255 / 32 =
            // 87. Alpha drops to a third, 255 to 85; the format is not premultiplied, so grey and
            // alpha can be set independently.
            const int grey = (11 * qRed(pixel) + 16 * qGreen(pixel) + 5 * qBlue(pixel)) / 32;
            line[x] = qRgba(grey, grey, grey, qAlpha(pixel) / 3);
        }
    }
    return work;
}

void VeznaToolbarStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
    const QWidget* widget) const
{
    // The cast is a type check: the drawing helpers use static_cast on the option and depend on it
    // having passed here.
    if (element == CE_MenuBarItem && qstyleoption_cast<const QStyleOptionMenuItem*>(option)) {
        drawMenuBarItem(option, painter);
        return;
    }
    if (element == CE_PushButton && qstyleoption_cast<const QStyleOptionButton*>(option)) {
        drawPushButton(option, painter, widget);
        return;
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

// Paints from back to front: background, frame, icon, arrow. The state bits are those
// VeznaToolbar::initStyleOption sets.
void VeznaToolbarStyle::drawMenuBarItem(const QStyleOption* option, QPainter* painter) const
{
    const QStyleOptionMenuItem* item = static_cast<const QStyleOptionMenuItem*>(option);
    const QRect rect = item->rect;
    painter->fillRect(rect, item->palette.button());
    QPixmap pixmap = item->icon.pixmap(VeznaToolbar::kIconSize, QIcon::Normal, QIcon::On);
    // State_Active stands for an enabled menu here, so an item without it gets the grey, faded
    // icon.
    if (!(item->state & State_Active) && !pixmap.isNull())
        pixmap = QPixmap::fromImage(disabledImage(pixmap.toImage()));
    // The current tool and the selected item share the style's own button panel. The skin's button
    // picture is for raised items that are neither, and is left out when the skin has none.
    if (item->checked || (item->state & State_Selected))
        proxy()->drawPrimitive(PE_PanelButtonTool, item, painter);
    else if ((item->state & State_Raised) && !m_button.isNull())
        painter->drawPixmap(rect.adjusted(3, 1, -3, -1),
            m_button.scaled(rect.adjusted(3, 1, -3, -1).size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    if (!pixmap.isNull()) {
        // Back to logical units: a pixmap of 64 pixels at a device ratio of 2 is centred as 32.
        const QSize size = pixmap.size() / pixmap.devicePixelRatio();
        painter->drawPixmap(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size, rect), pixmap);
    }
    if (item->state & State_DownArrow) {
        QStyleOption arrow(*item);
        // The arrow sits in the lower right corner, nearly the same area in which mousePressEvent
        // opens the menu at once.
        arrow.rect = rect.adjusted(VeznaToolbar::kIconSize, 31, -2, -1);
        arrow.state = State_Enabled;
        proxy()->drawPrimitive(PE_IndicatorSpinDown, &arrow, painter);
    }
}

void VeznaToolbarStyle::drawPushButton(const QStyleOption* option, QPainter* painter, const QWidget* widget) const
{
    const QStyleOptionButton* button = static_cast<const QStyleOptionButton*>(option);
    painter->fillRect(button->rect, button->palette.button());
    // Selected wins over active, so a button with both bits gets one tint. The tints are
    // translucent and need the background filled first.
    if (button->state & State_Selected)
        painter->fillRect(button->rect, QColor(160, 180, 220, 180));
    else if (button->state & State_Active)
        painter->fillRect(button->rect, QColor(180, 204, 255, 180));
    if (!button->icon.isNull()) {
        const QPixmap pixmap = button->icon.pixmap(VeznaToolbar::kIconSize);
        const QSize size = pixmap.size() / pixmap.devicePixelRatio();
        painter->drawPixmap(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size, button->rect), pixmap);
    } else {
        proxy()->drawItemText(painter, button->rect, Qt::AlignCenter, button->palette, true, button->text,
            QPalette::ButtonText);
    }
    Q_UNUSED(widget);
}

// ---- VeznaToolbar -----------------------------------------------------------------------------

VeznaToolbar::VeznaToolbar(Document* document, QWidget* parent)
    : QMenuBar(parent)
    , m_document(document)
{
    // The bar lives in the window's tool bar, never in a desktop's global
    // menu.
    setNativeMenuBar(false);
    VeznaToolbarStyle* style = new VeznaToolbarStyle(QPixmap::fromImage(skinImage(QStringLiteral("objects/button"))));
    // setStyle does not take ownership, so the bar becomes the style's parent and deletes it.
    style->setParent(this);
    setStyle(style);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    if (m_document) {
        connect(m_document, &Document::toolbarChanged, this, &VeznaToolbar::constructToolbar);
        connect(m_document, &Document::toolsChanged, this, qOverload<>(&VeznaToolbar::updateCurrentTool));
        // Recording, loading and playing share one slot because each can change both the recording
        // icon and whether the bar may be used.
        connect(m_document, &Document::recordingStateChanged, this, &VeznaToolbar::onSequenceStateChanged);
        connect(m_document, &Document::documentLoaded, this, &VeznaToolbar::onSequenceStateChanged);
        connect(m_document, &Document::playingStateChanged, this, &VeznaToolbar::onSequenceStateChanged);
    }
    if (WindowShell* shell = WindowShell::instance())
        connect(shell->notifier(), &ShellNotifier::languageChanged, this, &VeznaToolbar::onLanguageChanged);
}

void VeznaToolbar::setToolLayout(const ToolLayout* layout)
{
    // The pointer is kept and read again at each rebuild, so the layout must stay alive until
    // another one is set.
    m_layout = layout;
    constructToolbar();
}

const ToolLayout* VeznaToolbar::toolLayout() const
{
    return m_layout;
}

ToolBarAction* VeznaToolbar::toolAction(const QString& name) const
{
    for (QActionGroup* group : m_groups)
        for (QAction* action : group->actions())
            if (!action->isSeparator() && action->objectName() == name)
                return static_cast<ToolBarAction*>(action);
    return nullptr;
}

QAction* VeznaToolbar::itemOf(const VeznaMenu* menu) const
{
    // The const_cast only serves the look-up in a list of non-const pointers. A menu dropped by a
    // rebuild is no longer in the list and gives null.
    return menu && m_menus.contains(const_cast<VeznaMenu*>(menu)) ? menu->menuAction() : nullptr;
}

// Rebuilds the bar from m_layout: drop the old items, create a group and a menu for each layout
// group, load the recording icons, then mark the current tool. With a profile other than the
// creator's, the bar stays as it is.
void VeznaToolbar::constructToolbar()
{
    if (!m_document || m_document->profile() != DOC_PROFILE_CREATOR)
        return;
    // A press still waiting for its timer was aimed at an item that is about to disappear.
    stopLongPress();
    clear();
    // A rebuild may be asked for while one of the old entries is still
    // delivering its trigger: the old groups and menus go once it returns.
    for (VeznaMenu* menu : m_menus) {
        // Deletion is deferred, so an open menu would otherwise stay on the screen until then.
        menu->hide();
        menu->deleteLater();
    }
    // Emptied at once, so that look-ups and refreshes do not reach menus waiting for deletion.
    m_menus.clear();
    for (QActionGroup* group : m_groups)
        group->deleteLater();
    m_groups.clear();
    for (int32_t i = 0; i < tool_layout_group_count(m_layout); ++i) {
        QActionGroup* group = new QActionGroup(this);
        group->setExclusive(true);
        m_groups.append(group);
        for (int32_t j = 0; j < tool_layout_entry_count(m_layout, i); ++j)
            if (const char* name = tool_layout_entry_name(m_layout, i, j))
                addToolAction(group, QString::fromLatin1(name), tool_layout_entry_tool(m_layout, i, j));
        // The menu copies the group's actions when it is made, so the group has to be filled
        // first.
        addMenuWithGroup(group);
    }
    // Read once per build: a refresh follows every tool change.
    m_recordingOn = QPixmap::fromImage(skinImage(QStringLiteral("actions/sequence_recording_action_on")));
    m_recordingOff = QPixmap::fromImage(skinImage(QStringLiteral("actions/sequence_recording_action_off")));
    // Forget the tool marked in the old menus: were it unchanged, the refresh below would return
    // early and leave the new entries unmarked.
    m_currentTool = 0;
    updateCurrentTool(false);
}

void VeznaToolbar::addToolAction(QActionGroup* group, const QString& name, int commandId)
{
    if (name == QLatin1String(kToolLayoutSeparator)) {
        group->addAction(new ToolBarAction(group));
        return;
    }
    QString text = translated(name);
    // A button action whose preset the author completes says so.
    if (commandId < 0 && buttonPresetMode(name) > 0)
        text += QStringLiteral("...");
    ToolBarAction* action = new ToolBarAction(commandId, text, group);
    // The untranslated name is the entry's key: toolAction finds it by this, selectTool receives
    // it, and a language change translates it again.
    action->setObjectName(name);
    group->addAction(action);
    // Set before the menu is built, since addMenuWithGroup shows the first entry's pixmap.
    action->setPixmap(toolPixmap(name));
    if (WindowShell* shell = WindowShell::instance()) {
        const QKeySequence shortcut = shell->settings().shortcuts.value(name);
        if (!shortcut.isEmpty())
            action->setShortcut(shortcut);
    }
    connect(action, &QAction::triggered, this, &VeznaToolbar::onActionTriggered);
    connect(action, &QAction::hovered, this, &VeznaToolbar::onActionHovered);
}

QPixmap VeznaToolbar::toolPixmap(const QString& name) const
{
    return documentToolPixmap(m_document, name);
}

// Tries the document's own resources, then the skin's "actions/" picture, then the document's
// "undef_tool". The result is null when all three are absent or there is no document.
QPixmap documentToolPixmap(const Document* document, const QString& name)
{
    if (!document)
        return QPixmap();
    const ResourceStore store = document->resourceStore();
    QPixmap pixmap = store.pixmap(name);
    if (pixmap.isNull())
        pixmap = QPixmap::fromImage(skinImage(QStringLiteral("actions/") + name));
    if (pixmap.isNull())
        pixmap = store.pixmap(QStringLiteral("undef_tool"));
    return pixmap;
}

void VeznaToolbar::addMenuWithGroup(QActionGroup* group)
{
    VeznaMenu* menu = new VeznaMenu(this);
    m_menus.append(menu);
    connect(menu, &VeznaMenu::leaved, this, qOverload<>(&VeznaToolbar::updateCurrentTool));
    const QList<QAction*> actions = group->actions();
    menu->addActions(actions);
    if (!actions.isEmpty()) {
        ToolBarAction* first = static_cast<ToolBarAction*>(actions.first());
        // Checking the first entry gives the menu a tool to select on a plain click before the
        // user has chosen one from it.
        first->setChecked(true);
        // The id 0 marks the icon as provisional, so a refresh that finds this entry checked under
        // another id shows it properly.
        menu->setShown(0, first->pixmap());
    }
    addMenu(menu);
}

// The id to mark in the menus; the caller makes sure there is a document. An active button tool is
// looked up by name and goes before the document's tool. In edit-buttons mode the pointer gives an
// id that matches no entry, so the menus end up unmarked.
int VeznaToolbar::markedTool() const
{
    DocRecord* core = m_document->record();
    if (m_document->isButtonToolActive())
        return tool_id_from_name(m_document->lastButtonTool().toLatin1().constData());
    const int tool = doc_get_tool(core, nullptr);
    if (m_document->isEditButtonsMode() && tool == TOOL_CMD_POINTER)
        return kNoPaletteTool;
    return tool;
}

void VeznaToolbar::updateCurrentTool()
{
    updateCurrentTool(false);
}

void VeznaToolbar::updateCurrentTool(bool force)
{
    if (!m_document)
        return;
    const int current = markedTool();
    // An unchanged tool needs no work, except for the recording entry, whose icon can change while
    // it stays current.
    if (!force && current == m_currentTool && current != kSequenceRecordingId)
        return;
    m_currentTool = current;
    const QPixmap& recording = doc_get_sequence_record_state(m_document->record()) != 0 ? m_recordingOn : m_recordingOff;
    for (int i = 0; i < m_groups.size() && i < m_menus.size(); ++i) {
        VeznaMenu* menu = m_menus.at(i);
        // Cleared for each menu before its entries are walked; the entry that matches sets it
        // again.
        menu->setHoldsCurrentTool(false);
        for (QAction* entry : m_groups.at(i)->actions()) {
            ToolBarAction* action = static_cast<ToolBarAction*>(entry);
            const int id = action->commandId();
            if (id == kSequenceRecordingId)
                action->setPixmap(recording);
            if (action->isSeparator())
                continue;
            if (id == current) {
                // The exclusive group unchecks the previous entry, so the later entries of this
                // group no longer take the branch below.
                action->setChecked(true);
                menu->setHoldsCurrentTool(true);
                if (menu->shownId() != id)
                    menu->setShown(id, action->pixmap());
            } else if (action->isChecked()
                && (menu->shownId() != id || (force && id == kSequenceRecordingId))) {
                // A menu without the current tool keeps showing its checked entry. A forced
                // refresh shows the recording entry again even under the same id, because its
                // pixmap may just have been replaced.
                menu->setShown(id, action->pixmap());
            }
        }
    }
    update();
}

void VeznaToolbar::onActionHovered()
{
    ToolBarAction* action = qobject_cast<ToolBarAction*>(sender());
    if (!action)
        return;
    // The group's index is also its menu's index. An action of a group already dropped by a
    // rebuild gives -1 and is ignored.
    const int group = m_groups.indexOf(action->actionGroup());
    if (group < 0 || group >= m_menus.size())
        return;
    m_menus.at(group)->setShownIcon(action->pixmap());
    update();
}

void VeznaToolbar::onActionTriggered()
{
    if (QAction* action = qobject_cast<QAction*>(sender()))
        m_document->selectTool(action->objectName(), false);
}

// Serves a click on an item whose menu is not opened: the entry checked in it is selected again. A
// null menu, from a click on empty bar, does nothing.
void VeznaToolbar::selectCheckedTool(const VeznaMenu* menu)
{
    if (!menu)
        return;
    for (QAction* action : menu->actions())
        if (!action->isSeparator() && action->isChecked()) {
            m_document->selectTool(action->objectName(), false);
            return;
        }
}

void VeznaToolbar::onSequenceStateChanged()
{
    // Forced, because the tool itself usually has not changed and a plain refresh would stop
    // before updating the recording icon.
    updateCurrentTool(true);
    DocRecord* core = m_document->record();
    const bool capturing = doc_get_sequence_record_state(core) == kRecordCapturing;
    // Record state 1 with nothing playing leaves the bar usable, though the "on" icon shows; state
    // 2, or a non-zero play state, disables it.
    setEnabled(!capturing && doc_get_sequence_play_state(core) == 0);
}

void VeznaToolbar::onLanguageChanged()
{
    for (QActionGroup* group : m_groups)
        for (QAction* action : group->actions())
            if (!action->isSeparator())
                action->setText(translated(action->objectName()));
}

// ---- Mouse and keys ---------------------------------------------------------------------------

bool VeznaToolbar::isPlainLeft(const QMouseEvent* event)
{
    return event->button() == Qt::LeftButton && event->modifiers() == Qt::NoModifier;
}

int VeznaToolbar::entryCount(const VeznaMenu* menu)
{
    // Separators count too, and a null menu counts 0, so one comparison with 2 covers both empty
    // bar and single-entry items.
    return menu ? menu->actions().size() : 0;
}

VeznaMenu* VeznaToolbar::menuAt(const QPoint& position) const
{
    QAction* item = actionAt(position);
    return item ? qobject_cast<VeznaMenu*>(item->menu()) : nullptr;
}

VeznaMenu* VeznaToolbar::openMenu() const
{
    for (VeznaMenu* menu : m_menus)
        if (menu->isVisible())
            return menu;
    return nullptr;
}

void VeznaToolbar::stopLongPress()
{
    if (m_longPressTimer)
        killTimer(m_longPressTimer);
    // Zero means that no press is waiting, which the timer, move and release handlers test for.
    m_longPressTimer = 0;
}

void VeznaToolbar::mousePressEvent(QMouseEvent* event)
{
    if (!isPlainLeft(event)) {
        event->ignore();
        return;
    }
    VeznaMenu* pressed = menuAt(event->pos());
    // With a menu open, a press closes it and selects the checked tool of the item pressed, rather
    // than opening another menu.
    if (VeznaMenu* open = openMenu()) {
        open->hide();
        selectCheckedTool(pressed);
        return;
    }
    // Nothing to open here; the release selects a single entry, or handles empty bar.
    if (entryCount(pressed) < 2)
        return;
    const QRect item = actionGeometry(pressed->menuAction());
    const QRect corner = item.adjusted(kIconSize, 30, 0, 0);
    // The arrow's corner opens the menu straight away through the base class. A press elsewhere on
    // the item waits: short selects the tool, long opens the menu.
    if (corner.contains(event->pos())) {
        QMenuBar::mousePressEvent(event);
        return;
    }
    stopLongPress();
    m_lastMousePosition = event->pos();
    m_longPressTimer = startTimer(kLongPressMs);
}

void VeznaToolbar::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_longPressTimer || m_longPressTimer == 0) {
        QMenuBar::timerEvent(event);
        return;
    }
    // A QObject timer repeats, so it has to be stopped. The zeroed id also tells the coming
    // release that this was a long press.
    stopLongPress();
    // Moves keep the position current, so the menu that opens is the one under the pointer now,
    // not necessarily the one pressed.
    if (QAction* item = actionAt(m_lastMousePosition))
        setActiveAction(item);
}

void VeznaToolbar::mouseReleaseEvent(QMouseEvent* event)
{
    if (!isPlainLeft(event)) {
        event->ignore();
        return;
    }
    VeznaMenu* released = menuAt(event->pos());
    // A running timer means the button was let go before kLongPressMs. Single-entry items start no
    // timer and are taken here by their count.
    if (m_longPressTimer || (released && entryCount(released) < 2)) {
        stopLongPress();
        selectCheckedTool(released);
        return;
    }
    QMenuBar::mouseReleaseEvent(event);
    // A release on empty bar goes back to the pointer tool.
    if (!actionAt(event->pos()))
        m_document->setPointerTool();
}

void VeznaToolbar::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The second press of a quick pair arrives as a double click; passing it on gives its release
    // a matching press.
    mousePressEvent(event);
}

void VeznaToolbar::mouseMoveEvent(QMouseEvent* event)
{
    m_lastMousePosition = event->pos();
    // The base class must not follow the pointer while a press is undecided, or it could change
    // the active item before the timer does.
    if (m_longPressTimer)
        return;
    // Dragging onto an item with fewer than two entries must not open its menu.
    if ((event->buttons() & Qt::LeftButton) && menuAt(event->pos()) && entryCount(menuAt(event->pos())) < 2)
        return;
    QMenuBar::mouseMoveEvent(event);
}

void VeznaToolbar::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Return selects the active item's checked tool, as a short click does, and does not reach
        // the base class, which would open the menu.
        if (QAction* item = activeAction())
            selectCheckedTool(qobject_cast<VeznaMenu*>(item->menu()));
        return;
    }
    QMenuBar::keyPressEvent(event);
}

// ---- Painting ---------------------------------------------------------------------------------

void VeznaToolbar::initStyleOption(QStyleOptionMenuItem* option, const QAction* action) const
{
    // The base class fills the option first; the bits below are added to its state and its icon is
    // replaced.
    QMenuBar::initStyleOption(option, action);
    const VeznaMenu* menu = qobject_cast<const VeznaMenu*>(action->menu());
    if (!menu)
        return;
    option->icon = menu->shownIcon();
    if (menu->isEnabled())
        option->state |= QStyle::State_Active;
    if (entryCount(menu) > 1)
        option->state |= QStyle::State_DownArrow;
    if (menu->holdsCurrentTool()) {
        option->state |= QStyle::State_On;
        option->checked = true;
    } else if (m_document && m_document->isEditButtonsMode()) {
        // Items not holding the current tool look raised in edit-buttons mode, which
        // drawMenuBarItem shows with the skin's button picture.
        option->state |= QStyle::State_Raised;
    }
}

void VeznaToolbar::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    // Starts as the whole bar and loses each painted item and the border; what remains is filled
    // at the end.
    QRegion emptyArea(rect());
    for (QAction* action : actions()) {
        const QRect item = actionGeometry(action);
        // An item outside the area to repaint stays in emptyArea, which does no harm because the
        // painter is clipped to that area.
        if (item.isEmpty() || !action->isVisible() || !event->rect().intersects(item))
            continue;
        emptyArea -= item;
        QStyleOptionMenuItem option;
        initStyleOption(&option, action);
        option.rect = item;
        painter.setClipRect(item);
        style()->drawControl(QStyle::CE_MenuBarItem, &option, &painter, this);
    }
    if (const int frame = style()->pixelMetric(QStyle::PM_MenuBarPanelWidth, nullptr, this)) {
        // Four strips, each frame wide, along the edges; the region merges them where they meet in
        // the corners. A frame of 0 skips the panel.
        QRegion border;
        border += QRect(0, 0, frame, height());
        border += QRect(width() - frame, 0, frame, height());
        border += QRect(0, 0, width(), frame);
        border += QRect(0, height() - frame, width(), frame);
        painter.setClipRegion(border);
        emptyArea -= border;
        QStyleOptionFrame panel;
        panel.rect = rect();
        panel.palette = palette();
        panel.state = QStyle::State_None;
        panel.lineWidth = frame;
        panel.midLineWidth = 0;
        style()->drawPrimitive(QStyle::PE_PanelMenuBar, &panel, &painter, this);
    }
    // The filling is given the full rectangle, so without this clip it would cover the items and
    // the border.
    painter.setClipRegion(emptyArea);
    QStyleOptionMenuItem empty;
    empty.palette = palette();
    empty.state = QStyle::State_None;
    empty.menuItemType = QStyleOptionMenuItem::EmptyArea;
    empty.checkType = QStyleOptionMenuItem::NotCheckable;
    empty.rect = rect();
    empty.menuRect = rect();
    style()->drawControl(QStyle::CE_MenuBarEmptyArea, &empty, &painter, this);
}
