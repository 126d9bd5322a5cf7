// Evaluating a parsed formula of two variables beside the same formula
// compiled as C++, on the same inputs in the same run. The counter "ratio"
// is the parsed formula's time over the compiled one's.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "bench_halves.h"
#include "objects/expr_parse.h"

namespace {

const int kCases = 1024;

struct Inputs {
    std::vector<double> a, b;
};

// Filled once, on the first call, and kept for the whole run. The fixed seed gives each run the
// same pairs, with a and b drawn in turn from -10 up to 10.
const Inputs& inputs()
{
    static Inputs in = [] {
        Inputs v;
        std::mt19937 rng(9);
        std::uniform_real_distribution<double> value(-10, 10);
        for (int i = 0; i < kCases; ++i) {
            v.a.push_back(value(rng));
            v.b.push_back(value(rng));
        }
        return v;
    }();
    return in;
}

double compiled(double a, double b)
{
    // Must match the parsed text term by term, or the ratio compares different work. The absolute
    // value keeps the root real: a = -2, b = 8 gives sqrt(16) = 4.
    return 2 * std::sin(a) + b * b / 3 - std::sqrt(std::fabs(a * b)) + std::fmax(a, b);
}

void BM_ExprEvaluateTwoVariables(benchmark::State& state)
{
    Expression e;
    expr_init(&e);
    if (!expr_parse(&e, "2*sin(a)+b^2/3-sqrt(abs(a*b))+max(a;b)")) {
        state.SkipWithError("the formula does not parse");
        return;
    }
    // Fetched before the halves run, so drawing the numbers is not timed; parsing is also done by
    // now.
    const Inputs& in = inputs();
    double sink = 0;
    ExprValue v{};
    ExprValue out;
    HalfTotals totals = run_halves(
        state, [] {},
        [&] {
            for (int i = 0; i < kCases; ++i) {
                v.number.value = in.a[i];
                expr_set_variable("a", &v, &e);
                v.number.value = in.b[i];
                expr_set_variable("b", &v, &e);
                expr_evaluate(nullptr, &e, &out);
                sink += out.number.value;
            }
        },
        [&] {
            for (int i = 0; i < kCases; ++i) {
                double r = compiled(in.a[i], in.b[i]);
                // Makes the compiler produce each result instead of folding the loop away.
                benchmark::DoNotOptimize(r);
                sink += r;
            }
        });
    // Keeps both halves' sums in use, so neither can be dropped as dead code.
    benchmark::DoNotOptimize(sink);
    report_halves(state, totals);
    expr_free(&e);
}
BENCHMARK(BM_ExprEvaluateTwoVariables)->UseManualTime();

}  // namespace

BENCHMARK_MAIN();
