// The tool record: holds on provisional objects, resets, macro lists and the
// questions the renderer and the host ask it.
#include <gtest/gtest.h>

#include "kernel/util.h"
#include "tool_fixture.h"
#include "tools/tool_pick.h"

namespace {

class ToolRecordTest : public ToolFigureTest {};

// The last argument of tool_hold_object decides the outcome of a reset. With 1 the object becomes
// provisional and its pick count goes from 0 to 1; with 0 an ordinary object stays at 0, so the
// reset has no hold to count down and leaves it in the figure.
TEST_F(ToolRecordTest, ResetDeletesWhatOnlyTheToolHeldAndKeepsPickedObjects)
{
    tool_set_engine_tool(7, tool);
    FigObject* existing = point(1, 1);
    FigObject* fresh = point(2, 2);
    ASSERT_EQ(tool_hold_object(tool, TOOL_ROLE_INPUTS, existing, 0), 1);
    ASSERT_EQ(tool_hold_object(tool, TOOL_ROLE_INPUTS, fresh, 1), 1);
    EXPECT_EQ(obj_pick_count(existing), 0);
    EXPECT_EQ(obj_pick_count(fresh), 1);
    EXPECT_FALSE(tool_object_is_provisional(existing));
    EXPECT_TRUE(tool_object_is_provisional(fresh));
    EXPECT_TRUE(fig->services->object_is_provisional(fig, fresh));
    // The hint and the step are filled first so that the reset has something to clear. The engine
    // tool is the exception: it stays at 7, so the same tool can start again.
    tool_set_hint(tool, "point_x", fresh, "a");
    tool->step = 2;

    ASSERT_EQ(tool_reset(tool), 1);
    EXPECT_EQ(object_count(), 1);
    EXPECT_EQ(fig->objects->first, existing);
    EXPECT_EQ(obj_pick_count(existing), 0);
    EXPECT_EQ(tool->inputs.count, 0);
    EXPECT_EQ(tool->step, 0);
    EXPECT_EQ(tool->hint_key, nullptr);
    EXPECT_EQ(tool->hint_object, nullptr);
    EXPECT_EQ(tool->engine_tool, 7);
}

// A hold made with 0 still counts when the object is already provisional: the count goes from 1 to
// 2 here. The first release brings it back to 1 and answers 0, because nothing was deleted.
TEST_F(ToolRecordTest, AnObjectHeldTwiceGoesWithItsLastHold)
{
    FigObject* fresh = point();
    tool_hold_object(tool, TOOL_ROLE_PREVIEWS, fresh, 1);
    tool_hold_object(tool, TOOL_ROLE_INPUTS, fresh, 0);
    EXPECT_EQ(obj_pick_count(fresh), 2);
    EXPECT_EQ(tool_release_hold(tool, fresh), 0);
    EXPECT_EQ(object_count(), 1);
    // The preview entry is dropped by hand so that the input is the one hold left. Popping it
    // takes the count from 1 to 0 and deletes the point; a further pop finds an empty list and
    // answers 0.
    tool->previews.count = 0;
    EXPECT_EQ(tool_pop_input(tool), 1);
    EXPECT_EQ(object_count(), 0);
    EXPECT_EQ(tool_pop_input(tool), 0);
}

// A preview built on a provisional input goes with it; no list keeps it.
TEST_F(ToolRecordTest, DeletingAnInputForgetsThePreviewsBuiltOnIt)
{
    // Point a is never held, so it is the one object that survives. The segment depends on b and
    // has to go with it, even though its own two holds were never released.
    FigObject* a = point(0, 0);
    FigObject* b = point(1, 0);
    tool_hold_object(tool, TOOL_ROLE_INPUTS, b, 1);
    FigObject* segment = obj_create_segment(fig->objects, a, b);
    ASSERT_NE(segment, nullptr);
    tool_hold_object(tool, TOOL_ROLE_PREVIEWS, segment, 1);
    tool_hold_object(tool, TOOL_ROLE_CANDIDATE, segment, 0);
    EXPECT_EQ(obj_pick_count(segment), 2);
    tool->step = 2;

    EXPECT_EQ(tool_release_hold(tool, b), 1);
    EXPECT_EQ(object_count(), 1);
    EXPECT_EQ(tool->inputs.count, 0);
    // The preview list and the candidate both pointed at the deleted segment. They must be emptied
    // at once, since the reset below walks the holds and would otherwise touch freed memory.
    EXPECT_EQ(tool->previews.count, 0);
    EXPECT_EQ(tool->candidate, nullptr);
    EXPECT_EQ(tool_reset(tool), 1);
}

TEST_F(ToolRecordTest, MacroToolsShowTheChosenObjectsAsInputs)
{
    FigObject* a = point();
    FigObject* b = point();
    tool_hold_object(tool, TOOL_ROLE_MACRO_INPUTS, a, 0);
    tool_hold_object(tool, TOOL_ROLE_MACRO_OUTPUTS, b, 0);
    // Tools 81 and 82 show a macro list by filling the inputs from it. Switching replaces the
    // content instead of adding to it, so the count stays 1 while the item changes from a to b,
    // and the macro lists keep their own entries.
    ASSERT_EQ(tool_set_engine_tool(81, tool), 1);
    ASSERT_EQ(tool->inputs.count, 1);
    EXPECT_EQ(tool->inputs.items[0], a);
    ASSERT_EQ(tool_set_engine_tool(82, tool), 1);
    ASSERT_EQ(tool->inputs.count, 1);
    EXPECT_EQ(tool->inputs.items[0], b);
    EXPECT_EQ(tool->macro_inputs.count, 1);
    EXPECT_EQ(object_count(), 2);

    // Forgetting takes the object off the macro list without deleting it, so both points remain.
    // The second call finds nothing to remove and answers 0.
    EXPECT_EQ(tool_forget_macro_object(tool, a), 1);
    EXPECT_EQ(tool_forget_macro_object(tool, a), 0);
    EXPECT_EQ(tool->macro_inputs.count, 0);
    EXPECT_EQ(object_count(), 2);
}

TEST_F(ToolRecordTest, HoverStateFollowsTheCandidateAndThePreviews)
{
    FigObject* existing = point();
    FigObject* fresh = point();
    // For engines 1 and 7 a provisional object gives 2, an existing one 1 and none 0. Engine 71
    // answers 1 even for a provisional candidate, and 83 and 89 answer 3 with or without one.
    struct Case {
        int32_t engine;
        FigObject* candidate;
        FigObject* preview;
        int32_t state;
    } cases[] = {
        {1, fresh, nullptr, 2}, {1, existing, nullptr, 1}, {1, nullptr, nullptr, 0}, {7, nullptr, fresh, 2},
        {7, nullptr, existing, 1}, {71, nullptr, nullptr, 0}, {71, fresh, nullptr, 1}, {83, nullptr, nullptr, 3},
        {89, existing, nullptr, 3},
    };
    for (const Case& c : cases) {
        // The count is set again on every pass, because holding the provisional point as a preview
        // raises it from 1 to 2.
        obj_set_pick_count(fresh, 1);
        tool->engine_tool = c.engine;
        tool->candidate = c.candidate;
        tool->previews.count = 0;
        if (c.preview)
            tool_hold_object(tool, TOOL_ROLE_PREVIEWS, c.preview, 0);
        EXPECT_EQ(tool_hover_state(tool), c.state) << c.engine;
    }
    // The candidates were assigned directly, without taking a hold. They are cleared by hand so
    // that freeing the figure does not release holds that were never made.
    tool->candidate = nullptr;
    tool->previews.count = 0;
    obj_set_pick_count(fresh, 0);
    EXPECT_EQ(tool_hover_state(nullptr), 0);
}

TEST_F(ToolRecordTest, HintsAreHandedOutAsCopies)
{
    // The struct starts with a bogus pointer and a 7 to prove that the call overwrites its output
    // without reading or freeing what was there.
    ToolHint hint = {reinterpret_cast<char*>(1), nullptr, 7, nullptr};
    EXPECT_EQ(tool_get_hint(tool, &hint), 1);
    EXPECT_EQ(hint.key, nullptr);
    EXPECT_EQ(hint.object_is_new, 0);

    FigObject* fresh = point();
    tool_hold_object(tool, TOOL_ROLE_CANDIDATE, fresh, 1);
    tool_set_hint(tool, "new_x", fresh, "t");
    ASSERT_EQ(tool_get_hint(tool, &hint), 1);
    EXPECT_STREQ(hint.key, "new_x");
    EXPECT_NE(hint.key, tool->hint_key);
    EXPECT_STREQ(hint.extra, "t");
    EXPECT_EQ(hint.object, fresh);
    EXPECT_EQ(hint.object_is_new, 1);
    // The caller owns both strings and must release them with mem_free; the tool keeps its own.
    mem_free(hint.key);
    mem_free(hint.extra);
    EXPECT_EQ(tool_get_hint(tool, nullptr), 0);
}

TEST_F(ToolRecordTest, InvolvedObjectsIncludeTheParentOfThePointBeingBuilt)
{
    FigObject* a = point();
    FigObject* b = point();
    tool->engine_tool = 1;
    tool->step = 2;
    tool_hold_object(tool, TOOL_ROLE_PREVIEWS, a, 0);
    EXPECT_TRUE(tool_object_is_involved(1, tool, a));
    // With 1 as the last argument an object held only as a preview is not reported; with 0 it is.
    // Being involved is the wider question, and at step 2 of engine 1 it includes the preview.
    EXPECT_FALSE(tool_holds_object(tool, a, 1));
    EXPECT_TRUE(tool_holds_object(tool, a, 0));
    EXPECT_FALSE(tool_object_is_involved(1, tool, b));

    // Under engine 80 the candidate is the redefinition target, while an object already among the
    // inputs is not.
    tool->engine_tool = 80;
    tool_hold_object(tool, TOOL_ROLE_INPUTS, a, 0);
    tool_hold_object(tool, TOOL_ROLE_CANDIDATE, b, 0);
    EXPECT_TRUE(tool_is_redefinition_target(tool, b));
    EXPECT_FALSE(tool_is_redefinition_target(tool, a));
}

TEST_F(ToolRecordTest, UndoPickTakesBackTheLastInput)
{
    FigObject* a = point();
    FigObject* fresh = point();
    tool_hold_object(tool, TOOL_ROLE_INPUTS, a, 0);
    tool_hold_object(tool, TOOL_ROLE_INPUTS, fresh, 1);
    // Each undo drops the last input and lowers the step by one, from 2 to 1 to 0. The first
    // deletes the provisional point, the second only lets go of a, and the third has nothing left
    // and answers 0.
    tool->step = 2;
    EXPECT_EQ(tool_undo_pick(tool), 1);
    EXPECT_EQ(tool->step, 1);
    EXPECT_EQ(object_count(), 1);
    EXPECT_EQ(tool_undo_pick(tool), 1);
    EXPECT_EQ(tool->step, 0);
    EXPECT_EQ(tool_undo_pick(tool), 0);
    EXPECT_EQ(object_count(), 1);
}

// The figure frees its tool record while the objects it holds still exist.
TEST_F(ToolRecordTest, FreeingTheFigureReleasesTheHoldsFirst)
{
    FigObject* existing = point();
    FigObject* fresh = point();
    tool_hold_object(tool, TOOL_ROLE_INPUTS, existing, 0);
    tool_hold_object(tool, TOOL_ROLE_CANDIDATE, fresh, 1);
    tool_hold_object(tool, TOOL_ROLE_PREVIEWS, fresh, 0);
    // The provisional point has two holds, as candidate and as preview, and both must be released
    // before the objects go. The call also nulls the pointer, so the fixture's TearDown passes a
    // null figure.
    ASSERT_EQ(fig_free(&fig), 1);
    EXPECT_EQ(fig, nullptr);
}

TEST(ToolRecordLife, NullArgumentsAndFreeing)
{
    EXPECT_EQ(tool_new(nullptr), nullptr);
    EXPECT_EQ(tool_free(nullptr), 0);
    // A null address is refused with 0, but the address of a null record counts as already freed
    // and answers 1.
    ToolRecord* empty = nullptr;
    EXPECT_EQ(tool_free(&empty), 1);
    EXPECT_EQ(tool_reset(nullptr), 0);
    EXPECT_EQ(tool_set_callbacks(nullptr, nullptr), 0);
    EXPECT_EQ(tool_set_engine_tool(3, nullptr), 0);
    EXPECT_FALSE(tool_object_is_provisional(nullptr));

    Figure* fig = fig_new();
    // This record is never attached to the figure, so the test must free it itself, and before the
    // figure whose object list it was built on.
    ToolRecord* record = tool_new(fig->objects);
    ASSERT_NE(record, nullptr);
    FigObject* a = obj_create_freepoint(fig->objects, 0, 0);
    tool_hold_object(record, TOOL_ROLE_MACRO_INPUTS, a, 0);
    EXPECT_EQ(tool_free(&record), 1);
    EXPECT_EQ(record, nullptr);
    fig_free(&fig);
}

}  // namespace
