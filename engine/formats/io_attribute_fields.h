// The values of set_attributes records: the attribute codes, and the
// writer and reader that the attribute record and the families' own
// attributes share.
//
// A record reads NAME(SERIAL,name="value",...); each value is the text
// between its quotes, scanned as the C library's "%d", "%i" and "%lf" would.
#pragma once

#include <cstdint>

#include "formats/io_envelope.h"
#include "formats/io_values.h"
#include "kernel/style.h"
#include "kernel/text_buf.h"
#include "kernel/util.h"

struct FigObject;
struct FigureReadContext;

// Attribute codes of set_attributes.
enum AttributeCode : int32_t {
    ATTR_POINTSHAPE = 0,
    ATTR_ARROWSHAPE = 1,
    ATTR_PENSIZE = 2,
    ATTR_PENCOLOR = 3,
    ATTR_FILLED = 4,
    ATTR_FILLCOLOR = 5,
    ATTR_HASGRIDLINES = 6,
    ATTR_LAYER = 7,
    ATTR_COMMAND = 8,
    ATTR_COMMANDGENERIC = 9,
    ATTR_COMMENTS = 10,
    ATTR_SMARTLINE = 11,
    ATTR_ALPHAVARIANT = 12,
    ATTR_ANGLEMARKSIZE = 13,
    ATTR_ANGLEMARKIS180 = 14,
    ATTR_CONTAINERSTATE = 15,
    ATTR_CONTAINERGRID = 16,
    ATTR_FACET = 17,
    ATTR_RANDOMSEQUENCE = 18,
    ATTR_IDENTIFIER = 19,
    ATTR_CALCULATORCONFIG = 20,
    ATTR_BUTTONSTYLESTATE = 21,
    ATTR_BUTTONICONBACKGROUND = 22,
    ATTR_NUMBERSYMBOLVALUE = 23,
    ATTR_NUMBERDECIMALS = 24,
    ATTR_NUMBERPI = 25,
    ATTR_SLIDERCONSTRAINT = 26,
    ATTR_SLIDERNTICKS = 27,
    ATTR_TEXTZONEMINSIZE = 28,
    ATTR_TEXTZONENUMERIC = 29,
    ATTR_COORDSYSTEMCLIP = 30,
    ATTR_ACTIONEXECUTEDREASON = 31,
    ATTR_DESCRIPTION = 32,
    ATTR_MACROTEXTPOS = 33,
    ATTR_MACROTEXTSIZE = 34,
    ATTR_MACROTEXTDEFINITION = 35,
    ATTR_MACRODATAVIEWPOS = 36,
    ATTR_MACRODATAVIEWSIZE = 37,
    ATTR_SEQUENCEBUILT = 38,
};

// The record under construction; ok turns false when memory runs out.
struct AttributeWriter {
    TextBuf* record;
    int short_codes;
    bool ok;
    bool any;
};

// What reading the attributes of one record shares.
struct AttributeReader {
    FigureReadContext* context;
    FigObject* obj;
    ObjectStyle style;
    bool style_set;
};

// ---- Writing ---------------------------------------------------------------------------------

// Appends ,NAME="value"; an empty or missing value is left out.
void io_attr_put(AttributeWriter& w, int32_t code, const char* value);
// The text escaped; an empty or missing text is left out.
void io_attr_put_escaped(AttributeWriter& w, int32_t code, const char* text);
void io_attr_put_int(AttributeWriter& w, int32_t code, int32_t value);
// Numbers joined by ","; format null gives the plain number rule. At most
// four numbers.
void io_attr_put_numbers(AttributeWriter& w, int32_t code, const double* values, int count, const char* format);
// Decimal text of an integer; out holds at least 12 bytes.
void io_attr_int_text(int32_t value, char* out);

// ---- Reading ---------------------------------------------------------------------------------

// Each scans one value at *p and moves *p past it; false (with *p where it
// was) when none reads.
bool io_attr_scan_d(const char** p, int32_t* out);
bool io_attr_scan_lf(const char** p, double* out);
// The literal "," between values.
bool io_attr_scan_comma(const char** p);
// Two numbers "%lf,%lf".
bool io_attr_scan_pair(const char* text, double* a, double* b);
// A whole value as "%d", or as "%i" (decimal, octal or hexadecimal).
bool io_attr_read_int(const char* text, int32_t* out);
bool io_attr_read_int_any_base(const char* text, int32_t* out);
// The text was written by a build older than limit.
bool io_attr_version_below(const FigureTextVersion& v, const FigureTextVersion& limit);

// Runs fn on the unescaped text; false when memory runs out.
template <typename Fn>
bool io_attr_with_unescaped(const char* text, Fn fn)
{
    char* plain = nullptr;
    if (!io_unescape_string(text, &plain))
        return false;
    fn(plain);
    mem_free(plain);
    return true;
}
