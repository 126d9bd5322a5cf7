// Matching the parents of a requested construction against existing ones.

#include <gtest/gtest.h>

#include "kernel/construct_match.h"
#include "kernel/constructors.h"
#include "support/kernel_fixture.h"

namespace {

using ConstructMatch = KernelTest;

// Unordered parents are compared as multisets: the same parents with other
// repeats are another construction.
TEST_F(ConstructMatch, UnorderedParentsCompareAsMultisets)
{
    FigObject* p = make();
    FigObject* q = make();
    FigObject* ppq[] = {p, p, q};
    FigObject* pqq[] = {p, q, q};
    FigObject* qpp[] = {q, p, p};
    EXPECT_EQ(obj_parents_match(0, 3, ppq, pqq), 0);
    EXPECT_EQ(obj_parents_match(0, 3, pqq, ppq), 0);
    EXPECT_EQ(obj_parents_match(0, 3, ppq, qpp), 1);
    EXPECT_EQ(obj_parents_match(1, 3, ppq, qpp), 0) << "ordered parents compare by position";

    // The find-or-create search tells them apart as well.
    FigObject* existing = make({p, p, q});
    BuildParams params{};
    params.skip_layer_test = 1;
    FigObject* found = nullptr;
    EXPECT_EQ(obj_find_equal(3, pqq, KIND_COUNTING, 0, &params, &found), 0);
    EXPECT_EQ(found, nullptr);
    EXPECT_EQ(obj_find_equal(3, qpp, KIND_COUNTING, 0, &params, &found), 1);
    EXPECT_EQ(found, existing);
}

}  // namespace
