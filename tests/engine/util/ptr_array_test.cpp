/*
 * Checks a growable array of untyped pointers: how its capacity grows, how removal closes gaps,
 * and how both ends are taken off. The test pushes addresses of a static array and looks at the
 * array's fields directly after each step. Push and remove answer 0 for success and -1 for
 * refusal.
 */
#include "kernel/ptr_array.h"

#include <gtest/gtest.h>

namespace {

int slot[8];

TEST(PtrArray, PushDoublesCapacityAndClearsSorted)
{
    PtrArray* a = ptr_array_new(0);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->capacity, 1);
    const int32_t capacities[] = { 1, 2, 4, 4, 8 };
    for (int i = 0; i < 5; ++i) {
        // Set again before each push, so that each push has to clear the flag itself.
        a->sorted = 1;
        // Capacity doubles only when full: the third push goes from 2 to 4, the fourth fits, the
        // fifth goes to 8.
        ASSERT_EQ(ptr_array_push(a, &slot[i]), 0);
        EXPECT_EQ(a->capacity, capacities[i]) << "after push " << i + 1;
        EXPECT_EQ(a->sorted, 0);
    }
    EXPECT_EQ(ptr_array_count(a), 5);
    for (int32_t i = 5; i < a->capacity; ++i)
        EXPECT_EQ(a->items[i], nullptr) << "new slots are cleared";
    ptr_array_free(a);
    EXPECT_EQ(ptr_array_push(nullptr, &slot[0]), -1);
    EXPECT_EQ(ptr_array_count(nullptr), 0);
}

TEST(PtrArray, RemovePopAndShift)
{
    PtrArray* a = ptr_array_new(4);
    for (int i = 0; i < 4; ++i)
        ptr_array_push(a, &slot[i]);

    // Removing the last index only clears that slot.
    ASSERT_EQ(ptr_array_remove_at(3, a), 0);
    EXPECT_EQ(a->count, 3);
    EXPECT_EQ(a->items[3], nullptr);
    EXPECT_EQ(a->items[2], &slot[2]);

    ASSERT_EQ(ptr_array_remove_at(0, a), 0);
    EXPECT_EQ(a->items[0], &slot[1]);
    EXPECT_EQ(a->items[1], &slot[2]);
    EXPECT_EQ(a->items[2], nullptr);

    // Two items are left, so index 2 is refused although the capacity is 4: the count sets the
    // limit.
    EXPECT_EQ(ptr_array_remove_at(2, a), -1);
    EXPECT_EQ(ptr_array_remove_at(-1, a), -1);
    EXPECT_EQ(ptr_array_remove_at(0, nullptr), -1);

    ptr_array_push(a, &slot[5]);
    EXPECT_EQ(ptr_array_shift(a), &slot[1]);
    EXPECT_EQ(ptr_array_pop(a), &slot[5]);
    EXPECT_EQ(ptr_array_pop(a), &slot[2]);
    EXPECT_EQ(a->items[0], nullptr);
    EXPECT_EQ(ptr_array_pop(a), nullptr);
    EXPECT_EQ(ptr_array_shift(a), nullptr);
    ptr_array_free(a);
}

} // namespace
