// Questions through the document's entry points: clicks tick answers by
// the rule, each one undo step; the result number follows; reset and
// valuate commands, Space and "+"/"-" on selected groups, and the indexed
// question set-up.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "document/action_commands.h"
#include "document/doc_keys.h"
#include "document/doc_modify.h"
#include "document/doc_pointer.h"
#include "document/doc_properties.h"
#include "document/doc_record.h"
#include "document/doc_tools.h"
#include "document/object_index.h"
#include "document/tool_table.h"
#include "kernel/accessors.h"
#include "kernel/figure_layers.h"
#include "kernel/figure_state.h"
#include "kernel/history.h"
#include "kernel/kinds/composite.h"
#include "kernel/number_constructors.h"
#include "kernel/number_value.h"
#include "kernel/object_descriptor.h"
#include "kernel/screen.h"
#include "kernel/setters.h"
#include "objects/mcqgroup_kind.h"
#include "objects/rich_text.h"
#include "objects/text_kind.h"
#include "objects/text_layout.h"
#include "question_fixture.h"
#include "support/figure_text.h"
#include "support/pointer_document.h"

namespace {

// Answers 0 and 2 are correct and several may be ticked, so the result number can take each of its
// forms: undefined with no tick, 1 for "100", 2 for "101", and 0 as soon as the wrong answer 1 is
// ticked.
const char* kSeveral =
    "config(type=\"multiple\");question(text=\"Q\");response(text=\"a\",correct=\"on\");"
    "response(text=\"b\");response(text=\"c\",correct=\"on\");";

// Questions are driven as a user would drive them, by pointer clicks at pixels, and the outcome is
// read back from three places: the ticks, the result number and the length of the undo list.
class QuestionDocTest : public PointerDocumentTest {
protected:
    void SetUp() override
    {
        // The base set-up has to come first, because the next lines write into fig. The figure
        // keeps only a pointer to the host, which is why the host is a member and not a local
        // here.
        PointerDocumentTest::SetUp();
        fixed_text_host_init(&host);
        fig->text_host = &host.host;
    }
    // Registered on the active layer, as a tool places what it makes.
    void place(FigObject* obj)
    {
        // A failed ASSERT leaves only this helper, not the test that called it, so a test can run
        // on after a failed placement and report further failures.
        ASSERT_EQ(fig_register_object(obj, fig), 1);
        int32_t layer = 0;
        ASSERT_EQ(fig_get_active_layer(fig, &layer), 1);
        obj_add_layer(obj, layer);
    }
    // A question and its result number, made outside the history.
    FigObject* question(const char* config, bool with_score = true)
    {
        // The set-up is done inside one modification and the history is cleared after it. Undo
        // depths in the tests therefore count from 0 and hold only what the clicks and commands
        // added.
        doc_begin_modification(doc.get(), 0);
        FigObject* q = obj_create_freemcq(fig->objects);
        place(q);
        EXPECT_EQ(obj_set_mcq_from_text(q, config), 1);
        if (with_score) {
            // Tests in which a tool has to make its own number or counter pass false. Then score
            // is left as it was, null in a fresh fixture, and result() must not be called.
            score = obj_create_nb_mcq_result(fig->objects, q);
            place(score);
        }
        doc_end_modification(doc.get());
        doc_clear_history(doc.get());
        return q;
    }
    void use(const char* tool) { ASSERT_EQ(doc_select_tool(doc.get(), tool_id_from_name(tool), -1, nullptr), 1); }
    void click(Vec2 world)
    {
        // The point goes from world units to screen units and is then rounded to a whole pixel, so
        // the click can land up to half a pixel off. The tests aim at area centres to stay clear
        // of the borders. Press and release share one pixel, so the pointer does not travel while
        // the button is down.
        Vec2 at = {};
        ASSERT_EQ(fig_world_point_to_screen(world.x, world.y, fig, &at), 1);
        const int32_t px = int32_t(std::lround(at.x)), py = int32_t(std::lround(at.y));
        doc_pointer_press(doc.get(), 1, 0, px, py);
        doc_pointer_release(doc.get(), 1, 0, px, py);
    }
    // The centre of the area of a kind for answer index.
    Vec2 centre_of(FigObject* q, int32_t kind, int32_t index)
    {
        // The first area that matches both the kind and the answer index wins. The question line
        // belongs to no answer and is asked for with index -1. If nothing matches, the test is
        // marked failed and the origin is returned, so a later click in the same test means
        // nothing.
        int32_t count = 0;
        const McqArea* a = obj_get_mcq_areas(q, &count);
        for (int32_t i = 0; a && i < count; ++i)
            if (a[i].kind == kind && a[i].answer_index == index)
                return {(a[i].left + a[i].right) / 2, (a[i].bottom + a[i].top) / 2};
        ADD_FAILURE() << "no area";
        return {};
    }
    std::string ticks(FigObject* q)
    {
        // One digit for each answer in order: "101" means that the first and third answers are
        // ticked and the second is not. The length also shows how many answers there are.
        std::string s;
        int32_t n = 0;
        const McqAnswer* a = obj_get_mcq_answers(q, &n);
        for (int32_t i = 0; i < n; ++i)
            s += a[i].checked ? '1' : '0';
        return s;
    }
    double result()
    {
        // The call is made for its effect, as its return value is dropped: the number is brought
        // up to date before its value is read. An undefined result is given as -1, which cannot be
        // mistaken for a score here, since the scores in these tests are 0 or more.
        obj_is_defined(score);
        const NumberValue* v = obj_number_value(score);
        return v->status == NUMBER_ORDINARY ? v->value : -1;
    }
    int32_t undo_depth()
    {
        // Walks the linked list of undo nodes. As question() and group() clear the history, the
        // count is the number of steps taken since then.
        int32_t n = 0;
        for (HistoryNode* node = doc->undo_history->undo; node; node = node->next)
            ++n;
        return n;
    }

    FixedTextHost host;
    // Set by question() when it makes a result number. A second call replaces it, so result()
    // reads the number of the newest question.
    FigObject* score = nullptr;
};

// The first click goes to a box and the second to the text of another answer, which shows that
// both areas tick. The question accepts several answers, so the second tick leaves the first in
// place.
TEST_F(QuestionDocTest, ClicksTickByTheRuleEachOneUndoStep)
{
    FigObject* q = question(kSeveral);
    use("pointer_tool");
    EXPECT_EQ(result(), -1);
    click(centre_of(q, MCQ_AREA_BOX, 0));
    EXPECT_EQ(ticks(q), "100");
    EXPECT_EQ(result(), 1);
    click(centre_of(q, MCQ_AREA_ANSWER, 2));
    EXPECT_EQ(ticks(q), "101");
    EXPECT_EQ(result(), 2);
    EXPECT_EQ(undo_depth(), 2);
    ASSERT_EQ(doc_undo(doc.get()), 1);
    // Undo can put other objects in the list, so the old pointer is not used again. The question
    // was the first object made and is found at the head of the list.
    q = fig->objects->first;
    EXPECT_EQ(ticks(q), "100");
}

TEST_F(QuestionDocTest, PlayersTickAnswersToo)
{
    FigObject* q = question(kSeveral);
    ASSERT_EQ(doc_set_profile(doc.get(), 3), 1);
    use("pointer_tool");
    click(centre_of(q, MCQ_AREA_BOX, 1));
    EXPECT_EQ(ticks(q), "010");
    // Answer 1 is wrong, so the result is defined but 0. A value of -1 would mean that no tick had
    // been made.
    EXPECT_EQ(result(), 0);
}

TEST_F(QuestionDocTest, SecondClickOnTheOneAnswerChangesNothingOrClearsInUncheckMode)
{
    const char* one = "question(text=\"Q\");response(text=\"a\",correct=\"on\");response(text=\"b\");";
    // The second round adds another question to the same document, and score then points to the
    // number of the new one.
    for (int uncheck = 0; uncheck < 2; ++uncheck) {
        SCOPED_TRACE(uncheck);
        FigObject* q = question(one);
        ASSERT_EQ(doc_set_uncheck_mcq_on_click(doc.get(), uncheck), 1);
        // Cleared once more after the setting is changed, so that the depth checked below counts
        // clicks alone.
        doc_clear_history(doc.get());
        use("pointer_tool");
        click(centre_of(q, MCQ_AREA_BOX, 0));
        EXPECT_EQ(ticks(q), "10");
        click(centre_of(q, MCQ_AREA_BOX, 0));
        EXPECT_EQ(ticks(q), uncheck ? "00" : "10");
        // Without uncheck mode the second click changes nothing and must leave no empty step
        // behind, so the depth stays 1. With it the tick is taken away, which is a second step.
        EXPECT_EQ(undo_depth(), uncheck ? 2 : 1);
        // Once the tick is gone no answer is ticked, and the result becomes undefined instead of
        // 0.
        EXPECT_EQ(result(), uncheck ? -1 : 1);
    }
}

// The measure tool of holders measures a question at the first click, as
// one undo step.
TEST_F(QuestionDocTest, ResultToolMeasuresTheClickedQuestion)
{
    // No result number is made here, so the one found at the end can only come from the tool.
    FigObject* q = question(kSeveral, false);
    const int32_t before = fig->objects->count;
    use("container_property_tool");
    click(centre_of(q, MCQ_AREA_QUESTION, -1));
    // The number and the label that shows it.
    ASSERT_EQ(fig->objects->count, before + 2);
    int32_t results = 0;
    // Counts numbers by subtype and by first parent, so the label that was added with the number
    // is left out and a result of some other object would not pass.
    for (FigObject* obj = fig->objects->first; obj; obj = obj->next)
        results += obj_get_build_subtype(obj) == SUB_MCQ_RESULT && obj_get_parent(obj, 0) == q ? 1 : 0;
    EXPECT_EQ(results, 1);
    // The number and its label share one step, so a single undo takes both away.
    EXPECT_EQ(undo_depth(), 1);
}

// The change-counter tool counts a question's answer clicks: the question,
// then a place, makes the counter; every click that ticks adds one.
TEST_F(QuestionDocTest, ChangeCounterToolCountsTheAnswerClicks)
{
    FigObject* q = question(kSeveral, false);
    use("user_change_counter_tool");
    click(centre_of(q, MCQ_AREA_QUESTION, -1));
    click({4, -3});
    FigObject* counter = fig_find_user_change_counter(fig->objects);
    ASSERT_NE(counter, nullptr);
    // The counter is brought up to date before it is read, in the same way as result() does for
    // the score.
    const auto count = [&] {
        obj_is_defined(counter);
        return obj_number_value(counter)->value;
    };
    // The two clicks that made the counter ticked nothing, so it starts at 0.
    EXPECT_EQ(count(), 0);
    use("pointer_tool");
    // The counter's label hangs from the place picked for it, clear of the
    // answers it counts.
    click(centre_of(q, MCQ_AREA_BOX, 0));
    // Answer 1 is wrong, yet it counts as well: the counter follows ticks, not the score.
    click(centre_of(q, MCQ_AREA_BOX, 1));
    EXPECT_EQ(ticks(q), "110");
    EXPECT_EQ(count(), 2);
}

TEST_F(QuestionDocTest, ResetAndValuateReachQuestions)
{
    FigObject* q = question(kSeveral);
    // Replaces the three answers with a single one that is already ticked, so that the reset below
    // has something to clear.
    ASSERT_EQ(obj_set_mcq_from_text(q, "config(type=\"multiple\");response(text=\"x\",check=\"on\",correct=\"on\");"),
              1);
    EXPECT_EQ(ticks(q), "1");
    std::string ref = "$" + std::to_string(obj_get_id(q));
    int handled = 0;
    // The command finds its object by the "$" and id written in the argument text. The handled
    // flag is not checked; the ticks show whether the command took effect.
    act_execute_command(ref.c_str(), "reset_objects", fig, "onClick", &handled);
    EXPECT_EQ(ticks(q), "0");
    // The configuration travels as one quoted argument, so its own quotes are escaped. For id 5
    // the command receives $5,"response(text=\"y\",check=\"on\");response(text=\"z\");".
    const std::string args = ref + ",\"response(text=\\\"y\\\",check=\\\"on\\\");response(text=\\\"z\\\");\"";
    act_execute_command(args.c_str(), "valuate_objects", fig, "onClick", &handled);
    // Two digits show that the new answers replaced the old single one and were not added to it.
    EXPECT_EQ(ticks(q), "10") << args;
}

TEST_F(QuestionDocTest, IndexedSetupReadsAndWritesTheConfiguration)
{
    FigObject* q = question(kSeveral);
    const int32_t id = obj_get_id(q);
    // The indexed calls name an object by its position in the index, not by its id, so the index
    // has to be filled first. With a single id the question is at position 0.
    ASSERT_EQ(doc_index_objects_by_ids(doc.get(), 1, &id), 1);
    const int32_t position = 0;
    const std::string text = take_text(doc_get_indexed_mcq_config(doc.get(), position));
    // With a start position of 0, rfind matches only at the beginning, so this is a prefix test.
    // The button is written out as "radio" although kSeveral does not name one.
    EXPECT_EQ(text.rfind("config(type=\"multiple\",button=\"radio\");question(text=\"Q\"", 0), 0u) << text;
    EXPECT_EQ(doc_set_indexed_mcq_config(doc.get(), position, "question(text=\"New\");response(text=\"n\");"), 1);
    // The question is taken from the index again after the write, so the checks look at the object
    // that the index now holds.
    q = fig->index_objects[position];
    EXPECT_STREQ(obj_mcq_data(q)->question, "New");
    EXPECT_EQ(obj_mcq_data(q)->answer_count, 1);
    // A position outside the index gives null, not a text.
    EXPECT_EQ(doc_get_indexed_mcq_config(doc.get(), position + 1000), nullptr);
}

TEST_F(QuestionDocTest, IndexedSetupIsOneUndoStepAndRefusesALockedQuestion)
{
    FigObject* q = question(kSeveral);
    const int32_t id = obj_get_id(q);
    ASSERT_EQ(doc_index_objects_by_ids(doc.get(), 1, &id), 1);
    const std::string before = take_text(doc_get_indexed_mcq_config(doc.get(), 0));
    ASSERT_EQ(doc_set_indexed_mcq_config(doc.get(), 0, "question(text=\"New\");response(text=\"n\");"), 1);
    ASSERT_EQ(doc_can_undo(doc.get()), 1);
    ASSERT_EQ(doc_undo(doc.get()), 1);
    // The undo brings back the objects as they were: index them again.
    ASSERT_EQ(doc_index_objects_by_ids(doc.get(), 1, &id), 1);
    q = fig->index_objects[0];
    EXPECT_EQ(take_text(doc_get_indexed_mcq_config(doc.get(), 0)), before);
    // Nothing is left to undo after one undo, which proves that the whole set-up, question and
    // answers together, was a single step.
    EXPECT_EQ(doc_can_undo(doc.get()), 0);

    // The lock is set up in two places here, as a bit on the object and as a mode of the figure.
    // The write then returns 0 and the old text "Q" stays.
    q->state |= STATE_EDIT_LOCK;
    fig->editlock_mode = 1;
    EXPECT_EQ(doc_set_indexed_mcq_config(doc.get(), 0, "question(text=\"Locked\");"), 0);
    EXPECT_STREQ(obj_mcq_data(q)->question, "Q");
    EXPECT_EQ(doc_get_indexed_mcq_config(doc.get(), 0), nullptr) << "a locked question gives no text to edit";
}

// Groups are built from separate text objects, one for the question and one for each answer, so
// they need their own builder. The clicking and reading helpers are inherited and work on groups
// too.
class QuestionGroupDocTest : public QuestionDocTest {
protected:
    FigObject* group(int answers)
    {
        doc_begin_modification(doc.get(), 0);
        FigObject* g = obj_create_dynamic_mcq(fig->objects);
        place(g);
        // The loop runs one time more than there are answers: member 0 is the question and member
        // i is answer i - 1. So group(2) has three members and two answers.
        for (int i = 0; i <= answers; ++i) {
            FigObject* text = obj_create_dynamicmcq_text(fig->objects);
            place(text);
            char* markup = rtf_make_markup("Arial", "", 18, i ? "answer" : "question");
            EXPECT_EQ(obj_set_text_content(text, markup), 1);
            // The markup buffer belongs to the caller, so it is freed here once the text has been
            // given its content.
            mem_free(markup);
            // The texts stand one unit apart downwards: at y = 3, 2 and 1 for group(2).
            const Vec2 at = {0, 3.0 - i};
            obj_set_text_position(text, &at);
            // Laid out after content and position are set, as the size read back later depends on
            // it.
            txt_layout(text, fig);
            EXPECT_EQ(obj_link_member(g, text), 1);
            if (i) {
                // Added only for answers, after the text is linked, so that responses and answer
                // members stay in step. The first answer is the correct one.
                EXPECT_EQ(mcq_add_response(g, i == 1, 0), 1);
            }
        }
        doc_end_modification(doc.get());
        doc_clear_history(doc.get());
        return g;
    }
    void key(int32_t code)
    {
        doc_key_press(doc.get(), code, 0);
        doc_key_release(doc.get(), code, 0);
    }
};

TEST_F(QuestionGroupDocTest, SpaceSwitchesTheAnswerRuleOfSelectedGroups)
{
    FigObject* g = group(2);
    use("pointer_tool");
    ASSERT_EQ(fig_select_object(fig, g, 1), 1);
    key(ENGINE_KEY_SPACE);
    EXPECT_EQ(obj_get_mcq_mode(g), 1);
    // A second press has to bring the rule back to 0, which shows that the key switches the mode
    // and does not merely set it.
    key(ENGINE_KEY_SPACE);
    EXPECT_EQ(obj_get_mcq_mode(g), 0);
}

TEST_F(QuestionGroupDocTest, PlusAddsAnAnswerUnderTheLastAndMinusRemovesIt)
{
    FigObject* g = group(2);
    use("pointer_tool");
    ASSERT_EQ(fig_select_object(fig, g, 1), 1);
    int32_t n = 0;
    FigObject** members = obj_get_members(g, &n);
    Vec2 last{};
    double w = 0, h = 0;
    // Position and size are copied out before the key press. The member array is fetched again
    // after it, as adding a member can move the array.
    obj_get_text_position(members[2], &last);
    obj_get_text_size(members[2], &w, &h);
    key(ENGINE_KEY_PLUS);
    members = obj_get_members(g, &n);
    ASSERT_EQ(n, 4);
    EXPECT_EQ(obj_mcq_group_data(g)->answer_count, 3);
    EXPECT_TRUE(obj_is_selected(fig, members[3]));
    Vec2 added{};
    obj_get_text_position(members[3], &added);
    EXPECT_DOUBLE_EQ(added.x, last.x);
    // The new answer hangs 0.1 under the bottom of the last one. That one stands at y = 1 with
    // height h, so the new one is at 0.9 - h.
    EXPECT_DOUBLE_EQ(added.y, last.y - 0.1 - h);
    key(ENGINE_KEY_MINUS);
    EXPECT_EQ(obj_get_member_count(g), 3);
    EXPECT_EQ(obj_mcq_group_data(g)->answer_count, 2);
    // The group holds three members at this point and stops at 31, the question and 30 answers. Of
    // the 40 presses, 28 add an answer and the last 12 change nothing.
    for (int i = 0; i < 40; ++i)
        key(ENGINE_KEY_PLUS);
    EXPECT_EQ(obj_get_member_count(g), 31);
}

TEST_F(QuestionGroupDocTest, DescriptorCarriesTheRuleAndRightToLeft)
{
    FigObject* g = group(2);
    const int32_t id = obj_get_id(g);
    ASSERT_EQ(doc_index_objects_by_ids(doc.get(), 1, &id), 1);
    ObjectDescriptor desc;
    // The mask names the sets of fields in use; both are needed, one for the mode and one for the
    // style.
    objdesc_init(&desc, DESC_QUESTION_SETUP | DESC_QUESTION_TEXTS);
    desc.quiz_mode = 1;
    ASSERT_EQ(str_assign(&desc.question_style, "bold righttoleft"), 1);
    ASSERT_EQ(fig_set_object_info(fig, 0, &desc), 1);
    // Freed before it is initialised again for reading, so that the style string assigned above is
    // released first.
    objdesc_free(&desc);
    EXPECT_EQ(obj_get_mcq_mode(g), 1);
    // The flag comes from the word "righttoleft" in the style text.
    EXPECT_EQ(obj_get_mcq_flag(g), 1);
    objdesc_init(&desc, DESC_QUESTION_SETUP | DESC_QUESTION_TEXTS);
    ASSERT_EQ(fig_get_object_info(fig, 0, &desc), 1);
    EXPECT_EQ(desc.quiz_mode, 1);
    EXPECT_EQ(desc.quiz_editable, 1);
    // Neither font nor size was filled in for the write, so they come back as group() made them.
    EXPECT_STREQ(desc.question_font, "Arial");
    EXPECT_EQ(desc.question_size, 18);
    EXPECT_NE(std::string(desc.question_style).find("righttoleft"), std::string::npos) << desc.question_style;
    objdesc_free(&desc);
}

TEST_F(QuestionDocTest, PointingAtAnAnswerMakesItTheHoveredOne)
{
    FigObject* q = question(kSeveral);
    use("pointer_tool");
    const Vec2 box = centre_of(q, MCQ_AREA_ANSWER, 1);
    Vec2 at = {};
    ASSERT_EQ(fig_world_point_to_screen(box.x, box.y, fig, &at), 1);
    // A move with no button held is enough. The figure then records the object, the kind of area
    // and the answer index, and the drawing code reads the same three fields.
    doc_pointer_move(doc.get(), 0, 0, int32_t(std::lround(at.x)), int32_t(std::lround(at.y)));
    EXPECT_EQ(fig->hover_widget, q);
    EXPECT_EQ(fig->hover_widget_part, MCQ_AREA_ANSWER);
    EXPECT_EQ(fig->hover_widget_index, 1);
    // This pixel lies off the question, so the hovered object has to be cleared.
    doc_pointer_move(doc.get(), 0, 0, 5, 5);
    EXPECT_EQ(fig->hover_widget, nullptr);
}

TEST_F(QuestionGroupDocTest, ClickTicksAGroupAnswer)
{
    FigObject* g = group(2);
    use("pointer_tool");
    click(centre_of(g, MCQ_AREA_BOX, 1));
    // Index 1 is the second answer, so the second digit is set.
    EXPECT_EQ(ticks(g), "01");
    EXPECT_EQ(undo_depth(), 1);
}

}  // namespace
