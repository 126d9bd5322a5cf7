// Descriptive properties, the score and its source object, the edit clock
// and the default font.
#include <cstring>

#include "kernel/clock.h"
#include "kernel/figure.h"
#include "kernel/figure_state.h"
#include "kernel/number_constructors.h"
#include "kernel/number_value.h"
#include "kernel/object.h"
#include "kernel/object_kinds.h"
#include "kernel/object_list.h"
#include "kernel/util.h"
#include "props_fixture.h"

namespace {

// Checks what the document keeps of its descriptive block, score, edit clock and default font, and
// which calls raise its forced_modified mark. sample_block() supplies a block of string literals
// that the property tests store, vary and compare. Tests built on PropsTest start with both marks
// at zero and call clear_marks() before a step whose mark matters. The clock tests replace the
// time source, so g_now alone decides how much time passes. The last test passes a null document
// to the same calls.
DocProperties sample_block()
{
    // Value-initialised, so a field not set below is null or zero. The texts are literals behind
    // const_cast, so a block from here must not go to docprops_free(), which frees them.
    DocProperties p{};
    p.title = const_cast<char*>("Title");
    p.description = const_cast<char*>("About");
    p.keywords = const_cast<char*>("a,b");
    p.rubric_list = const_cast<char*>("r1;r2");
    p.rubric_generation = 1;
    return p;
}

TEST_F(PropsTest, EqualBlockLeavesDocumentUnmarkedAndEachFieldChangeMarksIt)
{
    DocProperties given = sample_block();
    ASSERT_EQ(doc_set_properties(doc.get(), &given), 1);
    EXPECT_EQ(doc->forced_modified, 1);
    DocProperties* stored = doc_get_properties(doc.get());
    EXPECT_STREQ(stored->title, "Title");
    // A different address with the same text: the document holds its own copy and never depends on
    // the caller's strings.
    EXPECT_NE(stored->title, given.title);
    EXPECT_EQ(stored->rubric, nullptr);
    EXPECT_EQ(stored->rubric_generation, 1);

    // The texts are equal but sit at other addresses, so the mark stays at 0 only if the
    // comparison goes by content, not by pointer.
    clear_marks();
    ASSERT_EQ(doc_set_properties(doc.get(), &given), 1);
    EXPECT_EQ(doc->forced_modified, 0);
    // The stored block handed back in is equal to itself.
    ASSERT_EQ(doc_set_properties(doc.get(), stored), 1);
    EXPECT_EQ(doc->forced_modified, 0);

    // Each row changes one field of a fresh sample, so a missing mark points at the field that was
    // not compared. A null text and an empty one count as different.
    struct Change {
        const char* name;
        void (*apply)(DocProperties*);
    };
    const Change changes[] = {
        {"rubric generation only", [](DocProperties* p) { p->rubric_generation = 0; }},
        {"type generation only", [](DocProperties* p) { p->type_generation = 1; }},
        {"empty text against none", [](DocProperties* p) { p->rubric = const_cast<char*>(""); }},
        {"text removed", [](DocProperties* p) { p->keywords = nullptr; }},
        {"last list", [](DocProperties* p) { p->type_generation_list = const_cast<char*>("x"); }},
    };
    for (const Change& c : changes) {
        DocProperties p = sample_block();
        // Puts the sample back before the row runs. Without it the change of the previous row
        // would still be stored, and the next block would differ in two fields.
        ASSERT_EQ(doc_set_properties(doc.get(), &given), 1);
        clear_marks();
        c.apply(&p);
        ASSERT_EQ(doc_set_properties(doc.get(), &p), 1) << c.name;
        EXPECT_EQ(doc->forced_modified, 1) << c.name;
        EXPECT_EQ(doc->dirty, 0u) << c.name;
    }
}

TEST_F(PropsTest, SettingPropertiesKeepsScoreAndClock)
{
    // These three are written straight into the stored block. The block handed in carries 1, 5 and
    // 0 instead, and none of them may replace 12, 300 and 1000.
    doc->properties.score = 12;
    doc->properties.elapsed_seconds = 300;
    doc->properties.clock_start = 1000;
    DocProperties given = sample_block();
    given.score = 1;
    given.elapsed_seconds = 5;
    given.clock_start = 0;
    ASSERT_EQ(doc_set_properties(doc.get(), &given), 1);
    EXPECT_EQ(doc->properties.score, 12);
    EXPECT_EQ(doc->properties.elapsed_seconds, 300);
    EXPECT_EQ(doc->properties.clock_start, 1000);
}

TEST_F(PropsTest, FailedCopyLeavesStoredBlockWhole)
{
    DocProperties first = sample_block();
    ASSERT_EQ(doc_set_properties(doc.get(), &first), 1);
    clear_marks();
    DocProperties second = sample_block();
    second.title = const_cast<char*>("Other");
    second.type_list = const_cast<char*>("t");
    // The failure is set to come after a first allocation, with copying under way, so a setter
    // that replaced the texts one by one would already have lost "Title". The -1 below switches it
    // off before the checks.
    mem_fail_after(1);
    EXPECT_EQ(doc_set_properties(doc.get(), &second), 0);
    mem_fail_after(-1);
    EXPECT_STREQ(doc->properties.title, "Title");
    EXPECT_EQ(doc->properties.type_list, nullptr);
    EXPECT_EQ(doc->forced_modified, 0);
}

TEST(DocPropsFree, FreesTextsAndClearsFlagsOnly)
{
    DocProperties p{};
    // Allocated with str_dup() because docprops_free() releases what the block points to.
    p.title = str_dup("t");
    p.rubric_generation_list = str_dup("g");
    p.rubric_generation = 1;
    p.type_generation = 1;
    p.score = 4;
    docprops_free(&p);
    EXPECT_EQ(p.title, nullptr);
    EXPECT_EQ(p.rubric_generation_list, nullptr);
    EXPECT_EQ(p.rubric_generation, 0);
    EXPECT_EQ(p.type_generation, 0);
    // The score is neither a text nor a generation flag, so it outlives the freeing.
    EXPECT_EQ(p.score, 4);
    docprops_free(nullptr);
}

TEST_F(PropsTest, ScoreMarksOnlyOnChange)
{
    // A fresh document has score -1, so setting -1 next is the case of an unchanged value.
    EXPECT_EQ(doc_get_score(doc.get()), -1);
    ASSERT_EQ(doc_set_score(doc.get(), -1), 1);
    EXPECT_EQ(doc->forced_modified, 0);
    ASSERT_EQ(doc_set_score(doc.get(), 20), 1);
    EXPECT_EQ(doc_get_score(doc.get()), 20);
    EXPECT_EQ(doc->forced_modified, 1);
    EXPECT_EQ(doc->dirty, 0u);
}

TEST_F(PropsTest, ScoreSourceIsFirstScoreObjectWithItsValue)
{
    Figure* fig = doc->figure;
    // Preset to 9 so that the zeros below prove both outputs are written even when the answer is
    // 0.
    double value = 9;
    int32_t defined = 9;
    EXPECT_EQ(doc_get_score_source(doc.get(), &value, &defined), 0);
    EXPECT_EQ(value, 0.0);
    EXPECT_EQ(defined, 0);

    // Stands first in the list but gets no STATE_SCORE, so the flag decides and not the place. Of
    // the two flagged numbers, 7.5 comes before 3.0 and wins.
    FigObject* plain = obj_create_freenumber(fig->objects, 1.0);
    FigObject* first = obj_create_freenumber(fig->objects, 7.5);
    FigObject* second = obj_create_freenumber(fig->objects, 3.0);
    ASSERT_TRUE(plain && first && second);
    first->state |= STATE_SCORE;
    second->state |= STATE_SCORE;
    ASSERT_EQ(doc_get_score_source(doc.get(), &value, &defined), 1);
    EXPECT_EQ(value, 7.5);
    EXPECT_EQ(defined, 1);

    // An undefined number is still the source: the call answers 1, with value 0.0 and defined 0.
    // The return value tells whether a source exists, defined whether its value can be used.
    obj_number_value(first)->status = NUMBER_UNDEFINED;
    ASSERT_EQ(doc_get_score_source(doc.get(), &value, &defined), 1);
    EXPECT_EQ(value, 0.0);
    EXPECT_EQ(defined, 0);
}

int64_t g_now = 0;
int64_t test_clock()
{
    return g_now;
}

class EditClockTest : public PropsTest {
protected:
    void SetUp() override
    {
        // The override hides the base version, which creates doc, so it has to be called here.
        PropsTest::SetUp();
        clock_set_source(test_clock);
    }
    // Takes test_clock out again, or later tests in the same program would go on reading g_now.
    void TearDown() override { clock_set_source(nullptr); }
};

TEST_F(EditClockTest, RunningClockAccumulatesAtEachFlush)
{
    g_now = 1000000;
    ASSERT_EQ(doc_start_edit_clock(doc.get(), 1), 1);
    EXPECT_EQ(doc->properties.clock_start, 1000000);
    g_now += 90;
    // Adds 1000090 - 1000000 = 90 and moves clock_start to 1000090. Without that move the next
    // flush would count the first 90 again and give 210 instead of 120.
    doc_flush_edit_clock(doc.get());
    EXPECT_EQ(doc->properties.elapsed_seconds, 90);
    EXPECT_EQ(doc->properties.clock_start, g_now);
    g_now += 30;
    doc_flush_edit_clock(doc.get());
    EXPECT_EQ(doc->properties.elapsed_seconds, 120);
    // A clock set back restarts there without taking time away.
    g_now -= 500;
    // The time is now 999620, before clock_start. Nothing is added, but clock_start moves back
    // too, so the next 10 count and the total becomes 130.
    doc_flush_edit_clock(doc.get());
    EXPECT_EQ(doc->properties.elapsed_seconds, 120);
    g_now += 10;
    doc_flush_edit_clock(doc.get());
    EXPECT_EQ(doc->properties.elapsed_seconds, 130);
    EXPECT_EQ(doc->forced_modified, 0);
}

TEST_F(EditClockTest, OnlyOneStartsAndFlushingStoppedClockResets)
{
    g_now = 5000;
    doc->properties.elapsed_seconds = 77;
    for (int32_t on : {0, 2, -1}) {
        // Starts the clock on each pass, so the 0 found in clock_start comes from the value under
        // test and not from the pass before.
        doc_start_edit_clock(doc.get(), 1);
        ASSERT_EQ(doc_start_edit_clock(doc.get(), on), 1);
        EXPECT_EQ(doc->properties.clock_start, 0) << on;
    }
    // clock_start is 0 here, so the flush sets the total to 0 instead of adding to it.
    doc_flush_edit_clock(doc.get());
    EXPECT_EQ(doc->properties.elapsed_seconds, 0);
    EXPECT_EQ(doc_start_edit_clock(nullptr, 1), 0);
    EXPECT_EQ(doc_flush_edit_clock(nullptr), 0);
}

TEST_F(PropsTest, DefaultFontChangesNeverMark)
{
    EXPECT_STREQ(doc_get_default_font_face(doc.get()), "Arial");
    EXPECT_EQ(doc_get_default_font_size(doc.get()), 18);
    ASSERT_EQ(doc_set_default_font_face(doc.get(), "Times New Roman"), 1);
    ASSERT_EQ(doc_set_default_font_size(doc.get(), 24), 1);
    ASSERT_EQ(doc_set_default_text_markup(doc.get(), "<FONT>x</FONT>"), 1);
    EXPECT_STREQ(doc_get_default_font_face(doc.get()), "Times New Roman");
    EXPECT_EQ(doc_get_default_font_size(doc.get()), 24);
    EXPECT_STREQ(doc_get_default_text_markup(doc.get()), "<FONT>x</FONT>");
    ASSERT_EQ(doc_set_default_text_markup(doc.get(), nullptr), 1);
    EXPECT_EQ(doc_get_default_text_markup(doc.get()), nullptr);
    EXPECT_EQ(doc->forced_modified, 0);
    EXPECT_EQ(doc->dirty, 0u);

    // With 0 the very next allocation fails. The old face must survive, so it may be released only
    // once the new copy exists.
    mem_fail_after(0);
    EXPECT_EQ(doc_set_default_font_face(doc.get(), "Courier"), 0);
    mem_fail_after(-1);
    EXPECT_STREQ(doc_get_default_font_face(doc.get()), "Times New Roman");
}

TEST(DocPropsNull, AnswersItsDefaults)
{
    EXPECT_EQ(doc_get_properties(nullptr), nullptr);
    DocProperties p{};
    EXPECT_EQ(doc_set_properties(nullptr, &p), 0);
    // A null document answers 0, while a fresh one answers -1.
    EXPECT_EQ(doc_get_score(nullptr), 0);
    EXPECT_EQ(doc_set_score(nullptr, 1), 0);
    double v = 3;
    int32_t d = 3;
    EXPECT_EQ(doc_get_score_source(nullptr, &v, &d), 0);
    EXPECT_EQ(v, 0.0);
    EXPECT_EQ(d, 0);
    EXPECT_EQ(doc_get_default_font_face(nullptr), nullptr);
    EXPECT_EQ(doc_get_default_font_size(nullptr), 0);
    EXPECT_EQ(doc_set_default_font_face(nullptr, "x"), 0);
    EXPECT_EQ(doc_get_resource_catalog(nullptr), nullptr);
}

} // namespace
