// Question groups (kind 88): the layout of member texts with the
// fixed-metric host, type changes, removal, the score, the configuration
// text and the creation record.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/io_figure_text.h"
#include "kernel/accessors.h"
#include "kernel/constructors.h"
#include "kernel/dispatch.h"
#include "kernel/graph.h"
#include "kernel/kinds/composite.h"
#include "kernel/number_constructors.h"
#include "kernel/number_value.h"
#include "kernel/object.h"
#include "kernel/setters.h"
#include "objects/mcqgroup_kind.h"
#include "objects/rich_text.h"
#include "objects/text_layout.h"
#include "objects/text_kind.h"
#include "question_fixture.h"

namespace {

// Builds question groups out of text objects and checks their layout, answer states, score and
// text forms. group() creates the group, adds the question as member 0 and then one text and one
// state per answer, so answer n is member n. Tests then change the group through the engine's
// calls and read back areas or states, with flags() collecting one flag for every answer. Mind the
// numbering: obj_mcq_toggle_answer() counts answers from 0, while the flag readers and
// obj_mcq_remove_answer() count from 1.
class QuestionGroupTest : public QuestionFigureTest {
protected:
    // A question text at (0, 5) and one answer text per answer; the first
    // state of each answer given as correct flags.
    FigObject* group(std::vector<int> correct, int32_t type = MCQ_ONE_ANSWER)
    {
        FigObject* g = obj_create_dynamic_mcq(list);
        EXPECT_NE(g, nullptr);
        add_member(g, "Which one?", {0, 5});
        for (size_t i = 0; i < correct.size(); ++i) {
            add_member(g, ("answer " + std::to_string(i + 1)).c_str(), {0, 0});
            // The last argument is the answer's key: 1.0 for the first answer, 2.0 for the second.
            // Later tests use it to tell which states survived.
            EXPECT_EQ(mcq_add_response(g, correct[i], double(i + 1)), 1);
        }
        EXPECT_EQ(obj_set_mcq_mode(g, type), 1);
        return g;
    }
    // Returns void because the ASSERT macros leave the function with a plain return. Callers go on
    // after a failure here.
    void add_member(FigObject* g, const char* plain, Vec2 at)
    {
        FigObject* text = obj_create_dynamicmcq_text(list);
        ASSERT_NE(text, nullptr);
        char* markup = rtf_make_markup("Arial", "", 18, plain);
        ASSERT_EQ(obj_set_text_content(text, markup), 1);
        mem_free(markup);
        ASSERT_EQ(obj_set_text_position(text, &at), 1);
        // Sized as drawing sizes it.
        ASSERT_EQ(txt_layout(text, fig), 1);
        // Linked only after the layout above, so the text already has a size when the group
        // arranges its members.
        ASSERT_EQ(obj_link_member(g, text), 1);
    }
    // Index 0 is the question in a group made by group(). An index past the end gives null.
    FigObject* member(FigObject* g, int32_t i)
    {
        int32_t n = 0;
        FigObject** members = obj_get_members(g, &n);
        return i < n ? members[i] : nullptr;
    }
    // Takes mcq_is_response_checked or mcq_is_response_correct and asks it for answers 1 up to
    // answer_count, so the result also shows how many states there are.
    std::vector<int32_t> flags(FigObject* g, int (*flag)(FigObject*, int32_t))
    {
        std::vector<int32_t> out;
        for (int32_t i = 1; i <= obj_mcq_group_data(g)->answer_count; ++i)
            out.push_back(flag(g, i));
        return out;
    }
};

TEST_F(QuestionGroupTest, QuestionAndTwoAnswersMakeFiveAreasInABoxBeyondTheTexts)
{
    FigObject* g = group({1, 0});
    int32_t count = 0;
    const McqArea* a = obj_get_mcq_areas(g, &count);
    ASSERT_EQ(count, 5);
    // One area for the question, then a box (kind 3) and a text (kind 2) for each answer: 1 + 2 *
    // 2 = 5. The question carries index 0 like the first answer, so only the kind tells them
    // apart.
    const int32_t kinds[] = {1, 3, 2, 3, 2}, indexes[] = {0, 0, 0, 1, 1};
    for (int32_t i = 0; i < 5; ++i) {
        EXPECT_EQ(a[i].kind, kinds[i]) << i;
        EXPECT_EQ(a[i].answer_index, indexes[i]) << i;
        EXPECT_EQ(a[i].text, nullptr);
    }
    EXPECT_EQ(a[1].round, 1);
    EXPECT_EQ(a[2].round, 0);
    Vec2 q{}, at{};
    double qw = 0, qh = 0, w = 0, h = 0;
    ASSERT_EQ(obj_get_text_position(member(g, 0), &q), 1);
    ASSERT_EQ(obj_get_text_size(member(g, 0), &qw, &qh), 1);
    ASSERT_EQ(obj_get_text_position(member(g, 1), &at), 1);
    ASSERT_EQ(obj_get_text_size(member(g, 1), &w, &h), 1);
    // The first answer hangs under the question, one box side to the right.
    EXPECT_DOUBLE_EQ(at.y + h, q.y);
    EXPECT_GT(at.x, q.x);
    EXPECT_DOUBLE_EQ(a[2].left, at.x);
    // The box takes 0.8 of the indent and is centred in it, which leaves a tenth of the indent
    // free on either side.
    EXPECT_DOUBLE_EQ(a[1].right - a[1].left, 0.8 * (at.x - q.x));
    EXPECT_DOUBLE_EQ((a[1].right + a[1].left) / 2, (at.x + q.x) / 2);
    Vec2 frame[4];
    ASSERT_EQ(obj_get_mcq_frame(g, frame), 1);
    // The frame has to reach past the widest part, be it the question or an answer, so the right
    // edge is the largest of them all.
    double right = q.x + qw;
    for (int32_t i = 0; i < count; ++i)
        right = std::max(right, a[i].right);
    // Corners run from top left to top right, bottom right and bottom left, each 0.2 outside the
    // contents. The bottom comes from a[4], the text of the last answer.
    EXPECT_DOUBLE_EQ(frame[0].x, q.x - 0.2);
    EXPECT_DOUBLE_EQ(frame[0].y, q.y + qh + 0.2);
    EXPECT_DOUBLE_EQ(frame[1].x, right + 0.2);
    EXPECT_DOUBLE_EQ(frame[2].y, a[4].bottom - 0.2);
    EXPECT_DOUBLE_EQ(frame[3].x, q.x - 0.2);
}

TEST_F(QuestionGroupTest, RightToLeftHangsTheAnswersFromTheRightEdge)
{
    FigObject* g = group({1, 0});
    // Any non-zero flag is stored as 1, as the next line shows for 3.
    ASSERT_EQ(obj_set_mcq_flag(g, 3), 1);
    EXPECT_EQ(obj_get_mcq_flag(g), 1);
    int32_t count = 0;
    const McqArea* a = obj_get_mcq_areas(g, &count);
    ASSERT_EQ(count, 5);
    // The indent, now measured from the right edge. Both answers share it, and each box lies to
    // the right of its text.
    const double s = a[0].right - a[2].right;
    EXPECT_GT(s, 0);
    EXPECT_DOUBLE_EQ(a[4].right, a[0].right - s);
    EXPECT_GT(a[1].left, a[2].right);
    EXPECT_GT(a[3].left, a[4].right);
}

TEST_F(QuestionGroupTest, OnlyMemberIsQuestionAndAnswer)
{
    // Built without group(), so the single member has no answer state added for it. It passes both
    // member tests, yet the group reports no question, and the layout gives one area instead of a
    // question with a box and a text.
    FigObject* g = obj_create_dynamic_mcq(list);
    add_member(g, "alone", {0, 0});
    FigObject* only = member(g, 0);
    EXPECT_TRUE(mcq_is_question(only));
    EXPECT_TRUE(mcq_is_answer(only, nullptr));
    EXPECT_EQ(mcq_group_question(g), nullptr);
    int32_t count = 0;
    EXPECT_NE(obj_get_mcq_areas(g, &count), nullptr);
    EXPECT_EQ(count, 1);
}

TEST_F(QuestionGroupTest, TypeChangeToOneAnswer)
{
    // Clicks count from 0. In the first row answers 1 and 2 are ticked and both are correct;
    // one-answer mode can't hold two, so ticks and correct flags are all cleared. In the second
    // row only answer 3 is ticked, and it stays although answer 1 is the correct one.
    struct Case {
        const char* name;
        std::vector<int> correct;
        std::vector<int32_t> clicks;
        std::vector<int32_t> checked, still_correct;
    } cases[] = {
        {"two ticks are both taken back", {1, 1, 0}, {0, 1}, {0, 0, 0}, {0, 0, 0}},
        {"one tick stays", {1, 0, 0}, {2}, {0, 0, 1}, {1, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts in the several-answers mode, since two ticks have to stand side by side before
        // the change.
        FigObject* g = group(c.correct, MCQ_SEVERAL_ANSWERS);
        int32_t changed = 0;
        for (int32_t i : c.clicks)
            ASSERT_EQ(obj_mcq_toggle_answer(g, i, &changed), 1);
        ASSERT_EQ(obj_set_mcq_mode(g, MCQ_ONE_ANSWER), 1);
        EXPECT_EQ(obj_get_mcq_mode(g), 0);
        EXPECT_EQ(flags(g, mcq_is_response_checked), c.checked);
        EXPECT_EQ(flags(g, mcq_is_response_correct), c.still_correct);
    }
}

TEST_F(QuestionGroupTest, RemovingAnAnswerKeepsTheOthersKeysAndUnticksAll)
{
    FigObject* g = group({1, 0, 1}, MCQ_SEVERAL_ANSWERS);
    int32_t changed = 0;
    // Ticks an answer that is not the one removed, so the cleared ticks below are an effect of the
    // removal.
    ASSERT_EQ(obj_mcq_toggle_answer(g, 0, &changed), 1);
    const int32_t before = list->count;
    // Removes the middle answer. Its text object leaves the figure's list as well, and the members
    // go from 4 to 3.
    ASSERT_EQ(obj_mcq_remove_answer(g, 2), 1);
    EXPECT_EQ(list->count, before - 1);
    EXPECT_EQ(obj_get_member_count(g), 3);
    EXPECT_EQ(flags(g, mcq_is_response_correct), (std::vector<int32_t>{1, 1}));
    EXPECT_EQ(flags(g, mcq_is_response_checked), (std::vector<int32_t>{0, 0}));
    const McqGroupData* d = obj_mcq_group_data(g);
    // Keys are not renumbered: the former third answer moves up to index 1 but keeps 3.0.
    EXPECT_EQ(d->answers[0].value, 1.0);
    EXPECT_EQ(d->answers[1].value, 3.0);
    // Two answers are left, so number 3 is refused.
    EXPECT_EQ(obj_mcq_remove_answer(g, 3), 0);
}

TEST_F(QuestionGroupTest, ResultNumberScoresTheGroup)
{
    FigObject* g = group({1, 0, 1}, MCQ_SEVERAL_ANSWERS);
    FigObject* number = obj_create_nb_mcq_result(list, g);
    ASSERT_NE(number, nullptr);
    // Answers -1.0 for a number that is not ordinary. The scores in this test are 0 or more, so
    // the two can't be confused.
    auto value = [&] {
        obj_is_defined(number);
        const NumberValue* v = obj_number_value(number);
        return v->status == NUMBER_ORDINARY ? v->value : -1.0;
    };
    EXPECT_EQ(value(), -1.0);
    int32_t changed = 0;
    // Answers 1 and 3 are correct. Ticking them gives 1 and then 2; ticking the wrong answer 2 as
    // well drops the score to 0, not to 1. With all ticks cleared the number is undefined again,
    // which differs from a score of 0.
    obj_mcq_toggle_answer(g, 0, &changed);
    EXPECT_EQ(value(), 1.0);
    obj_mcq_toggle_answer(g, 2, &changed);
    EXPECT_EQ(value(), 2.0);
    obj_mcq_toggle_answer(g, 1, &changed);
    EXPECT_EQ(value(), 0.0);
    obj_mcq_clear_answers(g);
    EXPECT_EQ(value(), -1.0);
}

// A group of four answers read from a state text keeps one state per
// answer, with its key, and lays all four out.
TEST_F(QuestionGroupTest, StateTextKeepsEveryAnswerAndItsKey)
{
    FigObject* g = group({0, 1, 0, 1}, MCQ_SEVERAL_ANSWERS);
    int32_t count = 0;
    ASSERT_NE(obj_get_mcq_areas(g, &count), nullptr);
    // 1 + 2 * 4 = 9 areas. The same count after reading the state text shows that the members were
    // refilled and not added a second time.
    ASSERT_EQ(count, 9);
    const char* state =
        "question(text=\"Q\");response(text=\"one\");response(text=\"two\",check=\"on\");"
        "response(text=\"three\");response(text=\"four\",check=\"on\");";
    // The text ticks answers 2 and 4, the very ones marked correct in group(), so the score below
    // is 2. The correct flags come from the group, as the text sets only ticks.
    ASSERT_EQ(obj_set_mcq_from_text(g, state), 1);
    ASSERT_NE(obj_get_mcq_areas(g, &count), nullptr);
    EXPECT_EQ(count, 9);
    EXPECT_EQ(obj_mcq_group_data(g)->answer_count, 4);
    EXPECT_EQ(flags(g, mcq_is_response_correct), (std::vector<int32_t>{0, 1, 0, 1}));
    EXPECT_EQ(flags(g, mcq_is_response_checked), (std::vector<int32_t>{0, 1, 0, 1}));
    EXPECT_EQ(obj_mcq_group_data(g)->answers[3].value, 4.0);
    char* plain = nullptr;
    ASSERT_EQ(fig_cb_plain_text(list, member(g, 4), &plain), 1);
    EXPECT_EQ(take_text(plain), "four");
    double score = 0;
    EXPECT_EQ(mcq_group_score(g, &score), 1);
    EXPECT_EQ(score, 2);
}

TEST_F(QuestionGroupTest, StatesFollowTheMembers)
{
    FigObject* g = group({1, 0});
    McqGroupData* d = obj_mcq_group_data(g);
    // Two states short of the answers: the layout gives each answer one.
    add_member(g, "third", {0, 0});
    add_member(g, "fourth", {0, 0});
    int32_t count = 0;
    ASSERT_NE(obj_get_mcq_areas(g, &count), nullptr);
    EXPECT_EQ(count, 9);
    EXPECT_EQ(d->answer_count, 4);
    EXPECT_EQ(flags(g, mcq_is_response_correct), (std::vector<int32_t>{1, 0, 0, 0}));
}

TEST_F(QuestionGroupTest, LabelOnAGroupIsAccepted)
{
    FigObject* g = group({1, 0});
    FigObject* parents[] = {g};
    EXPECT_NE(obj_create_gluetext(list, 1, parents), nullptr);
}

// An answer that showed only a value, whose object is gone, keeps a
// clickable line of 15 spaces.
TEST_F(QuestionGroupTest, EmptiedAnswerGetsFifteenSpaces)
{
    FigObject* g = group({1, 0});
    FigObject* n = obj_create_freenumber(list, 2);
    FigObject* answer = member(g, 2);
    ASSERT_EQ(obj_set_text_content(answer, "<REF ref=\"1\">-</REF>"), 1);
    // Matches the reference number 1 in the markup above, so the text shows this number object
    // until it is deleted.
    int32_t slot = 1;
    ASSERT_EQ(obj_add_reference(n, answer, &slot), REF_ADDED);
    ASSERT_EQ(obj_delete(list, &n, nullptr, nullptr), 1);
    // The tree is read below, so the text has to be laid out again after the deletion.
    ASSERT_EQ(txt_layout(answer, fig), 1);
    EXPECT_STREQ(txt_get_tree(fig, answer)->text, "               ");
}

TEST_F(QuestionGroupTest, HitPartsNameTheAnswerAreas)
{
    FigObject* g = group({1, 0});
    int32_t count = 0;
    const McqArea* a = obj_get_mcq_areas(g, &count);
    ASSERT_EQ(count, 5);
    // a[3] is the box of the second answer. A rectangle 0.02 wide around its centre hits it, and
    // the result gives the area's place in the array (3) and the answer's index from 0 (1).
    const double x = (a[3].left + a[3].right) / 2, y = (a[3].bottom + a[3].top) / 2;
    const WorldRect r = {x - 0.01, y - 0.01, x + 0.01, y + 0.01};
    HitPart hit = {};
    ASSERT_EQ(obj_hit_part(&r, g, &hit), 1);
    EXPECT_EQ(hit.part, 55);
    EXPECT_EQ(hit.index1, 3);
    EXPECT_EQ(hit.index2, 1);
}

TEST_F(QuestionGroupTest, CreationRecordsReadAndWrittenAgain)
{
    FigObject* g = group({1, 0, 1}, MCQ_SEVERAL_ANSWERS);
    ASSERT_EQ(obj_set_mcq_flag(g, 1), 1);
    int32_t changed = 0;
    // Index 1 is the second answer, written as checked=2 below because the choice text counts from
    // 1.
    obj_mcq_toggle_answer(g, 1, &changed);
    FigObject* q = obj_create_freemcq(list);
    const Vec2 corner = {-3, 4.5};
    ASSERT_EQ(obj_set_mcq_position(q, &corner), 1);
    auto text_of = [](Figure* f) {
        // Recomputed before each write, so both figures are written from values worked out afresh.
        obj_list_recompute_all(f->objects, nullptr);
        FigureWriteOptions options = {};
        options.short_codes = 1;
        int32_t length = 0;
        char* text = nullptr;
        EXPECT_EQ(io_write_figure(nullptr, &options, f, &length, &text), 1);
        std::string out(text ? text : "", size_t(length));
        mem_free(text);
        return out;
    };
    const std::string first = text_of(fig);
    EXPECT_NE(first.find("\"multiple,rtl,correct=1,3,checked=2\""), std::string::npos) << first;
    EXPECT_NE(first.find("k59("), std::string::npos) << first;
    Figure* other = fig_new();
    FigureReadOptions options = {};
    // Writing the figure read back must give the same text, so anything lost or altered in reading
    // shows up as a difference.
    EXPECT_EQ(io_read_figure(other, int32_t(first.size()), first.data(), &options), 1);
    mem_free(options.name_out);
    EXPECT_EQ(text_of(other), first);
    fig_free(&other);
}

TEST_F(QuestionGroupTest, ChoiceTextReadingRules)
{
    // With unique and correct=1,2 the later number wins, leaving only answer 2 correct, while the
    // tick on answer 1 stays. In correct=1,x,2 reading stops at x, so 2 is not marked, yet the
    // checked word after it is still read. An empty text gives type 0 with no flags set.
    struct Case {
        const char* name;
        const char* choice;
        int32_t type;
        std::vector<int32_t> correct, checked;
    } cases[] = {
        {"an answer past the members is no answer", "unique,correct=3", 0, {0, 0}, {0, 0}},
        {"a one-answer group keeps one correct", "unique,correct=1,2,checked=1", 0, {0, 1}, {1, 0}},
        {"a list ends at the first non-number", "multiple,correct=1,x,2,checked=2", 1, {1, 0}, {0, 1}},
        {"no words: one answer", "", 0, {0, 0}, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Figure* f = fig_new();
        // Three texts and a group with parents 1, 2 and 3: one question and two answers, so each
        // expected list has two entries. An answer number of 3 is therefore out of range.
        const std::string text = std::string("<rn_figure version=\"1.0.1.240\" format=\"1.0\">") +
                                 "k35c(1,0,0,1,1,\"q\");k35c(2,0,0,1,1,\"a\");k35c(3,0,0,1,1,\"b\");k42(4,1,2,3,\"" +
                                 c.choice + "\");</rn_figure>";
        FigureReadOptions options = {};
        ASSERT_EQ(io_read_figure(f, int32_t(text.size()), text.data(), &options), 1);
        mem_free(options.name_out);
        // The group's record comes last in the text, so its object is last in the list.
        FigObject* g = f->objects->last;
        ASSERT_NE(obj_mcq_group_data(g), nullptr);
        EXPECT_EQ(obj_mcq_group_data(g)->type, c.type);
        EXPECT_EQ(flags(g, mcq_is_response_correct), c.correct);
        EXPECT_EQ(flags(g, mcq_is_response_checked), c.checked);
        fig_free(&f);
    }
}

}  // namespace
