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
    int32_t subtype;       // 87-112
    char* formula;
    char* input_text;
    char* result_text;
};

// The value record of a number-like object, or null.
NumberValue* obj_number_value(FigObject* obj);

// ---- Family operations ------------------------------------------------------------------
// The number family's row of operations (kinds 30-32 and 95), and its entries.
struct FamilyOps;
extern const FamilyOps number_family_ops;
// Frees a symbolic number's source and a built number's texts: 1, or 0 for a
// missing object.
int obj_number_free_data(FigObject* obj);
// The subtype of a built number (32); 0 for every other object.
int32_t obj_number_build_subtype(FigObject* obj);
