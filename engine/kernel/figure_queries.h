// Small services of a figure that the document reaches for: emptiness of a
// layer and of the selection, the cursor, the allowed-event filter, the
// calculator's modes and position, the score, the choose tool's picks, and
// the capture state.
#pragma once

#include <cstdint>

struct Figure;
struct FigCalcSettings;
struct NumberValue;
struct ObjectList;

// 1 when no object of the figure's list lies on the layer; 0 when one does
// or for a missing figure.
int fig_layer_is_empty(Figure* fig, int32_t layer);
// 1 when nothing is selected or there is no figure; 0 otherwise.
int fig_selection_is_empty(Figure* fig);
// The cursor code that the pointer handlers chose: 1, or 0 for a missing
// argument (out untouched).
int fig_get_cursor_code(Figure* fig, int32_t* out);
// Replaces the allowed-event filter by a copy of the text; null lets every
// event through again. 1; 0 for a missing figure or when memory runs out
// (the filter unchanged).
int fig_set_event_filter(Figure* fig, const char* text);

// Sets the calculator's settable mode (mode_button), numeric mode
// (value_display) and precision, as fig_set_calc_settings. 1; 0 for a
// missing argument.
int fig_set_calculator_modes(const FigCalcSettings* modes, Figure* fig);
// The calculator's three modes: 1, or 0 for a missing argument (out
// untouched).
int fig_get_calculator_modes(FigCalcSettings* out, Figure* fig);
// Stores the calculator position as set and moves the figure's calculator,
// when it has one, there. 1; 0 for a missing figure.
int fig_set_calculator_position(Figure* fig, double x, double y);
// The calculator position: 1 with the stored position once it was set; 0
// with (0, 0) while it is not set (nothing measures the calculator's own
// default place yet); 0 for a missing argument.
int fig_get_calculator_position(Figure* fig, double* out_x, double* out_y);

// The value of the first object that holds the score: 1 with *out_flag 1
// and its number value, or *out_flag 0 and a zeroed value when no object
// holds it (or the holder has no value); 0 for a missing argument.
int fig_get_score_value(Figure* fig, int32_t* out_flag, NumberValue* out_value);
// Frees the input and result texts of every built number (kind 32) of the
// list: 1, or 0 for a missing list.
int fig_clear_number_texts(ObjectList* list);
// The objects that the choose tool picked (chosen mark), in list order, as
// "$id" joined by commas, possibly empty: a new text freed with mem_free. 1;
// 0 with *out null for a missing figure or when memory runs out; 0 for a
// missing out.
int fig_get_choose_result(Figure* fig, char** out);
// True while the figure captures a sequence; false for a missing figure.
bool fig_is_capturing(Figure* fig);
