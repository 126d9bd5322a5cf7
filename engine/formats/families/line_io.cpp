// Creation records of lines: by a point and a direction, through two
// points, segments, edges, axes and built lines.
#include "formats/families/line_io.h"

#include <cmath>
#include <cstring>

#include "formats/io_family_table.h"
#include "formats/io_figure.h"
#include "kernel/accessors.h"
#include "kernel/constructors.h"
#include "kernel/kind_table.h"
#include "kernel/kinds/line.h"
#include "kernel/setters.h"

namespace {

// Counts the parents that a record of a built line must name. Subtypes without a case of their own
// are looked up as transformations of a line, and line_shape takes a count of 0 as a refusal.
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

// Gives the number of parents, then of values, in a record. A line by point and direction is {1,
// 2}: its point, then dx and dy, which line_construct reads in that order. The two functions must
// change together.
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
        // The subtype comes from the record, so a subtype without a parent count is refused here,
        // before anything is built.
        return out->parents != 0;
    default: return false;
    }
}

// The parents are indexed without a check of how many there are, so this relies on the counts from
// line_shape: parents[1] is used just for kinds whose shape asks for two.
FigObject* line_construct(const CreationInput* in, RecordFields* f)
{
    ObjectList* list = in->list;
    FigObject** parents = in->parents;
    switch (in->kind) {
    case KIND_EDGE:
    case KIND_AXIS: {
        int32_t index = 0;
        // The index is read before the edge or axis is created, so an unreadable value returns
        // null with nothing to take back.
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
        // The creators take the point alone, so the direction is set afterwards, once creation is
        // known to have succeeded.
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

// The counterpart of line_construct: values go out in the order they are read back. Kinds that
// their parents define fully have nothing to add and report success.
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

// The first build whose smart-line lengths are stored as they are drawn.
constexpr FigureTextVersion kSmartLineVersion = {1, 0, 1, 239, 1, 0};

// The distance between the two points that define a line or ray through two
// points; 0 when it cannot be computed.
double defining_distance(FigObject* obj)
{
    Vec2 a, b;
    // The parent count is tested first because parents[0] and parents[1] exist only when it is at
    // least 2.
    if (obj->parent_count < 2 || !obj_get_point(obj->parents[0], &a) || !obj_get_point(obj->parents[1], &b))
        return 0.0;
    double d = std::hypot(b.x - a.x, b.y - a.y);
    // Very distant points can make the distance infinite; 0 keeps such a value out of the stored
    // length that read_extent corrects with it.
    return std::isfinite(d) ? d : 0.0;
}

// Parses "enabled,start,auto_start,end,auto_end", for example "1,2.0,0,3.5,1". Everything is
// gathered in locals first, so a text that breaks off or has a wrong separator leaves the object's
// extent as it was.
void read_extent(AttributeReader& r, const char* value)
{
    int32_t enabled = 0, auto_start = 0, auto_end = 0;
    double start = 0.0, end = 0.0;
    const char* p = value;
    if (!obj_has_line(r.obj) || !io_attr_scan_d(&p, &enabled) || !io_attr_scan_comma(&p) ||
        !io_attr_scan_lf(&p, &start) || !io_attr_scan_comma(&p) || !io_attr_scan_d(&p, &auto_start) ||
        !io_attr_scan_comma(&p) || !io_attr_scan_lf(&p, &end) || !io_attr_scan_comma(&p) ||
        !io_attr_scan_d(&p, &auto_end))
        return;
    // Older builds stored the second length from the second defining point
    // and drew both ends 1.5 shorter.
    if (io_attr_version_below(r.context->version, kSmartLineVersion)) {
        // This runs before the 1.5 is added, because the test has to see the stored length. With
        // defining points (0,0) and (6,8), 10 apart, a stored end of 12 becomes 2 and then 3.5. An
        // end of 0 or less has no distance taken off.
        if (end > 0.0 && (r.obj->kind == KIND_LINE_2P || r.obj->kind == KIND_RAY_2P))
            end -= defining_distance(r.obj);
        start += 1.5;
        end += 1.5;
    }
    line_extent_set(enabled, start, auto_start, end, auto_end, r.obj);
}

}  // namespace

void line_io_write_attributes(AttributeWriter& w, FigObject* obj)
{
    const LineData* line = obj_line_geometry(obj);
    if (!line || (line->mode != 0 && line->mode != 1))
        return;
    const LineExtent& e = line->extent;
    char start[IO_NUMBER_TEXT_SIZE];
    char end[IO_NUMBER_TEXT_SIZE];
    // Both lengths are formatted before the text is put together, with six decimals. The fields
    // must stay in the order that read_extent scans.
    io_format_number(e.min_start, "%.6lf", start);
    io_format_number(e.min_end, "%.6lf", end);
    // Besides the two numbers, the text needs three flags, four commas and the terminator, 8 bytes
    // in all, so the extra 16 leave room.
    char text[2 * IO_NUMBER_TEXT_SIZE + 16];
    char* p = text;
    *p++ = e.enabled ? '1' : '0';
    *p++ = ',';
    // strcpy returns its destination, so adding the length moves p onto the terminator, which the
    // next comma overwrites.
    p = std::strcpy(p, start) + std::strlen(start);
    *p++ = ',';
    *p++ = e.auto_start ? '1' : '0';
    *p++ = ',';
    p = std::strcpy(p, end) + std::strlen(end);
    *p++ = ',';
    *p++ = e.auto_end ? '1' : '0';
    *p = '\0';
    io_attr_put(w, ATTR_SMARTLINE, text);
}

// The result does not tell whether the value was usable: read_extent drops a malformed text
// without a report, and the answer is still true.
bool line_io_read_attribute(AttributeReader& r, int32_t code, const char* value)
{
    if (code == ATTR_SMARTLINE)
        read_extent(r, value);
    return true;
}

// A constexpr object at namespace scope has internal linkage by default; extern makes the table
// visible to other source files. Hooks that are not assigned keep their zero value from the
// braces.
extern constexpr FormatFamilyOps line_format_ops = [] {
    FormatFamilyOps ops = {};
    ops.creation_shape = line_shape;
    ops.construct = line_construct;
    ops.write_values = line_write_values;
    ops.write_attributes = line_io_write_attributes;
    ops.read_attribute = line_io_read_attribute;
    return ops;
}();
