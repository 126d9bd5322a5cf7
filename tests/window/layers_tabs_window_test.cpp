// The layer tabs at the window's right edge, driven with mouse events on
// the tabs and their menus on the window's real document. Every press,
// release and menu command leaves no modification open and is at most one
// undo step.
#include <gtest/gtest.h>

#include <QMenu>
#include <QTimer>

#include <functional>

#include "main_window_fixture.h"
#include "window_wait.h"
#include "document/app_context.h"
#include "document/clipboard.h"
#include "document/doc_modify.h"
#include "document/layer_ops.h"
#include "document/page_layers.h"
#include "document/page_lists.h"
#include "kernel/constructors.h"
#include "kernel/history.h"
#include "kernel/object_list.h"
#include "ui/panels/layer_name_edit.h"
#include "ui/panels/layers_tabs.h"
#include "ui/panels/line_edit_with_placeholder_text.h"

namespace {

// Bits within a layer's flags, independent of each other: a click on the eye turns flags 2 into 6,
// and a second click turns them back into 2.
constexpr int kHidden = 4;
constexpr int kLocked = 2;

// Sends mouse events straight to the tab bar and reads most results back from the document record,
// so a bar that only looks right still fails. The record counts layer positions from 1 while the
// bar counts tabs from 0: tab index 1 is the layer at position 2. Mixing the two is the easiest
// mistake to make when adding a test here.
class LayersTabsWindowTest : public MainWindowFixture {
public:
    // A window whose current page shows exactly three layers, the first
    // current.
    LayersTabs* openWithThreeLayers()
    {
        openWindow();
        // The two loops reach three layers from whatever number a new document brings; the second
        // takes layers from the end.
        while (page_layer_count(core()) < 3)
            EXPECT_EQ(doc_add_page_layer(core(), 0), 1);
        while (page_layer_count(core()) > 3)
            EXPECT_EQ(doc_remove_page_layer(core(), page_layer_count(core())), 1);
        page_set_current_layer(core(), 1);
        // The calls above change the record directly; the bar follows once the changes are
        // dispatched.
        m_window->document()->dispatchChanges();
        LayersTabs* tabs = m_window->findChild<LayersTabs*>("layersTabs");
        EXPECT_TRUE(tabs && tabs->isVisible());
        // The window lays the grown bar out before the user reaches it.
        EXPECT_TRUE(waitUntil([tabs] { return tabs->height() >= tabs->sizeHint().height(); }));
        return tabs;
    }
    LayersTabs* tabs() const { return m_window->findChild<LayersTabs*>("layersTabs"); }
    // A point in the middle column of a tab, below pixels under its top edge. The tests use 0 to
    // 21 for the eye, 22 to 44 for the padlock and 60 for the label.
    QPoint at(int index, int below) const
    {
        const QRect tab = tabs()->tabRect(index);
        return QPoint(tab.center().x(), tab.top() + below);
    }
    void send(QEvent::Type type, QPoint point, Qt::MouseButton button)
    {
        // Qt reports the buttons as they are after the event, so a release holds none while a
        // press or a drag move holds its button. A move also names no button of its own, which is
        // why the two arguments are chosen separately.
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
        QMouseEvent event(type, point, tabs()->mapToGlobal(point), type == QEvent::MouseMove ? Qt::NoButton : button,
            held, Qt::NoModifier);
        // Delivered before the call returns, so a test can check the outcome on its next line.
        QApplication::sendEvent(tabs(), &event);
    }
    void click(int index, int below, Qt::MouseButton button = Qt::LeftButton)
    {
        send(QEvent::MouseButtonPress, at(index, below), button);
        send(QEvent::MouseButtonRelease, at(index, below), button);
    }
    // The events a double click brings, in the order the platform sends them.
    void doubleClick(QPoint point)
    {
        send(QEvent::MouseButtonPress, point, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, point, Qt::LeftButton);
        send(QEvent::MouseButtonDblClick, point, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, point, Qt::LeftButton);
    }
    // Runs act; the first menu it opens is handed to onMenu (which may
    // trigger one of its entries) and then closed. Answers whether a menu
    // opened.
    bool withMenu(const std::function<void()>& act, const std::function<void(QMenu*)>& onMenu)
    {
        // A menu that runs its own event loop keeps act from returning, so the timer looks for the
        // popup from within that loop. A menu is caught only while act is still running; if none
        // shows up, act simply returns and the answer is false. The lambda may capture locals by
        // reference because the timer dies with this call.
        bool opened = false;
        QTimer poll;
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            QMenu* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu)
                return;
            // Stopped before onMenu runs: a triggered entry may process events itself, and another
            // tick would then hand the same menu over twice.
            poll.stop();
            opened = true;
            onMenu(menu);
            // Ends the menu's loop, which lets act return.
            menu->close();
        });
        poll.start();
        act();
        return opened;
    }
    // The entry of the layer menu with that object name, run from a right
    // click on the tab.
    void runLayerCommand(int index, const char* action)
    {
        EXPECT_TRUE(withMenu([&] { click(index, 60, Qt::RightButton); },
            [&](QMenu* menu) { menu->findChild<QAction*>(action)->trigger(); }));
    }
    // Length of the undo list. The setup may have left steps there already, so the tests compare
    // it with an earlier count and don't expect a fixed number.
    int undoSteps() const
    {
        int steps = 0;
        for (HistoryNode* node = core()->undo_history->undo; node; node = node->next)
            ++steps;
        return steps;
    }
    // Answers 0 when no layer is current, which can't be taken for a position as those start at 1.
    int currentPosition() const
    {
        for (int p = 1; p <= page_layer_count(core()); ++p)
            if (page_layer_is_current(core(), p))
                return p;
        return 0;
    }
    // The id stays with a layer when it moves, so comparing ids by position shows how the order
    // has changed.
    int32_t layerId(int position) const { return page_layer_at(core(), position); }
};

TEST_F(LayersTabsWindowTest, ThreeLayersShowFourTabsInLayerOrder)
{
    LayersTabs* bar = openWithThreeLayers();
    // Three layers and, at index 3, the tab that adds one.
    ASSERT_EQ(bar->count(), 4);
    for (int p = 1; p <= 3; ++p)
        EXPECT_EQ(bar->tabText(p - 1), m_window->document()->layerLabelAt(p, true));
    // Being disabled, the add tab can't become the current one, yet a press on it still opens its
    // menu, as the add row of the table further down shows.
    EXPECT_FALSE(bar->isTabEnabled(3));
    EXPECT_EQ(bar->currentIndex(), 0);
    // The bar is vertical with the first layer on top, so dragging a tab upwards lowers its
    // position.
    EXPECT_LT(bar->tabRect(0).top(), bar->tabRect(1).top());
}

TEST_F(LayersTabsWindowTest, EyeAndPadlockToggleWithoutChangingTheCurrentLayer)
{
    openWithThreeLayers();
    // The first and last pixel tried in each zone: 21 still belongs to the eye and 22 already to
    // the padlock, so a border moved by one pixel fails.
    const struct {
        int below;
        int bit;
    } zones[] = { { 0, kHidden }, { 21, kHidden }, { 22, kLocked }, { 44, kLocked } };
    for (const auto& zone : zones) {
        SCOPED_TRACE(zone.below);
        const uint32_t before = page_get_layer_flags(core(), 2);
        click(1, zone.below);
        // The xor asks for exactly this one bit to change; a click that also touched another flag
        // would fail.
        EXPECT_EQ(page_get_layer_flags(core(), 2), before ^ uint32_t(zone.bit));
        EXPECT_EQ(currentPosition(), 1);
        click(1, zone.below);
        EXPECT_EQ(page_get_layer_flags(core(), 2), before);
    }
    // A double click on the eye toggles at the press and again at the
    // double click: the layer ends as it was.
    doubleClick(at(2, 5));
    EXPECT_EQ(page_get_layer_flags(core(), 3) & kHidden, 0u);
    EXPECT_EQ(doc_modification_open(core()), 0);
}

TEST_F(LayersTabsWindowTest, PressOnALabelSelectsAShownLayerOnly)
{
    openWithThreeLayers();
    click(2, 60);
    EXPECT_EQ(currentPosition(), 3);
    EXPECT_EQ(tabs()->currentIndex(), 2);
    // Hides layer 2 through its eye. The press on its label afterwards must leave position 3
    // current, since a hidden layer can't be chosen.
    click(1, 5);
    ASSERT_TRUE(page_get_layer_flags(core(), 2) & kHidden);
    click(1, 60);
    EXPECT_EQ(currentPosition(), 3);
}

TEST_F(LayersTabsWindowTest, DragSwapsAndGoesOnAndItsReleaseOpensNoMenu)
{
    openWithThreeLayers();
    // Ids are noted before the drag because positions are what it changes.
    const int32_t first = layerId(1), second = layerId(2), third = layerId(3);
    const int undo = undoSteps();
    QPoint point = at(2, 60);
    send(QEvent::MouseButtonPress, point, Qt::RightButton);
    // Not quite the neighbour's height: nothing moves yet.
    point.ry() -= tabs()->tabRect(1).height();
    send(QEvent::MouseMove, point, Qt::RightButton);
    EXPECT_EQ(layerId(3), third);
    // One pixel more than the neighbour's height makes the swap. With a neighbour 80 pixels high,
    // 80 leaves the order alone and 81 turns first, second, third into first, third, second.
    point.ry() -= 1;
    send(QEvent::MouseMove, point, Qt::RightButton);
    EXPECT_EQ(layerId(2), third);
    EXPECT_EQ(layerId(3), second);
    // The drag goes on from the new place.
    point.ry() -= tabs()->tabRect(0).height() + 1;
    // The distance is measured anew from the last swap, so another full height and one pixel is
    // needed; the order becomes third, first, second.
    send(QEvent::MouseMove, point, Qt::RightButton);
    EXPECT_EQ(layerId(1), third);
    EXPECT_EQ(layerId(2), first);
    // A right release on a label otherwise brings the layer menu, so no menu here means that the
    // drag has used the release up.
    EXPECT_FALSE(withMenu([&] { send(QEvent::MouseButtonRelease, at(0, 60), Qt::RightButton); }, [](QMenu*) {}));
    EXPECT_EQ(doc_modification_open(core()), 0);
    // Both swaps belong to one press and release, and so to one step.
    EXPECT_EQ(undoSteps(), undo + 1);
    // The dragged layer is the current one now: the layer that was current at the start has moved
    // to position 2.
    EXPECT_EQ(currentPosition(), 1);
}

TEST_F(LayersTabsWindowTest, LayerMenuTextsAndStates)
{
    openWithThreeLayers();
    // The clipboard is reached through the application's context, not the document, so a layer
    // left there would enable the paste entry checked below.
    ASSERT_FALSE(ctx_clipboard_has_layer(ctx_get()));
    const auto entry = [](QMenu* menu, const char* name) { return menu->findChild<QAction*>(name); };
    // One layer on the page: nothing to remove, nothing to move, nothing
    // to paste.
    while (page_layer_count(core()) > 1)
        doc_remove_page_layer(core(), page_layer_count(core()));
    m_window->document()->dispatchChanges();
    // The remaining layer and the add tab.
    ASSERT_EQ(tabs()->count(), 2);
    EXPECT_TRUE(withMenu([&] { click(0, 60, Qt::RightButton); }, [&](QMenu* menu) {
        EXPECT_FALSE(entry(menu, "layerRemoveAction")->isEnabled());
        EXPECT_EQ(entry(menu, "layerRemoveAction")->text(), WindowShell::text("layer_delete"));
        EXPECT_EQ(entry(menu, "layerPasteAction")->text(), WindowShell::text("edit_paste_menu"));
        EXPECT_FALSE(entry(menu, "layerPasteAction")->isEnabled());
        for (const char* move : { "layerMoveTopAction", "layerMoveUpAction", "layerMoveDownAction", "layerMoveBottomAction" })
            EXPECT_FALSE(entry(menu, move)->isEnabled()) << move;
        EXPECT_FALSE(entry(menu, "layerSharedAction")->isChecked());
    }));

    // The layer shared on a second page reads "unshare", is ticked and
    // cannot be unshared there; a copied layer can be pasted by name.
    doc_add_page_layer(core(), 0);
    // Kept as an id because the same layer may stand at another position on the second page.
    const int32_t shared = layerId(2);
    ASSERT_TRUE(page_set_layer_shared(core(), 2, 1));
    m_window->document()->insertPage();
    // The document's own layer order and the page's are separate countings; the id is turned into
    // a document position here and into a page position below.
    ASSERT_TRUE(doc_add_existing_layer(core(), doc_layer_position(core(), shared), page_layer_count(core())));
    m_window->document()->dispatchChanges();
    // From a position counted from 1 to a tab index counted from 0; the copy below adds the 1
    // again.
    const int index = page_layer_position(core(), shared) - 1;
    ASSERT_TRUE(doc_copy_layer(core(), index + 1));
    EXPECT_TRUE(withMenu([&] { click(index, 60, Qt::RightButton); }, [&](QMenu* menu) {
        EXPECT_EQ(entry(menu, "layerRemoveAction")->text(), WindowShell::text("layer_unshare"));
        EXPECT_TRUE(entry(menu, "layerRemoveAction")->isEnabled());
        EXPECT_TRUE(entry(menu, "layerSharedAction")->isChecked());
        EXPECT_FALSE(entry(menu, "layerSharedAction")->isEnabled());
        EXPECT_TRUE(entry(menu, "layerPasteAction")->isEnabled());
        EXPECT_EQ(entry(menu, "layerPasteAction")->text(),
            WindowShell::text("layer_paste_tab").arg(QString::fromUtf8(ctx_clipboard_layer_name(ctx_get()))));
        // The shared layer was added behind the new page's own, so it is last there and can only
        // go up.
        EXPECT_TRUE(entry(menu, "layerMoveUpAction")->isEnabled());
        EXPECT_FALSE(entry(menu, "layerMoveDownAction")->isEnabled());
    }));
    EXPECT_EQ(doc_modification_open(core()), 0);
}

TEST_F(LayersTabsWindowTest, NamesKeepAmpersandsAndLessThanSigns)
{
    openWithThreeLayers();
    doubleClick(at(1, 60));
    LayerNameEdit* editor = m_window->findChild<LayerNameEdit*>("layerNameEdit");
    ASSERT_NE(editor, nullptr);
    // The editor is a sibling of the bar, not its child, so it has to be looked for from the
    // window.
    EXPECT_EQ(editor->parentWidget(), tabs()->parentWidget());
    editor->setText(QStringLiteral("a<b & c"));
    QTest::keyClick(editor, Qt::Key_Return);
    // The record keeps the name escaped, with the less-than sign and the ampersand written as
    // entities, while the user types them plainly.
    EXPECT_STREQ(page_layer_name(core(), 2), "a&lt;b &amp; c");
    // Qt takes a single ampersand in a tab's text for a shortcut mark, so it is doubled to be
    // drawn as one.
    EXPECT_EQ(tabs()->tabText(1), QStringLiteral("a<b && c"));
    // The editor may go only once events are processed. Without this wait the next search by name
    // could find the old editor and not the new one.
    EXPECT_TRUE(waitUntil([&] { return !m_window->findChild<LayerNameEdit*>("layerNameEdit"); }));

    // An empty name renames nothing; Escape leaves the name.
    for (const bool escape : { false, true }) {
        doubleClick(at(1, 60));
        editor = m_window->findChild<LayerNameEdit*>("layerNameEdit");
        ASSERT_NE(editor, nullptr);
        editor->setText(escape ? QStringLiteral("other") : QString());
        QTest::keyClick(editor, escape ? Qt::Key_Escape : Qt::Key_Return);
        EXPECT_TRUE(waitUntil([&] { return !m_window->findChild<LayerNameEdit*>("layerNameEdit"); }));
        EXPECT_STREQ(page_layer_name(core(), 2), "a&lt;b &amp; c");
    }
    EXPECT_EQ(doc_modification_open(core()), 0);
}

// Each row acts through the tabs; afterwards no modification is open and
// the history holds at most one more step, which undo takes back.
TEST_F(LayersTabsWindowTest, EveryPressReleaseAndCommandIsOneClosedStep)
{
    openWithThreeLayers();
    // The rows run in turn on one document and their effects stay, so their order matters: "paste"
    // needs the layer taken by "copy", and the add row needs the page still to have three layers.
    // In steps, a number of 0 or more is the exact count of new undo steps, and -1 accepts none or
    // one.
    const struct {
        const char* name;
        std::function<void(LayersTabsWindowTest*)> act;
        int steps;
    } rows[] = {
        { "click label", [](LayersTabsWindowTest* t) { t->click(2, 60); }, -1 },
        { "toggle hidden", [](LayersTabsWindowTest* t) { t->click(1, 5); }, 1 },
        { "toggle locked", [](LayersTabsWindowTest* t) { t->click(1, 30); }, 1 },
        { "click add tab", [](LayersTabsWindowTest* t) {
             // Index 3 is the add tab only while the page has three layers; the second entry of
             // its menu is the one triggered.
             t->withMenu([t] { t->click(3, 10); }, [](QMenu* menu) { menu->actions().at(1)->trigger(); });
         }, 1 },
        { "copy", [](LayersTabsWindowTest* t) { t->runLayerCommand(0, "layerCopyAction"); }, 0 },
        { "paste", [](LayersTabsWindowTest* t) { t->runLayerCommand(0, "layerPasteAction"); }, 1 },
        { "share", [](LayersTabsWindowTest* t) { t->runLayerCommand(0, "layerSharedAction"); }, 1 },
        { "move down", [](LayersTabsWindowTest* t) { t->runLayerCommand(0, "layerMoveDownAction"); }, 1 },
        { "move bottom", [](LayersTabsWindowTest* t) { t->runLayerCommand(0, "layerMoveBottomAction"); }, 1 },
        { "move top", [](LayersTabsWindowTest* t) { t->runLayerCommand(2, "layerMoveTopAction"); }, 1 },
        { "move up", [](LayersTabsWindowTest* t) { t->runLayerCommand(2, "layerMoveUpAction"); }, 1 },
        { "remove", [](LayersTabsWindowTest* t) { t->runLayerCommand(1, "layerRemoveAction"); }, 1 },
        { "menu closed", [](LayersTabsWindowTest* t) { t->withMenu([t] { t->click(0, 60, Qt::RightButton); }, [](QMenu*) {}); }, 0 },
        { "drag off the tabs", [](LayersTabsWindowTest* t) {
             t->send(QEvent::MouseButtonPress, t->at(0, 60), Qt::LeftButton);
             // One pixel past the neighbour's height below the press at 60, just enough for one
             // swap.
             t->send(QEvent::MouseMove, t->at(0, 61 + t->tabs()->tabRect(1).height()), Qt::LeftButton);
             // Let go outside the bar, where the swap must still be closed as one step.
             t->send(QEvent::MouseButtonRelease, QPoint(-50, -50), Qt::LeftButton);
         }, 1 },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const int before = undoSteps();
        const QByteArray text = documentText(core());
        row.act(this);
        EXPECT_EQ(doc_modification_open(core()), 0);
        const int added = undoSteps() - before;
        if (row.steps >= 0)
            EXPECT_EQ(added, row.steps);
        else
            EXPECT_LE(added, 1);
        // A later edit of its own is a step of its own.
        EXPECT_TRUE(page_change_layer_flags(core(), 1, kLocked, !(page_get_layer_flags(core(), 1) & kLocked), 1));
        // Had the row left its modification open, this edit could have joined the row's step and
        // the count would be one short.
        EXPECT_EQ(undoSteps(), before + added + 1);
        // Takes back the extra edit, then undoes and redoes the row's own step if it made one. The
        // history is again as long as the row left it, and its effect is there for the next row.
        m_window->document()->undo();
        if (added == 1) {
            m_window->document()->undo();
            m_window->document()->redo();
        }
    }
}

TEST_F(LayersTabsWindowTest, RemovingALayerOfAThousandObjectsIsOneStep)
{
    openWithThreeLayers();
    // New points go to the current layer, so this is the layer that tab index 1 removes below.
    page_set_current_layer(core(), 2);
    m_window->document()->dispatchChanges();
    const int before = figure()->objects->count;
    // A grid of 40 columns by 25 rows in whole numbers: x runs from -20 to 19 and y from -12 to
    // 12, so the last point, i = 999, lies at (19, 12).
    for (int i = 0; i < 1000; ++i)
        enter(obj_create_freepoint(figure()->objects, i % 40 - 20, i / 40 - 12));
    ASSERT_EQ(figure()->objects->count, before + 1000);
    // Counted after the points are in, so that only the removal can add to it.
    const int steps = undoSteps();
    runLayerCommand(1, "layerRemoveAction");
    EXPECT_EQ(page_layer_count(core()), 2);
    EXPECT_EQ(figure()->objects->count, before);
    EXPECT_EQ(undoSteps(), steps + 1);
    // One undo must bring back the layer together with its thousand objects.
    m_window->document()->undo();
    EXPECT_EQ(page_layer_count(core()), 3);
    EXPECT_EQ(figure()->objects->count, before + 1000);
    EXPECT_EQ(tabs()->count(), 4);
}

TEST_F(LayersTabsWindowTest, PlaceholderLineEditShowsItsHintOnlyWhileEmpty)
{
    openWindow();
    QWidget host;
    LineEditWithPlaceholderText* given = new LineEditWithPlaceholderText(&host);
    given->setText(QStringLiteral("typed"));
    given->setPlaceholderText(QStringLiteral("hint"));
    EXPECT_EQ(given->text(), QStringLiteral("typed"));
    EXPECT_FALSE(given->font().italic());

    LineEditWithPlaceholderText* empty = new LineEditWithPlaceholderText(&host);
    // The hint has 11 characters, so the limit of 3 must be lifted while it is shown, or it would
    // be cut short.
    empty->setMaxLength(3);
    empty->setText(QString());
    empty->setPlaceholderText(QStringLiteral("a long hint"));
    EXPECT_EQ(empty->text(), QString());
    // The hint is real text in the base class's field, which the qualified call reads; the class's
    // own text() answers empty in its place.
    EXPECT_EQ(empty->QLineEdit::text(), QStringLiteral("a long hint"));
    EXPECT_TRUE(empty->font().italic());
    EXPECT_EQ(empty->palette().color(QPalette::Active, QPalette::Text), QColor(Qt::gray));

    // Focus clears the field and gives the user's limit back.
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    // A widget gets the keyboard focus only in an active window.
    QApplication::setActiveWindow(&host);
    empty->setFocus();
    EXPECT_TRUE(waitUntil([&] { return empty->hasFocus(); }));
    EXPECT_EQ(empty->QLineEdit::text(), QString());
    EXPECT_FALSE(empty->font().italic());
    EXPECT_EQ(empty->maxLength(), 3);
    // Left empty, the hint comes back.
    Q_EMIT empty->editingFinished();
    EXPECT_EQ(empty->QLineEdit::text(), QStringLiteral("a long hint"));
    EXPECT_EQ(empty->text(), QString());
}

} // namespace
