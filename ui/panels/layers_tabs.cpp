/*
 * Shows the current page's layers as a vertical bar of tabs, followed by one tab for adding
 * layers. The record in the document holds the state: mouse and menu handlers change it and
 * dispatch the changes, and onLayersModified rereads it when profileChanged arrives. A tab's index
 * is the layer's position less one. A press on a layer tab opens a modification that its release
 * closes, so a drag or a menu action falls inside it. Menu actions and renaming work on
 * m_editedTab, which must be set first.
 */
#include "ui/panels/layers_tabs.h"

#include <QAction>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <vector>

#include "document/vkd_doc.h"
#include "ui/models/text_escapes.h"
#include "ui/panels/layer_name_edit.h"
#include "ui/window/document.h"
#include "ui/window/image_operations.h"
#include "ui/window/window_shell.h"

namespace {

// These bits are tested in the layer flags and passed to page_change_layer_flags, so they must
// agree with the record's own.
constexpr uint32_t kHiddenBit = 4;
constexpr uint32_t kLockedBit = 2;
// The eye covers the top 22 pixels of a tab, the padlock the next 23.
constexpr int kEyeBottom = 22;
constexpr int kPadlockBottom = 45;

QString escapeAmpersands(QString text)
{
    // Qt takes a single "&" as a mnemonic mark and draws "&&" as one character, so "A&B" has to be
    // passed as "A&&B".
    return text.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

// A label as a tab or a menu shows it: entities back to characters, and no
// character taken for a keyboard mnemonic.
QString shownLabel(QString label)
{
    return escapeAmpersands(unescapeEntities(label));
}

// A bar of east shape draws its tabs turned a quarter clockwise, icons included; turning the
// picture the other way first makes it appear upright.
QImage turned(const QImage& image)
{
    QTransform turn;
    turn.rotate(-90);
    return image.transformed(turn);
}

QAction* newAction(const char* name, QObject* parent)
{
    QAction* action = new QAction(parent);
    action->setObjectName(QString::fromLatin1(name));
    return action;
}

} // namespace

LayersTabs::LayersTabs(Document* document, QWidget* parent)
    : QTabBar(parent)
    , m_document(document)
{
    setObjectName(QStringLiteral("layersTabs"));
    setUsesScrollButtons(true);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setShape(QTabBar::TriangularEast);
    setDrawBase(false);
    setIconSize(QSize(40, 20));
    // This tab stays last for the life of the bar: layer tabs are inserted and removed at index 0,
    // and isLayerTab depends on it.
    addTab(QStringLiteral("+"));
    setTabEnabled(0, false);

    const QImage eyes[2] = { turned(QImage(QStringLiteral(":/resources/bitmaps/eye_open.png"))),
        turned(QImage(QStringLiteral(":/resources/bitmaps/eye_closed.png"))) };
    const QImage locks[2] = { QImage(QStringLiteral(":/resources/bitmaps/lock_off.png")),
        QImage(QStringLiteral(":/resources/bitmaps/lock_on.png")) };
    for (int hidden = 0; hidden < 2; ++hidden)
        for (int locked = 0; locked < 2; ++locked) {
            const QImage lock = turned(locks[locked].scaled(45, 45, Qt::IgnoreAspectRatio, Qt::FastTransformation));
            // Index 0 is visible and unlocked, 1 locked, 2 hidden, 3 both. onLayersModified
            // computes the same number from the flags.
            m_statePictures[hidden * 2 + locked] = QPixmap::fromImage(joinImages(eyes[hidden], lock, 1));
        }

    m_globalCopyAction = newAction("layerGlobalCopyAction", this);
    m_globalCopyAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
    // Added to the bar itself, so the shortcut works without the menu. It copies the current
    // layer, while the menu's copy takes the tab that was clicked.
    addAction(m_globalCopyAction);
    connect(m_globalCopyAction, &QAction::triggered, this, &LayersTabs::onGlobalCopyLayer);

    m_layerMenu = new QMenu(this);
    m_layerMenu->setObjectName(QStringLiteral("layerMenu"));
    m_copyAction = newAction("layerCopyAction", m_layerMenu);
    m_copyAction->setShortcut(m_globalCopyAction->shortcut());
    m_pasteAction = newAction("layerPasteAction", m_layerMenu);
    m_renameAction = newAction("layerRenameAction", m_layerMenu);
    m_removeAction = newAction("layerRemoveAction", m_layerMenu);
    m_sharedAction = newAction("layerSharedAction", m_layerMenu);
    m_sharedAction->setCheckable(true);
    m_moveTopAction = newAction("layerMoveTopAction", m_layerMenu);
    m_moveUpAction = newAction("layerMoveUpAction", m_layerMenu);
    m_moveDownAction = newAction("layerMoveDownAction", m_layerMenu);
    m_moveBottomAction = newAction("layerMoveBottomAction", m_layerMenu);
    m_layerMenu->addActions({ m_copyAction, m_pasteAction, m_renameAction, m_removeAction });
    m_layerMenu->addSeparator();
    m_layerMenu->addAction(m_sharedAction);
    m_layerMenu->addSeparator();
    m_layerMenu->addActions({ m_moveTopAction, m_moveUpAction, m_moveDownAction, m_moveBottomAction });
    connect(m_removeAction, &QAction::triggered, this, &LayersTabs::onRemoveLayer);
    connect(m_copyAction, &QAction::triggered, this, &LayersTabs::onCopyLayer);
    connect(m_pasteAction, &QAction::triggered, this, &LayersTabs::onPasteLayer);
    connect(m_sharedAction, &QAction::triggered, this, &LayersTabs::onSharedStateChanged);
    connect(m_renameAction, &QAction::triggered, this, &LayersTabs::onRenameLayer);
    connect(m_moveUpAction, &QAction::triggered, this, &LayersTabs::onMoveLayerUp);
    connect(m_moveDownAction, &QAction::triggered, this, &LayersTabs::onMoveLayerDown);
    connect(m_moveTopAction, &QAction::triggered, this, &LayersTabs::onMoveLayerTop);
    connect(m_moveBottomAction, &QAction::triggered, this, &LayersTabs::onMoveLayerBottom);

    onLanguageChanged();
    if (WindowShell* app = WindowShell::instance())
        connect(app->notifier(), &ShellNotifier::languageChanged, this, &LayersTabs::onLanguageChanged);
    connect(m_document, &Document::profileChanged, this, &LayersTabs::onLayersModified);
    onLayersModified();
}

// The remove and paste entries are not set here, because their text depends on the layer and the
// clipboard; prepareLayerMenu writes it at each opening.
void LayersTabs::onLanguageChanged()
{
    m_copyAction->setText(WindowShell::text("layer_copy_tab"));
    m_sharedAction->setText(WindowShell::text("layer_share"));
    m_renameAction->setText(WindowShell::text("layer_rename_tab"));
    m_moveUpAction->setText(WindowShell::text("layer_move_up_tab"));
    m_moveDownAction->setText(WindowShell::text("layer_move_down_tab"));
    m_moveTopAction->setText(WindowShell::text("layer_move_top_tab"));
    m_moveBottomAction->setText(WindowShell::text("layer_move_bottom_tab"));
    setTabText(count() - 1, escapeAmpersands(WindowShell::text("layer_add_tab")));
}

bool LayersTabs::isLayerTab(int index) const
{
    // With 3 layers there are 4 tabs: 0 to 2 pass, while 3, the add tab, and -1 from tabAt do not.
    return index >= 0 && index < count() - 1;
}

int LayersTabs::layerTabAt(const QPoint& at) const
{
    const int index = tabAt(at);
    return isLayerTab(index) ? index : -1;
}

// Takes the result of a change to the record, so that one which altered nothing causes no
// dispatch.
void LayersTabs::dispatchIf(bool changed)
{
    if (changed)
        m_document->dispatchChanges();
}

void LayersTabs::endPressModification()
{
    // The flag is set when the record accepted the opening, so begin and end stay paired and a
    // second call does nothing.
    if (!m_pressModificationOpen)
        return;
    m_pressModificationOpen = false;
    doc_end_modification(m_document->record());
}

// The tabs are brought in line with the page rather than made again: a
// page turn between pages of alike layers then changes nothing drawn.
void LayersTabs::onLayersModified()
{
    DocRecord* core = m_document->record();
    const int layers = page_layer_count(core);
    // Which tab goes does not matter, since the loop below rewrites icon, text and colour of those
    // that stay.
    while (count() - 1 > layers)
        removeTab(0);
    while (count() - 1 < layers)
        insertTab(0, QString());
    // When no layer of the page is current, the add tab becomes the current one; toggleLayerHidden
    // reads that as "no current layer".
    int current = count() - 1;
    for (int position = 1; position <= layers; ++position) {
        const int index = position - 1;
        const uint32_t flags = page_get_layer_flags(core, position);
        const bool hidden = (flags & kHiddenBit) != 0;
        // Flags 6 mean hidden and locked and give state 3; flags 4 give state 2.
        const int state = (hidden ? 2 : 0) + ((flags & kLockedBit) ? 1 : 0);
        // The tab data remembers which picture is shown. A new tab has none, so it differs from
        // every state and gets its icon.
        if (tabData(index) != QVariant(state)) {
            setTabIcon(index, QIcon(m_statePictures[state]));
            setTabData(index, state);
        }
        const QString text = shownLabel(m_document->layerLabelAt(position, true));
        if (tabText(index) != text)
            setTabText(index, text);
        // Left invalid for a visible, unshared layer, which gives the tab its default text colour.
        // Shared layers are red when several pages use them, otherwise green, and half transparent
        // when hidden.
        QColor colour;
        if (page_layer_is_shared(core, position)) {
            colour = layer_used_by_several_pages(core, position) ? QColor(255, 0, 0) : QColor(0, 128, 0);
            colour.setAlpha(hidden ? 128 : 255);
        } else if (hidden) {
            colour = Qt::darkGray;
        }
        if (tabTextColor(index) != colour)
            setTabTextColor(index, colour);
        if (page_layer_is_current(core, position))
            current = index;
    }
    if (currentIndex() != current)
        setCurrentIndex(current);
}

// ---- Mouse ----------------------------------------------------------------------------------

void LayersTabs::mousePressEvent(QMouseEvent* event)
{
    // QTabBar's own handler is not called, so a press does not select a tab by itself: the record
    // changes first and the bar follows. Both tab indexes are cleared so that a press off the
    // layers leaves no stale target.
    m_draggedTab = -1;
    m_editedTab = -1;
    m_pressPosition = event->pos();
    const int index = layerTabAt(event->pos());
    if (index < 0)
        return;
    // A press whose release never came (the tabs hidden meanwhile) ends
    // its bracket here rather than leave it to swallow this one's step.
    endPressModification();
    m_moved = false;
    m_draggedTab = index;
    DocRecord* core = m_document->record();
    // Opened before anything is changed, so that a toggle below and the moves of a following drag
    // belong to the same modification.
    m_pressModificationOpen = doc_begin_modification(core, 1) != 0;
    // Measured from the top of the tab: with the tab at 100, a press at 130 gives 30, which is
    // past the eye and on the padlock.
    const int below = event->pos().y() - tabRect(index).top();
    if (event->button() == Qt::LeftButton && below < kPadlockBottom) {
        if (below < kEyeBottom)
            toggleLayerHidden(index + 1);
        else
            toggleLayerLocked(index + 1);
        return;
    }
    // A hidden layer is not made current by a press. Right presses come here too, so the menu
    // usually opens on the current layer.
    if (index != currentIndex() && !(page_get_layer_flags(core, index + 1) & kHiddenBit))
        dispatchIf(page_set_current_layer(core, index + 1) != 0);
}

void LayersTabs::toggleLayerHidden(int position)
{
    DocRecord* core = m_document->record();
    const bool hidden = (page_get_layer_flags(core, position) & kHiddenBit) != 0;
    dispatchIf(page_change_layer_flags(core, position, kHiddenBit, !hidden, 1));
    // Showing a layer while none is current makes it current. The flags are read again, so a
    // change the record refused selects nothing.
    if (currentIndex() == count() - 1 && !(page_get_layer_flags(core, position) & kHiddenBit))
        dispatchIf(page_set_current_layer(core, position) != 0);
}

void LayersTabs::toggleLayerLocked(int position)
{
    DocRecord* core = m_document->record();
    // Unlike the hidden state, a change of the lock leaves the current layer alone.
    const bool locked = (page_get_layer_flags(core, position) & kLockedBit) != 0;
    dispatchIf(page_change_layer_flags(core, position, kLockedBit, !locked, 1));
}

void LayersTabs::mouseMoveEvent(QMouseEvent* event)
{
    if (m_draggedTab < 0)
        return;
    const int dy = event->pos().y() - m_pressPosition.y();
    if (dy != 25) {
        m_moved = true;
        setCursor(Qt::SizeVerCursor);
    }
    int target = -1;
    // The drag moves by one neighbour at a time, once the pointer has gone farther than that
    // neighbour is high: for a height of 120, a move of 120 does nothing and 121 swaps the two.
    if (dy < 0) {
        if (m_draggedTab > 0 && -dy > tabRect(m_draggedTab - 1).height())
            target = m_draggedTab - 1;
    } else if (isLayerTab(m_draggedTab + 1) && dy > tabRect(m_draggedTab + 1).height()) {
        target = m_draggedTab + 1;
    }
    // Also rejects -1, the value when no neighbour has been passed.
    if (isLayerTab(target)) {
        dispatchIf(page_move_layer(m_document->record(), m_draggedTab + 1, target + 1) != 0);
        m_draggedTab = target;
        // The distance starts again from here; without this the next small move would swap once
        // more.
        m_pressPosition = event->pos();
    }
    QTabBar::mouseMoveEvent(event);
}

void LayersTabs::mouseReleaseEvent(QMouseEvent* event)
{
    const int index = layerTabAt(event->pos());
    if (m_moved) {
        // The modification ends before the layer is selected, so that the selection is not part of
        // the move. A release off the layer tabs selects nothing, and no menu opens after a drag.
        endPressModification();
        if (index >= 0)
            dispatchIf(page_set_current_layer(m_document->record(), index + 1) != 0);
        m_draggedTab = -1;
        m_moved = false;
        setCursor(Qt::ArrowCursor);
        return;
    }
    if (index >= 0 && event->button() == Qt::RightButton) {
        // Set before the menu is prepared, since both its entries and their slots read it.
        m_editedTab = index;
        prepareLayerMenu();
        // exec returns when the menu has closed, so the slot of the chosen entry has run before
        // the modification is closed below.
        m_layerMenu->exec(event->globalPos());
    } else if (tabAt(event->pos()) == count() - 1) {
        runAddMenu(event->globalPos());
    }
    endPressModification();
}

void LayersTabs::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Qt delivers the second press of a quick pair as a double click and not as a press. The eye
    // and the padlock therefore act here too, so that two quick clicks toggle twice; lower down it
    // starts a rename.
    const int index = layerTabAt(event->pos());
    if (index < 0)
        return;
    const int below = event->pos().y() - tabRect(index).top();
    if (below < kEyeBottom) {
        toggleLayerHidden(index + 1);
    } else if (below < kPadlockBottom) {
        toggleLayerLocked(index + 1);
    } else {
        m_editedTab = index;
        onRenameLayer();
    }
}

void LayersTabs::paintEvent(QPaintEvent* event)
{
    QTabBar::paintEvent(event);
    // With no selectable layer the position is expected to fail the test below, and no strip is
    // drawn.
    const int position = page_first_selectable_layer(m_document->record());
    if (!isLayerTab(position - 1))
        return;
    QPainter painter(this);
    // Painted after the tabs and half transparent, so the label shows through. It starts 50 pixels
    // down, clear of the eye and the padlock.
    painter.fillRect(tabRect(position - 1).adjusted(2, 50, -4, -8), QColor(255, 255, 0, 96));
}

// ---- Menus ----------------------------------------------------------------------------------

void LayersTabs::prepareLayerMenu()
{
    DocRecord* core = m_document->record();
    const int position = m_editedTab + 1;
    const bool several = layer_used_by_several_pages(core, position);
    // The same entry serves both cases; for a layer that several pages use, the text speaks of
    // unsharing instead of deleting.
    m_removeAction->setText(WindowShell::text(several ? "layer_unshare" : "layer_delete"));
    // A page keeps at least one layer, so the entry is disabled on the last one.
    m_removeAction->setEnabled(page_layer_count(core) >= 2);
    AppContext* context = ctx_get();
    if (ctx_clipboard_has_layer(context)) {
        QString name = QString::fromUtf8(ctx_clipboard_layer_name(context));
        // Square brackets mark a screen layer, as in the add menu.
        if (ctx_clipboard_layer_on_screen(context))
            name = QLatin1Char('[') + name + QLatin1Char(']');
        m_pasteAction->setText(WindowShell::text("layer_paste_tab").arg(shownLabel(name)));
        m_pasteAction->setEnabled(true);
    } else {
        m_pasteAction->setText(WindowShell::text("edit_paste_menu"));
        m_pasteAction->setEnabled(false);
    }
    const bool shared = page_layer_is_shared(core, position) != 0;
    m_sharedAction->setChecked(shared);
    // Sharing cannot be switched off while several pages use the layer.
    m_sharedAction->setEnabled(!(shared && several));
    m_moveUpAction->setEnabled(m_editedTab > 0);
    m_moveTopAction->setEnabled(m_editedTab > 0);
    m_moveDownAction->setEnabled(isLayerTab(m_editedTab + 1));
    m_moveBottomAction->setEnabled(isLayerTab(m_editedTab + 1));
}

void LayersTabs::runAddMenu(const QPoint& at)
{
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("layerAddMenu"));
    menu.addAction(QLatin1Char('[') + escapeAmpersands(WindowShell::text("layer_foreground_new_tab")) + QLatin1Char(']'),
        this, &LayersTabs::onAddNewScreenLayer);
    menu.addAction(escapeAmpersands(WindowShell::text("layer_new_tab")), this, &LayersTabs::onAddNewLayer);
    DocRecord* core = m_document->record();
    const int page = doc_current_page(core);
    std::vector<std::pair<QString, int>> shared;
    // Lists the shared layers that this page does not have yet.
    for (int number = 1; number <= doc_layer_count(core); ++number)
        if (doc_layer_is_shared(core, number) && !page_has_layer(core, page, doc_layer_at(core, number)))
            shared.emplace_back(shownLabel(m_document->layerLabel(number, true)), number);
    // Sorted by the text shown; layers with equal names keep their document order.
    std::stable_sort(shared.begin(), shared.end(),
        [](const std::pair<QString, int>& a, const std::pair<QString, int>& b) { return a.first < b.first; });
    if (!shared.empty())
        menu.addSeparator();
    for (const auto& entry : shared) {
        QAction* action = menu.addAction(entry.first, this, &LayersTabs::onExistingLayerAdded);
        // Sorting loses the layer's number in the document, so each entry carries it for
        // onExistingLayerAdded.
        action->setData(entry.second);
    }
    menu.exec(at);
}

void LayersTabs::onAddNewLayer()
{
    doc_add_page_layer(m_document->record(), 0);
    m_document->dispatchChanges();
}

void LayersTabs::onAddNewScreenLayer()
{
    doc_add_page_layer(m_document->record(), 1);
    m_document->dispatchChanges();
}

void LayersTabs::onExistingLayerAdded()
{
    // The number is read from the menu entry that sent the signal; a direct call has no sender and
    // adds nothing.
    const QAction* entry = qobject_cast<QAction*>(sender());
    if (!entry)
        return;
    DocRecord* core = m_document->record();
    dispatchIf(doc_add_existing_layer(core, entry->data().toInt(), page_layer_count(core)));
}

void LayersTabs::onRemoveLayer()
{
    doc_remove_page_layer(m_document->record(), m_editedTab + 1);
    m_document->dispatchChanges();
}

void LayersTabs::onGlobalCopyLayer()
{
    // Does nothing while the add tab is current, that is, when the page has no current layer.
    if (isLayerTab(currentIndex()))
        doc_copy_layer(m_document->record(), currentIndex() + 1);
}

void LayersTabs::onCopyLayer()
{
    doc_copy_layer(m_document->record(), m_editedTab + 1);
}

void LayersTabs::onPasteLayer()
{
    dispatchIf(doc_paste(m_document->record(), m_editedTab + 1));
}

void LayersTabs::onSharedStateChanged(bool shared)
{
    // triggered passes the state after the click, so shared is the wanted value and not the old
    // one.
    dispatchIf(page_set_layer_shared(m_document->record(), m_editedTab + 1, shared ? 1 : 0));
}

// The press that opened the menu closes the bracket once its release ends.
void LayersTabs::moveEditedLayer(int to)
{
    dispatchIf(page_move_layer(m_document->record(), m_editedTab + 1, to) != 0);
}

void LayersTabs::onMoveLayerUp()
{
    // An index equals the position of the tab above it: tab 2 is position 3 and moves to position
    // 2.
    if (m_editedTab > 0)
        moveEditedLayer(m_editedTab);
}

void LayersTabs::onMoveLayerDown()
{
    // Two more than the index is the position below: tab 2, at position 3, moves to position 4.
    if (isLayerTab(m_editedTab + 1))
        moveEditedLayer(m_editedTab + 2);
}

void LayersTabs::onMoveLayerTop()
{
    if (m_editedTab > 0)
        moveEditedLayer(1);
}

void LayersTabs::onMoveLayerBottom()
{
    // Positions start at 1, so the layer count is the last position.
    if (isLayerTab(m_editedTab + 1))
        moveEditedLayer(page_layer_count(m_document->record()));
}

// ---- Rename ---------------------------------------------------------------------------------

void LayersTabs::onRenameLayer()
{
    // m_editedTab comes from the menu's release or from a double click; an index that is no layer
    // tab starts nothing.
    if (!isLayerTab(m_editedTab))
        return;
    const QRect tab = tabRect(m_editedTab);
    startLayerRename(m_editedTab);
    const QSize wanted = m_nameEditor->sizeHint();
    const int width = parentWidget() ? parentWidget()->width() : this->width();
    // Set against the parent's right edge and centred on the tab's height: a tab at 100, 120 high,
    // with an editor 20 high puts it at 150.
    m_nameEditor->move(tab.left() + width - wanted.width(), int(tab.top() + 0.5 * (tab.height() - wanted.height())));
}

void LayersTabs::startLayerRename(int index)
{
    QString name = m_document->layerLabelAt(index + 1, false);
    // The label is stored with entities, so it is decoded for editing and onValidateEdition
    // encodes it again. The editor is a child of the bar's parent and can reach beyond the narrow
    // bar.
    m_nameEditor = new LayerNameEdit(unescapeEntities(name), parentWidget());
    m_nameEditor->show();
    m_nameEditor->selectAll();
    m_editing = true;
    connect(m_nameEditor, &LayerNameEdit::returnPressed, this, &LayersTabs::onValidateEdition);
    connect(m_nameEditor, &QObject::destroyed, this, &LayersTabs::onCloseEdition);
}

void LayersTabs::onValidateEdition()
{
    // close deletes the editor later, not at once, so m_editing keeps a further returnPressed from
    // renaming again.
    if (m_nameEditor && m_editing && m_editedTab >= 0) {
        QString name = m_nameEditor->text();
        // An empty text leaves the old name and still closes the editor.
        if (!name.isEmpty())
            m_document->renameLayer(m_editedTab + 1, escapeHtml(name));
        m_nameEditor->close();
    }
    m_editedTab = -1;
    m_editing = false;
}

void LayersTabs::onCloseEdition()
{
    // Reached when the editor is destroyed, so a rename cancelled with Escape also resets the
    // state.
    m_editedTab = -1;
    m_editing = false;
}
