// How a value is shown as text: the value record and its formatter, with
// the small numeric tests that the label composers use.
#pragma once

#include <cstdint>

enum ValueTextKind : int32_t {
    VALUE_TEXT_NUMBER = 0,
    VALUE_TEXT_INFINITE = 1,
    VALUE_TEXT_UNDEFINED = 2,
};

enum ValueTextUnit : int32_t {
    VALUE_UNIT_LENGTH = 0,   // the dimension says length, area or volume
    VALUE_UNIT_DEGREES = 1,
    VALUE_UNIT_RADIANS = 2,
    VALUE_UNIT_PI = 3,       // ±π, shown as the symbol
};

struct ValueText {
    int32_t kind;        // ValueTextKind
    int32_t unit;        // ValueTextUnit
    double value;
    int32_t boolean;     // non-zero: a truth value
    int32_t dimension;   // unit 0: 1 length, 2 area, 3 volume; else no unit
    int32_t spare;       // carried along, never read by the formatter
    int32_t decimals;    // most decimals shown; negative counts as 0
    int32_t show_unit;
    int32_t localize;    // localized truth words and digit grouping
    int32_t sign_space;  // a space between a leading sign and the digits
};

// Installs copies of the eight format texts, in this order: decimal, group
// and list separators, then the undefined, infinite, overflow, true and false
// words; a null entry restores that text's built-in default. 1, or 0 for a
// missing array or no memory (the held texts stay then).
int val_set_format_texts(const char* const* settings);
// The installed list separator (borrowed); null when none is installed.
const char* val_list_separator(void);
// A new text of the value (the caller frees it with mem_free); null for a
// missing record, a kind other than 0-2, or no memory.
char* val_format_text(const ValueText* record);
// True when the value printed with that many decimals (negative counts as 0,
// ties away from zero) reads back within 1e-14 of it; false for a value that
// is not finite.
bool val_is_exact(int32_t decimals, double value);
// True for -10 000 000 <= value <= 10 000 000; false otherwise (NaN too).
bool val_in_range(double value);
// True when a and b print to the same number with that many decimals
// (negative counts as 0, ties away from zero); infinities of one sign are
// equal, NaN equals nothing.
bool val_equal_at(int32_t decimals, double a, double b);
