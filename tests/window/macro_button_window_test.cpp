// A macro used as a new user would, in a real main window: the macro of a
// midpoint made with its button, the button clicked with the pointer tool
// starts applying the macro, a click on each of two points builds the
// midpoint of the instance in one undo step, and a second click on the
// button gives the pointer tool back.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "main_window_fixture.h"
#include "document/doc_modify.h"
#include "document/doc_record.h"
#include "document/doc_tools.h"
#include "document/tool_table.h"
#include "kernel/constructors.h"
#include "kernel/figure.h"
#include "kernel/figure_context.h"
#include "kernel/kind_table.h"
#include "kernel/object.h"
#include "kernel/object_list.h"
#include "objects/button_kind.h"
#include "tools/tool_record.h"
#include "ui/view/graphic_view.h"
#include "ui/window/document.h"
#include "ui/window/main_window.h"

namespace {

// Drives the macro button from creation to undo with real mouse events on one window. The helpers
// build objects straight in the figure and then read its object list and current tool, so the
// checks rest on the document's state and not on what is drawn. They reach the figure through the
// fixture's window, so openWindow() must come first.
class MacroButtonWindowTest : public MainWindowFixture {
protected:
    FigObject* put(FigObject* obj)
    {
        EXPECT_NE(obj, nullptr);
        EXPECT_EQ(fig_adopt_new_object(figure(), obj), 1);
        return obj;
    }
    // Hides the fixture's point(): objects here enter the figure through fig_adopt_new_object,
    // with no layer or style set by the test.
    FigObject* point(double x, double y) { return put(obj_create_freepoint(figure()->objects, x, y)); }
    // Walks the whole object list and counts matches, leaving out the provisional objects of a
    // running tool, so that a preview does not pass for a built instance.
    template <typename Test>
    int32_t permanent(Test of_kind)
    {
        int32_t n = 0;
        for (FigObject* obj = figure()->objects->first; obj; obj = obj->next)
            n += of_kind(obj) && !tool_object_is_provisional(obj) ? 1 : 0;
        return n;
    }
    FigObject* macroButton()
    {
        for (FigObject* obj = figure()->objects->first; obj; obj = obj->next)
            if (obj_is_macro_button(obj) && !tool_object_is_provisional(obj))
                return obj;
        return nullptr;
    }
    int32_t tool() { return doc_get_tool(core(), nullptr); }
};

TEST_F(MacroButtonWindowTest, AClickOnAMacroButtonStartsApplyingItsMacro)
{
    MainWindow* window = openWindow();
    FigObject* a = point(-4, 0);
    FigObject* b = point(0, 0);
    FigObject* mid = put(obj_create_pt_midseg(figure()->objects, put(obj_create_segment(figure()->objects, a, b))));
    point(4, 2);
    point(6, 4);
    ToolRecord* record = figure()->tool;
    ASSERT_NE(record, nullptr);
    // The lists are filled before the creation tool is selected, so the single click that follows
    // has only to place the button. Inputs a and b with output mid describe a midpoint macro.
    tool_list_append(&record->macro_inputs, a);
    tool_list_append(&record->macro_inputs, b);
    tool_list_append(&record->macro_outputs, mid);
    window->document()->selectTool(QStringLiteral("macro_creation_tool"), false);
    // (-6, -4) lies away from all four points and the segment.
    click(widgetPixel({-6, -4}));
    FigObject* button = macroButton();
    ASSERT_NE(button, nullptr) << "the macro and its button are made";
    Vec2 centre = {};
    ASSERT_EQ(obj_get_button_position(button, &centre), 1);

    window->document()->selectTool(QStringLiteral("pointer_tool"), false);
    // Drops the construction steps, so that the undo checks below count only what the macro's use
    // adds.
    doc_clear_history(core());
    const auto is_instance = [](const FigObject* o) { return obj_is_macro_instance(o); };
    click(widgetPixel(centre));
    QTest::qWait(20);
    ASSERT_EQ(tool(), tool_id_from_name("macro_instantiation_tool")) << "the click starts the tool";
    move(widgetPixel({4, 2}));
    // Only the pointer has moved so far: the one input comes from the button, not from a clicked
    // point.
    EXPECT_EQ(figure()->tool->inputs.count, 1) << "with the button's macro picked";
    click(widgetPixel({4, 2}));
    click(widgetPixel({6, 4}));
    QTest::qWait(20);
    EXPECT_EQ(permanent(is_instance), 1) << "the macro is applied to the two points";
    ASSERT_EQ(doc_can_undo(core()), 1);

    click(widgetPixel(centre));
    QTest::qWait(20);
    EXPECT_EQ(tool(), tool_id_from_name("pointer_tool")) << "a second click on the button ends it";

    // With the history emptied earlier, one undo that removes the instance and leaves nothing to
    // undo proves a single step.
    ASSERT_EQ(doc_undo(core()), 1);
    EXPECT_EQ(permanent(is_instance), 0);
    EXPECT_EQ(doc_can_undo(core()), 0) << "one undo takes the instance back";
}

}  // namespace
