// The calculator evaluates as the student types: one key on a 40-character
// expression of five variables beside parsing and evaluating that text
// directly (ratio: the key over the bare evaluation; goal within 2). And
// the rewriting of identifier references over 10,000 scripted objects
// beside one pass that only reads each script.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "bench_halves.h"
#include "kernel/constructors.h"
#include "kernel/figure.h"
#include "kernel/number_constructors.h"
#include "kernel/object_list.h"
#include "kernel/setters.h"
#include "kernel/accessors.h"
#include "kernel/util.h"
#include "objects/calculator_kind.h"
#include "objects/expr_parse.h"
#include "objects/object_values.h"

namespace {

// Ends in a number so that one more digit still parses: +75 becomes +755.
const char* const kExpression = "2*$a+sin($b)-$c^2/3+sqrt($d)*($e-1.5)+75";

// Runs the whole cycle on each call, from init to free, as nothing is kept between calls. values
// must hold five numbers in the order $a to $e.
double bare_evaluation(const char* text, const double* values)
{
    Expression e;
    expr_init(&e);
    expr_parse(&e, text);
    const char* const names[] = {"$a", "$b", "$c", "$d", "$e"};
    ExprValue v = expr_value_zero();
    for (int i = 0; i < 5; ++i) {
        v.number.value = values[i];
        expr_set_variable(names[i], &v, &e);
    }
    ExprValue out;
    expr_evaluate(nullptr, &e, &out);
    expr_free(&e);
    return out.number.value;
}

void BM_CalculatorKeyOnFiveVariables(benchmark::State& state)
{
    Figure* fig = fig_new();
    FigObject* calc = obj_create_calculator(fig->objects);
    FigObject* numbers[5];
    double values[5];
    // The values run from 1.25 to 5.25, so sqrt($d) takes the root of 4.25 and stays defined. Both
    // halves get the same numbers.
    for (int i = 0; i < 5; ++i) {
        values[i] = 1.25 + i;
        numbers[i] = obj_create_freenumber(fig->objects, values[i]);
    }
    if (std::strlen(kExpression) != 40 || !calc_set_expression(kExpression, calc, 5, numbers)) {
        state.SkipWithError("the expression does not load");
        fig_free(&fig);
        return;
    }
    // The text as it stands after the key, so that the baseline also parses 41 characters.
    const std::string typed = std::string(kExpression) + "5";
    double sink = 0;
    // The setup puts the 40-character text back; otherwise the keys would pile up, 755 becoming
    // 7555, and each run would evaluate a longer expression.
    HalfTotals totals = run_halves(
        state, [&] { calc_set_expression(kExpression, calc, 5, numbers); },
        [&] { calc_handle_key(calc, CALC_KEY_DIGIT_0 + 5, nullptr, 0); },
        [&] { sink += bare_evaluation(typed.c_str(), values); });
    benchmark::DoNotOptimize(sink);
    report_halves(state, totals);
    fig_free(&fig);
}
BENCHMARK(BM_CalculatorKeyOnFiveVariables)->UseManualTime();

void BM_ReplaceIdReferences(benchmark::State& state)
{
    Figure* fig = fig_new();
    FigObject* a = obj_create_freepoint(fig->objects, 0, 0);
    FigObject* b = obj_create_freepoint(fig->objects, 1, 0);
    // These ids are set by hand to fit the scripts below: the odd-numbered objects refer to $12,
    // while $77 in the others belongs to neither point.
    a->id = 12;
    b->id = 40;
    for (int i = 0; i < 10000; ++i) {
        FigObject* p = obj_create_freepoint(fig->objects, i, 1);
        obj_set_script_text(p, i % 2 ? "onClick(hide_objects($12);show_objects(@123););"
                                     : "onClick(show_objects($77););");
    }
    bool forward = true;
    size_t sink = 0;
    HalfTotals totals = run_halves(
        state, [] {},
        [&] {
            // Swapping the arguments on each run turns the references back and forth between $12
            // and $40. With a fixed order, later runs would find nothing left to rewrite.
            obj_replace_id_references(forward ? b : a, forward ? a : b);
            forward = !forward;
        },
        [&] {
            // The walk also meets a and b, which were given no script, hence the null test before
            // the search. Each text is freed within the pass, so memory does not grow with the
            // iterations.
            for (FigObject* obj = fig->objects->first; obj; obj = obj->next) {
                char* script = nullptr;
                obj_get_script_text(obj, &script);
                sink += script && std::strstr(script, "$12") ? 1 : 0;
                mem_free(script);
            }
        });
    benchmark::DoNotOptimize(sink);
    report_halves(state, totals);
    fig_free(&fig);
}
BENCHMARK(BM_ReplaceIdReferences)->UseManualTime();

}  // namespace

BENCHMARK_MAIN();
