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
