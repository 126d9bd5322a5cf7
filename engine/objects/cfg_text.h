// Scanner of the configuration texts of questions, question groups, tables
// and charts: named sections `name( ... )` holding quoted attributes
// `name="value"`. Readers look sections and attributes up by name, in any
// order; anything between double quotes is never taken for a name.
#pragma once

#include "kernel/text_buf.h"

// Pointer into text at the first occurrence of name outside double-quoted
// stretches (a backslash inside quotes escapes the next character). Plain
// substring match: name may be the tail of a longer word. Null when there is
// none, when a quoted stretch before it never closes, or for a null or empty
// text or name.
const char* cfg_find_unquoted(const char* text, const char* name);

// Puts into out the body, between the parentheses, of the index-th section
// called name (0 is the first; only occurrences followed directly by "("
// count). 1 when found, and 1 with an empty out when there is no such
// section; 0 with an empty out for a null out, a null or empty name or
// text, a negative index, or a section whose body (a quoted value or the
// closing parenthesis) is cut off by the end of the text.
int cfg_get_section(const char* name, const char* text, TextBuf* out, int index);

// Puts into out the raw value (escapes kept) of the first attribute called
// name in the section text. 1 when found, and 1 with an empty out when the
// attribute is absent; 0 with an empty out for a null out, a null or empty
// name or section text (an absent section), or a value with no closing quote.
int cfg_get_attribute(const char* section, const char* name, TextBuf* out);

// A new text (freed with mem_free) with a tab written "\t", a newline "\n",
// a double quote and a backslash each behind a backslash; every other byte
// stays: what a free text becomes inside a quoted value. 1 with *out set
// (null for a null text); 0 for a missing out or no memory (*out null).
int cfg_escape(const char* text, char** out);
// A new text with each backslash and the byte after it read back: "n" a
// newline, "t" a tab, any other byte itself; a backslash at the very end
// stays. 1 with *out set (null for a null text); 0 for a missing out or no
// memory (*out null).
int cfg_unescape(const char* text, char** out);

// Appends name="value" to out, behind a comma unless out is empty or ends
// in "(": the value as given (escaped first when escape is set). 1, or 0
// when memory runs out.
int cfg_append_attribute(TextBuf* out, const char* name, const char* value, bool escape);
// The same for a decimal integer, and for a number in the shortest form
// that reads back as the same double ("inf", "-inf" and "nan" for the
// others); the text never depends on the C locale.
int cfg_append_int_attribute(TextBuf* out, const char* name, int32_t value);
int cfg_append_number_attribute(TextBuf* out, const char* name, double value);
// Reads a number at the start of text (blanks and a "+" skipped) as the
// writer above writes it, or a plain decimal or exponent form; 1 with *out,
// or 0 with *out 0 when no number starts there.
int cfg_parse_number(const char* text, double* out);
// Reads a decimal integer that fits 32 bits at the start of text (blanks
// and a sign allowed); 1 with *out, or 0 with *out 0.
int cfg_parse_int(const char* text, int32_t* out);
