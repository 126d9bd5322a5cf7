// A growable stack for the kernel's graph walks, so that long chains of
// objects never turn into deep recursion.
#pragma once

#include <cstdint>
#include <cstdlib>

// The first few items live inside the stack itself, so short walks
// allocate nothing.
template <class T>
struct WorkStack {
    enum { INLINE_ITEMS = 16 };
    T inline_items[INLINE_ITEMS];
    T* items = inline_items;
    int32_t count = 0;
    int32_t capacity = INLINE_ITEMS;

    WorkStack() = default;
    WorkStack(const WorkStack&) = delete;
    WorkStack& operator=(const WorkStack&) = delete;
    ~WorkStack()
    {
        if (items != inline_items)
            std::free(items);
    }

    // False when memory runs out; the stack is then unchanged.
    bool push(const T& item)
    {
        if (count == capacity && !grow())
            return false;
        items[count++] = item;
        return true;
    }
    // Room for `wanted` items in all, those held kept; false when memory
    // runs out, the stack then unchanged.
    bool reserve(int32_t wanted) { return wanted <= capacity || grow(wanted); }
    bool empty() const { return count == 0; }
    // Empties the stack and keeps its room for the next walk.
    void clear() { count = 0; }
    T& top() { return items[count - 1]; }
    T pop() { return items[--count]; }

private:
    bool grow(int32_t wanted = 0)
    {
        int32_t grown = capacity * 2;
        while (grown < wanted)
            grown *= 2;
        T* larger = static_cast<T*>(std::malloc(sizeof(T) * static_cast<size_t>(grown)));
        if (!larger)
            return false;
        for (int32_t i = 0; i < count; ++i)
            larger[i] = items[i];
        if (items != inline_items)
            std::free(items);
        items = larger;
        capacity = grown;
        return true;
    }
};

// The first slot of a pointer in an open-addressed table of capacity
// slots (a power of two).
inline uint32_t work_ptr_slot(const void* p, int32_t capacity)
{
    uint64_t h = reinterpret_cast<uintptr_t>(p) * 0x9E3779B97F4A7C15ull;
    return static_cast<uint32_t>(h >> 32) & static_cast<uint32_t>(capacity - 1);
}

// A set of pointers (open addressing) for walks that must visit each object
// once. Its first table lives inside the set, so the small walks that run
// at every pointer move (deleting a tool's previews) allocate nothing.
struct PtrSet {
    enum { INLINE_SLOTS = 8 };
    const void* inline_slots[INLINE_SLOTS] = {};
    const void** slots = inline_slots;
    int32_t count = 0;
    int32_t capacity = INLINE_SLOTS;  // power of two

    PtrSet() = default;
    PtrSet(const PtrSet&) = delete;
    PtrSet& operator=(const PtrSet&) = delete;
    ~PtrSet()
    {
        if (slots != inline_slots)
            std::free(slots);
    }

    // 1 when added, 0 when already there, -1 when memory runs out.
    int insert(const void* p)
    {
        if ((count + 1) * 2 > capacity && !grow())
            return -1;
        uint32_t i = slot_of(p);
        while (slots[i]) {
            if (slots[i] == p)
                return 0;
            i = (i + 1) & static_cast<uint32_t>(capacity - 1);
        }
        slots[i] = p;
        ++count;
        return 1;
    }

    bool contains(const void* p) const
    {
        for (uint32_t i = slot_of(p); slots[i]; i = (i + 1) & static_cast<uint32_t>(capacity - 1))
            if (slots[i] == p)
                return true;
        return false;
    }

private:
    uint32_t slot_of(const void* p) const { return work_ptr_slot(p, capacity); }
    bool grow()
    {
        int32_t grown = capacity * 2;
        const void** old = slots;
        int32_t old_capacity = capacity;
        slots = static_cast<const void**>(std::calloc(static_cast<size_t>(grown), sizeof(void*)));
        if (!slots) {
            slots = old;
            return false;
        }
        capacity = grown;
        count = 0;
        for (int32_t i = 0; i < old_capacity; ++i)
            if (old[i])
                insert(old[i]);
        if (old != inline_slots)
            std::free(old);
        return true;
    }
};

// A visited set that keeps its table from one walk to the next: emptying
// it is one increment of the stamp its entries carry, so a walk that
// reuses it allocates only when it outgrows every walk before.
struct StampedPtrSet {
    struct Slot {
        const void* p;
        uint32_t stamp;
    };
    Slot* slots = nullptr;
    int32_t count = 0;
    int32_t capacity = 0;  // power of two
    uint32_t stamp = 1;

    StampedPtrSet() = default;
    StampedPtrSet(const StampedPtrSet&) = delete;
    StampedPtrSet& operator=(const StampedPtrSet&) = delete;
    ~StampedPtrSet() { std::free(slots); }

    void clear()
    {
        count = 0;
        if (++stamp != 0)
            return;
        // After 2^32 walks the stamps start again from a clean table.
        for (int32_t i = 0; i < capacity; ++i)
            slots[i].stamp = 0;
        stamp = 1;
    }

    // Makes the first table now, so that the first insert of a later walk
    // allocates nothing; false when memory runs out.
    bool reserve_first() { return capacity > 0 || grow(); }

    // 1 when added, 0 when already there, -1 when memory runs out.
    int insert(const void* p)
    {
        if ((count + 1) * 2 > capacity && !grow())
            return -1;
        uint32_t i = slot_of(p);
        while (slots[i].stamp == stamp) {
            if (slots[i].p == p)
                return 0;
            i = (i + 1) & static_cast<uint32_t>(capacity - 1);
        }
        slots[i] = Slot{p, stamp};
        ++count;
        return 1;
    }

private:
    uint32_t slot_of(const void* p) const { return work_ptr_slot(p, capacity); }
    bool grow()
    {
        int32_t grown = capacity ? capacity * 2 : 64;
        Slot* old = slots;
        int32_t old_capacity = capacity;
        slots = static_cast<Slot*>(std::calloc(static_cast<size_t>(grown), sizeof(Slot)));
        if (!slots) {
            slots = old;
            return false;
        }
        uint32_t live = stamp;
        capacity = grown;
        count = 0;
        stamp = 1;
        for (int32_t i = 0; i < old_capacity; ++i)
            if (old[i].stamp == live)
                insert(old[i].p);
        std::free(old);
        return true;
    }
};
