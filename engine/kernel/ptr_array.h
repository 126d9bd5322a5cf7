// The growable pointer array that the engine's small containers build on.
#pragma once

#include <cstdint>

// The array does not own its items. Slots past count are null.
struct PtrArray {
    int32_t capacity; // at least 1
    int32_t count;
    int32_t sorted;   // set by ptr_array_sort (res_entry.h), cleared by every push
    void** items;     // owned array of capacity slots
};

// A new empty array (a capacity below 1 becomes 1); null when memory runs out.
PtrArray* ptr_array_new(int32_t capacity);
// Frees the slots and the record, not the items.
void ptr_array_free(PtrArray* array);
// Doubles the capacity, zero-filling the new slots; 1, or 0 for a null or
// broken array, a capacity past the 32-bit range or no memory.
int ptr_array_grow(PtrArray* array);
// The count; 0 for null.
int32_t ptr_array_count(const PtrArray* array);
// Appends item, doubling the capacity when full, and clears sorted; 0, or -1
// when the array is null or cannot grow.
int ptr_array_push(PtrArray* array, void* item);
// Removes item index; later items move down and the freed last slot is
// cleared. 0, or -1 for a null array or a bad index.
int ptr_array_remove_at(int32_t index, PtrArray* array);
// The last item, removed; null when empty.
void* ptr_array_pop(PtrArray* array);
// The first item, removed (the others move down); null when empty.
void* ptr_array_shift(PtrArray* array);
// True when the record holds together: slots allocated, a capacity of at
// least 1 and a count within it. False for null.
bool ptr_array_is_sound(const PtrArray* array);
