// Macros beside the constructions they replay, timed in the same run: a
// drag step of a point that 100 circumcentre instances share, beside the
// same 100 circumcentres built directly; and applying a macro of 10
// results, beside building those 10 results with the constructors. The
// counter "ratio" is macro time over direct time.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench_halves.h"
#include "kernel/constructors.h"
#include "kernel/graph.h"
#include "kernel/kinds/point.h"
#include "kernel/number_constructors.h"
#include "kernel/object.h"
#include "kernel/object_list.h"
#include "objects/macro_kind.h"

namespace {

const int kInstances = 100;

// The circumcentre of a, b, c: where two perpendicular bisectors cross.
FigObject* circumcentre(ObjectList* list, FigObject* a, FigObject* b, FigObject* c)
{
    return obj_create_pointinter(list, obj_create_ln_perpbis_2p(list, a, b), obj_create_ln_perpbis_2p(list, a, c),
                                 nullptr);
}

// One shared point and, per circumcentre, two points of its own.
struct Scene {
    ObjectList* list = obj_list_new();
    FigObject* shared = nullptr;
    std::vector<FigObject*> ends;  // what the drag must bring up to date

    ~Scene() { obj_list_free(&list); }
};

void build_scene(Scene* s, bool through_macro)
{
    s->list->keep_duplicates = 1;
    s->shared = obj_create_freepoint(s->list, 0, 0);
    FigObject* macro = nullptr;
    if (through_macro) {
        FigObject* a = obj_create_freepoint(s->list, 0, 0);
        FigObject* b = obj_create_freepoint(s->list, 4, 0);
        FigObject* c = obj_create_freepoint(s->list, 0, 3);
        FigObject* in[] = {a, b, c};
        FigObject* out = circumcentre(s->list, a, b, c);
        macro = obj_create_macro_from_objects(s->list, 3, in, 1, &out);
    }
    for (int i = 0; i < kInstances; ++i) {
        FigObject* b = obj_create_freepoint(s->list, 5 + i * 0.01, 1);
        FigObject* c = obj_create_freepoint(s->list, 1, 6 + i * 0.01);
        if (through_macro) {
            FigObject* parents[] = {macro, s->shared, b, c};
            s->ends.push_back(obj_create_macroinst(s->list, 4, parents, 0, 0));
        } else {
            s->ends.push_back(circumcentre(s->list, s->shared, b, c));
        }
    }
    for (FigObject* end : s->ends)
        obj_recompute(end);
}

void drag_step(Scene* s, double t)
{
    Vec2 p = {t, -t};
    obj_set_free_point(&p, s->shared, 0);
    obj_mark_changed(s->shared);
    for (FigObject* end : s->ends)
        obj_recompute(end);
}

void BM_DragSharedInput(benchmark::State& state)
{
    Scene instances, direct;
    build_scene(&instances, true);
    build_scene(&direct, false);
    double t = 0;
    HalfTotals totals = run_halves(
        state, [&] { t = t > 1 ? 0 : t + 0.001; }, [&] { drag_step(&instances, t); }, [&] { drag_step(&direct, t); });
    report_halves(state, totals);
    double steps = static_cast<double>(state.iterations()) * kInstances;
    if (steps > 0) {
        state.counters["us_per_instance"] = totals.measured / steps * 1e6;
        state.counters["base_us_per_instance"] = totals.baseline / steps * 1e6;
    }
}
BENCHMARK(BM_DragSharedInput)->UseManualTime();

// Ten results of two points: points, lines, circles and numbers.
std::vector<FigObject*> ten_results(ObjectList* list, FigObject* a, FigObject* b)
{
    FigObject* mid = obj_create_pt_mid2pts(list, a, b);
    return {mid,
            obj_create_line2pts(list, a, b),
            obj_create_segment(list, a, b),
            obj_create_ln_perpbis_2p(list, a, b),
            obj_create_circle2pts(list, a, b),
            obj_create_circle2pts(list, b, a),
            obj_create_circle2pts(list, mid, a),
            obj_create_nb_distance(list, a, b),
            obj_create_pt_ctrsym(list, a, b),
            obj_create_pt_ctrsym(list, b, a)};
}

void BM_ApplyTenResults(benchmark::State& state)
{
    ObjectList* list = obj_list_new();
    list->keep_duplicates = 1;
    FigObject* a = obj_create_freepoint(list, 0, 0);
    FigObject* b = obj_create_freepoint(list, 3, 1);
    std::vector<FigObject*> results = ten_results(list, a, b);
    FigObject* in[] = {a, b};
    FigObject* macro = obj_create_macro_from_objects(list, 2, in, 10, results.data());
    list->keep_duplicates = 0;
    // Each round works on new inputs; what the last round made goes first.
    FigObject* inputs[2] = {nullptr, nullptr};
    FigObject* applied[2] = {nullptr, nullptr};
    int round = 0;
    auto prepare = [&] {
        for (FigObject*& p : inputs)
            obj_delete_and_clear(list, nullptr, nullptr, &p);
        for (FigObject*& p : applied)
            obj_delete_and_clear(list, nullptr, nullptr, &p);
        ++round;
        inputs[0] = obj_create_freepoint(list, round % 7, 1);
        inputs[1] = obj_create_freepoint(list, 2, round % 5);
        applied[0] = obj_create_freepoint(list, round % 7, 1);
        applied[1] = obj_create_freepoint(list, 2, round % 5);
    };
    // Both halves bring what they made up to date.
    MacroPlacement compute = {[](FigObject* obj, int, void*) { return obj_recompute(obj); }, nullptr};
    int64_t sink = 0;
    HalfTotals totals = run_halves(
        state, prepare, [&] { sink += obj_apply_macro(list, macro, 2, inputs, &compute); },
        [&] {
            for (FigObject* r : ten_results(list, applied[0], applied[1]))
                sink += obj_recompute(r);
        });
    benchmark::DoNotOptimize(sink);
    report_halves(state, totals);
    obj_list_free(&list);
}
BENCHMARK(BM_ApplyTenResults)->UseManualTime();

}  // namespace

BENCHMARK_MAIN();
