// Values of formulas and their arithmetic: infix operators, functions of one
// and two arguments, the evaluation of a parsed tree and the record of random
// draws that lets a formula show the same random values after a reload.
//
// A value is the kernel's number record (value, state, kind, length and
// time exponents, decimals) with what formulas add to it: the remainder of
// an integer division, the terms of a fraction and the two values of an
// argument pair.
#pragma once

#include <cstdint>

#include "kernel/number_value.h"

struct ExprValue {
    NumberValue number;     // state in status, kind in value_type, cm power in dimension
    int32_t has_remainder;
    double remainder;       // set by the integer division "#"
    double numerator;       // kind NUMBER_FRACTION only
    double denominator;
    double pair[2];         // the operands of a two-argument function
};

// A value of all fields zero: defined, plain, 0.
ExprValue expr_value_zero();
// A zeroed value of state indeterminate, what every failure answers.
ExprValue expr_value_undefined();

enum ExprNodeType : int32_t {
    EXPR_NODE_OPERATOR = 1,
    EXPR_NODE_FUNCTION = 2,
    EXPR_NODE_FUNCTION2 = 3,
    EXPR_NODE_VARIABLE = 4,
    EXPR_NODE_CONSTANT = 5,
    EXPR_NODE_PAIR = 6,
};

// Function ids: 1 and 2 are the unary signs, 3 to 30 take one argument,
// 31 to 34 two.
enum ExprFunction : int32_t {
    EXPR_FN_PLUS = 1, EXPR_FN_MINUS, EXPR_FN_ABS, EXPR_FN_COS, EXPR_FN_SIN, EXPR_FN_TAN,
    EXPR_FN_ACOS, EXPR_FN_ASIN, EXPR_FN_ATAN, EXPR_FN_COSH, EXPR_FN_SINH, EXPR_FN_TANH,
    EXPR_FN_ACOSH, EXPR_FN_ASINH, EXPR_FN_ATANH, EXPR_FN_SQRT, EXPR_FN_SQR, EXPR_FN_EXP,
    EXPR_FN_LN, EXPR_FN_LOG, EXPR_FN_LB, EXPR_FN_ROUND, EXPR_FN_FLOOR, EXPR_FN_CEIL,
    EXPR_FN_TRUNC, EXPR_FN_SIGN, EXPR_FN_NOT, EXPR_FN_RAND, EXPR_FN_NUM, EXPR_FN_DEN,
    EXPR_FN_MIN, EXPR_FN_MAX, EXPR_FN_GCD, EXPR_FN_LCM,
};

struct ExprNode {
    int32_t type;           // ExprNodeType
    int32_t op;             // operator character (1) or function id (2, 3)
    char* name;             // owned variable name (4)
    ExprValue constant;     // (5)
    ExprNode* first;        // left operand (1, 6) or argument (2, 3)
    ExprNode* second;       // right operand (1, 6)
};

struct ExprVariable {
    char* name;
    ExprValue value;
};

struct ExprVariables {
    int32_t count;
    ExprVariable* entries;
};

enum ExprDrawMode : int32_t { EXPR_DRAWS_REPLAY = 0, EXPR_DRAWS_RECORD = 1 };

struct ExprDraws {
    int32_t mode;           // ExprDrawMode
    int32_t next;           // index of the next draw to replay
    int32_t count;
    ExprValue* values;
};

// Evaluates a tree: 1 and its value; 0 for no node; -10 when an operator
// fails, -20 when a function fails, -30 a variable node without a name, -31
// no variable list, -32 an empty list, -33 a name not in the list, -100 a bad
// node type (a failing operand passes its own code up). Every failure leaves
// a zeroed value of state 2 in out; a missing out answers -1.
int expr_eval_node(const ExprNode* node, const ExprVariables* variables, ExprDraws* draws,
                   ExprValue* out);
// left op right: 1 and the result; otherwise a zeroed out and -1 (missing
// operand or result, or a result that is not a number), -2 division by zero,
// -3 "#" of non-integers, -4 "%" by a divisor <= 0 or a negative base with a
// non-integer exponent, -5 zero to a negative power, -100 a boolean with a
// non-boolean, -101 an operator booleans lack, -102 an indeterminate operand,
// -103 infinite by infinite or infinite times zero, -104 finite by infinite,
// -105 an infinite operand of "%" or "^", 0 an unknown operator.
int expr_apply_operator(const ExprValue* left, char op, const ExprValue* right, ExprValue* out);
// The function id applied to x (min, max, gcd and lcm read x's pair values):
// 1 and the result; otherwise an indeterminate out and -1 (domain error, also
// "not" of a non-boolean, an indeterminate argument, a missing argument),
// -2 an id outside 1-34, 0 a boolean argument of a function other than "+"
// and "not".
int expr_apply_function(int32_t id, const ExprValue* x, ExprValue* out);

// Greatest common divisor of non-negative a and b (gcd(a, 0) = a): 1 and the
// divisor; 0 for negative input or a missing out.
int math_gcd(int32_t a, int32_t b, int32_t* out);
// Least common multiple of non-negative a and b (0 when either is 0): 1 and
// the multiple; 0 for negative input, a missing out or a multiple beyond 32 bits.
int math_lcm(int32_t* out, int32_t a, int32_t b);

// Empties the record and reads the recorded draws of text: the numbers
// between "," separators, in order (a final "," ends the text). 1 when every
// piece read (an empty text reads none); 0 with the record empty when a
// piece is not a number, memory fails, or record or text is missing.
int expr_draws_load(ExprDraws* record, const char* text);
// Appends value: 1, or 0 for a missing argument or no memory.
int expr_draws_append(ExprDraws* record, const ExprValue* value);
// The draw at index: 1 and its value; 0 when absent or an argument is missing.
int expr_draws_get(int32_t index, const ExprDraws* record, ExprValue* out);
// Frees the values and empties the record; nothing for null.
void expr_draws_clear(ExprDraws* record);
