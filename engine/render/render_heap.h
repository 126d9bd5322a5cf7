// A scratch array on the engine's heap for the drawing routines.
#pragma once

#include <cstddef>
#include <cstdint>

#include "kernel/util.h"

// Released with its scope; ok is false when the allocation failed.
template <class T>
struct HeapArray {
    T* data = nullptr;
    bool ok = true;

    explicit HeapArray(int64_t n)
    {
        if (n > 0) {
            data = static_cast<T*>(mem_alloc_zeroed(sizeof(T) * static_cast<size_t>(n)));
            ok = data != nullptr;
        }
    }
    ~HeapArray() { mem_free(data); }
    HeapArray(const HeapArray&) = delete;
    HeapArray& operator=(const HeapArray&) = delete;
};
