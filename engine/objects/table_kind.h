// Tables (kind 55): a spreadsheet-like grid on the page. Row 0 and column 0
// are headers (labelled with numbers and letters); data cells from (1, 1)
// hold rich-text markup. The content keeps the rows, columns and cells that
// were given sizes or texts; the layout, worked out again on every
// recomputation, covers the rows and columns that the snapped size shows
// (at most 512 each) and one area per header band and data cell.
// Coordinates are figure units, y upwards; (x, y) is the top-left corner.
#pragma once

#include <cstdint>

#include "kernel/geometry/geo_types.h"

struct FamilyOps;
struct Figure;
struct FigObject;
struct HitPart;
struct ObjectList;
struct WorldRect;

// Bands beyond these indices are never laid out.
constexpr int32_t TABLE_MAX_BANDS = 512;
// The size snapping counts at most this many bands in each direction.
constexpr int32_t TABLE_SNAP_BANDS = 100;
// The smallest row height or column width a setter stores.
constexpr double TABLE_MIN_BAND = 0.15;

enum TableHitPart : int32_t {
    TABLE_HIT_CORNER = 56,         // index1: the corner, 0 to 3
    TABLE_HIT_EDGE = 57,           // index1: the edge from that corner to the next
    TABLE_HIT_INSIDE = 58,
    TABLE_HIT_CELL = 59,           // index1 row, index2 column (not both 0)
    TABLE_HIT_COLUMN_BORDER = 60,  // index2: the column whose right border it is
    TABLE_HIT_ROW_BORDER = 61,     // index1: the row whose bottom border it is
};

enum TableAreaKind : int32_t {
    TABLE_AREA_ROW_HEADER = 1,
    TABLE_AREA_COLUMN_HEADER = 2,
    TABLE_AREA_CELL = 3,
};

// A row (size = height) or a column (size = width) that was given a size.
struct TableBand {
    int32_t index;  // ≥ 0; 0 is the header band
    double size;
};

struct TableCell {
    int32_t row, column;  // ≥ 0
    char* content;        // owned markup, never empty
};

// Rows, columns and cells in the order they were added; one entry per
// index (or per row and column for cells).
struct TableStore {
    int32_t row_count, row_room;
    TableBand* rows;
    int32_t column_count, column_room;
    TableBand* columns;
    int32_t cell_count, cell_room;
    TableCell* cells;
    int32_t* cell_order;  // owned: cell positions sorted by (row, column); null when stale
};

// One laid-out area; rectangles are (x0, y0, x1, y1) in figure coordinates
// with y0 the bottom. The visible rectangle is clipped to the table's size.
struct TableArea {
    int32_t kind;  // TableAreaKind
    int32_t row, column;
    int32_t selected;    // 1 inside the selection
    double rect[4];
    double visible[4];
    const char* text;    // borrowed from the content: the cell's markup; null for headers, empty cells
                         // and, after a content change, until the next layout
};

// The kind data of kind 55.
struct TableData {
    double x, y;              // top-left corner
    double width, height;     // snapped to whole columns and rows
    char* font_name;          // owned; never null once initialised
    char* font_style;         // owned; never null once initialised
    int32_t font_size;        // > 0 once initialised
    char* default_font_name;  // the document's font when the table was made
    char* default_font_style;
    int32_t default_font_size;
    TableStore* content;      // owned
    int32_t first_row, last_row, first_column, last_column;  // all 0: no selection
    Vec2 corners[4];          // (x, y), (x, y − height), (x + width, y − height), (x + width, y)
    double min_width, min_height;
    double default_row_height, default_column_width;  // "0,123456P" measured in the font
    int32_t column_count, row_count;  // bands the snapped size holds, headers included
    int32_t area_count;
    TableArea* areas;         // owned: columns, rows, then cells rows outer
    int32_t shown_rows, shown_columns;  // laid-out bands, headers included
    double* row_edges;        // owned, shown_rows + 1 offsets below the top (0, −h0, …)
    double* column_edges;     // owned, shown_columns + 1 offsets right of the left (0, w0, …)
    FigObject* link;          // not owned: read by charts in the table's place when set
};

// A cell's place in figure coordinates: rect and visible as in TableArea.
struct TableCellRect {
    int32_t row, column;
    double rect[4];
    double visible[4];
};

// The table data of kind 55; null for any other object.
TableData* obj_table_data(FigObject* obj);

// ---- Constructor ----------------------------------------------------------------------------
// Fresh data: the document's default font ("Arial", no style, 18 when the
// figure gives none) as default and table font, empty content, no
// selection: 1; 0 for a non-table, data already set up or no memory.
int table_init(FigObject* table);
// A new empty table at the origin, recomputed; null for a missing list or
// no memory.
FigObject* obj_create_freecellarray(ObjectList* list);

// ---- Content ----------------------------------------------------------------------------------
// Stores the cell's markup (a copy); an empty or null markup removes the
// cell: 1; 0 for a non-table, a negative index or no memory.
int table_set_cell(FigObject* table, int32_t row, int32_t column, const char* markup);
// The cell's markup (borrowed), or null when it has none.
const char* table_get_cell(FigObject* table, int32_t row, int32_t column);
// Width ≥ 0 sets the column's width, height ≥ 0 the row's height, each at
// least 0.15; a negative value leaves that band alone: 1; 0 for a non-table,
// a negative index of a band to set or no memory.
int table_set_band_size(FigObject* table, int32_t row, double width, double height, int32_t column);
// The band's stored size: 1; 0 when the band has no record.
int table_band_size(const TableStore* store, int rows, int32_t index, double* out);
// Adds a band record (rows when rows is 1): 1; 0 for a negative index or no
// memory. An index already present keeps its size and answers 1.
int table_store_add_band(TableStore* store, int rows, int32_t index, double size);
// Empties rows, columns and cells (the store stays).
void table_store_clear(TableStore* store);
// Replaces the content with entries listed in the order a configuration
// text gives them, as if each were set in turn: a band index met again
// keeps its first size; a cell met again takes the later content at its
// first place, an empty content removes it (and a later one adds it at
// the end). Costs n log n whatever the repeats. The contents are copied.
// 1; 0 for a non-table, a negative index or no memory, with the content
// then empty.
int table_load_content(FigObject* table, const TableBand* rows, int32_t row_count, const TableBand* columns,
                       int32_t column_count, const TableCell* cells, int32_t cell_count);
// A null name or style takes the default, a size ≤ 0 the default size: 1;
// 0 for a non-table or no memory.
int table_set_font(FigObject* table, const char* name, const char* style, int32_t size);

// ---- Size and layout ------------------------------------------------------------------------
// The size raised to the minimum and snapped to whole columns and rows: 1;
// 0 for a non-table or a size that is no finite number.
int table_set_size(FigObject* table, double width, double height);
// Measure, constrain, corners and layout: 1; 0 for a non-table or no memory
// (the table then has no areas).
int table_recompute(FigObject* table);
// Where cell (row, column) lies. Adds the recorded bands before it and
// counts the others at the default size, so any index costs as much as the
// content holds: 1; 0 for a non-table or a negative index.
int table_cell_rect(FigObject* table, int32_t row, int32_t column, TableCellRect* out);

// ---- Selection ------------------------------------------------------------------------------
// The selection between the pressed cell (r1, c1) and (r2, c2): a negative
// value clears it (0); a corner cell (0, 0) leaves it (1); a header row or
// column at the first place reaches to the end of the table (512), started
// elsewhere it stops at 1.
int table_set_selection(FigObject* table, int32_t r1, int32_t c1, int32_t r2, int32_t c2);
int table_clear_selection(FigObject* table);
// First row, last row, first column, last column: 1; all 0 and 0 when there
// is none.
int table_get_selection(FigObject* table, int32_t* out /* [4] */);
int table_is_selected(FigObject* table, int32_t row, int32_t column);
// 1 when there is no selection or no cell with content lies in it.
int table_selection_has_no_content(FigObject* table);
// Removes every cell inside the selection: 1; 0 for a non-table.
int table_clear_selected_cells(FigObject* table);

// ---- Labels -----------------------------------------------------------------------------------
// The header texts: rows by number, columns by letters (1 A, 26 Z, 27 AA, 702
// ZZ, 703 AAA); "" for an index ≤ 0. Written into out, which holds at least
// TABLE_LABEL_SIZE bytes; answers out.
enum { TABLE_LABEL_SIZE = 16 };
char* table_row_label(int32_t row, char* out);
char* table_column_label(int32_t column, char* out);

// ---- Outline --------------------------------------------------------------------------------
// The part under the query rectangle (TableHitPart): a corner in it, an edge
// across it, a header border near its centre, the area under its centre,
// else its centre inside the outline. 1 with *out; 0 with *out cleared.
int table_hit_part(FigObject* table, const WorldRect* rect, HitPart* out);

// ---- Cell texts -------------------------------------------------------------------------------
// Finds or makes the text of the table's cell. A new one is registered with
// the figure, takes the default style and locks, the table's layers and its
// hidden, ghost and lock marks. The cell text, or null for missing
// arguments, a negative index or no memory.
FigObject* fig_create_cell(int32_t column, int32_t row, Figure* fig, FigObject* table);
// fig_create_cell for every table whose cell (not the corner) lies under the
// point: 1 (also when none does); 0 for missing arguments.
int fig_create_cell_at(const Vec2* point, Figure* fig);

// ---- Typed accessors (declared with the kernel's getters and setters) -----------------------
// Also here: the laid-out areas (borrowed, current) and their count; null
// and 0 for a non-table or an undefined one.
const TableArea* obj_get_cellarray_areas(FigObject* obj, int32_t* out_count);
// Stores the markup of the cell and marks the table changed: 1; 0 as
// table_set_cell.
int obj_set_cellarray_cell(FigObject* obj, int32_t row, int32_t column, const char* markup);
// Sets the font (as table_set_font) and marks the table changed.
int obj_set_cellarray_font(FigObject* obj, const char* name, const char* style, int32_t size);

extern const FamilyOps table_family_ops;
