// Typed setters, and the layer list, style copy, script text and
// composite membership of an object.
//
// Every setter follows one contract:
//  - the object comes first, then the new value, then options; the answer is
//    1 or 0;
//  - a null object, a missing value argument (position, record, vector), a
//    wrong kind or a value out of range fails, and then nothing is stored
//    and nothing is marked;
//  - on success the value is stored and the object is marked changed
//    (obj_mark_changed), so that it and everything built on it are
//    recomputed on their next read; setters documented "no marking" leave
//    that out;
//  - texts are copied; a null text clears the stored one.
//
// A flags argument with SET_ROUND_HALF rounds a position or radius to
// multiples of 0.5: x <- floor(2x + 0.5) * 0.5.
//
// A setter that stores one family's data is defined and declared in that
// family's own files; this header brings in the headers of the plane
// families. Setters of the families not built yet (macros) fail
// until their families land. The question setters are defined by the
// question family (objects/mcq_kind.cpp).
#pragma once

#include <cstdint>

#include "kernel/geometry/geo_types.h"
#include "kernel/kinds/circle.h"
#include "kernel/kinds/coordsys.h"
#include "kernel/kinds/grid.h"
#include "kernel/kinds/line.h"
#include "kernel/kinds/media.h"
#include "kernel/kinds/model3.h"
#include "kernel/kinds/point.h"
#include "kernel/number_value.h"

struct FigObject;
struct ObjectStyle;
struct JitterRequest;

enum SetterFlags : int32_t {
    SET_ROUND_HALF = 1,
};

// ---- Numbers ----------------------------------------------------------------

// Free numbers (30), symbolic numbers (31) and sliders (86).
int obj_set_number_value(FigObject* obj, double value);
// A free number keeps the decimals it shows.
int obj_set_number_record(FigObject* obj, const NumberValue* record);
// Decimals shown (n >= 0) of 30, 31, 32, 46, 95; a fraction bar (51) is only
// marked changed.
int obj_set_decimals(FigObject* obj, int32_t n);
// The formula text of a built number (32).
int obj_set_number_formula(FigObject* obj, const char* text);

// ---- Texts (44-51, 99) ------------------------------------------------------

// A cell text (48) accepts position and size and stores nothing.
int obj_set_text_position(FigObject* obj, const Vec2* position);
int obj_set_text_size(FigObject* obj, double width, double height);
int obj_set_text_box_size(FigObject* obj, double width, double height);
int obj_set_text_content(FigObject* obj, const char* markup);
// The numeric flag of a text zone (46); other texts store nothing.
int obj_set_text_zone_numeric(FigObject* obj, int on);
int obj_set_text_zone_number_record(FigObject* obj, const NumberValue* record);
// A glued label (47): whether moves keep it glued (1) or place it exactly
// (0), and whether it may come away (the mode). 1 when stored, 0 for any
// other object or a label that cannot come away; neither marks the label.
int obj_set_glue_text_flag(FigObject* obj, int on);
int obj_set_glue_text_mode(FigObject* obj, int32_t value);

// ---- Calculators (84) -------------------------------------------------------
// Reached through the calculator family's services, for kernel callers.

// Moves the top-left corner and lays out again: 1; 0 for a non-calculator
// or a point that is not finite.
int obj_set_calculator_position(FigObject* obj, const Vec2* position);
// Keys 1 to 37, as calc_handle_key answers; 0 for any other code. No
// marking.
int obj_calculator_press_key(FigObject* obj, int32_t key);

// ---- Questions (87) and question groups (88) --------------------------------

int obj_set_mcq_position(FigObject* obj, const Vec2* position);
int obj_mcq_toggle_answer(FigObject* obj, int32_t index, int32_t* out_changed);
int obj_mcq_clear_answers(FigObject* obj);

// ---- Cell arrays (55) and data views (56, 113) ------------------------------
// Defined in objects/table_kind.cpp and objects/chart_kind.cpp.

int obj_set_cellarray_position(FigObject* obj, const Vec2* position);
int obj_set_cellarray_size(FigObject* obj, double width, double height);
int obj_set_cell_extent(FigObject* obj, int32_t row, int32_t column, double width, double height);
int obj_clear_cellarray_selection_cells(FigObject* obj);
int obj_clear_cellarray_selection(FigObject* obj);
int obj_set_cellarray_selection(FigObject* obj, int32_t first_column, int32_t first_row, int32_t last_column,
                                int32_t last_row);
int obj_set_dataview_position(FigObject* obj, const Vec2* position);
int obj_set_dataview_size(FigObject* obj, double width, double height);
int obj_set_dataview_range(FigObject* obj, double minimum, double maximum);
int obj_set_dataview_free(FigObject* obj, int on);
int obj_dataview_take_selection(FigObject* obj);
int obj_dataview_show_selection(FigObject* obj);

// ---- Macros ---------------------------------------------------------------------

// Replaces the macro's description with a copy (null clears); no marking.
// 1; 0 for a non-macro or no memory.
int obj_set_macro_description(FigObject* obj, const char* text);

// ---- Header services (no kind test, no marking unless said) -----------------

// Predicate: the layer is in the object's list.
int obj_in_layer(FigObject* obj, int32_t layer);
// Appends a layer (not 0) unless it is there already.
int obj_add_layer(FigObject* obj, int32_t layer);
int obj_copy_layers(FigObject* target, FigObject* source);
int obj_clear_layers(FigObject* obj);
int32_t obj_get_layer_count(FigObject* obj);
int obj_get_layer_at(FigObject* obj, int32_t index, int32_t* out);
// Copies the style into the object's own style record.
int obj_set_style(FigObject* obj, const ObjectStyle* style);
int obj_set_script_text(FigObject* obj, const char* text);
// Membership of composites; the composite is marked changed whatever the
// answer.
int obj_add_member(FigObject* composite, FigObject* obj);
int obj_remove_member(FigObject* obj, FigObject* composite);
