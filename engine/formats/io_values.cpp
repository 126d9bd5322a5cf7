/*
 * Turns pieces of figure records into values and back, and cuts records apart without changing
 * them. Integers go through io_parse_int, which unit_exponent and io_parse_serial also call, the
 * latter only when the quicker io_plain_digits declines the bytes. The readers that take a cursor
 * leave it behind the item they read, so they can be called in a row over one record.
 * io_cut_last_string gives a copy that the caller owns, while io_next_attribute points into the
 * record itself. Nothing is kept between calls.
 */
#include "formats/io_values.h"

#include <cstring>

#include "formats/io_number.h"
#include "kernel/text_buf.h"
#include "kernel/util.h"
#include "objects/cfg_text.h"
#include "objects/expr_value.h"

namespace {

char* new_text(size_t length)
{
    return static_cast<char*>(mem_alloc_zeroed(length + 1));
}

bool is_blank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Appends "word" or "word[n]" as one item of a unit text.
bool append_unit_item(TextBuf* out, const char* word, bool with_exponent, int32_t exponent)
{
    // A non-empty buffer means an item came before, so the comma relies on the caller having
    // emptied out first.
    if (out->length > 0 && !buf_append(",", out))
        return false;
    if (!buf_append(word, out))
        return false;
    if (!with_exponent)
        return true;
    char number[16];
    // Digits come out last to first, so they are stored backwards from the end; the longest text,
    // -2147483648, takes 12 of the 16 bytes with its terminator.
    char* p = number + sizeof number;
    *--p = '\0';
    // Widened before the sign is dropped, because the positive of -2147483648 does not fit 32
    // bits.
    int64_t n = exponent < 0 ? -static_cast<int64_t>(exponent) : exponent;
    do {
        *--p = static_cast<char>('0' + n % 10);
        n /= 10;
    } while (n > 0);
    if (exponent < 0)
        *--p = '-';
    return buf_append("[", out) && buf_append(p, out) && buf_append("]", out);
}

// The exponent after the first "word[" of text, up to "]"; 0 when there is
// none or it does not read.
int32_t unit_exponent(const char* text, const char* word)
{
    const char* at = std::strstr(text, word);
    if (!at)
        return 0;
    int32_t exponent = 0;
    // The word includes its bracket, so the digits start right behind it: "sec[-1]" gives -1. A
    // failed read sets exponent to 0, so the result needs no test.
    io_parse_int(at + std::strlen(word), &exponent, nullptr);
    return exponent;
}

} // namespace

int io_escape_string(const char* text, char** out)
{
    return cfg_escape(text, out);
}

int io_unescape_string(const char* text, char** out)
{
    return cfg_unescape(text, out);
}

int str_escape_dup(char** out, const char* text)
{
    return io_escape_string(text, out);
}

int str_unescape_dup(char** out, const char* text)
{
    return io_unescape_string(text, out);
}

int str_format_real(double value, TextBuf* out, const char* format)
{
    char number[IO_NUMBER_TEXT_SIZE];
    if (!out || !buf_set(out, ""))
        return 0;
    return io_format_number(value, format, number) && buf_append(number, out) ? 1 : 0;
}

int io_format_unit(TextBuf* out, const ExprValue* value)
{
    if (!out || !value || !buf_set(out, ""))
        return 0;
    const NumberValue& n = value->number;
    if (n.status == NUMBER_INFINITE)
        return buf_append("inf", out);
    if (n.status == NUMBER_UNDEFINED)
        return buf_append("ind", out);
    if (n.status != NUMBER_ORDINARY)
        return 1;
    switch (n.value_type) {
    case NUMBER_PLAIN:
    case NUMBER_PI:
        // With dimension 2 and time exponent -1 the two calls give "cm[2],sec[-1]".
        if (n.dimension != 0 && !append_unit_item(out, "cm", true, n.dimension))
            return 0;
        if (value->number.time_exponent != 0 && !append_unit_item(out, "sec", true, value->number.time_exponent))
            return 0;
        return 1;
    case NUMBER_DEGREES: return append_unit_item(out, "deg", false, 0);
    case NUMBER_RADIANS: return append_unit_item(out, "rad", false, 0);
    case NUMBER_BOOLEAN: return append_unit_item(out, "bool", false, 0);
    default: return 1;
    }
}

int io_parse_unit(ExprValue* value, const char* text)
{
    if (!value)
        return 0;
    // Set before the text is looked at, so that a null text still leaves a plain, defined value
    // behind.
    value->number.status = NUMBER_ORDINARY;
    value->number.value_type = NUMBER_PLAIN;
    value->number.dimension = 0;
    value->number.time_exponent = 0;
    if (!text)
        return 0;
    if (std::strstr(text, "inf"))
        value->number.status = NUMBER_INFINITE;
    else if (std::strstr(text, "ind"))
        value->number.status = NUMBER_UNDEFINED;
    if (std::strstr(text, "deg")) {
        value->number.value_type = NUMBER_DEGREES;
    } else if (std::strstr(text, "rad")) {
        value->number.value_type = NUMBER_RADIANS;
    } else if (std::strstr(text, "bool")) {
        value->number.value_type = NUMBER_BOOLEAN;
    } else {
        value->number.dimension = unit_exponent(text, "cm[");
        value->number.time_exponent = unit_exponent(text, "sec[");
    }
    return 1;
}

int io_parse_int(const char* text, int32_t* out, const char** stop)
{
    if (out)
        *out = 0;
    if (stop)
        *stop = text;
    if (!text || !out)
        return 0;
    const char* p = text;
    while (is_blank(*p))
        ++p;
    bool negative = *p == '-';
    if (*p == '-' || *p == '+')
        ++p;
    if (*p < '0' || *p > '9')
        return 0;
    int64_t n = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        n = n * 10 + (*p - '0');
        // Tested at each digit, so n cannot outgrow 64 bits. The limit is 2147483648, one above
        // INT32_MAX, to let -2147483648 through; the same number without a minus is refused below.
        if (n > static_cast<int64_t>(INT32_MAX) + 1)
            return 0;
    }
    if (negative)
        n = -n;
    if (n > INT32_MAX)
        return 0;
    *out = static_cast<int32_t>(n);
    if (stop)
        *stop = p;
    return 1;
}

int32_t io_plain_digits(const char* begin, const char* end)
{
    if (!begin || !end || end <= begin || end - begin > 9)
        return -1;
    int32_t value = 0;
    for (const char* p = begin; p < end; ++p) {
        if (*p < '0' || *p > '9')
            return -1;
        value = value * 10 + (*p - '0');
    }
    return value;
}

int32_t io_parse_serial(int skip, const char** cursor)
{
    if (!cursor || !*cursor)
        return 0;
    const char* p = *cursor;
    if (skip) {
        p = std::strchr(p, '(');
        if (!p)
            return 0;
        ++p;
    }
    // The separator is a few bytes on: plain loops find it sooner than
    // calls out to the C library would.
    const char* separator = p;
    while (*separator && *separator != ',')
        ++separator;
    if (!*separator) {
        // Without a comma the search starts again at the number, so "12)" gives serial 12 with the
        // cursor behind the parenthesis.
        separator = p;
        while (*separator && *separator != ')')
            ++separator;
        if (!*separator)
            return 0;
    }
    // Plain digits end right at the separator; anything else goes to the
    // full reader.
    int32_t serial = io_plain_digits(p, separator);
    const char* stop = nullptr;
    // A blank or a sign makes io_plain_digits decline, so " 12," is still read as 12 here.
    // Returning before the cursor is stored leaves it in place on failure.
    if (serial < 0 && (!io_parse_int(p, &serial, &stop) || stop > separator))
        return 0;
    *cursor = separator + 1;
    return serial >= 1 ? serial : 0;
}

int32_t io_count_commas(const char* text)
{
    if (!text)
        return -1;
    int32_t count = 0;
    for (const char* p = text; *p; ++p)
        count += *p == ',';
    return count;
}

int io_cut_last_string(const char* value, char** out)
{
    if (!out)
        return 0;
    *out = nullptr;
    if (!value)
        return 0;
    const char* begin = value;
    const char* end;
    if (*value == '"') {
        ++begin;
        // Taking the last quote keeps quotes inside the value from ending it. With just the
        // opening quote nothing is found, since begin is already past it.
        end = std::strrchr(begin, '"');
    } else {
        end = std::strrchr(begin, ')');
    }
    if (!end)
        return 0;
    size_t length = static_cast<size_t>(end - begin);
    char* result = new_text(length);
    if (!result)
        return 0;
    std::memcpy(result, begin, length);
    *out = result;
    return 1;
}

int io_next_attribute(const char** cursor, const char** name, int32_t* name_length, const char** value,
                      int32_t* value_length)
{
    if (!cursor || !*cursor || !name || !name_length || !value || !value_length)
        return -1;
    // Names and values are a few bytes long: plain loops find their ends
    // sooner than calls out to the C library would.
    const char* start = *cursor;
    const char* equals = start;
    while (*equals && *equals != '=')
        ++equals;
    if (!*equals)
        return 0;
    const char* open = equals + 1;
    while (*open && *open != '"')
        ++open;
    if (!*open || open[-1] == '\\')
        return -1;
    const char* close = open + 1;
    // Counts the backslashes directly before the current byte. In a\"b" the first quote follows
    // one and is skipped; in a\\" the quote follows two and closes the value.
    for (size_t backslashes = 0; *close; ++close) {
        if (*close == '"' && backslashes % 2 == 0)
            break;
        backslashes = *close == '\\' ? backslashes + 1 : 0;
    }
    if (!*close)
        return -1;
    *name = start;
    *name_length = static_cast<int32_t>(equals - start);
    *value = open + 1;
    *value_length = static_cast<int32_t>(close - open - 1);
    // Bytes between the closing quote and the comma are dropped. After the last item the cursor
    // rests on the terminator, where the next call finds no equals sign and returns 0.
    const char* after = close + 1;
    while (*after && *after != ',')
        ++after;
    *cursor = *after ? after + 1 : after;
    return 1;
}
