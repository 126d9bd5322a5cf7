// The argument texts of the object commands of scripts: the split into
// object ids and strings, and the checked readers of the numbers in them.
// Every reader refuses what does not fit its type (out-of-range integers,
// infinities, not-a-number) instead of giving an undefined value.
#pragma once

#include <cstdint>

// Forms of an integer text.
enum ActIntForm : int32_t {
    ACT_INT_DECIMAL = 0,  // optional blanks and sign, decimal digits
    ACT_INT_ANY_BASE = 1, // as decimal, or hexadecimal after "0x"/"0X", or octal after a leading 0
};

// Reads an integer of the form at the start of text. 1 with *out (and
// *stop, when given, at the byte after it); 0 when no digit reads or the
// value lies outside the 32-bit range, *out untouched.
int act_read_int(const char* text, int32_t form, int32_t* out, const char** stop);
// Reads a decimal number at the start of text, after optional blanks, as
// "%lf" would but independent of the locale: 1 with *out (and *stop); 0
// when none reads or it is not finite ("nan", "inf", 1e999).
int act_read_double(const char* text, double* out, const char** stop);

// Splits an argument text into its object references ("$" and a decimal
// id) and its strings (quotes removed, escapes resolved). Pieces end at
// commas outside double quotes; a backslash protects the next byte; a comma
// at the very end adds no piece, two adjacent commas add an empty string.
// 1 with two heap arrays (null when empty) and their counts; 0 with empty
// results when a "$" has no readable id or an argument is missing. A piece
// that cannot be stored for want of memory is left out.
int act_split_arguments(const char* text, int32_t* id_count, int32_t** ids, int32_t* string_count,
                        char*** strings);
// Frees a string list and its strings; empties the holder.
void act_free_strings(char*** strings, int32_t* count);
// Appends a copy of the text to the list: 1; 0 when memory runs out (the
// list unchanged).
int act_append_string(char*** strings, int32_t* count, const char* text);
