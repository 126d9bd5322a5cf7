// Memory and string helpers shared by all engine code.
//
// Every block or string these functions hand out belongs to the caller and is
// released with mem_free (or str_free for a held string). Strings are
// NUL-terminated UTF-8 byte strings.
#pragma once

#include <cstddef>
#include <cstdint>

// ---- Memory --------------------------------------------------------------

// A zero-filled block of size bytes (size 0 gives a valid 1-byte block), or
// null when memory runs out.
void* mem_alloc_zeroed(size_t size);
// The block resized to size bytes (a new block when block is null); null when
// memory runs out, the old block then stays valid and owned by the caller.
void* mem_realloc(size_t size, void* block);
// A block of `size` bytes (not zeroed) that starts on a large page of the
// system (MEM_LARGE_PAGE bytes) and asks to be kept in large pages, so that
// walking megabytes of it costs the processor few page look-ups; a plain
// block where the system has no such pages. Null when memory runs out.
// Freed with mem_free.
constexpr size_t MEM_LARGE_PAGE = size_t(2) * 1024 * 1024;
void* mem_alloc_large_pages(size_t size);
// Frees a block; null is allowed. Usable as a C free function.
void mem_free(void* block);
// Frees *holder and clears it; 0 for a missing holder or an empty one.
int mem_free_and_null(void** holder);
// Typed form, so callers need no cast: mem_free_and_null(&items).
template <class T>
inline int mem_free_and_null(T** holder)
{
    if (!holder)
        return 0;
    void* block = const_cast<void*>(static_cast<const void*>(*holder));
    int done = mem_free_and_null(&block);
    *holder = nullptr;
    return done;
}
// Test hook: after `successes` more allocations through mem_alloc_zeroed,
// mem_realloc and mem_dup succeed, the next one fails as if memory had run
// out, and the ones after it succeed again. A negative count turns the hook
// off (the default). Only tests set it; it lets them walk every failure
// path of an operation that allocates several times.
void mem_fail_after(int64_t successes);
// A new copy of size bytes of block; null for a null block, size 0 or no memory.
void* mem_dup(const void* block, size_t size);
// Fills size bytes with zeros; does nothing for a null block.
void mem_zero(void* block, size_t size);
// Copies size bytes; the ranges may overlap. Size 0 is true even with null
// pointers; false for a null pointer otherwise.
bool mem_copy(void* destination, const void* source, size_t size);
// The length to give a growing array that must hold `need` items. Most
// arrays stay small; the step grows with the array so that large ones are
// not copied again and again.
inline int64_t mem_grown_length(int64_t need)
{
    if (need < 128)
        return need + 64;
    if (need < 256)
        return need + 128;
    if (need < 512)
        return need + 256;
    return need + 512;
}

// ---- Strings -------------------------------------------------------------

// A new copy of text; null for null or when memory runs out.
char* str_dup(const char* text);
// Stores a copy of text in *out (null for a null text); 1 when done, 0 when the
// copy fails or out is missing.
int str_dup_to(const char* text, char** out);
// Replaces the held string by a copy of text (null clears); 1 when done, 0 when
// the copy fails (the holder then keeps its old string) or holder is missing.
int str_assign(char** holder, const char* text);
// Frees and clears the held string; 0 when the holder held nothing.
int str_free(char** holder);
// Appends text to the held string (a null held string becomes a new copy). An
// empty or null text changes nothing. False when memory runs out or holder is
// missing.
bool str_append(char** holder, const char* text);
// A new string with every occurrence of pattern replaced, scanning left to
// right and never rescanning inserted text. A null or empty pattern gives a
// copy, a null replacement counts as empty; a null or empty text gives null.
char* str_replace_all(const char* text, const char* pattern, const char* replacement);
// str_replace_all on the held string, which is replaced. True when the holder
// holds nothing or an empty string; false when holder is missing or the
// replacement fails (the held string then stays).
bool str_replace_in_place(const char* replacement, const char* pattern, char** holder);
// Byte equality; two nulls are equal, a null and a string are not.
bool str_equal(const char* a, const char* b);
// True when text begins with prefix; a null prefix counts as empty, a null text
// matches only a null prefix. *out_prefix_length (when given) gets the prefix
// length.
bool str_has_prefix(const char* prefix, const char* text, size_t* out_prefix_length);

// An ordered list of owned strings.
struct StrList {
    int32_t count;
    char** items;
};
// Fills *out (cleared first) with a new string for every piece of text between
// commas, in order and unchanged; empty pieces are kept, so "" gives one empty
// piece and "a,,b" three. 1 when done; 0 for a missing argument or no memory
// (the list is then empty). Release with str_list_clear.
int str_split_list(StrList* out, const char* text);
// Frees every item and empties the list.
void str_list_clear(StrList* list);

// Bytes of the UTF-8 sequence that lead starts: 1 to 4, 0 when lead cannot
// start a character.
int utf8_sequence_length(unsigned char lead);
// Characters of text; counting stops at the first byte that cannot start a
// character, and a sequence cut off by the end counts as one. 0 for null.
size_t str_utf8_length(const char* text);

// A new string with "&", "<", ">" written as entities; null for null.
char* str_xml_escape(const char* text);
// A new string with "&gt;", "&lt;", "&amp;" turned back; null for null.
char* str_xml_unescape(const char* text);
// Rewrites the held string with typographic operators: "-" as U+2212, "*" as
// U+00D7 and, with with_division, "/" as U+00F7. True for an empty string;
// false for a missing holder or no memory (the string then stays).
bool str_to_math_signs(char** holder, bool with_division);
// The reverse of str_to_math_signs; also U+00B2 becomes "^2" in every case.
bool str_from_math_signs(char** holder, bool with_division);
