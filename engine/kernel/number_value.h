// The value record of every number-like object.
#pragma once

#include <cstdint>

struct FigObject;
struct ObjectList;

enum NumberStatus : int32_t {
    NUMBER_ORDINARY = 0,
    NUMBER_INFINITE = 1,
    NUMBER_UNDEFINED = 2,
};

enum NumberValueType : int32_t {
    NUMBER_PLAIN = 0,
    NUMBER_DEGREES = 1,
    NUMBER_RADIANS = 2,
    NUMBER_BOOLEAN = 3,
    NUMBER_FRACTION = 4,
    NUMBER_PI = 5,
};

struct NumberValue {
    double value;
    int32_t status;        // NumberStatus
    int32_t value_type;    // NumberValueType
    int32_t dimension;     // 0 none, 1 length, 2 area, 3 volume
    int32_t term_word;     // cleared with the dimension for fraction terms
    int32_t time_exponent; // seconds, as "sec[n]" writes it; 0 none
    int32_t reserved_a;
    int32_t decimals;      // decimals shown, at least 0
    int32_t reserved_b[2];
};

// Build subtypes of built numbers (kind 32): the measures, with their parents.
enum NumberBuildSubtype : int32_t {
    SUB_X_COORDINATE = 87,        // a point
    SUB_Y_COORDINATE = 88,        // a point
    SUB_A_PARAM_LINE = 89,        // a line: a of y = a·x + b
    SUB_B_PARAM_LINE = 90,        // a line: b
    SUB_A_PARAM_CIRCLE = 91,      // a circle: a of x² + y² + a·x + b·y + c = 0
    SUB_B_PARAM_CIRCLE = 92,      // a circle: b
    SUB_C_PARAM_CIRCLE = 93,      // a circle: c
    SUB_DISTANCE = 94,            // a point, then a point, line or circle
    SUB_LENGTH = 95,              // a segment, circle, arc, polygon, facet or sector
    SUB_AREA = 96,                // a region or a solid
    SUB_VOLUME = 97,              // a solid
    SUB_SLOPE = 98,               // a line
    SUB_ANGLE_3P = 99,            // three points, the vertex second
    SUB_ANGLE_ARC = 100,          // an arc
    SUB_ANGLE_ANGLE_MARK = 101,   // an angle mark
    SUB_ANGLE_SECTOR = 102,       // a circle sector
    SUB_INSIDE_COUNTER = 103,     // a polygon or circle, then points
    SUB_EXPRESSION_RESULT = 104,  // an expression, then one number per variable
    SUB_CALCULATOR_RESULT = 105,  // numbers, possibly none
    SUB_CONDITION = 106,          // two numbers; the operation word is the formula
    SUB_BOOLEAN_NOT = 107,        // a boolean number
    SUB_CARDINAL = 108,           // a composite or container
    SUB_CONTAINER_PROPERTY = 109, // a container, an expression
    SUB_MCQ_RESULT = 110,         // a question or question group
    SUB_SLIDER_VALUE = 111,       // a slider
    SUB_NUMBER_COPY = 112,        // a number or text zone
};

// Kind data of numbers.
struct FreeNumberData {
    NumberValue value;
};
struct SymbolicNumberData {
    char* source;          // "timer" or "object_user_change"
    NumberValue value;
};
struct BuiltNumberData {
    NumberValue value;
    int32_t subtype;       // NumberBuildSubtype
    char* formula;
    char* input_text;
    char* result_text;
};

// The process-wide number-format texts (decimal separator first, then the
// group and list separators and the words of undefined, infinite, overflow,
// true and false values): copies of the first `count` texts replace the
// held ones (count 0 clears them). 1, or 0 for a count outside 0..8, texts
// missing for a positive count, or no memory (the held texts stay then).
enum { NUMBER_FORMAT_COUNT = 8 };
int num_set_formats(const char* const* texts, int32_t count);
// The decimal separator that number texts use in place of "."; null when
// none is set.
const char* num_decimal_separator(void);
// Positions of the texts in the store, in the order num_set_formats takes them.
enum NumberFormatText : int32_t {
    NUMBER_FORMAT_DECIMAL = 0,
    NUMBER_FORMAT_GROUP = 1,
    NUMBER_FORMAT_LIST = 2,
    NUMBER_FORMAT_UNDEFINED = 3,
    NUMBER_FORMAT_INFINITE = 4,
    NUMBER_FORMAT_OVERFLOW = 5,
    NUMBER_FORMAT_TRUE = 6,
    NUMBER_FORMAT_FALSE = 7,
};
// The held text at that position (borrowed, possibly empty); null when none
// is held there or the position is outside 0..7.
const char* num_format_text(int32_t index);

// The value record of a number-like object, or null.
NumberValue* obj_number_value(FigObject* obj);
// The value of a number parent to build with: 1 and the value, read as an
// angle in radians when as_angle (degrees unless the number is in radians);
// 0 for a missing output, a missing, indeterminate or infinite number.
int obj_number_parameter(FigObject* number, int as_angle, double* out);

// ---- Records and kind data ----------------------------------------------------------------

// Copies a whole record: 1, or 0 when either is missing.
int num_copy_record(const NumberValue* source, NumberValue* target);
// True when the object's first referrer is a text that is the numerator or
// denominator of a fraction (the numerator, the denominator alone); false
// otherwise and for null.
bool obj_number_in_fraction_term(FigObject* obj);
bool obj_number_in_numerator(FigObject* obj);
bool obj_number_in_denominator(FigObject* obj);
// A free (30) or symbolic (31) number; false otherwise.
bool obj_is_free_number(const FigObject* obj);
// A built number of subtype 111; 87 or 88; 89 to 93. False otherwise.
bool obj_is_slider_value_number(FigObject* obj);
bool obj_is_coordinate_number(FigObject* obj);
bool obj_is_equation_number(FigObject* obj);
// Replaces a symbolic number's source with a copy: 1, or 0 for another kind
// or a missing or empty text (the old source stays).
int obj_set_symbol_source(FigObject* number, const char* text);
// A copy of a symbolic number's source in *out (null when it has none; the
// caller frees): 1, or 0 with *out null for another kind or a failed copy.
int obj_get_symbol_source(FigObject* number, char** out);
// Zeroes a built number's record and forgets its texts without freeing them
// (a new object's, or ones a copy shares); a built expression result (104)
// takes the variable names of its first parent, an expression. 1, or 0 for
// another kind, a result without an expression parent or a failed copy.
int obj_init_built_number(FigObject* number);
// A built number's formula (borrowed, may be null); null for another kind.
const char* obj_number_formula(FigObject* number);
// Hands a copy of the text to the evaluator of a built number, forgetting the
// last result text: 1, or 0 for another kind or a failed copy (nothing changed).
int obj_set_number_input_text(FigObject* number, const char* text);
// A built number's result text, else its input text (borrowed); null when it
// has neither or is not a built number.
const char* obj_get_number_display_text(FigObject* number);
// Decimals shown by a built number. The setter refuses a negative count, and
// 0 for coordinates and equation coefficients (87-93), with 0 and nothing
// changed; both answer 0 for another kind or a missing output.
int obj_set_built_number_decimals(FigObject* number, int32_t decimals);
int obj_get_built_number_decimals(FigObject* number, int32_t* out);
// 1 when the object has a value record, recomputes to defined and its status
// is ordinary; 0 otherwise.
int obj_number_is_proper(FigObject* obj);

// A symbolic number counting the user's changes (source
// "object_user_change"); false otherwise.
bool obj_is_user_change_counter(FigObject* obj);
// The first such counter of the list in creation order, or null.
FigObject* fig_find_user_change_counter(const ObjectList* list);
// Sets the value of a free or symbolic number, or adds it to the current one
// when add is set: 1, or 0 when the number refuses the value (another kind,
// a result that is not finite) and nothing changed.
int obj_set_or_add_number(FigObject* number, int add, double value);

// ---- Measures, parent rules and text ---------------------------------------------------

// Recomputes a built number from its up-to-date parents by its subtype: 1
// with the whole record replaced but for its decimals; 0 with the record left
// as it was when the parents give no value, for a subtype outside 87-112 and
// for another kind. Measures of kinds the engine does not compute yet
// (polygons, conics, solids, facets, nets, angle marks, sectors, containers,
// composites, calculators, questions, sliders, expression results) answer 0.
int obj_compute_measure(FigObject* number);
// 1 when the parents fit a number of the kind and subtype, 0 otherwise (also
// for a kind that is not a number, or a count that disagrees with the array).
int obj_check_number_parents(int32_t kind, int32_t subtype, FigObject* const* parents, int32_t count);
// Appends the text form of a number-like object to *out_text (which may be
// null or hold a text) and copies its record to out_record (each output may
// be null): 1, or 0 when the object has no value or the text cannot grow, and
// then out_record is zero with status undefined. Undefined values read "?",
// booleans "True"/"False", π-typed ones "π" or "-π"; whole values print all
// their digits without a decimal point; others in fixed notation with six
// decimals, trailing zeros cut except where an expression or formula shows
// π, and plain numbers between two whole ones there with ten decimals.
int obj_number_to_text(FigObject* obj, NumberValue* out_record, char** out_text);

// ---- Family operations ------------------------------------------------------------------
// The number family's row of operations (kinds 30-32 and 95), and its entries.
struct FamilyOps;
extern const FamilyOps number_family_ops;
// Frees a symbolic number's source and a built number's texts: 1, or 0 for a
// missing object.
int obj_number_free_data(FigObject* obj);
// The subtype of a built number (32); 0 for every other object.
int32_t obj_number_build_subtype(FigObject* obj);
// obj_check_number_parents for the object's kind and subtype.
int obj_number_parents_valid(FigObject* const* parents, int32_t count, int32_t kind, int32_t subtype);
