/*
 * Turns parameter text into an array of owned name and value strings and back into one normal
 * text. kv_set_text copies the text and hands it to kv_parse, which cuts off one item at a time,
 * drops items with an empty name or value, and then rebuilds the stored text from the items
 * through kv_to_text. Text and items therefore agree after a successful parse. The getters hand
 * out new copies, so callers never hold pointers into the list.
 */
#include "kernel/keyvalue.h"

#include "kernel/strbuf.h"
#include "kernel/util.h"

#include <cstring>

namespace {

bool is_space(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// A new copy of [start, end) without surrounding white space.
char* dup_trimmed(const char* start, const char* end)
{
    while (start < end && is_space(*start))
        ++start;
    while (end > start && is_space(end[-1]))
        --end;
    size_t n = size_t(end - start);
    char* copy = static_cast<char*>(mem_alloc_zeroed(n + 1));
    if (copy)
        std::memcpy(copy, start, n);
    return copy;
}

// [start, end) as a comma list with its pieces trimmed and empty pieces
// dropped, as a new string.
char* normalise_comma_list(const char* start, const char* end)
{
    // The result is never longer than the input, so one reservation covers it and the terminator.
    // It is made even if no piece follows, because kv_parse takes a null value for a memory
    // failure.
    StrBuf out = {};
    bool done = buf_reserve(int32_t(end - start) + 1, &out);
    // The bound includes end so that a trailing comma still yields a last, empty piece, which is
    // dropped. For example " a , ,b," becomes "a,b".
    while (done && start <= end) {
        const char* comma = static_cast<const char*>(std::memchr(start, ',', size_t(end - start)));
        const char* piece_end = comma ? comma : end;
        char* piece = dup_trimmed(start, piece_end);
        done = piece != nullptr;
        if (done && *piece)
            done = (out.used == 0 || buf_append_bytes(&out, ",", 1)) && buf_append_str(&out, piece);
        mem_free(piece);
        if (!comma)
            break;
        start = comma + 1;
    }
    if (!done) {
        buf_free(&out);
        return nullptr;
    }
    return out.data;
}

// Leaves the text alone, since kv_parse calls this just before reading it.
void free_items(KeyValueList* list)
{
    for (int32_t i = 0; i < list->count; ++i) {
        mem_free(list->items[i].name);
        mem_free(list->items[i].value);
    }
    mem_free_and_null(&list->items);
    list->count = 0;
}

// Appends an item that takes the two strings; false (nothing taken) when
// memory runs out.
bool append_item(KeyValueList* list, char* name, char* value)
{
    // On failure the old array stays in the list, and the caller still owns both strings.
    void* grown = mem_realloc(sizeof(KeyValueItem) * size_t(list->count + 1), list->items);
    if (!grown)
        return false;
    list->items = static_cast<KeyValueItem*>(grown);
    list->items[list->count].name = name;
    list->items[list->count].value = value;
    ++list->count;
    return true;
}

// Parses one item starting at *position and moves *position past the comma
// that follows its value; false when the text holds no further item.
bool parse_next(const char** position, char** name, char** value)
{
    // Both quotes are found before the separating comma is sought, so commas inside a value do not
    // end the item. From a="1, 2",b="3" the first call gives a and 1,2 and leaves the position at
    // b; the second finds no comma and sets it to null, which ends the loop in kv_parse. A failed
    // copy still returns true, with a null name or value for the caller to check.
    const char* equals = std::strchr(*position, '=');
    if (!equals)
        return false;
    const char* open = std::strchr(equals + 1, '"');
    const char* close = open ? std::strchr(open + 1, '"') : nullptr;
    if (!close)
        return false;
    *name = dup_trimmed(*position, equals);
    *value = normalise_comma_list(open + 1, close);
    const char* comma = std::strchr(close + 1, ',');
    *position = comma ? comma + 1 : nullptr;
    return true;
}

} // namespace

KeyValueList* kv_new()
{
    return static_cast<KeyValueList*>(mem_alloc_zeroed(sizeof(KeyValueList)));
}

void kv_free(KeyValueList** holder)
{
    if (!holder || !*holder)
        return;
    kv_clear(*holder);
    mem_free_and_null(holder);
}

int kv_clear(KeyValueList* list)
{
    if (!list)
        return 0;
    free_items(list);
    str_free(&list->text);
    return 1;
}

int kv_set_text(KeyValueList* list, const char* text)
{
    if (!list)
        return 0;
    // The old text is freed before the new one is copied, so text must not point into this list.
    kv_clear(list);
    if (!text)
        return 1;
    if (!str_assign(&list->text, text) || !kv_parse(list)) {
        kv_clear(list);
        return 0;
    }
    return 1;
}

int kv_get_text(const KeyValueList* list, char** out)
{
    if (!list || !out)
        return 0;
    return str_dup_to(list->text, out);
}

int kv_get(const KeyValueList* list, const char* name, char** out)
{
    if (!list || !name || !*name || !out)
        return 0;
    *out = nullptr;
    // Parsing keeps items with repeated names; the later ones can be reached only by index.
    for (int32_t i = 0; i < list->count; ++i)
        if (str_equal(list->items[i].name, name))
            return str_dup_to(list->items[i].value, out);
    return 1;
}

int kv_item_name(int32_t index, const KeyValueList* list, char** out)
{
    if (!out)
        return 0;
    *out = nullptr;
    if (!list || index < 0 || index >= list->count)
        return 0;
    return str_dup_to(list->items[index].name, out);
}

int kv_parse(KeyValueList* list)
{
    if (!list)
        return 0;
    free_items(list);
    const char* position = list->text;
    while (position) {
        char* name = nullptr;
        char* value = nullptr;
        if (!parse_next(&position, &name, &value))
            break;
        bool kept = name && value && *name && *value && append_item(list, name, value);
        if (!kept) {
            // An item is refused either because a string is empty, which just skips it, or because
            // memory ran out: a copy is null, or both strings are filled and the append failed.
            bool out_of_memory = !name || !value || (*name && *value);
            mem_free(name);
            mem_free(value);
            if (out_of_memory) {
                free_items(list);
                return 0;
            }
        }
    }
    // The old text had to live until here because position points into it. kv_to_text returns null
    // both for no items and for a failure, and the count tells them apart. Thus a=" ",b="x, ,y" is
    // stored as b="x,y", and text without usable items becomes null with result 1.
    char* normal = kv_to_text(list);
    if (list->count > 0 && !normal)
        return 0;
    mem_free(list->text);
    list->text = normal;
    return 1;
}

char* kv_to_text(const KeyValueList* list)
{
    if (!list || list->count == 0)
        return nullptr;
    StrBuf out = {};
    bool done = true;
    for (int32_t i = 0; done && i < list->count; ++i)
        done = (i == 0 || buf_append_bytes(&out, ",", 1)) && buf_append_str(&out, list->items[i].name)
            && buf_append_bytes(&out, "=\"", 2) && buf_append_str(&out, list->items[i].value)
            && buf_append_bytes(&out, "\"", 1);
    if (!done) {
        buf_free(&out);
        return nullptr;
    }
    return out.data;
}

// Pieces are returned as they stand, untrimmed, and empty ones count: in "a,,b" index 1 gives an
// empty string, index 2 gives b and index 3 fails.
int str_list_item(int32_t index, const char* text, char** out)
{
    if (!out)
        return 0;
    *out = nullptr;
    if (!text || index < 0)
        return 0;
    const char* start = text;
    for (int32_t i = 0; i < index; ++i) {
        start = std::strchr(start, ',');
        if (!start)
            return 0;
        ++start;
    }
    const char* end = std::strchr(start, ',');
    size_t n = end ? size_t(end - start) : std::strlen(start);
    char* piece = static_cast<char*>(mem_alloc_zeroed(n + 1));
    if (!piece)
        return 0;
    std::memcpy(piece, start, n);
    *out = piece;
    return 1;
}

int kv_replace_text(KeyValueList** holder, const char* text)
{
    if (!holder)
        return 0;
    if (!text || !*text) {
        kv_free(holder);
        return 1;
    }
    // An existing list is reused, so pointers to it stay valid when the new text parses; a failure
    // below frees it along with its former items.
    if (!*holder && !(*holder = kv_new()))
        return 0;
    if (!kv_set_text(*holder, text)) {
        kv_free(holder);
        return 0;
    }
    return 1;
}
