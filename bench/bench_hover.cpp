// Hovering a figure of many objects: each step moves the pointer through
// the document's entry point, which picks under it and runs the pointer
// tool's hover pass. The baseline runs the per-kind rectangle test over the
// same objects in an array. The counter "ratio" is the hover's time over
// the baseline's. Over empty space the hover picks twice (outlines, then
// interiors); over a point once.

#include <benchmark/benchmark.h>

#include <vector>

#include "bench_halves.h"
#include "document/doc_lifecycle.h"
#include "document/doc_pointer.h"
#include "document/doc_record.h"
#include "document/page_layers.h"
#include "kernel/constructors.h"
#include "kernel/dispatch.h"
#include "kernel/figure.h"
#include "kernel/figure_pick.h"
#include "kernel/figure_state.h"
#include "kernel/object.h"
#include "kernel/object_list.h"
#include "kernel/screen.h"
#include "kernel/setters.h"

namespace {

struct Scene {
    DocRecord* doc = nullptr;
    std::vector<FigObject*> objects;
};

FigObject* place(DocRecord* doc, FigObject* obj, std::vector<FigObject*>* all)
{
    obj_add_layer(obj, doc_current_layer(doc));
    fig_register_object(obj, doc->figure);
    all->push_back(obj);
    return obj;
}

// Points on a square lattice of 0.4 units, every second one joined to the
// next by a segment, so that the pointer finds a few objects under it.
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
    int side = 1;
    while (side * side < n)
        ++side;
    FigObject* previous = nullptr;
    for (int i = 0; static_cast<int>(s.objects.size()) < n; ++i) {
        double x = -10.0 + 0.4 * (i % side) / 2.0;
        double y = -7.0 + 0.4 * (i / side) / 2.0;
        FigObject* p = place(s.doc, obj_create_freepoint(list, x, y), &s.objects);
        if (previous && i % 2 == 1 && static_cast<int>(s.objects.size()) < n)
            place(s.doc, obj_create_segment(list, previous, p), &s.objects);
        previous = p;
    }
    obj_list_recompute_all(list, nullptr);
    return s;
}

enum Spot { EMPTY, OVER_POINT };

void BM_HoverMove(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    Scene s = build(n);
    Figure* fig = s.doc->figure;
    Vec2 spot{300, 320};
    if (state.range(1) == OVER_POINT)
        fig_world_point_to_screen(-9.0, -6.0, fig, &spot);
    const int32_t px = static_cast<int32_t>(spot.x), py = static_cast<int32_t>(spot.y);
    int32_t toggle = 0;
    Vec2 world{};
    WorldRect rect{};
    int32_t hits = 0;
    HalfTotals t = run_halves(
        state,
        [&] {
            toggle ^= 1;
            fig_screen_point_to_world(px + toggle, py, fig, &world);
            fig_pick_rect_around(&rect, fig, &world);
        },
        [&] { benchmark::DoNotOptimize(doc_pointer_move(s.doc, 0, 0, px + toggle, py)); },
        [&] {
            for (FigObject* obj : s.objects)
                hits += obj_meets_rect(obj, &rect, 0);
            benchmark::DoNotOptimize(hits);
        });
    report_halves(state, t);
    state.counters["ns_per_object"] = t.measured / static_cast<double>(state.iterations()) / n * 1e9;
    doc_delete(s.doc);
}

BENCHMARK(BM_HoverMove)
    ->ArgNames({"n", "over_point"})
    ->ArgsProduct({{1000, 10000}, {EMPTY, OVER_POINT}})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
