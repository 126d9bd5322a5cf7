// Typed getters: the one way the rest of the engine reads a value out of an
// object. The coordinate-system getters live in kernel/coordsys_access.h.
//
// Every getter named obj_get_... follows one contract:
//  - the object comes first, then the outputs; the answer is 1 or 0 unless
//    the getter returns a pointer (null is the failure) or a value;
//  - a null object or a missing output fails (outputs documented as
//    optional may be null);
//  - getters marked "current" first bring the object up to date
//    (obj_recompute) and require it to be defined; "stored" getters read what
//    the object holds now, without recomputing;
//  - the kind test follows: a getter accepts exactly the kinds whose data it
//    reads;
//  - on failure every supplied output is cleared (numbers 0, points and
//    quads zero, texts and arrays null, counts 0), except where a getter
//    says "no clearing".
//
// Shapes: a point is a Vec2, a size two doubles (width, height), a quad four
// Vec2 (first corner, then the others going round). Texts are new copies
// that the caller frees with mem_free; a stored null text is handed out as
// null with success. Borrowed arrays point into the kind data and stay valid
// until the object is next recomputed, changed or deleted. Copied arrays
// are new blocks the caller frees with mem_free.
//
// A getter that reads one family's data is defined and declared in that
// family's own files; this header brings in the headers of the plane
// families. A getter of a family not built yet fails and clears its
// outputs until its family lands.
// The question getters below are defined by the question family
// (objects/mcq_kind.cpp).
#pragma once

#include <cstdint>

#include "kernel/geometry/geo_types.h"
#include "kernel/kinds/anglemark.h"
#include "kernel/kinds/circle.h"
#include "kernel/kinds/conic.h"
#include "kernel/kinds/line.h"
#include "kernel/kinds/media.h"
#include "kernel/kinds/model3.h"
#include "kernel/kinds/point.h"
#include "kernel/kinds/polygon.h"
#include "kernel/kinds/sector.h"
#include "kernel/kinds/vector.h"
#include "kernel/number_value.h"

struct FigObject;
// Records owned by the modules of their kinds; handed out borrowed or copied.
struct PolygonTriangle;
struct FacetTriangle;
struct McqAnswer;
struct ChartSeries;
struct CompositeSegment;

// One cell of a cell array: its indices and its bounds (x0, y0 top left,
// x1, y1 bottom right).
struct CellBounds {
    int32_t column;
    int32_t row;
    double x0;
    double y0;
    double x1;
    double y1;
};

// ---- Numbers ----------------------------------------------------------------

// Current; objects with a NumberValue: its value, or a copy of the record.
int obj_get_value(FigObject* obj, double* out);
int obj_get_number_value(FigObject* obj, NumberValue* out);
// Stored; decimals shown of 30, 31, 32, 46, 95. A question's answer text
// (49) succeeds and leaves the output as it is; a failure also leaves it as
// it is (no clearing).
int obj_get_decimals(FigObject* obj, int32_t* out);
// Stored; the symbol text of a symbolic number (31).
int obj_get_symbol_name(FigObject* obj, char** out);
// Current; the formula text of a built number (32).
int obj_get_number_formula(FigObject* obj, char** out);

// ---- Solids, facets and nets ----------------------------------------------------

// Current; objects with a mesh.
int obj_get_solid_kind(FigObject* obj, int32_t* out);
// Stored; facets (73, 74).
int obj_get_facet_index(FigObject* obj, int32_t* out);
// Stored; nets (83, 108).
int obj_get_net_root_id(FigObject* obj, int32_t* out);
FigObject* obj_find_net_facet(FigObject* obj);
// Current; facets (73, 74, 109): a copied vertex array, the stored vector and
// the stored borrowed pointer.
int obj_get_facet_vertices(FigObject* obj, Vec3** out_points, int32_t* out_count, Vec3* out_vector,
                           void** out_extra);
int obj_get_facet_triangles(FigObject* obj, FacetTriangle** out, int32_t* out_count);
int obj_get_facet_center(FigObject* obj, Vec3* out);

// ---- Texts (44-51, 99) ------------------------------------------------------

int obj_get_text_position(FigObject* obj, Vec2* out);
int obj_get_text_size(FigObject* obj, double* out_width, double* out_height);
int obj_get_text_box_size(FigObject* obj, double* out_width, double* out_height);
int obj_get_text_content(FigObject* obj, char** out);
const char* obj_peek_text_content(FigObject* obj);
// Glued labels (47).
int obj_get_glue_offset(FigObject* obj, Vec2* out);
int obj_get_glue_relative_position(FigObject* obj, Vec2* out);
// Axis texts (50).
int obj_get_axis_text_role(FigObject* obj, int32_t* out);
// Stored; a text zone (46) with exactly one reference, to a number: that
// number; else null.
FigObject* obj_get_text_zone_number(FigObject* obj);
// Stored; a cell text (48): its column and row.
int obj_get_cell_text_location(FigObject* obj, int32_t* out_first, int32_t* out_second);
// Predicates.
int obj_text_is_fixed(FigObject* obj);
int obj_text_is_movable(FigObject* obj);
int obj_text_zone_is_number(FigObject* obj);
int obj_text_zone_is_numeric(FigObject* obj);
int obj_cell_text_flag(FigObject* obj);
int obj_axis_text_is_shown(FigObject* obj);
// A glued label of a point stays visible inside a clipping coordinate
// system only while the point lies on the system's grid.
int obj_label_point_in_clip(FigObject* obj);

// ---- Multiple-choice questions (87) and question groups (88) ----------------

int obj_get_mcq_position(FigObject* obj, Vec2* out);
int obj_get_mcq_size(FigObject* obj, double* out_width, double* out_height);
int obj_get_mcq_frame(FigObject* obj, Vec2* out_quad);
const McqAnswer* obj_get_mcq_answers(FigObject* obj, int32_t* out_count);
int obj_get_mcq_config_text(FigObject* obj, char** out);
int obj_get_mcq_font(FigObject* obj, char** out_name, char** out_style, double* out_size);
int obj_get_mcq_question_text(FigObject* obj, char** out);
// Stored; the question group that the object belongs to (a group itself).
FigObject* obj_get_mcq_of_answer(FigObject* obj);
// Predicate, stored: the object is a member of a question group.
int obj_is_mcq_answer(FigObject* obj);
// Predicate, stored: answer i (from 1) of a group is correct.
int obj_mcq_answer_is_correct(FigObject* obj, int32_t index);
// Current; the answer mode of a group, -1 for anything else.
int32_t obj_get_mcq_mode(FigObject* obj);
// Current; the option byte of a group, 0 for anything else.
int32_t obj_get_mcq_flag(FigObject* obj);

// ---- Cell arrays (55) and data views (56, 113) ------------------------------
// Defined in objects/table_kind.cpp and objects/chart_kind.cpp, whose headers
// describe them.

int obj_get_cellarray_position(FigObject* obj, Vec2* out);
int obj_get_cellarray_size(FigObject* obj, double* out_width, double* out_height);
int obj_get_cellarray_font(FigObject* obj, char** out_name, char** out_style, double* out_size);
int obj_get_cellarray_frame(FigObject* obj, Vec2* out_quad);
int obj_get_cell_rect(FigObject* obj, int32_t column, int32_t row, CellBounds* out);
int obj_cellarray_selection_empty(FigObject* obj);
int obj_cellarray_selection_clearable(FigObject* obj);
// Four bounds: first column, first row, last column, last row.
int obj_get_cellarray_selection(FigObject* obj, int32_t* out_bounds);
int obj_cellarray_cell_selected(FigObject* obj, int32_t row, int32_t column);
int obj_get_dataview_position(FigObject* obj, Vec2* out);
int obj_get_dataview_size(FigObject* obj, double* out_width, double* out_height);
int obj_get_dataview_type(FigObject* obj, int32_t* out);
int obj_get_dataview_range(FigObject* obj, double* out_min, double* out_max);
int obj_get_dataview_free(FigObject* obj, int32_t* out);
int obj_get_dataview_frame(FigObject* obj, Vec2* out_quad);
const ChartSeries* obj_get_dataview_series(FigObject* obj, int32_t* out_count);

// ---- Macros, composites and scripts -------------------------------------------

// 1 and the macro's input count; 0 with *out 0 for a non-macro or a macro
// without its record.
int obj_get_macro_initial_count(FigObject* obj, int32_t* out);
// 1 when the macro's input template `index` exists and the candidate may
// stand for it; 0 otherwise.
int obj_macro_initial_accepts(FigObject* obj, int32_t index, FigObject* candidate);
// Current; the borrowed outline segments of a composite (33, 34, 82, 88).
const CompositeSegment* obj_get_composite_values(FigObject* obj, int32_t* out_count);
// Stored; any object: a copy of its action script text.
int obj_get_script_text(FigObject* obj, char** out);
