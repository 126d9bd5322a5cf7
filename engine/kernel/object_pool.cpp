#include "kernel/object_pool.h"

#include <cstdint>
#include <cstring>

#include "kernel/util.h"

// Under AddressSanitizer a pooled block is poisoned while it is free and
// followed by a poisoned gap, so that a freed record read again or a write
// past a record's end is still caught although the chunk is one heap block.
#if defined(__SANITIZE_ADDRESS__)
#define VKD_POOL_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VKD_POOL_ASAN 1
#endif
#endif

#ifdef VKD_POOL_ASAN
#include <sanitizer/asan_interface.h>
#define POOL_POISON(block, size) ASAN_POISON_MEMORY_REGION(block, size)
#define POOL_UNPOISON(block, size) ASAN_UNPOISON_MEMORY_REGION(block, size)
#else
#define POOL_POISON(block, size) ((void)(block), (void)(size))
#define POOL_UNPOISON(block, size) ((void)(block), (void)(size))
#endif

namespace {

// Blocks are whole multiples of the alignment of any type, not of cache
// lines: at a hundred thousand records the bytes rounded away to lines
// cost more cache than a header split across two lines does.
constexpr size_t kAlign = alignof(std::max_align_t);
constexpr size_t kClasses = OBJ_POOL_MAX_BLOCK / kAlign + 1;
#ifdef VKD_POOL_ASAN
constexpr size_t kGap = kAlign;  // a whole step keeps the next block aligned
#else
constexpr size_t kGap = 0;
#endif
// Small lists (a tool's, a macro's) stay small; a figure's grows to chunks
// of about a hundred records, small enough to come from memory the heap
// already holds rather than from fresh pages of the system.
constexpr size_t kFirstChunk = 8 * 1024;
constexpr size_t kLargestChunk = 64 * 1024;
// A figure's records past several megabytes take their chunks a large page
// at a time: a drag walks all of them on every step, and in small pages
// their look-ups in the processor's page tables alone cost a tenth of the
// step. The side part, which a drag hardly reads, keeps small chunks.
constexpr size_t kLargePagesFrom = 8 * 1024 * 1024;
// What records keep apart from themselves is a fifth of their size or
// less, so the side part starts smaller.
constexpr size_t kFirstSideChunk = 2 * 1024;

struct Chunk {
    Chunk* next;
    size_t size;  // of the whole block, this header included
};
constexpr size_t kChunkHeader = sizeof(Chunk);

struct FreeBlock {
    FreeBlock* next;
};

// A block too large for the chunks is a heap block of its own, behind this
// link, so that the pool still frees it when it goes.
struct LargeBlock {
    LargeBlock* previous;
    LargeBlock* next;
};
constexpr size_t kLargeHeader = (sizeof(LargeBlock) + alignof(std::max_align_t) - 1) & ~(alignof(std::max_align_t) - 1);

}  // namespace

struct ObjectPool {
    Chunk* chunks;
    char* cursor;  // the unused rest of the newest chunk
    char* end;
    size_t next_chunk;
    size_t held;  // bytes of all chunks
    bool large_pages;  // chunks past kLargePagesFrom are large pages
    FreeBlock* free_blocks[kClasses];  // by size / kAlign
    LargeBlock* large;
    ObjectPool* side;  // made on first use
};

size_t obj_pool_block_size(size_t size)
{
    return (size + kAlign - 1) & ~(kAlign - 1);
}

namespace {

bool add_chunk(ObjectPool* pool, size_t block)
{
    size_t size = pool->next_chunk;
    while (size < kChunkHeader + kAlign + block + kGap)
        size *= 2;
    // Each block is zeroed as it is handed out, right before its record is
    // filled in, rather than the whole chunk at once.
    Chunk* chunk;
    if (pool->large_pages && pool->held >= kLargePagesFrom && size <= MEM_LARGE_PAGE) {
        size = MEM_LARGE_PAGE;
        chunk = static_cast<Chunk*>(mem_alloc_large_pages(size));
    } else {
        chunk = static_cast<Chunk*>(mem_realloc(size, nullptr));
    }
    if (!chunk)
        return false;
    chunk->next = pool->chunks;
    chunk->size = size;
    pool->chunks = chunk;
    pool->held += size;
    uintptr_t start = reinterpret_cast<uintptr_t>(chunk) + kChunkHeader;
    pool->cursor = reinterpret_cast<char*>((start + kAlign - 1) & ~uintptr_t(kAlign - 1));
    pool->end = reinterpret_cast<char*>(chunk) + size;
    POOL_POISON(pool->cursor, size_t(pool->end - pool->cursor));
    if (pool->next_chunk < kLargestChunk)
        pool->next_chunk *= 2;
    return true;
}

}  // namespace

namespace {

// The pool of a list's records, or of their side part.
enum PoolPart { RECORDS, SIDE };

// The pool in *holder, made on first use; null when memory runs out.
ObjectPool* pool_made(ObjectPool** holder, PoolPart part)
{
    if (!*holder) {
        *holder = static_cast<ObjectPool*>(mem_alloc_zeroed(sizeof(ObjectPool)));
        if (*holder) {
            (*holder)->next_chunk = part == RECORDS ? kFirstChunk : kFirstSideChunk;
            (*holder)->large_pages = part == RECORDS;
        }
    }
    return *holder;
}

void* pool_alloc_from(ObjectPool** holder, size_t size, PoolPart part)
{
    if (!holder || size == 0)
        return nullptr;
    ObjectPool* pool = pool_made(holder, part);
    if (!pool)
        return nullptr;
    size_t block = obj_pool_block_size(size);
    if (block > OBJ_POOL_MAX_BLOCK) {
        if (size > SIZE_MAX - kLargeHeader)
            return nullptr;
        LargeBlock* large = static_cast<LargeBlock*>(mem_alloc_zeroed(kLargeHeader + size));
        if (!large)
            return nullptr;
        large->next = pool->large;
        if (pool->large)
            pool->large->previous = large;
        pool->large = large;
        return reinterpret_cast<char*>(large) + kLargeHeader;
    }
    FreeBlock** head = &pool->free_blocks[block / kAlign];
    if (FreeBlock* reused = *head) {
        POOL_UNPOISON(reused, block);
        *head = reused->next;
        std::memset(reused, 0, block);
        return reused;
    }
    if (size_t(pool->end - pool->cursor) < block + kGap && !add_chunk(pool, block))
        return nullptr;
    void* fresh = pool->cursor;
    pool->cursor += block + kGap;
    POOL_UNPOISON(fresh, block);
    std::memset(fresh, 0, block);
    return fresh;
}

}  // namespace

void* obj_pool_alloc(ObjectPool** holder, size_t size)
{
    return pool_alloc_from(holder, size, RECORDS);
}

int obj_pool_free(ObjectPool* pool, void* block, size_t size)
{
    if (!block)
        return 1;
    size_t rounded = obj_pool_block_size(size);
    if (!pool || rounded == 0)
        return 0;
    if (rounded > OBJ_POOL_MAX_BLOCK) {
        LargeBlock* large = reinterpret_cast<LargeBlock*>(static_cast<char*>(block) - kLargeHeader);
        if (large->previous)
            large->previous->next = large->next;
        else
            pool->large = large->next;
        if (large->next)
            large->next->previous = large->previous;
        mem_free(large);
        return 1;
    }
    FreeBlock* freed = static_cast<FreeBlock*>(block);
    FreeBlock** head = &pool->free_blocks[rounded / kAlign];
    freed->next = *head;
    *head = freed;
    POOL_POISON(block, rounded);
    return 1;
}

void* obj_pool_alloc_side(ObjectPool** holder, size_t size)
{
    if (!holder || size == 0)
        return nullptr;
    ObjectPool* pool = pool_made(holder, RECORDS);
    return pool ? pool_alloc_from(&pool->side, size, SIDE) : nullptr;
}

int obj_pool_free_side(ObjectPool* pool, void* block, size_t size)
{
    if (!block)
        return 1;
    return pool ? obj_pool_free(pool->side, block, size) : 0;
}

int obj_pool_release(ObjectPool** holder)
{
    if (!holder || !*holder)
        return 0;
    ObjectPool* pool = *holder;
    obj_pool_release(&pool->side);
    for (Chunk* chunk = pool->chunks; chunk;) {
        Chunk* next = chunk->next;
        // The heap takes the block back as it handed it out.
        POOL_UNPOISON(chunk, chunk->size);
        mem_free(chunk);
        chunk = next;
    }
    for (LargeBlock* large = pool->large; large;) {
        LargeBlock* next = large->next;
        mem_free(large);
        large = next;
    }
    mem_free(pool);
    *holder = nullptr;
    return 1;
}
