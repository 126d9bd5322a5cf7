/*
 * Cuts a script command's argument text into object ids and strings, and reads the numbers found
 * in such texts. The splitter walks the text piece by piece: each piece is bounded first, then
 * goes to the id list if it holds a "$" and to the string list otherwise. Both number readers
 * write their outputs only on success. The resulting arrays belong to the caller, who releases
 * them with the matching memory functions.
 */
#include "document/action_args.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "formats/io_values.h"
#include "kernel/util.h"

namespace {

bool blank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

const char* skip_blanks(const char* p)
{
    while (blank(*p))
        ++p;
    return p;
}

int digit_value(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    // Larger than every base in use, so a single comparison with the base rejects non-digits,
    // including the terminator.
    return 99;
}

// The digits of a piece: its first "$" followed by an id, read within the
// piece.
bool read_reference(const char* begin, const char* end, int32_t* out)
{
    // The search is bounded because a piece is not terminated at its end. Text around the
    // reference is ignored: "x$12y" gives 12.
    const char* dollar = static_cast<const char*>(std::memchr(begin, '$', size_t(end - begin)));
    const char* stop = nullptr;
    return dollar && act_read_int(dollar + 1, ACT_INT_DECIMAL, out, &stop) && stop <= end;
}

// A string piece: outer quotes removed when it has both, escapes resolved.
char* string_of(const char* begin, const char* end)
{
    if (end - begin > 1 && *begin == '"' && end[-1] == '"') {
        ++begin;
        --end;
    }
    const size_t length = size_t(end - begin);
    // The extra byte copied is the closing quote, comma or terminator after the piece, and is then
    // overwritten to end the copy.
    char* raw = static_cast<char*>(mem_dup(begin, length + 1));
    if (!raw)
        return nullptr;
    raw[length] = '\0';
    char* plain = nullptr;
    io_unescape_string(raw, &plain);
    mem_free(raw);
    return plain;
}

// The id list grows by doubling; its capacity is the next power of two
// at or above its count.
int append_id(int32_t** ids, int32_t* count, int32_t id)
{
    const int32_t n = *count;
    // True for 0 and for powers of two, the counts at which the array is full: the capacity goes
    // 1, 2, 4, 8, so a third id needs no reallocation.
    if ((n & (n - 1)) == 0) {
        const size_t capacity = n == 0 ? 1 : size_t(n) * 2;
        auto* grown = static_cast<int32_t*>(mem_realloc(sizeof(int32_t) * capacity, *ids));
        if (!grown)
            return 0;
        *ids = grown;
    }
    (*ids)[(*count)++] = id;
    return 1;
}

// Where the piece starting at p ends: the next comma outside quotes, or
// the end of the text.
const char* piece_end(const char* p)
{
    bool quoted = false;
    for (; *p; ++p) {
        if (*p == '\\') {
            // A backslash as the last byte has nothing to protect; returning the terminator here
            // keeps the loop from stepping past it.
            if (!p[1])
                return p + 1;
            ++p;
        } else if (*p == '"') {
            quoted = !quoted;
        } else if (*p == ',' && !quoted) {
            return p;
        }
    }
    return p;
}

}  // namespace

int act_read_int(const char* text, int32_t form, int32_t* out, const char** stop)
{
    if (!text || !out)
        return 0;
    const char* p = skip_blanks(text);
    bool negative = false;
    if (*p == '+' || *p == '-')
        negative = *p++ == '-';
    int base = 10;
    if (form == ACT_INT_ANY_BASE && *p == '0') {
        if ((p[1] == 'x' || p[1] == 'X') && digit_value(p[2]) < 16) {
            base = 16;
            p += 2;
        } else {
            // The leading 0 is not skipped, so it counts as a digit and a lone "0" still reads as
            // zero. "010" gives 8.
            base = 8;
        }
    }
    // The negative side reaches one further, so "-2147483648" reads while "2147483648" is refused.
    // Testing after each digit also keeps the 64-bit value from overflowing on long input.
    const int64_t limit = negative ? int64_t(INT32_MAX) + 1 : INT32_MAX;
    int64_t value = 0;
    const char* first = p;
    for (; digit_value(*p) < base; ++p) {
        value = value * base + digit_value(*p);
        if (value > limit)
            return 0;
    }
    if (p == first)
        return 0;
    *out = int32_t(negative ? -value : value);
    if (stop)
        *stop = p;
    return 1;
}

int act_read_double(const char* text, double* out, const char** stop)
{
    if (!text || !out)
        return 0;
    const char* p = skip_blanks(text);
    // from_chars takes a minus but no plus, so a plus is stepped over here. Before a minus it
    // stays, which makes "+-5" fail.
    const char* start = *p == '+' && p[1] != '-' ? p + 1 : p;
    double value = 0.0;
    const auto result = std::from_chars(start, start + std::strlen(start), value, std::chars_format::general);
    // from_chars accepts "inf" and "nan" as valid text, hence the separate test for a finite
    // value.
    if (result.ec != std::errc() || !std::isfinite(value))
        return 0;
    *out = value;
    if (stop)
        *stop = result.ptr;
    return 1;
}

void act_free_strings(char*** strings, int32_t* count)
{
    if (!strings)
        return;
    for (int32_t i = 0; *strings && count && i < *count; ++i)
        mem_free((*strings)[i]);
    mem_free_and_null(strings);
    if (count)
        *count = 0;
}

int act_append_string(char*** strings, int32_t* count, const char* text)
{
    if (!strings || !count)
        return 0;
    char* copy = str_dup(text ? text : "");
    auto* grown = copy ? static_cast<char**>(mem_realloc(sizeof(char*) * size_t(*count + 1), *strings)) : nullptr;
    if (!grown) {
        mem_free(copy);
        return 0;
    }
    grown[(*count)++] = copy;
    *strings = grown;
    return 1;
}

int act_split_arguments(const char* text, int32_t* id_count, int32_t** ids, int32_t* string_count, char*** strings)
{
    if (!id_count || !ids || !string_count || !strings)
        return 0;
    *id_count = *string_count = 0;
    *ids = nullptr;
    *strings = nullptr;
    if (!text)
        return 0;
    for (const char* p = text; *p;) {
        const char* end = piece_end(p);
        // A "$" makes the piece a reference even inside quotes.
        if (std::memchr(p, '$', size_t(end - p))) {
            int32_t id = 0;
            if (!read_reference(p, end, &id)) {
                mem_free_and_null(ids);
                act_free_strings(strings, string_count);
                *id_count = 0;
                return 0;
            }
            append_id(ids, id_count, id);
        } else if (char* piece = string_of(p, end)) {
            act_append_string(strings, string_count, piece);
            mem_free(piece);
        }
        // The terminator is tested before stepping over the comma, so the walk never passes the
        // end of the text.
        if (!*end)
            break;
        p = end + 1;
    }
    return 1;
}
