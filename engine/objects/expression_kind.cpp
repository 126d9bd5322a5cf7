// The expression family (kind 43). The text keeps the signs users typed;
// the parsed form is rebuilt from it at each computation, so a copy or a
// changed text never shares a tree.

#include "objects/expression_kind.h"

#include <cstdlib>
#include <cstring>

#include "kernel/accessor_util.h"
#include "kernel/dispatch.h"
#include "kernel/family_services.h"
#include "kernel/graph.h"
#include "kernel/object.h"
#include "kernel/util.h"

namespace {

// expr_free releases what the tree holds, std::free the struct itself. The pointer returns to null
// because the other methods read null as "no parsed form".
void drop_parsed(ExpressionData* data)
{
    if (!data->expression)
        return;
    expr_free(data->expression);
    std::free(data->expression);
    data->expression = nullptr;
}

// A unary minus is stored as a subtraction from 0, so that the text reads
// the same to every later reader of the figure.
bool normalise_text(char** text)
{
    // Plain signs come first, since the test below looks for an ASCII minus. A text "-x+1" becomes
    // "0-x+1"; at the next computation it starts with "0", so no second zero is put in front.
    if (!str_from_math_signs(text, true))
        return false;
    if (**text == '-') {
        char* zeroed = static_cast<char*>(std::malloc(std::strlen(*text) + 2));
        if (!zeroed)
            return false;
        zeroed[0] = '0';
        std::strcpy(zeroed + 1, *text);
        std::free(*text);
        *text = zeroed;
    }
    return str_replace_in_place("(0-", "(-", text) && str_replace_in_place(";0-", ";-", text)
           && str_to_math_signs(text, false);
}

}  // namespace

ExpressionData* obj_expression_data(FigObject* obj)
{
    if (!obj || obj->kind != KIND_EXPRESSION)
        return nullptr;
    return static_cast<ExpressionData*>(obj_kind_data(obj));
}

int obj_set_expression_text_data(FigObject* obj, const char* text)
{
    ExpressionData* data = obj_expression_data(obj);
    // The new text is stored before the tree is dropped, so a failed str_assign leaves the old
    // tree in place. After success the variable count reads 0 and evaluation returns 0 until
    // obj_compute_expression runs.
    if (!data || !str_assign(&data->text, text))
        return 0;
    drop_parsed(data);
    return 1;
}

int obj_expression_text_data(FigObject* obj, char** text)
{
    ExpressionData* data = obj_expression_data(obj);
    if (!data || !text)
        return 0;
    return str_dup_to(data->text, text);
}

int obj_compute_expression(FigObject* obj)
{
    ExpressionData* data = obj_expression_data(obj);
    if (!data)
        return 0;
    if (!data->expression) {
        data->expression = static_cast<Expression*>(std::malloc(sizeof(Expression)));
        if (!data->expression)
            return 0;
        // malloc leaves the struct's bytes unset, so they must be initialised before expr_free
        // below works on them. Later computations empty and reuse the same struct.
        expr_init(data->expression);
    }
    expr_free(data->expression);
    if (data->text && *data->text) {
        if (!normalise_text(&data->text))
            return 0;
        // The parse result is not tested here: a text that does not parse still counts as
        // computed.
        expr_parse(data->expression, data->text);
    }
    return 1;
}

int obj_expression_variable_count(FigObject* obj, int32_t* count)
{
    ExpressionData* data = obj_expression_data(obj);
    if (!data || !count)
        return 0;
    *count = 0;
    if (data->expression)
        expr_variable_count(data->expression, count);
    return 1;
}

char* obj_expression_variable_name(FigObject* obj, int32_t index)
{
    ExpressionData* data = obj_expression_data(obj);
    char* name = nullptr;
    if (!data || !data->expression || !expr_variable_name(index, data->expression, &name))
        return nullptr;
    return name;
}

char* obj_expression_variable_list(FigObject* obj)
{
    int32_t count = 0;
    if (!obj_expression_variable_count(obj, &count) || count == 0)
        return nullptr;
    char* list = nullptr;
    for (int32_t i = 0; i < count; ++i) {
        char* name = obj_expression_variable_name(obj, i);
        // The chain puts a comma before each name but the first: for x and y the list grows "x",
        // "x,", "x,y". A missing or empty name stops it before anything is appended.
        bool ok = name && *name && (i == 0 || str_append(&list, ",")) && str_append(&list, name);
        std::free(name);
        if (!ok) {
            std::free(list);
            return nullptr;
        }
    }
    return list;
}

int obj_evaluate_expression(FigObject* obj, int32_t count, const char* const* names, const ExprValue* values,
                            const char* options, ExprValue* result)
{
    if (!result)
        return 0;
    *result = expr_value_undefined();
    ExpressionData* data = obj_expression_data(obj);
    bool arrays = names && values;
    // Count and arrays must agree: count 0 goes with two null pointers, a positive count with two
    // arrays.
    if (!data || !data->expression || count < 0 || (count > 0 && !arrays) || (count == 0 && (names || values)))
        return 0;
    Expression* e = data->expression;
    for (int32_t i = 0; i < count; ++i) {
        int32_t index = 0;
        // A fraction passes even with undefined status. This pass looks up the names before the
        // next one stores any value, so an unknown name leaves the tree's variables as they were.
        bool usable = values[i].number.status != NUMBER_UNDEFINED || values[i].number.value_type == NUMBER_FRACTION;
        if (!usable || !names[i] || !expr_variable_index(e, names[i], &index))
            return 1;
    }
    for (int32_t i = 0; i < count; ++i) {
        if (!expr_set_variable(names[i], &values[i], e))
            return 0;
    }
    // A failed evaluation still answers 1, with the result reset in case something was written to
    // it.
    if (expr_evaluate(options, e, result) != 1)
        *result = expr_value_undefined();
    return 1;
}

int obj_free_expression_data(FigObject* obj)
{
    ExpressionData* data = obj_expression_data(obj);
    if (!data)
        return 0;
    str_free(&data->text);
    drop_parsed(data);
    return 1;
}

int obj_copy_expression_data(FigObject* dst, const FigObject* src)
{
    ExpressionData* from = obj_expression_data(const_cast<FigObject*>(src));
    ExpressionData* to = obj_expression_data(dst);
    // Only the text crosses over; dst then builds a tree of its own, so recomputing or freeing one
    // object leaves the other's tree alone.
    if (!from || !to || !obj_set_expression_text_data(dst, from->text))
        return 0;
    return obj_compute_expression(dst);
}

int obj_check_expression_parents(FigObject* const* /*parents*/, int32_t count, int32_t /*kind*/,
                                 int32_t /*subtype*/)
{
    return count == 0 ? 1 : 0;
}

int obj_expression_evaluate_numbers(FigObject* obj, int32_t count, const char* const* names,
                                    const NumberValue* values, const char* options, NumberValue* out,
                                    char** out_draws)
{
    if (out_draws)
        *out_draws = nullptr;
    if (!out || count < 0 || (count > 0 && !values))
        return 0;
    // Sixteen variables need no allocation; more go on the heap.
    ExprValue local[16];
    ExprValue* wide = count > 16 ? static_cast<ExprValue*>(mem_alloc_zeroed(sizeof(ExprValue) * count)) : nullptr;
    if (count > 16 && !wide)
        return 0;
    ExprValue* held = wide ? wide : local;
    for (int32_t i = 0; i < count; ++i) {
        // The whole record is set first, so that the fields beside number are the same for the
        // local array and the heap block.
        held[i] = expr_value_zero();
        held[i].number = values[i];
    }
    ExprValue result;
    // With count 0 both pointers go as null, because obj_evaluate_expression refuses arrays
    // without a count.
    int ok = obj_evaluate_expression(obj, count, count > 0 ? names : nullptr, count > 0 ? held : nullptr, options,
                                     &result);
    mem_free(wide);
    *out = result.number;
    ExpressionData* data = obj_expression_data(obj);
    // The draws belong to the parsed form, which the next computation empties, so they are turned
    // into text right after the evaluation.
    if (ok && out_draws && data && data->expression)
        *out_draws = expr_draws_text(data->expression->draws);
    return ok;
}

FigObject* obj_create_expression(ObjectList* list, const char* text)
{
    FigObject* obj = obj_new(obj_record_size(sizeof(ExpressionData), KIND_EXPRESSION), list, KIND_EXPRESSION, 0,
                             nullptr);
    if (!obj)
        return nullptr;
    // When either step fails, obj_delete takes the new object out of the list again, so the caller
    // has nothing to release.
    if (obj_set_expression_text(obj, text) != 1 || !obj_recompute(obj)) {
        obj_delete(list, &obj, nullptr, nullptr);
        return nullptr;
    }
    return obj;
}

int obj_expression_is_parsed_data(FigObject* obj)
{
    ExpressionData* data = obj_expression_data(obj);
    // Having the struct is not enough: computing an empty text allocates one without parsing, so
    // status and root are both required.
    return data && data->expression && data->expression->status == 1 && data->expression->root ? 1 : 0;
}

// Operations not named here stay null. The extern declaration in the header gives this constexpr
// object external linkage, which the family table needs to refer to it.
constexpr FamilyOps expression_family_ops = [] {
    FamilyOps ops = {};
    ops.compute = obj_compute_expression;
    ops.parents_valid = obj_check_expression_parents;
    ops.copy_data = obj_copy_expression_data;
    ops.free_data = obj_free_expression_data;
    return ops;
}();

// Entries match ExpressionServices by position, so their order must follow that struct. The first
// three bring the object up to date before reading; the evaluating entry works on the parsed form
// as it stands.
constexpr ExpressionServices expression_services = {
    obj_get_expression_text,
    obj_get_expression_variable_count,
    obj_get_expression_variable,
    obj_expression_evaluate_numbers,
};

// ---- Typed accessors ------------------------------------------------------------------

// The expression itself when it is current; null for any other object.
static FigObject* current_expression(FigObject* obj)
{
    // The kind is tested first, so acc_current is not run for other objects.
    return obj_expression_data(obj) && acc_current(obj) ? obj : nullptr;
}

int obj_get_expression_text(FigObject* obj, char** out)
{
    if (!out)
        return 0;
    *out = nullptr;
    if (!current_expression(obj) || obj_expression_text_data(obj, out) != 1)
        return acc_fail(out);
    return 1;
}

int obj_get_expression_variable_count(FigObject* obj, int32_t* out)
{
    if (!out)
        return 0;
    if (!current_expression(obj) || obj_expression_variable_count(obj, out) != 1)
        return acc_fail(out);
    return 1;
}

int obj_get_expression_variable(FigObject* obj, int32_t index, char** out)
{
    // A null name is the only sign of failure, so an index out of range and an expression without
    // parsed form look alike to the caller.
    if (!out)
        return 0;
    *out = current_expression(obj) ? obj_expression_variable_name(obj, index) : nullptr;
    return *out ? 1 : 0;
}

int obj_expression_is_parsed(FigObject* obj)
{
    return current_expression(obj) && obj_expression_is_parsed_data(obj) == 1 ? 1 : 0;
}

int obj_set_expression_text(FigObject* obj, const char* text)
{
    if (obj_set_expression_text_data(obj, text) != 1)
        return 0;
    // The mark comes after the store, so a failed change leaves the object unmarked.
    // obj_copy_expression_data uses the variant without a mark and computes at once itself.
    obj_mark_changed(obj);
    return 1;
}
