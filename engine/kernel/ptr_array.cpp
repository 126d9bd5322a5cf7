/*
 * Keeps pointers in one block of slots that doubles when a push finds it full. Operations that
 * change the array first test it with ptr_array_is_sound, so a null or inconsistent record is
 * refused rather than indexed. Pop and shift both take their item out through ptr_array_remove_at.
 */
#include "kernel/ptr_array.h"

#include <algorithm>

#include "kernel/util.h"

PtrArray* ptr_array_new(int32_t capacity)
{
    if (capacity < 1)
        capacity = 1;
    PtrArray* array = static_cast<PtrArray*>(mem_alloc_zeroed(sizeof(PtrArray)));
    if (!array)
        return nullptr;
    array->items = static_cast<void**>(mem_alloc_zeroed(sizeof(void*) * size_t(capacity)));
    if (!array->items) {
        mem_free(array);
        return nullptr;
    }
    array->capacity = capacity;
    return array;
}

void ptr_array_free(PtrArray* array)
{
    if (!array)
        return;
    mem_free(array->items);
    mem_free(array);
}

int ptr_array_grow(PtrArray* array)
{
    // The upper limit keeps the doubled capacity within int32_t.
    if (!ptr_array_is_sound(array) || array->capacity > INT32_MAX / 2)
        return 0;
    int32_t capacity = array->capacity * 2;
    // Held in a separate pointer so that a failed call leaves items in place. The old capacity is
    // still needed below as the start of the fill: growing from 4 to 8 nulls slots 4 to 7.
    void* grown = mem_realloc(sizeof(void*) * size_t(capacity), array->items);
    if (!grown)
        return 0;
    array->items = static_cast<void**>(grown);
    std::fill(array->items + array->capacity, array->items + capacity, nullptr);
    array->capacity = capacity;
    return 1;
}

int32_t ptr_array_count(const PtrArray* array)
{
    return array ? array->count : 0;
}

int ptr_array_push(PtrArray* array, void* item)
{
    if (!ptr_array_is_sound(array))
        return -1;
    if (array->count == array->capacity && !ptr_array_grow(array))
        return -1;
    array->items[array->count++] = item;
    array->sorted = 0;
    return 0;
}

int ptr_array_remove_at(int32_t index, PtrArray* array)
{
    if (!ptr_array_is_sound(array) || index < 0 || index >= array->count)
        return -1;
    // The ranges may overlap because the destination starts before the source. Removing index 1 of
    // 4 items moves items 2 and 3 down and nulls slot 3. The remaining order is unchanged, so
    // sorted is left alone.
    std::copy(array->items + index + 1, array->items + array->count, array->items + index);
    array->items[--array->count] = nullptr;
    return 0;
}

void* ptr_array_pop(PtrArray* array)
{
    if (!ptr_array_is_sound(array) || array->count == 0)
        return nullptr;
    // Read before the removal, which nulls this slot.
    void* item = array->items[array->count - 1];
    ptr_array_remove_at(array->count - 1, array);
    return item;
}

void* ptr_array_shift(PtrArray* array)
{
    if (!ptr_array_is_sound(array) || array->count == 0)
        return nullptr;
    void* item = array->items[0];
    ptr_array_remove_at(0, array);
    return item;
}

bool ptr_array_is_sound(const PtrArray* array)
{
    return array && array->items && array->capacity >= 1 && array->count >= 0
        && array->count <= array->capacity;
}
