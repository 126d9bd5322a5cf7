// Formulas typed by users (2*sin(30°)+x^2, pgcd(a;b), 5cm2), parsed once into
// a tree with constant parts folded and evaluated as often as needed with
// values for their named variables.
#pragma once

#include <cstdint>

#include "expr_value.h"

// What a formula contains, in Expression::flags.
enum ExprContent : int32_t {
    EXPR_HAS_OPERATOR = 0x1,
    EXPR_HAS_FUNCTION = 0x2,   // a one-argument function other than the signs
    EXPR_HAS_VARIABLE = 0x8,
    EXPR_HAS_CONSTANT = 0x10,
};

struct Expression {
    ExprNode* root;            // null for an empty text or a failed parse
    ExprVariables* variables;
    ExprDraws* draws;          // created at the first evaluation
    int32_t status;            // 1 after a parse, else the parse error code
    int32_t error_position;    // byte index in the prepared text, -1 for none
    int32_t flags;             // ExprContent
};

// Zeroes the record: 1, or 0 for null.
int expr_init(Expression* expression);
// Parses text into an empty (initialised or freed) expression: 1 when it
// parsed (an empty text parses to no tree), else 0 with the error code in
// status, its position in error_position and no tree, variables or flags.
// Codes: -4 an empty part, -5 ")" without "(", -6 two leading signs, -7 a
// sign at the end, -8 ";", "*", "/" or "#" at the start, -9 at the end, -10
// "%" or "^" at the start, -11 at the end, -12 an unclosed "(", -200 a blank
// before "(", -201 not a function before "(", -300 a blank in a value, -301 a
// function name as a value, -302 neither number, constant nor name, -1003
// "rand" with an argument, -1004 a misplaced operand or pair, -1000 to -1006
// no memory (position -1; -1001 also for operators or calls nested more than
// 400 deep). 0 also for a missing argument or a non-empty
// expression, which stay untouched.
int expr_parse(Expression* expression, const char* text);
// Evaluates the expression with its variables' values: 1 and the value;
// otherwise the evaluation code (0 no tree, see expr_eval_node) and an
// indeterminate value, -1 for a missing argument. A draw text replays the
// random draws it records; without one the draws are recorded afresh.
int expr_evaluate(const char* draw_text, Expression* expression, ExprValue* out);
// Frees tree, variables and draws and zeroes the record; nothing for null.
void expr_free(Expression* expression);
// True when the expression parsed to a tree of nothing but constants.
bool expr_is_constant(const Expression* expression);

// Number of distinct variable names: 1 and the count (0 without a list);
// 0 for a missing argument.
int expr_variable_count(const Expression* expression, int32_t* out);
// A heap copy of the name at index: 1, or 0 when absent, an argument is
// missing or memory fails. The caller frees it with free().
int expr_variable_name(int32_t index, const Expression* expression, char** out);
// The index of name: 1 and the index; 0 when absent or an argument is missing.
int expr_variable_index(const Expression* expression, const char* name, int32_t* out);
// Replaces the value of the variable name: 1, or 0 when the name is not one
// of the expression's or an argument is missing.
int expr_set_variable(const char* name, const ExprValue* value, Expression* expression);
// The recorded draws as a heap text of shortest round-trip numbers joined by
// ",", free of the C locale; null when there are none or memory fails.
char* expr_draws_text(const ExprDraws* draws);

// The id of a function name followed by "(": 1 to 30 take one argument,
// 31 to 34 two; 0 for any other text. Names compare exactly.
int32_t expr_function_id(const char* name, int32_t length);
