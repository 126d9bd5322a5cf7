// Creation records of fractions and fraction zones: their members follow
// as serials.
#include "formats/io_family_table.h"
#include "kernel/composite_constructors.h"
#include "kernel/dispatch.h"
#include "kernel/kinds/composite.h"

namespace {

bool fraction_shape(int32_t kind, int32_t, const char*, CreationShape* out)
{
    *out = {0, -1};
    return kind == KIND_FRACTION || kind == KIND_FRACTION_ZONE;
}

FigObject* fraction_construct(const CreationInput* in, RecordFields*)
{
    switch (in->kind) {
    case KIND_FRACTION: return obj_create_fraction(in->list);
    case KIND_FRACTION_ZONE: return obj_create_fraction_zone(in->list);
    default: return nullptr;
    }
}

bool fraction_link_members(FigureReadContext* context, FigObject* obj, RecordFields* f)
{
    return io_field_link_serials(context, obj, f, obj_link_member);
}

bool fraction_write_values(TextBuf* record, FigObject* obj)
{
    int32_t count = 0;
    FigObject** members = obj_get_members(obj, &count);
    return io_put_serials(record, members, count);
}

// Only a fraction nothing is built on and with no member yet can stand
// alone.
uint32_t fraction_write_rules(const FigObject* obj)
{
    return obj->parent_count == 0 && obj_get_dependent_count(obj) == 0 ? IO_WRITE_FREE : 0;
}

}  // namespace

extern constexpr FormatFamilyOps fraction_format_ops = [] {
    FormatFamilyOps ops = {};
    ops.creation_shape = fraction_shape;
    ops.construct = fraction_construct;
    ops.link_members = fraction_link_members;
    ops.write_values = fraction_write_values;
    ops.write_rules = fraction_write_rules;
    return ops;
}();
