// Creation records of 3D models: a free model's centre, then the size,
// depth and file name; an attached model's size, depth and name behind its
// holder.
#include "formats/io_family_table.h"
#include "kernel/kinds/model3.h"
#include "kernel/object_list.h"
#include "kernel/util.h"

namespace {

// The six values of a free model are centre x and y, width, height, depth and name. An attached
// model has the last four, behind its holder.
bool model_shape(int32_t kind, int32_t, const char*, CreationShape* out)
{
    switch (kind) {
    case KIND_FREE_MODEL3D: *out = {0, 6}; return true;
    case KIND_MODEL3D_ON_POINT: *out = {1, 4}; return true;
    default: return false;
    }
}

// Both kinds share one path: free decides whether a centre is read and set, and all that follows
// is common to them.
FigObject* model_construct(const CreationInput* in, RecordFields* f)
{
    ObjectList* list = in->list;
    const int32_t before = list->count;
    Vec2 centre{};
    const bool free = in->kind == KIND_FREE_MODEL3D;
    // Reading the centre ahead of creation means that a bad coordinate leaves the list untouched.
    if (free && (!io_field_number(f, &centre.x) || !io_field_number(f, &centre.y)))
        return nullptr;
    // A kind that is neither of the two gives null, which the chain below turns into a refusal.
    FigObject* obj = free ? obj_create_freemodel3(list)
                          : in->kind == KIND_MODEL3D_ON_POINT ? obj_create_attachedmodel3(list, in->parents[0])
                                                              : nullptr;
    double w = 0, h = 0, depth = 0;
    char* name = nullptr;
    // The order matters: the position is set first, then width, height, depth and name are read as
    // they stand in the record, and the remaining setters run once all of them are in. A failure
    // at any step goes to io_refuse_new with the earlier list size.
    if (!obj || (free && !obj_set_model3_position(obj, &centre, 0)) || !io_field_number(f, &w) ||
        !io_field_number(f, &h) || !io_field_number(f, &depth) || !io_field_string(f, true, &name) ||
        !obj_set_model3_size(obj, w, h) || !obj_set_model3_depth(obj, depth) || !obj_set_model3_file(obj, name))
        obj = io_refuse_new(list, obj, before);
    mem_free(name);
    return obj;
}

// Writes the values in the order model_construct reads them. The centre is put out for a free
// model alone, since the shape of an attached one has no place for it.
bool model_write_values(TextBuf* record, FigObject* obj)
{
    const Model3Data* d = obj_model3_data(obj);
    if (obj->kind == KIND_FREE_MODEL3D) {
        // This cast holds for free models only, hence the test of the kind around it.
        const Vec2 centre = static_cast<const FreeModel3Data*>(obj_family_data(obj))->position;
        if (!io_put_numbers(record, {centre.x, centre.y}))
            return false;
    }
    // A missing name becomes an empty string, so the record keeps its full number of values.
    return d && io_put_numbers(record, {d->width, d->height, d->depth}) &&
           io_put_string_value(record, d->name ? d->name : "", true);
}

uint32_t model_write_rules(const FigObject* obj)
{
    return obj->kind == KIND_FREE_MODEL3D ? IO_WRITE_FREE : 0;
}

// Shifts the centre through the getter and setter; if the getter fails, the model is not moved.
void model_offset(FigObject* obj, double dx, double dy)
{
    Vec2 centre{};
    if (obj_get_model3_position(obj, &centre)) {
        centre.x += dx;
        centre.y += dy;
        obj_set_model3_position(obj, &centre, 0);
    }
}

}  // namespace

extern constexpr FormatFamilyOps model3_format_ops = [] {
    FormatFamilyOps ops = {};
    ops.creation_shape = model_shape;
    ops.construct = model_construct;
    ops.write_values = model_write_values;
    ops.write_rules = model_write_rules;
    ops.offset = model_offset;
    return ops;
}();
