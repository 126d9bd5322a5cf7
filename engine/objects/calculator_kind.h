// Calculators (kind 84): an on-page pocket calculator with a title bar, an
// expression line, a result line and a keyboard. The student types with the
// keys or drops numbers of the figure on it, which become variables "$a" to
// "$z"; the expression is evaluated as it is typed. A figure holds at most
// one calculator; it takes no parents. A calculator-result number (kind 32,
// subtype 105) may follow it, taking its expression and variables.
#pragma once

#include <cstdint>

#include "kernel/geometry/geo_types.h"
#include "kernel/number_value.h"

struct ExprValue;
struct FamilyOps;
struct FigObject;
struct Figure;
struct HitPart;
struct ObjectList;
struct StrList;
struct WorldRect;
struct GeoCrossings;

// Key codes; up to 36 also the codes of the layout's areas.
enum CalcKey : int32_t {
    CALC_KEY_DIGIT_0 = 1,  // digits 0 to 9 are 1 to 10
    CALC_KEY_POINT = 11,
    CALC_KEY_DEGREE = 12,
    CALC_KEY_PI = 13,
    CALC_KEY_CLEAR = 14,
    CALC_KEY_DELETE = 15,
    CALC_KEY_EQUALS = 16,
    CALC_KEY_DIVIDE = 17,
    CALC_KEY_MULTIPLY = 18,
    CALC_KEY_MINUS = 19,
    CALC_KEY_PLUS = 20,
    CALC_KEY_POWER = 21,
    CALC_KEY_OPEN = 22,
    CALC_KEY_CLOSE = 23,
    CALC_KEY_SQRT = 24,
    CALC_KEY_SIN = 25,
    CALC_KEY_COS = 26,
    CALC_KEY_TAN = 27,
    CALC_KEY_INVERT = 28,
    CALC_AREA_TITLE = 29,
    CALC_AREA_EXPRESSION = 30,
    CALC_AREA_RESULT_SYMBOL = 31,
    CALC_AREA_RESULT = 32,
    CALC_AREA_CLOSE = 33,
    CALC_AREA_DISPLAY_MODE = 34,
    CALC_KEY_PRECISION_MINUS = 35,
    CALC_KEY_PRECISION_PLUS = 36,
    CALC_KEY_FRACTION = 37,
    CALC_KEY_VARIABLE = 138,   // operand: the number to take as a variable
    CALC_KEY_VALUE = 139,      // operand: the object whose value is typed
    CALC_KEY_CHARACTER = 140,  // operand: the character, passed as calc_handle_key's `character`
};

// Hit parts of a calculator.
enum CalcHitPart : int32_t {
    CALC_HIT_EDGE = 45,    // index1: the outline edge from that corner to the next
    CALC_HIT_INSIDE = 46,
    CALC_HIT_AREA = 47,    // index1: the area code
};

enum {
    CALC_MAX_AREAS = 37,
    CALC_MAX_VARIABLES = 26,
    CALC_MAX_DECIMALS = 7,
    CALCULATOR_SETTINGS_WORDS = 7,
};

// Gaps, heights and widths of the layout, figure units.
struct CalcLayoutSizes {
    double gap_x, gap_y;
    double title_height, expression_height, result_height;
    double key_width, key_height;
    double close_width, close_height;
    double mode_width, mode_height;
    double precision_width, precision_height;
    double symbol_width;
};

// One area of the layout, y growing upwards (top > bottom).
struct CalcArea {
    int32_t code;  // CalcKey, 1 to 36 except 12
    double left, bottom, right, top;
};

// The kind data of kind 84.
struct CalculatorData {
    double x, y;                // top-left corner
    int32_t keyboard;           // 0 basic (5 columns), 1 scientific (7 columns)
    int32_t inverse;            // the next SIN, COS or TAN types the inverse function
    int32_t phone_order;        // 1: digits 1 2 3 in the first row
    int32_t mode_toggle;        // the display-mode button is shown
    int32_t auto_evaluate;      // every key evaluates; no "=" key
    int32_t show_values;        // variables shown by value (1) or letter (0)
    int32_t decimals;           // 0 to CALC_MAX_DECIMALS
    uint8_t approximate;        // the shown result is rounded
    int32_t close_on_left;
    CalcLayoutSizes sizes;
    double width, height;       // from the last layout
    Vec2 corners[4];            // (x, y), (x, y − h), (x + w, y − h), (x + w, y)
    int32_t area_count;         // 0 when the last layout failed
    CalcArea* areas;            // owned, room for CALC_MAX_AREAS
    char* expression;           // owned, never null after calc_init
    char* result;               // owned, never null after calc_init
    int32_t error;              // blocks typing until CLEAR or DELETE
    int32_t variable_count;     // 0 to CALC_MAX_VARIABLES
    FigObject** variables;      // owned array; each records this calculator
    FigObject* linked_number;   // the calculator-result number that follows
    uint8_t variable_removed;   // the last DELETE removed a variable reference
};

// The settings exchanged with the host.
struct CalcOptions {
    int32_t keyboard, phone_order, mode_toggle, auto_evaluate, show_values, decimals;
    uint8_t approximate;  // read only
};

// The calculator data of kind 84; null for any other object.
CalculatorData* calc_data(FigObject* obj);

// ---- Life -----------------------------------------------------------------------------------
// Defaults, layout sizes, empty texts, then CLEAR and a first layout: 1; 0
// for a non-calculator or no memory.
int calc_init(FigObject* calculator);
// Releases variables, areas and texts and zeroes the data: 1; 0 for a
// non-calculator.
int calc_free_data(FigObject* calculator);
// The list's calculator: the first of kind 84 in creation order, else a new
// initialised one. Null for a missing list or no memory.
FigObject* obj_create_calculator(ObjectList* list);

// ---- Keys ------------------------------------------------------------------------------------
// Applies one key (CalcKey): 1 when handled, refused keys included; 0 for a
// code outside the table, a missing operand of 138 or 139, or a
// non-calculator.
int calc_handle_key(FigObject* calculator, int32_t key, FigObject* operand, char character);
// CLEAR, then the text as expression and the objects as its variables in
// order, then "=": 1; 0 for a non-calculator or a refused variable.
int calc_set_expression(const char* text, FigObject* calculator, int32_t count, FigObject* const* objects);
// Loads the calculator-result number's formula and parents and links it: 1;
// 0 for a non-calculator or a number that is no calculator result.
int calc_link_number(FigObject* number, FigObject* calculator);
// No variables, and the expression absent or exactly "0".
bool calc_is_blank(FigObject* calculator);
// Whether a number may be dropped now: no error, the expression ends with an
// operator or "(", and the candidate is a variable already or there is room.
bool calc_accepts_value(FigObject* calculator, FigObject* candidate);
// Takes the object as a variable through key 138: 1; 0 when it depends on
// the linked number, is no number or is refused.
int calc_add_object(FigObject* calculator, FigObject* object);
int calc_add_variable(FigObject* calculator, FigObject* object);
int calc_remove_variable(FigObject* calculator, FigObject* object);
int calc_release_variables(FigObject* calculator);
// The letter of the object's variable as a new text: 1; 0 (null) otherwise.
int calc_variable_letter(FigObject* calculator, char** out, FigObject* object);
// New copies of the result line and the expression as shown (variables by
// value or by letter, tagged): 1; 0 with both null for a non-calculator.
int calc_display_texts(char** out_result, char** out_expression, FigObject* calculator);
// A copy of the expression: 1; 0 (null) for a non-calculator.
int calc_get_text(FigObject* calculator, char** out);
int calc_get_options(CalcOptions* out, FigObject* calculator);
// Stores the settings (decimals kept in 0..7, switches as 0 or 1) and lays
// out again: 1; 0 for a missing argument.
int calc_set_options(const CalcOptions* options, FigObject* calculator);

// ---- Values ------------------------------------------------------------------------------
// Evaluates the text (":" read as "/") with $a… bound to the variables'
// values: 1 with the value (an undefined variable gives an indeterminate
// value and still 1); 0 with a cleared value otherwise. *out_parsed tells
// whether the text parsed.
int calc_evaluate(int* out_parsed, const char* text, int32_t count, FigObject* const* variables, ExprValue* out);
// The result line of a value: a number with at most `decimals` decimals or
// a result token. Sets *out_big and *out_boolean (each may be null): 1; 0
// for a missing value or out.
int calc_format_result(const ExprValue* value, char** out, int* out_big, int* out_boolean, int32_t decimals);

// ---- Replay key lists ----------------------------------------------------------------------
// The key names that turn the current text into the target (figure may be
// null: no replay variables): 1 and the list; 0 for a missing argument.
// While the figure holds a replay variable list, a variable of the current
// text stands for the object the replayed input lists for its letter and
// one of the target for the replay's own, so a letter bound to another
// object is typed again.
int calc_key_names(Figure* fig, const char* current, const char* target, StrList* out);
// "PRECISION_MINUS" or "PRECISION_PLUS" as often as target differs from
// the figure's calculator decimals: 1; 0 for a missing argument.
int calc_precision_key_names(int32_t target, Figure* fig, StrList* out);
// Hands the calculator the variable lists of the calculation a sequence
// replays: the variables that the replayed input lists and the replay's own,
// each by letter ("a" first). Counts of 0 clear them. 1; 0 for a missing
// figure, a count outside 0..26 or a missing list of a positive count (the
// lists unchanged).
int calc_set_replay_variables(Figure* fig, int32_t input_count, FigObject* const* input, int32_t count,
                              FigObject* const* variables);
// The code of a key name ("FRAC" 37, "NUM" and "ALG" 34); 0 otherwise.
int32_t calc_key_code(const char* name);
// The number after "VAR_"; 0 otherwise.
int32_t calc_var_key_index(const char* name);
// The name of a key or area code 1..36 (static); null otherwise.
const char* calc_key_name(int32_t code);

// ---- Layout and outline ----------------------------------------------------------------------
// Areas, size and corners from position, keyboard and sizes: 1; 0 with no
// areas when the data is missing or memory fails.
int calc_layout(CalculatorData* d);
int calc_get_corners(Vec2* out /* [4] */, const CalculatorData* d);
// The area under the pick centre (47, code; never TITLE nor RESULT_SYMBOL),
// else an outline edge across the rectangle (45, edge), else the centre
// inside (46, 0). 1 on a hit; 0 with *out cleared on a miss.
int calc_hit_test(const WorldRect* rect, FigObject* calculator, HitPart* out);
// Whether the outline meets the rectangle; with a collector the crossings
// are appended and the answer says whether there were any.
int calc_query_rect(const WorldRect* rect, GeoCrossings* collector, FigObject* calculator);
int calc_project_point(FigObject* calculator, const Vec2* point, Vec2* out);
// The area of a code in the last layout; null when not placed.
const CalcArea* calc_find_area(const CalculatorData* d, int32_t code);

// ---- Typed accessors ----------------------------------------------------------------------
int obj_get_calculator_position(FigObject* obj, Vec2* out);
int obj_get_calculator_size(FigObject* obj, double* out_width, double* out_height);
int obj_get_calculator_frame(FigObject* obj, Vec2* out_quad);
int obj_get_calculator_text(FigObject* obj, char** out);
// Expression and result lines as shown: 1; 0 with both null.
int obj_get_calculator_variables(FigObject* obj, char** out_names, char** out_values);
// The variables (borrowed) and their count; null and 0 when there are none.
FigObject* const* obj_get_calculator_operands(FigObject* obj, int32_t* out_count);
// The options record as seven words (keyboard, phone order, mode toggle,
// auto evaluate, show values, decimals, approximate).
int obj_get_calculator_settings(FigObject* obj, int32_t* out_words /* [CALCULATOR_SETTINGS_WORDS] */);
// Not blank, no error and a result shown: its formula may become a result
// number.
bool obj_calculator_ready(FigObject* obj);
// Takes the number as a variable (key 138): 1; 0 when refused.
int obj_calculator_enter_number(FigObject* obj, FigObject* number);

// ---- Figure services ------------------------------------------------------------------------
// Copies the figure calculator's values-shown switch (the figure's numeric
// mode), display-mode button (its settable mode) and decimals into the
// figure's calculator settings: 1; 0 for a missing figure or no calculator.
int fig_take_calculator_settings(Figure* fig);
// Whether the calculator's formula over its variables would make a new
// calculator-result number: 1 with a copy of the expression in *out_text
// when the calculator is ready and no result of the same formula and
// variables (in order) is in the list; 0 with *out_text null otherwise.
int fig_calculator_result_is_new(FigObject* calculator, ObjectList* list, char** out_text);

// ---- Figure services ------------------------------------------------------------------------
// The figure's calculator switches take the calculator's options: values
// shown (0 or 1), the display-mode toggle (0 or 1) and the decimals. 1; 0
// for missing arguments or a non-calculator (the figure unchanged).
int fig_copy_calculator_modes(FigObject* calculator, Figure* fig);
// Sends the calculator its CLEAR key, restarting the recorded calculator
// input while the figure records a sequence: 1; 0 for missing arguments or
// a non-calculator.
int fig_calculator_send_clear(Figure* fig, FigObject* calculator);
// Makes the number the calculator's result number (calc_link_number) and
// the figure's current calculator result, unless the number is edit-locked
// in the figure. 1 when linked; 0 for
// missing arguments, an edit-locked number or a refused link.
int fig_attach_calculator_result(FigObject* calculator, FigObject* number, Figure* fig);

// ---- Family operations ----------------------------------------------------------------------
extern const FamilyOps calculator_family_ops;
