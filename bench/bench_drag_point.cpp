// Dragging a free point that carries many dependents: a chain of midpoints
// with a segment from each to the next, and a fan of lines through the
// point. Each step moves the point and brings every object up to date; the
// baseline calls the same compute functions over the same objects in an
// array. The counter "ratio" is the drag's time over the baseline's.

#include <benchmark/benchmark.h>

#include <vector>

#include "bench_halves.h"
#include "kernel/constructors.h"
#include "kernel/graph.h"
#include "kernel/kinds/family_ops.h"
#include "kernel/kinds/point.h"
#include "kernel/object_list.h"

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
    FigObject* previous = s.dragged;
    for (int i = 0; static_cast<int>(s.dependents.size()) < n; ++i) {
        FigObject* anchor = obj_create_freepoint(s.list, i * 0.001, 1.0 + i * 0.002);
        if (shape == FAN) {
            // The anchor first: the search for an equal line walks the
            // dependents of the first point only.
            s.dependents.push_back(obj_create_line2pts(s.list, anchor, s.dragged));
            continue;
        }
        FigObject* middle = obj_create_pt_mid2pts(s.list, previous, anchor);
        s.dependents.push_back(middle);
        s.dependents.push_back(obj_create_segment(s.list, previous, middle));
        previous = middle;
    }
    obj_list_recompute_all(s.list, nullptr);
    return s;
}

__attribute__((noinline)) void plain_loop(const std::vector<FigObject*>& objects)
{
    for (FigObject* obj : objects) {
        if (obj->kind == KIND_BUILT_POINT)
            obj_point_compute(obj);
        else
            obj_line_compute(obj);
    }
}

void BM_DragPoint(benchmark::State& state)
{
    Shape shape = static_cast<Shape>(state.range(0));
    int n = static_cast<int>(state.range(1));
    Scene s = build(shape, n);
    double step = 0;
    HalfTotals t = run_halves(
        state, [] {},
        [&] {
            step += 0.01;
            Vec2 to = {step, -step};
            obj_set_free_point(&to, s.dragged, 0);
            obj_mark_changed(s.dragged);
            obj_list_recompute_all(s.list, nullptr);
        },
        [&] { plain_loop(s.dependents); });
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
