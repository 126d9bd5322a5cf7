// Arrow keys in a real window: a point picked with the pointer moves a
// tenth of a unit per key, and each key comes back with one undo.
#include <gtest/gtest.h>

#include <QTest>

#include "main_window_fixture.h"
#include "window_wait.h"
#include "document/doc_modify.h"
#include "document/page_layers.h"
#include "document/pages.h"
#include "kernel/constructors.h"
#include "kernel/figure_state.h"
#include "kernel/kinds/point.h"
#include "kernel/object.h"
#include "kernel/object_list.h"
#include "kernel/setters.h"
#include "kernel/tool_commands.h"

namespace {

using ArrangeKeysWindowTest = MainWindowFixture;

// An arrow key moves what is selected by 0.1, so from (1, 1) two Rights and an Up lead to (1.2,
// 1.1). The undos then walk back from the end: the Up first, then the second Right.
TEST_F(ArrangeKeysWindowTest, ArrowKeysNudgeTheClickedPointAndUndoOneByOne)
{
    MainWindow* window = openWindow();
    GraphicView* view = window->view();
    ASSERT_EQ(figure()->current_tool, TOOL_CMD_POINTER);
    FigObject* a = point(1, 1);
    FigObject* b = point(-2, 0.5);
    settle();
    // The points are looked up by id from here on, so no check relies on a pointer that an undo
    // may have outdated.
    const int32_t aId = a->id, bId = b->id;
    click(widgetPixel({1, 1}));
    ASSERT_TRUE(waitUntil([&] { return view->hasFocus(); }));
    ASSERT_TRUE(obj_is_selected(figure(), obj_list_find_by_id(figure()->objects, aId)));
    // Drops the steps made while setting up, so that the undos below can only meet the three keys.
    doc_clear_history(core());

    QTest::keyClick(view, Qt::Key_Right);
    QTest::keyClick(view, Qt::Key_Right);
    QTest::keyClick(view, Qt::Key_Up);
    EXPECT_NEAR(at(aId).x, 1.2, 1e-9);
    EXPECT_NEAR(at(aId).y, 1.1, 1e-9);
    EXPECT_EQ(at(bId).x, -2.0) << "the unselected point stays";

    QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_NEAR(at(aId).x, 1.2, 1e-9);
    EXPECT_NEAR(at(aId).y, 1.0, 1e-9) << "one undo takes back one key";
    // This takes back the second Right; the first still stands, so the document stays modified.
    QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_NEAR(at(aId).x, 1.1, 1e-9);
    EXPECT_TRUE(window->isWindowModified());
}

}  // namespace
