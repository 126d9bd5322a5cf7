// The table family (kind 55): content store, size snapping, layout of
// bands and areas, cell rectangles, selection, header labels, the outline
// with its hit parts, the typed accessors and the table-font group of the
// object descriptor.

#include "objects/table_kind.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

#include "kernel/accessor_util.h"
#include "kernel/accessors.h"
#include "kernel/dispatch.h"
#include "kernel/figure.h"
#include "kernel/figure_pick.h"
#include "kernel/figure_state.h"
#include "kernel/geometry/geo_frame.h"
#include "kernel/geometry/geo_plane.h"
#include "kernel/geometry/geo_polygon.h"
#include "kernel/object_descriptor.h"
#include "kernel/object_list.h"
#include "kernel/setters.h"
#include "kernel/style_defaults.h"
#include "kernel/util.h"
#include "objects/rich_text.h"
#include "objects/text_kind.h"

namespace {

// Keeps a table as a sparse store of sized bands and filled cells, and turns it into rectangles
// for drawing and picking. table_recompute drives that path: it measures the font for the default
// band sizes, derives the smallest size, snaps the size to whole bands and lays out edges and
// areas. The areas borrow their markup from the store, so code that replaces or frees markup drops
// those texts first. Setters change the data and mark the object changed, while getters of
// laid-out values first bring it up to date. Row 0 and column 0 are the headers.
constexpr const char* kMeasureSample = "0,123456P";
constexpr const char* kFallbackFont = "Arial";
constexpr int32_t kFallbackFontSize = 18;
// Header borders are caught this close; areas thinner than this are not hit.
constexpr double kBorderReach = 0.15;
// A band cut off entirely by the table's right or bottom edge has a visible extent of 0 and fails
// this limit too.
constexpr double kThinArea = 0.1;

// Gives null both for another kind and for an object that acc_current refuses, so getters need a
// single test. Setters use obj_table_data instead, since they change the inputs and do not need
// the results.
TableData* current_data(FigObject* obj)
{
    TableData* d = obj_table_data(obj);
    return d && acc_current(obj) ? d : nullptr;
}

// ---- Store ----------------------------------------------------------------------------------

template <class T>
bool grow(T** items, int32_t count, int32_t* room)
{
    if (count < *room)
        return true;
    // Makes room for at least one more item, so it has to be called before each append. The
    // capacity goes 0, 8, 16, 32 and so on.
    const int32_t wanted = *room < 8 ? 8 : *room * 2;
    // On failure the old array and its capacity stay as they were, so the store remains usable.
    T* bigger = static_cast<T*>(mem_realloc(sizeof(T) * size_t(wanted), *items));
    if (!bigger)
        return false;
    *items = bigger;
    *room = wanted;
    return true;
}

// Searches linearly, because the bands stand in the order they were recorded and not by index. The
// pointer holds only until the array next grows.
TableBand* find_band(TableBand* bands, int32_t count, int32_t index)
{
    for (int32_t i = 0; i < count; ++i)
        if (bands[i].index == index)
            return &bands[i];
    return nullptr;
}

// The caller gets a copy of the array pointer, but count and room point into the store itself.
// Code that lets the array grow must therefore write the new pointer back.
void bands_of(TableStore* s, int rows, TableBand** bands, int32_t** count, int32_t** room)
{
    *bands = rows ? s->rows : s->columns;
    *count = rows ? &s->row_count : &s->column_count;
    *room = rows ? &s->row_room : &s->column_room;
}

// Needed whenever a cell is added or removed: the cached order holds positions in the cell array,
// which would then name the wrong cells or miss one. Replacing a cell's markup leaves it valid.
void forget_order(TableStore* s)
{
    mem_free_and_null(&s->cell_order);
}

// The positions of the cells sorted by (row, column), built when needed.
const int32_t* cell_order(TableStore* s)
{
    if (s->cell_order || s->cell_count == 0)
        return s->cell_order;
    s->cell_order = static_cast<int32_t*>(mem_alloc_zeroed(sizeof(int32_t) * size_t(s->cell_count)));
    // find_cell scans the cells one by one when it gets null, so lookups still work when memory is
    // short.
    if (!s->cell_order)
        return nullptr;
    for (int32_t i = 0; i < s->cell_count; ++i)
        s->cell_order[i] = i;
    const TableCell* cells = s->cells;
    // A key is in the store at most once, so the comparison needs no tie-break.
    std::sort(s->cell_order, s->cell_order + s->cell_count, [cells](int32_t a, int32_t b) {
        return cells[a].row != cells[b].row ? cells[a].row < cells[b].row : cells[a].column < cells[b].column;
    });
    return s->cell_order;
}

// The position of cell (row, column) in the store, or -1.
int32_t find_cell(TableStore* s, int32_t row, int32_t column)
{
    if (const int32_t* order = cell_order(s)) {
        const TableCell* cells = s->cells;
        // The searched value 0 is a dummy, as the comparison takes row and column from its
        // capture. The search stops at the first cell not before the key, which is a hit only if
        // its row and column are equal.
        const int32_t* at = std::lower_bound(order, order + s->cell_count, 0, [&](int32_t pos, int) {
            return cells[pos].row != row ? cells[pos].row < row : cells[pos].column < column;
        });
        if (at != order + s->cell_count && cells[*at].row == row && cells[*at].column == column)
            return *at;
        return -1;
    }
    for (int32_t i = 0; i < s->cell_count; ++i)
        if (s->cells[i].row == row && s->cells[i].column == column)
            return i;
    return -1;
}

void remove_cell_at(TableStore* s, int32_t pos)
{
    mem_free(s->cells[pos].content);
    // Closing the gap keeps the other cells in their sequence, which store_copy then carries over.
    std::memmove(&s->cells[pos], &s->cells[pos + 1], sizeof(TableCell) * size_t(s->cell_count - pos - 1));
    --s->cell_count;
    forget_order(s);
}

int store_set_cell(TableStore* s, int32_t row, int32_t column, const char* markup)
{
    if (row < 0 || column < 0)
        return 0;
    const int32_t pos = find_cell(s, row, column);
    // Empty markup means removal, so the store never holds a cell without content. Removing a cell
    // that is not there also counts as success.
    if (!markup || !*markup) {
        if (pos >= 0)
            remove_cell_at(s, pos);
        return 1;
    }
    // Copying before the old content is freed means that a failure leaves the cell unchanged, and
    // that the markup may even be the cell's own text.
    char* copy = str_dup(markup);
    if (!copy)
        return 0;
    if (pos >= 0) {
        mem_free(s->cells[pos].content);
        s->cells[pos].content = copy;
        return 1;
    }
    if (!grow(&s->cells, s->cell_count, &s->cell_room)) {
        mem_free(copy);
        return 0;
    }
    s->cells[s->cell_count++] = TableCell{row, column, copy};
    forget_order(s);
    return 1;
}

void store_free(TableStore** holder)
{
    TableStore* s = *holder;
    if (!s)
        return;
    // This frees the markup and the cached order but keeps the three arrays, so they are freed
    // separately before the store itself.
    table_store_clear(s);
    mem_free(s->rows);
    mem_free(s->columns);
    mem_free(s->cells);
    mem_free_and_null(holder);
}

TableStore* store_copy(const TableStore* from)
{
    TableStore* s = static_cast<TableStore*>(mem_alloc_zeroed(sizeof(TableStore)));
    // A null source gives an empty store.
    if (!s || !from)
        return s;
    bool ok = true;
    for (int32_t i = 0; ok && i < from->row_count; ++i)
        ok = table_store_add_band(s, 1, from->rows[i].index, from->rows[i].size);
    for (int32_t i = 0; ok && i < from->column_count; ++i)
        ok = table_store_add_band(s, 0, from->columns[i].index, from->columns[i].size);
    for (int32_t i = 0; ok && i < from->cell_count; ++i) {
        // Appending directly needs no lookup, because the source's keys are already unique. Going
        // through store_set_cell would sort the cells again for each one added.
        ok = grow(&s->cells, s->cell_count, &s->cell_room);
        char* copy = ok ? str_dup(from->cells[i].content) : nullptr;
        ok = copy != nullptr;
        if (ok)
            s->cells[s->cell_count++] = TableCell{from->cells[i].row, from->cells[i].column, copy};
    }
    if (!ok)
        store_free(&s);
    return s;
}

// The bands in the order given, each index once (its first size).
bool load_bands(TableStore* s, int rows, const TableBand* given, int32_t count)
{
    // An empty list leaves the existing bands alone, so the caller has to clear the store first.
    if (count <= 0)
        return true;
    TableBand* bands = static_cast<TableBand*>(mem_alloc_zeroed(sizeof(TableBand) * size_t(count)));
    int32_t* order = static_cast<int32_t*>(mem_alloc_zeroed(sizeof(int32_t) * size_t(count)));
    bool ok = bands && order;
    for (int32_t i = 0; ok && i < count; ++i) {
        // One negative index refuses the whole list, before anything in the store has changed.
        ok = given[i].index >= 0;
        order[i] = i;
    }
    int32_t kept = 0;
    if (ok) {
        // Ties go by position, which puts the first record of an index at the head of its run,
        // where the next loop marks it. Indices 5, 2, 5, 1 get marks at positions 0, 1 and 3, so
        // 5, 2, 1 are kept.
        std::sort(order, order + count, [given](int32_t a, int32_t b) {
            return given[a].index != given[b].index ? given[a].index < given[b].index : a < b;
        });
        // Mark the first of each index, then keep the marked in text order.
        for (int32_t i = 0; i < count; ++i)
            if (i == 0 || given[order[i]].index != given[order[i - 1]].index)
                bands[order[i]].index = 1;
        // Marks and result share one array. This works because kept never passes i, so a write
        // cannot reach a mark that is still to be read.
        for (int32_t i = 0; i < count; ++i)
            if (bands[i].index == 1)
                bands[kept++] = given[i];
    }
    mem_free(order);
    if (!ok) {
        mem_free(bands);
        return false;
    }
    TableBand*& slot = rows ? s->rows : s->columns;
    // The old array is released only now that the new one is complete. The new capacity is the
    // given count, even when duplicates left fewer bands.
    mem_free(slot);
    slot = bands;
    (rows ? s->row_count : s->column_count) = kept;
    (rows ? s->row_room : s->column_room) = count;
    return true;
}

// The cells as setting each in turn leaves them: a key's content is its
// last one, and its place is where it was (re)added after its last removal.
bool load_cells(TableStore* s, const TableCell* given, int32_t count)
{
    if (count <= 0)
        return true;
    int32_t* order = static_cast<int32_t*>(mem_alloc_zeroed(sizeof(int32_t) * size_t(count)));
    struct Survivor {
        int32_t place;  // where in the text the cell was last added
        int32_t entry;  // the entry whose content holds
    };
    Survivor* place = static_cast<Survivor*>(mem_alloc_zeroed(sizeof(Survivor) * size_t(count)));
    TableCell* cells = static_cast<TableCell*>(mem_alloc_zeroed(sizeof(TableCell) * size_t(count)));
    bool ok = order && place && cells;
    for (int32_t i = 0; ok && i < count; ++i) {
        ok = given[i].row >= 0 && given[i].column >= 0;
        order[i] = i;
    }
    int32_t kept = 0;
    if (ok) {
        auto same_key = [given](int32_t a, int32_t b) {
            return given[a].row == given[b].row && given[a].column == given[b].column;
        };
        // Entries of one key stay in text order within their run, so the run can be replayed like
        // successive calls that set the cell.
        std::sort(order, order + count, [given](int32_t a, int32_t b) {
            if (given[a].row != given[b].row)
                return given[a].row < given[b].row;
            return given[a].column != given[b].column ? given[a].column < given[b].column : a < b;
        });
        for (int32_t i = 0; i < count;) {
            int32_t j = i, start = i;
            // Empty content removes the cell, so start moves past it and ends just after the last
            // removal. For one key with "a", "", "b", "c" as entries 0 to 3, start ends at 2: the
            // cell takes its place from entry 2 and its content from entry 3.
            for (; j < count && same_key(order[j], order[i]); ++j)
                if (!given[order[j]].content || !*given[order[j]].content)
                    start = j + 1;
            // A run that ends with a removal has start equal to j and leaves no cell.
            if (start < j)
                place[kept++] = Survivor{order[start], order[j - 1]};
            i = j;
        }
        // Returns from key order to the order in which the surviving cells were added.
        std::sort(place, place + kept, [](const Survivor& a, const Survivor& b) { return a.place < b.place; });
        for (int32_t k = 0; ok && k < kept; ++k) {
            const TableCell& from = given[place[k].entry];
            cells[k] = TableCell{from.row, from.column, str_dup(from.content)};
            ok = cells[k].content != nullptr;
        }
    }
    mem_free(order);
    mem_free(place);
    // Only the new arrays are released on failure; the store still has what it held before the
    // call.
    if (!ok) {
        for (int32_t k = 0; cells && k < kept; ++k)
            mem_free(cells[k].content);
        mem_free(cells);
        return false;
    }
    // Only the array is freed, not the contents of old cells. table_load_content has cleared the
    // store beforehand, so there are none left to lose.
    mem_free(s->cells);
    s->cells = cells;
    s->cell_count = kept;
    s->cell_room = count;
    forget_order(s);
    return true;
}

// ---- Sizes ----------------------------------------------------------------------------------

// The band's size from its record, else the fallback.
double band_or(const TableStore* s, int rows, int32_t index, double fallback)
{
    double size = 0;
    // A null store also gives the fallback, so sizes can be asked for before there is any content.
    return s && table_band_size(s, rows, index, &size) ? size : fallback;
}

// The header column is half a column wide unless it was given a width; the
// content keeps only what it was given, so its text never depends on
// whether the table was laid out.
double default_width_of(const TableData* d, int32_t column)
{
    return column == 0 ? d->default_column_width * 0.5 : d->default_column_width;
}

// Minimum width, snapping, layout and cell rectangles take the header's width from here, which
// keeps them in agreement.
double header_width(const TableData* d)
{
    return band_or(d->content, 0, 0, default_width_of(d, 0));
}

// The order is top-left, bottom-left, bottom-right, top-right, with y growing upwards. Picking and
// distance read these corners, so they must follow each change of position or size.
void set_corners(TableData* d)
{
    d->corners[0] = {d->x, d->y};
    d->corners[1] = {d->x, d->y - d->height};
    d->corners[2] = {d->x + d->width, d->y - d->height};
    d->corners[3] = {d->x + d->width, d->y};
}

// Sums bands from the first until the next one would stick out by more than
// `share` of itself: the snapped length and the number of bands.
double snap_length(const TableData* d, int rows, double first, double wanted, double share, int32_t* count)
{
    const double fallback = rows ? d->default_row_height : d->default_column_width;
    double s = first;
    int32_t i = 1;
    // Band 0 is already in first, and the reported count includes it. With first 1, bands of 2 and
    // share 0.3, a wanted length of 5.5 stops at 5 because 5.6 exceeds it, while 6 goes on to 7.
    // The cap ends the loop when the bands are tiny or the wanted length is huge.
    for (; i < TABLE_SNAP_BANDS; ++i) {
        const double size = band_or(d->content, rows, i, fallback);
        s += size;
        if (s + share * size > wanted)
            break;
    }
    *count = std::min(i, TABLE_SNAP_BANDS - 1) + 1;
    return s;
}

// The size of a sample text in the table's font becomes the default width of a column and height
// of a row. When the callback gives no answer the earlier defaults stay; they are 0 before the
// first success.
void measure(FigObject* table, TableData* d)
{
    double w = 0, h = 0;
    if (fig_cb_measure_text(table->list, kMeasureSample, d->font_name, d->font_style, d->font_size, &w, &h)) {
        d->default_column_width = w;
        d->default_row_height = h;
    }
}

// The smallest table shows the header and one band in each direction. This must run after measure,
// because bands without a record take their size from the defaults set there.
void constrain(TableData* d)
{
    if (d->content) {
        d->min_width = header_width(d) + band_or(d->content, 0, 1, d->default_column_width);
        d->min_height = band_or(d->content, 1, 0, d->default_row_height) +
                        band_or(d->content, 1, 1, d->default_row_height);
    } else {
        d->min_width = 2 * d->default_column_width;
        d->min_height = 2 * d->default_row_height;
    }
    d->min_width = std::max(d->min_width, 0.0);
    d->min_height = std::max(d->min_height, 0.0);
}

// ---- Layout ---------------------------------------------------------------------------------

void free_layout(TableData* d)
{
    // The areas only borrow their texts, so freeing the array is enough.
    mem_free_and_null(&d->areas);
    mem_free_and_null(&d->row_edges);
    mem_free_and_null(&d->column_edges);
    d->area_count = 0;
    d->shown_rows = d->shown_columns = 0;
}

// Edges of the bands shown: from 0 outwards by each band's size (signed by
// direction) while the far edge has not passed the limit, at most 512.
int32_t lay_bands(const TableData* d, int rows, double** out_edges)
{
    const double fallback = rows ? d->default_row_height : d->default_column_width;
    const double limit = rows ? d->height : d->width;
    // There is one more edge than there are bands. The edge at index 0 stays 0 from the zeroed
    // memory.
    double* edges = static_cast<double*>(mem_alloc_zeroed(sizeof(double) * (TABLE_MAX_BANDS + 1)));
    if (!edges)
        return 0;
    const double first = rows ? band_or(d->content, 1, 0, fallback) : header_width(d);
    double far = first;
    // Rows run downwards from the table's top, so their edges are negative offsets; column edges
    // are positive offsets from its left side.
    edges[1] = rows ? -far : far;
    int32_t count = 1;
    // Running at least once guarantees a header and one band even when the header alone fills the
    // limit. With a header of 1, bands of 2 and a limit of 5, the edges are 0, 1, 3, 5, which
    // makes 3 bands.
    do {
        far += band_or(d->content, rows, count, fallback);
        ++count;
        edges[count] = rows ? -far : far;
    } while (count < TABLE_MAX_BANDS && far < limit);
    *out_edges = edges;
    return count;
}

// Both rectangles are stored as left, bottom, right, top. The row and column must be among the
// bands shown, since their edges are read without a check.
void band_rect(const TableData* d, int32_t row, int32_t column, double* rect, double* visible)
{
    const double x0 = d->column_edges[column], x1 = d->column_edges[column + 1];
    const double y1 = d->row_edges[row], y0 = d->row_edges[row + 1];
    rect[0] = d->x + x0;
    rect[1] = d->y + y0;
    rect[2] = d->x + x1;
    rect[3] = d->y + y1;
    visible[0] = rect[0];
    // The outer min keeps the bottom from rising above the band's top. With edges at -3 and -4, a
    // height of 3.5 puts the bottom at -3.5, while a height of 2 holds it at -3 and leaves no
    // visible extent.
    visible[1] = d->y + std::min(std::max(y0, -d->height), y1);
    visible[2] = d->x + std::max(std::min(x1, d->width), x0);
    visible[3] = rect[3];
}

int lay_areas(TableData* d)
{
    const int32_t rows = d->shown_rows, columns = d->shown_columns;
    // The corner (0, 0) appears twice, as a column header and as a row header, hence the extra
    // one. With 3 rows and 4 columns that is 4 + 3 headers and 2 * 3 cells, 13 in all.
    const int32_t count = rows * columns + 1;
    d->areas = static_cast<TableArea*>(mem_alloc_zeroed(sizeof(TableArea) * size_t(count)));
    if (!d->areas)
        return 0;
    int32_t n = 0;
    // The order matters: header_border and table_hit_part take the first area that fits, so column
    // headers come before row headers and both before cells.
    for (int32_t c = 0; c < columns; ++c)
        d->areas[n++] = TableArea{TABLE_AREA_COLUMN_HEADER, 0, c, 0, {}, {}, nullptr};
    for (int32_t r = 0; r < rows; ++r)
        d->areas[n++] = TableArea{TABLE_AREA_ROW_HEADER, r, 0, 0, {}, {}, nullptr};
    const int32_t cells_start = n;
    for (int32_t r = 1; r < rows; ++r)
        for (int32_t c = 1; c < columns; ++c)
            d->areas[n++] = TableArea{TABLE_AREA_CELL, r, c, 0, {}, {}, nullptr};
    // Content beyond the shown bands has no area.
    for (int32_t i = 0; i < d->content->cell_count; ++i) {
        const TableCell& cell = d->content->cells[i];
        // Cell areas run row by row from (1, 1). With 4 columns, cell (2, 3) is 1 * 3 + 3 - 1 = 5
        // places past cells_start.
        if (cell.row >= 1 && cell.row < rows && cell.column >= 1 && cell.column < columns)
            d->areas[cells_start + (cell.row - 1) * (columns - 1) + cell.column - 1].text = cell.content;
    }
    d->area_count = n;
    // A stored selection has a last row and a last column of at least 1, so four zeros can only
    // mean that there is none.
    const bool selection = d->first_row || d->last_row || d->first_column || d->last_column;
    for (int32_t i = 0; i < n; ++i) {
        TableArea& a = d->areas[i];
        band_rect(d, a.row, a.column, a.rect, a.visible);
        a.selected = selection && a.row >= d->first_row && a.row <= d->last_row && a.column >= d->first_column &&
                     a.column <= d->last_column;
    }
    return 1;
}

int lay_out(TableData* d)
{
    // The old layout goes first, so a failure leaves the table without a layout and not with one
    // that contradicts its data.
    free_layout(d);
    if (!d->content)
        return 0;
    d->shown_rows = lay_bands(d, 1, &d->row_edges);
    d->shown_columns = lay_bands(d, 0, &d->column_edges);
    if (!d->shown_rows || !d->shown_columns || !lay_areas(d)) {
        free_layout(d);
        return 0;
    }
    return 1;
}

// The areas borrow the cells' markup: a content change leaves them without
// texts until the next layout, never with freed ones.
void drop_area_texts(TableData* d)
{
    for (int32_t i = 0; i < d->area_count; ++i)
        d->areas[i].text = nullptr;
}

// ---- Outline --------------------------------------------------------------------------------

bool wide(const double* r)
{
    return r[2] - r[0] > kThinArea && r[3] - r[1] > kThinArea;
}

// Distance from the point to a horizontal or vertical edge, in the active
// frame when there is one; a degenerate edge is far away.
double edge_distance(Vec2 p, Vec2 a, Vec2 b)
{
    if (geo_frame_active()) {
        // All three points are converted, so the distance is in the frame's units. If one cannot
        // be converted, the edge counts as far beyond kBorderReach.
        if (!geo_to_frame_in_place(&p) || !geo_to_frame_in_place(&a) || !geo_to_frame_in_place(&b))
            return 1000.0;
    }
    const double ex = b.x - a.x, ey = b.y - a.y;
    const double m = ex * ex + ey * ey;
    if (m == 0.0)
        return 1000.0;
    // The clamp measures to the nearer end of the edge when the point lies past it sideways.
    const double s = std::clamp(((p.x - a.x) * ex + (p.y - a.y) * ey) / m, 0.0, 1.0);
    return std::hypot(p.x - a.x - s * ex, p.y - a.y - s * ey);
}

// A border of a header band near the centre: 60 for a column's right edge,
// 61 for a row's bottom edge; 0 when none.
int header_border(const TableData* d, Vec2 centre, HitPart* out)
{
    for (int32_t i = 0; i < d->area_count; ++i) {
        const TableArea& a = d->areas[i];
        if (a.kind == TABLE_AREA_CELL || !wide(a.visible))
            continue;
        const double* v = a.visible;
        // d1 is the distance to the area's bottom edge and d2 to its right edge. The nearer one
        // decides, so close to a corner only one border is normally caught.
        const double d1 = edge_distance(centre, {v[0], v[1]}, {v[2], v[1]});
        const double d2 = edge_distance(centre, {v[2], v[1]}, {v[2], v[3]});
        int found = 0;
        if (a.row == 0 && d2 < kBorderReach && d2 <= d1) {
            *out = HitPart{TABLE_HIT_COLUMN_BORDER, 0, a.column};
            found = 1;
        }
        // In the corner area both tests hold when the distances are equal, and the row border then
        // replaces the column border.
        if (a.column == 0 && d1 < kBorderReach && d1 <= d2) {
            *out = HitPart{TABLE_HIT_ROW_BORDER, a.row, 0};
            found = 1;
        }
        if (found)
            return 1;
    }
    return 0;
}

// Works from the corners alone, so it gives an answer even when there is no layout.
int inside_outline(const TableData* d, const Vec2* p)
{
    int inside = 0;
    return geo_point_in_polygon(p, d->corners, 4, 0, &inside) == 1 && inside;
}

// ---- Family operations ----------------------------------------------------------------------

int table_compute(FigObject* obj)
{
    return table_recompute(obj);
}

// Hands over the whole frame; the rectangle is not used to cut it.
int table_emit(FigObject* obj, const WorldRect*, ObjGeometry* geom)
{
    return obj_geometry_take_corners(geom, obj_table_data(obj)->corners);
}

int table_meets_rect(FigObject* obj, const WorldRect* rect, int)
{
    const TableData* d = obj_table_data(obj);
    return geo_box_frame_meets_rect(d->corners, rect);
}

int table_hit(FigObject* obj, const WorldRect* rect, HitPart* hit)
{
    return table_hit_part(obj, rect, hit);
}

int table_distance(FigObject* obj, Vec2 point, double* distance)
{
    const TableData* d = obj_table_data(obj);
    return geo_frame_distance(d->corners, point, distance);
}

// A table stands on its own, so a list with any parent in it is refused.
int table_parents_valid(FigObject* const*, int32_t count, int32_t, int32_t)
{
    return count == 0 ? 1 : 0;
}

int table_free_data(FigObject* obj)
{
    TableData* d = obj_table_data(obj);
    // The areas go before the store whose markup they borrow.
    free_layout(d);
    store_free(&d->content);
    str_free(&d->font_name);
    str_free(&d->font_style);
    str_free(&d->default_font_name);
    str_free(&d->default_font_style);
    *d = TableData{};
    return 1;
}

int table_copy_data(FigObject* dst, const FigObject* src)
{
    TableData* to = obj_table_data(dst);
    const TableData* from = obj_table_data(const_cast<FigObject*>(src));
    if (!to || !from)
        return 0;
    // Everything is built in a local copy first, so running out of memory leaves the destination
    // with its old data.
    TableData copy = *from;
    // These arrays belong to the source. Keeping the pointers would make both objects free the
    // same memory.
    copy.areas = nullptr;
    copy.row_edges = copy.column_edges = nullptr;
    copy.area_count = copy.shown_rows = copy.shown_columns = 0;
    copy.content = store_copy(from->content);
    // A missing text becomes an empty one, so a null after copying can only mean failure.
    copy.font_name = str_dup(from->font_name ? from->font_name : "");
    copy.font_style = str_dup(from->font_style ? from->font_style : "");
    copy.default_font_name = str_dup(from->default_font_name ? from->default_font_name : "");
    copy.default_font_style = str_dup(from->default_font_style ? from->default_font_style : "");
    if (!copy.content || !copy.font_name || !copy.font_style || !copy.default_font_name ||
        !copy.default_font_style) {
        store_free(&copy.content);
        str_free(&copy.font_name);
        str_free(&copy.font_style);
        str_free(&copy.default_font_name);
        str_free(&copy.default_font_style);
        return 0;
    }
    table_free_data(dst);
    *to = copy;
    set_corners(to);
    // The areas must borrow from the copied store, so the layout is made anew. Its result does not
    // affect the answer: the data has been copied even if no areas could be made.
    lay_out(to);
    return 1;
}

// The font of the whole table; with a selection only the cells inside it
// take the font, the table's own stays.
int table_describe(Figure* fig, FigObject* obj, ObjectDescriptor* d)
{
    // A request without the table font succeeds and leaves the descriptor untouched.
    if (!(d->mask & DESC_TABLE_FONT))
        return 1;
    const TableData* t = current_data(obj);
    if (!t)
        return 0;
    d->cells_editable = fig_is_edit_locked(fig, obj) ? 0 : 1;
    d->cells_size = t->font_size;
    return str_dup_to(t->font_name, &d->cells_font) && str_dup_to(t->font_style, &d->cells_style);
}

// Rewrites the markup of every cell (only those inside the selection when
// there is one) through the change: 1, or 0 when a cell cannot be rewritten.
template <class Change>
int restyle_cells(FigObject* table, Change change)
{
    TableData* d = obj_table_data(table);
    TableStore* s = d->content;
    // Contents are replaced one at a time below, so no area may still point at them. The texts
    // come back with the next layout, also when a later cell fails.
    drop_area_texts(d);
    int32_t bounds[4];
    const bool selection = table_get_selection(table, bounds);
    for (int32_t i = 0; s && i < s->cell_count; ++i) {
        TableCell& cell = s->cells[i];
        if (selection && !table_is_selected(table, cell.row, cell.column))
            continue;
        TextTree* tree = rtf_new();
        char* markup = nullptr;
        // The chain ends at the first step that fails. Cells rewritten before that keep their new
        // markup, while the failing one keeps its old markup.
        const bool ok = tree && rtf_parse(tree, cell.content) && change(tree) && rtf_write(tree, &markup) && markup;
        rtf_free(tree);
        if (!ok) {
            mem_free(markup);
            return 0;
        }
        // An empty result is discarded and the old content stays, in keeping with the store's rule
        // that a cell has content.
        if (*markup) {
            mem_free(cell.content);
            cell.content = markup;
        } else {
            mem_free(markup);
        }
    }
    return 1;
}

// Counts characters of the UTF-8 text and not bytes; it is the end of the runs that cover a cell's
// whole text.
int32_t text_length(const TextTree* tree)
{
    return static_cast<int32_t>(str_utf8_length(tree->text ? tree->text : ""));
}

// Clamping comes first, so the result is from 0 to 255. A component of 0.5 gives 127.5 and rounds
// to 128.
int32_t colour_byte(double c)
{
    return static_cast<int32_t>(std::lround(std::clamp(c, 0.0, 1.0) * 255.0));
}

// A new font reaches the table itself only without a selection; the cells
// (all, or the selected ones) take it in their markup either way. A new
// pen colour colours the cells' text the same way.
int table_apply_description(Figure*, FigObject* obj, const ObjectDescriptor* d, int* changed)
{
    TableData* t = obj_table_data(obj);
    if (!t)
        return 0;
    if (d->mask & DESC_STYLE) {
        const int32_t colour[4] = {colour_byte(d->style.pencolor[0]), colour_byte(d->style.pencolor[1]),
                                   colour_byte(d->style.pencolor[2]), colour_byte(d->style.pencolor[3])};
        if (!restyle_cells(obj, [&](TextTree* tree) {
                // Without this the earlier colour runs would stay in the tree beside the new one,
                // which covers the whole text.
                rtf_remove_runs(tree, rtf_tags[RTF_FC]);
                return rtf_add_text_color(tree, 0, text_length(tree), colour) != nullptr;
            }))
            return 0;
        *changed = 1;
    }
    if (!(d->mask & DESC_TABLE_FONT))
        return 1;
    int32_t bounds[4];
    // The selection test comes first, so table_set_font runs only without a selection. There a
    // null name or style, or a size of 0, asks for the table's defaults.
    if (!table_get_selection(obj, bounds) && !table_set_font(obj, d->cells_font, d->cells_style, d->cells_size))
        return 0;
    // Must be read after table_set_font, which frees the old name and may have put another in its
    // place. What the description leaves out thus comes from the font the table has now.
    const char* face = d->cells_font ? d->cells_font : t->font_name;
    const double size = d->cells_size > 0 ? d->cells_size : t->font_size;
    if (!restyle_cells(obj, [&](TextTree* tree) {
            rtf_remove_runs(tree, rtf_tags[RTF_FONT]);
            return rtf_add_font(tree, 0, text_length(tree), face, size) != nullptr;
        }))
        return 0;
    *changed = 1;
    return 1;
}

}  // namespace

// The kind test is what makes the cast valid. Callers treat null as "not a table", which covers a
// null object as well.
TableData* obj_table_data(FigObject* obj)
{
    return obj && obj->kind == KIND_CELL_ARRAY ? static_cast<TableData*>(obj_kind_data(obj)) : nullptr;
}

// ---- Constructor ----------------------------------------------------------------------------

int table_init(FigObject* table)
{
    TableData* d = obj_table_data(table);
    // Existing content means that the table is already set up; resetting the data here would leak
    // it.
    if (!d || d->content)
        return 0;
    *d = TableData{};
    char *face = nullptr, *style = nullptr;
    double size = 0;
    // The two texts belong to this function once the callback has filled them, so they are freed
    // after copying. Either may be left null.
    fig_cb_default_font(table->list, &face, &style, &size);
    d->default_font_name = str_dup(face && *face ? face : kFallbackFont);
    d->default_font_style = str_dup(style ? style : "");
    // The range test comes before the cast, so a NaN or a huge size gives the fallback. The cast
    // cuts off the fraction: 12.7 becomes 12.
    d->default_font_size = size >= 1 && size < 10000 ? static_cast<int32_t>(size) : kFallbackFontSize;
    mem_free(face);
    mem_free(style);
    d->content = static_cast<TableStore*>(mem_alloc_zeroed(sizeof(TableStore)));
    // table_set_font takes the defaults when nothing is given, so those must already be stored at
    // this point.
    if (!d->default_font_name || !d->default_font_style || !d->content ||
        !table_set_font(table, nullptr, nullptr, 0)) {
        table_free_data(table);
        return 0;
    }
    return 1;
}

FigObject* obj_create_freecellarray(ObjectList* list)
{
    if (!list)
        return nullptr;
    FigObject* obj =
        obj_new(obj_record_size(sizeof(TableData), KIND_CELL_ARRAY), list, KIND_CELL_ARRAY, 0, nullptr);
    // A half-made table is deleted through the list, so a null answer leaves no unusable object
    // with the caller.
    if (obj && !table_init(obj)) {
        obj_delete(list, &obj, nullptr, nullptr);
        return nullptr;
    }
    return obj;
}

// ---- Content ----------------------------------------------------------------------------------

int table_set_cell(FigObject* table, int32_t row, int32_t column, const char* markup)
{
    TableData* d = obj_table_data(table);
    if (!d || !d->content)
        return 0;
    // Must come before the store changes, because setting the cell may free markup that an area
    // points to.
    drop_area_texts(d);
    return store_set_cell(d->content, row, column, markup);
}

// The text is borrowed from the store and holds only until that cell or the whole content changes.
// An empty cell gives null, as the store has no entry for it.
const char* table_get_cell(FigObject* table, int32_t row, int32_t column)
{
    TableData* d = obj_table_data(table);
    if (!d || !d->content)
        return nullptr;
    const int32_t pos = find_cell(d->content, row, column);
    return pos >= 0 ? d->content->cells[pos].content : nullptr;
}

int table_band_size(const TableStore* store, int rows, int32_t index, double* out)
{
    // bands_of needs a store that can be changed, but only reading happens here.
    TableStore* s = const_cast<TableStore*>(store);
    TableBand* bands;
    int32_t *count, *room;
    bands_of(s, rows, &bands, &count, &room);
    const TableBand* band = find_band(bands, *count, index);
    // Without a record the output is left alone, and band_or supplies the default size.
    if (!band)
        return 0;
    *out = band->size;
    return 1;
}

int table_store_add_band(TableStore* store, int rows, int32_t index, double size)
{
    if (!store || index < 0)
        return 0;
    TableBand* bands;
    int32_t *count, *room;
    bands_of(store, rows, &bands, &count, &room);
    // A recorded index keeps its size, and that counts as success. table_set_band_size relies on
    // this to make sure that a record exists before it writes the size.
    if (find_band(bands, *count, index))
        return 1;
    // Growing updates the capacity in the store but only the local array pointer, which is why the
    // pointer is written back afterwards.
    if (!grow(&bands, *count, room))
        return 0;
    bands[(*count)++] = TableBand{index, size};
    (rows ? store->rows : store->columns) = bands;
    return 1;
}

// The arrays and their capacities stay, so the store can be filled again without allocating them
// anew.
void table_store_clear(TableStore* store)
{
    if (!store)
        return;
    for (int32_t i = 0; i < store->cell_count; ++i)
        mem_free(store->cells[i].content);
    store->row_count = store->column_count = store->cell_count = 0;
    forget_order(store);
}

int table_set_band_size(FigObject* table, int32_t row, double width, double height, int32_t column)
{
    TableData* d = obj_table_data(table);
    if (!d || !d->content)
        return 0;
    // Side 0 stands for the column with its width and side 1 for the row with its height, as the
    // rows flag expects.
    const int sides[2] = {0, 1};
    const double sizes[2] = {width, height};
    const int32_t indices[2] = {column, row};
    for (int i = 0; i < 2; ++i) {
        // A negative size or a NaN leaves this direction as it is, and its index is then not
        // checked either.
        if (!(sizes[i] >= 0))
            continue;
        // The size 0 is only a placeholder for a new record; the real size follows below.
        if (indices[i] < 0 || !table_store_add_band(d->content, sides[i], indices[i], 0))
            return 0;
        TableBand* bands;
        int32_t *count, *room;
        bands_of(d->content, sides[i], &bands, &count, &room);
        // The search cannot fail, since the record was found or added just before. The lower limit
        // keeps a size of 0 from making the band vanish.
        find_band(bands, *count, indices[i])->size = std::max(sizes[i], TABLE_MIN_BAND);
    }
    return 1;
}

int table_set_font(FigObject* table, const char* name, const char* style, int32_t size)
{
    TableData* d = obj_table_data(table);
    if (!d)
        return 0;
    // Both copies are made before the old texts are freed, so the table's own font name may be
    // passed in, and a failure changes nothing.
    char* new_name = str_dup(name ? name : d->default_font_name ? d->default_font_name : kFallbackFont);
    char* new_style = str_dup(style ? style : d->default_font_style ? d->default_font_style : "");
    if (!new_name || !new_style) {
        mem_free(new_name);
        mem_free(new_style);
        return 0;
    }
    str_free(&d->font_name);
    str_free(&d->font_style);
    d->font_name = new_name;
    d->font_style = new_style;
    // A size of 0 or less counts as not given.
    d->font_size = size > 0 ? size : d->default_font_size > 0 ? d->default_font_size : kFallbackFontSize;
    return 1;
}

int table_load_content(FigObject* table, const TableBand* rows, int32_t row_count, const TableBand* columns,
                       int32_t column_count, const TableCell* cells, int32_t cell_count)
{
    TableData* d = obj_table_data(table);
    if (!d || !d->content)
        return 0;
    drop_area_texts(d);
    // The store is emptied before the given arrays are read, so they must not come from this
    // table's own store.
    table_store_clear(d->content);
    if (load_bands(d->content, 1, rows, row_count) && load_bands(d->content, 0, columns, column_count) &&
        load_cells(d->content, cells, cell_count))
        return 1;
    // A partial load is not kept: after a failure the table has no bands and no cells.
    table_store_clear(d->content);
    return 0;
}

// ---- Size and layout ------------------------------------------------------------------------

int table_set_size(FigObject* table, double width, double height)
{
    TableData* d = obj_table_data(table);
    // A NaN would make each later comparison false, and an infinite size would run the snapping up
    // to its cap.
    if (!d || !std::isfinite(width) || !std::isfinite(height))
        return 0;
    d->width = std::max(width, d->min_width);
    d->height = std::max(height, d->min_height);
    // Before the first measuring the default sizes are 0, and bands without a record would not
    // lengthen the table. The size is then stored unsnapped, and table_recompute snaps it later.
    if (d->content && d->default_column_width != 0 && d->default_row_height != 0) {
        // With equal bands, one more column joins once the width reaches 0.3 of it, and one more
        // row once the height reaches half of it.
        d->width = snap_length(d, 0, header_width(d), d->width, 0.3, &d->column_count);
        d->height = snap_length(d, 1, band_or(d->content, 1, 0, d->default_row_height), d->height, 0.5,
                                &d->row_count);
    }
    set_corners(d);
    return 1;
}

int table_recompute(FigObject* table)
{
    TableData* d = obj_table_data(table);
    if (!d)
        return 0;
    // The order is fixed: the minimum needs the measured defaults, the snapping needs the minimum,
    // and the layout needs the snapped size.
    measure(table, d);
    constrain(d);
    // Passing the table's own size snaps it again, because the font or the recorded bands may have
    // changed since the last time.
    table_set_size(table, d->width, d->height);
    // Brings the corners in line with the position even when table_set_size refuses the stored
    // size.
    set_corners(d);
    return lay_out(d);
}

int table_cell_rect(FigObject* table, int32_t row, int32_t column, TableCellRect* out)
{
    TableData* d = obj_table_data(table);
    // There is no upper limit: the rectangle comes from the store and the defaults, not from the
    // laid-out edges, so cells beyond the shown bands have one too.
    if (!d || !out || row < 0 || column < 0)
        return 0;
    // Recorded bands before the cell count at their size, the rest at the
    // default: no walk over the indices themselves.
    double above = double(row) * d->default_row_height;
    // The subtraction accounts for the half-wide header column. With a default width of 2, column
    // 3 starts at 3 * 2 - 1 = 5, which is 1 + 2 + 2; if column 1 has a recorded width of 3, the
    // loop below adds 3 - 2 and gives 6.
    double before = double(column) * d->default_column_width - (column > 0 ? d->default_column_width * 0.5 : 0.0);
    if (const TableStore* s = d->content) {
        for (int32_t i = 0; i < s->row_count; ++i)
            if (s->rows[i].index < row)
                above += s->rows[i].size - d->default_row_height;
        for (int32_t i = 0; i < s->column_count; ++i)
            if (s->columns[i].index < column)
                before += s->columns[i].size - default_width_of(d, s->columns[i].index);
    }
    const double height = band_or(d->content, 1, row, d->default_row_height);
    const double width = column == 0 ? header_width(d) : band_or(d->content, 0, column, d->default_column_width);
    out->row = row;
    out->column = column;
    out->rect[3] = d->y - above;
    out->rect[1] = out->rect[3] - height;
    out->rect[0] = d->x + before;
    out->rect[2] = out->rect[0] + width;
    // The visible part is cut in the same way as in band_rect, so a cell wholly outside the table
    // gets no visible extent.
    out->visible[0] = out->rect[0];
    out->visible[3] = out->rect[3];
    out->visible[2] = std::max(std::min(out->rect[2], d->x + d->width), out->rect[0]);
    out->visible[1] = std::min(std::max(out->rect[1], d->y - d->height), out->rect[3]);
    return 1;
}

// ---- Selection ------------------------------------------------------------------------------

int table_set_selection(FigObject* table, int32_t r1, int32_t c1, int32_t r2, int32_t c2)
{
    TableData* d = obj_table_data(table);
    if (!d)
        return 0;
    // A negative index drops the present selection as well as being refused.
    if (r1 < 0 || c1 < 0 || r2 < 0 || c2 < 0) {
        table_clear_selection(table);
        return 0;
    }
    // The corner cell names neither a row nor a column, so the earlier selection stays and the
    // answer is still 1.
    if ((r1 == 0 && c1 == 0) || (r2 == 0 && c2 == 0))
        return 1;
    d->first_row = std::min(r1, r2);
    d->last_row = std::max(r1, r2);
    d->first_column = std::min(c1, c2);
    d->last_column = std::max(c1, c2);
    // The starting cell decides what row 0 means. From (0, 2) to (3, 4) the start is a column
    // header and whole columns are taken, rows 0 to TABLE_MAX_BANDS. From (3, 2) to (0, 4) the
    // start is a cell, so the header is left out and rows 1 to 3 remain.
    if (d->first_row == 0) {
        if (r1 != 0)
            d->first_row = 1;
        else
            d->last_row = TABLE_MAX_BANDS;
    }
    // The same for columns: from the row header (2, 0) to (5, 3) gives rows 2 to 5 and columns 0
    // to TABLE_MAX_BANDS.
    if (d->first_column == 0) {
        if (c1 != 0)
            d->first_column = 1;
        else
            d->last_column = TABLE_MAX_BANDS;
    }
    return 1;
}

int table_clear_selection(FigObject* table)
{
    TableData* d = obj_table_data(table);
    if (!d)
        return 0;
    d->first_row = d->last_row = d->first_column = d->last_column = 0;
    return 1;
}

int table_get_selection(FigObject* table, int32_t* out)
{
    const TableData* d = obj_table_data(table);
    if (!out)
        return 0;
    // Cleared first, so the bounds are zeros whenever the answer is 0. The order is first row,
    // last row, first column, last column.
    out[0] = out[1] = out[2] = out[3] = 0;
    if (!d || !(d->first_row || d->last_row || d->first_column || d->last_column))
        return 0;
    out[0] = d->first_row;
    out[1] = d->last_row;
    out[2] = d->first_column;
    out[3] = d->last_column;
    return 1;
}

// The bounds are inclusive, and without a selection no cell counts as selected.
int table_is_selected(FigObject* table, int32_t row, int32_t column)
{
    int32_t s[4];
    return table_get_selection(table, s) && row >= s[0] && row <= s[1] && column >= s[2] && column <= s[3] ? 1 : 0;
}

int table_selection_has_no_content(FigObject* table)
{
    const TableData* d = obj_table_data(table);
    if (!d || !d->content)
        return 1;
    // The store holds filled cells only, so finding one inside the selection is enough. With no
    // selection the loop finds none and the answer is 1.
    for (int32_t i = 0; i < d->content->cell_count; ++i)
        if (table_is_selected(table, d->content->cells[i].row, d->content->cells[i].column))
            return 0;
    return 1;
}

int table_clear_selected_cells(FigObject* table)
{
    TableData* d = obj_table_data(table);
    if (!d || !d->content)
        return 0;
    drop_area_texts(d);
    TableStore* s = d->content;
    int32_t kept = 0;
    // Moves the kept cells down over the removed ones in a single pass, preserving their sequence.
    // The selection itself stays.
    for (int32_t i = 0; i < s->cell_count; ++i) {
        if (table_is_selected(table, s->cells[i].row, s->cells[i].column))
            mem_free(s->cells[i].content);
        else
            s->cells[kept++] = s->cells[i];
    }
    s->cell_count = kept;
    forget_order(s);
    return 1;
}

// ---- Labels -----------------------------------------------------------------------------------

char* table_row_label(int32_t row, char* out)
{
    if (!out)
        return nullptr;
    out[0] = '\0';
    // One byte is held back for the terminator. Row 0 and negative rows give an empty label.
    if (row > 0)
        *std::to_chars(out, out + TABLE_LABEL_SIZE - 1, row).ptr = '\0';
    return out;
}

char* table_column_label(int32_t column, char* out)
{
    if (!out)
        return nullptr;
    char reversed[TABLE_LABEL_SIZE];
    int32_t n = 0;
    // Taking 1 off before each division makes the letters run from 1 to 26 without a zero. Column
    // 28 gives B, then (28 - 1) / 26 = 1 gives A, which reads AB once reversed; 26 is Z and 27 is
    // AA.
    for (int64_t c = column; c > 0; c = (c - 1) / 26)
        reversed[n++] = static_cast<char>('A' + (c - 1) % 26);
    for (int32_t i = 0; i < n; ++i)
        out[i] = reversed[n - 1 - i];
    out[n] = '\0';
    return out;
}

// ---- Outline --------------------------------------------------------------------------------

int table_hit_part(FigObject* table, const WorldRect* rect, HitPart* out)
{
    if (out)
        *out = HitPart{};
    const TableData* d = obj_table_data(table);
    if (!d || !rect || !out)
        return 0;
    const Vec2 lo = {rect->x_min, rect->y_min}, hi = {rect->x_max, rect->y_max};
    int32_t index = 0;
    // The order of the tests is the order of precedence: the outline wins over header borders, and
    // those win over cells. Otherwise a cell beside the frame would hide the frame's corners and
    // edges.
    if (int caught = geo_quad_outline_in_box(d->corners, &lo, &hi, &index)) {
        *out = HitPart{caught == 1 ? TABLE_HIT_CORNER : TABLE_HIT_EDGE, index, 0};
        return 1;
    }
    // From here on only the centre of the query counts, not its extent.
    const Vec2 centre = {(rect->x_min + rect->x_max) / 2.0, (rect->y_min + rect->y_max) / 2.0};
    if (header_border(d, centre, out))
        return 1;
    for (int32_t i = 0; i < d->area_count; ++i) {
        const TableArea& a = d->areas[i];
        const double* v = a.visible;
        // The limits are inclusive, so a centre on a shared edge goes to the area that comes first
        // in the array.
        if (!wide(v) || centre.x < v[0] || centre.x > v[2] || centre.y < v[1] || centre.y > v[3])
            continue;
        *out = a.row == 0 && a.column == 0 ? HitPart{TABLE_HIT_INSIDE, 0, 0} : HitPart{TABLE_HIT_CELL, a.row, a.column};
        return 1;
    }
    // Catches places inside the frame that no area covers, such as bands too thin to hit or a
    // table without a layout.
    if (inside_outline(d, &centre)) {
        *out = HitPart{TABLE_HIT_INSIDE, 0, 0};
        return 1;
    }
    return 0;
}

// ---- Cell texts -------------------------------------------------------------------------------

FigObject* fig_create_cell(int32_t column, int32_t row, Figure* fig, FigObject* table)
{
    if (!fig || !obj_is_cellarray(table) || row < 0 || column < 0)
        return nullptr;
    ObjectList* list = fig->objects;
    const int32_t before = list->count;
    FigObject* cell = obj_create_celltext(list, table, row, column);
    // An unchanged count means that no object was added to the list, so the one returned must not
    // be registered or given default styles again.
    if (!cell || list->count == before)
        return cell;
    fig_register_object(cell, fig);
    fig_apply_default_style(fig, cell);
    fig_apply_default_locks(cell, fig);
    obj_copy_layers(cell, table);
    constexpr uint32_t kShared = STATE_MASKED | STATE_GHOST | STATE_MOVE_LOCK | STATE_EDIT_LOCK;
    // Replaces just these four flags with the table's and keeps the cell's other state. Coming
    // after the default locks, it lets the table's locks win.
    cell->state = (cell->state & ~kShared) | (table->state & kShared);
    return cell;
}

int fig_create_cell_at(const Vec2* point, Figure* fig)
{
    if (!point || !fig)
        return 0;
    Vec2 at = *point;
    PickQuery query{};
    query.point = &at;
    query.mode = PICK_OUTLINES | PICK_INTERIORS;
    query.keep_going = 1;
    int32_t count = 0;
    FigObject** picked = nullptr;
    WorldRect rect{};
    // Several tables may lie under the point, and each one hit in a cell gets its own text.
    if (fig_pick_objects(fig, &query, &count, &picked, 0) && fig_pick_rect_around(&rect, fig, point))
        for (int32_t i = 0; i < count; ++i) {
            HitPart hit{};
            if (obj_is_cellarray(picked[i]) && table_hit_part(picked[i], &rect, &hit) &&
                hit.part == TABLE_HIT_CELL && (hit.index1 != 0 || hit.index2 != 0))
                fig_create_cell(hit.index2, hit.index1, fig, picked[i]);
        }
    // The array of picked objects is freed here; the objects themselves stay in the figure.
    mem_free(picked);
    return 1;
}

// ---- Typed accessors ------------------------------------------------------------------------

int obj_get_cellarray_position(FigObject* obj, Vec2* out)
{
    const TableData* d = current_data(obj);
    if (!d || !out)
        return acc_fail(out);
    *out = {d->x, d->y};
    return 1;
}

int obj_get_cellarray_size(FigObject* obj, double* out_width, double* out_height)
{
    const TableData* d = current_data(obj);
    if (!d || !out_width || !out_height)
        return acc_fail(out_width, out_height);
    *out_width = d->width;
    *out_height = d->height;
    return 1;
}

int obj_get_cellarray_font(FigObject* obj, char** out_name, char** out_style, double* out_size)
{
    const TableData* d = current_data(obj);
    if (!d || !out_name || !out_style || !out_size)
        return acc_fail(out_name, out_style, out_size);
    if (!str_dup_to(d->font_name, out_name) || !str_dup_to(d->font_style, out_style)) {
        // The name may already have been copied when the style fails, so it is freed to leave the
        // caller nothing to release.
        mem_free_and_null(out_name);
        return acc_fail(out_name, out_style, out_size);
    }
    *out_size = d->font_size;
    return 1;
}

int obj_get_cellarray_frame(FigObject* obj, Vec2* out_quad)
{
    const TableData* d = current_data(obj);
    if (!d || !out_quad)
        return acc_fail_quad(out_quad);
    for (int i = 0; i < 4; ++i)
        out_quad[i] = d->corners[i];
    return 1;
}

const TableArea* obj_get_cellarray_areas(FigObject* obj, int32_t* out_count)
{
    const TableData* d = current_data(obj);
    // A table whose areas could not be laid out answers like a failure. Otherwise the areas are
    // borrowed and hold until the next layout.
    if (!d || !out_count || !d->areas) {
        acc_clear(out_count);
        return nullptr;
    }
    *out_count = d->area_count;
    return d->areas;
}

int obj_get_cell_rect(FigObject* obj, int32_t column, int32_t row, CellBounds* out)
{
    TableCellRect r{};
    // The update comes first because table_cell_rect reads the default band sizes, which may be
    // out of date. The result is passed on as left, top, right, bottom.
    if (!current_data(obj) || !out || !table_cell_rect(obj, row, column, &r))
        return acc_fail(out);
    *out = CellBounds{column, row, r.rect[0], r.rect[3], r.rect[2], r.rect[1]};
    return 1;
}

int obj_cellarray_selection_empty(FigObject* obj)
{
    int32_t s[4];
    // Without a table there is no selection either, so the answer is 1 then too.
    return table_get_selection(obj, s) ? 0 : 1;
}

int obj_cellarray_selection_clearable(FigObject* obj)
{
    return table_selection_has_no_content(obj);
}

int obj_get_cellarray_selection(FigObject* obj, int32_t* out_bounds)
{
    int32_t s[4];
    if (!current_data(obj) || !out_bounds || !table_get_selection(obj, s)) {
        if (out_bounds)
            out_bounds[0] = out_bounds[1] = out_bounds[2] = out_bounds[3] = 0;
        return 0;
    }
    // The order changes here from first row, last row, first column, last column to first column,
    // first row, last column, last row.
    out_bounds[0] = s[2];
    out_bounds[1] = s[0];
    out_bounds[2] = s[3];
    out_bounds[3] = s[1];
    return 1;
}

int obj_cellarray_cell_selected(FigObject* obj, int32_t row, int32_t column)
{
    return current_data(obj) ? table_is_selected(obj, row, column) : 0;
}

int obj_set_cellarray_position(FigObject* obj, const Vec2* position)
{
    TableData* d = obj_table_data(obj);
    if (!d || !acc_finite(position))
        return 0;
    d->x = position->x;
    d->y = position->y;
    // The corners follow at once, while edges and areas wait for the next recompute.
    set_corners(d);
    return acc_changed(obj);
}

int obj_set_cellarray_size(FigObject* obj, double width, double height)
{
    return table_set_size(obj, width, height) ? acc_changed(obj) : 0;
}

int obj_set_cell_extent(FigObject* obj, int32_t row, int32_t column, double width, double height)
{
    return table_set_band_size(obj, row, width, height, column) ? acc_changed(obj) : 0;
}

int obj_clear_cellarray_selection_cells(FigObject* obj)
{
    return table_clear_selected_cells(obj) ? acc_changed(obj) : 0;
}

int obj_clear_cellarray_selection(FigObject* obj)
{
    // The areas' selected flags are set only during layout, so the table has to be marked changed
    // for the new bounds to show.
    return table_clear_selection(obj) ? acc_changed(obj) : 0;
}

int obj_set_cellarray_selection(FigObject* obj, int32_t first_column, int32_t first_row, int32_t last_column,
                                int32_t last_row)
{
    // The arguments arrive column first, but table_set_selection takes the row first.
    return table_set_selection(obj, first_row, first_column, last_row, last_column) ? acc_changed(obj) : 0;
}

int obj_set_cellarray_cell(FigObject* obj, int32_t row, int32_t column, const char* markup)
{
    return table_set_cell(obj, row, column, markup) ? acc_changed(obj) : 0;
}

int obj_set_cellarray_font(FigObject* obj, const char* name, const char* style, int32_t size)
{
    return table_set_font(obj, name, style, size) ? acc_changed(obj) : 0;
}

// The value is computed at compile time, so the table of functions is ready before any dynamic
// initialisation runs. The extern is needed because a constant at namespace level would otherwise
// be local to its source file. Operations not set here stay null.
extern constexpr FamilyOps table_family_ops = [] {
    FamilyOps ops = {};
    ops.compute = table_compute;
    ops.emit = table_emit;
    ops.meets_rect = table_meets_rect;
    ops.hit_part = table_hit;
    ops.distance = table_distance;
    ops.parents_valid = table_parents_valid;
    ops.copy_data = table_copy_data;
    ops.free_data = table_free_data;
    ops.describe = table_describe;
    ops.apply_description = table_apply_description;
    return ops;
}();
