// The number lists of the scene XML and the light description, read as the
// C library's strtok, atoi and atof would read them but without the C
// locale, and the element-name look-up of their readers. Inline: a large
// scene reads hundreds of thousands of numbers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "formats/io_number.h"

// 1 + the index of name among count words (exact comparison, first match);
// 0 when it is none of them.
inline int32_t scene_keyword(const char* const* words, size_t count, const char* name)
{
    for (size_t i = 0; i < count; ++i)
        if (std::strcmp(words[i], name) == 0)
            return int32_t(i) + 1;
    return 0;
}

// The digits at *at as atoi reads them after the sign, *at moved past them;
// saturated at INT64_MAX.
inline int64_t scene_digits(const char** at, const char* end)
{
    const char* p = *at;
    int64_t magnitude = 0;
    for (; p < end && *p >= '0' && *p <= '9'; ++p) {
        const int digit = *p - '0';
        if (magnitude > INT64_MAX / 10 || (magnitude == INT64_MAX / 10 && digit > INT64_MAX % 10)) {
            magnitude = INT64_MAX;
            while (p < end && *p >= '0' && *p <= '9')
                ++p;
            break;
        }
        magnitude = magnitude * 10 + digit;
    }
    *at = p;
    return magnitude;
}

// atoi of [begin, end): leading blanks, an optional sign and the digits that
// follow; 0 when there are none. Values past the 64-bit range saturate, so
// that range checks reject them.
inline int64_t scene_atoi(const char* begin, const char* end)
{
    while (begin < end && (*begin == ' ' || *begin == '\t' || *begin == '\n' || *begin == '\r'))
        ++begin;
    bool negative = false;
    if (begin < end && (*begin == '+' || *begin == '-')) {
        negative = *begin == '-';
        ++begin;
    }
    const int64_t magnitude = scene_digits(&begin, end);
    return negative ? (magnitude == INT64_MAX ? INT64_MIN : -magnitude) : magnitude;
}

struct SceneSeparators {
    bool is[256];
    constexpr SceneSeparators() : is()
    {
        const char separators[] = " ,\t\r\n";
        for (int i = 0; separators[i]; ++i)
            is[static_cast<unsigned char>(separators[i])] = true;
    }
};
inline constexpr SceneSeparators kSceneSeparators;

// True for the separators of a number list: space, comma, tab, CR and LF.
inline bool scene_is_separator(char c)
{
    return kSceneSeparators.is[static_cast<unsigned char>(c)];
}

// The end of the token that starts at p: the next separator, or end.
inline const char* scene_token_end(const char* p, const char* end)
{
    while (p < end && !scene_is_separator(*p))
        ++p;
    return p;
}

// Splits the length bytes of text into tokens as strtok with " ,\t\r\n"
// would. take(p, end) reads the token that starts at p and answers where it
// ends (at least one byte further), or null to stop.
template <class Take>
void scene_each_token(const char* text, int length, Take take)
{
    const char* end = text + length;
    const char* p = text;
    while (p < end) {
        while (p < end && scene_is_separator(*p))
            ++p;
        if (p < end && !(p = take(p, end)))
            return;
    }
}

// atof of the token at *at, which moves past it: the number its start reads
// as, 0 when none. The plain decimals the writers make (up to 15 digits, no
// exponent) are read in the one pass: their digits form an exact integer,
// and one division by an exact power of ten rounds as strtod does. Other
// forms (exponents, long mantissas, infinities) go to the general reader.
inline double scene_token_atof(const char** at, const char* end)
{
    static const double kTens[16] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                     1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const char* begin = *at;
    const char* p = begin;
    const bool negative = p < end && *p == '-';
    if (p < end && (*p == '-' || *p == '+'))
        ++p;
    uint64_t mantissa = 0;
    int digits = 0, decimals = 0;
    bool point = false;
    for (; p < end; ++p) {
        if (*p >= '0' && *p <= '9') {
            mantissa = mantissa * 10 + uint64_t(*p - '0');
            ++digits;
            decimals += point;
        } else if (*p == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    const bool plain = digits > 0 && digits <= 15 && (p == end || (*p != 'e' && *p != 'E'));
    *at = scene_token_end(p, end);
    if (plain) {
        const double value = double(mantissa) / kTens[decimals];
        return negative ? -value : value;
    }
    double value = 0;
    io_parse_number_span(begin, *at, &value, nullptr);
    return value;
}

// atoi of the token at *at (which starts after any blanks), *at moved past
// the token.
inline int64_t scene_token_atoi(const char** at, const char* end)
{
    const char* p = *at;
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-')) {
        negative = *p == '-';
        ++p;
    }
    const int64_t magnitude = scene_digits(&p, end);
    *at = scene_token_end(p, end);
    return negative ? (magnitude == INT64_MAX ? INT64_MIN : -magnitude) : magnitude;
}
