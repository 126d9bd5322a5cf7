/*
 * Keeps growable texts and reads quoted attributes out of configuration texts. Text is added only
 * through buf_append, which finds the end of what is stored, makes room and copies the terminator
 * along; buf_set and buf_append_char prepare the call. The attribute reader finds the name with
 * txt_find_unquoted and stores the value through buf_set.
 */
#include "kernel/text_buf.h"

#include <cstring>
#include <limits>

#include "kernel/util.h"

namespace {

// End of the text stored from data + length on. Characters may have been
// written there without being counted; the block's size bounds the search.
int32_t stored_end(const TextBuf* b)
{
    // This also keeps the subtraction below positive. With length 3, capacity 16 and five
    // characters stored, the search starts at 3, counts two more and answers 5.
    if (!b->data || b->length >= b->capacity)
        return b->length;
    size_t room = static_cast<size_t>(b->capacity - b->length);
    return b->length + static_cast<int32_t>(strnlen(b->data + b->length, room));
}

bool is_word_char(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

} // namespace

int buf_init(int32_t capacity, TextBuf* buffer)
{
    if (!buffer)
        return 0;
    *buffer = TextBuf{0, nullptr, 0};
    if (capacity > 0) {
        buffer->data = static_cast<char*>(mem_alloc_zeroed(static_cast<size_t>(capacity)));
        if (buffer->data)
            buffer->capacity = capacity;
    }
    return 1;
}

int buf_free(TextBuf* buffer)
{
    if (!buffer)
        return 0;
    mem_free(buffer->data);
    *buffer = TextBuf{0, nullptr, 0};
    return 1;
}

char* buf_detach(TextBuf* buffer)
{
    if (!buffer)
        return nullptr;
    char* data = buffer->data;
    *buffer = TextBuf{0, nullptr, 0};
    return data;
}

int buf_append(const char* text, TextBuf* buffer)
{
    if (!buffer)
        return 0;
    if (!text || !*text)
        return 1;
    size_t add = std::strlen(text);
    int32_t end = stored_end(buffer);
    // The sum is made in 64 bits so that it cannot wrap before it is compared with the 32-bit
    // capacity. The 1 is for the terminator.
    int64_t need = static_cast<int64_t>(end) + static_cast<int64_t>(add) + 1;
    if (buffer->capacity < need) {
        int64_t grown = mem_grown_length(need);
        if (grown > std::numeric_limits<int32_t>::max())
            return 0;
        bool fresh = buffer->data == nullptr;
        char* larger = static_cast<char*>(mem_realloc(static_cast<size_t>(grown), buffer->data));
        if (!larger)
            return 0;
        if (fresh)
            larger[0] = '\0';
        buffer->data = larger;
        buffer->capacity = static_cast<int32_t>(grown);
    }
    std::memcpy(buffer->data + end, text, add + 1);
    buffer->length += static_cast<int32_t>(add);
    return 1;
}

int buf_append_char(char c, TextBuf* buffer)
{
    if (!buffer)
        return 0;
    const char text[2] = {c, '\0'};
    return buf_append(text, buffer);
}

int buf_set(TextBuf* buffer, const char* text)
{
    if (!buffer)
        return 0;
    // Resetting the length alone would not empty the buffer: buf_append looks for stored text from
    // length on, and would find the old text and add the new one after it.
    if (buffer->data && buffer->capacity > 0)
        buffer->data[0] = '\0';
    buffer->length = 0;
    return buf_append(text, buffer);
}

int buf_trim(TextBuf* buffer)
{
    if (!buffer)
        return 0;
    char* d = buffer->data;
    if (!d)
        return 1;
    // Trailing spaces go first, so a text of spaces only is already empty when the leading ones
    // are counted. Two spaces, "ab" and one space go from length 5 to 4 here, then to 2 after the
    // move.
    while (buffer->length > 0 && d[buffer->length - 1] == ' ')
        d[--buffer->length] = '\0';
    int32_t lead = 0;
    while (lead < buffer->length && d[lead] == ' ')
        ++lead;
    if (lead > 0) {
        std::memmove(d, d + lead, static_cast<size_t>(buffer->length - lead));
        buffer->length -= lead;
        d[buffer->length] = '\0';
    }
    return 1;
}

const char* txt_find_unquoted(const char* text, const char* from, const char* word, bool whole_word)
{
    if (!text || !from || !word || !*word)
        return nullptr;
    size_t n = std::strlen(word);
    bool quoted = false;
    for (const char* p = from; *p; ++p) {
        if (quoted) {
            if (*p == '\\' && p[1])
                ++p;
            else if (*p == '"')
                quoted = false;
            continue;
        }
        if (*p == '"') {
            quoted = true;
            continue;
        }
        // The look back uses text and not from, so a search resumed in mid-text still sees the
        // character before its first place. Only the front of the word is checked; what follows it
        // is left to the caller.
        if (std::strncmp(p, word, n) == 0 && (!whole_word || p == text || !is_word_char(p[-1])))
            return p;
    }
    return nullptr;
}

int txt_get_attribute(const char* config, const char* name, bool whole_word, TextBuf* buffer)
{
    if (!buffer)
        return 0;
    buf_free(buffer);
    if (!config || !*config || !name || !*name)
        return 0;
    size_t name_length = std::strlen(name);
    const char* from = config;
    while (const char* word = txt_find_unquoted(config, from, name, whole_word)) {
        const char* p = word + name_length;
        if (*p != '=') {
            // Going on after the name makes each round advance, and the place is still outside
            // quotes, as txt_find_unquoted needs. In text=5 text="a" the first match fails at the
            // 5 and the second gives a.
            from = p;
            continue;
        }
        ++p;
        if (*p != '"') {
            from = p;
            continue;
        }
        const char* start = ++p;
        while (*p && *p != '"') {
            if (*p == '\\' && p[1])
                ++p;
            ++p;
        }
        if (!*p)
            return 0;
        // The value as it stands, backslashes included.
        size_t n = static_cast<size_t>(p - start);
        // The extra zeroed byte ends the value, which buf_set needs as a terminated string.
        char* value = static_cast<char*>(mem_alloc_zeroed(n + 1));
        if (!value)
            return 0;
        std::memcpy(value, start, n);
        int done = buf_set(buffer, value);
        mem_free(value);
        return done;
    }
    return 1;
}

int txt_get_text_attribute(const char* config, TextBuf* buffer)
{
    return txt_get_attribute(config, "text", true, buffer);
}
