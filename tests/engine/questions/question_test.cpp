// Questions (kind 87): defaults, layout with the fixed-metric host, the
// answer rule, the score and its result number, the configuration text and
// the hit parts.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "kernel/accessors.h"
#include "kernel/dispatch.h"
#include "kernel/number_constructors.h"
#include "kernel/number_value.h"
#include "kernel/object.h"
#include "kernel/setters.h"
#include "kernel/ui_defaults.h"
#include "objects/mcq_kind.h"
#include "question_fixture.h"
#include "support/test_lcg.h"

namespace {

class QuestionTest : public QuestionFigureTest {
protected:
    FigObject* question(const char* config = nullptr)
    {
        FigObject* q = obj_create_freemcq(list);
        EXPECT_NE(q, nullptr);
        // Only null keeps the defaults. An empty text is a configuration too and is applied, which
        // leaves a question with no sections; the layout cases rely on this.
        if (q && config) {
            EXPECT_EQ(obj_set_mcq_from_text(q, config), 1);
        }
        return q;
    }
    // Expects areas to exist, so a question without any has to be read through obj_get_mcq_areas
    // itself.
    const McqArea* areas(FigObject* q, int32_t* count)
    {
        const McqArea* a = obj_get_mcq_areas(q, count);
        EXPECT_NE(a, nullptr);
        return a;
    }
    double score_number(FigObject* number, bool* defined)
    {
        // The call brings the number up to date before it is read. An undefined number gives 0,
        // the same as a wrong answer, so a caller needs the flag to tell the two apart.
        obj_is_defined(number);
        const NumberValue* v = obj_number_value(number);
        *defined = v->status == NUMBER_ORDINARY;
        return *defined ? v->value : 0;
    }
};

std::string config_of(FigObject* q)
{
    return take_text(mcq_to_text(q));
}

TEST_F(QuestionTest, DefaultsGiveThreeChoicesTheFirstCorrect)
{
    FigObject* q = question();
    const McqData* d = obj_mcq_data(q);
    ASSERT_NE(d, nullptr);
    EXPECT_STREQ(d->question, "Question...");
    ASSERT_EQ(d->answer_count, 3);
    EXPECT_STREQ(d->responses[0].text, "Choice 1...");
    EXPECT_EQ(d->answers[0].correct, 1);
    EXPECT_EQ(d->answers[0].value, 1.0);
    EXPECT_EQ(d->answers[1].correct + d->answers[2].correct, 0);
    EXPECT_EQ(config_of(q).rfind("config(type=\"unique\",button=\"radio\");question(text=\"Question...\"", 0), 0u);
}

TEST_F(QuestionTest, NewQuestionsTakeTheShellsDefaultText)
{
    // The default text is not held by the figure but shared by questions made later, so it is put
    // back right after the question is made and before the check. Other tests then still find
    // "Question...".
    ASSERT_EQ(ui_defaults_set_choice_text("Which one?"), 1);
    FigObject* q = question();
    ui_defaults_set_choice_text(nullptr);
    EXPECT_STREQ(obj_mcq_data(q)->question, "Which one?");
}

TEST_F(QuestionTest, LayoutStacksTheQuestionAndTheAnswersUnderIt)
{
    FigObject* q = question();
    // The position is the top left corner, and y grows upwards, so the lines run down from 5.
    const Vec2 corner = {2, 5};
    ASSERT_EQ(obj_set_mcq_position(q, &corner), 1);
    int32_t count = 0;
    const McqArea* a = areas(q, &count);
    ASSERT_EQ(count, 7);
    double qw = 0, qh = 0, lw = 0, lh = 0, tw = 0, th = 0;
    measure("Question...", &qw, &qh);
    // The box is set against the height of this sample line and not against the answer's own text,
    // which is why both are measured.
    measure("p,P", &lw, &lh);
    measure("Choice 1...", &tw, &th);
    EXPECT_EQ(a[0].kind, MCQ_AREA_QUESTION);
    EXPECT_EQ(a[0].answer_index, -1);
    // A margin of 0.1 lies inside the frame: 2 + 0.1 = 2.1 on the left and 5 - 0.1 = 4.9 at the
    // top.
    EXPECT_DOUBLE_EQ(a[0].left, 2.1);
    EXPECT_DOUBLE_EQ(a[0].top, 4.9);
    EXPECT_DOUBLE_EQ(a[0].right - a[0].left, qw);
    EXPECT_STREQ(a[0].text, "Question...");
    // The first answer starts 0.1 under the bottom of the question line.
    const double cy = 4.9 - qh - 0.1;
    EXPECT_EQ(a[1].kind, MCQ_AREA_BOX);
    EXPECT_EQ(a[1].round, 1);
    EXPECT_DOUBLE_EQ(a[1].left, 2.1);
    EXPECT_DOUBLE_EQ(a[1].right, 2.7);
    // A line higher than the box pushes it down by half the difference, which centres it on the
    // line. A line height of 1.0 would lower it by (1.0 - 0.6) / 2 = 0.2. A lower line leaves the
    // box at the top.
    EXPECT_DOUBLE_EQ(a[1].top, lh > 0.6 ? cy - (lh - 0.6) / 2 : cy);
    EXPECT_EQ(a[2].kind, MCQ_AREA_ANSWER);
    // The box ends at 2.7 and a gap of 0.1 follows it.
    EXPECT_DOUBLE_EQ(a[2].left, 2.8);
    EXPECT_DOUBLE_EQ(a[2].top, cy);
    EXPECT_DOUBLE_EQ(a[2].bottom, cy - th);
    // The next answer starts 0.1 under the box or the text, whichever reaches lower, so neither
    // can overlap the row below.
    const double next = std::min(a[2].bottom, a[1].bottom) - 0.1;
    EXPECT_DOUBLE_EQ(a[4].top, next);
    double w = 0, h = 0;
    ASSERT_EQ(obj_get_mcq_size(q, &w, &h), 1);
    // The height runs from the corner at y = 5 to the lowest point of the last row, box or text,
    // plus the bottom margin of 0.1.
    EXPECT_DOUBLE_EQ(h, 5 - std::min(a[5].bottom, a[6].bottom) + 0.1);
    Vec2 frame[4];
    ASSERT_EQ(obj_get_mcq_frame(q, frame), 1);
    // Corner 2 of the frame is the bottom right one, opposite the position.
    EXPECT_DOUBLE_EQ(frame[2].x, 2 + w);
    EXPECT_DOUBLE_EQ(frame[2].y, 5 - h);
}

TEST_F(QuestionTest, LayoutCases)
{
    double ph = 0, pw = 0;
    measure("pP", &pw, &ph);
    // The number of areas picks the checks below: a question with text gives one area and an
    // answer gives two, so the cases yield 0, 2 and 3.
    struct Case {
        const char* name;
        const char* config;
        int32_t areas;
    } cases[] = {
        {"no sections: an empty box", "", 0},
        {"empty question: answers start at the top", "question(text=\"\");response(text=\"a\");", 2},
        {"empty answer: a line as high as pP", "question(text=\"Q\");response(text=\"\");", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FigObject* q = question(c.config);
        int32_t count = 0;
        const McqArea* a = obj_get_mcq_areas(q, &count);
        EXPECT_EQ(count, c.areas);
        double w = 0, h = 0;
        ASSERT_EQ(obj_get_mcq_size(q, &w, &h), 1);
        if (c.areas == 0) {
            // With no areas the pointer is null, and the size is 0.5 by 0.5 instead of nothing, so
            // the question still takes up room.
            EXPECT_EQ(a, nullptr);
            EXPECT_DOUBLE_EQ(w, 0.5);
            EXPECT_DOUBLE_EQ(h, 0.5);
        } else if (c.areas == 2) {
            // The empty question takes neither a line nor a gap, so the answer's text starts at
            // the top margin of a question placed at the origin.
            EXPECT_DOUBLE_EQ(a[1].top, -0.1);
        } else {
            // An empty answer has no width but keeps the height of a line, measured from "pP", so
            // its row does not collapse.
            EXPECT_DOUBLE_EQ(a[2].right, a[2].left);
            EXPECT_DOUBLE_EQ(a[2].top - a[2].bottom, ph);
        }
    }
}

TEST_F(QuestionTest, RightToLeftMirrorsLinesAndBoxesInsideTheBox)
{
    // Both questions hold the same default texts at the origin and differ only in the style, so
    // their areas can be compared one by one.
    FigObject* ltr = question();
    FigObject* rtl = question();
    ASSERT_EQ(obj_set_mcq_font(rtl, "Arial", 18, "righttoleft"), 1);
    int32_t n = 0, m = 0;
    const McqArea* a = areas(ltr, &n);
    const McqArea* b = areas(rtl, &m);
    ASSERT_EQ(n, m);
    double w = 0, h = 0;
    ASSERT_EQ(obj_get_mcq_size(rtl, &w, &h), 1);
    for (int32_t i = 0; i < n; ++i) {
        SCOPED_TRACE(i);
        // What lay some distance from the left edge now ends at that distance from the right edge:
        // a left side at 0.1 becomes a right side at w - 0.1. Widths and heights stay as they
        // were.
        EXPECT_DOUBLE_EQ(b[i].right, w - a[i].left);
        EXPECT_DOUBLE_EQ(b[i].right - b[i].left, a[i].right - a[i].left);
        EXPECT_DOUBLE_EQ(b[i].top, a[i].top);
    }
    EXPECT_GT(b[1].left, b[2].right);
}

TEST_F(QuestionTest, AnswerRuleAndScore)
{
    // Answers 1 and 3 correct, several answers.
    const char* multiple =
        "config(type=\"multiple\");question(text=\"Q\");response(text=\"a\",correct=\"on\");"
        "response(text=\"b\");response(text=\"c\",correct=\"on\");";
    // The lists clicks and changed run in parallel: changed[i] is what clicks[i] has to report.
    // The configurations without a config section follow the one-answer rule.
    struct Case {
        const char* name;
        const char* config;
        std::vector<int32_t> clicks;
        std::vector<int32_t> changed;
        bool defined;
        double score;
    } cases[] = {
        {"nothing ticked", multiple, {}, {}, false, 0},
        {"both correct ones", multiple, {0, 2}, {1, 1}, true, 2},
        {"one correct one", multiple, {0}, {1}, true, 1},
        {"a wrong one spoils it", multiple, {0, 1}, {1, 1}, true, 0},
        {"ticked twice is unticked", multiple, {0, 0}, {1, 1}, false, 0},
        {"one answer: the correct one", "response(correct=\"on\");response(text=\"b\");", {1, 0}, {1, 1}, true, 1},
        {"one answer: again on the ticked one", "response(correct=\"on\");response(text=\"b\");", {0, 0}, {1, 0}, true, 1},
        {"one answer: a wrong one", "response(correct=\"on\");response(text=\"b\");", {1}, {1}, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FigObject* q = question(c.config);
        FigObject* number = obj_create_nb_mcq_result(list, q);
        ASSERT_NE(number, nullptr);
        for (size_t i = 0; i < c.clicks.size(); ++i) {
            // Starts at -1, a value that no case expects, so a call that leaves it unwritten is
            // noticed.
            int32_t changed = -1;
            // The call returns 1 for a valid answer even if nothing changes. In the case {0, 0}
            // with one answer the second click is accepted but reports 0, and the tick stays.
            EXPECT_EQ(obj_mcq_toggle_answer(q, c.clicks[i], &changed), 1);
            EXPECT_EQ(changed, c.changed[i]);
        }
        bool defined = false;
        // Score 0 covers both an undefined number and a wrong answer, so the flag is compared as
        // well.
        EXPECT_EQ(score_number(number, &defined), c.score);
        EXPECT_EQ(defined, c.defined);
    }
}

TEST_F(QuestionTest, ToggleRefusesWhatIsNoAnswer)
{
    FigObject* q = question();
    int32_t changed = 1;
    // There are three answers, numbered 0 to 2, so 3 is the first index past the end. The refusal
    // also overwrites changed with 0.
    EXPECT_EQ(obj_mcq_toggle_answer(q, 3, &changed), 0);
    EXPECT_EQ(changed, 0);
    EXPECT_EQ(obj_mcq_toggle_answer(q, -1, &changed), 0);
    // Only types 0 and 1 have an answer rule. With another one both ticking and scoring are
    // refused, and the score is set to 0 rather than left at 5.
    obj_mcq_data(q)->type = 7;
    EXPECT_EQ(obj_mcq_toggle_answer(q, 0, &changed), 0);
    double score = 5;
    EXPECT_EQ(mcq_score(q, &score), 0);
    EXPECT_EQ(score, 0);
}

TEST_F(QuestionTest, ClearingUnticksEveryAnswer)
{
    FigObject* q = question("config(type=\"multiple\");response(check=\"on\");response(check=\"on\");");
    EXPECT_EQ(mcq_any_checked(q), 1);
    ASSERT_EQ(obj_mcq_clear_answers(q), 1);
    EXPECT_EQ(mcq_any_checked(q), 0);
}

TEST_F(QuestionTest, ReadingRules)
{
    // Type 0 is one answer and 1 is several; button 0 is radio and 1 is checkbox. Names are
    // compared with case, so "Multiple" leaves the type at 0. The font follows the question
    // section: without one it is empty with size 0, with one it is Arial at 18 unless given, and a
    // size of -3 also falls back to 18.
    struct Case {
        const char* name;
        const char* config;
        int32_t type, button, answers;
        const char* question;
        const char* font;
        int32_t size;
        std::vector<int32_t> checked;
    } cases[] = {
        {"three ticks of a one-answer question keep the first",
         "response(check=\"on\");response(check=\"on\");response(check=\"on\");", 0, 0, 3, "", "", 0, {1, 0, 0}},
        {"several answers keep every tick",
         "config(type=\"multiple\");response(check=\"on\");response(check=\"on\");", 1, 0, 2, "", "", 0, {1, 1}},
        {"an unknown type and button leave them",
         "config(type=\"Multiple\",button=\"box\");question(text=\"Q\");", 0, 0, 0, "Q", "Arial", 18, {}},
        {"a checkbox and a font", "config(button=\"checkbox\");question(text=\"Q\",font_name=\"Times\",font_size=\"-3\");",
         0, 1, 0, "Q", "Times", 18, {}},
        {"a tick other than on is none", "response(check=\"ON\");", 0, 0, 1, "", "", 0, {0}},
        {"the answers stop at the first empty one", "response(text=\"a\");respons(text=\"b\");response();response(text=\"x\");",
         0, 0, 1, "", "", 0, {0}},
        {"an escaped text reads back", "question(text=\"a\\\"b\\\\c\\nd\");", 0, 0, 0, "a\"b\\c\nd", "Arial", 18, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FigObject* q = question(c.config);
        const McqData* d = obj_mcq_data(q);
        EXPECT_EQ(d->type, c.type);
        EXPECT_EQ(d->button, c.button);
        ASSERT_EQ(d->answer_count, c.answers);
        // Texts that were not given may be null, so they are compared as empty strings.
        EXPECT_STREQ(d->question ? d->question : "", c.question);
        EXPECT_STREQ(d->font_name ? d->font_name : "", c.font);
        EXPECT_EQ(d->font_size, c.size);
        for (int32_t i = 0; i < c.answers && i < int32_t(c.checked.size()); ++i)
            EXPECT_EQ(d->answers[i].checked, c.checked[i]) << i;
    }
}

// Random questions written, read and written again give the same text.
TEST_F(QuestionTest, ConfigurationTextsRoundTrip)
{
    // The pieces mix characters that need escaping, characters of several bytes and the separators
    // of the format itself, which must not end a text early when they stand inside quotes.
    const char* pieces[] = {"a", "\"", "\\", "\n", "\t", "é", "日本", " ", ")", "(", ";", ",", "=", "x"};
    // The values reach both ends of the double range. The texts are compared with each other, so
    // the test shows that the written form is stable, not that a value survives to the last bit.
    const double values[] = {0, 1, -1, 1e-300, 4.9e-324, 0.1, 123456.789, -2.5e-7, 1e300};
    // A fixed seed gives the same questions on each run, so a failing round can be repeated.
    Lcg lcg{48};
    auto random_text = [&] {
        std::string s;
        for (int32_t n = lcg.below(6); n > 0; --n)
            s += pieces[lcg.below(int32_t(sizeof pieces / sizeof *pieces))];
        return s;
    };
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(round);
        FigObject* q = question();
        McqData* d = obj_mcq_data(q);
        d->type = lcg.below(2);
        d->button = lcg.below(2);
        // The three default answers have to go first, or they would stand before the random ones.
        mcq_remove_answers(q);
        ASSERT_EQ(mcq_set_question_text(q, random_text().c_str()), 1);
        ASSERT_EQ(mcq_set_font(q, ("F" + random_text()).c_str(), lcg.below(40), "bold righttoleft "), 1);
        for (int32_t n = lcg.below(5); n > 0; --n) {
            ASSERT_EQ(mcq_add_answer(q, random_text().c_str(), lcg.below(2), values[lcg.below(9)]), 1);
            // The new answer is the last one, and the array is read through d again after each
            // addition. Ticks are drawn only for several answers, because reading a one-answer
            // question keeps just the first tick and the texts would then differ.
            d->answers[d->answer_count - 1].checked = d->type == 1 ? lcg.below(2) : 0;
        }
        const std::string first = config_of(q);
        FigObject* copy = question(first.c_str());
        EXPECT_EQ(config_of(copy), first);
        obj_delete(list, &copy, nullptr, nullptr);
        obj_delete(list, &q, nullptr, nullptr);
    }
}

TEST_F(QuestionTest, HitParts)
{
    FigObject* q = question();
    int32_t count = 0;
    const McqArea* a = areas(q, &count);
    ASSERT_EQ(count, 7);
    auto hit_at = [&](double x, double y) {
        // The probe is a square 0.02 wide around the point, given as left, bottom, right, top.
        const WorldRect r = {x - 0.01, y - 0.01, x + 0.01, y + 0.01};
        HitPart hit = {};
        obj_hit_part(&r, q, &hit);
        return hit;
    };
    double w = 0, h = 0;
    ASSERT_EQ(obj_get_mcq_size(q, &w, &h), 1);
    // Part 55 is an area, with its kind in index1 (1 question, 2 answer text, 3 box) and the
    // answer in index2. Part 53 is met on the right edge and 54 inside the frame but on no area.
    // The gap point lies 0.05 left of the text, halfway between box and text, and still counts as
    // the text of answer 2.
    struct Case {
        const char* name;
        double x, y;
        HitPart want;
    } cases[] = {
        {"the second box", (a[3].left + a[3].right) / 2, (a[3].top + a[3].bottom) / 2, {55, 3, 1}},
        {"the gap before the third answer", a[6].left - 0.05, a[6].top - 0.05, {55, 2, 2}},
        {"the question line", a[0].left + 0.05, a[0].top - 0.05, {55, 1, -1}},
        {"the right edge", w, -h / 2, {53, 2, 0}},
        {"inside", w - 0.05, -0.03, {54, 0, 0}},
        {"outside", w + 1, 1, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const HitPart hit = hit_at(c.x, c.y);
        EXPECT_EQ(hit.part, c.want.part);
        EXPECT_EQ(hit.index1, c.want.index1);
        EXPECT_EQ(hit.index2, c.want.index2);
    }
}

TEST_F(QuestionTest, CopyKeepsTextsAnswersAndAreas)
{
    FigObject* q = question("config(type=\"multiple\");question(text=\"Q\");response(text=\"a\",check=\"on\");");
    int32_t count = 0;
    // Asking for the areas has the source laid out before the copy, so there are areas to take
    // over: three for one question line and one answer.
    areas(q, &count);
    FigObject* other = question();
    // The target comes first and the source second. The target holds three default answers, so the
    // copy has to replace them.
    ASSERT_EQ(kind_ops(KIND_MCQ)->copy_data(other, q), 1);
    EXPECT_EQ(config_of(other), config_of(q));
    // The count is read straight from the data without asking for the layout, so it shows that the
    // areas came with the copy.
    EXPECT_EQ(obj_mcq_data(other)->area_count, count);
}

}  // namespace
