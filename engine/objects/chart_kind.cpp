// The chart family (kinds 56 and 113): settings, the series read from a
// table's cells, the frame with its hit parts, the typed accessors and the
// data-view group of the object descriptor.

#include "objects/chart_kind.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "kernel/accessor_util.h"
#include "kernel/accessors.h"
#include "kernel/dispatch.h"
#include "kernel/geometry/geo_plane.h"
#include "kernel/geometry/geo_polygon.h"
#include "kernel/setters.h"
#include "kernel/util.h"
#include "objects/rich_text.h"
#include "objects/table_kind.h"
#include "objects/text_kind.h"
#include "objects/text_values.h"

namespace {

constexpr double kDefaultWidth = 4.0;
constexpr double kDefaultHeight = 3.0;
constexpr double kDefaultMaximum = 10.0;
// The last row and column a table lays out.
constexpr int32_t kLastBand = TABLE_MAX_BANDS - 1;

// For getters of the computed state: null unless the object is a chart and acc_current accepts it.
// The setters use obj_dataview_data directly, so they also work on a chart that is not current.
DataviewData* current_data(FigObject* obj)
{
    DataviewData* d = obj_dataview_data(obj);
    return d && acc_current(obj) ? d : nullptr;
}

// x and y are the top left corner. The outline functions read only the corners, so a change of
// place or size must end with this call. Place (1, 5) and size 4 by 3 give (1, 5), (1, 2), (5, 2)
// and (5, 5).
void set_corners(DataviewData* d)
{
    d->corners[0] = {d->x, d->y};
    d->corners[1] = {d->x, d->y - d->height};
    d->corners[2] = {d->x + d->width, d->y - d->height};
    d->corners[3] = {d->x + d->width, d->y};
}

// The plain text of a markup: a new text, or null when it is empty or no
// memory.
char* plain_of(const char* markup)
{
    if (!markup || !*markup)
        return nullptr;
    TextTree* tree = rtf_new();
    // The text is copied before the tree it belongs to is freed; the copy is then the caller's to
    // free.
    char* plain = tree && rtf_parse(tree, markup) && tree->text && *tree->text ? str_dup(tree->text) : nullptr;
    rtf_free(tree);
    return plain;
}

// The first of two cells that has content, as plain text; else the header
// text.
char* label_of(FigObject* table, int32_t r1, int32_t c1, int32_t r2, int32_t c2, const char* header)
{
    const char* markup = table_get_cell(table, r1, c1);
    // The choice between the two cells is made on the markup, before it is parsed. Markup that
    // yields no plain text leads to the header text.
    if (!markup || !*markup)
        markup = table_get_cell(table, r2, c2);
    char* plain = plain_of(markup);
    return plain ? plain : str_dup(header);
}

// A cell text of the table with its place; position keeps the first of
// equal places first.
struct CellRef {
    int32_t row, column, position;
};

// The table's cell texts inside the clipped selection, sorted by place.
CellRef* collect_cells(FigObject* table, const DataviewData& s, int32_t last_row, int32_t last_column,
                       int32_t* out_count)
{
    *out_count = 0;
    // The extra entry keeps the request above zero bytes for a table without dependents, so null
    // means a lack of memory.
    CellRef* refs = static_cast<CellRef*>(mem_alloc_zeroed(sizeof(CellRef) * size_t(table->dependent_count + 1)));
    if (!refs)
        return nullptr;
    int32_t n = 0;
    for (int32_t i = 0; i < table->dependent_count; ++i) {
        const CellTextData* c = obj_cell_text_data(table->dependents[i]);
        if (c && c->row >= s.first_row && c->row <= last_row && c->column >= s.first_column &&
            c->column <= last_column)
            refs[n++] = CellRef{c->row, c->column, i};
    }
    // has_cell searches with this same order. The two comparisons must change together, or its
    // binary search misses cells.
    std::sort(refs, refs + n, [](const CellRef& a, const CellRef& b) {
        if (a.row != b.row)
            return a.row < b.row;
        return a.column != b.column ? a.column < b.column : a.position < b.position;
    });
    *out_count = n;
    return refs;
}

// Needs refs sorted as collect_cells leaves them. Position -1 comes before any real index, so the
// search lands on the first text of the cell if there is one: the key (2, 1, -1) stops at (2, 1,
// 0).
bool has_cell(const CellRef* refs, int32_t count, int32_t row, int32_t column)
{
    const CellRef key{row, column, -1};
    const CellRef* at = std::lower_bound(refs, refs + count, key, [](const CellRef& a, const CellRef& b) {
        if (a.row != b.row)
            return a.row < b.row;
        return a.column != b.column ? a.column < b.column : a.position < b.position;
    });
    return at != refs + count && at->row == row && at->column == column;
}

// A cell gives a number only when its plain text passes expr_text_is_valid. Otherwise the value is
// NUMBER_UNDEFINED, which keeps the row's place in the series.
NumberValue cell_value(FigObject* table, int32_t row, int32_t column)
{
    NumberValue value{};
    char* plain = plain_of(table_get_cell(table, row, column));
    if (!plain || !expr_text_is_valid(plain, &value)) {
        // Reset as a whole, so nothing written during a refused reading stays beside the status.
        value = NumberValue{};
        value.status = NUMBER_UNDEFINED;
    }
    mem_free(plain);
    return value;
}

// Builds the series of one column: its label from the column's cells in rows 0 and 1, then for
// each row a value, and a label from the row's cells in columns 0 and 1. On failure it leaves what
// it has made in the series, and build_series frees it.
bool fill_series(FigObject* table, const DataviewData& d, ChartSeries* series, int32_t column, int32_t last_row,
                 const CellRef* refs, int32_t ref_count)
{
    char header[TABLE_LABEL_SIZE];
    series->label = label_of(table, 0, column, 1, column, table_column_label(column, header));
    // Both ends count: rows 1 to 4 give 4 values, with k = 0 standing for row 1.
    const int32_t count = last_row - d.first_row + 1;
    series->values = static_cast<NumberValue*>(mem_alloc_zeroed(sizeof(NumberValue) * size_t(count)));
    series->value_labels = static_cast<char**>(mem_alloc_zeroed(sizeof(char*) * size_t(count)));
    if (!series->label || !series->values || !series->value_labels)
        return false;
    // Set only once the label array exists, since dataview_free_series walks that array by this
    // count. Entries not yet filled are null from the zeroed block.
    series->value_count = count;
    for (int32_t k = 0; k < count; ++k) {
        const int32_t row = d.first_row + k;
        if (has_cell(refs, ref_count, row, column)) {
            series->values[k] = cell_value(table, row, column);
        } else {
            series->values[k].status = NUMBER_UNDEFINED;
        }
        // The header buffer serves again for the row labels; label_of returns a copy of its own,
        // so the next round may overwrite it.
        series->value_labels[k] = label_of(table, row, 0, row, 1, table_row_label(row, header));
        if (!series->value_labels[k])
            return false;
    }
    return true;
}

int build_series(FigObject* table, DataviewData* d)
{
    // Four zeros mean that nothing is selected, which is a valid chart without series. A selection
    // that is only partly set or runs backwards is refused below.
    if (!d->first_row && !d->last_row && !d->first_column && !d->last_column)
        return 1;
    if (d->first_row < 1 || d->first_column < 1 || d->last_row < d->first_row || d->last_column < d->first_column)
        return 0;
    // Only what the table lays out is read, at most 512 bands each way.
    const TableData* t = obj_table_data(table);
    // Bands count from 0, so the last one shown is the count less one: with 5 rows shown, a
    // selection down to row 9 is cut to row 4. Without a shown count only the fixed limit applies.
    const int32_t last_row = std::min(d->last_row, t->shown_rows > 0 ? t->shown_rows - 1 : kLastBand);
    const int32_t last_column = std::min(d->last_column, t->shown_columns > 0 ? t->shown_columns - 1 : kLastBand);
    // A selection wholly outside the shown cells is no error; the chart just has no series.
    if (d->first_row > last_row || d->first_column > last_column)
        return 1;
    int32_t ref_count = 0;
    CellRef* refs = collect_cells(table, *d, last_row, last_column, &ref_count);
    const int32_t count = last_column - d->first_column + 1;
    d->series = refs ? static_cast<ChartSeries*>(mem_alloc_zeroed(sizeof(ChartSeries) * size_t(count))) : nullptr;
    bool ok = d->series != nullptr;
    // The count is set before the filling starts, so after a failure dataview_free_series reaches
    // the finished and the half-filled series alike. Those not yet begun are all zero.
    if (ok)
        d->series_count = count;
    for (int32_t g = 0; ok && g < count; ++g)
        ok = fill_series(table, *d, &d->series[g], d->first_column + g, last_row, refs, ref_count);
    mem_free(refs);
    if (!ok)
        dataview_free_series(d);
    return ok ? 1 : 0;
}

// ---- Family operations ----------------------------------------------------------------------

int chart_compute(FigObject* obj)
{
    return dataview_recompute(obj);
}

// Uses the data without a null check, as chart_meets_rect and chart_distance do, so these may be
// called only with a chart.
int chart_emit(FigObject* obj, const WorldRect*, ObjGeometry* geom)
{
    return obj_geometry_take_corners(geom, obj_dataview_data(obj)->corners);
}

int chart_meets_rect(FigObject* obj, const WorldRect* rect, int)
{
    const DataviewData* d = obj_dataview_data(obj);
    return geo_box_frame_meets_rect(d->corners, rect);
}

int chart_hit(FigObject* obj, const WorldRect* rect, HitPart* hit)
{
    return dataview_hit_part(obj, rect, hit);
}

int chart_distance(FigObject* obj, Vec2 point, double* distance)
{
    const DataviewData* d = obj_dataview_data(obj);
    return geo_frame_distance(d->corners, point, distance);
}

// A macro chart follows the rule for macro instances. A plain chart needs exactly one parent, a
// table, which dataview_recompute later reads as parent 0.
int chart_parents_valid(FigObject* const* parents, int32_t count, int32_t kind, int32_t)
{
    if (kind == KIND_MACRO_DATA_VIEW)
        return obj_macro_instance_parents_fit(parents, count);
    return count == 1 && obj_is_cellarray(parents[0]) ? 1 : 0;
}

// The series must be freed before the reset, which overwrites the pointer to them. The reset
// clears the settings as well, not just the series.
int chart_free_data(FigObject* obj)
{
    DataviewData* d = obj_dataview_data(obj);
    dataview_free_series(d);
    *d = DataviewData{};
    return 1;
}

// Copies texts and values into memory of their own, so source and copy can be freed independently.
// A null text becomes an empty one, so that a null in the copy can only mean a failed allocation.
bool copy_series(ChartSeries* to, const ChartSeries& from)
{
    to->label = str_dup(from.label ? from.label : "");
    to->values = static_cast<NumberValue*>(mem_dup(from.values, sizeof(NumberValue) * size_t(from.value_count)));
    // One entry more than needed, so the request is never zero bytes and null means a lack of
    // memory.
    to->value_labels = static_cast<char**>(mem_alloc_zeroed(sizeof(char*) * size_t(from.value_count + 1)));
    if (!to->label || (from.value_count && !to->values) || !to->value_labels)
        return false;
    // Set before the labels are copied, so that the caller's cleanup also frees the labels made up
    // to a failure.
    to->value_count = from.value_count;
    for (int32_t k = 0; k < from.value_count; ++k)
        if (!(to->value_labels[k] = str_dup(from.value_labels[k] ? from.value_labels[k] : "")))
            return false;
    return true;
}

// Builds the complete copy aside and touches dst only at the end, so a failure leaves dst as it
// was.
int chart_copy_data(FigObject* dst, const FigObject* src)
{
    DataviewData* to = obj_dataview_data(dst);
    const DataviewData* from = obj_dataview_data(const_cast<FigObject*>(src));
    if (!to || !from)
        return 0;
    DataviewData copy = *from;
    // The assignment above also took over the source's series pointer. Without this reset, the
    // cleanup after a failure could free the series of the source.
    copy.series = nullptr;
    copy.series_count = 0;
    if (from->series_count > 0) {
        copy.series = static_cast<ChartSeries*>(mem_alloc_zeroed(sizeof(ChartSeries) * size_t(from->series_count)));
        bool ok = copy.series != nullptr;
        if (ok)
            copy.series_count = from->series_count;
        for (int32_t g = 0; ok && g < from->series_count; ++g)
            ok = copy_series(&copy.series[g], from->series[g]);
        if (!ok) {
            dataview_free_series(&copy);
            return 0;
        }
    }
    // Frees the old series of dst. The assignment after it hands the new ones over, so from then
    // on they belong to dst and copy must not be freed.
    chart_free_data(dst);
    *to = copy;
    return 1;
}

}  // namespace

// The kind is checked before the cast, so a caller's test for null also turns away objects that
// are not charts.
DataviewData* obj_dataview_data(FigObject* obj)
{
    return obj_is_dataview(obj) ? static_cast<DataviewData*>(obj_family_data(obj)) : nullptr;
}

// ---- Constructor and settings ---------------------------------------------------------------

int dataview_init(FigObject* chart)
{
    DataviewData* d = obj_dataview_data(chart);
    if (!d)
        return 0;
    // Frees what the record already holds, so its series pointer and count must be valid or zero
    // before this runs.
    dataview_free_series(d);
    *d = DataviewData{};
    d->type = CHART_STACKED_BOTTOM_TO_TOP;
    d->free = 1;
    d->maximum = kDefaultMaximum;
    d->min_width = kDefaultWidth;
    d->min_height = kDefaultHeight;
    // A size of 0 by 0 is raised to the minimum, 4 by 3, so both minimums must be set before this
    // call. It also sets the corners.
    dataview_set_size(d, 0, 0);
    // Rows 1 to 2 and columns 1 to 2; the arguments are the two rows, then the two columns.
    dataview_set_selection(d, 1, 2, 1, 2);
    return 1;
}

FigObject* obj_create_dataview_cellarray(ObjectList* list, FigObject* table)
{
    if (!list || !obj_is_cellarray(table))
        return nullptr;
    FigObject* obj =
        obj_new(obj_record_size(sizeof(DataviewData), KIND_DATA_VIEW), list, KIND_DATA_VIEW, 1, &table);
    // A chart that cannot be set up is deleted from the list again, so the caller gets a complete
    // chart or null.
    if (obj && !dataview_init(obj)) {
        obj_delete(list, &obj, nullptr, nullptr);
        return nullptr;
    }
    return obj;
}

void dataview_set_range(DataviewData* d, double minimum, double maximum)
{
    d->minimum = minimum;
    // A maximum below the minimum is raised to it: 5 and 2 give the range 5 to 5.
    d->maximum = minimum > maximum ? minimum : maximum;
}

void dataview_set_selection(DataviewData* d, int32_t a, int32_t b, int32_t c, int32_t e)
{
    // The ends may come in either order. Row 0 and column 0 supply labels, so a selection reaching
    // there starts at 1 instead: rows 3 and 0 become 1 to 3. When both ends are 0 they stay so,
    // since build_series reads four zeros as no selection.
    d->first_row = std::min(a, b);
    d->last_row = std::max(a, b);
    d->first_column = std::min(c, e);
    d->last_column = std::max(c, e);
    if (d->first_row <= 0 && d->last_row > 0)
        d->first_row = 1;
    if (d->first_column <= 0 && d->last_column > 0)
        d->first_column = 1;
}

int dataview_set_size(DataviewData* d, double width, double height)
{
    // Tested before anything is written, so a refused size leaves the chart unchanged.
    if (!d || !std::isfinite(width) || !std::isfinite(height))
        return 0;
    // A size below the minimum is raised rather than refused: width 1 with a minimum of 4 gives 4.
    d->width = std::max(width, d->min_width);
    d->height = std::max(height, d->min_height);
    set_corners(d);
    return 1;
}

int dataview_set_position(DataviewData* d, const Vec2* corner)
{
    if (!d || !acc_finite(corner))
        return 0;
    d->x = corner->x;
    d->y = corner->y;
    set_corners(d);
    return 1;
}

// ---- Model ------------------------------------------------------------------------------------

void dataview_free_series(DataviewData* d)
{
    if (!d)
        return;
    // A series may be only half built when it gets here, hence the test of value_labels. The count
    // of 0 at the end makes a second call find nothing to free.
    for (int32_t g = 0; g < d->series_count; ++g) {
        ChartSeries& s = d->series[g];
        mem_free(s.label);
        mem_free(s.values);
        for (int32_t k = 0; s.value_labels && k < s.value_count; ++k)
            mem_free(s.value_labels[k]);
        mem_free(s.value_labels);
    }
    mem_free_and_null(&d->series);
    d->series_count = 0;
}

int dataview_recompute(FigObject* chart)
{
    DataviewData* d = obj_dataview_data(chart);
    if (!d)
        return 0;
    // The old series go first, so a recompute that fails leaves the chart without series instead
    // of with outdated ones.
    dataview_free_series(d);
    FigObject* table = chart->parent_count >= 1 ? chart->parents[0] : nullptr;
    if (!obj_is_cellarray(table))
        return 0;
    // When the table links to another, the other one's cells are read. Just one link is followed,
    // and the target is checked to be a table below.
    if (FigObject* link = obj_table_data(table)->link)
        table = link;
    set_corners(d);
    return obj_is_cellarray(table) ? build_series(table, d) : 0;
}

// ---- Outline ----------------------------------------------------------------------------------

int dataview_hit_part(FigObject* chart, const WorldRect* rect, HitPart* out)
{
    if (out)
        *out = HitPart{};
    const DataviewData* d = obj_dataview_data(chart);
    if (!d || !rect || !out)
        return 0;
    const Vec2 lo = {rect->x_min, rect->y_min}, hi = {rect->x_max, rect->y_max};
    int32_t index = 0;
    // The outline is tried first, with the whole rectangle, so near the border a corner or an edge
    // wins over the inside, which is judged by the centre alone.
    if (int caught = geo_quad_outline_in_box(d->corners, &lo, &hi, &index)) {
        *out = HitPart{caught == 1 ? CHART_HIT_CORNER : CHART_HIT_EDGE, index, 0};
        return 1;
    }
    const Vec2 centre = {(rect->x_min + rect->x_max) / 2.0, (rect->y_min + rect->y_max) / 2.0};
    int inside = 0;
    if (geo_point_in_polygon(&centre, d->corners, 4, 0, &inside) == 1 && inside) {
        out->part = CHART_HIT_INSIDE;
        return 1;
    }
    return 0;
}

// ---- Typed accessors ------------------------------------------------------------------------

int obj_get_dataview_position(FigObject* obj, Vec2* out)
{
    const DataviewData* d = current_data(obj);
    if (!d || !out)
        return acc_fail(out);
    *out = {d->x, d->y};
    return 1;
}

int obj_get_dataview_size(FigObject* obj, double* out_width, double* out_height)
{
    const DataviewData* d = current_data(obj);
    if (!d || !out_width || !out_height)
        return acc_fail(out_width, out_height);
    *out_width = d->width;
    *out_height = d->height;
    return 1;
}

int obj_get_dataview_type(FigObject* obj, int32_t* out)
{
    const DataviewData* d = current_data(obj);
    if (!d || !out)
        return acc_fail(out);
    *out = d->type;
    return 1;
}

int obj_get_dataview_range(FigObject* obj, double* out_min, double* out_max)
{
    const DataviewData* d = current_data(obj);
    if (!d || !out_min || !out_max)
        return acc_fail(out_min, out_max);
    *out_min = d->minimum;
    *out_max = d->maximum;
    return 1;
}

int obj_get_dataview_free(FigObject* obj, int32_t* out)
{
    const DataviewData* d = current_data(obj);
    if (!d || !out)
        return acc_fail(out);
    *out = d->free;
    return 1;
}

int obj_get_dataview_frame(FigObject* obj, Vec2* out_quad)
{
    const DataviewData* d = current_data(obj);
    if (!d || !out_quad)
        return acc_fail_quad(out_quad);
    for (int i = 0; i < 4; ++i)
        out_quad[i] = d->corners[i];
    return 1;
}

// The series still belong to the chart: the caller must not free them or keep the pointer, because
// the next recompute frees them. A chart without series gives null.
const ChartSeries* obj_get_dataview_series(FigObject* obj, int32_t* out_count)
{
    const DataviewData* d = current_data(obj);
    if (!d || !out_count || !d->series) {
        acc_clear(out_count);
        return nullptr;
    }
    *out_count = d->series_count;
    return d->series;
}

int obj_get_dataview_selection(FigObject* obj, int32_t* out)
{
    // The selection is a setting, not a computed result, so it is read without asking whether the
    // chart is current. out needs room for four numbers: first and last row, then first and last
    // column.
    const DataviewData* d = obj_dataview_data(obj);
    if (!out)
        return 0;
    if (!d) {
        out[0] = out[1] = out[2] = out[3] = 0;
        return 0;
    }
    out[0] = d->first_row;
    out[1] = d->last_row;
    out[2] = d->first_column;
    out[3] = d->last_column;
    return 1;
}

// The change is reported only after the position was accepted; a refused one gives 0 and leaves
// the chart as it was. The size setter works the same way.
int obj_set_dataview_position(FigObject* obj, const Vec2* position)
{
    return dataview_set_position(obj_dataview_data(obj), position) ? acc_changed(obj) : 0;
}

int obj_set_dataview_size(FigObject* obj, double width, double height)
{
    return dataview_set_size(obj_dataview_data(obj), width, height) ? acc_changed(obj) : 0;
}

int obj_set_dataview_range(FigObject* obj, double minimum, double maximum)
{
    DataviewData* d = obj_dataview_data(obj);
    // dataview_set_range does not test its numbers, so infinities and NaN are turned away here.
    if (!d || !std::isfinite(minimum) || !std::isfinite(maximum))
        return 0;
    dataview_set_range(d, minimum, maximum);
    return acc_changed(obj);
}

int obj_set_dataview_free(FigObject* obj, int on)
{
    DataviewData* d = obj_dataview_data(obj);
    if (!d)
        return 0;
    d->free = on ? 1 : 0;
    return acc_changed(obj);
}

int obj_set_dataview_type(FigObject* obj, int32_t type)
{
    DataviewData* d = obj_dataview_data(obj);
    if (!d)
        return 0;
    // An unknown type is not refused but becomes bottom to top.
    d->type = type == CHART_STACKED_TOP_TO_BOTTOM ? CHART_STACKED_TOP_TO_BOTTOM : CHART_STACKED_BOTTOM_TO_TOP;
    return acc_changed(obj);
}

int obj_set_dataview_selection(FigObject* obj, int32_t first_row, int32_t last_row, int32_t first_column,
                               int32_t last_column)
{
    DataviewData* d = obj_dataview_data(obj);
    if (!d)
        return 0;
    dataview_set_selection(d, first_row, last_row, first_column, last_column);
    return acc_changed(obj);
}

// The chart takes the cells selected in its table.
int obj_dataview_take_selection(FigObject* obj)
{
    DataviewData* d = obj_dataview_data(obj);
    int32_t s[4];
    if (!d || obj->parent_count < 1 || !table_get_selection(obj->parents[0], s))
        return 0;
    // s holds the first and last row, then the first and last column. The ends are cut to the last
    // band a table lays out.
    const int32_t last_row = std::min(s[1], kLastBand), last_column = std::min(s[3], kLastBand);
    dataview_set_selection(d, s[0], last_row, s[2], last_column);
    return acc_changed(obj);
}

// The table shows the chart's cells as its selection.
int obj_dataview_show_selection(FigObject* obj)
{
    const DataviewData* d = obj_dataview_data(obj);
    FigObject* table = d && obj->parent_count >= 1 ? obj->parents[0] : nullptr;
    if (!obj_is_cellarray(table) || d->first_row < 1 || d->first_column < 1)
        return 0;
    // The order differs from dataview_set_selection: here the first row and column come before the
    // last ones, while there both rows come first.
    if (!table_set_selection(table, d->first_row, d->first_column, d->last_row, d->last_column))
        return 0;
    // The table is what changed, so the change is reported for it and not for the chart.
    return acc_changed(table);
}

// The set of functions above, by operation, for the kernel to call. A constexpr variable at
// namespace scope has internal linkage by default, so extern is needed for other sources to link
// to it. Operations not set here stay empty.
extern constexpr FamilyOps dataview_family_ops = [] {
    FamilyOps ops = {};
    ops.compute = chart_compute;
    ops.emit = chart_emit;
    ops.meets_rect = chart_meets_rect;
    ops.hit_part = chart_hit;
    ops.distance = chart_distance;
    ops.parents_valid = chart_parents_valid;
    ops.copy_data = chart_copy_data;
    ops.free_data = chart_free_data;
    return ops;
}();
