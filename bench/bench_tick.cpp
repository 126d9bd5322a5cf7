// One document tick with 500 animated points on a circle, beside stepping
// the same points directly along their path. The measured half is doc_tick
// (the animation step with its list, layer and record checks, the pointer
// filter and the redraw pacing); the baseline moves each point by the same
// path length with obj_animate_point_step. The counter "ratio" is the
// tick's time over the baseline's.

#include <benchmark/benchmark.h>

#include "bench_halves.h"
#include "document/doc_properties.h"
#include "document/doc_record.h"
#include "document/doc_tick.h"
#include "kernel/constructors.h"
#include "kernel/figure.h"
#include "kernel/figure_layers.h"
#include "kernel/figure_state.h"
#include "kernel/object.h"
#include "kernel/object_list.h"
#include "kernel/object_state.h"
#include "kernel/setters.h"
#include "support/blank_document.h"
#include "tools/animated_objects.h"

#include <vector>

namespace {

const double kSpeed = 1.0;     // units per second
const double kPeriod = 16.0;   // milliseconds between ticks

struct Scene {
    DocRecord* doc = nullptr;
    std::vector<FigObject*> points;
};

Scene build(int n)
{
    Scene s;
    s.doc = doc_create_blank(DOC_PROFILE_CREATOR);
    doc_append_page(s.doc);
    doc_add_layer(s.doc, 0, 0);
    page_append_layer(s.doc, doc_layer_at(s.doc, 1), 0x7);
    page_set_current_layer(s.doc, 1);
    doc_apply_page_layers(s.doc, 1);
    Figure* fig = s.doc->figure;
    int32_t layer = 0;
    fig_get_active_layer(fig, &layer);
    ObjectList* list = fig->objects;
    FigObject* centre = obj_create_freepoint(list, 0, 0);
    FigObject* circle = obj_create_circle2pts(list, centre, obj_create_freepoint(list, 10, 0));
    for (FigObject* obj = list->first; obj; obj = obj->next)
        obj_add_layer(obj, layer);
    AnimationRecord record = {kSpeed, 0, 0.0, 0, 0};
    for (int i = 0; i < n; ++i) {
        FigObject* p = obj_create_pointon(list, circle);
        obj_add_layer(p, layer);
        fig_register_object(p, fig);
        fig_set_object_animation(fig, &record, p);
        fig_set_object_animated(fig, p, 1);
        s.points.push_back(p);
    }
    doc_set_animated(s.doc, 1);
    doc_tick(s.doc, 0.0, nullptr);
    return s;
}

void BM_TickAnimatedPoints(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    Scene s = build(n);
    double now = 0.0;
    int32_t fast = 0;
    const double step = kSpeed * kPeriod * 0.001;
    HalfTotals t = run_halves(
        state, [&] { now += kPeriod; },
        [&] {
            doc_tick(s.doc, now, &fast);
            benchmark::DoNotOptimize(fast);
        },
        [&] {
            for (FigObject* p : s.points) {
                AnimateStep a = {step, 0, 0};
                obj_animate_point_step(p, &a);
                benchmark::DoNotOptimize(a.moved);
            }
        });
    report_halves(state, t);
    // 1 when the last tick moved the points, as it must for a fair ratio.
    state.counters["moving"] = fast;
    doc_delete(s.doc);
}

BENCHMARK(BM_TickAnimatedPoints)->Arg(500)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
