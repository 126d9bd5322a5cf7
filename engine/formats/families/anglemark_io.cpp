// Creation records of angle marks and their images, and the two settings
// of a mark by three points that its attributes carry.
#include "formats/io_family_table.h"
#include "kernel/kinds/anglemark.h"

namespace {

// Saves and restores angle marks, which come either from three points or as the image of another
// mark under a transformation. The shape function and the constructor both branch on the kind and
// must agree on the number of parents. Radius and angle choice are no part of the creation record:
// they follow as attributes, written and read only for marks by three points.
bool mark_shape(int32_t kind, int32_t subkind, const char*, CreationShape* out)
{
    switch (kind) {
    case KIND_ANGLE_MARK: *out = {3, 0}; return true;
    case KIND_BUILT_ANGLE_MARK:
        *out = {io_transform_parent_count(BLOCK_ANGLE_MARK, subkind), 0};
        // A parent count of zero refuses the record, so the constructor is not asked to build from
        // an empty parent list.
        return out->parents != 0;
    default: return false;
    }
}

FigObject* mark_construct(const CreationInput* in, RecordFields*)
{
    FigObject** p = in->parents;
    switch (in->kind) {
    case KIND_ANGLE_MARK: return obj_create_anglemark_3pts(in->list, p[0], p[1], p[2]);
    case KIND_BUILT_ANGLE_MARK:
        return obj_create_built_anglemark(in->list, in->search, in->count, p, in->subkind);
    default: return nullptr;
    }
}

// Images take their settings from their source, so only marks by three
// points carry them.
void mark_write_attributes(AttributeWriter& w, FigObject* obj)
{
    double radius = 0.0;
    int32_t smaller = 0;
    // Both settings must be readable before either is written, so a mark carries the two
    // attributes or neither.
    if (obj->kind != KIND_ANGLE_MARK || !obj_get_anglemark_radius(obj, &radius) ||
        !obj_get_anglemark_smaller_angle(obj, &smaller))
        return;
    io_attr_put_numbers(w, ATTR_ANGLEMARKSIZE, &radius, 1, "%.6lf");
    io_attr_put_int(w, ATTR_ANGLEMARKIS180, smaller);
}

bool mark_read_attribute(AttributeReader& r, int32_t code, const char* value)
{
    if (r.obj->kind != KIND_ANGLE_MARK)
        return true;
    if (code == ATTR_ANGLEMARKSIZE) {
        double radius = 0.0;
        const char* p = value;
        // A radius that does not read or is negative leaves the mark's own, and reading still goes
        // on; zero is accepted.
        if (io_attr_scan_lf(&p, &radius) && radius >= 0.0)
            obj_set_anglemark_radius(r.obj, radius);
    } else if (code == ATTR_ANGLEMARKIS180) {
        int32_t flag = 0;
        // Any number but 0 counts as 1, so a value of 5 sets the flag to 1.
        if (io_attr_read_int(value, &flag))
            obj_set_anglemark_smaller_angle(r.obj, flag != 0 ? 1 : 0);
    }
    return true;
}

}  // namespace

extern constexpr FormatFamilyOps anglemark_format_ops = [] {
    FormatFamilyOps ops = {};
    ops.creation_shape = mark_shape;
    ops.construct = mark_construct;
    ops.write_attributes = mark_write_attributes;
    ops.read_attribute = mark_read_attribute;
    return ops;
}();
