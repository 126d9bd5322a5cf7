// Creation records of regular polyhedra: the face's centre and corner, then
// the solid's name.
#include <cstring>

#include "formats/io_family_table.h"
#include "kernel/kinds/polyhedron.h"
#include "kernel/kinds/solid_mesh.h"
#include "kernel/util.h"

namespace {

// The names by type 3 to 7, in the order the reader searches them.
constexpr const char* kNames[] = {"regular_tetrahedron", "cube", "regular_octahedron", "regular_dodecahedron",
                                  "regular_icosahedron"};
// A type is its place in kNames plus this: cube, at place 1, is type 4.
constexpr int32_t kFirstType = 3;

// The shape is filled in for any kind; only the return value tells whether it applies.
bool polyhedron_shape(int32_t kind, int32_t, const char*, CreationShape* out)
{
    *out = {2, 1};
    return kind == KIND_REGULAR_POLYHEDRON;
}

FigObject* polyhedron_construct(const CreationInput* in, RecordFields* f)
{
    char* name = nullptr;
    if (!io_field_string(f, true, &name))
        return nullptr;
    // 0 stands for no match and keeps the loop running, so the first name found wins. The name may
    // be surrounded by other text: anything containing cube gives 3 + 1 = 4.
    int32_t type = 0;
    for (int32_t i = 0; i < 5 && !type; ++i)
        if (std::strstr(name, kNames[i]))
            type = kFirstType + i;
    mem_free(name);
    return type ? obj_create_reg_polyhedron_2pts(in->list, in->parents[0], in->parents[1], type) : nullptr;
}

bool polyhedron_write_values(TextBuf* record, FigObject* obj)
{
    const SolidMesh* solid = obj_get_mesh(obj);
    // A missing mesh gives -1, and a type outside 3 to 7 also falls outside the table; both are
    // refused below before kNames is indexed.
    const int32_t i = solid ? solid->type - kFirstType : -1;
    return i >= 0 && i < 5 && io_put_string_value(record, kNames[i], true);
}

}  // namespace

extern constexpr FormatFamilyOps polyhedron_format_ops = [] {
    FormatFamilyOps ops = {};
    ops.creation_shape = polyhedron_shape;
    ops.construct = polyhedron_construct;
    ops.write_values = polyhedron_write_values;
    return ops;
}();
