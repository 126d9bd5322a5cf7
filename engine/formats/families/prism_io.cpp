// Creation records of prisms and pyramids: the polygon and the height
// number, nothing more.
#include "formats/io_family_table.h"
#include "kernel/kinds/prism.h"

namespace {

bool prism_shape(int32_t kind, int32_t, const char*, CreationShape* out)
{
    *out = {2, 0};
    return kind == KIND_PRISM || kind == KIND_PYRAMID;
}

FigObject* prism_construct(const CreationInput* in, RecordFields*)
{
    FigObject** p = in->parents;
    return in->kind == KIND_PRISM ? obj_create_prism_pg_nb(in->list, p[0], p[1])
                                  : obj_create_pyramid_pg_nb(in->list, p[0], p[1]);
}

}  // namespace

extern constexpr FormatFamilyOps prism_format_ops = [] {
    FormatFamilyOps ops = {};
    ops.creation_shape = prism_shape;
    ops.construct = prism_construct;
    return ops;
}();
