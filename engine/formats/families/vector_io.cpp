// Creation records of vectors: through two points, as a sum, and built.
#include "formats/families/line_io.h"

#include "formats/io_family_table.h"
#include "kernel/constructors.h"

namespace {

// The shape is the parent count, then the count of plain values; vectors have no values, so the
// record text goes unread.
bool vector_shape(int32_t kind, int32_t subkind, const char*, CreationShape* out)
{
    switch (kind) {
    case KIND_VECTOR_2P: *out = {2, 0}; return true;
    case KIND_VECTOR_POINT_2V: *out = {3, 0}; return true;
    case KIND_BUILT_VECTOR:
        *out = {io_transform_parent_count(BLOCK_VECTOR, subkind), 0};
        // A parent count of 0 for the subkind refuses the record.
        return out->parents != 0;
    default: return false;
    }
}

// Parents are indexed without looking at in->count, so the counts must match those vector_shape
// gives for the same kind.
FigObject* vector_construct(const CreationInput* in, RecordFields*)
{
    FigObject** parents = in->parents;
    switch (in->kind) {
    case KIND_VECTOR_2P: return obj_create_vector2pts(in->list, parents[0], parents[1]);
    case KIND_VECTOR_POINT_2V: return obj_create_vector_sum(in->list, parents[0], parents[1], parents[2]);
    // The parent count varies with the subkind here, so it is passed along.
    case KIND_BUILT_VECTOR: return obj_create_built_vector(in->list, in->search, in->count, parents, in->subkind);
    default: return nullptr;
    }
}

}  // namespace

extern constexpr FormatFamilyOps vector_format_ops = [] {
    FormatFamilyOps ops = {};
    ops.creation_shape = vector_shape;
    ops.construct = vector_construct;
    // Vectors share the attribute writer and reader of lines.
    ops.write_attributes = line_io_write_attributes;
    ops.read_attribute = line_io_read_attribute;
    return ops;
}();
