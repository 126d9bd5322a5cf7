// Expression objects (kind 43): a formula text in one or more variables,
// parsed at each computation and evaluated with values that callers give
// for its variables (graphs, built numbers, containers).
#pragma once

#include <cstdint>

#include "objects/expr_parse.h"

struct FigObject;
struct ObjectList;
struct ExpressionServices;
struct FamilyOps;

struct ExpressionData {
    char* text;              // as typed, with typographic operator signs
    Expression* expression;  // the parsed form; empty when the text does not parse
};

// The kind data of an expression object, or null for any other object.
ExpressionData* obj_expression_data(FigObject* obj);
// Replaces the text and drops the parsed form until the next computation:
// 1, or 0 for a non-expression or no memory (nothing changed then).
int obj_set_expression_text_data(FigObject* obj, const char* text);
// A copy of the text for the caller to free (null when there is none): 1,
// or 0 for a non-expression, a missing out or no memory.
int obj_expression_text_data(FigObject* obj, char** text);
// Normalises the text in place (a unary minus becomes a subtraction from 0,
// operators in their typographic signs) and parses it afresh. 1 for every
// expression object, also one whose text does not parse (it then evaluates
// as indeterminate); 0 for a non-expression or no memory.
int obj_compute_expression(FigObject* obj);
// The number of the parsed form's variables: 1 and the count (0 when the
// text did not parse); 0 for a non-expression or a missing out.
int obj_expression_variable_count(FigObject* obj, int32_t* count);
// A new copy of the variable name at index; null when there is none.
char* obj_expression_variable_name(FigObject* obj, int32_t index);
// obj_evaluate_expression with plain number records for the variables, the
// draws replayed from `options` and those made handed out as a new text
// (null when none): 1 and the value, 0 as obj_evaluate_expression, or when
// memory fails.
int obj_expression_evaluate_numbers(FigObject* obj, int32_t count, const char* const* names,
                                    const NumberValue* values, const char* options, NumberValue* out,
                                    char** out_draws);
// A new expression object (never an existing one) with the text set and
// computed; null, with nothing left behind, when either fails or the list
// is missing.
FigObject* obj_create_expression(ObjectList* list, const char* text);
// 1 when the text parsed to a formula at the last computation, 0 otherwise
// (also for an empty text).
int obj_expression_is_parsed_data(FigObject* obj);
// The variable names joined with ","; null when there is no variable, a
// name is empty or memory fails.
char* obj_expression_variable_list(FigObject* obj);
// Evaluates with values[i] for the variable names[i]: 1 and the value (an
// undefined value, other than a fraction, or a name the expression lacks,
// gives an indeterminate value; so does a failed evaluation); 0 and an
// indeterminate value for a negative count, arrays without count or count
// without arrays, a non-expression or one without parsed form, or a value
// that cannot be stored. options is the draw text to replay, or null.
int obj_evaluate_expression(FigObject* obj, int32_t count, const char* const* names, const ExprValue* values,
                            const char* options, ExprValue* result);

// ---- Typed accessors ----------------------------------------------------------------------
// Each first brings the expression up to date and requires it to be defined.

// A new copy of the text (null when there is none): 1, or 0 with *out null.
int obj_get_expression_text(FigObject* obj, char** out);
// The number of variables of the parsed form: 1, or 0 with *out 0.
int obj_get_expression_variable_count(FigObject* obj, int32_t* out);
// A new copy of the variable name at index: 1, or 0 with *out null (also
// out of range).
int obj_get_expression_variable(FigObject* obj, int32_t index, char** out);
// 1 when the text parsed to a formula, else 0.
int obj_expression_is_parsed(FigObject* obj);
// Replaces the text (the parsed form is rebuilt by the next computation)
// and marks the expression changed: 1, or 0 for a non-expression or no
// memory.
int obj_set_expression_text(FigObject* obj, const char* text);

// ---- Family operations ------------------------------------------------------------------
// The expression family's row of operations (kind 43), and its entries.
extern const FamilyOps expression_family_ops;
extern const ExpressionServices expression_services;
// Frees the text and the parsed form: 1, or 0 for a non-expression.
int obj_free_expression_data(FigObject* obj);
// Copies the text of src onto dst and parses it afresh: 1, or 0 when either
// is not an expression or memory fails (dst keeps its text then).
int obj_copy_expression_data(FigObject* dst, const FigObject* src);
// An expression has no parents: 1 for none, 0 for any.
int obj_check_expression_parents(FigObject* const* parents, int32_t count, int32_t kind, int32_t subtype);
