/*
 * Turns doubles into the short number texts of a figure and reads such texts back. The writer
 * chooses fixed or exponent notation by magnitude, or follows a caller's format for small values,
 * builds the digits in a scratch buffer and trims them before copying them out. Without a format,
 * plain fixed numbers are parsed again while being written, and decimals are added until the same
 * double returns. Conversion goes through the charconv functions, so the C locale does not affect
 * the decimal point. No state is kept between calls.
 */
#include "formats/io_number.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

// The precision limit keeps formatted text well inside the scratch buffer: below 100, fixed text
// with 40 decimals takes at most 44 characters, as in -99. and its decimals.
enum { kScratch = 96, kMaxPrecision = 40 };

// A printf-like number format reduced to what the figure text uses.
struct NumberFormat {
    int precision;
    char conversion; // 'f', 'e' or 'E'
};

// Accepts a percent sign, an optional precision, an optional l and one conversion letter; widths
// and flags are refused. "%.12lf" gives 12 and f, "%f" gives precision 6, and "%.f" gives 0.
bool parse_format(const char* format, NumberFormat* out)
{
    const char* p = format;
    if (*p++ != '%')
        return false;
    int precision = 6;
    if (*p == '.') {
        ++p;
        precision = 0;
        while (*p >= '0' && *p <= '9') {
            precision = precision * 10 + (*p++ - '0');
            if (precision > kMaxPrecision)
                return false;
        }
    }
    if (*p == 'l')
        ++p;
    char conversion = *p++;
    if (conversion == 'F')
        conversion = 'f';
    // The letter is tested first for a reason: if the format ended early, p is already past the
    // terminator and must not be read.
    if ((conversion != 'f' && conversion != 'e' && conversion != 'E') || *p != '\0')
        return false;
    *out = NumberFormat{precision, conversion};
    return true;
}

// Fixed notation with the given decimals; false when it does not fit.
bool write_fixed(double x, int precision, char* out, size_t size)
{
    // One byte is held back because to_chars does not terminate its output.
    std::to_chars_result r = std::to_chars(out, out + size - 1, x, std::chars_format::fixed, precision);
    if (r.ec != std::errc())
        return false;
    *r.ptr = '\0';
    return true;
}

// Scientific notation with a sign and three digits in the exponent, as the
// figure text has always had it.
bool write_exponent(double x, int precision, char letter, char* out, size_t size)
{
    char digits[kScratch];
    std::to_chars_result r =
        std::to_chars(digits, digits + sizeof digits - 1, x, std::chars_format::scientific, precision);
    if (r.ec != std::errc())
        return false;
    *r.ptr = '\0';
    char* e = std::strchr(digits, 'e');
    if (!e)
        return false;
    char sign = e[1];
    int exponent = 0;
    // to_chars writes at least two exponent digits, so they are read as a number and laid out
    // again as three: 1.5e-07 becomes 1.5E-007.
    for (const char* p = e + 2; *p; ++p)
        exponent = exponent * 10 + (*p - '0');
    *e = '\0';
    size_t mantissa = std::strlen(digits);
    // Six bytes follow the mantissa: letter, sign, three digits and the terminator.
    if (mantissa + 6 > size)
        return false;
    std::memcpy(out, digits, mantissa);
    char* p = out + mantissa;
    *p++ = letter;
    *p++ = sign;
    *p++ = static_cast<char>('0' + exponent / 100 % 10);
    *p++ = static_cast<char>('0' + exponent / 10 % 10);
    *p++ = static_cast<char>('0' + exponent % 10);
    *p = '\0';
    return true;
}

bool reads_back_as(const char* text, double x)
{
    double back = 0.0;
    if (!io_parse_number(text, &back, nullptr))
        return false;
    // Comparing bytes also tells -0.0 from 0.0, which == would not.
    return std::memcmp(&back, &x, sizeof x) == 0;
}

// 16 decimals hold every double from 0.5 up; below that more are needed for
// the text to read back as the same number.
bool write_plain_fixed(double x, char* out, size_t size)
{
    // The caller passes magnitudes from 0.00001 up, whose first significant digit is at the fifth
    // decimal or earlier. Seventeen significant digits then end by decimal 21, so the loop finds
    // an exact text before it runs out.
    for (int precision = 16; precision <= 24; ++precision) {
        if (!write_fixed(x, precision, out, size))
            return false;
        if (reads_back_as(out, x))
            return true;
    }
    return true;
}

// Drops a zero exponent, trims trailing zeros of the digits (never the first
// character) and then a trailing point, and puts a kept exponent back.
void trim_number_text(char* text)
{
    char exponent[8] = "";
    char* e = std::strpbrk(text, "Ee");
    if (e) {
        bool zero = true;
        for (const char* p = e + 1; *p; ++p)
            if (*p >= '1' && *p <= '9')
                zero = false;
        if (!zero)
            std::strncpy(exponent, e, sizeof exponent - 1);
        *e = '\0';
    }
    size_t n = std::strlen(text);
    // Zeros are trimmed only behind a point, so 100 stays whole while 10.00 becomes 10. With the
    // exponent put back, 2.5000E+005 becomes 2.5E+005, and 0.0000E+000 ends as 0.
    if (std::strchr(text, '.')) {
        while (n > 1 && text[n - 1] == '0')
            text[--n] = '\0';
        if (n > 1 && text[n - 1] == '.')
            text[--n] = '\0';
    }
    std::strcat(text, exponent);
}

void write_special(double x, char* out)
{
    if (std::isnan(x))
        std::strcpy(out, "NAN");
    else
        std::strcpy(out, x < 0.0 ? "-INF" : "INF");
}

bool is_blank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Whether a number text that does not fit a double is too large (true) or
// too small: the decimal position of its first significant digit.
bool overflows(const char* begin, const char* end)
{
    long position = 0; // digits before the point, less leading zeros
    bool seen_point = false, significant = false;
    const char* p = begin;
    for (; p < end && ((*p >= '0' && *p <= '9') || *p == '.'); ++p) {
        if (*p == '.') {
            seen_point = true;
            continue;
        }
        if (*p != '0')
            significant = true;
        if (!seen_point && significant)
            ++position;
        else if (seen_point && !significant)
            --position;
    }
    long exponent = 0;
    if (p < end && (*p == 'e' || *p == 'E')) {
        ++p;
        bool negative = p < end && *p == '-';
        if (p < end && (*p == '-' || *p == '+'))
            ++p;
        for (; p < end && *p >= '0' && *p <= '9'; ++p)
            if (exponent < 100000)
                exponent = exponent * 10 + (*p - '0');
        if (negative)
            exponent = -exponent;
    }
    return position + exponent > 0;
}

} // namespace

int io_format_number(double x, const char* format, char* out)
{
    if (!out)
        return 0;
    out[0] = '\0';
    char text[kScratch];
    bool done;
    double magnitude = std::fabs(x);
    // A format counts only below 100; larger values ignore it and it is not even checked. NaN and
    // infinity fail this comparison as well and go on to the special texts.
    if (format && magnitude < 100.0) {
        NumberFormat f;
        if (!parse_format(format, &f))
            return 0;
        done = f.conversion == 'f' ? write_fixed(x, f.precision, text, sizeof text)
                                   : write_exponent(x, f.precision, f.conversion, text, sizeof text);
    } else if (!std::isfinite(x)) {
        write_special(x, out);
        return 1;
    } else if (magnitude >= 0.00001 && magnitude <= 100.0) {
        done = write_plain_fixed(x, text, sizeof text);
    } else {
        // Zero comes here too, being below 0.00001, and is trimmed to a plain 0. A value of 150
        // becomes 1.5E+002.
        done = write_exponent(x, 16, 'E', text, sizeof text);
    }
    if (!done)
        return 0;
    trim_number_text(text);
    if (std::strlen(text) >= IO_NUMBER_TEXT_SIZE)
        return 0;
    std::strcpy(out, text);
    return 1;
}

// Needs no terminator, as it reads only up to end. Text after the number is no error: for 12abc
// the value is 12 and stop points at abc. On failure the value is 0 and stop stays at begin.
int io_parse_number_span(const char* begin, const char* end, double* out, const char** stop)
{
    if (out)
        *out = 0.0;
    if (stop)
        *stop = begin;
    if (!begin || !end || !out || end < begin)
        return 0;
    const char* p = begin;
    while (p < end && is_blank(*p))
        ++p;
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-')) {
        negative = *p == '-';
        ++p;
    }
    // from_chars takes a minus sign of its own but no plus, so the sign is consumed above and a
    // second one, as in +-5, is refused here.
    if (p < end && (*p == '+' || *p == '-'))
        return 0;
    double value = 0.0;
    // The general format also accepts inf and nan in either case, so the special texts of
    // write_special can be read back.
    std::from_chars_result r = std::from_chars(p, end, value, std::chars_format::general);
    if (r.ec == std::errc::invalid_argument)
        return 0;
    // from_chars leaves value untouched when the number does not fit, so the result is chosen
    // here; the sign is applied afterwards and gives -infinity or -0.0 where due.
    if (r.ec == std::errc::result_out_of_range)
        value = overflows(p, r.ptr) ? std::numeric_limits<double>::infinity() : 0.0;
    *out = negative ? -value : value;
    if (stop)
        *stop = r.ptr;
    return 1;
}

int io_parse_number(const char* text, double* out, const char** stop)
{
    if (!text) {
        if (out)
            *out = 0.0;
        if (stop)
            *stop = text;
        return 0;
    }
    return io_parse_number_span(text, text + std::strlen(text), out, stop);
}
