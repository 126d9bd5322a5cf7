// Creation records of polygons: by their vertices, regular, and built.
#include "formats/io_family_table.h"
#include "kernel/kinds/polygon.h"
#include "kernel/polygon_constructors.h"

namespace {

// The -1 lets a polygon take every number of its record as a vertex. A regular polygon has two
// parents and two integers, and a built one is refused when its subtype has no known parent count.
bool polygon_shape(int32_t kind, int32_t subkind, const char*, CreationShape* out)
{
    switch (kind) {
    case KIND_POLYGON: *out = {-1, 0}; return true;
    case KIND_REGULAR_POLYGON: *out = {2, 2}; return true;
    case KIND_BUILT_POLYGON:
        *out = {io_transform_parent_count(BLOCK_POLYGON, subkind), 0};
        return out->parents != 0;
    default: return false;
    }
}

// The two integers of a regular polygon are read before anything is created, so a bad one leaves
// the list untouched.
FigObject* polygon_construct(const CreationInput* in, RecordFields* f)
{
    switch (in->kind) {
    case KIND_POLYGON: return obj_create_polygon(in->list, in->count, in->parents);
    case KIND_REGULAR_POLYGON: {
        int32_t n = 0, k = 0;
        if (!io_field_integer(f, &n) || !io_field_integer(f, &k))
            return nullptr;
        return obj_create_regular_polygon(in->list, in->parents[0], in->parents[1], n, k);
    }
    case KIND_BUILT_POLYGON:
        return obj_create_built_polygon(in->list, in->search, in->count, in->parents, in->subkind);
    default: return nullptr;
    }
}

bool polygon_write_values(TextBuf* record, FigObject* obj)
{
    if (obj->kind != KIND_REGULAR_POLYGON)
        return true;
    int32_t step = 0, count = 0;
    // The getter gives the step first, but the record holds the count first: count 5 and step 2
    // are written as 5, 2 and read back as n = 5, k = 2.
    return obj_get_regular_polygon_params(obj, &step, &count) && io_put_int_value(record, count) &&
           io_put_int_value(record, step);
}

}  // namespace

extern constexpr FormatFamilyOps polygon_format_ops = [] {
    FormatFamilyOps ops = {};
    ops.creation_shape = polygon_shape;
    ops.construct = polygon_construct;
    ops.write_values = polygon_write_values;
    return ops;
}();
