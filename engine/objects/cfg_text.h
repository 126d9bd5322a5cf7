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
