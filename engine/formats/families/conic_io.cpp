// Creation records of conics: through five points, by foci, and built.
#include "formats/io_family_table.h"
#include "kernel/kinds/conic.h"

namespace {

// The second number is 0 in every case, because a conic has no values of its own; conic_construct
// therefore ignores its record fields.
bool conic_shape(int32_t kind, int32_t subkind, const char*, CreationShape* out)
{
    switch (kind) {
    case KIND_CONIC_5P: *out = {5, 0}; return true;
    case KIND_ELLIPSE:
    case KIND_HYPERBOLA: *out = {3, 0}; return true;
    case KIND_PARABOLA: *out = {2, 0}; return true;
    case KIND_BUILT_CONIC:
        *out = {io_transform_parent_count(BLOCK_CONIC, subkind), 0};
        // A count of 0 means that the subtype gives no usable parents, so the record is refused.
        return out->parents != 0;
    default: return false;
    }
}

FigObject* conic_construct(const CreationInput* in, RecordFields*)
{
    ObjectList* list = in->list;
    FigObject** parents = in->parents;
    switch (in->kind) {
    // Takes the whole parent array, so it depends on the 5 that conic_shape asks for; the cases
    // below index theirs on the same terms.
    case KIND_CONIC_5P: return obj_create_conic5pts(list, parents);
    case KIND_ELLIPSE: return obj_create_ellipse2fo1pt(list, parents[0], parents[1], parents[2]);
    case KIND_HYPERBOLA: return obj_create_hyperbola2fo1pt(list, parents[0], parents[1], parents[2]);
    case KIND_PARABOLA: return obj_create_parabolafopt(list, parents[0], parents[1]);
    case KIND_BUILT_CONIC: return obj_create_built_conic(list, in->search, in->count, parents, in->subkind);
    default: return nullptr;
    }
}

}  // namespace

// The write_values slot stays empty, in step with the zero value count in conic_shape.
extern constexpr FormatFamilyOps conic_format_ops = [] {
    FormatFamilyOps ops = {};
    ops.creation_shape = conic_shape;
    ops.construct = conic_construct;
    return ops;
}();
