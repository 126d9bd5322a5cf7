// Creation records of points: free points, points on and in objects,
// crossings, vertices and built points.
#include <cstring>

#include "formats/io_family_table.h"
#include "kernel/constructors.h"
#include "kernel/dispatch.h"
#include "kernel/graph.h"
#include "kernel/kinds/point.h"
#include "kernel/object_list.h"

namespace {

// Subtypes not listed here are looked up as transformed images of a point. A 0 from that lookup
// makes point_shape refuse the record.
int32_t built_point_parents(int32_t subtype)
{
    switch (subtype) {
    case PT_MIDDLE_SEGMENT: return 1;
    case PT_MIDDLE_2P:
    case PT_TWO_NUMBERS:
    case PT_MEASURE_TRANSFER: return 2;
    case PT_MEASURE_TRANSFER_EX: return 3;
    default: return io_transform_parent_count(BLOCK_POINT, subtype);
    }
}

// The second number of each shape counts the value fields and must stay in step with
// point_construct and point_write_values. A built point fills *out even when it is refused, so
// only the return value tells whether the shape holds.
bool point_shape(int32_t kind, int32_t subkind, const char* record, CreationShape* out)
{
    switch (kind) {
    case KIND_FREE_POINT: *out = {0, 2}; return true;
    // The word undefined in the record marks a point that is placed by its position; it then
    // counts two fields, x and y, and no parameter.
    case KIND_POINT_ON: *out = {1, strstr(record, "undefined") ? 2 : 3}; return true;
    case KIND_POINT_IN: *out = {1, 4}; return true;
    case KIND_POINT_INTER: *out = {2, 3}; return true;
    case KIND_LINE_VERTEX:
    case KIND_POLYGON_VERTEX:
    case KIND_ARC_VERTEX:
    case KIND_SECTOR_VERTEX: *out = {1, 1}; return true;
    case KIND_BUILT_POINT: {
        int32_t parents = built_point_parents(subkind);
        *out = {parents, subkind == PT_MEASURE_TRANSFER_EX ? 1 : 0};
        return parents != 0;
    }
    default: return false;
    }
}

FigObject* point_on(const CreationInput* in, RecordFields* f)
{
    double x, y, t = 0;
    // This has to be settled before the reads below, which move the cursor. Fields 3, 4, 0.5 set
    // the parameter 0.5, whereas 3, 4, undefined place the point from (3, 4).
    bool placed_by_position = strstr(f->cursor ? f->cursor : "", "undefined") != nullptr;
    // The parameter is read only when there is one; the word undefined would fail as a number and
    // refuse the whole record.
    if (!io_field_number(f, &x) || !io_field_number(f, &y) || (!placed_by_position && !io_field_number(f, &t)))
        return nullptr;
    FigObject* obj = obj_create_pointon(in->list, in->parents[0]);
    if (!obj)
        return nullptr;
    Vec2 position = {x, y};
    if (placed_by_position) {
        // Placing by position needs the carrier computed.
        obj_recompute(in->parents[0]);
        obj_point_on_from_position(obj, &position, 0);
    } else {
        // The parameter alone places the point here; x and y were read only to get past them.
        obj_point_on_set_parameter(obj, t);
    }
    return obj;
}

// The record holds both a position and an index. An index of 0 or more chooses the crossing
// directly; with a negative index, or when that creation gives no object, the position serves as a
// hint for choosing it.
FigObject* point_inter(const CreationInput* in, RecordFields* f)
{
    double x, y;
    int32_t index = -1;
    if (!io_field_number(f, &x) || !io_field_number(f, &y) || !io_field_integer(f, &index))
        return nullptr;
    FigObject* obj = nullptr;
    if (index >= 0) {
        obj = obj_create_pointinter(in->list, in->parents[0], in->parents[1], nullptr);
        // The kind is checked before the cast because only a crossing has InterPointData behind
        // it. The index is set after creation, so the object must be marked as changed for it to
        // take effect.
        if (obj && obj->kind == KIND_POINT_INTER) {
            static_cast<InterPointData*>(obj_family_data(obj))->index = index;
            obj_mark_changed(obj);
        }
    }
    if (!obj) {
        Vec2 hint = {x, y};
        obj = obj_create_pointinter(in->list, in->parents[0], in->parents[1], &hint);
    }
    return obj;
}

// Reads the fields in the order in which point_write_values puts them, and creates the object only
// when all have been read. The parents are used by fixed position, which relies on the counts
// given by point_shape.
FigObject* point_construct(const CreationInput* in, RecordFields* f)
{
    ObjectList* list = in->list;
    FigObject** parents = in->parents;
    switch (in->kind) {
    case KIND_FREE_POINT: {
        double x, y;
        return io_field_number(f, &x) && io_field_number(f, &y) ? obj_create_freepoint(list, x, y) : nullptr;
    }
    case KIND_POINT_ON: return point_on(in, f);
    case KIND_POINT_IN: {
        double x, y, u, v;
        if (!io_field_number(f, &x) || !io_field_number(f, &y) || !io_field_number(f, &u) || !io_field_number(f, &v))
            return nullptr;
        FigObject* obj = obj_create_pointin(list, parents[0]);
        if (obj)
            obj_point_in_set_parameters(obj, u, v);
        return obj;
    }
    case KIND_POINT_INTER: return point_inter(in, f);
    case KIND_LINE_VERTEX:
    case KIND_POLYGON_VERTEX:
    case KIND_ARC_VERTEX:
    case KIND_SECTOR_VERTEX: {
        int32_t index = 0;
        if (!io_field_integer(f, &index))
            return nullptr;
        // The outer case lets only the four vertex kinds in, so the default here is the sector
        // vertex.
        switch (in->kind) {
        case KIND_LINE_VERTEX: return obj_create_vertex_line(list, parents[0], index);
        case KIND_POLYGON_VERTEX: return obj_create_vertex_polygon(list, parents[0], index);
        case KIND_ARC_VERTEX: return obj_create_vertex_circle(list, parents[0], index);
        default: return obj_create_vertex_circlesector(list, parents[0], index);
        }
    }
    case KIND_BUILT_POINT: {
        // Only this one subtype has the field in its record. For the others reverse stays 0 and is
        // passed on as such.
        int32_t reverse = 0;
        if (in->subkind == PT_MEASURE_TRANSFER_EX && !io_field_integer(f, &reverse))
            return nullptr;
        return obj_create_built_point(list, in->search, in->count, parents, in->subkind, reverse);
    }
    default: return nullptr;
    }
}

// Writes as many fields as point_shape announces for the kind. Where a position is part of the
// record, a point without one returns false before any field is written.
bool point_write_values(TextBuf* record, FigObject* obj)
{
    void* data = obj_family_data(obj);
    switch (obj->kind) {
    case KIND_FREE_POINT: {
        const Vec2* p = obj_point_coords(obj);
        return p && io_put_numbers(record, {p->x, p->y});
    }
    case KIND_POINT_ON: {
        const Vec2* p = io_current_position(obj);
        const PointOnData* d = static_cast<const PointOnData*>(data);
        return p && io_put_numbers(record, {p->x, p->y, d->parameter});
    }
    case KIND_POINT_IN: {
        const Vec2* p = io_current_position(obj);
        const PointInData* d = static_cast<const PointInData*>(data);
        return p && io_put_numbers(record, {p->x, p->y, d->param_a, d->param_b});
    }
    case KIND_POINT_INTER: {
        const Vec2* p = io_current_position(obj);
        const InterPointData* d = static_cast<const InterPointData*>(data);
        // The index goes out as an integer after the two coordinates, since point_inter reads it
        // with io_field_integer.
        return p && io_put_numbers(record, {p->x, p->y}) && io_put_int_value(record, d->index);
    }
    case KIND_LINE_VERTEX:
    case KIND_POLYGON_VERTEX:
    case KIND_ARC_VERTEX:
    case KIND_SECTOR_VERTEX:
        return io_put_int_value(record, static_cast<const VertexPointData*>(data)->index);
    case KIND_BUILT_POINT: {
        const BuiltPointData* d = static_cast<const BuiltPointData*>(data);
        // The other built subtypes have no value field, so they succeed with nothing added.
        return d->subtype != PT_MEASURE_TRANSFER_EX || io_put_int_value(record, d->reverse);
    }
    default: return true;
    }
}

// Every point stands alone as a free point where it is.
bool point_write_free(TextBuf* record, FigObject* obj, int short_codes)
{
    const Vec2* p = io_current_position(obj);
    return p && io_put_free_start(record, obj, KIND_FREE_POINT, short_codes) && io_put_numbers(record, {p->x, p->y});
}

// A vertex goes with the object it is a vertex of.
uint32_t point_write_rules(const FigObject* obj)
{
    // The test relies on the four vertex kinds being numbered in one run from line to sector; a
    // different kind placed between them would also be written with its first parent.
    bool vertex = obj->kind >= KIND_LINE_VERTEX && obj->kind <= KIND_SECTOR_VERTEX;
    return IO_WRITE_FREE | (vertex ? IO_WRITE_WITH_FIRST_PARENT : 0);
}

// A free point moves with a paste unless its container places it.
void point_offset(FigObject* obj, double dx, double dy)
{
    if (obj->kind != KIND_FREE_POINT || obj_token_container(obj))
        return;
    // With dx 10 and dy -1, a point at (2, 3) goes to (12, 2). A point without coordinates is left
    // as it is.
    if (const Vec2* p = obj_point_coords(obj)) {
        Vec2 moved = {p->x + dx, p->y + dy};
        obj_set_free_point(&moved, obj, 0);
    }
}

}  // namespace

// The attribute and finish_read entries are not assigned, so they keep their default.
extern constexpr FormatFamilyOps point_format_ops = [] {
    FormatFamilyOps ops = {};
    ops.creation_shape = point_shape;
    ops.construct = point_construct;
    ops.write_values = point_write_values;
    ops.write_free = point_write_free;
    ops.write_rules = point_write_rules;
    ops.offset = point_offset;
    return ops;
}();
