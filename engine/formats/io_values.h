// The values of figure text records: escaped strings, unit texts, serials,
// integers, and cutting the string values out of a record.
#pragma once

#include <cstdint>

struct ExprValue;
struct TextBuf;

// A new text (freed with mem_free) with a tab written "\t", a newline "\n",
// a double quote and a backslash each behind a backslash; every other byte
// stays. 1 with *out set (null for a null text); 0 for a missing out or no
// memory (*out null).
int io_escape_string(const char* text, char** out);
// A new text with each backslash and the byte after it read back: "n" a
// newline, "t" a tab, any other byte itself; a backslash at the very end
// stays. 1 with *out set (null for a null text); 0 for a missing out or no
// memory (*out null).
int io_unescape_string(const char* text, char** out);

// The same as heap copies for callers outside the figure text: 1 with *out
// set (null for a null text); 0 for a missing out or no memory.
int str_escape_dup(char** out, const char* text);
int str_unescape_dup(char** out, const char* text);
// Empties the buffer, then writes the value as the figure text writes
// numbers (io_format_number; a null format gives its default form). 1; 0
// for a missing buffer, a format it does not accept or no memory (the
// buffer then empty).
int str_format_real(double value, TextBuf* out, const char* format);

// Writes the unit text of a value into out, emptied first: "inf" or "ind"
// for an infinite or indeterminate value, nothing for another state but 0;
// for a defined value "cm[n]" and "sec[n]" for non-zero length and time
// exponents (plain and π values), or "deg", "rad" or "bool"; items joined by
// ",". "" for a plain value without units. 1, or 0 for a missing argument or
// no memory.
int io_format_unit(TextBuf* out, const ExprValue* value);
// Clears the state, kind and both exponents of value, then reads them from
// the text: "inf" or else "ind"; "deg", else "rad", else "bool", else the
// exponents of the first "cm[" and of the first "sec[" (an exponent that
// does not read as a 32-bit integer stays 0). A π value never comes from
// a unit text. 1; 0 for a null value or text (fields cleared as far as the
// value is given).
int io_parse_unit(ExprValue* value, const char* text);

// Reads a decimal integer as "%d" does (leading blanks, a sign, digits) at
// text. 1 with *out and *stop (when given, the byte after the digits); 0
// with *out 0 and *stop = text when no digits start there or the number does
// not fit 32 bits.
int io_parse_int(const char* text, int32_t* out, const char** stop);
// The number that the bytes [begin, end) spell when they are one to nine
// decimal digits and nothing else (leading zeros allowed); -1 otherwise
// (empty, a blank, a sign, any other byte, or more digits), and for null
// or reversed bounds.
int32_t io_plain_digits(const char* begin, const char* end);
// The serial at *cursor. With skip set the cursor first moves past the first
// "(" (0 when there is none). The number ends at the first "," after the
// cursor or, when there is none, at the first ")"; the cursor moves past
// that separator. The serial when it reads and is 1 or more; 0 otherwise
// (no separator, no number, 0 or negative; a failed read leaves the cursor).
int32_t io_parse_serial(int skip, const char** cursor);
// The number of "," in the text; -1 for null.
int32_t io_count_commas(const char* text);

// The last value of a creation record, starting at value: when it begins
// with a double quote, the bytes after it up to the last double quote of the
// record; otherwise the bytes up to the last ")" of the record. A new text
// (still escaped) in *out: 1; 0 with *out null when the closing quote or ")"
// is missing, for missing arguments or no memory.
int io_cut_last_string(const char* value, char** out);
// Cuts the next name="value" item of a set_attributes record at *cursor:
// the name is what lies before the next "=", the value starts after the
// first double quote behind it and ends at the next double quote that a
// backslash does not escape (a quote behind an even run of backslashes ends
// the value). The cursor moves past the "," after the value, or to the end
// of the text when none follows. Name and value are pointer and length into
// the record. 1 with an item; 0 when no "=" remains (the list has ended); -1
// when a quote is missing or the opening one is escaped, or for missing
// arguments.
int io_next_attribute(const char** cursor, const char** name, int32_t* name_length, const char** value,
                      int32_t* value_length);
