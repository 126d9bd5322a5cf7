/*
 * Wraps the C heap and builds the engine's owned strings, string lists and text rewriting on top
 * of it. Blocks come from the malloc family, so mem_free can release each of them. Functions that
 * replace a held string finish the new one before they give up the old, so a failed allocation
 * leaves the holder as it was. Plain, XML and operator replacements share one routine,
 * replace_set, and differ only in the table they pass. A countdown shared by the allocation
 * helpers can make one of them fail on purpose.
 */
#include "kernel/util.h"

#include <cstdlib>
#include <cstring>

#if defined(__linux__)
#include <sys/mman.h>
#endif

// Allocations left before the test hook makes one fail; negative when off.
static int64_t g_allocations_before_failure = -1;

void mem_fail_after(int64_t successes)
{
    g_allocations_before_failure = successes;
}

// Counts an allocation against the test hook; true when it must fail.
static bool allocation_fails()
{
    if (g_allocations_before_failure < 0)
        return false;
    // The test reads the value before the decrement. With a start of 2, two calls see 2 and 1 and
    // succeed; the third sees 0, leaves -1 and fails.
    if (g_allocations_before_failure-- > 0)
        return false;
    return true;  // the countdown is now negative: later allocations succeed
}

// Size 0 still gets a block of its own, so that an empty array is not
// mistaken for a failed allocation and realloc never frees behind our back.
void* mem_alloc_zeroed(size_t size)
{
    if (allocation_fails())
        return nullptr;
    return std::calloc(1, size ? size : 1);
}

void* mem_realloc(size_t size, void* block)
{
    if (allocation_fails())
        return nullptr;
    return std::realloc(block, size ? size : 1);
}

// Called a few times for a whole figure: kept with the code that seldom runs.
[[gnu::cold]] void* mem_alloc_large_pages(size_t size)
{
    if (allocation_fails())
        return nullptr;
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    void* block = nullptr;
    // posix_memalign reports failure through its return value, and its block can be released with
    // free like any other.
    if (posix_memalign(&block, MEM_LARGE_PAGE, size ? size : 1) != 0)
        return nullptr;
    // Only a wish: where the system keeps no large pages the block stays in
    // small ones and serves the same.
    madvise(block, size, MADV_HUGEPAGE);
    return block;
#else
    return std::malloc(size ? size : 1);
#endif
}

void mem_free(void* block)
{
    std::free(block);
}

int mem_free_and_null(void** holder)
{
    if (!holder || !*holder)
        return 0;
    std::free(*holder);
    *holder = nullptr;
    return 1;
}

void* mem_dup(const void* block, size_t size)
{
    // A null block or size 0 returns before allocation_fails runs, so such calls do not use up the
    // test countdown.
    if (!block || size == 0 || allocation_fails())
        return nullptr;
    void* copy = std::malloc(size);
    if (copy)
        std::memcpy(copy, block, size);
    return copy;
}

void mem_zero(void* block, size_t size)
{
    if (block && size)
        std::memset(block, 0, size);
}

bool mem_copy(void* destination, const void* source, size_t size)
{
    if (size == 0)
        return true;
    if (!destination || !source)
        return false;
    std::memmove(destination, source, size);
    return true;
}

char* str_dup(const char* text)
{
    if (!text)
        return nullptr;
    // The terminator is part of the copied size, so "" asks for 1 byte and is not taken by mem_dup
    // for an empty block.
    return static_cast<char*>(mem_dup(text, std::strlen(text) + 1));
}

int str_dup_to(const char* text, char** out)
{
    if (!out)
        return 0;
    if (!text) {
        *out = nullptr;
        return 1;
    }
    char* copy = str_dup(text);
    // On failure *out keeps whatever it held before the call.
    if (!copy)
        return 0;
    *out = copy;
    return 1;
}

int str_assign(char** holder, const char* text)
{
    if (!holder)
        return 0;
    // Copy before freeing: text may be the held string itself.
    char* copy = nullptr;
    // A null text leaves copy null, so the lines below clear the holder without a branch of their
    // own.
    if (text && !(copy = str_dup(text)))
        return 0;
    std::free(*holder);
    *holder = copy;
    return 1;
}

int str_free(char** holder)
{
    return mem_free_and_null(holder);
}

bool str_append(char** holder, const char* text)
{
    if (!holder)
        return false;
    if (!text || !*text)
        return true;
    if (!*holder)
        return (*holder = str_dup(text)) != nullptr;
    size_t old_length = std::strlen(*holder);
    size_t add = std::strlen(text);
    // A failed realloc leaves the old block alive and still held. Since a successful one may move
    // it, text must not point into the held string.
    char* grown = static_cast<char*>(std::realloc(*holder, old_length + add + 1));
    if (!grown)
        return false;
    std::memcpy(grown + old_length, text, add + 1);
    *holder = grown;
    return true;
}

namespace {

struct Replacement {
    const char* pattern;
    const char* with;
};

// One left-to-right pass that replaces, at each position, the first listed
// pattern found there. Equivalent to replacing the patterns one after the
// other whenever no replacement text can form a later pattern, which holds for
// every table below.
char* replace_set(const char* text, const Replacement* set, int count)
{
    size_t length = std::strlen(text);
    size_t out_length = 0;
    // This pass only measures; the second repeats the same matching and writes. With the XML table
    // "a<b" measures 1 + 4 + 1 = 6 bytes, plus the terminator. Patterns must not be empty, or p
    // would stop advancing.
    for (const char* p = text; *p;) {
        int i = 0;
        for (; i < count; ++i)
            if (std::strncmp(p, set[i].pattern, std::strlen(set[i].pattern)) == 0)
                break;
        if (i < count) {
            out_length += std::strlen(set[i].with);
            p += std::strlen(set[i].pattern);
        } else {
            ++out_length;
            ++p;
        }
    }
    char* out = static_cast<char*>(std::malloc(out_length + 1));
    if (!out)
        return nullptr;
    char* w = out;
    // strncmp stops at the terminator, so a match cannot reach past the text and p ends exactly at
    // text + length.
    for (const char* p = text; p < text + length;) {
        int i = 0;
        for (; i < count; ++i)
            if (std::strncmp(p, set[i].pattern, std::strlen(set[i].pattern)) == 0)
                break;
        if (i < count) {
            size_t n = std::strlen(set[i].with);
            std::memcpy(w, set[i].with, n);
            w += n;
            p += std::strlen(set[i].pattern);
        } else {
            *w++ = *p++;
        }
    }
    *w = '\0';
    return out;
}

bool replace_set_in_place(char** holder, const Replacement* set, int count)
{
    if (!holder)
        return false;
    if (!*holder || !**holder)
        return true;
    char* replaced = replace_set(*holder, set, count);
    if (!replaced)
        return false;
    std::free(*holder);
    *holder = replaced;
    return true;
}

// UTF-8 bytes of the signs. A lead byte never occurs inside another character, so matching byte by
// byte cannot hit the middle of one.
const char kMinusSign[] = "\xE2\x88\x92";
const char kMultiplicationSign[] = "\xC3\x97";
const char kDivisionSign[] = "\xC3\xB7";
const char kSuperscriptTwo[] = "\xC2\xB2";

} // namespace

char* str_replace_all(const char* text, const char* pattern, const char* replacement)
{
    if (!text || !*text)
        return nullptr;
    // An empty pattern would match everywhere and keep replace_set from advancing, so it is turned
    // away here.
    if (!pattern || !*pattern)
        return str_dup(text);
    const Replacement one = { pattern, replacement ? replacement : "" };
    return replace_set(text, &one, 1);
}

bool str_replace_in_place(const char* replacement, const char* pattern, char** holder)
{
    if (!holder)
        return false;
    // str_replace_all returns null for empty text, which would look like a failure below.
    if (!*holder || !**holder)
        return true;
    char* replaced = str_replace_all(*holder, pattern, replacement);
    if (!replaced)
        return false;
    std::free(*holder);
    *holder = replaced;
    return true;
}

bool str_equal(const char* a, const char* b)
{
    if (!a || !b)
        return a == b;
    return std::strcmp(a, b) == 0;
}

bool str_has_prefix(const char* prefix, const char* text, size_t* out_prefix_length)
{
    size_t length = prefix ? std::strlen(prefix) : 0;
    if (out_prefix_length)
        *out_prefix_length = length;
    // Even an empty prefix does not match a null text; only a null prefix does.
    if (!text)
        return !prefix;
    return std::strncmp(text, prefix ? prefix : "", length) == 0;
}

void str_list_clear(StrList* list)
{
    if (!list)
        return;
    for (int32_t i = 0; i < list->count; ++i)
        std::free(list->items[i]);
    std::free(list->items);
    list->items = nullptr;
    list->count = 0;
}

int str_split_list(StrList* out, const char* text)
{
    if (!out)
        return 0;
    // The old fields are overwritten, not freed: a list that still owns items must go through
    // str_list_clear first.
    out->count = 0;
    out->items = nullptr;
    if (!text)
        return 0;
    // One piece more than there are commas: "a,,b" has two, giving "a", "" and "b".
    size_t pieces = 1;
    for (const char* p = text; *p; ++p)
        pieces += (*p == ',');
    if (pieces > INT32_MAX)
        return 0;
    char** items = static_cast<char**>(std::calloc(pieces, sizeof(char*)));
    if (!items)
        return 0;
    out->items = items;
    const char* start = text;
    for (size_t i = 0; i < pieces; ++i) {
        const char* end = std::strchr(start, ',');
        size_t n = end ? size_t(end - start) : std::strlen(start);
        char* piece = static_cast<char*>(std::malloc(n + 1));
        if (!piece) {
            str_list_clear(out);
            return 0;
        }
        std::memcpy(piece, start, n);
        piece[n] = '\0';
        items[i] = piece;
        // The count rises only once a piece is stored, so str_list_clear frees exactly the pieces
        // made when a later one fails.
        out->count = int32_t(i + 1);
        // After a trailing comma start rests on the terminator, and the last round stores an empty
        // piece.
        start = end ? end + 1 : start + n;
    }
    return 1;
}

int utf8_sequence_length(unsigned char lead)
{
    if (lead < 0x80)
        return 1;
    if ((lead & 0xE0) == 0xC0)
        return 2;
    if ((lead & 0xF0) == 0xE0)
        return 3;
    if ((lead & 0xF8) == 0xF0)
        return 4;
    // Continuation bytes end up here: 0x88 matches none of the masks, while 0xE2 & 0xF0 is 0xE0
    // and gives 3.
    return 0;
}

size_t str_utf8_length(const char* text)
{
    if (!text)
        return 0;
    size_t count = 0;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    while (*p) {
        int n = utf8_sequence_length(*p);
        if (n == 0)
            break;
        // Counted before its bytes are skipped, so a cut sequence still counts once. The following
        // bytes are not checked.
        ++count;
        // A sequence cut short by the terminator ends the text.
        for (int i = 0; i < n && *p; ++i)
            ++p;
    }
    return count;
}

char* str_xml_escape(const char* text)
{
    if (!text)
        return nullptr;
    static const Replacement set[] = { { "&", "&amp;" }, { "<", "&lt;" }, { ">", "&gt;" } };
    return replace_set(text, set, 3);
}

char* str_xml_unescape(const char* text)
{
    if (!text)
        return nullptr;
    // Inserted text is not scanned again, so "&amp;lt;" becomes "&lt;" and not "<".
    static const Replacement set[] = { { "&gt;", ">" }, { "&lt;", "<" }, { "&amp;", "&" } };
    return replace_set(text, set, 3);
}

bool str_to_math_signs(char** holder, bool with_division)
{
    static const Replacement set[] = {
        { "-", kMinusSign }, { "*", kMultiplicationSign }, { "/", kDivisionSign }
    };
    // Leaving out division just shortens the table by its last entry, so the "/" row must stay
    // last.
    return replace_set_in_place(holder, set, with_division ? 3 : 2);
}

bool str_from_math_signs(char** holder, bool with_division)
{
    static const Replacement with[] = {
        { kMinusSign, "-" }, { kMultiplicationSign, "*" }, { kSuperscriptTwo, "^2" }, { kDivisionSign, "/" }
    };
    // The division row must stay last here too, as the count of 3 drops it. With all four rows
    // "6÷2²" becomes "6/2^2".
    return replace_set_in_place(holder, with, with_division ? 4 : 3);
}
