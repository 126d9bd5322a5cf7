// Values as the texts show them: a number in plain or scientific form, the
// test that a text is a closed expression with a value, and the test that
// a text names ±π.
#pragma once

#include "kernel/number_value.h"

// The text of the value in *out (the caller frees it with mem_free). Plain
// (val_format_text with the value's kind, unit, dimension and decimals)
// unless `scientific` is set and the value is a non-zero number; then the
// mantissa, "10" and the exponent as a superscript, as in
// 2.5 10<SUP>6</SUP>. A value whose six significant digits need no exponent
// is written plain. 1, or 0 with *out null for a missing argument or no
// memory.
int txt_format_value(int scientific, const NumberValue* value, char** out);
// True when the text parses to a closed formula of constants only (no
// variable, no operator, no function) that evaluates, with its value in
// *out; false, with *out indeterminate, otherwise (also for a missing text).
bool expr_text_is_valid(const char* text, NumberValue* out);
// True for "pi", "Pi", "PI" with or without a leading "-", and for any text
// holding π.
bool txt_is_pi_text(const char* text);
