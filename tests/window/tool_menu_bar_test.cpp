// The construction tool bar of a real creator's window: one item per palette
// group with its own icon, a click or a long press (its timer delivered by
// the test, not waited for) or the item's corner to choose a tool, the marks
// of the current tool, the edit-buttons bar, the capture lock and the
// greyed icon of a disabled item.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include <QApplication>
#include <QPainter>
#include <QSet>
#include <QSignalSpy>
#include <QStyleOptionMenuItem>
#include <QTest>
#include <QTimerEvent>

#include "../app/app_fixture.h"
#include "document/doc_record.h"
#include "document/doc_modify.h"
#include "document/doc_tools.h"
#include "document/tool_layout.h"
#include "document/tool_table.h"
#include "kernel/figure.h"
#include "kernel/object.h"
#include "kernel/object_list.h"
#include "kernel/tool_commands.h"
#include "kernel/util.h"
#include "tools/tool_record.h"
#include "ui/view/graphic_view.h"
#include "ui/window/document.h"
#include "ui/window/main_window.h"
#include "ui/window/resource_store.h"
#include "ui/window/tool_menu_bar.h"
#include "ui/window/window_shell.h"

namespace {

// The tests open a creator's window, send mouse and key events to its tool bar or its page view,
// and check the effect in two places: the marks on the bar's items and the current tool kept in
// the document's record. The fixture owns the window, so `openWindow()` comes before the helpers
// that read the document. Menus are found by the tool they hold, and the point pressed inside an
// item decides whether it selects or opens. Icons are compared by their pixel bytes, so two
// pictures count as one when they look the same, wherever they were loaded from.
QByteArray pixelsOf(const QPixmap& pixmap)
{
    // One fixed format makes the bytes of pixmaps from different sources comparable. At four bytes
    // a pixel the rows need no padding, so no undefined bytes enter the comparison. The returned
    // array is a copy and outlives the local image; a null pixmap gives an empty array.
    const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    return QByteArray(reinterpret_cast<const char*>(image.constBits()), int(image.sizeInBytes()));
}

// Every entry name of a layout, separators left out.
QStringList layoutNames(const ToolLayout* layout)
{
    // Group order, then entry order within the group. A name that stands in two places is listed
    // twice, which callers comparing this list with a set of icons rely on.
    QStringList names;
    for (int32_t i = 0; i < tool_layout_group_count(layout); ++i)
        for (int32_t j = 0; j < tool_layout_entry_count(layout, i); ++j) {
            const QString name = QString::fromLatin1(tool_layout_entry_name(layout, i, j));
            if (name != QLatin1String(kToolLayoutSeparator))
                names << name;
        }
    return names;
}

// A click of the toolkit's test mouse on the view's own native window,
// after a move there, as a pointer gives them.
void clickView(QWidget* view, QPoint at)
{
    // The position is in the view's own coordinates. The view needs a native window by now,
    // because `windowHandle()` is null without one.
    QTest::mouseMove(view->windowHandle(), at);
    QTest::mousePress(view->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseRelease(view->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
}

int toolId(const char* name)
{
    return tool_id_from_name(name);
}

// Holds one window for a test. `m_window` is null until `openWindow()` has run, and `document()`,
// `objectCount()` and `currentTool()` all go through it.
class ToolMenuBarTest : public AppFixture {
protected:
    void TearDown() override
    {
        // The window goes first, because it was built on the running application the base fixture
        // set up. Pointers to its bars, menus and document end here.
        m_window.reset();
        AppFixture::TearDown();
    }

    // A shown, active creator's window and its construction tool bar.
    VeznaToolbar* openWindow()
    {
        // The application must be started before the window is made, since the window's options
        // are read from `m_app`.
        start({ "?mode=creator" });
        m_window = std::make_unique<MainWindow>(m_app->windowOptions());
        // A fixed size keeps the layout, and with it the pixel positions the tests click, the same
        // in every run.
        m_window->setFixedSize(1100, 760);
        m_window->move(0, 0);
        m_window->show();
        QApplication::setActiveWindow(m_window.get());
        m_window->activateWindow();
        // A loaded machine may take its time to hand over the focus.
        EXPECT_TRUE(QTest::qWaitForWindowActive(m_window.get(), 30000));
        // The window holds a second bar of the same class, `buttonsToolMenuBar`, so the lookup
        // needs the object name and not just the type.
        VeznaToolbar* bar = m_window->findChild<VeznaToolbar*>(QStringLiteral("toolMenuBar"));
        EXPECT_NE(bar, nullptr);
        return bar;
    }

    Document* document() const { return m_window->document(); }
    // The objects of the figure, without the previews a tool holds.
    int objectCount() const
    {
        // A tool may keep preview objects in the same linked list while it waits for its next
        // click. They count as 0, so the result holds finished objects only.
        int n = 0;
        for (FigObject* obj = document()->record()->figure->objects->first; obj; obj = obj->next)
            n += tool_object_is_provisional(obj) ? 0 : 1;
        return n;
    }
    int currentTool() const { return doc_get_tool(document()->record(), nullptr); }

    // The menu holding the named tool's entry.
    static VeznaMenu* menuOf(VeznaToolbar* bar, const char* name)
    {
        // An unknown name gives a null action, which matches no menu, so the result is null and
        // not a wrong menu. Menus are compared by action pointer, not by name.
        ToolBarAction* action = bar->toolAction(QLatin1String(name));
        for (VeznaMenu* menu : bar->menus())
            if (action && menu->actions().contains(action))
                return menu;
        return nullptr;
    }
    // A menu has no place in the bar itself; the geometry belongs to the action that stands for it
    // there.
    static QRect itemRect(VeznaToolbar* bar, VeznaMenu* menu) { return bar->actionGeometry(bar->itemOf(menu)); }
    // A point of the item outside its lower-right corner zone, and one inside.
    static QPoint iconPoint(VeznaToolbar* bar, VeznaMenu* menu) { return itemRect(bar, menu).topLeft() + QPoint(12, 12); }
    // `bottomRight()` is the last pixel inside the rectangle, so the point stays within the item:
    // for one of 52 by 48 at the origin it is (51, 47), and the point becomes (49, 45), while the
    // icon point is (12, 12).
    static QPoint cornerPoint(VeznaToolbar* bar, VeznaMenu* menu) { return itemRect(bar, menu).bottomRight() - QPoint(2, 2); }

    // What the bar's 400 ms timer does when it fires.
    static void fireLongPress(VeznaToolbar* bar)
    {
        // A press on an item's icon must have started the timer; 0 stands for none running. A
        // failed assertion leaves this helper only, and the calling test goes on.
        ASSERT_NE(bar->longPressTimer(), 0);
        // The event carries the id the bar holds at this moment. `sendEvent` delivers it before
        // returning, so the caller can check the menu on its next line.
        QTimerEvent event(bar->longPressTimer());
        QApplication::sendEvent(bar, &event);
    }

    // Chooses the named tool from its item's menu, opened by the corner.
    static void chooseFromMenu(VeznaToolbar* bar, const char* name)
    {
        VeznaMenu* menu = menuOf(bar, name);
        ASSERT_NE(menu, nullptr);
        // The corner opens the menu on the press itself, with no long press to wait for. The
        // release comes once the menu is on screen, so that the bar is not left with a held
        // button.
        QTest::mousePress(bar, Qt::LeftButton, Qt::NoModifier, cornerPoint(bar, menu));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
        QTest::mouseRelease(bar, Qt::LeftButton, Qt::NoModifier, cornerPoint(bar, menu));
        ToolBarAction* action = bar->toolAction(QLatin1String(name));
        // The entry's rectangle is in the menu's own coordinates, so the click goes to the menu
        // and not to the bar.
        QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(action).center());
        // Polled, not checked once, so that a menu closing slightly after the click still counts.
        QTRY_VERIFY(!menu->isVisible());
    }

    std::unique_ptr<MainWindow> m_window;
};

// Checks that items, menus and palette groups are equal in number, then looks at every entry of
// every menu, not just the tool each item shows.
TEST_F(ToolMenuBarTest, CreatorWindowShowsOneItemPerPaletteGroupEachWithItsOwnIcon)
{
    VeznaToolbar* bar = openWindow();
    ASSERT_EQ(bar->actions().size(), tool_layout_group_count(tool_layout_tools()));
    ASSERT_EQ(bar->menus().size(), bar->actions().size());
    // The placeholder picture is compared separately, because a single tool showing it would still
    // be unique and pass the count of distinct icons. It must not be empty, or differing from it
    // would prove nothing.
    const QByteArray undefined = pixelsOf(ResourceStore().pixmap(QStringLiteral("undef_tool")));
    ASSERT_FALSE(undefined.isEmpty());
    QSet<QByteArray> icons;
    int entries = 0;
    for (VeznaMenu* menu : bar->menus()) {
        EXPECT_TRUE(bar->itemOf(menu)->isVisible());
        EXPECT_FALSE(itemRect(bar, menu).isEmpty());
        EXPECT_FALSE(menu->shownIcon().isNull());
        for (QAction* entry : menu->actions()) {
            if (entry->isSeparator())
                continue;
            // The cast has no run-time check: it relies on every entry that is not a separator
            // being a `ToolBarAction`.
            ToolBarAction* action = static_cast<ToolBarAction*>(entry);
            const QByteArray pixels = pixelsOf(action->pixmap());
            EXPECT_FALSE(pixels.isEmpty()) << action->objectName().toStdString();
            EXPECT_NE(pixels, undefined) << action->objectName().toStdString();
            icons.insert(pixels);
            ++entries;
        }
    }
    // Equal pictures collapse in the set: three entries of which two look alike give a set of 2
    // against a count of 3.
    EXPECT_EQ(icons.size(), entries) << "two tools share an icon";
    // The pointer is current and its item holds it.
    EXPECT_EQ(bar->currentTool(), int(TOOL_CMD_POINTER));
    EXPECT_TRUE(menuOf(bar, "pointer_tool")->holdsCurrentTool());
    EXPECT_TRUE(bar->toolAction(QStringLiteral("pointer_tool"))->isChecked());
}

TEST_F(ToolMenuBarTest, EveryNameOfBothLayoutsHasItsIconAndAnEnglishText)
{
    // Only the started application and its window are needed here, so the returned bar is dropped.
    openWindow();
    const QStringList names = layoutNames(tool_layout_tools()) + layoutNames(tool_layout_actions());
    // Guards the loop below, which would pass without checking anything if the layouts came out
    // empty.
    ASSERT_GT(names.size(), 100);
    WindowShell* shell = WindowShell::instance();
    QSet<QByteArray> icons;
    for (const QString& name : names) {
        const QImage icon = shell->image(QStringLiteral("actions/") + name);
        EXPECT_EQ(icon.size(), QSize(40, 40)) << name.toStdString();
        icons.insert(pixelsOf(QPixmap::fromImage(icon)));
        const QString text = WindowShell::text(name.toLatin1().constData());
        EXPECT_FALSE(text.isEmpty()) << name.toStdString();
        // A text equal to its own key is taken as a missing translation.
        EXPECT_NE(text, name) << name.toStdString() << " has no English text";
    }
    // The names are a list and the icons a set, so this also requires that no name occurs twice
    // across the two layouts: a repeated name would add two to one side and one to the other.
    EXPECT_EQ(icons.size(), names.size()) << "two names share an icon";
    // The two state pictures have names of their own and are checked for size apart from the set
    // of distinct icons.
    for (const char* state : { "actions/sequence_recording_action_on", "actions/sequence_recording_action_off" })
        EXPECT_EQ(shell->image(QLatin1String(state)).size(), QSize(40, 40)) << state;
}

// Tried as a new user would: the segment tool picked from its item's menu
// builds a segment with two clicks on the page, Ctrl+Z takes it back and
// the pointer's item gives the pointer back.
TEST_F(ToolMenuBarTest, SegmentChosenFromTheBarIsBuiltByTwoClicksAndUndoneByCtrlZ)
{
    VeznaToolbar* bar = openWindow();
    GraphicView* view = m_window->view();
    // Later counts are relative to this one, so the test does not depend on what a new document
    // already contains.
    const int before = objectCount();
    chooseFromMenu(bar, "segment_tool");
    ASSERT_EQ(currentTool(), toolId("segment_tool"));

    // The points lie symmetrically about the view's centre, so `middle` falls on the segment. With
    // a width of 801 the centre is 400, the ends are 280 and 520, and their mean is 400 again.
    const QPoint a(view->width() / 2 - 120, view->height() / 2 - 60);
    const QPoint b(view->width() / 2 + 120, view->height() / 2 + 60);
    const QPoint middle = (a + b) / 2;
    view->updateGL();
    // Taken before the first click, as the reference for the same pixel later on.
    const QImage empty = view->grabFrameBuffer();
    clickView(view, a);
    clickView(view, b);
    EXPECT_EQ(objectCount(), before + 3) << "two points and their segment";
    view->updateGL();
    const QImage built = view->grabFrameBuffer();
    EXPECT_NE(built.pixel(middle), empty.pixel(middle)) << "the frame shows the segment between the clicks";
    // The first check accepts any change; this one also requires the pixel to have become darker.
    EXPECT_LT(qGray(built.pixel(middle)), qGray(empty.pixel(middle)));

    VeznaMenu* menu = menuOf(bar, "segment_tool");
    ToolBarAction* segment = bar->toolAction(QStringLiteral("segment_tool"));
    EXPECT_EQ(currentTool(), toolId("segment_tool"));
    EXPECT_TRUE(segment->isChecked());
    EXPECT_TRUE(menu->holdsCurrentTool());
    // The item takes over the icon of the tool chosen from its menu, so the two pictures must be
    // identical byte for byte.
    EXPECT_EQ(pixelsOf(menu->shownIcon().pixmap(40)), pixelsOf(segment->pixmap()));

    view->setFocus();
    QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
    // The count falls from `before + 3` to `before` in one undo, so both clicks belong to the same
    // step.
    EXPECT_EQ(objectCount(), before) << "one Ctrl+Z takes the whole construction back";

    // Press and release follow each other with no timer event between them, so this is a short
    // click and selects the tool the item shows.
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, iconPoint(bar, menuOf(bar, "pointer_tool")));
    EXPECT_EQ(currentTool(), int(TOOL_CMD_POINTER));
    EXPECT_TRUE(menuOf(bar, "pointer_tool")->holdsCurrentTool());
    EXPECT_FALSE(menu->holdsCurrentTool());
}

// The circle tool is chosen and marked the same way; what it builds comes
// with the circle tools' own work.
TEST_F(ToolMenuBarTest, CircleChosenFromTheBarIsCurrentAndShownChecked)
{
    VeznaToolbar* bar = openWindow();
    chooseFromMenu(bar, "circle_and_compass_tool");
    EXPECT_EQ(currentTool(), toolId("circle_and_compass_tool"));
    VeznaMenu* menu = menuOf(bar, "circle_and_compass_tool");
    ToolBarAction* circle = bar->toolAction(QStringLiteral("circle_and_compass_tool"));
    EXPECT_TRUE(circle->isChecked());
    EXPECT_TRUE(menu->holdsCurrentTool());
    // The chosen tool also becomes the one its item shows, which a later short click on that item
    // would select.
    EXPECT_EQ(menu->shownId(), toolId("circle_and_compass_tool"));
    EXPECT_EQ(pixelsOf(menu->shownIcon().pixmap(40)), pixelsOf(circle->pixmap()));
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, iconPoint(bar, menuOf(bar, "pointer_tool")));
    EXPECT_EQ(currentTool(), int(TOOL_CMD_POINTER));
}

TEST_F(ToolMenuBarTest, OutsideTheCreatorProfileARebuildLeavesTheBarAsItIs)
{
    VeznaToolbar* bar = openWindow();
    document()->setEditorProfile();
    ASSERT_EQ(document()->profile(), int(DOC_PROFILE_EDITOR));
    // A snapshot of the action pointers. Comparing it later requires the very same objects, so a
    // rebuild that made equal-looking items would still be noticed.
    const QList<QAction*> items = bar->actions();
    ASSERT_FALSE(items.isEmpty());
    // A different layout is set before the signal, so that a rebuild would show in the bar. The
    // group count at the end is still that of the tools layout.
    bar->setToolLayout(tool_layout_actions());
    Q_EMIT document()->toolbarChanged();
    EXPECT_EQ(bar->actions(), items);
    EXPECT_EQ(bar->menus().size(), tool_layout_group_count(tool_layout_tools()));
}

TEST_F(ToolMenuBarTest, OneToolItemSelectsOnPressAndReleaseWithoutAMenuAndFreeSpaceGivesThePointer)
{
    openWindow();
    const char* const names[] = { "segment_tool" };
    // The caller owns the built layout. The bar lives in the inner block, so it is destroyed
    // before the layout is freed at the end.
    ToolLayout* layout = tool_layout_build(names, 1);
    {
        VeznaToolbar bar(document(), nullptr);
        bar.setToolLayout(layout);
        bar.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
        ASSERT_EQ(bar.menus().size(), 1);
        VeznaMenu* menu = bar.menus().first();
        EXPECT_FALSE(itemRect(&bar, menu).isEmpty());
        // Neither the icon nor the corner opens anything.
        for (QPoint at : { iconPoint(&bar, menu), cornerPoint(&bar, menu) }) {
            QTest::mousePress(&bar, Qt::LeftButton, Qt::NoModifier, at);
            EXPECT_EQ(bar.longPressTimer(), 0);
            EXPECT_FALSE(menu->isVisible());
            QTest::mouseRelease(&bar, Qt::LeftButton, Qt::NoModifier, at);
            EXPECT_FALSE(menu->isVisible());
            EXPECT_EQ(currentTool(), toolId("segment_tool"));
            // Back to the pointer after each round; otherwise the second point would find the
            // segment tool already current and its check would prove nothing.
            document()->setPointerTool();
        }
        // Return selects the active item's tool.
        bar.setActiveAction(bar.itemOf(menu));
        QTest::keyClick(&bar, Qt::Key_Return);
        EXPECT_EQ(currentTool(), toolId("segment_tool"));
        menu->hide();
        // A click on the bar's free space gives the pointer back.
        bar.resize(itemRect(&bar, menu).width() + 100, bar.height());
        // The bar is widened by 100 pixels beyond the item and the point lies 10 from its right
        // edge: an item 52 wide gives a bar of 152 and x = 142. The assertion below confirms that
        // no item is there.
        const QPoint free(bar.width() - 10, bar.height() / 2);
        ASSERT_EQ(bar.actionAt(free), nullptr);
        QTest::mouseClick(&bar, Qt::LeftButton, Qt::NoModifier, free);
        EXPECT_EQ(currentTool(), int(TOOL_CMD_POINTER));
    }
    tool_layout_free(&layout);
}

TEST_F(ToolMenuBarTest, ReleaseBeforeTheLongPressSelectsTheShownToolAndAfterItTheMenuIsOpen)
{
    VeznaToolbar* bar = openWindow();
    VeznaMenu* menu = menuOf(bar, "segment_tool");
    ASSERT_NE(menu, nullptr);
    // A group with a single tool starts no timer and opens no menu, so the long press needs at
    // least two entries.
    ASSERT_GE(menu->actions().size(), 2);
    // The item shows its group's first tool until another is chosen.
    const char* shown = "point_tool";
    ASSERT_EQ(menu, menuOf(bar, shown));

    QTest::mousePress(bar, Qt::LeftButton, Qt::NoModifier, iconPoint(bar, menu));
    // The timer starts on the press, and the release both stops it and selects. Nothing is
    // selected by the press alone in this path.
    EXPECT_NE(bar->longPressTimer(), 0);
    QTest::mouseRelease(bar, Qt::LeftButton, Qt::NoModifier, iconPoint(bar, menu));
    EXPECT_EQ(bar->longPressTimer(), 0);
    EXPECT_FALSE(menu->isVisible());
    EXPECT_EQ(currentTool(), toolId(shown));
    EXPECT_TRUE(menu->holdsCurrentTool());

    // With the pointer current again, a selection made by the second release would show.
    document()->setPointerTool();
    QTest::mousePress(bar, Qt::LeftButton, Qt::NoModifier, iconPoint(bar, menu));
    fireLongPress(bar);
    EXPECT_EQ(bar->longPressTimer(), 0);
    EXPECT_TRUE(menu->isVisible());
    // Once the long press has opened the menu, the release that ends it neither closes the menu
    // nor selects: the pointer is still the current tool.
    QTest::mouseRelease(bar, Qt::LeftButton, Qt::NoModifier, iconPoint(bar, menu));
    EXPECT_TRUE(menu->isVisible());
    EXPECT_EQ(currentTool(), int(TOOL_CMD_POINTER));
    menu->hide();
}

TEST_F(ToolMenuBarTest, PressInTheCornerZoneOpensTheMenuAtOnce)
{
    VeznaToolbar* bar = openWindow();
    VeznaMenu* menu = menuOf(bar, "circle_and_compass_tool");
    ASSERT_NE(menu, nullptr);
    QTest::mousePress(bar, Qt::LeftButton, Qt::NoModifier, cornerPoint(bar, menu));
    // The corner bypasses the timer altogether, so no later expiry can act on a menu that is
    // already open.
    EXPECT_EQ(bar->longPressTimer(), 0);
    EXPECT_TRUE(menu->isVisible());
    // A press on an item while a menu is open closes it and selects the
    // item's shown tool.
    VeznaMenu* pointer = menuOf(bar, "pointer_tool");
    QTest::mousePress(bar, Qt::LeftButton, Qt::NoModifier, iconPoint(bar, pointer));
    EXPECT_FALSE(menu->isVisible());
    EXPECT_EQ(currentTool(), int(TOOL_CMD_POINTER));
}

TEST_F(ToolMenuBarTest, ToolChosenFromAMenuStaysCheckedWhenChosenAgain)
{
    VeznaToolbar* bar = openWindow();
    VeznaMenu* menu = menuOf(bar, "segment_tool");
    ToolBarAction* segment = bar->toolAction(QStringLiteral("segment_tool"));
    // Triggering a checkable action normally flips its check, so choosing the same tool twice
    // could clear it. The second round requires the mark to stay.
    for (int round = 0; round < 2; ++round) {
        chooseFromMenu(bar, "segment_tool");
        EXPECT_EQ(currentTool(), toolId("segment_tool")) << round;
        EXPECT_TRUE(segment->isChecked()) << round;
        EXPECT_TRUE(menu->holdsCurrentTool()) << round;
        EXPECT_EQ(menu->shownId(), toolId("segment_tool")) << round;
        EXPECT_EQ(pixelsOf(menu->shownIcon().pixmap(40)), pixelsOf(segment->pixmap())) << round;
    }
    // The pointer's item takes the mark; the segment stays its group's
    // choice, shown by a short click on the item.
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, iconPoint(bar, menuOf(bar, "pointer_tool")));
    EXPECT_EQ(currentTool(), int(TOOL_CMD_POINTER));
    EXPECT_FALSE(menu->holdsCurrentTool());
    // Two marks are kept apart: the check is the group's last choice and stays on the segment,
    // while `holdsCurrentTool()` follows the current tool and has moved to the pointer's item.
    EXPECT_TRUE(segment->isChecked());
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, iconPoint(bar, menu));
    EXPECT_EQ(currentTool(), toolId("segment_tool"));
}

TEST_F(ToolMenuBarTest, BarIsDisabledWhileStepsAreCapturedOrASequencePlays)
{
    VeznaToolbar* bar = openWindow();
    DocRecord* core = document()->record();
    ToolBarAction* recording = bar->toolAction(QStringLiteral("sequence_recording_action"));
    ASSERT_NE(recording, nullptr);
    const QByteArray on = pixelsOf(QPixmap::fromImage(WindowShell::instance()->image(QStringLiteral("actions/sequence_recording_action_on"))));
    const QByteArray off = pixelsOf(QPixmap::fromImage(WindowShell::instance()->image(QStringLiteral("actions/sequence_recording_action_off"))));
    EXPECT_EQ(pixelsOf(recording->pixmap()), off);
    struct Case {
        int record, play;
        bool enabled;
        bool recordingOn;
    };
    // The two answers are independent. Record state 1 shows the "on" icon with the bar enabled, 2
    // shows it with the bar disabled, and play state 2 disables the bar with the icon "off". The
    // last case requires both to return from that.
    const Case cases[] = { { 2, 0, false, true }, { 1, 0, true, true }, { 0, 2, false, false }, { 0, 0, true, false } };
    for (const Case& c : cases) {
        core->record_state = c.record;
        core->play_state = c.play;
        // The states are written straight into the record, which announces nothing, so the signal
        // has to follow before the bar is read.
        Q_EMIT document()->recordingStateChanged();
        EXPECT_EQ(bar->isEnabled(), c.enabled) << c.record << " " << c.play;
        EXPECT_EQ(pixelsOf(recording->pixmap()), c.recordingOn ? on : off) << c.record << " " << c.play;
    }
}

TEST_F(ToolMenuBarTest, EditButtonsModeWithThePointerMarksNoItemAndShowsTheButtonActions)
{
    VeznaToolbar* bar = openWindow();
    VeznaToolbar* buttons = m_window->findChild<VeznaToolbar*>(QStringLiteral("buttonsToolMenuBar"));
    ASSERT_NE(buttons, nullptr);
    EXPECT_TRUE(buttons->actions().isEmpty());

    document()->setEditButtonsMode(true);
    // The mode is set first, so that a bar rebuilding on this signal finds it already changed.
    Q_EMIT document()->toolbarChanged();
    ASSERT_EQ(buttons->menus().size(), tool_layout_group_count(tool_layout_actions()));
    EXPECT_NE(buttons->toolAction(QStringLiteral("generic_push_action")), nullptr);
    // The pointer is still the current tool here, yet no item of either bar may be marked for it.
    for (VeznaToolbar* b : { bar, buttons })
        for (VeznaMenu* menu : b->menus())
            EXPECT_FALSE(menu->holdsCurrentTool());

    document()->setEditButtonsMode(false);
    Q_EMIT document()->toolbarChanged();
    EXPECT_TRUE(buttons->actions().isEmpty());
    EXPECT_TRUE(menuOf(bar, "pointer_tool")->holdsCurrentTool());
}

// Button actions the author completes carry "..." until a language change
// names every entry afresh, without it.
TEST_F(ToolMenuBarTest, LanguageChangeRetranslatesEveryEntryAndDropsTheEllipsis)
{
    VeznaToolbar* bar = openWindow();
    VeznaToolbar* buttons = m_window->findChild<VeznaToolbar*>(QStringLiteral("buttonsToolMenuBar"));
    document()->setEditButtonsMode(true);
    Q_EMIT document()->toolbarChanged();
    const struct {
        VeznaToolbar* bar;
        const char* name;
        const char* built;
        const char* renamed;
    } cases[] = {
        { bar, "segment_tool", "Segment", "Segment" },
        { buttons, "next_page_action", "Next page", "Next page" },
        { buttons, "goto_page_action", "Go to page...", "Go to page" },
        { buttons, "generic_push_action", "Push button...", "Push button" },
    };
    // This pass must come before the signal: it checks the texts as built, for example "Go to
    // page...", which the second pass expects as "Go to page".
    for (const auto& c : cases) {
        ToolBarAction* action = c.bar->toolAction(QLatin1String(c.name));
        ASSERT_NE(action, nullptr) << c.name;
        EXPECT_EQ(action->text(), QLatin1String(c.built)) << c.name;
    }
    // The segment tool's text is the same before and after, so an entry left untouched would pass.
    // The false text makes the check depend on a real renaming.
    bar->toolAction(QStringLiteral("segment_tool"))->setText(QStringLiteral("stale"));
    // The language itself stays as it is; the signal alone must make the bars name their entries
    // again.
    Q_EMIT WindowShell::instance()->notifier()->languageChanged();
    for (const auto& c : cases)
        EXPECT_EQ(c.bar->toolAction(QLatin1String(c.name))->text(), QLatin1String(c.renamed)) << c.name;
}

// The icon of a disabled item: each pixel the grey (11 r + 16 g + 5 b) / 32
// with a third of its alpha, both rounded down.
TEST_F(ToolMenuBarTest, DisabledItemIconIsGreyedByTheFormula)
{
    openWindow();
    struct Pixel {
        QRgb in, out;
    };
    // First row: (11·200 + 16·100 + 5·50) / 32 = 4050 / 32, rounded down to 126, and 255 / 3 = 85.
    // Second row: 580 / 32 gives 18 and 90 / 3 gives 30. In the third, alpha 2 falls to 0 while
    // the white colour is kept.
    const Pixel pixels[] = {
        { qRgba(200, 100, 50, 255), qRgba(126, 126, 126, 85) },
        { qRgba(10, 20, 30, 90), qRgba(18, 18, 18, 30) },
        { qRgba(255, 255, 255, 2), qRgba(255, 255, 255, 0) },
        { qRgba(0, 0, 0, 0), qRgba(0, 0, 0, 0) },
    };
    // This format stores colours unmultiplied by alpha, so a pixel can keep its colour at alpha 0,
    // as the third row requires.
    QImage source(4, 1, QImage::Format_ARGB32);
    for (int i = 0; i < 4; ++i)
        source.setPixel(i, 0, pixels[i].in);
    const QImage grey = VeznaToolbarStyle::disabledImage(source);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(grey.pixel(i, 0), pixels[i].out) << i;

    // Drawn by the style: greyed without the active flag, as it is with it.
    VeznaToolbarStyle style{ QPixmap() };
    QPixmap icon(40, 40);
    icon.fill(QColor(200, 100, 50));
    for (bool active : { false, true }) {
        QStyleOptionMenuItem option;
        option.rect = QRect(0, 0, 52, 48);
        option.icon = QIcon(icon);
        // With a transparent button brush and a transparent image beneath, the alpha read
        // afterwards comes from the icon alone.
        option.palette.setBrush(QPalette::Button, Qt::transparent);
        option.state = QStyle::State_Enabled | (active ? QStyle::State_Active : QStyle::State_None);
        QImage drawn(52, 48, QImage::Format_ARGB32);
        drawn.fill(Qt::transparent);
        QPainter painter(&drawn);
        style.drawControl(QStyle::CE_MenuBarItem, &option, &painter);
        // Painting has to be finished before the image is read.
        painter.end();
        // The middle of the 52 by 48 rectangle, well away from the edges of the 40 by 40 icon.
        const QColor centre = drawn.pixelColor(26, 24);
        const QColor expected = active ? QColor(200, 100, 50) : QColor(126, 126, 126, 85);
        EXPECT_EQ(centre.alpha(), expected.alpha()) << active;
        // Premultiplied drawing may round a channel by one.
        EXPECT_NEAR(centre.red(), expected.red(), 1) << active;
        EXPECT_NEAR(centre.green(), expected.green(), 1) << active;
        EXPECT_NEAR(centre.blue(), expected.blue(), 1) << active;
    }
}

} // namespace

namespace {

// In the edit-buttons mode a tool chosen from its menu arms a button for
// it: the tool stays unselected, and a click on the page places the button.
TEST_F(ToolMenuBarTest, EditButtonsModeChoosingAToolArmsItsButton)
{
    VeznaToolbar* bar = openWindow();
    document()->setEditButtonsMode(true);
    chooseFromMenu(bar, "segment_tool");
    // The choice makes the push-button command current instead of the segment tool; the chosen
    // name is kept in `lastButtonTool()` for the button to be placed.
    EXPECT_EQ(currentTool(), TOOL_CMD_PUSH_BUTTON);
    EXPECT_EQ(document()->lastButtonTool().toStdString(), "segment_tool");
    EXPECT_TRUE(document()->isEditButtonsMode());

    GraphicView* view = m_window->findChild<GraphicView*>();
    ASSERT_NE(view, nullptr);
    const int before = objectCount();
    clickView(view, QPoint(300, 300));
    // A segment tool's first click would also add one object, its point. The script check below is
    // what shows that a button was placed.
    QTRY_COMPARE(objectCount(), before + 1);
    // The returned text belongs to the caller and is released with `mem_free`. A null result fails
    // the check without being searched.
    char* scripts = doc_collect_action_scripts(document()->record());
    EXPECT_NE(scripts ? std::strstr(scripts, "select_tool(segment_tool,1)") : nullptr, nullptr) << scripts;
    mem_free(scripts);
}

}  // namespace
