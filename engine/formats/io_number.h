// Numbers in the figure command text, written and read without the C
// locale: a decimal-comma locale never changes the text.
#pragma once

#include <cstddef>

// Room that io_format_number needs, terminator included.
enum { IO_NUMBER_TEXT_SIZE = 68 };

// Writes x in the figure text's number form into out (at least
// IO_NUMBER_TEXT_SIZE bytes):
//  - with a format and |x| < 100, the format; accepted formats are
//    "%[.precision][l]f" and "%[.precision][l]e" / "E" (precision at most 40);
//  - otherwise 16 decimals for 0.00001 ≤ |x| ≤ 100 and otherwise a mantissa
//    with 16 decimals and a three-digit exponent ("E+003", "E-007");
//  - a zero exponent is dropped and trailing zeros (and then a trailing
//    point) are trimmed.
// Without a format the text reads back as x bit for bit: where 16 decimals do
// not hold all of x (|x| below 0.5), more decimals are written.
// Infinities and NaN are written "INF", "-INF" and "NAN".
// 1; 0 without out or for a format it does not accept (out is then "").
int io_format_number(double x, const char* format, char* out);

// Reads a number as the figure text reader does: leading blanks skipped, an
// optional sign, digits with an optional point and an exponent of any number
// of digits, or "inf"/"infinity"/"nan" in any case. *stop (when given) gets
// the first byte after the number. Magnitudes beyond the double range read as
// infinities, tiny ones as zero. 1 with *out set; 0 when no number starts
// there (*out 0, *stop = text).
int io_parse_number(const char* text, double* out, const char** stop);
// The same over the bytes [begin, end), which need not be terminated.
int io_parse_number_span(const char* begin, const char* end, double* out, const char** stop);
