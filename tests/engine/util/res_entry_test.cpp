/*
 * Checks the ordering of resource entries and the pointer array used as a stack of them. Sorting
 * follows the order that res_entry_compare defines, by kind and then name, and sets a sorted flag
 * that a later push clears. The ownership test uses heap copies, because res_push_entry takes over
 * what it accepts and res_clear_entry_stack releases it.
 */
#include "kernel/res_entry.h"
#include "kernel/util.h"

#include <gtest/gtest.h>

namespace {

// The name is borrowed from a literal, so these entries must not reach res_clear_entry_stack,
// which frees what it finds.
ResourceEntry entry(int32_t kind, const char* name)
{
    return ResourceEntry{ kind, const_cast<char*>(name), nullptr, 0 };
}

// Null sorts first, both as an entry and as a name. Names compare as unsigned bytes: "B" (0x42)
// precedes "a" (0x61), and "b" precedes the byte 0xC3, which would be negative as a signed char.
TEST(ResourceEntries, CompareByKindThenName)
{
    ResourceEntry a1 = entry(1, "a"), b1 = entry(1, "b"), a2 = entry(2, "a"), none1 = entry(1, nullptr);
    ResourceEntry upper = entry(1, "B"), accent = entry(1, "\xC3\xA9");
    const struct {
        const ResourceEntry* x;
        const ResourceEntry* y;
        int order;
    } cases[] = {
        { &a1, &b1, -1 },   { &b1, &a1, 1 },    { &a1, &a1, 0 },     { &b1, &a2, -1 },
        { &none1, &a1, -1 }, { &a1, &none1, 1 }, { &none1, &none1, 0 }, { nullptr, &a1, -1 },
        { &a1, nullptr, 1 }, { nullptr, nullptr, 0 }, { &upper, &a1, -1 }, { &b1, &accent, -1 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(res_entry_compare(c.x, c.y), c.order);
}

TEST(ResourceEntries, SortIsStableAndPushClearsSorted)
{
    ResourceEntry e[] = { entry(2, "x"), entry(1, "b"), entry(1, nullptr), entry(1, "a"), entry(2, "x"), entry(0, "z") };
    PtrArray* a = ptr_array_new(2);
    for (ResourceEntry& x : e)
        ptr_array_push(a, &x);
    ASSERT_EQ(ptr_array_sort(a), 1);
    EXPECT_EQ(a->sorted, 1);
    // Entries 0 and 4 have equal kind and name, so their unchanged order shows that the sort is
    // stable.
    const ResourceEntry* expected[] = { &e[5], &e[2], &e[3], &e[1], &e[0], &e[4] };
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(a->items[i], expected[i]) << i;
    ptr_array_push(a, &e[0]);
    EXPECT_EQ(a->sorted, 0);
    EXPECT_EQ(ptr_array_sort(nullptr), 0);
    ptr_array_free(a);
}

TEST(ResourceEntries, PushTakesOwnershipAndClearFreesIt)
{
    PtrArray* stack = ptr_array_new(1);
    ASSERT_EQ(res_push_entry(str_dup("first"), stack, 3, mem_dup("abc", 3), 3), 1);
    ASSERT_EQ(res_push_entry(str_dup("second"), stack, 1, nullptr, 0), 1);
    const ResourceEntry* top = static_cast<const ResourceEntry*>(stack->items[1]);
    EXPECT_STREQ(top->name, "second");
    EXPECT_EQ(top->kind, 1);

    EXPECT_EQ(res_push_entry(nullptr, stack, 1, nullptr, 0), 0);
    char* name = str_dup("kept");
    EXPECT_EQ(res_push_entry(name, nullptr, 1, nullptr, 0), 0);
    mem_free(name); // refused: still ours

    // Sorting first sets the flag, so the check below shows that clearing the stack resets it.
    ptr_array_sort(stack);
    ASSERT_EQ(res_clear_entry_stack(stack), 1);
    EXPECT_EQ(stack->count, 0);
    EXPECT_EQ(stack->sorted, 0);
    for (int32_t i = 0; i < stack->capacity; ++i)
        EXPECT_EQ(stack->items[i], nullptr);
    EXPECT_EQ(res_clear_entry_stack(nullptr), 0);
    ptr_array_free(stack);
}

} // namespace
