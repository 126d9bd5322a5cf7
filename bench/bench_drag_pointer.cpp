// Dragging through the document's pointer entry points.
//
// BM_DragStep: a free point carries a chain of 1,000 midpoints and
// segments. Each step moves the pointer by one pixel through
// doc_pointer_move with the button held, then brings the figure up to date
// as a repaint would. The baseline sets the point to the same position
// with the kernel alone and recomputes.
//
// BM_PressStart: the press that starts such a drag in a figure of 10,000
// objects (pick, choice, expansion of the moved objects, the undo bracket),
// beside one invalidation walk from the chain's root over every object.
//
// The counter "ratio" is the measured half's time over the baseline's.

#include <benchmark/benchmark.h>

#include <vector>

#include "bench_drag.h"
#include "bench_halves.h"
#include "document/doc_lifecycle.h"
#include "document/doc_pointer.h"
#include "document/doc_record.h"
#include "document/page_layers.h"
#include "kernel/figure.h"
#include "kernel/figure_state.h"
#include "kernel/screen.h"
#include "kernel/setters.h"

namespace {

struct Scene {
    DocRecord* doc = nullptr;
    FigObject* root = nullptr;
    std::vector<FigObject*> chain;
};

Scene build(int n)
{
    Scene s;
    s.doc = doc_create(0);
    Figure* fig = s.doc->figure;
    fig->screen_origin_x = 400;
    fig->screen_origin_y = 300;
    fig->view_width = 800;
    fig->view_height = 600;
    ObjectList* list = fig->objects;
    s.root = obj_create_freepoint(list, 0, 0);
    drag_build_chain(list, s.root, n, 0.001, &s.chain);
    for (FigObject* obj = list->first; obj; obj = obj->next) {
        obj_add_layer(obj, doc_current_layer(s.doc));
        fig_register_object(obj, fig);
    }
    obj_list_recompute_all(list, nullptr);
    return s;
}

void BM_DragStep(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    Scene s = build(n);
    Figure* fig = s.doc->figure;
    ObjectList* list = fig->objects;
    // The press and the move past the threshold happen before the timing.
    doc_pointer_press(s.doc, 1, 0, 400, 300);
    doc_pointer_move(s.doc, 1, 0, 410, 300);
    obj_list_recompute_all(list, nullptr);
    int32_t x = 410;
    int32_t direction = 1;
    Vec2 target = {};
    HalfTotals t = run_halves(
        state,
        [&] {
            if (x >= 700 || x <= 100)
                direction = -direction;
            x += direction;
            fig_screen_point_to_world(x, 300, fig, &target);
        },
        [&] {
            doc_pointer_move(s.doc, 1, 0, x, 300);
            obj_list_recompute_all(list, nullptr);
        },
        [&] {
            obj_move_point(s.root, &target, 0);
            obj_list_recompute_all(list, nullptr);
        });
    report_halves(state, t);
    doc_pointer_release(s.doc, 1, 0, x, 300);
    doc_delete(s.doc);
}

BENCHMARK(BM_DragStep)->ArgNames({"n"})->Arg(1000)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_PressStart(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    Scene s = build(n);
    ObjectList* list = s.doc->figure->objects;
    // Each half is followed by its own untimed undoing (the release, the
    // recomputation), so neither sees the other's state.
    HalfTotals t;
    for (auto _ : state) {
        const double m = half_seconds([&] { benchmark::DoNotOptimize(doc_pointer_press(s.doc, 1, 0, 400, 300)); });
        doc_pointer_release(s.doc, 1, 0, 400, 300);
        obj_list_recompute_all(list, nullptr);
        const double b = half_seconds([&] { obj_invalidate(s.root); });
        obj_list_recompute_all(list, nullptr);
        state.SetIterationTime(m);
        t.measured += m;
        t.baseline += b;
    }
    report_halves(state, t);
    doc_delete(s.doc);
}

BENCHMARK(BM_PressStart)->ArgNames({"n"})->Arg(10000)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
