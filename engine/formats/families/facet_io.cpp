// Creation records of facets: the solid or net, then the face index.
#include "formats/io_family_table.h"
#include "kernel/kinds/facet.h"

namespace {

// The one parent is the solid or net and the one value is the face index.
bool facet_shape(int32_t kind, int32_t, const char*, CreationShape* out)
{
    *out = {1, 1};
    return kind == KIND_POLYHEDRON_FACET || kind == KIND_NET_FACET;
}

FigObject* facet_construct(const CreationInput* in, RecordFields* f)
{
    int32_t index = 0;
    // A negative index is refused before a facet is created.
    if (!io_field_integer(f, &index) || index < 0)
        return nullptr;
    // Every kind other than the solid's facet ends up as a net facet, so this relies on
    // facet_shape admitting just those two.
    return in->kind == KIND_POLYHEDRON_FACET ? obj_create_facet_polyhedron(in->list, in->parents[0], index)
                                             : obj_create_facet_net(in->list, in->parents[0], index);
}

bool facet_write_values(TextBuf* record, FigObject* obj)
{
    const int32_t index = obj_facet_index(obj);
    // Refuses to write a negative index, which facet_construct would not read back.
    return index >= 0 && io_put_int_value(record, index);
}

}  // namespace

extern constexpr FormatFamilyOps facet_format_ops = [] {
    FormatFamilyOps ops = {};
    ops.creation_shape = facet_shape;
    ops.construct = facet_construct;
    ops.write_values = facet_write_values;
    return ops;
}();
