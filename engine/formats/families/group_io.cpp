// Creation records of groups: their members follow as serials.
#include "formats/io_family_table.h"
#include "kernel/composite_constructors.h"
#include "kernel/dispatch.h"
#include "kernel/kinds/composite.h"

namespace {

bool group_shape(int32_t kind, int32_t, const char*, CreationShape* out)
{
    *out = {0, -1};
    return kind == KIND_GROUP;
}

FigObject* group_construct(const CreationInput* in, RecordFields*)
{
    return in->kind == KIND_GROUP ? obj_create_group(in->list) : nullptr;
}

bool group_link_members(FigureReadContext* context, FigObject* obj, RecordFields* f)
{
    return io_field_link_serials(context, obj, f, obj_link_member);
}

bool group_write_values(TextBuf* record, FigObject* obj)
{
    int32_t count = 0;
    FigObject** members = obj_get_members(obj, &count);
    return io_put_serials(record, members, count);
}

// Only a group nothing is built on and with no member yet can stand alone.
uint32_t group_write_rules(const FigObject* obj)
{
    return obj->parent_count == 0 && obj_get_dependent_count(obj) == 0 ? IO_WRITE_FREE : 0;
}

}  // namespace

extern constexpr FormatFamilyOps group_format_ops = [] {
    FormatFamilyOps ops = {};
    ops.creation_shape = group_shape;
    ops.construct = group_construct;
    ops.link_members = group_link_members;
    ops.write_values = group_write_values;
    ops.write_rules = group_write_rules;
    return ops;
}();
