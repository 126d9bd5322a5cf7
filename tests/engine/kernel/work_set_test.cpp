// The visited set of the kernel's walks keeps its first table inside
// itself and moves to the heap as it grows: every pointer stays found, once,
// across each move.
#include <gtest/gtest.h>

#include <vector>

#include "kernel/work_stack.h"

namespace {

TEST(WorkSet, PointersStayFoundOnceAsTheSetOutgrowsItsOwnTable)
{
    std::vector<int> cells(300);
    for (int grow : {0, 3, 4, 5, 9, 300}) {
        SCOPED_TRACE(grow);
        PtrSet set;
        for (int i = 0; i < grow; ++i)
            ASSERT_EQ(set.insert(&cells[i]), 1);
        for (int i = 0; i < grow; ++i) {
            EXPECT_TRUE(set.contains(&cells[i]));
            EXPECT_EQ(set.insert(&cells[i]), 0) << "already there";
        }
        for (int i = grow; i < 300; ++i)
            EXPECT_FALSE(set.contains(&cells[i]));
        EXPECT_EQ(set.count, grow);
    }
}

}  // namespace
