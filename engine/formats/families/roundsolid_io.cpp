// Creation records of cylinders, cones and spheres: the circle or point and
// the number, nothing more. The z-prefixed commands read as these.
#include "formats/io_family_table.h"
#include "kernel/kinds/roundsolid.h"

namespace {

bool round_shape(int32_t kind, int32_t, const char*, CreationShape* out)
{
    *out = {2, 0};
    return kind == KIND_CYLINDER || kind == KIND_CONE || kind == KIND_SPHERE;
}

FigObject* round_construct(const CreationInput* in, RecordFields*)
{
    FigObject** p = in->parents;
    switch (in->kind) {
    case KIND_CYLINDER: return obj_create_cylinder_cc_nb(in->list, p[0], p[1]);
    case KIND_CONE: return obj_create_cone_cc_nb(in->list, p[0], p[1]);
    case KIND_SPHERE: return obj_create_sphere_pt_nb(in->list, p[0], p[1]);
    default: return nullptr;
    }
}

}  // namespace

extern constexpr FormatFamilyOps roundsolid_format_ops = [] {
    FormatFamilyOps ops = {};
    ops.creation_shape = round_shape;
    ops.construct = round_construct;
    return ops;
}();
