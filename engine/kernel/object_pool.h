// The blocks of one list's object records. Records are carved in creation
// order from a few large chunks, so that a walk along a freshly read list
// reads memory in order, and a list that goes whole hands back its chunks
// instead of one block per object. Records deleted while editing go on a
// free list of their size and are handed out again.
#pragma once

#include <cstddef>

struct ObjectPool;

// Records larger than this are heap blocks of their own, still the pool's.
constexpr size_t OBJ_POOL_MAX_BLOCK = 4096;

// The size a pooled block of `size` bytes really takes (whole steps of the
// alignment of any type). 0 for 0.
size_t obj_pool_block_size(size_t size);
// A zero-filled block of `size` bytes aligned for any type, from the pool created in *holder on first use; null
// for a null holder, a size of 0 or when memory runs out.
void* obj_pool_alloc(ObjectPool** holder, size_t size);
// Hands a block back to the pool; `size` is the size it was asked with.
// Does nothing for a null block. 1, or 0 for a null pool or a size of 0
// (the block is then not touched).
int obj_pool_free(ObjectPool* pool, void* block, size_t size);
// The same for the pool's side part: blocks carved from chunks of their
// own, for what the records keep apart from themselves, so that a walk
// along the records does not pass over them. Freed with the pool.
void* obj_pool_alloc_side(ObjectPool** holder, size_t size);
int obj_pool_free_side(ObjectPool* pool, void* block, size_t size);
// Frees the pool with every block it handed out and clears the holder. 1,
// or 0 for a null holder or an empty one.
int obj_pool_release(ObjectPool** holder);
