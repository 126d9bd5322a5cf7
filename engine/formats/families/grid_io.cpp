// Creation records of grids: position and size, with an empty last field.
#include "formats/io_family_table.h"
#include "kernel/frame_constructors.h"
#include "kernel/kinds/grid.h"
#include "kernel/object_list.h"
#include "kernel/setters.h"

namespace {

bool grid_shape(int32_t kind, int32_t, const char*, CreationShape* out)
{
    *out = {1, 4};
    return kind == KIND_GRID;
}

FigObject* grid_construct(const CreationInput* in, RecordFields* f)
{
    double x, y, w, h;
    if (in->kind != KIND_GRID || !io_field_number(f, &x) || !io_field_number(f, &y) || !io_field_number(f, &w) ||
        !io_field_number(f, &h))
        return nullptr;
    ObjectList* list = in->list;
    int32_t before = list->count;
    FigObject* obj = obj_create_grid(list, in->parents[0]);
    if (!obj)
        return nullptr;
    Vec2 position = {x, y};
    obj_set_grid_position(obj, &position);
    // Zero both ways is the unbounded grid, which a clamp would shrink to
    // one square.
    int at_least_one = w == 0 && h == 0 ? 0 : 1;
    if (!obj_set_grid_size(obj, w, h, at_least_one))
        return io_refuse_new(list, obj, before);
    return obj;
}

// The values end with an empty field, so the record reads ",);".
bool grid_write_values(TextBuf* record, FigObject* obj)
{
    const GridData* d = obj_grid_data(obj);
    return io_put_numbers(record, {d->position.x, d->position.y, d->width, d->height}) && io_put_text(record, ",");
}

void grid_offset(FigObject* obj, double dx, double dy)
{
    Vec2 position;
    if (obj_grid_position_data(obj, &position)) {
        position.x += dx;
        position.y += dy;
        obj_set_grid_position(obj, &position);
    }
}

}  // namespace

extern constexpr FormatFamilyOps grid_format_ops = [] {
    FormatFamilyOps ops = {};
    ops.creation_shape = grid_shape;
    ops.construct = grid_construct;
    ops.write_values = grid_write_values;
    ops.offset = grid_offset;
    return ops;
}();
