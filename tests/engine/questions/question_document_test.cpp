// A document holding questions, question groups and their result numbers
// saves and opens again to the same document text.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "engine/docread/docread_fixture.h"
#include "kernel/accessors.h"
#include "kernel/figure.h"
#include "kernel/object_list.h"
#include "objects/mcq_kind.h"
#include "objects/mcqgroup_kind.h"

namespace {

// Reads a stored document from the test data, checks that it holds one question and two groups,
// then writes, reads and writes it again. The object counts keep the round trip from passing on a
// document that lost its questions at the first read.
std::string fixture_text()
{
    std::ifstream in(std::string(VKD_TEST_DATA_DIR) + "/../../fuzz/corpus/docread/family-questions",
                     std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(QuestionDocument, SavesAndOpensAgainToTheSameText)
{
    ReadResult first = read_doc(fixture_text());
    ASSERT_EQ(first.ok, 1) << first.key;
    int32_t questions = 0, groups = 0;
    for (FigObject* obj = first.doc->figure->objects->first; obj; obj = obj->next) {
        questions += obj_mcq_data(obj) ? 1 : 0;
        groups += obj_mcq_group_data(obj) ? 1 : 0;
    }
    EXPECT_EQ(questions, 1);
    EXPECT_EQ(groups, 2);
    const std::string saved = write_doc(first.doc.get());
    ASSERT_FALSE(saved.empty());
    ReadResult again = read_doc(saved);
    ASSERT_EQ(again.ok, 1) << again.key;
    // Compared with the first save and not with the fixture's text, so the stored file need not be
    // in the exact form the writer produces.
    EXPECT_EQ(write_doc(again.doc.get()), saved);
}

}  // namespace
