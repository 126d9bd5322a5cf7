// Dragging a free point that carries many dependents: a chain of midpoints
// with a segment from each to the next, and a fan of lines through the
// point. Each step moves the point and brings every object up to date; the
// baseline calls the same compute functions over the same objects in an
// array. The counter "ratio" is the drag's time over the baseline's.

#include <benchmark/benchmark.h>

#include <vector>

#include "bench_drag.h"
#include "bench_halves.h"

namespace {

enum Shape { CHAIN, FAN };

struct Scene {
    ObjectList* list = nullptr;
    FigObject* dragged = nullptr;
    std::vector<FigObject*> dependents;  // in creation order
};

Scene build(Shape shape, int n)
{
    Scene s;
    s.list = obj_list_new();
    s.dragged = obj_create_freepoint(s.list, 0, 0);
    if (shape == CHAIN) {
        drag_build_chain(s.list, s.dragged, n, 0.001, &s.dependents);
    } else {
        for (int i = 0; i < n; ++i) {
            // The anchor first: the search for an equal line walks the
            // dependents of the first point only.
            FigObject* anchor = obj_create_freepoint(s.list, i * 0.001, 1.0 + i * 0.002);
            s.dependents.push_back(obj_create_line2pts(s.list, anchor, s.dragged));
        }
    }
    obj_list_recompute_all(s.list, nullptr);
    return s;
}

void BM_DragPoint(benchmark::State& state)
{
    Shape shape = static_cast<Shape>(state.range(0));
    int n = static_cast<int>(state.range(1));
    Scene s = build(shape, n);
    double step = 0;
    HalfTotals t = run_halves(
        state, [] {},
        [&] { drag_step(s.list, s.dragged, &step); }, [&] { drag_plain_loop(s.dependents); });
    report_halves(state, t);
    state.counters["ns_per_object"] = t.measured / static_cast<double>(state.iterations()) / n * 1e9;
    obj_list_free(&s.list);
}

BENCHMARK(BM_DragPoint)
    ->ArgNames({"fan", "n"})
    ->ArgsProduct({{CHAIN, FAN}, {1000, 10000, 100000}})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
