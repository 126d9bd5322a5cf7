// Creation records of lines: by a point and a direction, through two
// points, segments, edges, axes and built lines.
#include "formats/io_family_table.h"
#include "kernel/constructors.h"
#include "kernel/kinds/line.h"
#include "kernel/setters.h"

namespace {

int32_t built_line_parents(int32_t subtype)
{
    switch (subtype) {
    case LN_PERP_BISECTOR_SEGMENT: return 1;
    case LN_PERPENDICULAR:
    case LN_PARALLEL:
    case LN_PERP_BISECTOR_2P: return 2;
    case LN_ANGLE_BISECTOR: return 3;
    default: return io_transform_parent_count(BLOCK_LINE, subtype);
    }
}

bool line_shape(int32_t kind, int32_t subkind, const char*, CreationShape* out)
{
    switch (kind) {
    case KIND_EDGE:
    case KIND_AXIS: *out = {1, 1}; return true;
    case KIND_LINE_POINT_DIR:
    case KIND_RAY_POINT_DIR: *out = {1, 2}; return true;
    case KIND_LINE_2P:
    case KIND_RAY_2P:
    case KIND_SEGMENT: *out = {2, 0}; return true;
    case KIND_BUILT_LINE:
        *out = {built_line_parents(subkind), 0};
        return out->parents != 0;
    default: return false;
    }
}

FigObject* line_construct(const CreationInput* in, RecordFields* f)
{
    ObjectList* list = in->list;
    FigObject** parents = in->parents;
    switch (in->kind) {
    case KIND_EDGE:
    case KIND_AXIS: {
        int32_t index = 0;
        if (!io_field_integer(f, &index))
            return nullptr;
        return in->kind == KIND_EDGE ? obj_create_edge_polygon(list, parents[0], index)
                                     : obj_create_axis(list, parents[0], index);
    }
    case KIND_LINE_POINT_DIR:
    case KIND_RAY_POINT_DIR: {
        double dx, dy;
        if (!io_field_number(f, &dx) || !io_field_number(f, &dy))
            return nullptr;
        FigObject* obj = in->kind == KIND_LINE_POINT_DIR ? obj_create_line1pt(list, parents[0])
                                                         : obj_create_ray1pt(list, parents[0]);
        if (obj) {
            Vec2 direction = {dx, dy};
            obj_set_line_direction(obj, &direction, 0);
        }
        return obj;
    }
    case KIND_LINE_2P: return obj_create_line2pts(list, parents[0], parents[1]);
    case KIND_RAY_2P: return obj_create_ray2pts(list, parents[0], parents[1]);
    case KIND_SEGMENT: return obj_create_segment(list, parents[0], parents[1]);
    case KIND_BUILT_LINE: return obj_create_built_line(list, in->search, in->count, parents, in->subkind);
    default: return nullptr;
    }
}

bool line_write_values(TextBuf* record, FigObject* obj)
{
    switch (obj->kind) {
    case KIND_LINE_POINT_DIR:
    case KIND_RAY_POINT_DIR: {
        const LineData* d = obj_line_geometry(obj);
        return io_put_numbers(record, {d->direction.x, d->direction.y});
    }
    case KIND_EDGE: return io_put_int_value(record, obj_line_geometry(obj)->edge_index);
    case KIND_AXIS: return io_put_number_value(record, obj_line_geometry(obj)->axis_index);
    default: return true;
    }
}

}  // namespace

extern const FormatFamilyOps line_format_ops = {
    line_shape, line_construct, nullptr, line_write_values, nullptr, nullptr, nullptr, nullptr, nullptr,
    IO_FINISH_NONE,
};
