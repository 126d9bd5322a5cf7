// The records that follow an object's creation record: set_attributes (style,
// layers, identifier, name, script and the settings of each kind),
// set_links (the text references), set_numeric_info (a text zone's own
// number) and set_properties / set_c_properties (free name="value" lists).
//
// The settings of each kind are its family's, written and read through the
// family's row. Families that are not built have none: reading such a
// setting skips it as a value that does not apply.
#include <charconv>
#include <cmath>
#include <cstring>

#include "formats/io_attribute_fields.h"
#include "formats/io_command_table.h"
#include "formats/io_family_table.h"
#include "formats/io_figure.h"
#include "formats/io_values.h"
#include "kernel/dispatch.h"
#include "kernel/graph.h"
#include "kernel/kinds/container_access.h"
#include "kernel/object.h"
#include "kernel/object_list.h"
#include "kernel/params.h"
#include "kernel/setters.h"
#include "kernel/style.h"
#include "kernel/style_access.h"
#include "kernel/text_buf.h"
#include "kernel/util.h"
#include "objects/expr_value.h"
#include "objects/text_kind.h"



// Point shapes 1 to 8 and end shapes 0 to 3 by their words.
const char* const kPointShapes[] = {"dit", "dil", "vct", "vcl", "dct", "dcl", "sqt", "sql"};
const char* const kArrowShapes[] = {"non", "nor", "cir", "str"};

// The first build whose smart-line lengths are stored as they are drawn.
const FigureTextVersion kSmartLineVersion = {1, 0, 1, 239, 1, 0};

// ---- Writing --------------------------------------------------------------------------------


// Appends ,NAME="value"; an empty or missing value is left out.
void io_attr_put(AttributeWriter& w, int32_t code, const char* value)
{
    if (!w.ok || !value || !*value)
        return;
    const char* name = io_attribute_name(code, w.short_codes);
    w.ok = name && buf_append(",", w.record) && buf_append(name, w.record) && buf_append("=\"", w.record) &&
           buf_append(value, w.record) && buf_append("\"", w.record);
    w.any = true;
}

void io_attr_put_escaped(AttributeWriter& w, int32_t code, const char* text)
{
    if (!w.ok || !text || !*text)
        return;
    char* escaped = nullptr;
    if (!io_escape_string(text, &escaped)) {
        w.ok = false;
        return;
    }
    io_attr_put(w, code, escaped);
    mem_free(escaped);
}

// Decimal text of an integer; out holds at least 12 bytes.
void io_attr_int_text(int32_t value, char* out)
{
    std::to_chars_result r = std::to_chars(out, out + 11, value);
    *r.ptr = '\0';
}

void io_attr_put_int(AttributeWriter& w, int32_t code, int32_t value)
{
    char text[12];
    io_attr_int_text(value, text);
    io_attr_put(w, code, text);
}

// Numbers joined by ","; format null gives the plain number rule.
void io_attr_put_numbers(AttributeWriter& w, int32_t code, const double* values, int count, const char* format)
{
    char text[4 * IO_NUMBER_TEXT_SIZE + 4] = "";
    for (int i = 0; i < count; ++i) {
        char number[IO_NUMBER_TEXT_SIZE];
        io_format_number(values[i], format, number);
        if (i > 0)
            std::strcat(text, ",");
        std::strcat(text, number);
    }
    io_attr_put(w, code, text);
}

static void put_shape(AttributeWriter& w, int32_t code, int32_t shape, const char* const* words, int32_t first,
               int32_t count)
{
    if (shape >= first && shape < first + count)
        io_attr_put(w, code, words[shape - first]);
    else
        io_attr_put_int(w, code, shape);
}

static void write_style(AttributeWriter& w, FigObject* obj)
{
    if (!obj_has_style(obj))
        return;
    ObjectStyle style;
    obj_get_style(obj, &style);
    uint32_t mask = obj_style_attribute_mask(obj);
    if (mask & STYLE_ATTR_POINTSHAPE)
        put_shape(w, ATTR_POINTSHAPE, style.pointshape, kPointShapes, 1, 8);
    if (mask & STYLE_ATTR_ARROWSHAPE)
        put_shape(w, ATTR_ARROWSHAPE, style.arrowshape, kArrowShapes, 0, 4);
    if (mask & STYLE_ATTR_PENSIZE)
        io_attr_put_numbers(w, ATTR_PENSIZE, &style.pensize, 1, "%.6lf");
    if (mask & STYLE_ATTR_PENCOLOR)
        io_attr_put_numbers(w, ATTR_PENCOLOR, style.pencolor, 4, "%.6lf");
    if (mask & STYLE_ATTR_FILLCOLOR) {
        bool filled = !(mask & STYLE_ATTR_FILLED) || style.filled;
        io_attr_put(w, ATTR_FILLED, filled ? "1" : "0");
        io_attr_put_numbers(w, ATTR_FILLCOLOR, style.fillcolor, 4, "%.6lf");
    }
    if (mask & STYLE_ATTR_ALPHAVARIANT)
        io_attr_put(w, ATTR_ALPHAVARIANT, style.alphavariant ? "1" : "0");
    if (mask & STYLE_ATTR_GRIDLINES)
        io_attr_put(w, ATTR_HASGRIDLINES, style.hasgridlines ? "1" : "0");
}

static void write_layers(AttributeWriter& w, FigObject* obj)
{
    if (io_family_no_layers(obj) || obj->details->layer_count <= 0)
        return;
    TextBuf text = {};
    for (int32_t i = 0; w.ok && i < obj->details->layer_count; ++i) {
        char number[12];
        io_attr_int_text(obj->details->layers[i], number);
        w.ok = (i == 0 || buf_append(",", &text)) && buf_append(number, &text);
    }
    if (w.ok)
        io_attr_put(w, ATTR_LAYER, text.data);
    buf_free(&text);
}

static void write_header(AttributeWriter& w, FigObject* obj)
{
    if (obj->id != 0)
        io_attr_put_int(w, ATTR_IDENTIFIER, obj->id);
    write_layers(w, obj);
    io_attr_put_escaped(w, ATTR_COMMANDGENERIC, obj_action_script(obj));
    io_attr_put_escaped(w, ATTR_COMMENTS, obj->details->name);
    // One attribute carries both numbers: the mark the sequence recorder
    // looks for on replay, or else the sequence the object was built in.
    int32_t sequence = obj_sequence_mark(obj) != 0 ? obj_sequence_mark(obj) : obj_sequence_built(obj);
    if (sequence != 0)
        io_attr_put_int(w, ATTR_SEQUENCEBUILT, sequence);
}

// Empties the record and writes NAME(SERIAL of a record of the object.
// False, with the record left empty, when the object has no serial, the name
// is missing or memory runs out.
static bool start_record(TextBuf* record, FigObject* obj, int32_t command, int short_codes)
{
    if (!record || !buf_set(record, "") || !obj || obj->details->text_number < 1)
        return false;
    const char* name = io_command_name(command, 0, short_codes);
    char serial[12];
    io_attr_int_text(obj->details->text_number, serial);
    if (name && buf_append(name, record) && buf_append("(", record) && buf_append(serial, record))
        return true;
    buf_set(record, "");
    return false;
}

// Closes a record that got content, empties one that did not. 1, or 0 (the
// record emptied) when memory ran out.
static int finish_record(TextBuf* record, bool any, bool ok)
{
    if (ok && any && buf_append(");", record))
        return 1;
    buf_set(record, "");
    return ok && !any ? 1 : 0;
}

// ---- Reading --------------------------------------------------------------------------------

// The command type named before the record's "(" (blanks included), or -1
// when it names none.
static int32_t record_command(const FigureReadContext* context, const char* record)
{
    if (context && context->command_record == record && record) {
        // A name with blanks before the "(" names no command as it stands.
        return context->command.blanks ? -1 : context->command.type;
    }
    const char* paren = record ? std::strchr(record, '(') : nullptr;
    size_t length = paren ? static_cast<size_t>(paren - record) : 0;
    // No command's name is this long.
    if (!paren || length >= 64)
        return -1;
    int32_t type = -1;
    io_command_lookup_span(record, length, &type, nullptr);
    return type;
}

// Opens a record of the command: 1 with the object its serial names and the
// cursor after the serial's separator; 0 when the record is of another
// command; -1 when the serial does not read or resolve.
static int open_record(FigureReadContext* context, const char* record, int32_t command, FigObject** obj,
                const char** cursor)
{
    *obj = nullptr;
    *cursor = record;
    if (record_command(context, record) != command)
        return 0;
    // The command's look-up found the "(" already.
    bool known = context && context->command_record == record && context->command.open;
    if (known)
        *cursor = context->command.open + 1;
    int32_t serial = io_parse_serial(known ? 0 : 1, cursor);
    if (context && serial > 0)
        *obj = io_resolve_serial(&context->cache, context->list, serial);
    return *obj ? 1 : -1;
}

// A value scanned as the C library's "%d", "%i" and "%lf" would, and the
// literal "," between values.
bool io_attr_scan_d(const char** p, int32_t* out)
{
    return io_parse_int(*p, out, p) == 1;
}

static bool scan_i(const char** p, int32_t* out)
{
    const char* s = *p;
    while (*s == ' ' || (*s >= '\t' && *s <= '\r'))
        ++s;
    bool negative = *s == '-';
    if (*s == '-' || *s == '+')
        ++s;
    int base = 10;
    if (s[0] == '0' && (s[1] == 'x' || s[1] == 'X') && std::strchr("0123456789abcdefABCDEF", s[2]) && s[2]) {
        base = 16;
        s += 2;
    } else if (s[0] == '0') {
        base = 8;
    }
    int64_t n = 0;
    const char* digits = s;
    for (;; ++s) {
        int digit = *s >= '0' && *s <= '9' ? *s - '0'
                    : *s >= 'a' && *s <= 'f' ? *s - 'a' + 10
                    : *s >= 'A' && *s <= 'F' ? *s - 'A' + 10
                                             : 99;
        if (digit >= base)
            break;
        n = n * base + digit;
        if (n > static_cast<int64_t>(INT32_MAX) + 1)
            return false;
    }
    if (s == digits || (negative ? -n : n) > INT32_MAX)
        return false;
    *out = static_cast<int32_t>(negative ? -n : n);
    *p = s;
    return true;
}

bool io_attr_scan_lf(const char** p, double* out)
{
    return io_parse_number(*p, out, p) == 1;
}

bool io_attr_scan_comma(const char** p)
{
    if (**p != ',')
        return false;
    ++*p;
    return true;
}

// Two numbers "%lf,%lf".
bool io_attr_scan_pair(const char* text, double* a, double* b)
{
    return io_attr_scan_lf(&text, a) && io_attr_scan_comma(&text) && io_attr_scan_lf(&text, b);
}

bool io_attr_read_int(const char* text, int32_t* out)
{
    return io_attr_scan_d(&text, out);
}

bool io_attr_read_int_any_base(const char* text, int32_t* out)
{
    return scan_i(&text, out);
}

static int32_t shape_code(const char* value, const char* const* words, int32_t count, int32_t first)
{
    for (int32_t i = 0; i < count; ++i)
        if (std::strstr(value, words[i]))
            return first + i;
    return first;
}

// Four colour parts, each clamped to 0..1; false when one does not read.
static bool read_color(const char* text, double* out)
{
    double parts[4];
    for (int i = 0; i < 4; ++i)
        if ((i > 0 && !io_attr_scan_comma(&text)) || !io_attr_scan_lf(&text, &parts[i]) || std::isnan(parts[i]))
            return false;
    for (int i = 0; i < 4; ++i)
        out[i] = parts[i] < 0.0 ? 0.0 : parts[i] > 1.0 ? 1.0 : parts[i];
    return true;
}


// Returns whether the value read; a value that does not read is skipped.
static bool read_style_attribute(AttributeReader& r, int32_t code, const char* value)
{
    ObjectStyle& s = r.style;
    int32_t n = 0;
    double x = 0.0;
    switch (code) {
    case ATTR_POINTSHAPE: s.pointshape = shape_code(value, kPointShapes, 8, 1); return true;
    case ATTR_ARROWSHAPE: s.arrowshape = shape_code(value, kArrowShapes, 4, 0); return true;
    case ATTR_PENSIZE:
        if (!io_attr_scan_lf(&value, &x) || std::isnan(x))
            return false;
        s.pensize = x < 0.0 ? 0.0 : x;
        return true;
    case ATTR_PENCOLOR: return read_color(value, s.pencolor);
    case ATTR_FILLCOLOR: return read_color(value, s.fillcolor);
    case ATTR_FILLED:
    case ATTR_ALPHAVARIANT:
    case ATTR_HASGRIDLINES:
        if (!io_attr_read_int(value, &n))
            return false;
        (code == ATTR_FILLED ? s.filled : code == ATTR_ALPHAVARIANT ? s.alphavariant : s.hasgridlines) = n != 0;
        return true;
    default: return false;
    }
}

static bool is_style_attribute(int32_t code)
{
    return (code >= ATTR_POINTSHAPE && code <= ATTR_HASGRIDLINES) || code == ATTR_ALPHAVARIANT;
}

// Layer numbers "%d" joined by ","; the list is replaced only when the
// first reads.
static void read_layers(FigObject* obj, const char* value)
{
    int32_t layer = 0;
    const char* p = value;
    if (io_family_no_layers(obj) || !io_attr_scan_d(&p, &layer))
        return;
    obj_clear_layers(obj);
    obj_add_layer(obj, layer);
    while (io_attr_scan_comma(&p) && io_attr_scan_d(&p, &layer))
        obj_add_layer(obj, layer);
}

bool io_attr_version_below(const FigureTextVersion& v, const FigureTextVersion& limit)
{
    const int32_t a[] = {v.major, v.minor, v.revision, v.build};
    const int32_t b[] = {limit.major, limit.minor, limit.revision, limit.build};
    for (int i = 0; i < 4; ++i)
        if (a[i] != b[i])
            return a[i] < b[i];
    return false;
}

// Applies one attribute; false only when memory runs out.
static bool read_attribute(AttributeReader& r, int32_t code, const char* value)
{
    FigObject* obj = r.obj;
    int32_t n = 0;
    if (is_style_attribute(code)) {
        if (read_style_attribute(r, code, value))
            r.style_set = true;
        return true;
    }
    switch (code) {
    case ATTR_IDENTIFIER:
        if (io_attr_read_int(value, &n))
            obj->id = n;
        return true;
    case ATTR_LAYER: read_layers(obj, value); return true;
    case ATTR_COMMANDGENERIC:
        return io_attr_with_unescaped(value, [&](const char* text) { obj_set_script_text(obj, text); });
    case ATTR_COMMENTS: return io_attr_with_unescaped(value, [&](const char* text) { obj_set_name(obj, text); });
    case ATTR_SEQUENCEBUILT:
        if (io_attr_read_int_any_base(value, &n) && n != 0)
            return obj_set_sequence_built(obj, n) && obj_set_sequence_mark(obj, n);
        return true;
    default:
        // Every other attribute is a family's own.
        return io_family_read_attribute(r, code, value);
    }
}

// The attribute code of a name of length bytes; -1 when unknown.
static int32_t attribute_code(const char* name, int32_t length)
{
    // No attribute's name is this long.
    if (length <= 0 || length >= 64)
        return -1;
    int32_t code = -1;
    io_attribute_lookup_span(name, static_cast<size_t>(length), &code);
    return code;
}


// ---- set_attributes ------------------------------------------------------------------------

int io_write_attributes(TextBuf* record, FigObject* obj, int /*free_flag*/, int short_codes)
{
    if (!start_record(record, obj, IO_CMD_SET_ATTRIBUTES, short_codes))
        return 0;
    AttributeWriter w = {record, short_codes, true, false};
    write_style(w, obj);
    write_header(w, obj);
    io_family_write_attributes(w, obj);
    return finish_record(record, w.any, w.ok);
}

int io_read_attributes(FigureReadContext* context, const char* record, FigObject** out_object)
{
    if (out_object)
        *out_object = nullptr;
    const char* cursor = nullptr;
    FigObject* obj = nullptr;
    int opened = open_record(context, record, IO_CMD_SET_ATTRIBUTES, &obj, &cursor);
    if (opened < 1)
        return opened;
    // The style is filled in whole by its getter.
    AttributeReader r;
    r.context = context;
    r.obj = obj;
    r.style_set = false;
    if (!obj_get_style(obj, &r.style))
        return -1;
    for (;;) {
        const char* name = nullptr;
        const char* value = nullptr;
        int32_t name_length = 0, value_length = 0;
        int found = io_next_attribute(&cursor, &name, &name_length, &value, &value_length);
        if (found < 0)
            return -1;
        if (found == 0)
            break;
        int32_t code = attribute_code(name, name_length);
        if (code < 0 || value_length == 0)
            continue;
        // Most values are a number or two: they need no block of their own.
        char small[128];
        bool fits = static_cast<size_t>(value_length) < sizeof small;
        char* text = fits ? small : static_cast<char*>(mem_dup(value, static_cast<size_t>(value_length) + 1));
        if (!text)
            return -1;
        if (fits)
            std::memcpy(small, value, static_cast<size_t>(value_length));
        text[value_length] = '\0';
        bool applied = read_attribute(r, code, text);
        if (!fits)
            mem_free(text);
        if (!applied)
            return -1;
    }
    if (io_style_always_filled(obj, &r.style))
        r.style_set = true;
    if (r.style_set && !obj_set_style(obj, &r.style))
        return -1;
    if (out_object)
        *out_object = obj;
    return 1;
}

// A kind whose fill cannot be switched off is always filled.
bool io_style_always_filled(const FigObject* obj, ObjectStyle* style)
{
    if (!obj || !style || style->filled)
        return false;
    uint32_t mask = obj_style_attribute_mask(obj);
    if (!(mask & STYLE_ATTR_FILLCOLOR) || (mask & STYLE_ATTR_FILLED))
        return false;
    style->filled = 1;
    return true;
}

int io_fill_unattributed(FigObject* obj)
{
    ObjectStyle style{};
    if (!obj || obj_has_style(obj) || !obj_get_style(obj, &style) || !io_style_always_filled(obj, &style))
        return 0;
    return obj_set_style(obj, &style) ? 1 : -1;
}

// ---- set_links -----------------------------------------------------------------------------

int io_write_links(TextBuf* record, FigObject* obj, int short_codes)
{
    if (!start_record(record, obj, IO_CMD_SET_LINKS, short_codes))
        return 0;
    bool ok = true;
    bool any = false;
    for (int32_t i = 0; ok && i < obj_reference_count(obj); ++i) {
        const ReferenceEntry& entry = obj_references(obj)[i];
        if (!entry.target || entry.target->details->text_number < 1)
            continue;
        char slot[12], serial[12];
        io_attr_int_text(entry.slot, slot);
        io_attr_int_text(entry.target->details->text_number, serial);
        ok = buf_append(",", record) && buf_append(slot, record) && buf_append(",", record) &&
             buf_append(serial, record);
        any = true;
    }
    return finish_record(record, any, ok);
}

int io_read_links(FigureReadContext* context, const char* record)
{
    const char* p = nullptr;
    FigObject* obj = nullptr;
    int opened = open_record(context, record, IO_CMD_SET_LINKS, &obj, &p);
    if (opened < 1)
        return opened;
    for (;;) {
        int32_t slot = 0, serial = 0;
        const char* comma = std::strchr(p, ',');
        if (!comma || !io_attr_scan_d(&p, &slot) || p > comma)
            return -1;
        p = comma + 1;
        const char* end = p + std::strcspn(p, ",)");
        if (!*end || !io_attr_scan_d(&p, &serial) || p > end)
            return -1;
        FigObject* target = io_resolve_serial(&context->cache, context->list, serial);
        int added = target ? obj_add_reference(target, obj, &slot) : REF_INVALID;
        if (added != REF_ADDED && added != REF_EXISTS)
            return -1;
        if (*end == ')')
            return 1;
        p = end + 1;
    }
}

// ---- set_numeric_info ----------------------------------------------------------------------

int io_write_numeric_info(TextBuf* record, FigObject* obj, int short_codes)
{
    if (!start_record(record, obj, IO_CMD_SET_NUMERIC_INFO, short_codes))
        return 0;
    const ZoneTextData* zone = obj_zone_data(obj);
    if (!zone || !zone->shows_value)
        return finish_record(record, false, true);
    return finish_record(record, true, io_put_number_record(record, zone->value));
}

int io_read_numeric_info(FigureReadContext* context, const char* record)
{
    const char* p = nullptr;
    FigObject* obj = nullptr;
    int opened = open_record(context, record, IO_CMD_SET_NUMERIC_INFO, &obj, &p);
    if (opened < 1)
        return opened;
    const char* end = p + std::strcspn(p, ",)");
    ExprValue value = expr_value_zero();
    const char* stop = nullptr;
    if (!*end || !obj_zone_data(obj) || !io_parse_number_span(p, end, &value.number.value, &stop))
        return -1;
    if (*end == ',') {
        const char* close = std::strrchr(end, ')');
        const size_t length = close ? static_cast<size_t>(close - end - 1) : 0;
        char* unit = close ? static_cast<char*>(mem_alloc_zeroed(length + 1)) : nullptr;
        if (!unit)
            return -1;
        std::memcpy(unit, end + 1, length);
        const double number = value.number.value;
        io_parse_unit(&value, unit);
        value.number.value = number;
        mem_free(unit);
    }
    return obj_set_text_zone_number_record(obj, &value.number) ? 1 : -1;
}

// ---- set_properties and set_c_properties ---------------------------------------------------

int io_write_properties(TextBuf* record, FigObject* obj, int container_flag, int short_codes)
{
    int32_t command = container_flag ? IO_CMD_SET_C_PROPERTIES : IO_CMD_SET_PROPERTIES;
    if (!start_record(record, obj, command, short_codes))
        return 0;
    // A container keeps its own list beside the one every object has.
    char* text = nullptr;
    const int read = container_flag ? obj_get_container_params(obj, &text) : obj_get_params_text(obj, &text);
    if (!read || !text || !*text) {
        mem_free(text);
        return finish_record(record, false, true);
    }
    char* escaped = nullptr;
    bool ok = io_escape_string(text, &escaped) && buf_append(",\"", record) && buf_append(escaped, record) &&
              buf_append("\"", record);
    mem_free(text);
    mem_free(escaped);
    return finish_record(record, true, ok);
}

int io_read_properties(FigureReadContext* context, const char* record, int container_flag)
{
    const char* p = nullptr;
    FigObject* obj = nullptr;
    int opened = open_record(context, record, container_flag ? IO_CMD_SET_C_PROPERTIES : IO_CMD_SET_PROPERTIES,
                             &obj, &p);
    if (opened < 1)
        return opened;
    // The text runs to the last ");", or to a closing ")" that ends a record
    // handed over without its ";".
    const char* end = nullptr;
    for (const char* s = std::strstr(p, ");"); s; s = std::strstr(s + 1, ");"))
        end = s;
    size_t length = std::strlen(p);
    if (!end && length > 0 && p[length - 1] == ')')
        end = p + length - 1;
    if (!end)
        return -1;
    bool quoted = *p == '"';
    if (quoted) {
        ++p;
        if (end > p)
            --end;
    }
    size_t text_length = end > p ? static_cast<size_t>(end - p) : 0;
    char* text = static_cast<char*>(mem_alloc_zeroed(text_length + 1));
    if (!text)
        return -1;
    std::memcpy(text, p, text_length);
    char* plain = nullptr;
    const bool set = io_unescape_string(text, &plain) &&
                     (container_flag ? obj_set_container_params(obj, plain) : obj_set_params(plain, obj)) == 1;
    const int result = set ? 1 : -1;
    mem_free(text);
    mem_free(plain);
    return result;
}
