// Growable text buffer of the engine's writers, with base64 coding.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// A zeroed StrBuf is an empty buffer. The bytes past used are zero, and the
// append functions keep at least one of them, so data is always a terminated
// text once anything was appended.
struct StrBuf {
    int32_t used;     // bytes of text so far
    int32_t capacity; // bytes allocated
    char* data;       // owned
};

// True when capacity >= used + n; otherwise grows the buffer to used + n +
// 20480 bytes (the new part zero-filled). False for a negative n, a size past
// the 32-bit range or no memory (the buffer then stays unchanged).
bool buf_reserve(int32_t n, StrBuf* buffer);
// Appends n bytes. n = 0 is true; a null source with n > 0 is false.
bool buf_append_bytes(StrBuf* buffer, const void* bytes, int32_t n);
// Appends a terminated text; a null or empty text is true and appends nothing.
bool buf_append_str(StrBuf* buffer, const char* text);
// Appends the bytes of a standard string; an empty string is true.
bool buf_append_string(const std::string& text, StrBuf* buffer);
// Appends printf-style formatted text of any length. The C library formats
// numbers after the current locale: never use it for numbers that are stored
// or read back (use the locale-free number helpers for those).
bool buf_printf(StrBuf* buffer, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Frees the data and zeroes the record.
void buf_free(StrBuf* buffer);

// Appends the base64 encoding (standard alphabet, "=" padding) of size bytes.
// Size 0 appends nothing. Otherwise the line prefix (when given) comes first;
// encoded characters come in groups of four, and before a group that would
// make the line longer than 76 encoded characters (the prefix not counted) a
// "\n" and the prefix again are written. The final padded group always joins
// the current line. False for a missing buffer, a negative size, null bytes
// with size > 0 or no memory.
bool buf_append_base64(StrBuf* buffer, const char* line_prefix, int32_t size, const void* bytes);
// Bytes that text decodes to, or -1 when it is not valid base64 or null.
// Bytes outside the alphabet (line breaks, spaces, the prefix) are skipped; at
// most two "=" may occur, and only at the end.
int32_t base64_decoded_length(const char* text);
// Decodes complete groups of four characters of text into out, skipping the
// same bytes as base64_decoded_length, and stops when capacity bytes are
// written; an incomplete last group writes nothing. Padding yields no bytes.
// Bytes written; -1 for a null text or out, 0 for a capacity <= 0.
int32_t base64_decode(const char* text, int32_t capacity, unsigned char* out);
// Decodes text into a new block stored in *out: its length, or 0 with *out
// null when the text is invalid, decodes to a different length than announced
// or memory runs out.
int32_t base64_decode_alloc(unsigned char** out, const char* text);
// base64_decode_alloc of the first size bytes of text, which need no
// terminator (a zero byte among them is skipped like any byte outside the
// alphabet).
int32_t base64_decode_span(unsigned char** out, const char* text, size_t size);
