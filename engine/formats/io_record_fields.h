// The fields of a creation record, read left to right, and the writers of
// its values: what every family's creation records are made of.
//
// A value is written behind a separating comma; numbers through the number
// rule, strings quoted (and escaped unless the command keeps them as
// written), members and tokens as their serials.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "formats/io_number.h"
#include "kernel/geometry/geo_types.h"
#include "kernel/text_buf.h"

struct FigObject;
struct FigureReadContext;
struct NumberValue;
struct ObjectList;

// ---- Reading ---------------------------------------------------------------------------------

// The fields of one record after its "(".
struct RecordFields {
    const char* cursor; // the next field; null when none is left
    const char* close;  // the last ")" of the record
};

// The next field [*begin, *end): up to the next "," or the closing ")".
// False when nothing is left (the outputs unchanged).
inline bool io_field_next(RecordFields* f, const char** begin, const char** end)
{
    if (!f->cursor || f->cursor > f->close)
        return false;
    const char* p = f->cursor;
    while (p < f->close && *p != ',')
        ++p;
    *begin = f->cursor;
    *end = p;
    f->cursor = p < f->close ? p + 1 : nullptr;
    return true;
}

// The next field as a number. A number holds no ",": it is read straight
// from the field's start, and only what follows it is walked to find the
// field's end. False when nothing is left or the field holds no number (the
// field is passed over either way).
inline bool io_field_number(RecordFields* f, double* out)
{
    if (!f->cursor || f->cursor > f->close)
        return false;
    const char* stop = nullptr;
    int read = io_parse_number_span(f->cursor, f->close, out, &stop);
    const char* p = read ? stop : f->cursor;
    while (p < f->close && *p != ',')
        ++p;
    f->cursor = p < f->close ? p + 1 : nullptr;
    return read != 0;
}

// The next field as a serial (1 or more). False otherwise.
bool io_field_serial(RecordFields* f, int32_t* out);
// The next field as a number rounded toward zero into the 32-bit range.
// False when it holds no number or NaN.
bool io_field_integer(RecordFields* f, int32_t* out);
// The last value: a string cut by the string rule, unescaped unless the
// command keeps it as written. True with a new text in *out (freed by the
// caller); false with *out null.
bool io_field_string(RecordFields* f, bool unescape, char** out);

// The members or tokens named by the serials that end the record, each
// handed to link. False when one is not a serial, cannot be found, is the
// object itself or link refuses it.
bool io_field_link_serials(FigureReadContext* context, FigObject* obj, RecordFields* f,
                           int (*link)(FigObject* obj, FigObject* member));

// Takes the object away again when this record made it (the list grew from
// count_before); always null, the answer of a refused record.
FigObject* io_refuse_new(ObjectList* list, FigObject* obj, int32_t count_before);

// Parents of an image under a plane transformation whose subtypes start at
// block: 2 or 3, 0 for a subtype outside the block.
int32_t io_transform_parent_count(int32_t block, int32_t subtype);

// ---- Writing ---------------------------------------------------------------------------------

// Each appends to the record and answers false when memory runs out.
bool io_put_text(TextBuf* record, const char* text);
bool io_put_int(TextBuf* record, int32_t value);
bool io_put_int_value(TextBuf* record, int32_t value);
bool io_put_number_value(TextBuf* record, double value);
bool io_put_numbers(TextBuf* record, std::initializer_list<double> values);
bool io_put_string_value(TextBuf* record, const char* text, bool escape);
// The value and, when it has one, the unit text of a number record.
bool io_put_number_record(TextBuf* record, const NumberValue& number);
// The serials of members or tokens; false also when one has none.
bool io_put_serials(TextBuf* record, FigObject* const* objects, int32_t count);
// "NAME(SERIAL" of the command of the kind (subtype 0) with the object's
// serial: how a free record starts. False when the kind has no command.
bool io_put_free_start(TextBuf* record, FigObject* obj, int32_t kind, int short_codes);

// A point's position and a number's value once the object is up to date:
// a read leaves whatever depends on other objects to be computed on demand,
// and what is stored is stale until then. Null for other objects.
const Vec2* io_current_position(FigObject* obj);
const NumberValue* io_current_number(FigObject* obj);
