// Creation records of circles and arcs.
#include "formats/io_family_table.h"
#include "kernel/constructors.h"
#include "kernel/kinds/circle.h"
#include "kernel/setters.h"

namespace {

// Compass subtypes have fixed counts, 3 for SUB_COMPASS_2P and 2 for the other three. Any other
// subtype is looked up as a transformation, and a count of 0 makes circle_shape refuse it.
int32_t built_circle_parents(int32_t subtype)
{
    switch (subtype) {
    case SUB_COMPASS_2P: return 3;
    case SUB_COMPASS_SEGMENT:
    case SUB_COMPASS_CIRCLE:
    case SUB_COMPASS_NUMBER: return 2;
    default: return io_transform_parent_count(BLOCK_CIRCLE, subtype);
    }
}

bool circle_shape(int32_t kind, int32_t subkind, const char*, CreationShape* out)
{
    switch (kind) {
    case KIND_CIRCLE_POINT: *out = {2, 0}; return true;
    case KIND_CIRCLE_3P:
    case KIND_ARC_3P: *out = {3, 0}; return true;
    // The single value is the radius, which circle_construct reads and circle_write_values writes,
    // so the three must change together.
    case KIND_CIRCLE_RADIUS: *out = {1, 1}; return true;
    case KIND_BUILT_CIRCLE:
        *out = {built_circle_parents(subkind), 0};
        return out->parents != 0;
    case KIND_BUILT_ARC:
        *out = {io_transform_parent_count(BLOCK_ARC, subkind), 0};
        return out->parents != 0;
    default: return false;
    }
}

// Indexes parents without looking at in->count, so each case relies on the parent count that
// circle_shape gives for the same kind.
FigObject* circle_construct(const CreationInput* in, RecordFields* f)
{
    ObjectList* list = in->list;
    FigObject** parents = in->parents;
    switch (in->kind) {
    case KIND_CIRCLE_POINT: return obj_create_circle2pts(list, parents[0], parents[1]);
    case KIND_CIRCLE_3P: return obj_create_circle3pts(list, parents[0], parents[1], parents[2]);
    case KIND_ARC_3P: return obj_create_arccircle(list, parents[0], parents[1], parents[2]);
    case KIND_CIRCLE_RADIUS: {
        double r;
        // The radius is read before the circle is created, so an unreadable number leaves nothing
        // new in the list.
        if (!io_field_number(f, &r))
            return nullptr;
        FigObject* obj = obj_create_circle1pt(list, parents[0]);
        if (obj)
            obj_set_circle_radius(obj, 0, r);
        return obj;
    }
    case KIND_BUILT_CIRCLE: return obj_create_built_circle(list, in->search, in->count, parents, in->subkind);
    case KIND_BUILT_ARC: return obj_create_built_arc(list, in->search, in->count, parents, in->subkind);
    default: return nullptr;
    }
}

bool circle_write_values(TextBuf* record, FigObject* obj)
{
    // The other kinds are given by their parents alone, so true here means that there was nothing
    // to write.
    if (obj->kind != KIND_CIRCLE_RADIUS)
        return true;
    return io_put_number_value(record, static_cast<const CircleData*>(obj_family_data(obj))->radius);
}

}  // namespace

// A constexpr variable at namespace scope has internal linkage unless it is declared extern, which
// lets other sources refer to this table.
extern constexpr FormatFamilyOps circle_format_ops = [] {
    FormatFamilyOps ops = {};
    ops.creation_shape = circle_shape;
    ops.construct = circle_construct;
    ops.write_values = circle_write_values;
    return ops;
}();
