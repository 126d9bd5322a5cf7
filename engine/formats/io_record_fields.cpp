// The fields of creation records and the writers of their values.
#include "formats/io_record_fields.h"

#include <cmath>
#include <cstring>

#include "formats/io_command_table.h"
#include "formats/io_figure.h"
#include "formats/io_values.h"
#include "kernel/dispatch.h"
#include "kernel/kinds/point.h"
#include "kernel/number_value.h"
#include "kernel/object.h"
#include "kernel/object_kinds.h"
#include "kernel/object_list.h"
#include "kernel/util.h"
#include "objects/expr_value.h"

// ---- Reading ---------------------------------------------------------------------------------

bool io_field_serial(RecordFields* f, int32_t* out)
{
    const char* begin;
    const char* end;
    if (!io_field_next(f, &begin, &end) || begin == end)
        return false;
    int32_t value = io_plain_digits(begin, end);
    // A negative answer from io_plain_digits does not refuse the field yet: io_parse_int gets a
    // second try at it.
    if (value < 0 && !io_parse_int(begin, &value, nullptr))
        return false;
    if (value < 1)
        return false;
    *out = value;
    return true;
}

bool io_field_integer(RecordFields* f, int32_t* out)
{
    double value = 0;
    // NaN has to be turned away before the clamping: it fails both comparisons below and would
    // reach the cast, which is undefined for it.
    if (!io_field_number(f, &value) || std::isnan(value))
        return false;
    // -2.7 becomes -2, 3e9 becomes 2147483647 and an infinity ends at the limit of its sign, so
    // the cast gets a value that int32_t holds.
    value = std::trunc(value);
    if (value > 2147483647.0)
        value = 2147483647.0;
    if (value < -2147483648.0)
        value = -2147483648.0;
    *out = static_cast<int32_t>(value);
    return true;
}

bool io_field_string(RecordFields* f, bool unescape, char** out)
{
    *out = nullptr;
    if (!f->cursor)
        return false;
    const char* value = f->cursor;
    while (*value == ' ')
        ++value;
    char* raw = nullptr;
    if (!io_cut_last_string(value, &raw))
        return false;
    // The string counts as the last value: with a null cursor, later field calls find nothing
    // left.
    f->cursor = nullptr;
    if (!unescape) {
        *out = raw;
        return true;
    }
    int ok = io_unescape_string(raw, out);
    mem_free(raw);
    return ok && *out;
}

bool io_field_link_serials(FigureReadContext* context, FigObject* obj, RecordFields* f,
                           int (*link)(FigObject* obj, FigObject* member))
{
    const char* begin;
    const char* end;
    // No field left means success with nothing linked, but an empty field refuses: "4,7," before
    // the ")" yields a third field with begin == end. Members linked before a refusal are not
    // unlinked here.
    while (io_field_next(f, &begin, &end)) {
        int32_t serial = 0;
        if (begin == end || !io_parse_int(begin, &serial, nullptr) || serial < 1)
            return false;
        FigObject* member = io_resolve_serial(&context->cache, context->list, serial);
        if (!member || member == obj || !link(obj, member))
            return false;
    }
    return true;
}

FigObject* io_refuse_new(ObjectList* list, FigObject* obj, int32_t count_before)
{
    // An unchanged count means that the object was in the list before this record, so it must
    // survive the refusal.
    if (list->count > count_before)
        obj_delete(list, &obj, nullptr, nullptr);
    return nullptr;
}

int32_t io_transform_parent_count(int32_t block, int32_t subtype)
{
    // Both ranges test the offset from block and rely on the order of the TRANSFORM_ constants.
    int32_t step = subtype - block;
    if (step >= TRANSFORM_CENTRAL_SYMMETRY && step <= TRANSFORM_TRANSLATE_VECTOR)
        return 2;
    if (step >= TRANSFORM_TRANSLATE_2P && step <= TRANSFORM_DILATE)
        return 3;
    return 0;
}

// ---- Writing ---------------------------------------------------------------------------------

bool io_put_text(TextBuf* record, const char* text)
{
    return buf_append(text, record) != 0;
}

bool io_put_int(TextBuf* record, int32_t value)
{
    // Filled from the back, since the digits come out lowest first: -42 puts down '2', '4', then
    // '-'. The longest text, "-2147483648" with its terminator, takes 12 of the 16 bytes.
    char text[16];
    char* end = text + sizeof(text);
    char* p = end;
    *--p = '\0';
    // Negated as unsigned, because the magnitude of -2147483648 does not fit int32_t.
    uint32_t magnitude = value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
    // The body runs at least once, so 0 gives "0" and not an empty text.
    do {
        *--p = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude);
    if (value < 0)
        *--p = '-';
    return io_put_text(record, p);
}

bool io_put_int_value(TextBuf* record, int32_t value)
{
    return io_put_text(record, ",") && io_put_int(record, value);
}

bool io_put_number_value(TextBuf* record, double value)
{
    char text[IO_NUMBER_TEXT_SIZE];
    return io_put_text(record, ",") && io_format_number(value, nullptr, text) && io_put_text(record, text);
}

bool io_put_numbers(TextBuf* record, std::initializer_list<double> values)
{
    for (double value : values)
        if (!io_put_number_value(record, value))
            return false;
    return true;
}

bool io_put_string_value(TextBuf* record, const char* text, bool escape)
{
    if (!io_put_text(record, ",\""))
        return false;
    if (escape) {
        char* escaped = nullptr;
        if (!io_escape_string(text ? text : "", &escaped))
            return false;
        bool ok = io_put_text(record, escaped);
        mem_free(escaped);
        if (!ok)
            return false;
    } else if (!io_put_text(record, text)) {
        return false;
    }
    return io_put_text(record, "\"");
}

bool io_put_number_record(TextBuf* record, const NumberValue& number)
{
    if (!io_put_number_value(record, number.value))
        return false;
    // io_format_unit takes an ExprValue, so the number is wrapped in one. An empty unit text adds
    // no second value to the record.
    ExprValue value = expr_value_zero();
    value.number = number;
    TextBuf unit = {};
    bool ok = io_format_unit(&unit, &value) != 0;
    if (ok && unit.length > 0)
        ok = io_put_string_value(record, unit.data, false);
    buf_free(&unit);
    return ok;
}

bool io_put_serials(TextBuf* record, FigObject* const* objects, int32_t count)
{
    // Stops at the first object that is null or has no serial; the serials before it stay in the
    // record.
    for (int32_t i = 0; i < count; ++i)
        if (!objects[i] || objects[i]->details->text_number < 1 ||
            !io_put_int_value(record, objects[i]->details->text_number))
            return false;
    return true;
}

bool io_put_free_start(TextBuf* record, FigObject* obj, int32_t kind, int short_codes)
{
    // The serial comes right after the "(", hence io_put_int and not the comma-writing
    // io_put_int_value. The parenthesis stays open for the values that follow.
    const char* name = io_command_name(kind, 0, short_codes);
    return name && io_put_text(record, name) && io_put_text(record, "(") &&
           io_put_int(record, obj->details->text_number);
}

const Vec2* io_current_position(FigObject* obj)
{
    // Called for its effect, the answer being unused; it must come before the read, or the
    // coordinates may be stale.
    obj_is_defined(obj);
    return obj_point_coords(obj);
}

const NumberValue* io_current_number(FigObject* obj)
{
    obj_is_defined(obj);
    return obj_number_value(obj);
}
