// A hover step of the segment tool with one point picked, through the
// document's entry point: the engine picks under the pointer, moves its new
// end point and previews a new segment on every move. The baseline is the
// pointer tool's hover over the same figure at the same positions, in the
// same run. The counter "ratio" is the segment tool's time over the
// pointer tool's (goal: at most 1.5 at 10,000 objects).

#include <benchmark/benchmark.h>

#include <vector>

#include "bench_halves.h"
#include "document/doc_lifecycle.h"
#include "document/doc_pointer.h"
#include "document/doc_record.h"
#include "document/doc_tools.h"
#include "document/page_layers.h"
#include "document/tool_table.h"
#include "kernel/constructors.h"
#include "kernel/figure.h"
#include "kernel/figure_state.h"
#include "kernel/object.h"
#include "kernel/object_list.h"
#include "kernel/screen.h"
#include "kernel/setters.h"
#include "tools/tool_record.h"

namespace {

FigObject* place(DocRecord* doc, FigObject* obj)
{
    obj_add_layer(obj, doc_current_layer(doc));
    fig_register_object(obj, doc->figure);
    return obj;
}

// Points on a lattice of 0.4 units, every second one joined to the next by
// a segment, left of and below the page centre where the pointer moves.
DocRecord* build(int n)
{
    DocRecord* doc = doc_create(0);
    Figure* fig = doc->figure;
    fig->screen_origin_x = 400;
    fig->screen_origin_y = 300;
    fig->view_width = 800;
    fig->view_height = 600;
    ObjectList* list = fig->objects;
    int side = 1;
    while (side * side < n)
        ++side;
    FigObject* previous = nullptr;
    for (int i = 0, made = 0; made < n; ++i) {
        FigObject* p = place(doc, obj_create_freepoint(list, -40.0 + 0.4 * (i % side), -40.0 + 0.4 * (i / side)));
        ++made;
        if (previous && i % 2 == 1 && made < n) {
            place(doc, obj_create_segment(list, previous, p));
            ++made;
        }
        previous = p;
    }
    obj_list_recompute_all(list, nullptr);
    return doc;
}

int32_t pixel(Figure* fig, double x, double y, char axis)
{
    Vec2 at{};
    fig_world_point_to_screen(x, y, fig, &at);
    return static_cast<int32_t>(axis == 'x' ? at.x : at.y);
}

void BM_SegmentToolHover(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    DocRecord* segment_doc = build(n);
    DocRecord* pointer_doc = build(n);
    Figure* fig = segment_doc->figure;
    doc_select_tool(segment_doc, tool_id_from_name("segment_tool"), 0, nullptr);
    const int32_t ax = pixel(fig, -40.0, -40.0, 'x'), ay = pixel(fig, -40.0, -40.0, 'y');
    doc_pointer_move(segment_doc, 0, 0, ax, ay);
    doc_pointer_press(segment_doc, 1, 0, ax, ay);
    doc_pointer_release(segment_doc, 1, 0, ax, ay);
    if (!fig->tool || fig->tool->inputs.count != 1) {
        state.SkipWithError("the first point was not picked");
        return;
    }
    // Over empty page, right of the lattice.
    const int32_t px = pixel(fig, 5.0, 2.0, 'x'), py = pixel(fig, 5.0, 2.0, 'y');
    int32_t toggle = 0;
    HalfTotals t = run_halves(
        state, [&] { toggle = (toggle + 1) % 7; },
        [&] { benchmark::DoNotOptimize(doc_pointer_move(segment_doc, 0, 0, px + toggle, py)); },
        [&] { benchmark::DoNotOptimize(doc_pointer_move(pointer_doc, 0, 0, px + toggle, py)); });
    report_halves(state, t);
    state.counters["previews"] = fig->tool->previews.count;
    doc_delete(segment_doc);
    doc_delete(pointer_doc);
}

BENCHMARK(BM_SegmentToolHover)->ArgName("n")->Arg(1000)->Arg(10000)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
