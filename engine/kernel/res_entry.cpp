/*
 * Fills, orders and empties a pointer stack of resource entries. Each record is allocated here and
 * belongs to the stack, and its name and value pass to the stack only once the push succeeds.
 * Clearing releases all three but keeps the stack's own array, so it can be filled again.
 */
#include "kernel/res_entry.h"

#include <algorithm>
#include <cstring>

#include "kernel/util.h"

int res_push_entry(char* name, PtrArray* stack, int32_t kind, void* value, int32_t size)
{
    if (!stack || !name)
        return 0;
    ResourceEntry* entry = static_cast<ResourceEntry*>(mem_alloc_zeroed(sizeof(ResourceEntry)));
    if (!entry)
        return 0;
    entry->kind = kind;
    entry->name = name;
    entry->value = value;
    entry->size = size;
    // ptr_array_push answers 0 for success, the reverse of this function. On failure only the
    // record is freed, since name and value still belong to the caller.
    if (ptr_array_push(stack, entry) != 0) {
        mem_free(entry);
        return 0;
    }
    return 1;
}

int res_clear_entry_stack(PtrArray* stack)
{
    if (!ptr_array_is_sound(stack))
        return 0;
    for (int32_t i = 0; i < stack->count; ++i) {
        ResourceEntry* entry = static_cast<ResourceEntry*>(stack->items[i]);
        if (entry) {
            mem_free(entry->name);
            mem_free(entry->value);
            mem_free(entry);
        }
        stack->items[i] = nullptr;
    }
    stack->count = 0;
    stack->sorted = 0;
    return 1;
}

int res_entry_compare(const ResourceEntry* a, const ResourceEntry* b)
{
    // With only a missing this gives 0 - 1 = -1, with both missing 0.
    if (!a || !b)
        return (b == nullptr) - (a == nullptr);
    if (a->kind != b->kind)
        return a->kind < b->kind ? -1 : 1;
    if (!a->name || !b->name)
        return (b->name == nullptr) - (a->name == nullptr);
    int order = std::strcmp(a->name, b->name);
    return (order > 0) - (order < 0);
}

int ptr_array_sort(PtrArray* array)
{
    if (!ptr_array_is_sound(array))
        return 0;
    std::stable_sort(array->items, array->items + array->count, [](const void* a, const void* b) {
        return res_entry_compare(static_cast<const ResourceEntry*>(a), static_cast<const ResourceEntry*>(b)) < 0;
    });
    array->sorted = 1;
    return 1;
}
