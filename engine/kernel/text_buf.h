// TextBuf: the growable text buffer of the engine's text writers and readers
// (figure text, value and action texts, the calculator), and the reading of
// the "text" attribute of a configuration text.
//
// Blocks come from mem_alloc_zeroed/mem_realloc (kernel/util.h); a detached
// text is released with mem_free.
#pragma once

#include <cstdint>

struct TextBuf {
    int32_t capacity; // bytes allocated for data, 0 when there is none
    char* data;       // owned, NUL-terminated; null until first allocated
    int32_t length;   // characters in use, without the terminator
};

// Clears the record and allocates capacity zeroed bytes when capacity > 0;
// a failed allocation leaves an empty buffer and still answers 1. 0 for a
// missing buffer.
int buf_init(int32_t capacity, TextBuf* buffer);
// Frees the text and zeroes the record. 0 for a missing buffer.
int buf_free(TextBuf* buffer);
// Hands the text to the caller (who frees it with mem_free) and zeroes the
// record; null for a missing or never allocated buffer.
char* buf_detach(TextBuf* buffer);
// Appends the text after whatever the block holds at data + length. The block
// grows by 64 to 512 bytes past the need, so many short pieces seldom
// reallocate. A missing or empty text appends nothing and answers 1; 0 for a
// missing buffer or when memory runs out (the buffer is then unchanged).
int buf_append(const char* text, TextBuf* buffer);
// Appends one character; a NUL appends nothing.
int buf_append_char(char c, TextBuf* buffer);
// Empties the buffer, keeping its memory, and appends the text.
int buf_set(TextBuf* buffer, const char* text);
// Removes trailing, then leading, spaces (' ' only) in place.
int buf_trim(TextBuf* buffer);

// The first occurrence of word in text, searching from `from` (a place
// outside quotes in text) on and skipping double-quoted stretches, in which a
// backslash escapes the next character. With whole_word, a match preceded by
// a letter, digit or underscore does not count. Null when there is none,
// when a quoted stretch never closes before it, or for a null text, from or
// word, or an empty word.
const char* txt_find_unquoted(const char* text, const char* from, const char* word, bool whole_word);
// Puts into the buffer the raw value of the first attribute called name
// outside quoted strings: the name, "=", and a value in double quotes that
// ends at the first double quote not escaped by a backslash (the backslashes
// stay). With whole_word the name must not be the tail of a longer word.
// The buffer is freed first. 1 with the value, or with an empty buffer when
// there is no such attribute; 0 for a missing buffer, a missing or empty
// text or name, or a value whose closing quote is missing.
int txt_get_attribute(const char* config, const char* name, bool whole_word, TextBuf* buffer);
// Puts into the buffer the value of the first attribute named "text" outside
// quoted strings: the word, "=", and a value in double quotes that ends at
// the first double quote not escaped by a backslash (the backslashes stay).
// The buffer is freed first. 1 with the value, or with an empty buffer when
// there is no such attribute; 0 for a missing buffer, a missing or empty
// text, or a value whose closing quote is missing.
int txt_get_text_attribute(const char* config, TextBuf* buffer);

// Walks a text quoted as scripts and configuration texts quote it (a
// backslash makes the next character inert, a double quote toggles the
// quoted state) and answers the first character outside quotes that stop
// accepts; null when the text ends first or ends in a backslash.
template <class Stop>
const char* txt_first_unquoted(const char* p, Stop stop)
{
    bool quoted = false;
    for (; *p; ++p) {
        if (*p == '\\') {
            if (!p[1])
                return nullptr;
            ++p;
        } else if (*p == '"') {
            quoted = !quoted;
        } else if (!quoted && stop(*p)) {
            return p;
        }
    }
    return nullptr;
}
