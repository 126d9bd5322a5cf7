/*
 * Reads and writes texts made of sections in parentheses that hold quoted attributes. Reading goes
 * from the outside in: cfg_get_section copies one body, cfg_get_attribute takes a raw value from
 * it, and cfg_unescape or a parse function makes it usable. Writing ends in cfg_append_attribute,
 * which the integer and number writers share. Nothing is kept between calls; results go into the
 * caller's variables and buffers or into new texts the caller frees.
 */
#include "objects/cfg_text.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "kernel/text_buf.h"
#include "kernel/util.h"

namespace {

// End of a section body that starts at body: the first ")" outside quotes.
// Null when the text ends first, also right after a backslash.
const char* section_end(const char* body)
{
    // Parentheses are not counted as nested: an unquoted "(" inside the body does not put off the
    // end.
    return txt_first_unquoted(body, [](char c) { return c == ')'; });
}

// buf_set takes no length here, so the span is first copied into a zeroed block one byte longer,
// which ends it with a null byte.
int set_span(TextBuf* out, const char* begin, const char* end)
{
    size_t n = static_cast<size_t>(end - begin);
    char* copy = static_cast<char*>(mem_alloc_zeroed(n + 1));
    if (!copy)
        return 0;
    std::memcpy(copy, begin, n);
    int done = buf_set(out, copy);
    mem_free(copy);
    return done;
}

} // namespace

const char* cfg_find_unquoted(const char* text, const char* name)
{
    if (!text || !*text)
        return nullptr;
    return txt_find_unquoted(text, text, name, false);
}

int cfg_get_section(const char* name, const char* text, TextBuf* out, int index)
{
    if (!out)
        return 0;
    buf_free(out);
    if (!name || !*name || !text || !*text || index < 0)
        return 0;
    size_t name_length = std::strlen(name);
    int seen = 0;
    const char* from = text;
    while (const char* at = txt_find_unquoted(text, from, name, false)) {
        const char* after = at + name_length;
        // An occurrence without "(" directly behind it is no section and does not raise the count.
        if (*after != '(') {
            from = after;
            continue;
        }
        const char* end = section_end(after + 1);
        if (!end)
            return 0;
        if (seen == index) {
            if (set_span(out, after + 1, end))
                return 1;
            buf_free(out);
            return 0;
        }
        ++seen;
        // The search goes on at the closing parenthesis, so a name inside a skipped body is not
        // counted.
        from = end;
    }
    return 1;
}

int cfg_get_attribute(const char* section, const char* name, TextBuf* out)
{
    return txt_get_attribute(section, name, false, out);
}

// ---- Values ------------------------------------------------------------------------------

int cfg_escape(const char* text, char** out)
{
    if (!out)
        return 0;
    *out = nullptr;
    if (!text)
        return 1;
    size_t length = 0;
    // This set of four characters must match the cases of the switch below, or the block is too
    // small: a"b counts 1 + 2 + 1 = 4 bytes.
    for (const char* p = text; *p; ++p)
        length += (*p == '\t' || *p == '\n' || *p == '"' || *p == '\\') ? 2 : 1;
    char* result = static_cast<char*>(mem_alloc_zeroed(length + 1));
    if (!result)
        return 0;
    char* q = result;
    for (const char* p = text; *p; ++p) {
        switch (*p) {
        case '\t': *q++ = '\\'; *q++ = 't'; break;
        case '\n': *q++ = '\\'; *q++ = 'n'; break;
        case '"': *q++ = '\\'; *q++ = '"'; break;
        case '\\': *q++ = '\\'; *q++ = '\\'; break;
        default: *q++ = *p;
        }
    }
    *out = result;
    return 1;
}

int cfg_unescape(const char* text, char** out)
{
    if (!out)
        return 0;
    *out = nullptr;
    if (!text)
        return 1;
    // Reading back never lengthens a text, so the input's length plus the ending null byte is
    // enough.
    char* result = static_cast<char*>(mem_alloc_zeroed(std::strlen(text) + 1));
    if (!result)
        return 0;
    char* q = result;
    for (const char* p = text; *p; ++p) {
        if (*p != '\\' || p[1] == '\0') {
            *q++ = *p;
            continue;
        }
        ++p;
        *q++ = *p == 'n' ? '\n' : *p == 't' ? '\t' : *p;
    }
    *out = result;
    return 1;
}

int cfg_append_attribute(TextBuf* out, const char* name, const char* value, bool escape)
{
    if (!out || !name)
        return 0;
    char* escaped = nullptr;
    if (escape && !cfg_escape(value, &escaped))
        return 0;
    const char* shown = escape ? escaped : value;
    // Right after "(" there is no comma: "row(" becomes row(x="1" and then row(x="1",y="2".
    const bool first = out->length == 0 || out->data[out->length - 1] == '(';
    // The chain stops at the first append that fails, and what was appended before it stays in
    // out.
    const int done = (first || buf_append_char(',', out)) && buf_append(name, out) && buf_append("=\"", out) &&
                     buf_append(shown ? shown : "", out) && buf_append_char('"', out);
    mem_free(escaped);
    return done;
}

int cfg_append_int_attribute(TextBuf* out, const char* name, int32_t value)
{
    char digits[16] = {};
    // The last byte is held back and stays zero, so the digits end as a C string; the longest
    // value, -2147483648, takes 11 characters.
    std::to_chars(digits, digits + sizeof digits - 1, value);
    return cfg_append_attribute(out, name, digits, false);
}

int cfg_append_number_attribute(TextBuf* out, const char* name, double value)
{
    char digits[40] = {};
    // Handled apart because to_chars may add a sign or a suffix to a NaN.
    if (std::isnan(value))
        std::strcpy(digits, "nan");
    else
        std::to_chars(digits, digits + sizeof digits - 1, value);
    return cfg_append_attribute(out, name, digits, false);
}

int cfg_parse_number(const char* text, double* out)
{
    if (!out)
        return 0;
    *out = 0;
    if (!text)
        return 0;
    while (*text == ' ' || *text == '\t')
        ++text;
    // from_chars accepts no leading "+", so it is skipped here.
    if (*text == '+')
        ++text;
    const char* end = text + std::strlen(text);
    double value = 0;
    auto r = std::from_chars(text, end, value);
    // from_chars leaves value alone in this case, so the result is derived from the text: "1e-400"
    // gives 0 and "-1e400" minus infinity.
    if (r.ec == std::errc::result_out_of_range) {
        // Past the double range: an infinity of the sign, or a tiny zero.
        const char* e = std::strpbrk(text, "eE");
        const bool tiny = e && e[1] == '-';
        value = tiny ? 0.0 : (*text == '-' ? -HUGE_VAL : HUGE_VAL);
    } else if (r.ec != std::errc()) {
        return 0;
    }
    *out = value;
    return 1;
}

int cfg_parse_int(const char* text, int32_t* out)
{
    if (!out)
        return 0;
    *out = 0;
    if (!text)
        return 0;
    while (*text == ' ' || *text == '\t')
        ++text;
    if (*text == '+')
        ++text;
    int32_t value = 0;
    auto r = std::from_chars(text, text + std::strlen(text), value);
    // Unlike in cfg_parse_number, a value out of range is a failure here.
    if (r.ec != std::errc())
        return 0;
    *out = value;
    return 1;
}
