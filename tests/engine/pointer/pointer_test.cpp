// Pointer press, move and release through the document's entry points: the
// drag threshold, ignored moves, panning and the rectangle selection, the
// modification bracket of a press, and hostile input.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "document/doc_lifecycle.h"
#include "document/doc_modify.h"
#include "document/doc_pointer.h"
#include "document/doc_record.h"
#include "kernel/accessors.h"
#include "kernel/constructors.h"
#include "kernel/figure.h"
#include "kernel/figure_state.h"
#include "kernel/polygon_constructors.h"
#include "kernel/screen.h"
#include "support/figure_text.h"
#include "support/pointer_document.h"
#include "support/sample_figure.h"
#include "tools/drag.h"
#include "tools/pointer_handlers.h"
#include "tools/tool_hover.h"

namespace {

// Drives the pointer through press, move and release, by the document's doc_pointer_ calls or by
// the fig_pointer_ calls that take the figure directly. Results are read from the pointer state,
// the screen origin, the dirty bits and the undo history. A press comes first, moves are measured
// from its position and the release ends it; while one is down the document refuses another, so
// loops release each press before the next case. The two constants are the ends of the 32-bit
// range that the overflow test uses as pixels.
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

class PointerTest : public PointerDocumentTest {
protected:
    void SetUp() override
    {
        PointerDocumentTest::SetUp();
        // The tests that end with doc_can_undo need changes to be recorded. The base set-up runs
        // first because doc is used here.
        doc->settings.undo_active = 1;
    }

    // The object on the current layer, drawn in black (filled when asked).
    FigObject* place(FigObject* obj, int32_t filled = 0)
    {
        // A null object is passed on as null, so a constructor that failed shows up in the
        // caller's own check.
        return obj ? sample_figure_place(doc.get(), obj, sample_style(1, 0, 0, 0, 1, 1, filled)) : nullptr;
    }

    // Adds a point to the figure, a change that the undo history records.
    void change_figure()
    {
        // A failed assertion leaves only this helper; the calling test carries on and is marked as
        // failed.
        ASSERT_NE(sample_figure_place(doc.get(), obj_create_freepoint(fig->objects, 1, 1), sample_style(1, 0, 0, 0, 1, 1)),
                  nullptr);
    }
};

TEST_F(PointerTest, MovedNeedsFivePixelsAlongOneAxis)
{
    struct Case {
        int32_t dx, dy;
        int32_t moved;
    };
    // The axes are judged separately: (4, 4) is more than 5 pixels away in a straight line and
    // still does not count, while 5 along one axis is enough in either direction.
    const Case cases[] = {{4, 4, 0}, {-4, -4, 0}, {4, -4, 0}, {5, 0, 1}, {0, -5, 1}, {-5, 4, 1}, {3, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy);
        ASSERT_TRUE(doc_pointer_press(doc.get(), 1, 0, 100, 100));
        EXPECT_TRUE(doc_pointer_move(doc.get(), 1, 0, 100 + c.dx, 100 + c.dy));
        EXPECT_EQ(fig->pointer.moved, c.moved);
        // Coming back near the press point does not clear it.
        doc_pointer_move(doc.get(), 1, 0, 100, 100);
        EXPECT_EQ(fig->pointer.moved, c.moved);
        EXPECT_TRUE(doc_pointer_release(doc.get(), 1, 0, 100, 100));
        EXPECT_EQ(fig->pointer.moved, 0);
    }
}

TEST_F(PointerTest, PressRecordsThePressAndRunsTheMoveThere)
{
    // Planted values: the press has to hand 1234 on to previousEventTime and start eventTime again
    // at 0, and its own move has to clear the hint.
    fig->pointer.eventTime = 1234.0;
    fig->pointer.rotationHint = 1;
    ASSERT_TRUE(doc_pointer_press(doc.get(), 1, POINTER_SHIFT, 120, 80));
    const PointerState& p = fig->pointer;
    EXPECT_EQ(p.down, 1);
    EXPECT_EQ(p.pressX, 120);
    EXPECT_EQ(p.pressY, 80);
    EXPECT_EQ(p.pressModifiers, POINTER_SHIFT);
    // The origin at the time of the press is kept because a pan is worked out from it.
    EXPECT_EQ(p.pressOriginX, 400);
    EXPECT_EQ(p.previousEventTime, 1234.0);
    EXPECT_EQ(p.eventTime, 0.0);
    EXPECT_EQ(p.inView, 1) << "the press's own move ran";
    EXPECT_EQ(p.modifiers, POINTER_SHIFT);
    // The flag lets the press's own move through even at an unchanged position. It has to be down
    // again afterwards, or later moves to the same place would no longer be ignored.
    EXPECT_EQ(p.fromPress, 0);
    EXPECT_EQ(p.cursor, 1) << "nothing under the pointer";
    EXPECT_EQ(p.rotationHint, 0) << "the move clears what the press kept";
    EXPECT_EQ(doc->dirty, DIRTY_CONTENT | DIRTY_CURSOR);
    EXPECT_EQ(doc->untouched, 0);
}

TEST_F(PointerTest, AMoveToTheStoredPositionIsIgnoredUnlessFromPressOrRefresh)
{
    ASSERT_TRUE(doc_pointer_move(doc.get(), 0, 0, 50, 60));
    EXPECT_EQ(fig->pointer.cursor, 1);
    // A marker that a move over empty ground replaces with 1, so it tells whether the move ran at
    // all.
    fig->pointer.cursor = 99;
    // An ignored move still answers true, and even a changed modifier does not make it count as
    // new.
    EXPECT_TRUE(doc_pointer_move(doc.get(), 0, POINTER_CONTROL, 50, 60));
    EXPECT_EQ(fig->pointer.cursor, 99);
    EXPECT_EQ(fig->pointer.modifiers, 0) << "nothing was stored";

    EXPECT_EQ(tool_refresh_hover(fig, POINTER_CONTROL), 1);
    EXPECT_EQ(fig->pointer.cursor, 1);
    EXPECT_EQ(fig->pointer.modifiers, POINTER_CONTROL);
    // The refresh mark serves one move only. Were it left up, the next move to the stored position
    // would run as well.
    EXPECT_EQ(fig->pointer.refresh, 0);

    fig->pointer.cursor = 99;
    ASSERT_TRUE(doc_pointer_press(doc.get(), 1, 0, 50, 60));
    EXPECT_EQ(fig->pointer.cursor, 1) << "the press runs the move at its own point";
}

TEST_F(PointerTest, RefreshNeedsThePointerInTheView)
{
    EXPECT_EQ(tool_refresh_hover(fig, -1), 0);
    fig_pointer_reset(fig, 0, 0);
    EXPECT_EQ(fig->pointer.inView, 0);
    EXPECT_EQ(tool_refresh_hover(fig, -1), 0);
    ASSERT_TRUE(doc_pointer_move(doc.get(), 0, POINTER_SHIFT, 10, 10));
    // With 1 the reset keeps the pointer in the view and at its position, so a refresh can follow.
    // After the reset with 0 above there was nothing to refresh.
    fig_pointer_reset(fig, 1, 0);
    EXPECT_EQ(fig->pointer.x, 10);
    EXPECT_EQ(fig->pointer.inView, 1);
    EXPECT_EQ(fig->pointer.cursor, 1);
    EXPECT_EQ(tool_refresh_hover(fig, -1), 1);
    EXPECT_EQ(fig->pointer.modifiers, POINTER_SHIFT) << "a negative value keeps the last modifiers";
}

TEST_F(PointerTest, ShiftControlWithDragFigureModePansByTheRoundedOffset)
{
    struct Case {
        int32_t drag_figure_mode;
        int32_t modifiers;
        int32_t origin_x, origin_y;
        int32_t cursor;
        uint8_t area;
    };
    // The drag goes from 100 to 110.6 and 89.4, an offset of 10.6 and -10.6 that rounds to 11 and
    // -11. With both keys and the mode on, the origin 400, 300 becomes 411, 289. Without the mode
    // nothing happens, and without both keys the same drag starts the area selection.
    const Case cases[] = {
        {1, POINTER_SHIFT | POINTER_CONTROL, 411, 289, 4, 0},
        {0, POINTER_SHIFT | POINTER_CONTROL, 400, 300, 1, 0},
        {1, POINTER_SHIFT, 400, 300, 3, 1},
        {1, 0, 400, 300, 3, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.drag_figure_mode << " " << c.modifiers);
        fig->drag_figure_mode = c.drag_figure_mode;
        // Set before the press, which takes the origin down as the start of the pan.
        fig->screen_origin_x = 400;
        fig->screen_origin_y = 300;
        ASSERT_EQ(fig_pointer_press(1, c.modifiers, 100, 100, fig), 1);
        ASSERT_EQ(fig_pointer_move(fig, c.modifiers, 110.6, 89.4), 1);
        EXPECT_EQ(fig->screen_origin_x, c.origin_x);
        EXPECT_EQ(fig->screen_origin_y, c.origin_y);
        EXPECT_EQ(fig->pointer.cursor, c.cursor);
        EXPECT_EQ(fig->pointer.areaSelect, c.area);
        // Cursor 4 occurs only in the row that pans, so it serves as the expected value here too.
        EXPECT_EQ(fig_drag_state(fig)->viewPanned, c.cursor == 4 ? 1 : 0);
        // The origin follows the offset from the press, not the last step.
        fig_pointer_move(fig, c.modifiers, 100.4, 100.4);
        // The offset is now 0.4 and rounds to 0, which brings back 400 exactly. Adding up rounded
        // steps, 11 and then -10, would have left 401.
        EXPECT_EQ(fig->screen_origin_x, 400);
        EXPECT_EQ(fig_pointer_release(fig, 100, 100), 1);
    }
}

TEST_F(PointerTest, TheRectangleSelectionWaitsForItsModeAndTools)
{
    struct Case {
        int32_t tool;
        int32_t mode;
        uint8_t area;
    };
    // Both conditions are needed: tool 1 selects only with the mode on, and tools 2 and 12 do not
    // select even then.
    const Case cases[] = {{1, 1, 1}, {1, 0, 0}, {2, 1, 0}, {12, 1, 0}, {5, 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tool);
        fig->current_tool = c.tool;
        fig->selection_rect_mode = c.mode;
        ASSERT_EQ(fig_pointer_press(1, 0, 10, 10, fig), 1);
        // From 10 to 14 is 4 pixels, one short of the drag threshold; the next move to 30 passes
        // it.
        fig_pointer_move(fig, 0, 14, 14);
        EXPECT_EQ(fig->pointer.areaSelect, 0) << "not before the pointer moved";
        fig_pointer_move(fig, 0, 30, 30);
        EXPECT_EQ(fig->pointer.areaSelect, c.area);
        fig_pointer_release(fig, 30, 30);
    }
}

TEST_F(PointerTest, PixelsAtThe32BitEndsNeitherOverflowNorWrap)
{
    // With both keys held this mode turns the drags into pans, so the extreme pixels reach the
    // arithmetic of the origin.
    fig->drag_figure_mode = 1;
    const int32_t both = POINTER_SHIFT | POINTER_CONTROL;
    ASSERT_TRUE(doc_pointer_press(doc.get(), 1, both, kMin, kMin));
    EXPECT_TRUE(doc_pointer_move(doc.get(), 1, both, kMax, kMax));
    // The offset from one end to the other is 4294967295, which no 32-bit integer holds. The
    // origin has to stop at the limit instead of wrapping to a negative value.
    EXPECT_EQ(fig->screen_origin_x, kMax);
    EXPECT_EQ(fig->screen_origin_y, kMax);
    EXPECT_TRUE(doc_pointer_release(doc.get(), 1, both, kMax, kMax));

    // The same at the lower end: just 3 above the minimum, the origin is pulled down by far more
    // than that and stops there.
    fig->screen_origin_x = kMin + 3;
    fig->screen_origin_y = 0;
    ASSERT_TRUE(doc_pointer_press(doc.get(), 1, both, kMax, 0));
    EXPECT_TRUE(doc_pointer_move(doc.get(), 1, both, kMin, 0));
    EXPECT_EQ(fig->screen_origin_x, kMin);
    EXPECT_TRUE(doc_pointer_release(doc.get(), 1, both, kMin, 0));

    // Not a number and infinities reach the handlers only from within.
    fig->screen_origin_x = 5;
    ASSERT_EQ(fig_pointer_press(1, both, 0, 0, fig), 1);
    // Only the return values are checked from here on; nothing is promised about where the origin
    // ends up.
    EXPECT_EQ(fig_pointer_move(fig, both, std::numeric_limits<double>::infinity(), 0), 1);
    EXPECT_EQ(fig_pointer_move(fig, both, std::numeric_limits<double>::quiet_NaN(), 1e300), 1);
    EXPECT_EQ(fig_pointer_release(fig, 0, 0), 1);
}

TEST_F(PointerTest, HostileCallsAreRefusedWithoutChange)
{
    // Without a document or figure the calls answer false or 0 and do nothing else.
    EXPECT_FALSE(doc_pointer_press(nullptr, 1, 0, 0, 0));
    EXPECT_FALSE(doc_pointer_move(nullptr, 0, 0, 0, 0));
    EXPECT_FALSE(doc_pointer_release(nullptr, 1, 0, 0, 0));
    EXPECT_FALSE(doc_pointer_double_click(nullptr, 1, 0, 0, 0));
    EXPECT_FALSE(doc_tool_brackets_on_move(nullptr));
    EXPECT_EQ(doc_get_cursor_shape(nullptr), 0);
    EXPECT_EQ(fig_pointer_press(1, 0, 0, 0, nullptr), 0);
    EXPECT_EQ(fig_pointer_move(nullptr, 0, 0, 0), 0);
    EXPECT_EQ(fig_pointer_release(nullptr, 0, 0), 0);
    EXPECT_EQ(fig_pointer_reset(nullptr, 1, 1), 0);
    EXPECT_EQ(fig_pointer_press_at(nullptr, 1, 0, 0, 0), 0);
    EXPECT_EQ(tool_refresh_hover(nullptr, 0), 0);

    EXPECT_FALSE(doc_pointer_release(doc.get(), 1, 0, 5, 5)) << "no press";
    EXPECT_EQ(doc->dirty & DIRTY_SELECTION, 0u);
    EXPECT_EQ(fig->pointer.cursor, 1);

    ASSERT_TRUE(doc_pointer_press(doc.get(), 1, 0, 5, 5));
    // A copy, not a reference, so it keeps the state from before the refused press.
    const PointerState before = fig->pointer;
    EXPECT_FALSE(doc_pointer_press(doc.get(), 1, POINTER_SHIFT, 50, 50)) << "a second press";
    EXPECT_EQ(fig->pointer.pressX, before.pressX);
    EXPECT_EQ(fig->pointer.pressModifiers, 0);
    EXPECT_TRUE(doc_pointer_release(doc.get(), 1, 0, 5, 5));
    EXPECT_EQ(fig->pointer.down, 0);

    doc->view_animating = 1;
    EXPECT_FALSE(doc_pointer_press(doc.get(), 1, 0, 5, 5));
    EXPECT_FALSE(doc_pointer_move(doc.get(), 0, 0, 70, 80));
    EXPECT_EQ(doc->pointer_x, 70) << "the position is stored all the same";
    // The figure still has the 5 of the last release, so during the animation its position may
    // differ from the one the document stores.
    EXPECT_EQ(fig->pointer.x, 5);
}

TEST_F(PointerTest, AReleaseDuringTheViewAnimationEndsATakenPress)
{
    ASSERT_TRUE(doc_pointer_press(doc.get(), 1, 0, 10, 10));
    // The animation begins while the button is down. New presses and moves are refused during it,
    // but the release has to get through: otherwise down would stay 1 and every later press would
    // be refused as a second one.
    doc->view_animating = 1;
    EXPECT_TRUE(doc_pointer_release(doc.get(), 1, 0, 10, 10));
    EXPECT_EQ(fig->pointer.down, 0);
    EXPECT_FALSE(doc_pointer_release(doc.get(), 1, 0, 10, 10)) << "nothing left to end";
    doc->view_animating = 0;
    EXPECT_TRUE(doc_pointer_press(doc.get(), 1, 0, 10, 10)) << "later presses are taken";
    EXPECT_TRUE(doc_pointer_release(doc.get(), 1, 0, 10, 10));
}

TEST_F(PointerTest, ARefusedSecondPressKeepsThePressAsOneUndoStep)
{
    // The press and the double click share one signature, so the same loop tries both as the
    // second press.
    typedef bool (*SecondPress)(DocRecord*, int32_t, int32_t, int32_t, int32_t);
    const SecondPress seconds[] = {doc_pointer_press, doc_pointer_double_click};
    for (SecondPress second : seconds) {
        // Starts from an empty history, so the step found at the end can only come from this
        // round.
        doc_clear_history(doc.get());
        ASSERT_EQ(doc_can_undo(doc.get()), 0);
        ASSERT_TRUE(doc_pointer_press(doc.get(), 1, 0, 10, 10));
        // Changed between the first press and the refused one. The refusal must not close or drop
        // the open modification, or the release could not record this change as part of the press.
        change_figure();
        EXPECT_FALSE(second(doc.get(), 1, 0, 20, 20));
        EXPECT_EQ(fig->pointer.pressX, 10) << "the press stays as it was";
        EXPECT_TRUE(doc_pointer_release(doc.get(), 1, 0, 10, 10));
        EXPECT_EQ(doc_can_undo(doc.get()), 1);
    }
}

// The double click mirrors a tangram piece under it, as one undo step,
// wherever the view's origin stands: it finds the piece through the same
// mapping as the press.
TEST_F(PointerTest, ADoubleClickMirrorsThePieceUnderItAsOneStep)
{
    const int32_t origins[][2] = {{400, 300}, {250, 120}, {610, 500}};
    for (const auto& origin : origins) {
        SCOPED_TRACE(testing::Message() << origin[0] << "," << origin[1]);
        // Gives each origin a fresh document; fig and the objects of the previous round must not
        // be used after this.
        TearDown();
        SetUp();
        FigObject* vertices[3] = {};
        const double places[3][2] = {{0, 0}, {2, 0}, {0, 3}};
        for (int i = 0; i < 3; ++i)
            vertices[i] = place(obj_create_freepoint(fig->objects, places[i][0], places[i][1]));
        FigObject* piece = place(obj_create_polygon(fig->objects, 3, vertices), 1);
        ASSERT_NE(piece, nullptr);
        ASSERT_EQ(fig_set_object_tangram(fig, piece, 1), 1);
        fig->screen_origin_x = origin[0];
        fig->screen_origin_y = origin[1];
        // An empty step gives every object its lasting identifier first.
        doc_begin_modification(doc.get(), 0);
        doc_end_modification(doc.get());
        // Drops the step just made, so that a single undo has to empty the history at the end. The
        // text is taken only after this, once the identifiers are in place, or the comparison
        // after the undo could differ by them.
        doc_clear_history(doc.get());
        const std::string before = figure_text(doc.get());
        Vec2 inside = {};
        ASSERT_EQ(fig_world_point_to_screen(0.5, 1.0, fig, &inside), 1);
        // The document takes whole pixels. Cutting off the fraction shifts the click by less than
        // one pixel.
        const int32_t x = int32_t(inside.x), y = int32_t(inside.y);
        ASSERT_TRUE(doc_pointer_double_click(doc.get(), 1, 0, x, y));
        EXPECT_TRUE(doc_pointer_release(doc.get(), 1, 0, x, y));
        Vec2 top = {};
        ASSERT_EQ(obj_get_point(vertices[2], &top), 1);
        // The vertices have the heights 0, 0 and 3, so the centre is at 1 and the top goes to 2 *
        // 1 - 3 = -1.
        EXPECT_DOUBLE_EQ(top.y, -1.0) << "turned over about y = 1";
        ASSERT_EQ(doc_undo(doc.get()), 1);
        EXPECT_EQ(figure_text(doc.get()), before);
        EXPECT_EQ(doc_can_undo(doc.get()), 0);
    }
}

TEST_F(PointerTest, ReleaseRaisesItsBitsAndLeavesTheHoverFollowing)
{
    ASSERT_TRUE(doc_pointer_press(doc.get(), 1, 0, 10, 10));
    // Clears what the press raised, so the bits compared below belong to the release alone.
    doc->dirty = 0;
    doc->untouched = 1;
    EXPECT_TRUE(doc_pointer_release(doc.get(), 1, POINTER_SHIFT, 30, 40));
    EXPECT_EQ(doc->dirty, 0x207u);
    EXPECT_EQ(doc->untouched, 0);
    EXPECT_EQ(fig->pointer.down, 0);
    EXPECT_EQ(fig->pointer.inView, 1) << "the move after the release";
    // The position and the modifiers are those of the release, not of the press at (10, 10).
    EXPECT_EQ(fig->pointer.x, 30);
    EXPECT_EQ(fig->pointer.modifiers, POINTER_SHIFT);
    EXPECT_EQ(doc_get_cursor_shape(doc.get()), 1);
}

TEST_F(PointerTest, ToolsThatBracketOnTheFirstMove)
{
    struct Case {
        int32_t tool;
        int32_t media_flag, model_flag;
        bool on_move;
    };
    // Tool 104 looks at media_flag alone and tool 105 at model_flag alone. Tool 133 needs neither,
    // and tool 1 brackets at the press even with both set.
    const Case cases[] = {{104, 1, 0, true}, {104, 0, 1, false}, {105, 0, 1, true},
                          {105, 1, 0, false}, {133, 0, 0, true}, {1, 1, 1, false}};
    for (const Case& c : cases) {
        fig->current_tool = c.tool;
        fig->tool_settings.media_flag = c.media_flag;
        fig->tool_settings.model_flag = c.model_flag;
        EXPECT_EQ(doc_tool_brackets_on_move(doc.get()), c.on_move) << c.tool;
    }
    fig->current_tool = 133;
    ASSERT_TRUE(doc_pointer_press(doc.get(), 1, 0, 10, 10));
    // The press is taken but opens no modification yet; the first move does. The change is made
    // after that, so the release closes a bracket that contains it.
    EXPECT_EQ(doc_modification_open(doc.get()), 0);
    EXPECT_TRUE(doc_pointer_move(doc.get(), 1, 0, 20, 20));
    EXPECT_EQ(doc_modification_open(doc.get()), 1);
    change_figure();
    EXPECT_TRUE(doc_pointer_release(doc.get(), 1, 0, 20, 20));
    EXPECT_EQ(doc_can_undo(doc.get()), 1);
}

TEST_F(PointerTest, ADoubleClickPressesTheFigureAndAnswersForThePointerTool)
{
    struct Case {
        int32_t tool;
        bool answer;
    };
    const Case cases[] = {{1, true}, {5, false}, {27, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tool);
        fig->current_tool = c.tool;
        // For tools 5 and 27 the false answer is no refusal: the figure is pressed all the same,
        // so the release is needed in every case.
        EXPECT_EQ(doc_pointer_double_click(doc.get(), 1, 0, 40, 40), c.answer);
        EXPECT_EQ(fig->pointer.down, 1) << "the new tool starts at once";
        EXPECT_TRUE(doc_pointer_release(doc.get(), 1, 0, 40, 40));
    }
    doc->view_animating = 1;
    fig->current_tool = 1;
    // Here false does mean refused, as down stays 0 and there is nothing to release.
    EXPECT_FALSE(doc_pointer_double_click(doc.get(), 1, 0, 40, 40));
    EXPECT_EQ(fig->pointer.down, 0);
}

}  // namespace
