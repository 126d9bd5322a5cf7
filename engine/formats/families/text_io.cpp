// Creation records of texts: a box and its markup for free texts, notes,
// zones, question answers and fraction texts; the labelled objects, the
// glue values and the box for labels; the table and cell for cell texts;
// the axis, grid and role for axis texts. A zone's floors, numeric mode and
// decimals travel as attributes.
#include <cmath>
#include <cstring>

#include "formats/io_family_table.h"
#include "kernel/accessors.h"
#include "kernel/graph.h"
#include "kernel/kind_table.h"
#include "kernel/object_list.h"
#include "kernel/setters.h"
#include "kernel/util.h"
#include "objects/axis_text_kind.h"
#include "objects/glue_kind.h"
#include "objects/text_kind.h"

namespace {

// A label record holds its parameter and thumb flag from this build on.
constexpr int32_t kGlueFullBuild = 240;
constexpr int32_t kGlueValues = 8;
constexpr int32_t kGlueOldValues = 6;

int32_t commas_before_quote(const char* record)
{
    const char* open = std::strchr(record, '(');
    const char* quote = std::strchr(record, '"');
    int32_t commas = 0;
    for (const char* p = open; p && *p && p != quote; ++p)
        commas += *p == ',';
    return commas;
}

bool text_shape(int32_t kind, int32_t, const char* record, CreationShape* out)
{
    switch (kind) {
    case KIND_FREE_TEXT: case KIND_TEXT_NOTE: case KIND_ANSWER_TEXT: case KIND_FRACTION_TEXT:
        *out = {0, 5};
        return true;
    case KIND_TEXT_ZONE: {
        const int32_t values = commas_before_quote(record);
        if (values != 5 && values != 6)
            return false;
        *out = {0, values};
        return true;
    }
    case KIND_LABEL: {
        const int32_t values = out->build < kGlueFullBuild ? kGlueOldValues : kGlueValues;
        const int32_t parents = commas_before_quote(record) - values;
        if (parents < 1)
            return false;
        *out = {parents, values, out->build};
        return true;
    }
    case KIND_CELL_TEXT: *out = {1, 2}; return true;
    case KIND_AXIS_TEXT: *out = {2, 6}; return true;
    default: return false;
    }
}

FigObject* create_for(const CreationInput* in, int32_t role)
{
    switch (in->kind) {
    case KIND_FREE_TEXT: return obj_create_freetext(in->list);
    case KIND_TEXT_NOTE: return obj_create_freetext_note(in->list);
    case KIND_TEXT_ZONE: return obj_create_freetext_zone(in->list);
    case KIND_ANSWER_TEXT: return obj_create_dynamicmcq_text(in->list);
    case KIND_FRACTION_TEXT: return obj_create_fractionbar(in->list);
    case KIND_LABEL: return obj_create_gluetext(in->list, in->count, in->parents);
    case KIND_AXIS_TEXT: return obj_create_axistext(in->list, in->parents[0], in->parents[1], role);
    default: return nullptr;
    }
}

// The box, its markup and, for a label, its glue values, stored on the new
// text; false when a value is refused.
struct BoxRecord {
    Vec2 position;
    double width, height;
    double zone_value;
    bool has_zone_value;
    int32_t attached, on_thumb;
    double parameter;
    bool full_label;  // a label record of 8 values
    char* markup;
};

bool read_box(RecordFields* f, BoxRecord* r)
{
    return io_field_number(f, &r->position.x) && io_field_number(f, &r->position.y) &&
           io_field_number(f, &r->width) && io_field_number(f, &r->height);
}

// The anchor of an attached full label record at its parameter, when
// every parent is defined.
bool record_anchor(FigObject* label, const BoxRecord& r, Vec2* anchor)
{
    if (!r.attached || !r.full_label)
        return false;
    for (int32_t i = 0; i < label->parent_count; ++i)
        if (!obj_is_defined(label->parents[i]))
            return false;
    return glue_anchor_at(label, r.parameter, anchor, nullptr) == 1;
}

// A label record gives its box centre from the anchor; the box is stored
// where the record puts it, whatever a move would make of it.
bool apply_label(FigObject* obj, GlueTextData* g, const BoxRecord& r)
{
    if (r.attached && r.full_label)
        g->on_thumb = r.on_thumb;
    Vec2 anchor{};
    const bool anchored = record_anchor(obj, r, &anchor);
    const Vec2 at = anchored ? Vec2{r.position.x + anchor.x - 0.5 * r.width, r.position.y + anchor.y - 0.5 * r.height}
                             : r.position;
    if (!obj_set_text_position(obj, &at) || !obj_set_text_size(obj, r.width, r.height) ||
        !obj_set_text_content(obj, r.markup))
        return false;
    g->text.x = at.x;
    g->text.y = at.y;
    g->detached = r.attached ? 0 : 1;
    if (anchored) {
        g->parameter = r.parameter;
        g->offset_x = at.x - anchor.x;
        g->offset_y = at.y - anchor.y;
    } else if (r.attached && r.full_label) {
        // An anchor that cannot be found leaves the label undefined until
        // its parameter fits its object again.
        g->parameter = r.parameter;
    }
    return true;
}

bool apply_box(FigObject* obj, const BoxRecord& r)
{
    if (GlueTextData* g = obj_glue_data(obj))
        return apply_label(obj, g, r);
    if (!obj_set_text_position(obj, &r.position) || !obj_set_text_size(obj, r.width, r.height) ||
        !obj_set_text_content(obj, r.markup))
        return false;
    if (r.has_zone_value) {
        NumberValue value{};
        value.value = r.zone_value;
        return obj_set_text_zone_number_record(obj, &value) != 0;
    }
    return true;
}

FigObject* construct_cell(const CreationInput* in, RecordFields* f)
{
    int32_t row = 0, column = 0;
    if (!io_field_integer(f, &row) || !io_field_integer(f, &column))
        return nullptr;
    return obj_create_celltext(in->list, in->parents[0], row, column);
}

FigObject* text_construct(const CreationInput* in, RecordFields* f)
{
    if (in->kind == KIND_CELL_TEXT)
        return construct_cell(in, f);
    BoxRecord r{};
    double role = -1;
    if (!read_box(f, &r))
        return nullptr;
    if (in->kind == KIND_TEXT_ZONE && f->cursor && *f->cursor != '"' && *f->cursor != ' ') {
        if (!io_field_number(f, &r.zone_value))
            return nullptr;
        r.has_zone_value = true;
    }
    r.full_label = in->kind == KIND_LABEL && in->build >= kGlueFullBuild;
    if (in->kind == KIND_LABEL && !io_field_integer(f, &r.attached))
        return nullptr;
    if (r.full_label && (!io_field_number(f, &r.parameter) || !std::isfinite(r.parameter) ||
                         !io_field_integer(f, &r.on_thumb)))
        return nullptr;
    if (in->kind == KIND_AXIS_TEXT && (!io_field_number(f, &role) || !std::isfinite(role)))
        return nullptr;
    if (!io_field_string(f, true, &r.markup))
        return nullptr;
    ObjectList* list = in->list;
    const int32_t before = list->count;
    FigObject* obj = create_for(in, role < -1e9 || role > 1e9 ? -1 : static_cast<int32_t>(role));
    if (obj && !apply_box(obj, r))
        obj = io_refuse_new(list, obj, before);
    mem_free(r.markup);
    return obj;
}

bool put_box(TextBuf* record, FigObject* obj)
{
    const TextData* t = obj_text_data(obj);
    return t && io_put_numbers(record, {t->x, t->y, t->width, t->height});
}

bool put_markup(TextBuf* record, FigObject* obj)
{
    const char* markup = obj_peek_text_content(obj);
    return io_put_string_value(record, markup ? markup : "", true);
}

// An attached label gives its box centre from its anchor, when the anchor
// can be found; any other label its box corner.
bool put_label_box(TextBuf* record, FigObject* obj, const GlueTextData* g)
{
    const TextData& t = g->text;
    const bool attached = txt_is_fixed(obj) != 0;
    Vec2 anchor{};
    Vec2 at{t.x, t.y};
    if (attached && glue_anchor_at(obj, g->parameter, &anchor, nullptr))
        at = Vec2{t.x + t.width * 0.5 - anchor.x, t.y + t.height * 0.5 - anchor.y};
    return io_put_numbers(record, {at.x, at.y, t.width, t.height}) && io_put_int_value(record, attached ? 1 : 0) &&
           io_put_number_value(record, attached ? g->parameter : 0) && io_put_int_value(record, g->on_thumb);
}

bool text_write_values(TextBuf* record, FigObject* obj)
{
    if (const CellTextData* c = obj_cell_text_data(obj))
        return io_put_int_value(record, c->row) && io_put_int_value(record, c->column);
    if (const GlueTextData* g = obj_glue_data(obj)) {
        if (!put_label_box(record, obj, g))
            return false;
    } else if (!put_box(record, obj)) {
        return false;
    }
    // The stored role: an axis text that cannot be placed now keeps it too.
    if (obj_is_axis_text(obj) && !io_put_int_value(record, axis_text_role(obj)))
        return false;
    return put_markup(record, obj);
}

// A label whose objects stay out is written as a free text at its place.
bool text_write_free(TextBuf* record, FigObject* obj, int short_codes)
{
    if (obj_is_label(obj))
        return io_put_free_start(record, obj, KIND_FREE_TEXT, short_codes) && put_box(record, obj) &&
               put_markup(record, obj);
    return io_put_free_start(record, obj, obj->kind, short_codes) && text_write_values(record, obj);
}

uint32_t text_write_rules(const FigObject* obj)
{
    if (obj_is_label(obj))
        return IO_WRITE_FREE | IO_WRITE_FREE_WITHOUT_PARENT;
    return obj->parent_count == 0 ? IO_WRITE_FREE : 0;
}

void text_offset(FigObject* obj, double dx, double dy)
{
    Vec2 at{};
    if (!obj_is_cell_text(obj) && obj_get_text_position(obj, &at)) {
        at.x += dx;
        at.y += dy;
        obj_set_text_position(obj, &at);
    }
}

// A text of a macro instance is made by its record without a box or a
// content of its own: both follow as attributes.
void write_instance_text(AttributeWriter& w, FigObject* obj)
{
    Vec2 at = {};
    double size[2] = {0, 0};
    char* content = nullptr;
    if (obj_get_text_position(obj, &at)) {
        const double xy[2] = {at.x, at.y};
        io_attr_put_numbers(w, ATTR_MACROTEXTPOS, xy, 2, nullptr);
    }
    if (obj_get_text_size(obj, &size[0], &size[1]))
        io_attr_put_numbers(w, ATTR_MACROTEXTSIZE, size, 2, nullptr);
    if (obj_get_text_content(obj, &content) && content && *content)
        io_attr_put_escaped(w, ATTR_MACROTEXTDEFINITION, content);
    mem_free(content);
}

bool read_instance_text(AttributeReader& r, int32_t code, const char* value)
{
    double a = 0, b = 0;
    switch (code) {
    case ATTR_MACROTEXTPOS:
        if (io_attr_scan_pair(value, &a, &b)) {
            const Vec2 at = {a, b};
            obj_set_text_position(r.obj, &at);
        }
        return true;
    case ATTR_MACROTEXTSIZE:
        if (io_attr_scan_pair(value, &a, &b))
            obj_set_text_size(r.obj, a, b);
        return true;
    case ATTR_MACROTEXTDEFINITION:
        return io_attr_with_unescaped(value, [&r](const char* text) { return obj_set_text_content(r.obj, text) == 1; });
    default: return true;
    }
}

void text_write_attributes(AttributeWriter& w, FigObject* obj)
{
    if (obj->kind == KIND_MACRO_TEXT) {
        write_instance_text(w, obj);
        return;
    }
    const ZoneTextData* z = obj_zone_data(obj);
    if (!z)
        return;
    const double floors[2] = {z->text.min_width, z->text.min_height};
    io_attr_put_numbers(w, ATTR_TEXTZONEMINSIZE, floors, 2, nullptr);
    if (z->numeric_mode)
        io_attr_put(w, ATTR_TEXTZONENUMERIC, "1");
    if (z->value.decimals >= 0)
        io_attr_put_int(w, ATTR_NUMBERDECIMALS, z->value.decimals);
}

bool text_read_attribute(AttributeReader& r, int32_t code, const char* value)
{
    if (r.obj->kind == KIND_MACRO_TEXT)
        return read_instance_text(r, code, value);
    ZoneTextData* z = obj_zone_data(r.obj);
    if (!z)
        return true;
    double a = 0, b = 0;
    int32_t n = 0;
    switch (code) {
    case ATTR_TEXTZONEMINSIZE:
        if (io_attr_scan_pair(value, &a, &b))
            obj_set_text_box_size(r.obj, a, b);
        return true;
    case ATTR_TEXTZONENUMERIC:
        if (io_attr_read_int_any_base(value, &n))
            obj_set_text_zone_numeric(r.obj, n != 0);
        return true;
    case ATTR_NUMBERDECIMALS:
        if (io_attr_read_int(value, &n)) {
            z->value.decimals = n < 0 ? 0 : n > 7 ? 7 : n;
            obj_mark_changed(r.obj);
        }
        return true;
    default: return true;
    }
}

}  // namespace

extern constexpr FormatFamilyOps text_format_ops = [] {
    FormatFamilyOps ops = {};
    ops.creation_shape = text_shape;
    ops.construct = text_construct;
    ops.write_values = text_write_values;
    ops.write_free = text_write_free;
    ops.write_rules = text_write_rules;
    ops.offset = text_offset;
    ops.write_attributes = text_write_attributes;
    ops.read_attribute = text_read_attribute;
    return ops;
}();
