// The stack of resource entries filled while a resource catalogue is read: a
// PtrArray of ResourceEntry records that owns them.
#pragma once

#include <cstdint>

#include "kernel/ptr_array.h"

struct ResourceEntry {
    int32_t kind;
    char* name;  // owned
    void* value; // owned
    int32_t size;
};

// Appends a new entry to a stack (a PtrArray of ResourceEntry) that takes
// ownership of name and value; 1, or 0 when the stack or the name is missing
// or memory runs out, and the caller then keeps both.
int res_push_entry(char* name, PtrArray* stack, int32_t kind, void* value, int32_t size);
// Frees every entry with its name and value, clears the slots, sets the count
// to 0 and clears sorted; 1, or 0 for a null stack.
int res_clear_entry_stack(PtrArray* stack);
// Orders by kind, then by the bytes of the name; a missing entry or name
// sorts first. -1, 0 or 1.
int res_entry_compare(const ResourceEntry* a, const ResourceEntry* b);
// Sorts the items of a stack as ResourceEntry records (res_entry_compare;
// equal entries keep their order) and sets sorted; 1, or 0 for a null array.
int ptr_array_sort(PtrArray* array);
