// Creation records of groups: their members follow as serials.
#include "formats/families/composite_io.h"
#include "formats/io_family_table.h"
#include "kernel/composite_constructors.h"
#include "kernel/dispatch.h"
#include "kernel/kinds/composite.h"

namespace {

// out is filled before the kind is tested, so a false return still leaves a shape there. The -1
// sits where other kinds give a fixed number of values.
bool group_shape(int32_t kind, int32_t, const char*, CreationShape* out)
{
    *out = {0, -1};
    return kind == KIND_GROUP;
}

// Creates the group from the list alone; the member serials are left unread for the link_members
// step.
FigObject* group_construct(const CreationInput* in, RecordFields*)
{
    return in->kind == KIND_GROUP ? obj_create_group(in->list) : nullptr;
}

}  // namespace

extern constexpr FormatFamilyOps group_format_ops = [] {
    FormatFamilyOps ops = {};
    ops.creation_shape = group_shape;
    ops.construct = group_construct;
    ops.link_members = composite_io_link_members;
    ops.write_values = composite_io_write_values;
    ops.write_rules = composite_io_write_rules;
    return ops;
}();
