// Value texts. Digits come from the exact decimal expansion of the double
// (std::to_chars), rounded here by hand, so the text never depends on the C
// locale nor on the C library's choice of rounding for exact ties.

#include "objects/value_text.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "kernel/number_value.h"
#include "kernel/strbuf.h"
#include "kernel/util.h"

namespace {

// Every double's fractional part ends within 1075 decimals; more requested
// decimals add only zeros.
constexpr int kExactDecimals = 1100;
constexpr int kFixedSize = 1 + 309 + 1 + kExactDecimals + 2;
// A shown value is 0 or at least 1e-7 (about 2^-24) in size, so its
// expansion ends within 76 decimals: a count past this one adds only zeros,
// which the formatter trims.
constexpr int kShownDecimals = 80;
// Decimals of the print that decides whether a rounding was a tie.
constexpr int kTieDecimals = 12;
constexpr double kRangeLimit = 10000000.0;
constexpr double kZeroBand = 1e-7;

// A fixed-notation print of a finite value.
struct Fixed {
    char text[kFixedSize];
    int length;
};

// Prints a finite value with d decimals (0 <= d <= kExactDecimals), ties
// going away from zero. False only when the value is not finite.
bool print_fixed(double value, int d, Fixed* out)
{
    if (!std::isfinite(value))
        return false;
    // m · 2^(e - 53) with a 53-bit m ends within 53 - e decimals.
    int exponent = 0;
    std::frexp(value, &exponent);
    const int needed = exponent < 53 ? 53 - exponent : 0;
    char exact[kFixedSize];
    std::to_chars_result r = std::to_chars(exact, exact + sizeof exact - 1, value, std::chars_format::fixed,
                                           needed > d ? needed : d);
    if (r.ec != std::errc())
        return false;
    *r.ptr = '\0';
    const int length = static_cast<int>(r.ptr - exact);
    const char* dot = std::strchr(exact, '.');
    const int point = dot ? static_cast<int>(dot - exact) : length;
    const int start = exact[0] == '-' ? 1 : 0;
    // Bytes kept: the sign, the integer part, the point and d decimals; a
    // whole value printed without a point needs no rounding.
    int keep = dot ? point + 1 + d : length;
    bool up = keep < length && exact[keep] >= '5';
    std::memcpy(out->text + 1, exact, static_cast<size_t>(keep));
    char* t = out->text + 1;
    for (int i = keep - 1; up && i >= start; --i) {
        if (t[i] == '.')
            continue;
        if (t[i] == '9') {
            t[i] = '0';
        } else {
            ++t[i];
            up = false;
        }
    }
    if (up) {
        // The carry ran past the first digit: one more integer digit.
        out->text[0] = start ? '-' : '1';
        if (start)
            t[0] = '1';
        t = out->text;
        ++keep;
    }
    if (dot && d == 0)
        --keep; // the point goes
    std::memmove(out->text, t, static_cast<size_t>(keep));
    out->text[keep] = '\0';
    out->length = keep;
    return true;
}

double read_back(const Fixed& f)
{
    double v = 0.0;
    std::from_chars(f.text, f.text + f.length, v);
    return v;
}

int clamp_decimals(int32_t decimals, int limit)
{
    return decimals < 0 ? 0 : (decimals > limit ? limit : static_cast<int>(decimals));
}

const char* format_text_or(int32_t index, const char* fallback)
{
    const char* text = num_format_text(index);
    return text ? text : fallback;
}

// Step 6: where the 12-decimal print shows the value on a tie at the d-th
// decimal and that decimal is even, the rounding goes to that even digit.
void round_ties_to_even(double value, int d, Fixed* text)
{
    if (d >= kTieDecimals)
        return;
    Fixed wide;
    if (!print_fixed(value, kTieDecimals, &wide))
        return;
    const char* point = std::strchr(wide.text, '.');
    const char* next = point + 1 + d;
    if (*next != '5')
        return;
    for (const char* p = next + 1; p < point + kTieDecimals; ++p)
        if (*p != '0')
            return;
    const char kept = d == 0 ? point[-1] : point[d];
    if ((kept - '0') % 2 == 0)
        text->text[text->length - 1] = kept;
}

void trim_decimals(Fixed* f)
{
    if (!std::strchr(f->text, '.'))
        return;
    while (f->length > 0 && f->text[f->length - 1] == '0')
        f->text[--f->length] = '\0';
    if (f->length > 0 && f->text[f->length - 1] == '.')
        f->text[--f->length] = '\0';
}

void drop_sign_of_zero(Fixed* f)
{
    if (f->text[0] != '-')
        return;
    for (const char* p = f->text + 1; *p; ++p)
        if (*p != '0' && *p != '.')
            return;
    std::memmove(f->text, f->text + 1, static_cast<size_t>(f->length));
    --f->length;
}

// The bytes that stand for the decimal point: the separator's first
// character (a whole UTF-8 sequence), or "." when none applies. Without
// localizing only a point or a comma is taken.
int decimal_mark(bool localize, char* out)
{
    const char* separator = num_format_text(NUMBER_FORMAT_DECIMAL);
    out[0] = '.';
    if (!separator || !*separator)
        return 1;
    if (!localize) {
        if (*separator == ',' || *separator == '.')
            out[0] = *separator;
        return 1;
    }
    int n = utf8_sequence_length(static_cast<unsigned char>(*separator));
    if (n < 1)
        n = 1;
    for (int i = 0; i < n; ++i) {
        if (!separator[i])
            return 1;
        out[i] = separator[i];
    }
    return n;
}

// Steps 9 to 11 into buf: grouping, decimal mark and sign space.
bool write_number(const Fixed& f, const ValueText& r, StrBuf* buf)
{
    const char* group = r.localize ? num_format_text(NUMBER_FORMAT_GROUP) : nullptr;
    const bool grouping = group && *group;
    char mark[4];
    const int mark_length = decimal_mark(r.localize != 0, mark);
    const char* digits = f.text;
    if (*digits == '-' || *digits == '+') {
        if (!buf_append_bytes(buf, digits, 1) || (r.sign_space && !buf_append_str(buf, " ")))
            return false;
        ++digits;
    }
    const char* point = std::strchr(digits, '.');
    const int whole = static_cast<int>(point ? point - digits : std::strlen(digits));
    for (int i = 0; i < whole; ++i) {
        if (grouping && i > 0 && (whole - i) % 3 == 0 && !buf_append_str(buf, group))
            return false;
        if (!buf_append_bytes(buf, digits + i, 1))
            return false;
    }
    if (!point)
        return true;
    if (!buf_append_bytes(buf, mark, mark_length))
        return false;
    for (int i = 0; point[1 + i]; ++i) {
        if (grouping && i > 0 && i % 3 == 0 && !buf_append_str(buf, group))
            return false;
        if (!buf_append_bytes(buf, point + 1 + i, 1))
            return false;
    }
    return true;
}

const char* unit_suffix(const ValueText& r)
{
    switch (r.unit) {
    case VALUE_UNIT_DEGREES:
        return "\xC2\xB0";
    case VALUE_UNIT_RADIANS:
        return "rd";
    case VALUE_UNIT_LENGTH:
        switch (r.dimension) {
        case 1:
            return " cm";
        case 2:
            return " cm\xC2\xB2";
        case 3:
            return " cm\xC2\xB3";
        default:
            return "";
        }
    default:
        return "";
    }
}

char* format_number(const ValueText& r)
{
    const int d = clamp_decimals(r.decimals, kShownDecimals);
    const double value = std::fabs(r.value) <= kZeroBand ? 0.0 : r.value;
    Fixed f;
    if (!print_fixed(value, d, &f))
        return nullptr;
    round_ties_to_even(value, d, &f);
    trim_decimals(&f);
    drop_sign_of_zero(&f);
    StrBuf buf{};
    char* text = nullptr;
    if (write_number(f, r, &buf) && (!r.show_unit || buf_append_str(&buf, unit_suffix(r))))
        text = str_dup(buf.data ? buf.data : "");
    buf_free(&buf);
    return text;
}

} // namespace

int val_set_format_texts(const char* const* settings)
{
    return settings ? num_set_formats(settings, NUMBER_FORMAT_COUNT) : 0;
}

const char* val_list_separator(void)
{
    return num_format_text(NUMBER_FORMAT_LIST);
}

char* val_format_text(const ValueText* record)
{
    if (!record)
        return nullptr;
    const ValueText& r = *record;
    if (r.kind == VALUE_TEXT_UNDEFINED)
        return str_dup(format_text_or(NUMBER_FORMAT_UNDEFINED, "?"));
    if (r.kind == VALUE_TEXT_INFINITE)
        return str_dup(format_text_or(NUMBER_FORMAT_INFINITE, "INF"));
    if (r.kind != VALUE_TEXT_NUMBER)
        return nullptr;
    if (r.boolean) {
        const bool truth = r.value != 0.0;
        if (!r.localize)
            return str_dup(truth ? "True" : "False");
        return str_dup(truth ? format_text_or(NUMBER_FORMAT_TRUE, "True")
                             : format_text_or(NUMBER_FORMAT_FALSE, "False"));
    }
    if (r.unit == VALUE_UNIT_PI)
        return str_dup(r.value < 0.0 ? "-\xCF\x80" : "\xCF\x80");
    if (!val_in_range(r.value))
        return str_dup(format_text_or(NUMBER_FORMAT_OVERFLOW, "###"));
    return format_number(r);
}

bool val_is_exact(int32_t decimals, double value)
{
    Fixed f;
    if (!print_fixed(value, clamp_decimals(decimals, kExactDecimals), &f))
        return false;
    return std::fabs(read_back(f) - value) < 1e-14;
}

bool val_in_range(double value)
{
    return value >= -kRangeLimit && value <= kRangeLimit;
}

bool val_equal_at(int32_t decimals, double a, double b)
{
    if (!std::isfinite(a) || !std::isfinite(b))
        return a == b;
    const int d = clamp_decimals(decimals, kExactDecimals);
    Fixed fa;
    Fixed fb;
    return print_fixed(a, d, &fa) && print_fixed(b, d, &fb) && read_back(fa) == read_back(fb);
}
