// Loci after a move of their construction. BM_LocusResample: recomputing
// the conchoid's locus, per traced-point evaluation, beside a plain loop of
// locus_evaluate at the parameters of its samples, as many evaluations as
// the sampling took (goal: ratio within 1.5); "samples" and "evaluations"
// per locus are printed. BM_DragStepWithLoci: one drag step of the base
// line that ten such loci ride on, beside the same step of the figure
// without them.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench_halves.h"
#include "kernel/constructors.h"
#include "kernel/figure.h"
#include "kernel/graph.h"
#include "kernel/kinds/locus.h"
#include "kernel/kinds/point.h"
#include "kernel/number_constructors.h"
#include "kernel/object_list.h"
#include "kernel/setters.h"

namespace {

struct Conchoid {
    FigObject* base_end;
    FigObject* driver;
    FigObject* traced;
    FigObject* locus;
};

// The conchoid of Nicomedes: the circle of radius 1 about the driver on the
// base line meets the line from the pole through the driver.
Conchoid conchoid(ObjectList* list, FigObject* base, FigObject* base_end, double pole_x, bool with_locus)
{
    FigObject* pole = obj_create_freepoint(list, pole_x, 2);
    FigObject* d = obj_create_pointon(list, base);
    FigObject* ray = obj_create_line2pts(list, pole, d);
    FigObject* around = obj_create_cc_compass_nb(list, obj_create_freenumber(list, 1.0), d);
    Vec2 near{pole_x, -1};
    FigObject* x = obj_create_pointinter(list, ray, around, &near);
    return {base_end, d, x, with_locus ? obj_create_locus(list, x, d) : nullptr};
}

void BM_LocusResample(benchmark::State& state)
{
    Figure* fig = fig_new();
    ObjectList* list = fig->objects;
    FigObject* end = obj_create_freepoint(list, 1, 0);
    FigObject* base = obj_create_line2pts(list, obj_create_freepoint(list, 0, 0), end);
    Conchoid c = conchoid(list, base, end, 0, true);
    obj_list_recompute_all(list, nullptr);
    std::vector<double> ts;
    int32_t evaluations = 0, samples = 0;
    double parameter = 0.0;
    bool tilt = false;
    HalfTotals totals = run_halves(
        state,
        [&] {
            tilt = !tilt;
            obj_move_point_to(end, 1, tilt ? 0.01 : 0.0);
            obj_recompute(end);
        },
        [&] {
            obj_recompute(c.locus);
            evaluations = obj_locus_evaluations(c.locus);
            ts.clear();
            for (const LocusSample* s = obj_locus_samples(c.locus); s; s = s->next)
                ts.push_back(s->t);
            samples = static_cast<int32_t>(ts.size());
        },
        [&] {
            obj_point_on_get_parameter(&parameter, c.driver);
            Vec2 p{};
            for (int32_t i = 0; i < evaluations && !ts.empty(); ++i)
                locus_evaluate(ts[static_cast<size_t>(i) % ts.size()], c.traced, c.driver, &p);
            obj_point_on_set_parameter(c.driver, parameter);
            obj_invalidate_path(c.driver, c.traced, 1);
            obj_recompute(c.traced);
            benchmark::DoNotOptimize(p);
        });
    report_halves(state, totals);
    state.counters["samples"] = samples;
    state.counters["evaluations"] = evaluations;
    fig_free(&fig);
}
BENCHMARK(BM_LocusResample)->UseManualTime();

void BM_DragStepWithLoci(benchmark::State& state)
{
    Figure* with = fig_new();
    Figure* without = fig_new();
    FigObject* ends[2] = {};
    Figure* figs[2] = {with, without};
    for (int f = 0; f < 2; ++f) {
        ObjectList* list = figs[f]->objects;
        ends[f] = obj_create_freepoint(list, 1, 0);
        FigObject* base = obj_create_line2pts(list, obj_create_freepoint(list, 0, 0), ends[f]);
        for (int i = 0; i < 10; ++i)
            conchoid(list, base, ends[f], i - 4.5, f == 0);
        obj_list_recompute_all(list, nullptr);
    }
    bool tilt = false;
    auto step = [&](int f) {
        obj_move_point_to(ends[f], 1, tilt ? 0.01 : 0.0);
        obj_list_recompute_all(figs[f]->objects, nullptr);
    };
    HalfTotals totals = run_halves(
        state, [&] { tilt = !tilt; }, [&] { step(0); }, [&] { step(1); });
    report_halves(state, totals);
    fig_free(&with);
    fig_free(&without);
}
BENCHMARK(BM_DragStepWithLoci)->UseManualTime();

}  // namespace

BENCHMARK_MAIN();
