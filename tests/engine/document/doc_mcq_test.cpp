// The correct flags of a question reach a host array of 30 entries, however
// many answers the question has.
#include <gtest/gtest.h>

#include <memory>

#include "document/doc_lifecycle.h"

namespace {

// Passed through the question pointer to record the highest answer number asked for.
struct FlagSource {
    int32_t highest_asked;
};

// Answers are numbered from 1, and the odd ones are correct.
int odd_answers_correct(void* question, int32_t answer)
{
    FlagSource* source = static_cast<FlagSource*>(question);
    if (answer > source->highest_asked)
        source->highest_asked = answer;
    return answer % 2;
}

TEST(DocMcq, CorrectFlagsStopAtThirty)
{
    struct Case {
        int32_t answers;
        int32_t reported;
    };
    // Negative counts are reported as 0, and counts above 30 as 30.
    const Case cases[] = {{-3, 0}, {0, 0}, {5, 5}, {30, 30}, {31, 30}, {45, 30}, {1000, 30}};
    for (const Case& c : cases) {
        // Exactly the host's 30 entries on the heap, so a write past them is caught.
        std::unique_ptr<int32_t[]> flags(new int32_t[DOC_MCQ_MAX_RESPONSES]);
        // Neither 0 nor 1, so an entry that is left unwritten fails the check below.
        for (int32_t i = 0; i < DOC_MCQ_MAX_RESPONSES; ++i)
            flags[i] = 7;
        FlagSource source = {0};
        int32_t count = -1;
        ASSERT_EQ(doc_copy_correct_flags(c.answers, odd_answers_correct, &source, &count, flags.get()), 1);
        EXPECT_EQ(count, c.reported) << c.answers;
        // Answers past the thirtieth must not even be asked about.
        EXPECT_LE(source.highest_asked, DOC_MCQ_MAX_RESPONSES) << c.answers;
        // Entry i holds answer i + 1. Five answers give 1, 0, 1, 0, 1, and the remaining 25
        // entries must be 0.
        for (int32_t i = 0; i < DOC_MCQ_MAX_RESPONSES; ++i)
            EXPECT_EQ(flags[i], i < c.reported ? (i + 1) % 2 : 0) << c.answers << " entry " << i;
    }
}

TEST(DocMcq, EntryPointWritesAllThirtyAndChecksItsArguments)
{
    DocRecord* doc = doc_create(DOC_PROFILE_CREATOR);
    ASSERT_NE(doc, nullptr);
    int32_t flags[DOC_MCQ_MAX_RESPONSES];
    for (int32_t& f : flags)
        f = 7;
    // Starts at 9 to show that a document without a question writes 0 here.
    int32_t count = 9;
    EXPECT_EQ(doc_get_mcq_correct_responses(doc, &count, flags), 1);
    EXPECT_EQ(count, 0);
    for (int32_t f : flags)
        EXPECT_EQ(f, 0);
    // A missing array or a missing callback is refused with 0.
    EXPECT_EQ(doc_get_mcq_correct_responses(doc, &count, nullptr), 0);
    EXPECT_EQ(doc_copy_correct_flags(3, nullptr, nullptr, &count, flags), 0);
    doc_delete(doc);
}

} // namespace
