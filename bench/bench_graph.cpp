// Sampling a function graph of about a thousand samples beside the same
// number of points of the formula compiled as C++, evenly spaced over the
// same x range. The counter "ratio" is the sampling's time over the plain
// evaluation's; "samples" is the graph's sample count.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "bench_halves.h"
#include "kernel/dispatch.h"
#include "kernel/figure.h"
#include "kernel/kinds/coordsys.h"
#include "kernel/kinds/grid.h"
#include "kernel/kinds/point.h"
#include "kernel/object_list.h"
#include "kernel/random15.h"
#include "objects/expression_kind.h"
#include "objects/graph_kind.h"

namespace {

// Parents must exist before the object built on them, since their pointers are passed here; an
// empty list passes null with a count of 0.
FigObject* make(ObjectList* list, int32_t kind, size_t size, std::vector<FigObject*> parents)
{
    return obj_new(obj_record_size(size, kind), list, kind, static_cast<int32_t>(parents.size()),
                   parents.empty() ? nullptr : parents.data());
}

int32_t sample_count(FigObject* graph)
{
    int32_t n = 0;
    for (LocusSample* s = obj_graph_data(graph)->samples.head; s; s = s->next)
        ++n;
    return n;
}

void BM_GraphSampling(benchmark::State& state)
{
    Figure* fig = fig_new();
    ObjectList* list = fig->objects;
    FigObject* origin = make(list, KIND_FREE_POINT, sizeof(FreePointData), {});
    *obj_point_coords(origin) = {0, 0};
    FigObject* system = make(list, KIND_COORDSYS_1P, sizeof(CoordSystemData), {origin});
    obj_init_coordsystem_data(system);
    FigObject* grid = make(list, KIND_GRID, sizeof(GridData), {system});
    obj_init_grid_data(grid);
    FigObject* expression = make(list, KIND_EXPRESSION, sizeof(ExpressionData), {});
    // The baseline loop below spells out this same formula in C++, so a change to one must be made
    // to the other or the ratio compares different work.
    obj_set_expression_text_data(expression, "7*sin(6*x)");
    obj_compute_expression(expression);
    FigObject* graph = make(list, KIND_GRAPH, sizeof(GraphData), {expression, system, grid});
    obj_graph_init_variables(graph);

    // A reference into the graph's own data, so the baseline reads the range as it stands when it
    // runs; it must not be used after fig_free.
    const GraphSchedule& range = obj_graph_data(graph)->schedule;
    int32_t samples = 0;
    std::vector<double> ys;
    double sink = 0;
    // Reseeding before each iteration starts every sampling from the same random state.
    HalfTotals totals = run_halves(
        state, [] { random15_seed(3); },
        [&] {
            obj_compute_graph(graph);
            samples = sample_count(graph);
        },
        [&] {
            // The first iteration runs the sampling first, so the count is already set here; the
            // fallback also keeps n - 1 from being zero.
            int32_t n = samples > 1 ? samples : 1000;
            ys.resize(static_cast<size_t>(n));
            double x0 = range.values[0];
            // n points leave n - 1 gaps: 1000 points give 999 steps, and the last lands on
            // values[1].
            double dx = (range.values[1] - x0) / (n - 1);
            for (int32_t i = 0; i < n; ++i)
                ys[static_cast<size_t>(i)] = 7 * std::sin(6 * (x0 + i * dx));
            // Using a result keeps the compiler from dropping the loop.
            sink += ys.back();
        });
    benchmark::DoNotOptimize(sink);
    report_halves(state, totals);
    state.counters["samples"] = samples;
    fig_free(&fig);
}
BENCHMARK(BM_GraphSampling)->UseManualTime();

}  // namespace

BENCHMARK_MAIN();
