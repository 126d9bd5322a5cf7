// Creation records of fractions and fraction zones: their members follow
// as serials.
#include "formats/families/composite_io.h"
#include "formats/io_family_table.h"
#include "kernel/composite_constructors.h"
#include "kernel/dispatch.h"
#include "kernel/kinds/composite.h"

namespace {

// No parents, and -1 leaves the value count open because the number of member serials varies.
bool fraction_shape(int32_t kind, int32_t, const char*, CreationShape* out)
{
    *out = {0, -1};
    return kind == KIND_FRACTION || kind == KIND_FRACTION_ZONE;
}

// Creates the object without its members; their serials are left in the record for the
// link_members step, which is why the fields go unused here.
FigObject* fraction_construct(const CreationInput* in, RecordFields*)
{
    switch (in->kind) {
    case KIND_FRACTION: return obj_create_fraction(in->list);
    case KIND_FRACTION_ZONE: return obj_create_fraction_zone(in->list);
    default: return nullptr;
    }
}

}  // namespace

extern constexpr FormatFamilyOps fraction_format_ops = [] {
    FormatFamilyOps ops = {};
    ops.creation_shape = fraction_shape;
    ops.construct = fraction_construct;
    // Linking and writing come as a pair from the shared composite code, so the serials are read
    // back in the form in which they were written.
    ops.link_members = composite_io_link_members;
    ops.write_values = composite_io_write_values;
    ops.write_rules = composite_io_write_rules;
    return ops;
}();
