// Creation records of circle sectors and their images.
#include "formats/io_family_table.h"
#include "kernel/kinds/sector.h"

namespace {

// Both plain sectors have three parents and no values. A built sector takes its parent count from
// its transform, where 0 means an unknown subtype and refuses the record.
bool sector_shape(int32_t kind, int32_t subkind, const char*, CreationShape* out)
{
    switch (kind) {
    case KIND_SECTOR_2P:
    case KIND_SECTOR_POINT_NUMBER: *out = {3, 0}; return true;
    case KIND_BUILT_SECTOR:
        *out = {io_transform_parent_count(BLOCK_SECTOR, subkind), 0};
        return out->parents != 0;
    default: return false;
    }
}

FigObject* sector_construct(const CreationInput* in, RecordFields*)
{
    // The fixed places p[0] to p[2] rely on the three parents promised by sector_shape; a built
    // sector passes in->count along instead.
    FigObject** p = in->parents;
    switch (in->kind) {
    case KIND_SECTOR_2P: return obj_create_circlesector_cc2pts(in->list, p[0], p[1], p[2]);
    case KIND_SECTOR_POINT_NUMBER: return obj_create_circlesector_ccptnb(in->list, p[0], p[1], p[2]);
    case KIND_BUILT_SECTOR:
        return obj_create_built_circlesector(in->list, in->search, in->count, p, in->subkind);
    default: return nullptr;
    }
}

}  // namespace

// No write_values is set, as the shapes above have no value fields.
extern constexpr FormatFamilyOps sector_format_ops = [] {
    FormatFamilyOps ops = {};
    ops.creation_shape = sector_shape;
    ops.construct = sector_construct;
    return ops;
}();
