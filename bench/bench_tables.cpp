// Tables of 100, 2,500 and 10,000 cells: reading the table's configuration
// text, and rebuilding the series of a chart over all of its cells, each
// beside a plain loop over the same cells. The counters give the cost per
// cell of both halves and their ratio; the per-cell cost should stay about
// the same from the smallest table to the largest.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "bench_halves.h"
#include "formats/families/cellarray_config.h"
#include "kernel/figure.h"
#include "kernel/graph.h"
#include "kernel/object_list.h"
#include "kernel/setters.h"
#include "kernel/util.h"
#include "objects/chart_kind.h"
#include "objects/table_kind.h"

namespace {

int measure(ObjectList*, const char*, const char*, const char*, double, double* w, double* h, void*)
{
    *w = 2.0;
    *h = 1.0;
    return 1;
}

// A square table of side × side data cells, each a number, as its
// configuration text.
std::string table_text(int32_t side)
{
    std::string text = "config(font_name=\"Arial\",font_style=\"\",font_size=\"18\");";
    for (int32_t i = 1; i <= side; ++i)
        text += "row(index=\"" + std::to_string(i) + "\",height=\"1\");";
    for (int32_t r = 1; r <= side; ++r)
        for (int32_t c = 1; c <= side; ++c)
            text += "cell(index=\"" + std::to_string(r) + "," + std::to_string(c) + "\",content=\"" +
                    std::to_string(r * 1000 + c) + ".5\");";
    return text;
}

// The baseline: each cell's content looked at once, as any reader must.
size_t plain_loop(const TableStore* s)
{
    size_t sum = 0;
    for (int32_t i = 0; i < s->cell_count; ++i)
        sum += std::strlen(s->cells[i].content) + size_t(s->cells[i].row) + size_t(s->cells[i].column);
    return sum;
}

struct Scene {
    Figure* fig = fig_new();
    FigObject* table = nullptr;
    FigObject* chart = nullptr;
    int32_t cells = 0;

    explicit Scene(int32_t side, bool with_chart)
    {
        fig->objects->callbacks.measure_text = measure;
        table = obj_create_freecellarray(fig->objects);
        table_config_from_text(table, table_text(side).c_str());
        obj_set_cellarray_size(table, 1 + 2.0 * side, 1 + side);
        cells = side * side;
        if (!with_chart)
            return;
        for (int32_t r = 1; r <= side; ++r)
            for (int32_t c = 1; c <= side; ++c)
                fig_create_cell(c, r, fig, table);
        chart = obj_create_dataview_cellarray(fig->objects, table);
        obj_set_dataview_selection(chart, 1, side, 1, side);
        obj_is_defined(chart);
    }
    ~Scene() { fig_free(&fig); }
};

void report_per_cell(benchmark::State& state, const HalfTotals& totals, int32_t cells)
{
    report_halves(state, totals);
    const double steps = static_cast<double>(state.iterations());
    if (steps <= 0 || cells <= 0)
        return;
    state.counters["ns_per_cell"] = totals.measured / steps / cells * 1e9;
    state.counters["base_ns_per_cell"] = totals.baseline / steps / cells * 1e9;
    state.counters["cells"] = cells;
}

void BM_TableConfigRead(benchmark::State& state)
{
    const int32_t side = static_cast<int32_t>(state.range(0));
    Scene scene(side, false);
    const std::string text = table_text(side);
    size_t sink = 0;
    const HalfTotals totals = run_halves(
        state, [] {}, [&] { sink += size_t(table_config_from_text(scene.table, text.c_str())); },
        [&] { sink += plain_loop(obj_table_data(scene.table)->content); });
    benchmark::DoNotOptimize(sink);
    report_per_cell(state, totals, scene.cells);
}

void BM_ChartSeriesRebuild(benchmark::State& state)
{
    const int32_t side = static_cast<int32_t>(state.range(0));
    Scene scene(side, true);
    size_t sink = 0;
    const HalfTotals totals = run_halves(
        state, [] {}, [&] { sink += size_t(dataview_recompute(scene.chart)); },
        [&] { sink += plain_loop(obj_table_data(scene.table)->content); });
    benchmark::DoNotOptimize(sink);
    state.counters["series"] = obj_dataview_data(scene.chart)->series_count;
    report_per_cell(state, totals, scene.cells);
}

BENCHMARK(BM_TableConfigRead)->Arg(10)->Arg(50)->Arg(100)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ChartSeriesRebuild)->Arg(10)->Arg(50)->Arg(100)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
