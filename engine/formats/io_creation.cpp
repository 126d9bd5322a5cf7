// Creation records: the record that brings one object into being, written
// from the object's kind, parents and construction values, and read back
// through the kernel's find-or-create constructors.
//
// Record form: NAME(SERIAL[,PARENT...][,VALUE...]); where the parents are
// serials in the object's parent order. Which of the numbers are parents and
// how many values follow is fixed by the command (and the build subtype of
// built objects); a few commands take every number as a parent.
#include <cmath>
#include <cstring>
#include <initializer_list>

#include "formats/io_command_table.h"
#include "formats/io_figure.h"
#include "formats/io_number.h"
#include "formats/io_values.h"
#include "kernel/accessors.h"
#include "kernel/composite_constructors.h"
#include "kernel/constructors.h"
#include "kernel/container_access.h"
#include "kernel/dispatch.h"
#include "kernel/frame_constructors.h"
#include "kernel/graph.h"
#include "kernel/kind_table.h"
#include "kernel/kinds/circle.h"
#include "kernel/kinds/composite.h"
#include "kernel/kinds/conic.h"
#include "kernel/kinds/coordsys.h"
#include "kernel/kinds/grid.h"
#include "kernel/kinds/line.h"
#include "kernel/kinds/point.h"
#include "kernel/kinds/polygon.h"
#include "kernel/kinds/sequence.h"
#include "kernel/number_constructors.h"
#include "kernel/number_value.h"
#include "kernel/object.h"
#include "kernel/object_kinds.h"
#include "kernel/object_list.h"
#include "kernel/polygon_constructors.h"
#include "kernel/setters.h"
#include "kernel/util.h"
#include "objects/action_kind.h"
#include "objects/action_script.h"
#include "objects/expr_value.h"
#include "objects/expression_kind.h"
#include "objects/graph_kind.h"

namespace {

// ---- Writing ---------------------------------------------------------------------------------

bool put_text(TextBuf* record, const char* text)
{
    return buf_append(text, record) != 0;
}

bool put_int(TextBuf* record, int32_t value)
{
    char text[16];
    char* end = text + sizeof(text);
    char* p = end;
    *--p = '\0';
    uint32_t magnitude = value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
    do {
        *--p = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude);
    if (value < 0)
        *--p = '-';
    return put_text(record, p);
}

bool put_number(TextBuf* record, double value)
{
    char text[IO_NUMBER_TEXT_SIZE];
    return io_format_number(value, nullptr, text) && put_text(record, text);
}

// A separating comma, then the value.
bool put_int_value(TextBuf* record, int32_t value)
{
    return put_text(record, ",") && put_int(record, value);
}
bool put_number_value(TextBuf* record, double value)
{
    return put_text(record, ",") && put_number(record, value);
}
bool put_numbers(TextBuf* record, std::initializer_list<double> values)
{
    for (double value : values)
        if (!put_number_value(record, value))
            return false;
    return true;
}

// A quoted string value; escaped unless the command keeps it as written.
bool put_string_value(TextBuf* record, const char* text, bool escape)
{
    if (!put_text(record, ",\""))
        return false;
    if (escape) {
        char* escaped = nullptr;
        if (!io_escape_string(text ? text : "", &escaped))
            return false;
        bool ok = put_text(record, escaped);
        mem_free(escaped);
        if (!ok)
            return false;
    } else if (!put_text(record, text)) {
        return false;
    }
    return put_text(record, "\"");
}

// The value and, when it has one, the unit text of a number record.
bool put_number_record(TextBuf* record, const NumberValue& number)
{
    if (!put_number_value(record, number.value))
        return false;
    ExprValue value = expr_value_zero();
    value.number = number;
    TextBuf unit = {};
    bool ok = io_format_unit(&unit, &value) != 0;
    if (ok && unit.length > 0)
        ok = put_string_value(record, unit.data, false);
    buf_free(&unit);
    return ok;
}

// The values of an object's normal creation record, each behind a comma.
// The serials of members or tokens; false when one has none.
bool put_serials(TextBuf* record, FigObject* const* objects, int32_t count)
{
    for (int32_t i = 0; i < count; ++i)
        if (!objects[i] || objects[i]->text_number < 1 || !put_int_value(record, objects[i]->text_number))
            return false;
    return true;
}

// A point's position and a number's value once the object is up to date: a
// read leaves whatever depends on other objects to be computed on demand,
// and what is stored is stale until then.
const Vec2* current_position(FigObject* obj)
{
    obj_is_defined(obj);
    return obj_point_coords(obj);
}
const NumberValue* current_number(FigObject* obj)
{
    obj_is_defined(obj);
    return obj_number_value(obj);
}

bool put_values(TextBuf* record, FigObject* obj)
{
    void* data = obj_family_data(obj);
    switch (obj->kind) {
    case KIND_FREE_POINT: {
        const Vec2* p = obj_point_coords(obj);
        return p && put_numbers(record, {p->x, p->y});
    }
    case KIND_POINT_ON: {
        const Vec2* p = current_position(obj);
        const PointOnData* d = static_cast<const PointOnData*>(data);
        return p && put_numbers(record, {p->x, p->y, d->parameter});
    }
    case KIND_POINT_IN: {
        const Vec2* p = current_position(obj);
        const PointInData* d = static_cast<const PointInData*>(data);
        return p && put_numbers(record, {p->x, p->y, d->param_a, d->param_b});
    }
    case KIND_POINT_INTER: {
        const Vec2* p = current_position(obj);
        const InterPointData* d = static_cast<const InterPointData*>(data);
        return p && put_numbers(record, {p->x, p->y}) && put_int_value(record, d->index);
    }
    case KIND_LINE_VERTEX:
    case KIND_POLYGON_VERTEX:
    case KIND_ARC_VERTEX:
    case KIND_SECTOR_VERTEX:
        return put_int_value(record, static_cast<const VertexPointData*>(data)->index);
    case KIND_BUILT_POINT: {
        const BuiltPointData* d = static_cast<const BuiltPointData*>(data);
        return d->subtype != PT_MEASURE_TRANSFER_EX || put_int_value(record, d->reverse);
    }
    case KIND_LINE_POINT_DIR:
    case KIND_RAY_POINT_DIR: {
        const LineData* d = obj_line_geometry(obj);
        return put_numbers(record, {d->direction.x, d->direction.y});
    }
    case KIND_EDGE:
        return put_int_value(record, obj_line_geometry(obj)->edge_index);
    case KIND_AXIS:
        return put_number_value(record, obj_line_geometry(obj)->axis_index);
    case KIND_CIRCLE_RADIUS:
        return put_number_value(record, static_cast<const CircleData*>(data)->radius);
    case KIND_REGULAR_POLYGON: {
        int32_t step = 0, count = 0;
        return obj_polygon_regular_params(obj, &step, &count) && put_int_value(record, count) &&
               put_int_value(record, step);
    }
    case KIND_FRACTION:
    case KIND_FRACTION_ZONE:
    case KIND_GROUP: {
        int32_t count = 0;
        FigObject** members = obj_get_members(obj, &count);
        return put_serials(record, members, count);
    }
    case KIND_CONTAINER:
    case KIND_ATTACHED_CONTAINER: {
        Vec2 position = {0, 0};
        double width = 0, height = 0;
        if (!obj_get_container_position(obj, &position) || !obj_get_container_size(obj, &width, &height))
            return false;
        if (obj->kind == KIND_CONTAINER && !put_numbers(record, {position.x, position.y}))
            return false;
        FigObject** tokens = nullptr;
        int32_t count = 0;
        if (!put_numbers(record, {width, height}) || !obj_get_container_contents(obj, &tokens, &count))
            return false;
        bool ok = put_serials(record, tokens, count);
        mem_free(tokens);
        return ok;
    }
    case KIND_FREE_NUMBER:
        return put_number_record(record, static_cast<const FreeNumberData*>(data)->value);
    case KIND_SYMBOLIC_NUMBER:
        return put_string_value(record, static_cast<const SymbolicNumberData*>(data)->source, true);
    case KIND_EXPRESSION: {
        char* text = nullptr;
        if (!obj_get_expression_text(obj, &text))
            return false;
        // Mathematical signs go back to ASCII so that the text reads on any
        // machine; the parser takes both forms.
        bool ok = str_from_math_signs(&text, true) && put_string_value(record, text, true);
        mem_free(text);
        return ok;
    }
    case KIND_COORDSYS_1P:
    case KIND_COORDSYS_3P: {
        const CoordSystemData* d = obj_coordsystem_data(obj);
        return put_numbers(record,
                           {d->origin.x, d->origin.y, d->axis1.x, d->axis1.y, d->axis2.x, d->axis2.y});
    }
    case KIND_GRID: {
        // The values end with an empty field, so the record reads ",);".
        const GridData* d = obj_grid_data(obj);
        return put_numbers(record, {d->position.x, d->position.y, d->width, d->height}) &&
               put_text(record, ",");
    }
    case KIND_ACTION: {
        const ActionData* d = obj_action_data(obj);
        return put_string_value(record, d->script ? d->script : "", true);
    }
    case KIND_SEQUENCE: {
        // The text is escaped like every string: a quote or parenthesis in
        // it must not end the record for the reader.
        const SequenceData* d = obj_sequence_data(obj);
        return put_number_value(record, static_cast<double>(static_cast<uint32_t>(d->number))) &&
               put_numbers(record, {d->rect[0], d->rect[2], d->rect[1], d->rect[3]}) &&
               put_string_value(record, d->name, true);
    }
    default:
        return true;
    }
}

// The free record of an object whose parents are not written: its type (a
// command of the table) and values. False for a kind without one.
bool put_free_record(TextBuf* record, FigObject* obj, int short_codes)
{
    int32_t family = obj_family(obj);
    if (family == FAM_POINT) {
        const Vec2* p = current_position(obj);
        const char* name = io_command_name(KIND_FREE_POINT, 0, short_codes);
        return p && name && put_text(record, name) && put_text(record, "(") && put_int(record, obj->text_number) &&
               put_numbers(record, {p->x, p->y});
    }
    if (family == FAM_NUMBER && obj->kind != KIND_FREE_NUMBER) {
        const NumberValue* value = current_number(obj);
        const char* name = io_command_name(KIND_FREE_NUMBER, 0, short_codes);
        return value && name && put_text(record, name) && put_text(record, "(") &&
               put_int(record, obj->text_number) && put_number_record(record, *value);
    }
    switch (obj->kind) {
    case KIND_FREE_NUMBER:
    case KIND_EXPRESSION:
    case KIND_SEQUENCE: {
        const char* name = io_command_name(obj->kind, 0, short_codes);
        return name && put_text(record, name) && put_text(record, "(") && put_int(record, obj->text_number) &&
               put_values(record, obj);
    }
    default:
        return false;
    }
}

// ---- Reading ---------------------------------------------------------------------------------

// The numbers and the string of one record, read left to right.
struct Fields {
    const char* cursor; // the next field
    const char* close;  // the last ")" of the record
};

// The next field [*begin, *end): up to the next "," or the closing ")".
// False when nothing is left.
bool next_field(Fields* f, const char** begin, const char** end)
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

bool read_serial(Fields* f, int32_t* out)
{
    const char* begin;
    const char* end;
    if (!next_field(f, &begin, &end) || begin == end)
        return false;
    int32_t value = io_plain_digits(begin, end);
    if (value < 0 && !io_parse_int(begin, &value, nullptr))
        return false;
    if (value < 1)
        return false;
    *out = value;
    return true;
}

// A number holds no ",": it is read straight from the field's start, and
// only what follows it is walked to find the field's end.
bool read_number(Fields* f, double* out)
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

// A number rounded toward zero into the 32-bit range.
bool read_integer(Fields* f, int32_t* out)
{
    double value = 0;
    if (!read_number(f, &value) || std::isnan(value))
        return false;
    value = std::trunc(value);
    if (value > 2147483647.0)
        value = 2147483647.0;
    if (value < -2147483648.0)
        value = -2147483648.0;
    *out = static_cast<int32_t>(value);
    return true;
}

// The last value: a string cut by the string rule, unescaped unless the
// command keeps it as written. A new text in *out.
bool read_string(Fields* f, bool unescape, char** out)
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
    f->cursor = nullptr;
    if (!unescape) {
        *out = raw;
        return true;
    }
    int ok = io_unescape_string(raw, out);
    mem_free(raw);
    return ok && *out;
}

// Parents of a built object by its subtype: the count, -1 when every number
// of the record is a parent, 0 for a subtype that the family does not have.
int32_t built_parent_count(int32_t kind, int32_t subtype)
{
    int32_t block = 0, first = 0, last = 0;
    switch (kind) {
    case KIND_BUILT_POINT:
        if (subtype == PT_MIDDLE_SEGMENT)
            return 1;
        if (subtype == PT_MIDDLE_2P || subtype == PT_TWO_NUMBERS || subtype == PT_MEASURE_TRANSFER)
            return 2;
        if (subtype == PT_MEASURE_TRANSFER_EX)
            return 3;
        block = BLOCK_POINT;
        break;
    case KIND_BUILT_LINE:
        if (subtype == LN_PERP_BISECTOR_SEGMENT)
            return 1;
        if (subtype == LN_PERPENDICULAR || subtype == LN_PARALLEL || subtype == LN_PERP_BISECTOR_2P)
            return 2;
        if (subtype == LN_ANGLE_BISECTOR)
            return 3;
        block = BLOCK_LINE;
        break;
    case KIND_BUILT_VECTOR: block = BLOCK_VECTOR; break;
    case KIND_BUILT_CIRCLE:
        if (subtype == 29)
            return 3;
        if (subtype >= 30 && subtype <= 32)
            return 2;
        block = BLOCK_CIRCLE;
        break;
    case KIND_BUILT_ARC: block = BLOCK_ARC; break;
    case KIND_BUILT_POLYGON: block = BLOCK_POLYGON; break;
    case KIND_BUILT_CONIC: block = BLOCK_CONIC; break;
    case KIND_BUILT_NUMBER:
        first = 87;
        last = 112;
        if (subtype < first || subtype > last)
            return 0;
        if (subtype == 94 || subtype == 106 || subtype == 109)
            return 2;
        if (subtype == 99)
            return 3;
        if (subtype >= 103 && subtype <= 105)
            return -1;
        return 1;
    default: return 0;
    }
    int32_t step = subtype - block;
    if (step >= TRANSFORM_CENTRAL_SYMMETRY && step <= TRANSFORM_TRANSLATE_VECTOR)
        return 2;
    if (step >= TRANSFORM_TRANSLATE_2P && step <= TRANSFORM_DILATE)
        return 3;
    return 0;
}

// The number of parents of a command (-1: every number), and its value count.
struct Shape {
    int32_t parents;
    int32_t values;
};

bool creation_shape(int32_t type, int32_t subkind, const char* record, Shape* out)
{
    switch (type) {
    case KIND_FREE_POINT: *out = {0, 2}; return true;
    case KIND_POINT_ON: *out = {1, strstr(record, "undefined") ? 2 : 3}; return true;
    case KIND_POINT_IN: *out = {1, 4}; return true;
    case KIND_POINT_INTER: *out = {2, 3}; return true;
    case KIND_LINE_VERTEX:
    case KIND_POLYGON_VERTEX:
    case KIND_ARC_VERTEX:
    case KIND_SECTOR_VERTEX:
    case KIND_EDGE:
    case KIND_AXIS: *out = {1, 1}; return true;
    case KIND_LINE_POINT_DIR:
    case KIND_RAY_POINT_DIR: *out = {1, 2}; return true;
    case KIND_LINE_2P:
    case KIND_RAY_2P:
    case KIND_SEGMENT:
    case KIND_VECTOR_2P:
    case KIND_CIRCLE_POINT: *out = {2, 0}; return true;
    case KIND_VECTOR_POINT_2V:
    case KIND_CIRCLE_3P:
    case KIND_ARC_3P: *out = {3, 0}; return true;
    case KIND_CIRCLE_RADIUS: *out = {1, 1}; return true;
    case KIND_POLYGON: *out = {-1, 0}; return true;
    case KIND_REGULAR_POLYGON: *out = {2, 2}; return true;
    case KIND_CONIC_5P: *out = {5, 0}; return true;
    case KIND_ELLIPSE:
    case KIND_HYPERBOLA: *out = {3, 0}; return true;
    case KIND_PARABOLA: *out = {2, 0}; return true;
    case KIND_FREE_NUMBER: *out = {0, strchr(record, '"') ? 2 : 1}; return true;
    case KIND_SYMBOLIC_NUMBER:
    case KIND_EXPRESSION: *out = {0, 1}; return true;
    case KIND_GRAPH: *out = {-1, 0}; return true;
    case KIND_COORDSYS_1P: *out = {1, 6}; return true;
    case KIND_COORDSYS_3P: *out = {3, 6}; return true;
    case KIND_GRID: *out = {1, 4}; return true;
    case KIND_ACTION: *out = {1, 1}; return true;
    case KIND_SEQUENCE: *out = {0, 6}; return true;
    // Members and tokens follow as values; their count comes from the text.
    case KIND_FRACTION:
    case KIND_FRACTION_ZONE:
    case KIND_GROUP:
    case KIND_CONTAINER: *out = {0, -1}; return true;
    case KIND_ATTACHED_CONTAINER: *out = {1, -1}; return true;
    case KIND_BUILT_POINT:
    case KIND_BUILT_LINE:
    case KIND_BUILT_VECTOR:
    case KIND_BUILT_CIRCLE:
    case KIND_BUILT_ARC:
    case KIND_BUILT_POLYGON:
    case KIND_BUILT_CONIC:
    case KIND_BUILT_NUMBER: {
        int32_t parents = built_parent_count(type, subkind);
        if (parents == 0)
            return false;
        *out = {parents, type == KIND_BUILT_POINT && subkind == PT_MEASURE_TRANSFER_EX ? 1 : 0};
        return true;
    }
    default: return false;
    }
}

// Saves and restores the list's construction flag around one record.
struct ConstructionScope {
    ObjectList* list;
    int32_t saved;
    explicit ConstructionScope(ObjectList* l) : list(l), saved(l->constructing) { l->constructing = 1; }
    ~ConstructionScope() { list->constructing = saved; }
};

// Takes the object away again when this record made it (the list grew),
// and fails the record.
int refuse_new(ObjectList* list, FigObject* obj, int32_t count_before)
{
    if (list->count > count_before)
        obj_delete(list, &obj, nullptr, nullptr);
    return -1;
}

// Builds the object of a creation record from its parents and values.
// Null when the constructor gives nothing or a checking setter refuses.
FigObject* construct(ObjectList* list, int32_t type, int32_t subkind, FigObject** parents, int32_t count,
                     Fields* f)
{
    int search = obj_list_reuse_allowed(list) ? 1 : 0;
    FigObject* obj = nullptr;
    switch (type) {
    case KIND_FREE_POINT: {
        double x, y;
        return read_number(f, &x) && read_number(f, &y) ? obj_create_freepoint(list, x, y) : nullptr;
    }
    case KIND_POINT_ON: {
        double x, y, t = 0;
        bool placed_by_position = strstr(f->cursor ? f->cursor : "", "undefined") != nullptr;
        if (!read_number(f, &x) || !read_number(f, &y) || (!placed_by_position && !read_number(f, &t)))
            return nullptr;
        obj = obj_create_pointon(list, parents[0]);
        if (!obj)
            return nullptr;
        Vec2 position = {x, y};
        if (placed_by_position) {
            // Placing by position needs the carrier computed.
            obj_recompute(parents[0]);
            obj_point_on_from_position(obj, &position, 0);
        }
        else
            obj_point_on_set_parameter(obj, t);
        return obj;
    }
    case KIND_POINT_IN: {
        double x, y, u, v;
        if (!read_number(f, &x) || !read_number(f, &y) || !read_number(f, &u) || !read_number(f, &v))
            return nullptr;
        obj = obj_create_pointin(list, parents[0]);
        if (obj)
            obj_point_in_set_parameters(obj, u, v);
        return obj;
    }
    case KIND_POINT_INTER: {
        double x, y;
        int32_t index = -1;
        if (!read_number(f, &x) || !read_number(f, &y) || !read_integer(f, &index))
            return nullptr;
        if (index >= 0) {
            obj = obj_create_pointinter(list, parents[0], parents[1], nullptr);
            if (obj && obj->kind == KIND_POINT_INTER) {
                static_cast<InterPointData*>(obj_family_data(obj))->index = index;
                obj_mark_changed(obj);
            }
        }
        if (!obj) {
            Vec2 hint = {x, y};
            obj = obj_create_pointinter(list, parents[0], parents[1], &hint);
        }
        return obj;
    }
    case KIND_LINE_VERTEX:
    case KIND_POLYGON_VERTEX:
    case KIND_ARC_VERTEX:
    case KIND_SECTOR_VERTEX:
    case KIND_EDGE:
    case KIND_AXIS: {
        int32_t index = 0;
        if (!read_integer(f, &index))
            return nullptr;
        switch (type) {
        case KIND_LINE_VERTEX: return obj_create_vertex_line(list, parents[0], index);
        case KIND_POLYGON_VERTEX: return obj_create_vertex_polygon(list, parents[0], index);
        case KIND_ARC_VERTEX: return obj_create_vertex_circle(list, parents[0], index);
        case KIND_SECTOR_VERTEX: return obj_create_vertex_circlesector(list, parents[0], index);
        case KIND_EDGE: return obj_create_edge_polygon(list, parents[0], index);
        default: return obj_create_axis(list, parents[0], index);
        }
    }
    case KIND_LINE_POINT_DIR:
    case KIND_RAY_POINT_DIR: {
        double dx, dy;
        if (!read_number(f, &dx) || !read_number(f, &dy))
            return nullptr;
        obj = type == KIND_LINE_POINT_DIR ? obj_create_line1pt(list, parents[0]) : obj_create_ray1pt(list, parents[0]);
        if (obj) {
            Vec2 direction = {dx, dy};
            obj_set_line_direction(obj, &direction, 0);
        }
        return obj;
    }
    case KIND_LINE_2P: return obj_create_line2pts(list, parents[0], parents[1]);
    case KIND_RAY_2P: return obj_create_ray2pts(list, parents[0], parents[1]);
    case KIND_SEGMENT: return obj_create_segment(list, parents[0], parents[1]);
    case KIND_VECTOR_2P: return obj_create_vector2pts(list, parents[0], parents[1]);
    case KIND_CIRCLE_POINT: return obj_create_circle2pts(list, parents[0], parents[1]);
    case KIND_VECTOR_POINT_2V: return obj_create_vector_sum(list, parents[0], parents[1], parents[2]);
    case KIND_CIRCLE_3P: return obj_create_circle3pts(list, parents[0], parents[1], parents[2]);
    case KIND_ARC_3P: return obj_create_arccircle(list, parents[0], parents[1], parents[2]);
    case KIND_CIRCLE_RADIUS: {
        double r;
        if (!read_number(f, &r))
            return nullptr;
        obj = obj_create_circle1pt(list, parents[0]);
        if (obj)
            obj_set_circle_radius(obj, 0, r);
        return obj;
    }
    case KIND_FRACTION: return obj_create_fraction(list);
    case KIND_FRACTION_ZONE: return obj_create_fraction_zone(list);
    case KIND_GROUP: return obj_create_group(list);
    case KIND_CONTAINER:
    case KIND_ATTACHED_CONTAINER: {
        Vec2 position = {0, 0};
        double width, height;
        if ((type == KIND_CONTAINER && (!read_number(f, &position.x) || !read_number(f, &position.y))) ||
            !read_number(f, &width) || !read_number(f, &height))
            return nullptr;
        int32_t before = list->count;
        obj = type == KIND_CONTAINER ? obj_create_freecontainer(list) : obj_create_container_1pt(list, parents[0]);
        if (obj && ((type == KIND_CONTAINER && !obj_set_container_position(obj, &position)) ||
                    !obj_set_container_size(obj, width, height))) {
            refuse_new(list, obj, before);
            return nullptr;
        }
        return obj;
    }
    case KIND_POLYGON: return obj_create_polygon(list, count, parents);
    case KIND_REGULAR_POLYGON: {
        int32_t n = 0, k = 0;
        if (!read_integer(f, &n) || !read_integer(f, &k))
            return nullptr;
        return obj_create_regular_polygon(list, parents[0], parents[1], n, k);
    }
    case KIND_CONIC_5P: return obj_create_conic5pts(list, parents);
    case KIND_ELLIPSE: return obj_create_ellipse2fo1pt(list, parents[0], parents[1], parents[2]);
    case KIND_HYPERBOLA: return obj_create_hyperbola2fo1pt(list, parents[0], parents[1], parents[2]);
    case KIND_PARABOLA: return obj_create_parabolafopt(list, parents[0], parents[1]);
    case KIND_BUILT_POLYGON: return obj_create_built_polygon(list, search, count, parents, subkind);
    case KIND_BUILT_CONIC: return obj_create_built_conic(list, search, count, parents, subkind);
    case KIND_BUILT_POINT: {
        int32_t reverse = 0;
        if (subkind == PT_MEASURE_TRANSFER_EX && !read_integer(f, &reverse))
            return nullptr;
        return obj_create_built_point(list, search, count, parents, subkind, reverse);
    }
    case KIND_BUILT_LINE: return obj_create_built_line(list, search, count, parents, subkind);
    case KIND_BUILT_VECTOR: return obj_create_built_vector(list, search, count, parents, subkind);
    case KIND_BUILT_CIRCLE: return obj_create_built_circle(list, search, count, parents, subkind);
    case KIND_BUILT_ARC: return obj_create_built_arc(list, search, count, parents, subkind);
    case KIND_BUILT_NUMBER: return obj_create_built_number(list, search, count, parents, subkind);
    case KIND_FREE_NUMBER: {
        ExprValue value = expr_value_zero();
        if (!read_number(f, &value.number.value))
            return nullptr;
        if (f->cursor) {
            // The unit text stays as written.
            char* unit = nullptr;
            if (!read_string(f, false, &unit))
                return nullptr;
            io_parse_unit(&value, unit);
            mem_free(unit);
        }
        obj = obj_create_freenumber(list, 0);
        if (obj)
            obj_set_number_record(obj, &value.number);
        return obj;
    }
    case KIND_SYMBOLIC_NUMBER:
    case KIND_EXPRESSION: {
        char* text = nullptr;
        if (!read_string(f, true, &text))
            return nullptr;
        obj = type == KIND_SYMBOLIC_NUMBER ? obj_create_freesymbolicnumber(list, text)
                                           : obj_create_expression(list, text);
        mem_free(text);
        return obj;
    }
    case KIND_GRAPH:
        if (count < 3)
            return nullptr;
        return obj_create_graph(list, parents[0], parents[1], parents[2], count - 3,
                                count > 3 ? parents + 3 : nullptr);
    case KIND_COORDSYS_1P:
    case KIND_COORDSYS_3P: {
        double v[6];
        for (double& value : v)
            if (!read_number(f, &value))
                return nullptr;
        int32_t before = list->count;
        obj = type == KIND_COORDSYS_1P ? obj_create_coordsystem_1pt(list, parents[0])
                                       : obj_create_coordsystem_3pts(list, parents[0], parents[1], parents[2]);
        if (!obj)
            return nullptr;
        Vec2 origin = {v[0], v[1]}, axis1 = {v[2], v[3]}, axis2 = {v[4], v[5]};
        obj_set_coordsystem_origin_data(obj, &origin);
        if (!obj_set_coordsystem_axes_data(obj, &axis1, &axis2)) {
            refuse_new(list, obj, before);
            return nullptr;
        }
        obj_mark_changed(obj);
        return obj;
    }
    case KIND_GRID: {
        double x, y, w, h;
        if (!read_number(f, &x) || !read_number(f, &y) || !read_number(f, &w) || !read_number(f, &h))
            return nullptr;
        int32_t before = list->count;
        obj = obj_create_grid(list, parents[0]);
        if (!obj)
            return nullptr;
        Vec2 position = {x, y};
        obj_set_grid_position(obj, &position);
        // Zero both ways is the unbounded grid, which a clamp would shrink
        // to one square.
        int at_least_one = w == 0 && h == 0 ? 0 : 1;
        if (!obj_set_grid_size(obj, w, h, at_least_one)) {
            refuse_new(list, obj, before);
            return nullptr;
        }
        return obj;
    }
    case KIND_ACTION: {
        char* script = nullptr;
        if (!read_string(f, true, &script))
            return nullptr;
        int32_t before = list->count;
        obj = obj_create_action(list, parents[0]);
        if (obj && !act_set_action_script(obj, script)) {
            refuse_new(list, obj, before);
            obj = nullptr;
        }
        mem_free(script);
        return obj;
    }
    case KIND_SEQUENCE: {
        double number, v[4];
        if (!read_number(f, &number))
            return nullptr;
        for (double& value : v)
            if (!read_number(f, &value))
                return nullptr;
        char* text = nullptr;
        if (!read_string(f, true, &text))
            return nullptr;
        // The number is an unsigned 32-bit value; kept bit for bit.
        int32_t id = 0;
        if (number >= 0 && number <= 4294967295.0)
            id = static_cast<int32_t>(static_cast<uint32_t>(number));
        obj = obj_create_sequence(list, id, text, v[0], v[1], v[2], v[3]);
        mem_free(text);
        return obj;
    }
    default: return nullptr;
    }
}

// The members of a fraction or group, or the tokens of a container, named
// by the serials that end the record. False when one is not a serial or
// cannot be found or linked; true for every other kind.
bool link_members(FigureReadContext* context, FigObject* obj, Fields* f)
{
    bool container = obj->kind == KIND_CONTAINER || obj->kind == KIND_ATTACHED_CONTAINER;
    if (!container && obj->kind != KIND_FRACTION && obj->kind != KIND_FRACTION_ZONE && obj->kind != KIND_GROUP)
        return true;
    const char* begin;
    const char* end;
    while (next_field(f, &begin, &end)) {
        int32_t serial = 0;
        if (begin == end || !io_parse_int(begin, &serial, nullptr) || serial < 1)
            return false;
        FigObject* member = io_resolve_serial(&context->cache, context->list, serial);
        if (!member || member == obj || !(container ? obj_container_add(obj, member) : obj_link_member(obj, member)))
            return false;
    }
    return true;
}

}  // namespace

int io_write_creation(TextBuf* record, FigObject* obj, int free_flag, int short_codes)
{
    if (!record || !buf_set(record, "") || !obj || obj->text_number < 1)
        return 0;
    if (free_flag) {
        if (!put_free_record(record, obj, short_codes)) {
            buf_set(record, "");
            return 0;
        }
        return put_text(record, ");") ? 1 : 0;
    }
    const char* name = io_command_name(obj->kind, obj_get_build_subtype(obj), short_codes);
    if (!name || !put_text(record, name) || !put_text(record, "(") || !put_int(record, obj->text_number))
        return buf_set(record, ""), 0;
    for (int32_t i = 0; i < obj->parent_count; ++i) {
        FigObject* parent = obj->parents[i];
        if (!parent || parent->text_number < 1 || !put_int_value(record, parent->text_number))
            return buf_set(record, ""), 0;
    }
    if (!put_values(record, obj) || !put_text(record, ");"))
        return buf_set(record, ""), 0;
    return 1;
}

RecordCommand io_record_command(const char* record)
{
    RecordCommand command = {-1, -1, 0, nullptr};
    const char* open = record ? strchr(record, '(') : nullptr;
    if (!open)
        return command;
    command.open = open;
    size_t name_length = static_cast<size_t>(open - record);
    while (name_length > 0 && record[name_length - 1] == ' ')
        --name_length;
    command.blanks = record + name_length != open;
    // No command's name is this long.
    if (name_length == 0 || name_length >= 64)
        return command;
    if (!io_command_lookup_span(record, name_length, &command.type, &command.subkind))
        command.type = command.subkind = -1;
    return command;
}

int io_read_creation(FigureReadContext* context, const char* record, FigObject** out_object)
{
    if (out_object)
        *out_object = nullptr;
    if (!context || !context->list || !record)
        return -1;
    RecordCommand command =
        context->command_record == record ? context->command : io_record_command(record);
    const char* open = command.open;
    if (!open)
        return 0;
    int32_t type = command.type, subkind = command.subkind;
    if (type < 0 || type >= IO_CMD_SET_ATTRIBUTES)
        return 0;

    ObjectList* list = context->list;
    ConstructionScope scope(list);
    const char* close = strrchr(record, ')');
    if (!close || close < open)
        return -1;
    Shape shape;
    if (!creation_shape(type, subkind, record, &shape))
        return -1;
    Fields f = {open + 1, close};
    int32_t serial = 0;
    if (!read_serial(&f, &serial))
        return -1;
    int32_t parent_count = shape.parents;
    if (parent_count < 0) {
        // Every number after the serial is a parent.
        int32_t commas = 0;
        for (const char* p = open + 1; p < close; ++p)
            commas += *p == ',';
        parent_count = commas;
    }
    FigObject* fixed[8];
    FigObject** parents = fixed;
    if (parent_count > 8) {
        // Counts come from the text: a huge one fails on the first missing
        // serial, not on the allocation.
        if (parent_count > list->count)
            return -1;
        parents = static_cast<FigObject**>(mem_alloc_zeroed(sizeof(FigObject*) * static_cast<size_t>(parent_count)));
        if (!parents)
            return -1;
    }
    int result = -1;
    for (int32_t i = 0; i < parent_count; ++i) {
        int32_t parent_serial = 0;
        if (!read_serial(&f, &parent_serial) ||
            !(parents[i] = io_resolve_serial(&context->cache, list, parent_serial)))
            goto done;
    }
    if (FigObject* obj = construct(list, type, subkind, parents, parent_count, &f)) {
        if (!link_members(context, obj, &f)) {
            obj_delete(list, &obj, nullptr, nullptr);
            goto done;
        }
        obj->text_number = serial;
        if (out_object)
            *out_object = obj;
        result = 1;
    }
done:
    if (parents != fixed)
        mem_free(parents);
    return result;
}
