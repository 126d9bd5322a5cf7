// Writing a figure to its text and reading the text back into a new figure,
// for figures of 1,000, 10,000 and 100,000 objects. The counters give
// objects per second; a cost that grows linearly keeps ns_per_object flat
// across the three sizes.
#include <benchmark/benchmark.h>

#include <chrono>

#include "formats/io_figure_text.h"
#include "kernel/constructors.h"
#include "kernel/figure.h"
#include "kernel/number_constructors.h"
#include "kernel/object_list.h"
#include "kernel/util.h"

namespace {

// Ten objects per step: points, a segment, a line, a midpoint, a circle, a
// perpendicular and two measures, chained so that every step leans on the
// one before.
Figure* build_figure(int32_t objects)
{
    Figure* fig = fig_new();
    ObjectList* l = fig->objects;
    FigObject* previous = obj_create_freepoint(l, 0, 0);
    for (int32_t i = 0; l->count + 10 <= objects; ++i) {
        double x = i * 0.37, y = (i % 17) * 0.21;
        FigObject* a = obj_create_freepoint(l, x, y);
        FigObject* b = obj_create_freepoint(l, x + 1.5, y - 0.75);
        FigObject* s = obj_create_segment(l, a, b);
        FigObject* line = obj_create_line2pts(l, previous, b);
        FigObject* m = obj_create_pt_mid2pts(l, a, previous);
        obj_create_circle2pts(l, m, b);
        obj_create_ln_perpen(l, s, m);
        obj_create_nb_distance(l, a, b);
        obj_create_nb_slope(l, line);
        previous = obj_create_freepoint(l, x, y + 1);
    }
    obj_list_recompute_all(l, nullptr);
    return fig;
}

void BM_FigureText(benchmark::State& state, int short_codes, bool read)
{
    const int32_t objects = static_cast<int32_t>(state.range(0));
    Figure* fig = build_figure(objects);
    FigureWriteOptions options = {};
    options.short_codes = short_codes;
    int32_t length = 0;
    char* text = nullptr;
    if (!io_write_figure(nullptr, &options, fig, &length, &text)) {
        state.SkipWithError("write failed");
        fig_free(&fig);
        return;
    }
    double seconds = 0;
    for (auto _ : state) {
        if (read) {
            Figure* copy = fig_new();
            FigureReadOptions read_options = {};
            auto start = std::chrono::steady_clock::now();
            int ok = io_read_figure(copy, length, text, &read_options);
            seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            if (!ok)
                state.SkipWithError("read failed");
            fig_free(&copy);
        } else {
            int32_t again_length = 0;
            char* again = nullptr;
            // Each write starts from no size hint, as the first save does.
            fig->text_size_long = fig->text_size_short = 0;
            auto start = std::chrono::steady_clock::now();
            io_write_figure(nullptr, &options, fig, &again_length, &again);
            seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            mem_free(again);
        }
    }
    mem_free(text);
    double count = static_cast<double>(fig->objects->count);
    double per_iteration = seconds / static_cast<double>(state.iterations());
    state.counters["objects"] = count;
    state.counters["text_bytes"] = static_cast<double>(length);
    state.counters["objects_per_second"] = count / per_iteration;
    state.counters["ns_per_object"] = per_iteration * 1e9 / count;
    fig_free(&fig);
}

}  // namespace

BENCHMARK_CAPTURE(BM_FigureText, write_long, 0, false)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FigureText, write_short, 1, false)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FigureText, read_long, 0, true)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FigureText, read_short, 1, true)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
