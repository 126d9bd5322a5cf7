// Charts (data views, kind 56; the macro-instance data view 113 carries the
// same data): a rectangular selection of a table shown as stacked columns.
// Every selected table column is one series, every selected row one value
// of each series. Recomputation reads the selected cells into the series;
// the drawing host gets them with the frame, type, free switch and range.
// Coordinates are figure units, y upwards; (x, y) is the top-left corner.
#pragma once

#include <cstdint>

#include "kernel/geometry/geo_types.h"
#include "kernel/number_value.h"

struct FamilyOps;
struct FigObject;
struct HitPart;
struct ObjectList;
struct WorldRect;

enum ChartHitPart : int32_t {
    CHART_HIT_CORNER = 62,  // index1: the corner, 0 to 3
    CHART_HIT_EDGE = 63,    // index1: the edge from that corner to the next
    CHART_HIT_INSIDE = 64,
};

enum ChartType : int32_t {
    CHART_STACKED_BOTTOM_TO_TOP = 1,
    CHART_STACKED_TOP_TO_BOTTOM = 2,
};

// One selected table column.
struct ChartSeries {
    char* label;           // owned
    int32_t value_count;   // the selected rows
    NumberValue* values;   // owned; state 2 (indeterminate) where a cell holds no number
    char** value_labels;   // owned, value_count owned texts
};

struct DataviewData {
    double x, y;              // top-left corner
    double width, height;     // never below the minimum size
    int32_t type;             // ChartType
    int32_t free;             // 0 or 1, handed to the host
    double minimum, maximum;  // minimum ≤ maximum
    int32_t first_row, last_row, first_column, last_column;  // as stored; first ≤ last
    double min_width, min_height;
    Vec2 corners[4];          // (x, y), (x, y − height), (x + width, y − height), (x + width, y)
    int32_t series_count;
    ChartSeries* series;      // owned
};

// The chart data of kinds 56 and 113; null for any other object.
DataviewData* obj_dataview_data(FigObject* obj);

// ---- Constructor and settings ---------------------------------------------------------------
// Type 1, free, range 0 to 10, size and minimum size 4 by 3, rows 1–2 and
// columns 1–2, no series (any earlier ones are freed): 1; 0 for a
// non-chart.
int dataview_init(FigObject* chart);
// A new chart of the table; null for a missing list, a parent that is no
// table or no memory.
FigObject* obj_create_dataview_cellarray(ObjectList* list, FigObject* table);
// Stores the range; a minimum above the maximum raises the maximum to it.
void dataview_set_range(DataviewData* d, double minimum, double maximum);
// Rows min(a, b) to max(a, b), columns min(c, d) to max(c, d); a first row
// or column ≤ 0 becomes 1 when its last is positive.
void dataview_set_selection(DataviewData* d, int32_t a, int32_t b, int32_t c, int32_t e);
// The size, each side not below its minimum, and the corners: 1; 0 for
// missing data or a size that is no finite number.
int dataview_set_size(DataviewData* d, double width, double height);
int dataview_set_position(DataviewData* d, const Vec2* corner);

// ---- Model ------------------------------------------------------------------------------------
// Rebuilds the series from the table (or the object it links to). Rows and
// columns beyond those the table lays out (at most 512 each way) are left
// out, so a stored selection costs no more than the table can show. 1 when rebuilt (also
// empty for a selection of zeros or one wholly beyond the table); 0 for a
// first parent that is no table, a selection not starting at 1 or more or
// no memory (the model is then empty).
int dataview_recompute(FigObject* chart);
// Frees the series.
void dataview_free_series(DataviewData* d);

// ---- Outline ----------------------------------------------------------------------------------
// A corner in the query (62), an edge across it (63), its centre inside the
// frame (64): 1 with *out; 0 with *out cleared.
int dataview_hit_part(FigObject* chart, const WorldRect* rect, HitPart* out);

// ---- Typed accessors (the rest with the kernel's getters and setters) -------------------------
// The stored selection: first row, last row, first column, last column.
int obj_get_dataview_selection(FigObject* obj, int32_t* out /* [4] */);
// Sets the selection (dataview_set_selection) and marks the chart changed.
int obj_set_dataview_selection(FigObject* obj, int32_t first_row, int32_t last_row, int32_t first_column,
                               int32_t last_column);
int obj_set_dataview_type(FigObject* obj, int32_t type);

extern const FamilyOps dataview_family_ops;
