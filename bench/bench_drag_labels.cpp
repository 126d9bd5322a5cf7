// Dragging a point that carries 1,000 points, each with its name glued to
// it, and 500 distances from it, each with its label glued to the segment
// it measures: every step moves the point and brings the figure up to date,
// the labels following their objects. The baseline is the same drag of the
// same figure without the labels. The counter "ratio" is the step with
// labels over the step without (goal: within 2).

#include <benchmark/benchmark.h>

#include <vector>

#include "bench_drag.h"
#include "bench_halves.h"
#include "kernel/figure.h"
#include "kernel/graph.h"
#include "kernel/number_constructors.h"
#include "kernel/object_list.h"
#include "kernel/setters.h"
#include "objects/text_kind.h"

namespace {

struct Scene {
    Figure* fig = nullptr;
    FigObject* dragged = nullptr;
};

FigObject* glue(ObjectList* list, std::vector<FigObject*> parents, double x, double y)
{
    FigObject* label = obj_create_gluetext(list, static_cast<int32_t>(parents.size()), parents.data());
    obj_set_text_content(label, "A");
    obj_set_text_size(label, 0.6, 0.4);
    const Vec2 at{x, y};
    obj_set_text_position(label, &at);
    return label;
}

Scene build(int points, int distances, bool with_labels)
{
    Scene s;
    s.fig = fig_new();
    ObjectList* list = s.fig->objects;
    s.dragged = obj_create_freepoint(list, 0, 0);
    for (int i = 0; i < points; ++i) {
        FigObject* other = obj_create_freepoint(list, 1 + i * 0.01, 2 - i * 0.003);
        FigObject* middle = obj_create_pt_mid2pts(list, s.dragged, other);
        if (with_labels)
            glue(list, {middle}, 0.8 + i * 0.005, 1.2);
    }
    for (int i = 0; i < distances; ++i) {
        FigObject* other = obj_create_freepoint(list, -1 - i * 0.01, 3 + i * 0.002);
        FigObject* measure = obj_create_nb_distance(list, s.dragged, other);
        if (with_labels)
            glue(list, {s.dragged, other, measure}, -0.5 - i * 0.005, 1.8);
    }
    obj_list_recompute_all(list, nullptr);
    return s;
}

void BM_DragWithLabels(benchmark::State& state)
{
    const int points = static_cast<int>(state.range(0));
    const int distances = static_cast<int>(state.range(1));
    Scene with = build(points, distances, true);
    Scene without = build(points, distances, false);
    double step_with = 0, step_without = 0;
    HalfTotals t = run_halves(
        state, [] {}, [&] { drag_step(with.fig->objects, with.dragged, &step_with); },
        [&] { drag_step(without.fig->objects, without.dragged, &step_without); });
    report_halves(state, t);
    fig_free(&with.fig);
    fig_free(&without.fig);
}

BENCHMARK(BM_DragWithLabels)->ArgNames({"points", "distances"})->Args({1000, 500})->UseManualTime();

}  // namespace

BENCHMARK_MAIN();
