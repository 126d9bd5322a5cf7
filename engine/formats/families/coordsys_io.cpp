// Creation records of coordinate systems: origin and both axis vectors.
// Their axes, the axes' texts and their grid are written right behind them.
#include "formats/io_family_table.h"
#include "formats/io_figure_text.h"
#include "kernel/frame_constructors.h"
#include "kernel/graph.h"
#include "kernel/kind_table.h"
#include "kernel/kinds/coordsys.h"
#include "kernel/object_list.h"
#include "kernel/setters.h"

namespace {

// The six values are three x,y pairs, the origin and the two axis vectors, whichever way the
// system is built.
bool coordsys_shape(int32_t kind, int32_t, const char*, CreationShape* out)
{
    switch (kind) {
    case KIND_COORDSYS_1P: *out = {1, 6}; return true;
    case KIND_COORDSYS_3P: *out = {3, 6}; return true;
    default: return false;
    }
}

FigObject* coordsys_construct(const CreationInput* in, RecordFields* f)
{
    if (in->kind != KIND_COORDSYS_1P && in->kind != KIND_COORDSYS_3P)
        return nullptr;
    double v[6];
    // All six numbers are read before anything is created, so a short or damaged record leaves the
    // list untouched.
    for (double& value : v)
        if (!io_field_number(f, &value))
            return nullptr;
    ObjectList* list = in->list;
    FigObject** parents = in->parents;
    int32_t before = list->count;
    FigObject* obj = in->kind == KIND_COORDSYS_1P ? obj_create_coordsystem_1pt(list, parents[0])
                                                  : obj_create_coordsystem_3pts(list, parents[0], parents[1], parents[2]);
    if (!obj)
        return nullptr;
    // For example, 0,0,1,0,0,1 gives origin (0, 0), first axis (1, 0) and second axis (0, 1).
    // coordsys_write_values must write the same order.
    Vec2 origin = {v[0], v[1]}, axis1 = {v[2], v[3]}, axis2 = {v[4], v[5]};
    obj_set_coordsystem_origin_data(obj, &origin);
    // Axis vectors that the setter rejects make the whole record fail, and the object just created
    // is handed to io_refuse_new together with the earlier list length.
    if (!obj_set_coordsystem_axes_data(obj, &axis1, &axis2))
        return io_refuse_new(list, obj, before);
    obj_mark_changed(obj);
    return obj;
}

bool coordsys_write_values(TextBuf* record, FigObject* obj)
{
    const CoordSystemData* d = obj_coordsystem_data(obj);
    return io_put_numbers(record, {d->origin.x, d->origin.y, d->axis1.x, d->axis1.y, d->axis2.x, d->axis2.y});
}

// A follower the write leaves out (a tool's preview, an object outside the
// selection) stays out: following its system does not let it in.
bool follower_written(const FigureWriter* writer, FigObject* obj)
{
    const ObjectFilter* f = writer->filter;
    // Without a filter, or with one that has no function, every follower is written.
    return !f || !f->fn || f->fn(obj, f->data);
}

// Axes, their texts and the grid come directly behind their system.
int coordsys_write_followers(FigObject* obj, int32_t* counter, FigureWriter* writer)
{
    int result = 1;
    for (int32_t i = 0; i < obj->dependent_count; ++i) {
        FigObject* axis = obj->dependents[i];
        // Only an axis whose single parent is a coordinate system belongs here. Skipping an axis
        // also skips its texts, since the loop over them comes after this test.
        if (!axis || axis->kind != KIND_AXIS || axis->parent_count != 1 || !obj_is_coordsystem(axis->parents[0]) ||
            !follower_written(writer, axis))
            continue;
        // A negative result is a failure and goes straight back to the caller, leaving the
        // remaining followers unwritten.
        if ((result = io_write_object_tree(axis, counter, writer)) < 0)
            return result;
        // Texts are written before the next axis is looked at, so each one stands behind its own
        // axis.
        for (int32_t j = 0; j < axis->dependent_count; ++j) {
            FigObject* text = axis->dependents[j];
            if (text && text->kind == KIND_AXIS_TEXT && follower_written(writer, text) &&
                (result = io_write_object_tree(text, counter, writer)) < 0)
                return result;
        }
    }
    // A second pass puts grids behind all axes and texts, whatever the order of the dependents:
    // grid, axis A, axis B is written as A with its texts, B with its texts, then the grid.
    for (int32_t i = 0; i < obj->dependent_count; ++i) {
        FigObject* grid = obj->dependents[i];
        if (grid && grid->kind == KIND_GRID && follower_written(writer, grid) &&
            (result = io_write_object_tree(grid, counter, writer)) < 0)
            return result;
    }
    // The last result is not passed on; reaching this point means that no follower failed, even if
    // there was none to write.
    return 1;
}

// The clip flag is written only when it is off.
void coordsys_write_attributes(AttributeWriter& w, FigObject* obj)
{
    if (!obj_coordsystem_clip_data(obj))
        io_attr_put(w, ATTR_COORDSYSTEMCLIP, "0");
}

bool coordsys_read_attribute(AttributeReader& r, int32_t code, const char* value)
{
    int32_t n = 0;
    // A value that is not a number leaves the clip flag as it is, and any number other than 0
    // switches it on.
    if (code == ATTR_COORDSYSTEMCLIP && io_attr_read_int_any_base(value, &n))
        obj_set_coordsystem_clip(r.obj, n != 0);
    return true;
}

}  // namespace

extern constexpr FormatFamilyOps coordsys_format_ops = [] {
    FormatFamilyOps ops = {};
    ops.creation_shape = coordsys_shape;
    ops.construct = coordsys_construct;
    ops.write_values = coordsys_write_values;
    ops.write_followers = coordsys_write_followers;
    ops.write_attributes = coordsys_write_attributes;
    ops.read_attribute = coordsys_read_attribute;
    return ops;
}();
