// Creation records of charts: the table, corner, size and the
// configuration text of type, free switch, range and selection; and that
// text itself.
#include <cstring>

#include "formats/families/cellarray_config.h"
#include "formats/io_attribute_fields.h"
#include "formats/io_family_table.h"
#include "formats/io_number.h"
#include "kernel/accessors.h"
#include "kernel/object_list.h"
#include "kernel/setters.h"
#include "kernel/text_buf.h"
#include "kernel/util.h"
#include "objects/cfg_text.h"
#include "objects/chart_kind.h"

namespace {

// These words are part of the stored text: dataview_config_to_text writes them and read_config
// compares with them, so changing one alters how existing records are read.
constexpr const char* kBottomToTop = "stacked_columns_bottom_to_top";
constexpr const char* kTopToBottom = "stacked_columns_top_to_bottom";

// Takes each setting on its own: a missing or unreadable free switch or range keeps its present
// value, while the type is assigned in every case.
void read_config(DataviewData* d, const char* section)
{
    TextBuf value{};
    cfg_get_attribute(section, "type", &value);
    // Only an exact match selects top to bottom; an absent or unknown type becomes bottom to top.
    d->type = value.data && std::strcmp(value.data, kTopToBottom) == 0 ? CHART_STACKED_TOP_TO_BOTTOM
                                                                          : CHART_STACKED_BOTTOM_TO_TOP;
    int32_t free = 0;
    const char* p = nullptr;
    // The scanners move the pointer they are given, so they work on p and leave value.data intact
    // for the next lookup and for buf_free.
    if (cfg_get_attribute(section, "free", &value) && (p = value.data) && io_attr_scan_d(&p, &free))
        d->free = free != 0 ? 1 : 0;
    double minimum = 0, maximum = 0;
    // The range is set only when both numbers and the comma are there: "0,10" sets 0 to 10, while
    // "0" alone changes nothing.
    if (cfg_get_attribute(section, "minmax", &value) && (p = value.data) && io_attr_scan_lf(&p, &minimum) &&
        io_attr_scan_comma(&p) && io_attr_scan_lf(&p, &maximum))
        dataview_set_range(d, minimum, maximum);
    buf_free(&value);
}

void read_selection(DataviewData* d, const char* section)
{
    TextBuf value{};
    int32_t v[4] = {};
    const char* p = nullptr;
    // All four numbers must parse or the selection stays as it was. They arrive in the writer's
    // order, so "0,3,1,2" stands for rows 0 to 3 and columns 1 to 2.
    if (cfg_get_attribute(section, "index", &value) && (p = value.data) && io_attr_scan_d(&p, &v[0]) &&
        io_attr_scan_comma(&p) && io_attr_scan_d(&p, &v[1]) && io_attr_scan_comma(&p) &&
        io_attr_scan_d(&p, &v[2]) && io_attr_scan_comma(&p) && io_attr_scan_d(&p, &v[3]))
        dataview_set_selection(d, v[0], v[1], v[2], v[3]);
    buf_free(&value);
}

bool chart_shape(int32_t kind, int32_t, const char*, CreationShape* out)
{
    // One parent, the table, and five values: the corner's x and y, width, height and the
    // configuration text.
    if (kind != KIND_DATA_VIEW)
        return false;
    *out = {1, 5};
    return true;
}

FigObject* chart_construct(const CreationInput* in, RecordFields* f)
{
    if (in->kind != KIND_DATA_VIEW || in->count != 1)
        return nullptr;
    Vec2 corner{};
    double width = 0, height = 0;
    char* config = nullptr;
    // The text is read last, so when one of the numbers fails there is no string to release yet.
    if (!io_field_number(f, &corner.x) || !io_field_number(f, &corner.y) || !io_field_number(f, &width) ||
        !io_field_number(f, &height) || !io_field_string(f, true, &config))
        return nullptr;
    ObjectList* list = in->list;
    const int32_t before = list->count;
    FigObject* obj = obj_create_dataview_cellarray(list, in->parents[0]);
    // Stops at the first step that fails. The configuration goes in last, once the chart exists
    // and has its place and size.
    const bool ok = obj && obj_set_dataview_position(obj, &corner) && obj_set_dataview_size(obj, width, height) &&
                    dataview_config_from_text(obj, config);
    // The text has been parsed into the chart by now, so it is released here on success and
    // failure alike.
    mem_free(config);
    return ok ? obj : io_refuse_new(list, obj, before);
}

bool chart_write_values(TextBuf* record, FigObject* obj)
{
    const DataviewData* d = obj_dataview_data(obj);
    char* config = nullptr;
    // Corner, size and text follow the order that chart_construct reads. If an earlier step fails,
    // config is still null when it reaches mem_free.
    const bool ok = d && io_put_numbers(record, {d->x, d->y, d->width, d->height}) &&
                    dataview_config_to_text(obj, &config) && io_put_string_value(record, config, true);
    mem_free(config);
    return ok;
}

// Adds the shift to the stored corner and sets the result as the new position; the size is left
// alone.
void chart_offset(FigObject* obj, double dx, double dy)
{
    const DataviewData* d = obj_dataview_data(obj);
    const Vec2 corner = {d->x + dx, d->y + dy};
    obj_set_dataview_position(obj, &corner);
}

}  // namespace

// Builds text such as
// config(type="stacked_columns_top_to_bottom",free="1",minmax="0,10");selection(index="0,3,1,2");
// for dataview_config_from_text to read back. On success the caller owns *out and must free it; on
// failure the result is 0, and *out, if given, is null.
int dataview_config_to_text(FigObject* chart, char** out)
{
    if (!out)
        return 0;
    *out = nullptr;
    const DataviewData* d = obj_dataview_data(chart);
    if (!d)
        return 0;
    // The longest 32-bit integer, -2147483648, needs 11 characters and a terminator, so 16 per
    // index are enough.
    char minimum[IO_NUMBER_TEXT_SIZE], maximum[IO_NUMBER_TEXT_SIZE], v[4][16];
    io_format_number(d->minimum, nullptr, minimum);
    io_format_number(d->maximum, nullptr, maximum);
    io_attr_int_text(d->first_row, v[0]);
    io_attr_int_text(d->last_row, v[1]);
    io_attr_int_text(d->first_column, v[2]);
    io_attr_int_text(d->last_column, v[3]);
    TextBuf text{};
    const char* pieces[] = {"config(type=\"", d->type == CHART_STACKED_TOP_TO_BOTTOM ? kTopToBottom : kBottomToTop,
                            "\",free=\"",     d->free ? "1" : "0",
                            "\",minmax=\"",   minimum,
                            ",",              maximum,
                            "\");selection(index=\"", v[0],
                            ",",              v[1],
                            ",",              v[2],
                            ",",              v[3],
                            "\");"};
    // If a piece can't be appended, the partial text is dropped, so no caller sees half a
    // configuration.
    for (const char* piece : pieces)
        if (!buf_append(piece, &text)) {
            buf_free(&text);
            return 0;
        }
    *out = buf_detach(&text);
    // Detaching can still yield null, which counts as failure like the cases above.
    return *out ? 1 : 0;
}

// Fails only when the object has no chart data. A missing or empty section leaves its settings as
// they stand, so text without either section is accepted and changes nothing.
int dataview_config_from_text(FigObject* chart, const char* text)
{
    DataviewData* d = obj_dataview_data(chart);
    if (!d)
        return 0;
    // One buffer serves both sections, so the first must be fully read before the second is
    // fetched into it.
    TextBuf section{};
    if (cfg_get_section("config", text, &section, 0) && section.length > 0)
        read_config(d, section.data);
    if (cfg_get_section("selection", text, &section, 0) && section.length > 0)
        read_selection(d, section.data);
    buf_free(&section);
    return 1;
}

namespace {

// A chart of a macro instance is made by its record without a place of its
// own: its position and size follow as attributes.
void chart_write_attributes(AttributeWriter& w, FigObject* obj)
{
    Vec2 at = {};
    double size[2] = {0, 0};
    // Other charts have corner and size among their record values, see chart_write_values, so
    // writing them here would store them twice.
    if (obj->kind != KIND_MACRO_DATA_VIEW)
        return;
    if (obj_get_dataview_position(obj, &at)) {
        const double xy[2] = {at.x, at.y};
        io_attr_put_numbers(w, ATTR_MACRODATAVIEWPOS, xy, 2, nullptr);
    }
    if (obj_get_dataview_size(obj, &size[0], &size[1]))
        io_attr_put_numbers(w, ATTR_MACRODATAVIEWSIZE, size, 2, nullptr);
}

bool chart_read_attribute(AttributeReader& r, int32_t code, const char* value)
{
    double a = 0, b = 0;
    // For another kind of chart or an unreadable pair the attribute is ignored, and true lets
    // reading go on.
    if (r.obj->kind != KIND_MACRO_DATA_VIEW || !io_attr_scan_pair(value, &a, &b))
        return true;
    const Vec2 at = {a, b};
    if (code == ATTR_MACRODATAVIEWPOS)
        obj_set_dataview_position(r.obj, &at);
    else if (code == ATTR_MACRODATAVIEWSIZE)
        obj_set_dataview_size(r.obj, a, b);
    return true;
}

}  // namespace

extern constexpr FormatFamilyOps dataview_format_ops = [] {
    FormatFamilyOps ops = {};
    ops.creation_shape = chart_shape;
    ops.construct = chart_construct;
    ops.write_values = chart_write_values;
    ops.offset = chart_offset;
    ops.write_attributes = chart_write_attributes;
    ops.read_attribute = chart_read_attribute;
    return ops;
}();
