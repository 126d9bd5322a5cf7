// The records that follow an object's creation record: set_attributes (style,
// layers, identifier, name, script and the settings of each kind),
// set_links (the text references), set_numeric_info (a text zone's own
// number) and set_properties / set_c_properties (free name="value" lists).
//
// Kinds whose families keep their data in modules that are not there yet
// (calculators, angle marks, containers' own property lists, macro
// descriptions) write nothing for
// those settings; reading such a setting skips it as a value that does not
// apply.
#include <charconv>
#include <cmath>
#include <cstring>

#include "formats/io_command_table.h"
#include "formats/io_figure.h"
#include "formats/io_number.h"
#include "formats/io_values.h"
#include "kernel/accessors.h"
#include "kernel/dispatch.h"
#include "kernel/graph.h"
#include "kernel/kind_table.h"
#include "kernel/kinds/container.h"
#include "kernel/kinds/coordsys.h"
#include "kernel/kinds/line.h"
#include "kernel/number_value.h"
#include "kernel/object.h"
#include "kernel/object_list.h"
#include "kernel/params.h"
#include "kernel/setters.h"
#include "kernel/style.h"
#include "kernel/style_access.h"
#include "kernel/text_buf.h"
#include "kernel/util.h"
#include "objects/action_kind.h"
#include "objects/expr_value.h"
#include "objects/expression_kind.h"

namespace {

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

// Point shapes 1 to 8 and end shapes 0 to 3 by their words.
const char* const kPointShapes[] = {"dit", "dil", "vct", "vcl", "dct", "dcl", "sqt", "sql"};
const char* const kArrowShapes[] = {"non", "nor", "cir", "str"};

// The first build whose smart-line lengths are stored as they are drawn.
const FigureTextVersion kSmartLineVersion = {1, 0, 1, 239, 1, 0};

// ---- Writing --------------------------------------------------------------------------------

// The record under construction; ok turns false when memory runs out.
struct AttributeWriter {
    TextBuf* record;
    int short_codes;
    bool ok;
    bool any;
};

// Appends ,NAME="value"; an empty or missing value is left out.
void put(AttributeWriter& w, int32_t code, const char* value)
{
    if (!w.ok || !value || !*value)
        return;
    const char* name = io_attribute_name(code, w.short_codes);
    w.ok = name && buf_append(",", w.record) && buf_append(name, w.record) && buf_append("=\"", w.record) &&
           buf_append(value, w.record) && buf_append("\"", w.record);
    w.any = true;
}

void put_escaped(AttributeWriter& w, int32_t code, const char* text)
{
    if (!w.ok || !text || !*text)
        return;
    char* escaped = nullptr;
    if (!io_escape_string(text, &escaped)) {
        w.ok = false;
        return;
    }
    put(w, code, escaped);
    mem_free(escaped);
}

// Decimal text of an integer; out holds at least 12 bytes.
void int_text(int32_t value, char* out)
{
    std::to_chars_result r = std::to_chars(out, out + 11, value);
    *r.ptr = '\0';
}

void put_int(AttributeWriter& w, int32_t code, int32_t value)
{
    char text[12];
    int_text(value, text);
    put(w, code, text);
}

// Numbers joined by ","; format null gives the plain number rule.
void put_numbers(AttributeWriter& w, int32_t code, const double* values, int count, const char* format)
{
    char text[4 * IO_NUMBER_TEXT_SIZE + 4] = "";
    for (int i = 0; i < count; ++i) {
        char number[IO_NUMBER_TEXT_SIZE];
        io_format_number(values[i], format, number);
        if (i > 0)
            std::strcat(text, ",");
        std::strcat(text, number);
    }
    put(w, code, text);
}

void put_shape(AttributeWriter& w, int32_t code, int32_t shape, const char* const* words, int32_t first,
               int32_t count)
{
    if (shape >= first && shape < first + count)
        put(w, code, words[shape - first]);
    else
        put_int(w, code, shape);
}

void write_style(AttributeWriter& w, FigObject* obj)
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
        put_numbers(w, ATTR_PENSIZE, &style.pensize, 1, "%.6lf");
    if (mask & STYLE_ATTR_PENCOLOR)
        put_numbers(w, ATTR_PENCOLOR, style.pencolor, 4, "%.6lf");
    if (mask & STYLE_ATTR_FILLCOLOR) {
        bool filled = !(mask & STYLE_ATTR_FILLED) || style.filled;
        put(w, ATTR_FILLED, filled ? "1" : "0");
        put_numbers(w, ATTR_FILLCOLOR, style.fillcolor, 4, "%.6lf");
    }
    if (mask & STYLE_ATTR_ALPHAVARIANT)
        put(w, ATTR_ALPHAVARIANT, style.alphavariant ? "1" : "0");
    if (mask & STYLE_ATTR_GRIDLINES)
        put(w, ATTR_HASGRIDLINES, style.hasgridlines ? "1" : "0");
}

void write_layers(AttributeWriter& w, FigObject* obj)
{
    if (obj->kind == KIND_ACTION || obj->layer_count <= 0)
        return;
    TextBuf text = {};
    for (int32_t i = 0; w.ok && i < obj->layer_count; ++i) {
        char number[12];
        int_text(obj->layers[i], number);
        w.ok = (i == 0 || buf_append(",", &text)) && buf_append(number, &text);
    }
    if (w.ok)
        put(w, ATTR_LAYER, text.data);
    buf_free(&text);
}

void write_header(AttributeWriter& w, FigObject* obj)
{
    if (obj->id != 0)
        put_int(w, ATTR_IDENTIFIER, obj->id);
    write_layers(w, obj);
    put_escaped(w, ATTR_COMMANDGENERIC, obj->action_script);
    put_escaped(w, ATTR_COMMENTS, obj->name);
    if (obj->sequence_built != 0)
        put_int(w, ATTR_SEQUENCEBUILT, obj->sequence_built);
}

void write_button(AttributeWriter& w, FigObject* obj)
{
    char* script = nullptr;
    if (obj_get_button_script(obj, &script))
        put_escaped(w, ATTR_COMMAND, script);
    mem_free(script);
    int32_t style = 0;
    int32_t state = 0;
    obj_get_button_type(obj, &style);
    obj_get_button_behaviour(obj, &state);
    if (style == 2)
        put(w, ATTR_BUTTONSTYLESTATE, state == 2 ? "toggle_button|pushed" : "toggle_button|released");
    else
        put(w, ATTR_BUTTONSTYLESTATE, style == 3 ? "auto_up_toggle_button" : "push_button");
    if (obj->kind == KIND_BUTTON_ICON && obj_get_button_option(obj) != 0)
        put(w, ATTR_BUTTONICONBACKGROUND, "1");
}

void write_slider(AttributeWriter& w, FigObject* obj)
{
    int32_t value = 0;
    if (obj_get_slider_tick_count(obj, &value))
        put_int(w, ATTR_SLIDERNTICKS, value);
    if (obj_get_slider_constraint(obj, &value))
        put(w, ATTR_SLIDERCONSTRAINT, value ? "1" : "0");
}

void write_text_zone(AttributeWriter& w, FigObject* obj)
{
    double size[2];
    if (obj_get_text_box_size(obj, &size[0], &size[1]))
        put_numbers(w, ATTR_TEXTZONEMINSIZE, size, 2, nullptr);
    if (obj_text_zone_is_numeric(obj))
        put(w, ATTR_TEXTZONENUMERIC, "1");
}

void write_smart_line(AttributeWriter& w, FigObject* obj)
{
    const LineData* line = obj_line_geometry(obj);
    if (!line || (line->mode != 0 && line->mode != 1))
        return;
    const LineExtent& e = line->extent;
    char start[IO_NUMBER_TEXT_SIZE];
    char end[IO_NUMBER_TEXT_SIZE];
    io_format_number(e.min_start, "%.6lf", start);
    io_format_number(e.min_end, "%.6lf", end);
    char text[2 * IO_NUMBER_TEXT_SIZE + 16];
    char* p = text;
    *p++ = e.enabled ? '1' : '0';
    *p++ = ',';
    p = std::strcpy(p, start) + std::strlen(start);
    *p++ = ',';
    *p++ = e.auto_start ? '1' : '0';
    *p++ = ',';
    p = std::strcpy(p, end) + std::strlen(end);
    *p++ = ',';
    *p++ = e.auto_end ? '1' : '0';
    *p = '\0';
    put(w, ATTR_SMARTLINE, text);
}

void write_container(AttributeWriter& w, FigObject* obj)
{
    int32_t closed = 0, iconized = 0, opaque = 0;
    if (obj_get_container_state(obj, &closed, &iconized, &opaque)) {
        char text[32] = "";
        const char* words[] = {closed ? "closed" : nullptr, iconized ? "iconized" : nullptr,
                               opaque ? "opaque" : nullptr};
        for (const char* word : words) {
            if (!word)
                continue;
            if (*text)
                std::strcat(text, "|");
            std::strcat(text, word);
        }
        put(w, ATTR_CONTAINERSTATE, *text ? text : "default");
    }
    int32_t columns = 0, rows = 0;
    if (obj_get_container_grid(obj, &columns, &rows)) {
        char text[32];
        int_text(rows < 1 ? 0 : rows, text);
        std::strcat(text, ",");
        int_text(columns < 1 ? 0 : columns, text + std::strlen(text));
        put(w, ATTR_CONTAINERGRID, text);
    }
}

// A graph's formula is the text of its expression, its first parent, in
// the plain signs that the expression's own record uses; null when there is
// none or memory runs out.
char* graph_formula(FigObject* graph)
{
    FigObject* expression = obj_parent_at(graph, 0);
    char* text = nullptr;
    if (!obj_is_expression(expression) || !obj_get_expression_text(expression, &text))
        return nullptr;
    if (!str_from_math_signs(&text, true))
        str_free(&text);
    return text;
}

void write_graph(AttributeWriter& w, FigObject* obj)
{
    char* text = graph_formula(obj);
    put_escaped(w, ATTR_FACET, text);
    mem_free(text);
}

void write_kind_group(AttributeWriter& w, FigObject* obj)
{
    if (obj_is_button(obj))
        write_button(w, obj);
    else if (obj_is_slider(obj))
        write_slider(w, obj);
    else if (obj_is_text_zone(obj))
        write_text_zone(w, obj);
    else if (obj_has_line(obj))
        write_smart_line(w, obj);
    else if (obj_is_coordsystem(obj)) {
        if (!obj_coordsystem_clip_data(obj))
            put(w, ATTR_COORDSYSTEMCLIP, "0");
    } else if (obj_is_action(obj)) {
        const ActionData* action = obj_action_data(obj);
        if (action)
            put(w, ATTR_ACTIONEXECUTEDREASON, action->pending_event);
    } else if (obj_is_container(obj))
        write_container(w, obj);
    else if (obj_is_graph(obj))
        write_graph(w, obj);
}

void put_decimals(AttributeWriter& w, FigObject* obj)
{
    int32_t decimals = -1;
    if (obj_get_decimals(obj, &decimals) && decimals >= 0)
        put_int(w, ATTR_NUMBERDECIMALS, decimals);
}

// Timer and user-change numbers keep their value only when the writer asks.
bool symbol_value_wanted(FigObject* obj)
{
    const char* source = static_cast<SymbolicNumberData*>(obj_kind_data(obj))->source;
    const ObjectList* list = obj->list;
    if (str_equal(source, "timer"))
        return list && list->write_flag_c;
    if (str_equal(source, "object_user_change"))
        return list && list->write_flag_d;
    return true;
}

void write_symbol_value(AttributeWriter& w, FigObject* obj)
{
    if (!symbol_value_wanted(obj))
        return;
    ExprValue value = expr_value_zero();
    value.number = *obj_number_value(obj);
    char number[IO_NUMBER_TEXT_SIZE];
    io_format_number(value.number.value, nullptr, number);
    TextBuf unit = {};
    TextBuf text = {};
    w.ok = w.ok && io_format_unit(&unit, &value) && buf_set(&text, number) &&
           (unit.length == 0 || (buf_append(",", &text) && buf_append(unit.data, &text)));
    if (w.ok)
        put(w, ATTR_NUMBERSYMBOLVALUE, text.data);
    buf_free(&unit);
    buf_free(&text);
}

void write_number(AttributeWriter& w, FigObject* obj)
{
    switch (obj->kind) {
    case KIND_FREE_NUMBER:
        put_decimals(w, obj);
        if (obj_number_value(obj)->value_type == NUMBER_PI)
            put(w, ATTR_NUMBERPI, "1");
        break;
    case KIND_BUILT_NUMBER:
        // The formula (a comparison word, a calculation, the names of an
        // expression's variables) and the random draws to replay.
        put_escaped(w, ATTR_FACET, obj_number_formula(obj));
        put_escaped(w, ATTR_RANDOMSEQUENCE, obj_get_number_display_text(obj));
        put_decimals(w, obj);
        break;
    case KIND_TEXT_ZONE:
    case KIND_MACRO_NUMBER: put_decimals(w, obj); break;
    case KIND_SYMBOLIC_NUMBER:
        write_symbol_value(w, obj);
        put_decimals(w, obj);
        break;
    default: break;
    }
}

void write_macro_view(AttributeWriter& w, FigObject* obj)
{
    Vec2 position;
    double size[2];
    if (obj->kind == KIND_MACRO_TEXT) {
        if (obj_get_text_position(obj, &position))
            put_numbers(w, ATTR_MACROTEXTPOS, &position.x, 2, nullptr);
        if (obj_get_text_size(obj, &size[0], &size[1]))
            put_numbers(w, ATTR_MACROTEXTSIZE, size, 2, nullptr);
        char* text = nullptr;
        if (obj_get_text_content(obj, &text))
            put_escaped(w, ATTR_MACROTEXTDEFINITION, text);
        mem_free(text);
    } else if (obj->kind == KIND_MACRO_DATA_VIEW) {
        if (obj_get_dataview_position(obj, &position))
            put_numbers(w, ATTR_MACRODATAVIEWPOS, &position.x, 2, nullptr);
        if (obj_get_dataview_size(obj, &size[0], &size[1]))
            put_numbers(w, ATTR_MACRODATAVIEWSIZE, size, 2, nullptr);
    }
}

// Empties the record and writes NAME(SERIAL of a record of the object.
// False, with the record left empty, when the object has no serial, the name
// is missing or memory runs out.
bool start_record(TextBuf* record, FigObject* obj, int32_t command, int short_codes)
{
    if (!record || !buf_set(record, "") || !obj || obj->text_number < 1)
        return false;
    const char* name = io_command_name(command, 0, short_codes);
    char serial[12];
    int_text(obj->text_number, serial);
    if (name && buf_append(name, record) && buf_append("(", record) && buf_append(serial, record))
        return true;
    buf_set(record, "");
    return false;
}

// Closes a record that got content, empties one that did not. 1, or 0 (the
// record emptied) when memory ran out.
int finish_record(TextBuf* record, bool any, bool ok)
{
    if (ok && any && buf_append(");", record))
        return 1;
    buf_set(record, "");
    return ok && !any ? 1 : 0;
}

// ---- Reading --------------------------------------------------------------------------------

// The command type named before the record's "(" (blanks included), or -1
// when it names none.
int32_t record_command(const FigureReadContext* context, const char* record)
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
int open_record(FigureReadContext* context, const char* record, int32_t command, FigObject** obj,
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
bool scan_d(const char** p, int32_t* out)
{
    return io_parse_int(*p, out, p) == 1;
}

bool scan_i(const char** p, int32_t* out)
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

bool scan_lf(const char** p, double* out)
{
    return io_parse_number(*p, out, p) == 1;
}

bool scan_comma(const char** p)
{
    if (**p != ',')
        return false;
    ++*p;
    return true;
}

// Two numbers "%lf,%lf".
bool scan_pair(const char* text, double* a, double* b)
{
    return scan_lf(&text, a) && scan_comma(&text) && scan_lf(&text, b);
}

bool read_int(const char* text, int32_t* out)
{
    return scan_d(&text, out);
}

bool read_int_any_base(const char* text, int32_t* out)
{
    return scan_i(&text, out);
}

// Runs fn on the unescaped text; false when memory runs out.
template <typename Fn>
bool with_unescaped(const char* text, Fn fn)
{
    char* plain = nullptr;
    if (!io_unescape_string(text, &plain))
        return false;
    fn(plain);
    mem_free(plain);
    return true;
}

int32_t shape_code(const char* value, const char* const* words, int32_t count, int32_t first)
{
    for (int32_t i = 0; i < count; ++i)
        if (std::strstr(value, words[i]))
            return first + i;
    return first;
}

// Four colour parts, each clamped to 0..1; false when one does not read.
bool read_color(const char* text, double* out)
{
    double parts[4];
    for (int i = 0; i < 4; ++i)
        if ((i > 0 && !scan_comma(&text)) || !scan_lf(&text, &parts[i]) || std::isnan(parts[i]))
            return false;
    for (int i = 0; i < 4; ++i)
        out[i] = parts[i] < 0.0 ? 0.0 : parts[i] > 1.0 ? 1.0 : parts[i];
    return true;
}

// What reading the attributes of one record shares.
struct AttributeReader {
    FigureReadContext* context;
    FigObject* obj;
    ObjectStyle style;
    bool style_set;
};

// Returns whether the value read; a value that does not read is skipped.
bool read_style_attribute(AttributeReader& r, int32_t code, const char* value)
{
    ObjectStyle& s = r.style;
    int32_t n = 0;
    double x = 0.0;
    switch (code) {
    case ATTR_POINTSHAPE: s.pointshape = shape_code(value, kPointShapes, 8, 1); return true;
    case ATTR_ARROWSHAPE: s.arrowshape = shape_code(value, kArrowShapes, 4, 0); return true;
    case ATTR_PENSIZE:
        if (!scan_lf(&value, &x) || std::isnan(x))
            return false;
        s.pensize = x < 0.0 ? 0.0 : x;
        return true;
    case ATTR_PENCOLOR: return read_color(value, s.pencolor);
    case ATTR_FILLCOLOR: return read_color(value, s.fillcolor);
    case ATTR_FILLED:
    case ATTR_ALPHAVARIANT:
    case ATTR_HASGRIDLINES:
        if (!read_int(value, &n))
            return false;
        (code == ATTR_FILLED ? s.filled : code == ATTR_ALPHAVARIANT ? s.alphavariant : s.hasgridlines) = n != 0;
        return true;
    default: return false;
    }
}

bool is_style_attribute(int32_t code)
{
    return (code >= ATTR_POINTSHAPE && code <= ATTR_HASGRIDLINES) || code == ATTR_ALPHAVARIANT;
}

// Layer numbers "%d" joined by ","; the list is replaced only when the
// first reads.
void read_layers(FigObject* obj, const char* value)
{
    int32_t layer = 0;
    const char* p = value;
    if (obj->kind == KIND_ACTION || obj->kind == KIND_CELL_TEXT || !scan_d(&p, &layer))
        return;
    obj_clear_layers(obj);
    obj_add_layer(obj, layer);
    while (scan_comma(&p) && scan_d(&p, &layer))
        obj_add_layer(obj, layer);
}

void read_button_style_state(FigObject* obj, const char* value)
{
    int32_t style = std::strstr(value, "push_button")             ? 1
                    : std::strstr(value, "auto_up_toggle_button") ? 3
                    : std::strstr(value, "toggle_button")         ? 2
                                                                  : 1;
    int32_t state = std::strstr(value, "released") || !std::strstr(value, "pushed") ? 1 : 2;
    obj_set_button_type(obj, style);
    obj_set_button_behaviour(obj, style == 2 ? state : 1);
}

// The distance between the two points that define a line or ray through two
// points; 0 when it cannot be computed.
double defining_distance(FigObject* obj)
{
    Vec2 a, b;
    if (obj->parent_count < 2 || !obj_get_point(obj->parents[0], &a) || !obj_get_point(obj->parents[1], &b))
        return 0.0;
    double d = std::hypot(b.x - a.x, b.y - a.y);
    return std::isfinite(d) ? d : 0.0;
}

bool version_below(const FigureTextVersion& v, const FigureTextVersion& limit)
{
    const int32_t a[] = {v.major, v.minor, v.revision, v.build};
    const int32_t b[] = {limit.major, limit.minor, limit.revision, limit.build};
    for (int i = 0; i < 4; ++i)
        if (a[i] != b[i])
            return a[i] < b[i];
    return false;
}

void read_smart_line(AttributeReader& r, const char* value)
{
    int32_t enabled = 0, auto_start = 0, auto_end = 0;
    double start = 0.0, end = 0.0;
    const char* p = value;
    if (!obj_has_line(r.obj) || !scan_d(&p, &enabled) || !scan_comma(&p) || !scan_lf(&p, &start) ||
        !scan_comma(&p) || !scan_d(&p, &auto_start) || !scan_comma(&p) || !scan_lf(&p, &end) ||
        !scan_comma(&p) || !scan_d(&p, &auto_end))
        return;
    // Older builds stored the second length from the second defining point
    // and drew both ends 1.5 shorter.
    if (version_below(r.context->version, kSmartLineVersion)) {
        if (end > 0.0 && (r.obj->kind == KIND_LINE_2P || r.obj->kind == KIND_RAY_2P))
            end -= defining_distance(r.obj);
        start += 1.5;
        end += 1.5;
    }
    line_extent_set(enabled, start, auto_start, end, auto_end, r.obj);
}

void read_container_state(FigObject* obj, const char* value)
{
    obj_set_container_state(obj, std::strstr(value, "closed") != nullptr, std::strstr(value, "iconized") != nullptr,
                            std::strstr(value, "opaque") != nullptr);
}

// False for a grid larger than any container holds: the text is damaged.
bool read_container_grid(FigObject* obj, const char* value)
{
    int32_t rows = 0, columns = 0;
    if (!scan_d(&value, &rows) || !scan_comma(&value) || !scan_d(&value, &columns))
        return true;
    if (rows < 1 || columns < 1)
        rows = columns = 0;
    return obj_set_container_grid(obj, columns, rows) != 0;
}

void read_graph_formula(FigObject* graph, const char* text)
{
    FigObject* expression = obj_parent_at(graph, 0);
    if (!obj_is_expression(expression))
        return;
    // The expression has its own record; only a different text is news.
    char* current = graph_formula(graph);
    if (!str_equal(current, text) && obj_set_expression_text(expression, text))
        obj_mark_changed(graph);
    mem_free(current);
}

void read_symbol_value(FigObject* obj, const char* value)
{
    if (obj->kind != KIND_SYMBOLIC_NUMBER)
        return;
    ExprValue record = expr_value_zero();
    const char* p = value;
    double x = 0.0;
    if (scan_lf(&p, &x))
        record.number.value = x;
    const char* comma = std::strchr(value, ',');
    io_parse_unit(&record, comma ? comma + 1 : "");
    obj_set_number_record(obj, &record.number);
}

void read_decimals(FigObject* obj, const char* value)
{
    int32_t decimals = 0;
    if (!read_int(value, &decimals))
        return;
    obj_set_decimals(obj, decimals < 0 ? 0 : decimals > 7 ? 7 : decimals);
}

void read_number_pi(FigObject* obj, const char* value)
{
    int32_t on = 0;
    if (obj->kind != KIND_FREE_NUMBER || !read_int_any_base(value, &on) || !on)
        return;
    NumberValue record = *obj_number_value(obj);
    record.value_type = NUMBER_PI;
    obj_set_number_record(obj, &record);
}

// Applies one attribute; false when memory runs out or a count is beyond
// what a figure holds.
bool read_attribute(AttributeReader& r, int32_t code, const char* value)
{
    FigObject* obj = r.obj;
    int32_t n = 0;
    double a = 0.0, b = 0.0;
    if (is_style_attribute(code)) {
        if (read_style_attribute(r, code, value))
            r.style_set = true;
        return true;
    }
    switch (code) {
    case ATTR_IDENTIFIER:
        if (read_int(value, &n))
            obj->id = n;
        return true;
    case ATTR_LAYER: read_layers(obj, value); return true;
    case ATTR_COMMANDGENERIC:
        return with_unescaped(value, [&](const char* text) { obj_set_script_text(obj, text); });
    case ATTR_COMMENTS: return with_unescaped(value, [&](const char* text) { obj_set_name(obj, text); });
    case ATTR_SEQUENCEBUILT:
        if (read_int_any_base(value, &n) && n != 0)
            obj->sequence_built = n;
        return true;
    case ATTR_COMMAND:
        if (!obj_is_button(obj))
            return true;
        return with_unescaped(value, [&](const char* text) { obj_set_button_script(obj, text); });
    case ATTR_BUTTONSTYLESTATE:
        if (obj_is_button(obj))
            read_button_style_state(obj, value);
        return true;
    case ATTR_BUTTONICONBACKGROUND:
        if (obj->kind == KIND_BUTTON_ICON && read_int_any_base(value, &n))
            obj_set_button_option(obj, n != 0);
        return true;
    case ATTR_SLIDERNTICKS:
        if (read_int(value, &n))
            obj_set_slider_tick_count(obj, n);
        return true;
    case ATTR_SLIDERCONSTRAINT:
        if (read_int(value, &n))
            obj_set_slider_constraint(obj, n != 0);
        return true;
    case ATTR_TEXTZONEMINSIZE:
        if (scan_pair(value, &a, &b))
            obj_set_text_box_size(obj, a, b);
        return true;
    case ATTR_TEXTZONENUMERIC:
        if (obj_is_text_zone(obj) && read_int_any_base(value, &n))
            obj_set_text_zone_numeric(obj, n != 0);
        return true;
    case ATTR_SMARTLINE: read_smart_line(r, value); return true;
    case ATTR_COORDSYSTEMCLIP:
        if (obj_is_coordsystem(obj) && read_int_any_base(value, &n))
            obj_set_coordsystem_clip(obj, n != 0);
        return true;
    case ATTR_ACTIONEXECUTEDREASON: {
        ActionData* action = obj_action_data(obj);
        return !action || str_assign(&action->pending_event, value);
    }
    case ATTR_CONTAINERSTATE:
        if (obj_is_container(obj))
            read_container_state(obj, value);
        return true;
    case ATTR_CONTAINERGRID: return !obj_is_container(obj) || read_container_grid(obj, value);
    case ATTR_DESCRIPTION:
        if (!obj_is_macro(obj))
            return true;
        return with_unescaped(value, [&](const char* text) { obj_set_macro_description(obj, text); });
    case ATTR_FACET:
        if (obj->kind == KIND_BUILT_NUMBER)
            return with_unescaped(value, [&](const char* text) { obj_set_number_formula(obj, text); });
        if (!obj_is_graph(obj))
            return true;
        return with_unescaped(value, [&](const char* text) { read_graph_formula(obj, text); });
    case ATTR_RANDOMSEQUENCE:
        if (obj->kind != KIND_BUILT_NUMBER)
            return true;
        return with_unescaped(value, [&](const char* text) { obj_set_number_input_text(obj, text); });
    case ATTR_NUMBERSYMBOLVALUE: read_symbol_value(obj, value); return true;
    case ATTR_NUMBERDECIMALS: read_decimals(obj, value); return true;
    case ATTR_NUMBERPI: read_number_pi(obj, value); return true;
    case ATTR_MACROTEXTPOS:
    case ATTR_MACRODATAVIEWPOS:
        if (scan_pair(value, &a, &b)) {
            Vec2 position = {a, b};
            if (code == ATTR_MACROTEXTPOS)
                obj_set_text_position(obj, &position);
            else
                obj_set_dataview_position(obj, &position);
        }
        return true;
    case ATTR_MACROTEXTSIZE:
        if (scan_pair(value, &a, &b))
            obj_set_text_size(obj, a, b);
        return true;
    case ATTR_MACRODATAVIEWSIZE:
        if (scan_pair(value, &a, &b))
            obj_set_dataview_size(obj, a, b);
        return true;
    case ATTR_MACROTEXTDEFINITION:
        return with_unescaped(value, [&](const char* text) { obj_set_text_content(obj, text); });
    default:
        // Calculator options and angle marks have no record to go to yet.
        return true;
    }
}

// The attribute code of a name of length bytes; -1 when unknown.
int32_t attribute_code(const char* name, int32_t length)
{
    // No attribute's name is this long.
    if (length <= 0 || length >= 64)
        return -1;
    int32_t code = -1;
    io_attribute_lookup_span(name, static_cast<size_t>(length), &code);
    return code;
}

} // namespace

// ---- set_attributes ------------------------------------------------------------------------

int io_write_attributes(TextBuf* record, FigObject* obj, int /*free_flag*/, int short_codes)
{
    if (!start_record(record, obj, IO_CMD_SET_ATTRIBUTES, short_codes))
        return 0;
    AttributeWriter w = {record, short_codes, true, false};
    write_style(w, obj);
    write_header(w, obj);
    write_kind_group(w, obj);
    write_number(w, obj);
    write_macro_view(w, obj);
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
    // A kind whose fill cannot be switched off is always filled.
    if (!r.style.filled) {
        uint32_t mask = obj_style_attribute_mask(obj);
        if ((mask & STYLE_ATTR_FILLCOLOR) && !(mask & STYLE_ATTR_FILLED)) {
            r.style.filled = 1;
            r.style_set = true;
        }
    }
    if (r.style_set && !obj_set_style(obj, &r.style))
        return -1;
    if (out_object)
        *out_object = obj;
    return 1;
}

// ---- set_links -----------------------------------------------------------------------------

int io_write_links(TextBuf* record, FigObject* obj, int short_codes)
{
    if (!start_record(record, obj, IO_CMD_SET_LINKS, short_codes))
        return 0;
    bool ok = true;
    bool any = false;
    for (int32_t i = 0; ok && i < obj->reference_count; ++i) {
        const ReferenceEntry& entry = obj->references[i];
        if (!entry.target || entry.target->text_number < 1)
            continue;
        char slot[12], serial[12];
        int_text(entry.slot, slot);
        int_text(entry.target->text_number, serial);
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
        if (!comma || !scan_d(&p, &slot) || p > comma)
            return -1;
        p = comma + 1;
        const char* end = p + std::strcspn(p, ",)");
        if (!*end || !scan_d(&p, &serial) || p > end)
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
    ExprValue value = expr_value_zero();
    if (!obj_is_text_zone(obj) || !obj_text_zone_is_number(obj) || !obj_get_number_value(obj, &value.number))
        return finish_record(record, false, true);
    char number[IO_NUMBER_TEXT_SIZE];
    io_format_number(value.number.value, nullptr, number);
    TextBuf unit = {};
    bool ok = io_format_unit(&unit, &value) && buf_append(",", record) && buf_append(number, record) &&
              (unit.length == 0 ||
               (buf_append(",\"", record) && buf_append(unit.data, record) && buf_append("\"", record)));
    buf_free(&unit);
    return finish_record(record, true, ok);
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
    if (!*end || !scan_lf(&p, &value.number.value) || p > end)
        return -1;
    if (*end == ',')
        io_parse_unit(&value, end + 1);
    return obj_set_text_zone_number_record(obj, &value.number) ? 1 : -1;
}

// ---- set_properties and set_c_properties ---------------------------------------------------

int io_write_properties(TextBuf* record, FigObject* obj, int container_flag, int short_codes)
{
    int32_t command = container_flag ? IO_CMD_SET_C_PROPERTIES : IO_CMD_SET_PROPERTIES;
    if (!start_record(record, obj, command, short_codes))
        return 0;
    // A container's own list lives in the container module, which has none
    // to give yet.
    char* text = nullptr;
    if (container_flag || !obj_get_params_text(obj, &text) || !text || !*text) {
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
    // A container's own list belongs to the container module, which has no
    // list to take yet: every set_c_properties record fails.
    if (opened < 1 || container_flag)
        return opened < 1 ? opened : -1;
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
    int result = io_unescape_string(text, &plain) && obj_set_params(plain, obj) == 1 ? 1 : -1;
    mem_free(text);
    mem_free(plain);
    return result;
}
