// The object menu of a real main window: the entries offered for each kind
// of scripted object and profile, in order; decimals 0 refused for a
// point's coordinate; the layers of the page first, then the others; what
// the entries change; a button's cancelled dialog deleting the button; and
// one menu opened by a real right press and release over a button.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QPointer>
#include <QSignalSpy>
#include <QToolButton>
#include <QTest>
#include <QTimer>

#include "window_wait.h"

#include "../app/app_fixture.h"
#include "document/doc_lifecycle.h"
#include "document/doc_record.h"
#include "document/doc_tools.h"
#include "document/doc_zorder.h"
#include "document/layer_ops.h"
#include "document/object_index.h"
#include "document/page_layers.h"
#include "document/page_lists.h"
#include "document/page_ops.h"
#include "kernel/constructors.h"
#include "kernel/figure.h"
#include "kernel/figure_state.h"
#include "kernel/number_constructors.h"
#include "kernel/object.h"
#include "kernel/object_list.h"
#include "kernel/screen.h"
#include "kernel/setters.h"
#include "kernel/frame_constructors.h"
#include "objects/action_kind.h"
#include "objects/button_kind.h"
#include "objects/mcq_kind.h"
#include "ui/models/action_script.h"
#include "ui/panels/action_dialog.h"
#include "ui/view/choose_palette.h"
#include "ui/view/graphic_view.h"
#include "ui/window/document.h"
#include "ui/window/main_window.h"

namespace {

// Tests the object menu against a real MainWindow, with objects built straight through the kernel
// constructors instead of the tools. A test creates an object, enters it in the figure with
// placed(), indexes and selects it with indexObject(), then has the view's fillContextMenu() fill
// a local QMenu whose actions are read or triggered without showing it. The document's index table
// is shared state: calls that take index 0, such as setObjectScript(0, ...), mean the object
// indexed last, so the indexing must come before them.
class ContextMenuTest : public AppFixture {
protected:
    void TearDown() override
    {
        // The windows go before the base fixture is torn down, so that no window outlives the
        // application state that start() set up.
        m_windows.clear();
        AppFixture::TearDown();
    }

    // The window belongs to m_windows, so the returned pointer is borrowed and stays valid until
    // TearDown().
    MainWindow* openWindow()
    {
        start({});
        m_windows.push_back(std::make_unique<MainWindow>(0));
        MainWindow* window = m_windows.back().get();
        // A fixed size and position give the tests that send real mouse events a steady geometry
        // to map world points into.
        window->setFixedSize(900, 700);
        window->move(0, 0);
        window->show();
        QApplication::setActiveWindow(window);
        window->activateWindow();
        // EXPECT and not ASSERT, here and in the other helpers that return a value: a fatal gtest
        // assertion needs a function returning void.
        EXPECT_TRUE(QTest::qWaitForWindowActive(window));
        return window;
    }

    static DocRecord* core(MainWindow* window) { return window->document()->record(); }
    static Figure* figure(MainWindow* window) { return core(window)->figure; }

    // Makes a freshly constructed object a full member of the figure: current layer first, then
    // registration, id and a recompute of the whole list. indexObject() finds objects by id, so an
    // object must pass through here before its menu can be asked for. The same pointer is
    // returned, which lets the calls be nested.
    static FigObject* placed(MainWindow* window, FigObject* obj)
    {
        EXPECT_NE(obj, nullptr);
        obj_add_layer(obj, doc_current_layer(core(window)));
        fig_register_object(obj, figure(window));
        obj_assign_id(figure(window)->objects, obj);
        obj_list_recompute_all(figure(window)->objects, nullptr);
        return obj;
    }

    // Size and script are set before placed(), so its recompute already sees them. No position is
    // given; the tests that click the button aim at the world point (0, 0).
    static FigObject* button(MainWindow* window, const char* script)
    {
        FigObject* b = obj_create_button_icon(figure(window)->objects);
        EXPECT_NE(b, nullptr);
        btn_set_size(3.0, 1.5, b);
        btn_script_set(script, b);
        return placed(window, b);
    }

    // Indexes and selects the object, as the right release does.
    static void indexObject(MainWindow* window, FigObject* obj)
    {
        // The table is filled twice. The first pass gives doc_select_indexed_object() its index 0,
        // and the second makes sure that index 0 still names this object once the selection has
        // changed. A failed ASSERT leaves only this helper, not the test that called it.
        const int32_t id = obj->id;
        doc_deselect_all(core(window));
        ASSERT_GT(doc_index_objects_by_ids(core(window), 1, &id), 0);
        doc_select_indexed_object(core(window), 0);
        ASSERT_GT(doc_index_objects_by_ids(core(window), 1, &id), 0);
    }

    // The menu's entries: a separator as "-", a submenu as its title in
    // brackets, any other entry as its text.
    static std::vector<std::string> entries(const QMenu& menu)
    {
        // The submenu check must come before the plain text, because a submenu is also an action
        // with a text and would otherwise look like an ordinary entry. A number's menu may thus
        // end in "[Decimals]", "-", "[Layer]".
        std::vector<std::string> out;
        for (QAction* action : menu.actions()) {
            if (action->isSeparator())
                out.push_back("-");
            else if (action->menu())
                out.push_back("[" + action->menu()->title().toStdString() + "]");
            else
                out.push_back(action->text().toStdString());
        }
        return out;
    }

    // Indexes the object itself, so a caller need not do so first. The texts are copied out before
    // the local menu goes away.
    static std::vector<std::string> menuFor(MainWindow* window, FigObject* obj)
    {
        indexObject(window, obj);
        QMenu menu;
        window->view()->fillContextMenu(&menu);
        return entries(menu);
    }

    // Compares the bare title, without the brackets that entries() adds. Gives null when no
    // submenu matches, so callers assert on the result; use it only while the menu is alive.
    static QMenu* submenu(const QMenu& menu, const QString& title)
    {
        for (QAction* action : menu.actions())
            if (action->menu() && action->menu()->title() == title)
                return action->menu();
        return nullptr;
    }

    // Owns each window opened by a test; TearDown() empties it.
    std::vector<std::unique_ptr<MainWindow>> m_windows;
};

using Entries = std::vector<std::string>;

// The cases share one window, so objects pile up in the figure from case to case. That does no
// harm to the lists, since indexObject() deselects the previous object before each menu.
TEST_F(ContextMenuTest, EntriesFollowTheScriptFamily)
{
    MainWindow* window = openWindow();
    struct Case {
        const char* name;
        std::function<FigObject*(MainWindow*)> make;
        const char* script;  // given through the document, null for none
        Entries expected;
    };
    auto number = [](MainWindow* w) { return placed(w, obj_create_freenumber(figure(w)->objects, 2.0)); };
    // The condition is built on a number, which has to be placed before it as its parent.
    auto condition = [](MainWindow* w) {
        FigObject* n = placed(w, obj_create_freenumber(figure(w)->objects, 1.0));
        return placed(w, obj_create_action(figure(w)->objects, n));
    };
    // The style is changed on a button that is already placed; the setter must answer 1.
    auto styled = [](FigObject* b, int32_t style) {
        EXPECT_EQ(btn_set_style(b, style), 1);
        return b;
    };
    // The lists differ in three ways. Run entries follow the events of the script: one for a
    // click, two for press and release. "Remove the action" shows for a scripted number but not
    // for a button, even though the button has a script. "[Decimals]" shows for numbers only.
    // Buttons get their script from button(), so their script field is null.
    const std::vector<Case> cases = {
        {"push button", [](MainWindow* w) { return button(w, "onClick(goto_page(next))"); }, nullptr,
            {"Run the click action", "-", "Edit the action...", "-", "Properties...", "-", "[Layer]"}},
        {"number without script", number, nullptr,
            {"New action...", "-", "Properties...", "[Decimals]", "-", "[Layer]"}},
        {"number with script", number, "onClick(goto_page(next))",
            {"Run the click action", "-", "Edit the action...", "Remove the action", "-", "Properties...",
                "[Decimals]", "-", "[Layer]"}},
        {"toggle button", [styled](MainWindow* w) { return styled(button(w, "onDown(play_beep);onUp(play_beep)"), 2); },
            nullptr,
            {"Run the press action", "Run the release action", "-", "Edit the action...", "-", "Properties...", "-",
                "[Layer]"}},
        {"self-releasing button",
            [styled](MainWindow* w) { return styled(button(w, "onDown(play_beep);onUp(play_beep)"), 3); }, nullptr,
            {"Run the press action", "Run the release action", "-", "Edit the action...", "-", "Properties...", "-",
                "[Layer]"}},
        {"condition without script", condition, nullptr, {"New action...", "-", "Properties...", "-", "[Layer]"}},
        {"coordinate system",
            [](MainWindow* w) {
                // The origin is placed first, because the coordinate system is constructed on it.
                FigObject* origin = placed(w, obj_create_freepoint(figure(w)->objects, 0.0, 0.0));
                return placed(w, obj_create_coordsystem_1pt(figure(w)->objects, origin));
            },
            nullptr,
            {"New action...", "-", "Properties...", "Clip to the coordinate system", "-", "[Layer]"}},
        {"point without script",
            [](MainWindow* w) { return placed(w, obj_create_freepoint(figure(w)->objects, 1.0, 1.0)); }, nullptr,
            {"New action...", "-", "Properties...", "-", "[Layer]"}},
    };
    for (const Case& c : cases) {
        FigObject* obj = c.make(window);
        indexObject(window, obj);
        // The event family is read from index 0, so the object has to be indexed by now;
        // ActionScript needs it to hold the script text.
        const int family = window->document()->objectEventKind(0);
        if (c.script) {
            ASSERT_TRUE(window->document()->setObjectScript(0, ActionScript(family, c.script)));
        }
        // Names the case and its family in a failure below; the trace ends with each turn of the
        // loop.
        SCOPED_TRACE(std::string(c.name) + " family " + std::to_string(family));
        // The menu is built after the script is set, with the object indexed afresh. EXPECT lets
        // the remaining cases run when one fails.
        EXPECT_EQ(menuFor(window, obj), c.expected);
    }
}

TEST_F(ContextMenuTest, OutsideTheCreatorOnlyPropertiesAndDirectChangesShow)
{
    MainWindow* window = openWindow();
    FigObject* number = placed(window, obj_create_freenumber(figure(window)->objects, 2.0));
    // Only the id is carried across the profile change; the object is looked up again by it below.
    const int32_t id = number->id;
    indexObject(window, number);
    // The number gets a script first, so that missing run, edit and remove entries can only come
    // from the profile and not from an absent script.
    ASSERT_TRUE(window->document()->setObjectScript(0, ActionScript(0x20, "onClick(goto_page(next))")));
    window->document()->setProfile(2);
    window->document()->dispatchChanges();
    // The view is told of the new profile directly, after the document has dispatched its changes
    // and before the menu is filled.
    window->view()->onProfileChanged();
    number = obj_list_find_by_id(figure(window)->objects, id);
    ASSERT_NE(number, nullptr);
    // The layer submenu is gone, but the separator that stands before it in the creator's menu
    // remains as the last entry.
    EXPECT_EQ(menuFor(window, number), (Entries{"Properties...", "[Decimals]", "-"}));
}

TEST_F(ContextMenuTest, NoDecimalsIsRefusedForAPointsCoordinate)
{
    MainWindow* window = openWindow();
    FigObject* point = placed(window, obj_create_freepoint(figure(window)->objects, 1.5, 2.0));
    // This number is derived from the point, unlike the free number below, which serves as the
    // counterexample.
    FigObject* x = placed(window, obj_create_nb_xcoord(figure(window)->objects, point));
    FigObject* free = placed(window, obj_create_freenumber(figure(window)->objects, 2.0));
    for (auto [obj, enabled] : {std::pair{x, false}, std::pair{free, true}}) {
        indexObject(window, obj);
        QMenu menu;
        window->view()->fillContextMenu(&menu);
        QMenu* decimals = submenu(menu, "Decimals");
        ASSERT_NE(decimals, nullptr);
        // The position of an entry in this submenu is its number of decimals: entry 0 means none,
        // entry 1 means one.
        ASSERT_EQ(decimals->actions().size(), 8);
        EXPECT_EQ(decimals->actions()[0]->isEnabled(), enabled);
        // One decimal stays on offer for both numbers, so the refusal touches entry 0 alone.
        EXPECT_TRUE(decimals->actions()[1]->isEnabled());
    }
}

TEST_F(ContextMenuTest, LayersOfThePageComeFirstThenTheOthers)
{
    MainWindow* window = openWindow();
    DocRecord* doc = core(window);
    // Builds a document with layers both on and off the current page: page 2 gets a layer, then
    // page 1 gets one, and page 1 is left current.
    ASSERT_TRUE(doc_insert_page(doc));
    ASSERT_TRUE(doc_goto_page(doc, 2, 0));
    ASSERT_TRUE(doc_add_page_layer(doc, 0));
    ASSERT_TRUE(doc_goto_page(doc, 1, 0));
    ASSERT_TRUE(doc_add_page_layer(doc, 0));
    window->document()->dispatchChanges();
    const int32_t count = doc_layer_count(doc);
    ASSERT_GE(count, 3);
    FigObject* point = placed(window, obj_create_freepoint(figure(window)->objects, 1.0, 1.0));
    indexObject(window, point);
    QMenu menu;
    window->view()->fillContextMenu(&menu);
    QMenu* layers = submenu(menu, "Layer");
    ASSERT_NE(layers, nullptr);
    const int32_t page = doc_current_page(doc);
    // Sized for the worst case, in which each layer is on this page; only the first "shown" slots
    // are read afterwards.
    std::vector<int32_t> onPage(size_t(count), 0), others;
    int shown = 0;
    for (int32_t p = 1; p <= count; ++p) {
        const int32_t layer = doc_layer_at(doc, p);
        if (page_has_layer(doc, page, layer)) {
            // Positions on a page count from 1 and slots from 0, so the layer at position 1 lands
            // in slot 0. The page's own order decides here, while the other layers keep the order
            // of the document.
            onPage[size_t(page_layer_position(doc, layer) - 1)] = layer;
            ++shown;
        } else {
            others.push_back(layer);
        }
    }
    // Without a layer outside the page, the separator and the second group would go untested.
    ASSERT_FALSE(others.empty());
    std::vector<std::string> expected, got;
    for (int i = 0; i < shown; ++i)
        expected.push_back(std::to_string(onPage[size_t(i)]));
    // With layers 3 and 1 on the page in that order, and layer 2 elsewhere, the expected list
    // reads "3", "1", "-", "2".
    expected.push_back("-");
    for (int32_t layer : others)
        expected.push_back(std::to_string(layer));
    int bold = 0;
    for (QAction* action : layers->actions()) {
        // Layers are compared by the number stored in the action's data, which does not depend on
        // the text shown.
        got.push_back(action->isSeparator() ? "-" : action->data().toString().toStdString());
        // Weight 75 is QFont::Bold in Qt 5. The bold entry marks the current layer, and the count
        // below makes sure that just one entry has it.
        if (!action->isSeparator() && action->font().weight() == 75) {
            ++bold;
            EXPECT_EQ(action->data().toInt(), doc_current_layer(doc));
        }
    }
    EXPECT_EQ(got, expected);
    EXPECT_EQ(bold, 1);
}

TEST_F(ContextMenuTest, EntriesChangeTheObject)
{
    MainWindow* window = openWindow();
    FigObject* number = placed(window, obj_create_freenumber(figure(window)->objects, 2.0));
    const int32_t id = number->id;
    indexObject(window, number);
    ASSERT_TRUE(window->document()->setObjectScript(0, ActionScript(0x20, "onClick(goto_page(next))")));
    // The menu has to be filled after the script is set, or it would offer "New action..." in
    // place of the edit and remove entries looked up below.
    indexObject(window, number);
    QMenu menu;
    window->view()->fillContextMenu(&menu);
    QMenu* decimals = submenu(menu, "Decimals");
    ASSERT_NE(decimals, nullptr);
    // Entry 5 stands for five decimals, as the getter confirms on the selected number.
    decimals->actions()[5]->trigger();
    EXPECT_EQ(doc_get_number_decimals(core(window)), 5);

    // Found by text and not by position, since the positions shift with the script and the kind of
    // object.
    QAction* edit = nullptr;
    QAction* remove = nullptr;
    for (QAction* action : menu.actions()) {
        if (action->text() == "Edit the action...")
            edit = action;
        if (action->text() == "Remove the action")
            remove = action;
    }
    ASSERT_TRUE(edit && remove);
    edit->trigger();
    // The dialog does not block: trigger() returns while it is open, and it is found as a child of
    // the view.
    const auto dialogs = window->view()->findChildren<ActionDialog*>();
    ASSERT_EQ(dialogs.size(), 1);
    EXPECT_EQ(dialogs[0]->objectId(), id);
    EXPECT_TRUE(dialogs[0]->script().toText().contains("goto_page"));
    dialogs[0]->reject();
    EXPECT_NE(obj_list_find_by_id(figure(window)->objects, id), nullptr) << "an edit's cancel deletes nothing";

    remove->trigger();
    // The object must still be found after its action is removed; only its script is gone.
    // Indexing it again also makes index 0 valid for the next line.
    ASSERT_GT(doc_index_objects_by_ids(core(window), 1, &id), 0);
    EXPECT_TRUE(window->document()->objectScript(0).isEmpty());
}

TEST_F(ContextMenuTest, CancellingANewButtonsDialogDeletesTheButton)
{
    MainWindow* window = openWindow();
    // Both buttons have the same script, so only the id can tell which of them was to go.
    FigObject* kept = button(window, "onClick(goto_page(next))");
    FigObject* fresh = button(window, "onClick(goto_page(next))");
    const int32_t keptId = kept->id, freshId = fresh->id;
    // Zero and negative values name no button here, and passing them must leave the kept button
    // alone.
    window->view()->rejectNewButton(0);
    window->view()->rejectNewButton(-3);
    window->view()->rejectNewButton(freshId);
    EXPECT_EQ(obj_list_find_by_id(figure(window)->objects, freshId), nullptr);
    EXPECT_NE(obj_list_find_by_id(figure(window)->objects, keptId), nullptr);
}

TEST_F(ContextMenuTest, ARightPressAndReleaseOverAButtonOpensItsMenu)
{
    MainWindow* window = openWindow();
    FigObject* b = button(window, "onClick(goto_page(next))");
    // Pending changes are dispatched and a frame is drawn at once, so the view is up to date with
    // the new button before the press arrives.
    window->document()->dispatchChanges();
    QApplication::processEvents();
    window->view()->updateGL();
    Vec2 page = {};
    // The target goes through two mappings: from world to page coordinates by the figure, then
    // from page to view pixels by the view. The fractions are cut off for the mouse event.
    ASSERT_TRUE(fig_world_point_to_screen(0.0, 0.0, figure(window), &page));
    const QPointF at = window->view()->pageToView(page.x, page.y);
    const QPoint pixel(int(at.x()), int(at.y()));
    ASSERT_NE(b, nullptr);
    Entries seen;
    QTimer poll;
    // The popup is read and closed from a timer, because the release may not return until the menu
    // is closed. The timer keeps firing, so the menu can open late.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (QMenu* open = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            seen = entries(*open);
            open->close();
        }
    });
    // Started before the press, so that it is already running if the menu takes over the event
    // loop.
    poll.start(20);
    // The events go to the native window handle and not to the widget, which takes them along the
    // same path as real input.
    QTest::mousePress(window->view()->windowHandle(), Qt::RightButton, Qt::NoModifier, pixel);
    QTest::mouseRelease(window->view()->windowHandle(), Qt::RightButton, Qt::NoModifier, pixel, 50);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !seen.empty(); }, 3000));
    EXPECT_EQ(seen, (Entries{"Run the click action", "-", "Edit the action...", "-", "Properties...", "-",
                        "[Layer]"}));
}

}  // namespace

namespace {

// Adds the object-choosing palette to the menu helpers. openPalette() reaches it as a user would,
// through the menu entry of a button whose script refers to an object. Each test then ends or
// leaves the palette in its own way and checks the tool, the active window or the palette's
// lifetime.
class ChoosePaletteTest : public ContextMenuTest {
protected:
    // A button whose script hides a point, and its menu's choose entry
    // triggered: the palette it opened.
    ChoosePalette* openPalette(MainWindow* window)
    {
        // The point is placed first because the script names it by id: a point with id 12 gives
        // "onClick(hide_objects($12))".
        FigObject* point = placed(window, obj_create_freepoint(figure(window)->objects, 2.0, 2.0));
        const std::string script = "onClick(hide_objects($" + std::to_string(point->id) + "))";
        FigObject* b = button(window, script.c_str());
        indexObject(window, b);
        QMenu menu;
        window->view()->fillContextMenu(&menu);
        QAction* choose = nullptr;
        for (QAction* action : menu.actions())
            if (action->text() == "Choose the objects...")
                choose = action;
        EXPECT_NE(choose, nullptr);
        // The helper returns a pointer, so a missing entry is recorded by EXPECT and then answered
        // with null, which the tests assert on.
        if (!choose)
            return nullptr;
        choose->trigger();
        EXPECT_TRUE(window->document()->isChooseToolActive());
        const auto palettes = window->findChildren<ChoosePalette*>();
        EXPECT_EQ(palettes.size(), 1);
        return palettes.isEmpty() ? nullptr : palettes.first();
    }
};

TEST_F(ChoosePaletteTest, ConfirmingEndsTheToolAndClosesThePaletteWithOnePointerSelection)
{
    MainWindow* window = openWindow();
    // A QPointer turns null when the palette is deleted, which is how the test sees that it is
    // gone.
    QPointer<ChoosePalette> palette = openPalette(window);
    ASSERT_TRUE(palette);
    EXPECT_TRUE(QTest::qWaitForWindowExposed(palette));
    // The spy starts after the palette is open, so the change to the choosing tool is not counted.
    QSignalSpy tools(window->document(), &Document::toolsChanged);
    QTest::mouseClick(palette->confirmButton(), Qt::LeftButton);
    EXPECT_FALSE(window->document()->isChooseToolActive());
    // The deletion may come later through the event loop, hence the wait.
    EXPECT_TRUE(QTest::qWaitFor([&] { return palette.isNull(); }, 2000));
    // Confirming ends the tool and also closes the palette; the close must not select the pointer
    // a second time.
    EXPECT_EQ(tools.count(), 1);
}

TEST_F(ChoosePaletteTest, ClosingThePaletteWhileChoosingSelectsThePointer)
{
    MainWindow* window = openWindow();
    QPointer<ChoosePalette> palette = openPalette(window);
    ASSERT_TRUE(palette);
    QSignalSpy tools(window->document(), &Document::toolsChanged);
    // Closing without confirming takes the other way out: the close itself has to end the tool,
    // again with a single change.
    palette->close();
    EXPECT_FALSE(window->document()->isChooseToolActive());
    EXPECT_TRUE(doc_is_pointer_tool(core(window)));
    EXPECT_EQ(tools.count(), 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return palette.isNull(); }, 2000));
}

TEST_F(ChoosePaletteTest, ThePaletteTakesTheActivationWhileThePointerIsOverIt)
{
    MainWindow* window = openWindow();
    QPointer<ChoosePalette> palette = openPalette(window);
    ASSERT_TRUE(palette);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(palette));
    // Starts from a known state, with the main window active, so that the change seen next comes
    // from the Enter event.
    QApplication::setActiveWindow(window);
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == window; }, 2000));
    // Enter and Leave are sent by hand, which makes the test independent of where the real cursor
    // is. Activation is up to the window system, so each change is waited for.
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(palette, &enter);
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == palette; }, 2000));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(palette, &leave);
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == window; }, 2000));
    palette->close();
}

}  // namespace

namespace {

TEST_F(ContextMenuTest, RunAndLayerEntriesReachTheDocument)
{
    MainWindow* window = openWindow();
    DocRecord* doc = core(window);
    // The second page gives goto_page(next) somewhere to go from page 1, and the layer added to
    // page 1 gives the point another layer to move to.
    ASSERT_TRUE(doc_insert_page(doc));
    ASSERT_TRUE(doc_goto_page(doc, 1, 0));
    ASSERT_TRUE(doc_add_page_layer(doc, 0));
    window->document()->dispatchChanges();
    FigObject* b = button(window, "onClick(goto_page(next))");
    FigObject* point = placed(window, obj_create_freepoint(figure(window)->objects, 1.0, 1.0));

    indexObject(window, point);
    const int32_t from = doc_current_layer(doc);
    QMenu layersOwner;
    window->view()->fillContextMenu(&layersOwner);
    QMenu* layers = submenu(layersOwner, "Layer");
    ASSERT_NE(layers, nullptr);
    // A layer of this page: those of other pages are not in its figure.
    QAction* other = nullptr;
    // The page's own layers stand before the separator, so the search stops there and keeps the
    // last one that is not current.
    for (QAction* action : layers->actions()) {
        if (action->isSeparator())
            break;
        if (action->data().toInt() != from)
            other = action;
    }
    ASSERT_NE(other, nullptr);
    // Checked before the move as well, so that the two checks after it prove a change.
    ASSERT_TRUE(doc_selection_on_layer(doc, from));
    other->trigger();
    EXPECT_TRUE(doc_selection_on_layer(doc, other->data().toInt()));
    EXPECT_FALSE(doc_selection_on_layer(doc, from));

    // The selection is still the point, so the button must be indexed before its menu is filled.
    // This part runs last because it leaves page 1.
    indexObject(window, b);
    QMenu menu;
    window->view()->fillContextMenu(&menu);
    ASSERT_FALSE(menu.actions().isEmpty());
    QAction* run = menu.actions().first();
    // The run entry carries its event's name as object name, which identifies it without relying
    // on its text.
    ASSERT_EQ(run->objectName(), "onClick");
    run->trigger();
    EXPECT_TRUE(QTest::qWaitFor([&] { return doc_current_page(doc) == 2; }, 2000));
}

}  // namespace

namespace {

// A double click edits the script of a button already there: cancelling
// that dialog must not delete the button, as it does for one just placed.
TEST_F(ContextMenuTest, DoubleClickingAButtonOpensItsDialogAsAnEdit)
{
    MainWindow* window = openWindow();
    FigObject* b = button(window, "onClick(goto_page(next))");
    const int32_t id = b->id;
    window->document()->setEditButtonsMode(true);
    window->document()->dispatchChanges();
    QApplication::processEvents();
    window->view()->updateGL();
    Vec2 page = {};
    // As in the right click test, the button is expected under the world origin.
    ASSERT_TRUE(fig_world_point_to_screen(0.0, 0.0, figure(window), &page));
    const QPointF at = window->view()->pageToView(page.x, page.y);
    QTest::mouseDClick(window->view()->windowHandle(), Qt::LeftButton, Qt::NoModifier,
        QPoint(int(at.x()), int(at.y())));
    // Declared outside the wait, so that the predicate can hand the dialog it finds to the checks
    // below.
    ActionDialog* dialog = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        const auto dialogs = window->view()->findChildren<ActionDialog*>();
        dialog = dialogs.isEmpty() ? nullptr : dialogs.first();
        return dialog != nullptr;
    }, 2000));
    EXPECT_EQ(dialog->objectId(), id);
    dialog->reject();
    // Gives a deletion queued by the cancel the chance to run before the button is looked up.
    QApplication::processEvents();
    EXPECT_NE(obj_list_find_by_id(figure(window)->objects, id), nullptr);
}

}  // namespace

namespace {

TEST_F(ContextMenuTest, AQuestionOffersItsEditor)
{
    MainWindow* window = openWindow();
    FigObject* q = obj_create_freemcq(figure(window)->objects);
    ASSERT_NE(q, nullptr);
    // The question is filled from text before it is placed, and a return of 1 means the text was
    // accepted. It describes a single choice among four responses, with "b" as the correct one.
    ASSERT_EQ(obj_set_mcq_from_text(q,
                  "config(type=\"single\");question(text=\"Q\");response(text=\"a\");"
                  "response(text=\"b\",correct=\"on\");response(text=\"c\");response(text=\"d\");"),
        1);
    placed(window, q);
    indexObject(window, q);
    QMenu menu;
    window->view()->fillContextMenu(&menu);
    EXPECT_EQ(entries(menu), (Entries{"Edit the question...", "-", "Properties...", "-", "[Layer]"}));
    QAction* edit = menu.actions().front();
    // The question editor opens on the question's text; Cancel keeps it.
    QString shown;
    QTimer answer;
    // This dialog is modal and runs inside trigger(), so a timer has to note its class and reject
    // it from within; otherwise trigger() would not return.
    QObject::connect(&answer, &QTimer::timeout, [&] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            shown = QString::fromLatin1(dialog->metaObject()->className());
            dialog->reject();
        }
    });
    answer.start(20);
    edit->trigger();
    answer.stop();
    // Read straight after trigger() with no wait, since the dialog has already come and gone. The
    // name comes from the meta object, so the dialog's own header is not needed.
    EXPECT_EQ(shown, "QCMDialog");
}

}  // namespace
