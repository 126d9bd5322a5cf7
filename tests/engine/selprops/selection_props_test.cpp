// Properties of the selection that are no style attributes (decimals,
// question answers) and the figure modes the view-state commands set.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/doc_keys.h"
#include "document/figure_services.h"
#include "kernel/accessors.h"
#include "document/selection_props.h"
#include "formats/io_view.h"
#include "kernel/constructors.h"
#include "kernel/figure.h"
#include "kernel/figure_layers.h"
#include "kernel/figure_settings.h"
#include "kernel/figure_state.h"
#include "kernel/kinds/composite.h"
#include "kernel/setters.h"
#include "kernel/number_constructors.h"
#include "kernel/number_value.h"
#include "kernel/object_list.h"
#include "kernel/util.h"
#include "kernel/tool_commands.h"
#include "objects/calculator_kind.h"
#include "objects/mcq_kind.h"
#include "objects/mcqgroup_kind.h"
#include "objects/rich_text.h"
#include "objects/text_kind.h"
#include "objects/text_edit.h"
#include "objects/text_layout.h"
#include "support/fixed_text_host.h"

namespace {

// Gives each test a figure with a fixed text host and the document services installed. The figure
// points into the host member, which outlives it because TearDown frees the figure before the
// fixture goes.
class SelectionProps : public ::testing::Test {
protected:
    void SetUp() override
    {
        fixed_text_host_init(&host);
        fig = fig_new();
        ASSERT_NE(fig, nullptr);
        fig->text_host = &host.host;
        ASSERT_EQ(doc_install_figure_services(fig), 1);
        // A shortcut to the figure's own list; it is not freed separately.
        list = fig->objects;
    }
    void TearDown() override { fig_free(&fig); }

    // Builds a selected question with one answer for each entry of correct, where 1 marks a right
    // answer. The question text is linked first, so answer i is member i and answers count from 1.
    // Calling it again adds another group to the selection.
    FigObject* group(std::vector<int> correct, int32_t type)
    {
        FigObject* g = obj_create_dynamic_mcq(list);
        EXPECT_NE(g, nullptr);
        add_member(g, "Which one?");
        for (size_t i = 0; i < correct.size(); ++i) {
            add_member(g, "answer");
            EXPECT_EQ(mcq_add_response(g, correct[i], double(i + 1)), 1);
        }
        EXPECT_EQ(obj_set_mcq_mode(g, type), 1);
        fig_select_object(fig, g, 1);
        return g;
    }
    void add_member(FigObject* g, const char* plain)
    {
        FigObject* text = obj_create_dynamicmcq_text(list);
        ASSERT_NE(text, nullptr);
        char* markup = rtf_make_markup("Arial", "", 18, plain);
        ASSERT_EQ(obj_set_text_content(text, markup), 1);
        // The markup is still the caller's after the text has been set, so it is freed here.
        mem_free(markup);
        ASSERT_EQ(obj_link_member(g, text), 1);
    }

    FixedTextHost host;
    Figure* fig = nullptr;
    ObjectList* list = nullptr;
};

TEST_F(SelectionProps, DecimalsReachOnlyNumbersOfTheSelection)
{
    FigObject* point = obj_create_freepoint(list, 1, 2);
    FigObject* number = obj_create_freenumber(list, 3.25);
    FigObject* other = obj_create_freenumber(list, 4.5);
    ASSERT_TRUE(point && number && other);
    fig_select_object(fig, point, 1);
    fig_select_object(fig, number, 1);
    // The value is taken before the change, so the check on the unselected number does not depend
    // on what the default is.
    const int32_t other_decimals = obj_number_value(other)->decimals;

    EXPECT_EQ(fig_set_number_decimals(fig, 5), 1);
    EXPECT_EQ(obj_number_value(number)->decimals, 5);
    EXPECT_EQ(obj_number_value(other)->decimals, other_decimals);
    // A point has no number value at all. Its place in the selection must neither stop the change
    // from reaching the number nor spoil the reading below.
    EXPECT_EQ(obj_number_value(point), nullptr);
    EXPECT_EQ(fig_get_number_decimals(fig), 5);

    // A negative count is refused as a whole, and the 5 set before stays.
    EXPECT_EQ(fig_set_number_decimals(fig, -1), 0);
    EXPECT_EQ(obj_number_value(number)->decimals, 5);
    EXPECT_EQ(fig_set_number_decimals(nullptr, 2), 0);
}

TEST_F(SelectionProps, NumericModeReachesSelectedZonesAndTheFirstTextDecides)
{
    FigObject* text = obj_create_freetext(list);
    FigObject* zone = obj_create_freetext_zone(list);
    FigObject* other = obj_create_freetext_zone(list);
    ASSERT_TRUE(text && zone && other);
    fig_select_object(fig, zone, 1);
    // Any value other than 0 switches the mode on, so 5 reads back as 1.
    EXPECT_EQ(fig_set_text_numeric(fig, 5), 1);
    EXPECT_EQ(obj_text_zone_is_numeric(zone), 1);
    EXPECT_EQ(obj_text_zone_is_numeric(other), 0);
    EXPECT_EQ(fig_is_text_numeric(fig), 1);
    // A free text first in the selection decides: it is no zone.
    fig_select_object(fig, text, 1);
    EXPECT_EQ(fig_is_text_numeric(fig), 0);
    // Setting does not stop at the text that decides the reading: the zone behind it is still
    // switched off.
    EXPECT_EQ(fig_set_text_numeric(fig, 0), 1);
    EXPECT_EQ(obj_text_zone_is_numeric(zone), 0);
    EXPECT_EQ(fig_set_text_numeric(nullptr, 1), 0);
}

TEST_F(SelectionProps, FirstSingleAnswerGroupWithACorrectAnswerDecides)
{
    FigObject* first = group({0, 0, 0}, MCQ_ONE_ANSWER);
    FigObject* second = group({0, 0}, MCQ_ONE_ANSWER);
    // Starting from -1 shows that the count is really written even when no answer is correct.
    int32_t count = -1;
    // None set: 0, with the last group's answer count.
    EXPECT_EQ(fig_get_mcq_correct_response(fig, &count), 0);
    EXPECT_EQ(count, 2);

    // The first group has no correct answer, so the search passes on to the second and reports its
    // answer 2 together with its count of 2.
    ASSERT_EQ(obj_set_mcq_answer_correct(second, 2, 1), 1);
    EXPECT_EQ(fig_get_mcq_correct_response(fig, &count), 2);
    EXPECT_EQ(count, 2);

    // Setting goes to the first group, which then decides.
    EXPECT_EQ(fig_set_mcq_correct_response(fig, 3), 1);
    EXPECT_EQ(obj_mcq_answer_is_correct(first, 3), 1);
    EXPECT_EQ(fig_get_mcq_correct_response(fig, &count), 3);
    EXPECT_EQ(count, 3);
    // Answers count from 1, so 0 names none and is refused.
    EXPECT_EQ(fig_set_mcq_correct_response(fig, 0), 0);
}

TEST_F(SelectionProps, MultipleAnswerFlagsComeFromTheLastGroup)
{
    FigObject* several = group({1, 0, 1, 0}, MCQ_SEVERAL_ANSWERS);
    // Toggling answer 2 turns the flags 1, 0, 1, 0 into 1, 1, 1, 0.
    EXPECT_EQ(fig_toggle_mcq_correct_response(fig, 2), 1);
    int32_t count = 0;
    int32_t flags[30];
    EXPECT_EQ(fig_get_mcq_correct_responses(fig, &count, flags, 30), 1);
    EXPECT_EQ(count, 4);
    EXPECT_EQ(std::vector<int32_t>(flags, flags + 4), (std::vector<int32_t>{1, 1, 1, 0}));
    EXPECT_EQ(obj_mcq_answer_is_correct(several, 2), 1);

    group({0, 1}, MCQ_SEVERAL_ANSWERS);
    EXPECT_EQ(fig_get_mcq_correct_responses(fig, &count, flags, 30), 1);
    EXPECT_EQ(count, 2);
    // The second group has two answers, yet four flags are compared: the third held 1 from the
    // call before and must now be 0, so the slots behind the count are cleared too.
    EXPECT_EQ(std::vector<int32_t>(flags, flags + 4), (std::vector<int32_t>{0, 1, 0, 0}));
}

TEST_F(SelectionProps, TheLevelReachesTheCalculatorOnlyWhileItsToolIsCurrent)
{
    FigObject* calculator = obj_create_calculator(list);
    ASSERT_NE(calculator, nullptr);
    fig->calculator_object = calculator;
    CalcOptions options{};
    // With another tool current the level is stored in the figure, but the calculator's keyboard
    // option stays 0.
    EXPECT_EQ(fig_set_level_and_calculator(fig, 1), 1);
    ASSERT_EQ(calc_get_options(&options, calculator), 1);
    EXPECT_EQ(options.keyboard, 0);
    EXPECT_EQ(fig->level, 1);

    fig->current_tool = TOOL_CMD_CALCULATOR;
    EXPECT_EQ(fig_set_level_and_calculator(fig, 1), 1);
    ASSERT_EQ(calc_get_options(&options, calculator), 1);
    EXPECT_EQ(options.keyboard, 1);
    // A level of 2 is refused and the figure keeps level 1.
    EXPECT_EQ(fig_set_level_and_calculator(fig, 2), 0);
    EXPECT_EQ(fig->level, 1);
    fig->calculator_object = nullptr;
}

TEST_F(SelectionProps, PickInteriorAboveTwoIsRefused)
{
    EXPECT_EQ(fig_set_pick_interior_mode(fig, 2), 1);
    EXPECT_EQ(fig_set_pick_interior_mode(fig, 3), 0);
    EXPECT_EQ(fig_set_pick_interior_mode(fig, -1), 0);
    // The refused values 3 and -1 leave the mode at the 2 set first.
    EXPECT_EQ(fig->pick_interior_mode, 2);
    ViewReadState state = {};
    EXPECT_EQ(io_run_view_command(nullptr, "set_pickinterior_mode(3);", fig, &state, 0, 0), 0);
    EXPECT_EQ(fig->pick_interior_mode, 2);
    // The command accepts a word in place of a number, and none stands for 0. This is also the
    // second spelling of the command, without the last underscore.
    EXPECT_EQ(io_run_view_command(nullptr, "set_pickinteriormode(none);", fig, &state, 0, 0), 1);
    EXPECT_EQ(fig->pick_interior_mode, 0);
    EXPECT_EQ(fig_set_pick_interior_mode(nullptr, 1), 0);
}

TEST_F(SelectionProps, EachViewStateModeCommandSetsItsWord)
{
    // The pointer to member lets one loop check a different field of the figure for each command.
    struct Case {
        const char* command;
        int32_t Figure::*field;
    };
    const Case cases[] = {
        {"set_animation_mode", &Figure::animation_mode},
        {"set_animationmode", &Figure::animation_mode},
        {"set_timer_mode", &Figure::timer_mode},
        {"set_pickhollow_mode", &Figure::pick_hollow_mode},
        {"set_pickhollowmode", &Figure::pick_hollow_mode},
        {"set_freerotation_mode", &Figure::free_rotation_mode},
        {"set_blockmagnetization_mode", &Figure::block_magnetization_mode},
        {"set_displaytooltip_mode", &Figure::tooltip_mode},
        {"set_selectionrect_mode", &Figure::selection_rect_mode},
        {"set_dragfigure_mode", &Figure::drag_figure_mode},
        {"set_edittext_oneclick_mode", &Figure::edit_text_one_click},
        {"set_uncheck_qcmbutton_onclick_mode", &Figure::uncheck_mcq_button_mode},
        {"set_move_lock_active_mode", &Figure::movelock_mode},
        {"set_edit_lock_active_mode", &Figure::editlock_mode},
        {"set_pickinterior_mode", &Figure::pick_interior_mode},
        {"set_pickinteriormode", &Figure::pick_interior_mode},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        ViewReadState state = {};
        // Some fields appear twice under two spellings, so each case starts from 0 and cannot pass
        // on the value an earlier one left.
        fig->*c.field = 0;
        // A flag stores value != 0; the interior mode its number.
        std::string on = std::string(c.command) + "(7);";
        // The interior mode would refuse 7 as out of range, so it is switched on by the word top,
        // which stores 2. The other commands get 7 and store 1.
        if (c.field == &Figure::pick_interior_mode)
            on = std::string(c.command) + "(top);";
        EXPECT_EQ(io_run_view_command(nullptr, on.c_str(), fig, &state, 0, 0), 1);
        EXPECT_EQ(fig->*c.field, c.field == &Figure::pick_interior_mode ? 2 : 1);
        std::string off = std::string(c.command) + "(0);";
        EXPECT_EQ(io_run_view_command(nullptr, off.c_str(), fig, &state, 0, 0), 1);
        EXPECT_EQ(fig->*c.field, 0);
    }
}

TEST_F(SelectionProps, AnAnswerAddedWhileTheQuestionIsEditedComesFirst)
{
    ASSERT_EQ(fig_set_layer_flags(1, fig, LAYER_ACTIVE | LAYER_DRAWABLE | LAYER_PICKABLE), 1);
    FigObject* g = group({0, 1}, MCQ_ONE_ANSWER);
    // The question is taken from member 0 if the group hands it out there, and otherwise from the
    // call made for it.
    FigObject* question = mcq_get_member(g, 0) ? mcq_get_member(g, 0) : mcq_group_question(g);
    FigObject* old_first = mcq_get_member(g, 1);
    FigObject* old_second = mcq_get_member(g, 2);
    // The group is selected, but adding goes by the text being edited, so without one it is
    // refused.
    EXPECT_EQ(fig_add_mcq_response(fig), 0);  // nothing edited
    ASSERT_EQ(txt_begin_edit(fig, question, nullptr), 1);
    ASSERT_EQ(fig_add_mcq_response(fig), 1);
    // The question, the two old answers and the new one make four members. The new one takes place
    // 1 and moves the others to 2 and 3.
    ASSERT_EQ(obj_get_member_count(g), 4);
    FigObject* added = mcq_get_member(g, 1);
    EXPECT_NE(added, old_first);
    EXPECT_EQ(mcq_get_member(g, 2), old_first);
    EXPECT_EQ(mcq_get_member(g, 3), old_second);
    EXPECT_EQ(fig->edit_text, added);
    // The correct answer stays with its text.
    EXPECT_EQ(obj_mcq_answer_is_correct(g, 1), 0);
    EXPECT_EQ(obj_mcq_answer_is_correct(g, 3), 1);
    // Drawn before the answer that follows it.
    bool added_seen = false;
    // The walk ends at the old first answer, so the flag is set only if the new text comes before
    // it in the list.
    for (FigObject* o = list->first; o && o != old_first; o = o->next)
        added_seen = added_seen || o == added;
    EXPECT_TRUE(added_seen);
}

TEST_F(SelectionProps, RemovingTheLastAnswerOpensTheNewLastMember)
{
    FigObject* g = group({0, 0, 1}, MCQ_ONE_ANSWER);
    // Member 2 is the second answer, which becomes the last member once the third is gone.
    FigObject* second = mcq_get_member(g, 2);
    ASSERT_EQ(txt_begin_edit(fig, mcq_get_member(g, 3), nullptr), 1);
    ASSERT_EQ(fig_remove_mcq_response(fig), 1);
    EXPECT_EQ(obj_get_member_count(g), 3);
    EXPECT_EQ(fig->edit_text, second);
    // With the question being edited there is no answer to remove, so the call is refused and the
    // members stay.
    ASSERT_EQ(txt_begin_edit(fig, mcq_group_question(g), nullptr), 1);
    EXPECT_EQ(fig_remove_mcq_response(fig), 0);  // the question is no answer
    EXPECT_EQ(fig_set_mcq_multiple(fig, 1), 1);
    EXPECT_EQ(obj_get_mcq_mode(g), 1);
}

// The hook is a plain function that gets just the figure, so the count has to live outside the
// fixture. It is shared state, and the test resets it before use.
int changes_seen = 0;
void count_change(Figure*)
{
    ++changes_seen;
}

TEST_F(SelectionProps, ARemovedAnswerLeavesTheFigureAndIsReported)
{
    FigObject* g = group({0, 1}, MCQ_ONE_ANSWER);
    FigObject* last = mcq_get_member(g, 2);
    // Both fields are made to point at the answer about to go, since a pointer kept after the
    // removal would refer to an object no longer in the figure.
    fig->hover_object = last;
    fig->pressed_object = last;
    fig->event_hooks.changed = count_change;
    changes_seen = 0;
    ASSERT_EQ(txt_begin_edit(fig, last, nullptr), 1);
    ASSERT_EQ(fig_remove_mcq_response(fig), 1);
    EXPECT_EQ(fig->hover_object, nullptr);
    EXPECT_EQ(fig->pressed_object, nullptr);
    // At least one report is required, not exactly one, because starting and ending an edit may
    // report changes as well.
    EXPECT_GE(changes_seen, 1);
}

TEST_F(SelectionProps, UpAndDownMoveTheEditRoundTheQuestionsMembers)
{
    FigObject* g = group({0, 1, 0}, MCQ_ONE_ANSWER);
    // Index 0 is the question and 1 to 3 are the answers, so the numbers in the cases below are
    // places in the group.
    FigObject* m[4];
    for (int32_t i = 0; i < 4; ++i)
        m[i] = i == 0 ? mcq_group_question(g) : mcq_get_member(g, i);
    fig->current_tool = TOOL_CMD_TEXT;
    m[3]->state |= STATE_EDIT_LOCK;
    // Down from the last answer wraps round to the question, and up from the first answer also
    // reaches it. The case from 2 to 3 moves onto the member that is locked.
    struct Case {
        int32_t from;
        int32_t key;
        int32_t to;
    } const cases[] = {
        {1, ENGINE_KEY_DOWN, 2}, {2, ENGINE_KEY_DOWN, 3}, {3, ENGINE_KEY_DOWN, 0},
        {1, ENGINE_KEY_UP, 0},   {2, ENGINE_KEY_UP, 1},   {3, ENGINE_KEY_UP, 2},
    };
    for (const Case& c : cases) {
        // Start and target are shown as two digits, so 23 is the move from member 2 to member 3.
        SCOPED_TRACE(c.from * 10 + c.to);
        // The lock is lifted while the edit is opened, because one case starts on this member, and
        // put back before the key so that the move itself meets a locked text.
        m[3]->state &= ~STATE_EDIT_LOCK;
        ASSERT_EQ(txt_begin_edit(fig, m[c.from], nullptr), 1);
        m[3]->state |= STATE_EDIT_LOCK;
        EXPECT_EQ(fig_key_release(fig, c.key), 1);
        EXPECT_EQ(fig->edit_text, m[c.to]);
    }
    // Moving onto the locked member must not take its lock away.
    EXPECT_TRUE(m[3]->state & STATE_EDIT_LOCK);
    // The question itself is no answer; nor does another tool move the edit.
    ASSERT_EQ(txt_begin_edit(fig, m[0], nullptr), 1);
    EXPECT_EQ(fig_key_release(fig, ENGINE_KEY_DOWN), 0);
    EXPECT_EQ(fig->edit_text, m[0]);
    ASSERT_EQ(txt_begin_edit(fig, m[1], nullptr), 1);
    // The edit stands on an answer, where the key would move it under the text tool; with the
    // pointer tool the key is not used and the edit stays.
    fig->current_tool = TOOL_CMD_POINTER;
    EXPECT_EQ(fig_key_release(fig, ENGINE_KEY_DOWN), 0);
    EXPECT_EQ(fig->edit_text, m[1]);
}

}  // namespace
