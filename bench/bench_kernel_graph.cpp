// Bringing a figure up to date after its free object moved, beside a plain
// loop that calls the same compute function over the same objects in an
// array. The counter "ratio" is the graph's time over the loop's; for the
// marking alone, the remembered walk's over the graph walk's.

#include <benchmark/benchmark.h>

#include <vector>

#include "bench_halves.h"
#include "kernel/dispatch.h"
#include "kernel/graph.h"
#include "kernel/object_list.h"
#include "kernel/walk_scratch.h"
#include "support/counting_family.h"

namespace {

enum Shape { CHAIN, FAN };

struct Built {
    ObjectList* list = nullptr;
    FigObject* root = nullptr;
    std::vector<FigObject*> objects;
};

Built build(Shape shape, int n)
{
    Built b;
    b.list = obj_list_new();
    b.root = counting_new(b.list);
    FigObject* tail = b.root;
    for (int i = 0; i < n; ++i) {
        FigObject* parent = shape == CHAIN ? tail : b.root;
        tail = counting_new(b.list, 1, &parent);
        b.objects.push_back(tail);
    }
    obj_list_recompute_all(b.list, nullptr);
    return b;
}

// The same compute function over the same objects, without the graph.
int (*volatile g_compute)(FigObject*) = counting_compute;

__attribute__((noinline)) void plain_loop(std::vector<FigObject*>& objects)
{
    for (FigObject* obj : objects)
        g_compute(obj);
}

void BM_UpdateAfterMove(benchmark::State& state)
{
    counting_family_install();
    Shape shape = static_cast<Shape>(state.range(0));
    int n = static_cast<int>(state.range(1));
    Built b = build(shape, n);
    HalfTotals t = run_halves(
        state, [] {},
        [&] {
            counting_data(b.root)->offset += 1.0;
            obj_mark_changed(b.root);
            obj_list_recompute_all(b.list, nullptr);
        },
        [&] { plain_loop(b.objects); });
    report_halves(state, t);
    state.counters["ns_per_object"] = t.measured / static_cast<double>(state.iterations()) / n * 1e9;
    obj_list_free(&b.list);
}

BENCHMARK(BM_UpdateAfterMove)
    ->ArgNames({"fan", "n"})
    ->ArgsProduct({{CHAIN, FAN}, {1000, 10000, 100000}})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// Marking the moved object changed alone, as a drag does on every step:
// the invalidation that follows the record of its last walk, beside the
// walk of the graph (the same figure with the records switched off). Both
// figures are brought up to date untimed.
void BM_MarkChanged(benchmark::State& state)
{
    counting_family_install();
    Shape shape = static_cast<Shape>(state.range(0));
    int n = static_cast<int>(state.range(1));
    Built remembering = build(shape, n);
    Built walking = build(shape, n);
    walk_scratch_of(walking.list)->records.enabled = false;
    HalfTotals t = run_halves(
        state,
        [&] {
            obj_list_recompute_all(remembering.list, nullptr);
            obj_list_recompute_all(walking.list, nullptr);
        },
        [&] { obj_mark_changed(remembering.root); }, [&] { obj_mark_changed(walking.root); });
    report_halves(state, t);
    obj_list_free(&remembering.list);
    obj_list_free(&walking.list);
}

BENCHMARK(BM_MarkChanged)
    ->ArgNames({"fan", "n"})
    ->ArgsProduct({{CHAIN, FAN}, {1000, 100000}})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
