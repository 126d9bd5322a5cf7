// Creation records of sliders: corner, size, range and value with its
// unit, then the snapping flag and step count as attributes.
#include <cstring>

#include "formats/io_family_table.h"
#include "formats/io_values.h"
#include "kernel/object_list.h"
#include "kernel/util.h"
#include "objects/expr_value.h"
#include "objects/slider_kind.h"

namespace {

bool slider_shape(int32_t kind, int32_t, const char* record, CreationShape* out)
{
    if (kind != KIND_SLIDER)
        return false;
    *out = {0, std::strchr(record, '"') ? 8 : 7};
    return true;
}

// The range and value are stored as the record gives them, the value last
// so that it is clamped and snapped into the range it belongs to.
FigObject* slider_construct(const CreationInput* in, RecordFields* f)
{
    if (in->kind != KIND_SLIDER)
        return nullptr;
    Vec2 corner{};
    double width = 0, height = 0, minimum = 0, maximum = 0;
    ExprValue value = expr_value_zero();
    if (!io_field_number(f, &corner.x) || !io_field_number(f, &corner.y) || !io_field_number(f, &width) ||
        !io_field_number(f, &height) || !io_field_number(f, &minimum) || !io_field_number(f, &maximum) ||
        !io_field_number(f, &value.number.value))
        return nullptr;
    if (f->cursor) {
        // The unit text stays as written.
        char* unit = nullptr;
        if (!io_field_string(f, false, &unit))
            return nullptr;
        io_parse_unit(&value, unit);
        mem_free(unit);
    }
    ObjectList* list = in->list;
    int32_t before = list->count;
    FigObject* obj = obj_create_freeslider(list);
    if (obj && (!obj_set_slider_position(obj, &corner) || !obj_set_slider_size(obj, width, height) ||
                !obj_set_slider_range(obj, minimum, maximum) || !obj_set_slider_constraint(obj, 0) ||
                !slider_set_number(obj, &value.number)))
        return io_refuse_new(list, obj, before);
    return obj;
}

bool slider_write_values(TextBuf* record, FigObject* obj)
{
    const SliderData* d = obj_slider_data(obj);
    return d && io_put_numbers(record, {d->x, d->y, d->width, d->height, d->minimum, d->maximum}) &&
           io_put_number_record(record, d->value);
}

uint32_t slider_write_rules(const FigObject*)
{
    return IO_WRITE_FREE;
}

void slider_write_attributes(AttributeWriter& w, FigObject* obj)
{
    const SliderData* d = obj_slider_data(obj);
    io_attr_put_int(w, ATTR_SLIDERCONSTRAINT, d->stepped);
    io_attr_put_int(w, ATTR_SLIDERNTICKS, d->steps);
}

// A value that does not read leaves the slider as it is.
bool slider_read_attribute(AttributeReader& r, int32_t code, const char* value)
{
    int32_t n = 0;
    if ((code != ATTR_SLIDERCONSTRAINT && code != ATTR_SLIDERNTICKS) || !io_attr_scan_d(&value, &n))
        return true;
    if (code == ATTR_SLIDERCONSTRAINT)
        obj_set_slider_constraint(r.obj, n);
    else
        obj_set_slider_tick_count(r.obj, n);
    return true;
}

void slider_offset(FigObject* obj, double dx, double dy)
{
    const SliderData* d = obj_slider_data(obj);
    const Vec2 corner = {d->x + dx, d->y + dy};
    obj_set_slider_position(obj, &corner);
}

}  // namespace

extern constexpr FormatFamilyOps slider_format_ops = [] {
    FormatFamilyOps ops = {};
    ops.creation_shape = slider_shape;
    ops.construct = slider_construct;
    ops.write_values = slider_write_values;
    ops.write_rules = slider_write_rules;
    ops.write_attributes = slider_write_attributes;
    ops.read_attribute = slider_read_attribute;
    ops.offset = slider_offset;
    return ops;
}();
