// The value record of every number-like object.
#pragma once

#include <cstdint>

struct FigObject;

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
    int32_t reserved_a[2];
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

// The value record of a number-like object, or null.
NumberValue* obj_number_value(FigObject* obj);
// The value of a number parent to build with: 1 and the value, read as an
// angle in radians when as_angle (degrees unless the number is in radians);
// 0 for a missing output, a missing, indeterminate or infinite number.
int obj_number_parameter(FigObject* number, int as_angle, double* out);

// ---- Family operations ------------------------------------------------------------------
// The number family's row of operations (kinds 30-32 and 95), and its entries.
struct FamilyOps;
extern const FamilyOps number_family_ops;
// Frees a symbolic number's source and a built number's texts: 1, or 0 for a
// missing object.
int obj_number_free_data(FigObject* obj);
// The subtype of a built number (32); 0 for every other object.
int32_t obj_number_build_subtype(FigObject* obj);
