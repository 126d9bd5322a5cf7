// Creation records of loci and their images.
#include "formats/io_family_table.h"
#include "kernel/kinds/locus.h"

namespace {

// A locus names two parents and no values. An image takes its parent count from the
// transformation's subtype, and a count of 0 refuses the record.
bool locus_shape(int32_t kind, int32_t subkind, const char*, CreationShape* out)
{
    switch (kind) {
    case KIND_LOCUS: *out = {2, 0}; return true;
    case KIND_BUILT_LOCUS:
        *out = {io_transform_parent_count(BLOCK_LOCUS, subkind), 0};
        return out->parents != 0;
    default: return false;
    }
}

// Neither shape has values, so the record fields go unused. parents[0] and parents[1] rely on the
// two parents that locus_shape asks for.
FigObject* locus_construct(const CreationInput* in, RecordFields*)
{
    switch (in->kind) {
    case KIND_LOCUS: return obj_create_locus(in->list, in->parents[0], in->parents[1]);
    case KIND_BUILT_LOCUS: return obj_create_built_locus(in->list, in->search, in->count, in->parents, in->subkind);
    default: return nullptr;
    }
}

}  // namespace

extern constexpr FormatFamilyOps locus_format_ops = [] {
    FormatFamilyOps ops = {};
    ops.creation_shape = locus_shape;
    ops.construct = locus_construct;
    return ops;
}();
