/*
 * Creates number objects in a list, or hands back an equal one that is already there. Most
 * measures pass through measure_of or built_over into obj_create_built_number, which checks the
 * parents, searches, allocates, initialises and sets the decimals, in that order. Calculator
 * results, conditions and copies call it with the search off and then complete the new number with
 * a formula or with the decimals of its source. When a step after the allocation fails, discard
 * deletes the half-made object, so a caller receives either a finished number or null.
 */
#include "kernel/number_constructors.h"

#include <cmath>
#include <initializer_list>

#include "kernel/accessors.h"
#include "kernel/construct_match.h"
#include "kernel/constructors.h"
#include "kernel/dispatch.h"
#include "kernel/number_value.h"
#include "kernel/object.h"
#include "kernel/object_list.h"
#include "kernel/setters.h"
#include "kernel/util.h"

// ---- Common steps ----------------------------------------------------------------------------

static FigObject* new_number(ObjectList* list, int32_t kind, size_t family_size, int32_t count,
                             FigObject* const* parents)
{
    // The record is sized from family_size, so it must be the size of the struct that
    // obj_kind_data is later cast to for this kind; a smaller one would let the writes run past
    // the record.
    return obj_new(obj_record_size(family_size, kind), list, kind, count, parents);
}

static FigObject* discard(ObjectList* list, FigObject* obj)
{
    // Returning null from here lets a failing constructor delete its object and leave in one
    // statement.
    obj_delete(list, &obj, nullptr, nullptr);
    return nullptr;
}

// Results of evaluators, conditions and copies stand for a moment's value
// or a formula of their own: two of them are never the same number.
static bool searches(int32_t subtype)
{
    return subtype != SUB_EXPRESSION_RESULT && subtype != SUB_CALCULATOR_RESULT && subtype != SUB_CONDITION &&
           subtype != SUB_NUMBER_COPY;
}

// The 0 for a number copy is provisional when it is made by obj_create_nb_copy, which then puts
// the source's decimals in its place.
static int32_t default_decimals(int32_t subtype)
{
    switch (subtype) {
    case SUB_INSIDE_COUNTER:
    case SUB_CALCULATOR_RESULT:
    case SUB_CONDITION:
    case SUB_NUMBER_COPY:
        return 0;
    case SUB_EXPRESSION_RESULT:
        return 2;
    default:
        return 1;
    }
}

static FigObject* find_equal_number(ObjectList* list, int32_t count, FigObject* const* parents, int32_t subtype)
{
    // No build parameters distinguish these numbers: the parents and the subtype are the whole
    // key, so the parameters are passed zeroed.
    BuildParams params = {};
    return obj_find_reusable(list, count, parents, KIND_BUILT_NUMBER, subtype, &params);
}

// ---- Free and symbolic numbers ----------------------------------------------------------------

FigObject* obj_create_freenumber(ObjectList* list, double value)
{
    if (!list || !std::isfinite(value))
        return nullptr;
    FigObject* number = new_number(list, KIND_FREE_NUMBER, sizeof(FreeNumberData), 0, nullptr);
    // obj_number_value accepts null, so the one test below covers both a failed allocation and an
    // object without a value record; only the second leaves something to discard.
    NumberValue* record = obj_number_value(number);
    if (!record)
        return number ? discard(list, number) : nullptr;
    *record = NumberValue{};
    record->value = value;
    record->decimals = 7;
    return number;
}

FigObject* obj_create_freesymbolicnumber(ObjectList* list, const char* source)
{
    if (!list)
        return nullptr;
    FigObject* number = new_number(list, KIND_SYMBOLIC_NUMBER, sizeof(SymbolicNumberData), 0, nullptr);
    if (!number)
        return nullptr;
    // A null or empty source skips the setter, since having no name is allowed; a name that is
    // given but cannot be stored takes the number away again.
    if (source && *source && !obj_set_symbol_source(number, source))
        return discard(list, number);
    obj_number_value(number)->decimals = 0;
    return number;
}

// ---- Built numbers ------------------------------------------------------------------------------

FigObject* obj_create_built_number(ObjectList* list, int search, int32_t count, FigObject* const* parents,
                                   int32_t subtype)
{
    // The parents are checked before the search and the allocation, so a refusal here leaves
    // nothing to undo.
    if (!list || !obj_check_number_parents(KIND_BUILT_NUMBER, subtype, parents, count))
        return nullptr;
    // Both conditions are needed: the caller may ask for a search that the subtype rules out, as
    // built_over does for expression results, and a new number is then made regardless.
    if (search && searches(subtype))
        if (FigObject* found = find_equal_number(list, count, parents, subtype))
            return found;
    FigObject* number = new_number(list, KIND_BUILT_NUMBER, sizeof(BuiltNumberData), count, parents);
    if (!number)
        return nullptr;
    // The initialiser receives just the object, so the subtype has to be in the record before it
    // is called.
    static_cast<BuiltNumberData*>(obj_kind_data(number))->subtype = subtype;
    if (!obj_init_built_number(number))
        return discard(list, number);
    // Directly, not through the setter: coordinates start at 1 decimal, which
    // the setter's refusal of 0 has no part in.
    obj_number_value(number)->decimals = default_decimals(subtype);
    return number;
}

static FigObject* measure_of(ObjectList* list, std::initializer_list<FigObject*> parents, int32_t subtype)
{
    // One null parent refuses the measure, so the constructors below pass their arguments on
    // untested.
    for (FigObject* parent : parents)
        if (!parent)
            return nullptr;
    // parents.begin() points into the temporary array behind the braces, which is gone once the
    // calling constructor returns; the pointer is good for this call but must not be kept.
    return obj_create_built_number(list, 1, static_cast<int32_t>(parents.size()), parents.begin(), subtype);
}

FigObject* obj_create_nb_xcoord(ObjectList* list, FigObject* point)
{
    return measure_of(list, {point}, SUB_X_COORDINATE);
}
FigObject* obj_create_nb_ycoord(ObjectList* list, FigObject* point)
{
    return measure_of(list, {point}, SUB_Y_COORDINATE);
}
FigObject* obj_create_nb_aparam_line(ObjectList* list, FigObject* line)
{
    return measure_of(list, {line}, SUB_A_PARAM_LINE);
}
FigObject* obj_create_nb_bparam_line(ObjectList* list, FigObject* line)
{
    return measure_of(list, {line}, SUB_B_PARAM_LINE);
}
FigObject* obj_create_nb_aparam_circle(ObjectList* list, FigObject* circle)
{
    return measure_of(list, {circle}, SUB_A_PARAM_CIRCLE);
}
FigObject* obj_create_nb_bparam_circle(ObjectList* list, FigObject* circle)
{
    return measure_of(list, {circle}, SUB_B_PARAM_CIRCLE);
}
FigObject* obj_create_nb_cparam_circle(ObjectList* list, FigObject* circle)
{
    return measure_of(list, {circle}, SUB_C_PARAM_CIRCLE);
}
FigObject* obj_create_nb_distance(ObjectList* list, FigObject* a, FigObject* b)
{
    return measure_of(list, {a, b}, SUB_DISTANCE);
}
FigObject* obj_create_nb_length(ObjectList* list, FigObject* x)
{
    return measure_of(list, {x}, SUB_LENGTH);
}
FigObject* obj_create_nb_area(ObjectList* list, FigObject* x)
{
    return measure_of(list, {x}, SUB_AREA);
}
FigObject* obj_create_nb_volume(ObjectList* list, FigObject* x)
{
    return measure_of(list, {x}, SUB_VOLUME);
}
FigObject* obj_create_nb_slope(ObjectList* list, FigObject* line)
{
    return measure_of(list, {line}, SUB_SLOPE);
}
FigObject* obj_create_nb_angle_3pts(ObjectList* list, FigObject* a, FigObject* vertex, FigObject* c)
{
    return measure_of(list, {a, vertex, c}, SUB_ANGLE_3P);
}
FigObject* obj_create_nb_angle_arc(ObjectList* list, FigObject* arc)
{
    return measure_of(list, {arc}, SUB_ANGLE_ARC);
}
FigObject* obj_create_nb_angle_anglemark(ObjectList* list, FigObject* mark)
{
    return measure_of(list, {mark}, SUB_ANGLE_ANGLE_MARK);
}
FigObject* obj_create_nb_angle_circlesector(ObjectList* list, FigObject* sector)
{
    return measure_of(list, {sector}, SUB_ANGLE_SECTOR);
}
FigObject* obj_create_nb_not(ObjectList* list, FigObject* boolean)
{
    return measure_of(list, {boolean}, SUB_BOOLEAN_NOT);
}
FigObject* obj_create_nb_cardinal(ObjectList* list, FigObject* holder)
{
    return measure_of(list, {holder}, SUB_CARDINAL);
}
FigObject* obj_create_nb_mcq_result(ObjectList* list, FigObject* question)
{
    return measure_of(list, {question}, SUB_MCQ_RESULT);
}
FigObject* obj_create_nb_slider_value(ObjectList* list, FigObject* slider)
{
    return measure_of(list, {slider}, SUB_SLIDER_VALUE);
}
FigObject* obj_create_nb_container_property(ObjectList* list, FigObject* container, FigObject* expression)
{
    return measure_of(list, {container, expression}, SUB_CONTAINER_PROPERTY);
}

static FigObject* built_over(ObjectList* list, FigObject* head, int32_t count, FigObject* const* rest,
                             int32_t subtype)
{
    // The head becomes the first parent and the rest follow in their order: a region with 3 points
    // gives 4 parents, hence count + 1. The joined array is needed only during the creation and is
    // released whether or not a number came out.
    FigObject** parents = obj_join_parents(1, &head, count, rest);
    FigObject* number = parents ? obj_create_built_number(list, 1, count + 1, parents, subtype) : nullptr;
    mem_free(parents);
    return number;
}

FigObject* obj_create_nb_incounter(ObjectList* list, FigObject* region, int32_t count, FigObject* const* points)
{
    if (count < 1 || !points)
        return nullptr;
    return built_over(list, region, count, points, SUB_INSIDE_COUNTER);
}

FigObject* obj_create_nb_expression_result(ObjectList* list, FigObject* expression, int32_t count,
                                           FigObject* const* numbers)
{
    // Count and array must agree: a count of 0 with an array is refused, and so is a count of 2
    // without one. With 0 and null the expression is the only parent.
    if ((count == 0) != (numbers == nullptr))
        return nullptr;
    // built_over asks for a search, but searches() excludes this subtype, so two calls with the
    // same parents give two numbers.
    return built_over(list, expression, count, numbers, SUB_EXPRESSION_RESULT);
}

// A new number whose formula is stored after it is made; a formula that
// cannot be stored takes the number away again.
static FigObject* with_formula(ObjectList* list, FigObject* number, const char* formula)
{
    // A null number passes straight through, so callers can hand in the constructor's result
    // untested; the formula is tried only on a number that exists.
    if (number && !obj_set_number_formula(number, formula))
        return discard(list, number);
    return number;
}

FigObject* obj_create_nb_calculator_result(ObjectList* list, int32_t count, FigObject* const* numbers,
                                           const char* formula)
{
    if ((count == 0) != (numbers == nullptr))
        return nullptr;
    // The search is off, so the number is newly made and discarding it after a failed formula
    // cannot delete one that was already in the list.
    return with_formula(list, obj_create_built_number(list, 0, count, numbers, SUB_CALCULATOR_RESULT), formula);
}

FigObject* obj_create_nb_condition_result(ObjectList* list, FigObject* a, FigObject* b, const char* word)
{
    FigObject* parents[2] = {a, b};
    if (!a || !b)
        return nullptr;
    return with_formula(list, obj_create_built_number(list, 0, 2, parents, SUB_CONDITION), word);
}

FigObject* obj_create_nb_copy(ObjectList* list, FigObject* source)
{
    if (!source)
        return nullptr;
    FigObject* number = obj_create_built_number(list, 0, 1, &source, SUB_NUMBER_COPY);
    int32_t decimals = 7;
    // The result is not tested: decimals is preset to 7, which stands when the getter writes
    // nothing.
    obj_get_decimals(source, &decimals);
    // The setter can refuse the value, and the copy is then deleted rather than returned with the
    // default decimals it was created with.
    if (number && !obj_set_built_number_decimals(number, decimals))
        return discard(list, number);
    return number;
}
