// One repaint of a page of points, segments and circles (a third each)
// through the whole drawing chain (the view's table, its adapters, the five
// passes, the per-kind drawing and the arcs as polylines) into a host whose
// slots do nothing. The baseline, in the same run, makes exactly the slot
// calls that repaint made, with their arguments computed beforehand: the
// ratio is what the chain costs over handing the same marks to the host.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "bench_halves.h"
#include "document/doc_lifecycle.h"
#include "document/draw_callbacks.h"
#include "document/page_layers.h"
#include "kernel/constructors.h"
#include "kernel/figure.h"
#include "kernel/figure_state.h"
#include "kernel/graph.h"
#include "kernel/object_list.h"
#include "kernel/random15.h"
#include "kernel/setters.h"
#include "kernel/style.h"
#include "render/gl_pass.h"
#include "support/recording_host.h"

namespace {

// What the null host's slots touch, so that the calls are not empty.
volatile double sink = 0.0;

void null_point(void*, double x, double y, const DrawStyle*, int32_t)
{
    sink = x + y;
}
void null_segment(void*, double x1, double, double x2, double, const DrawStyle*, int32_t)
{
    sink = x1 + x2;
}
void null_polyline(void*, int32_t count, const double* points, const DrawStyle*)
{
    sink = count > 0 ? points[count - 1] : 0.0;
}
void null_dashed(void*, double x1, double, double, double, double, double, double, double, const DrawStyle*, int32_t)
{
    sink = x1;
}

// The null host: points, segments (also arrows), dashes and polylines; every
// other slot stays empty as in a host without it.
void null_table(FigDrawEntry* out)
{
    for (int32_t i = 0; i < DRAW_SLOT_COUNT; ++i)
        out[i] = nullptr;
    out[DRAW_POINT] = reinterpret_cast<FigDrawEntry>(&null_point);
    out[DRAW_SEGMENT] = reinterpret_cast<FigDrawEntry>(&null_segment);
    out[DRAW_ARROW_SEGMENT] = reinterpret_cast<FigDrawEntry>(&null_segment);
    out[DRAW_DASHED_SEGMENT] = reinterpret_cast<FigDrawEntry>(&null_dashed);
    out[DRAW_POLYLINE] = reinterpret_cast<FigDrawEntry>(&null_polyline);
}

DocRecord* build_document(int32_t objects)
{
    DocRecord* doc = doc_create(DOC_PROFILE_CREATOR);
    if (!doc)
        return nullptr;
    Figure* fig = doc->figure;
    fig->screen_origin_x = 640;
    fig->screen_origin_y = 400;
    fig->view_width = 1280;
    fig->view_height = 800;
    const int32_t layer = doc_current_layer(doc);
    random15_seed(7);
    auto coordinate = [](double half) { return (random15_next() / 32767.0 * 2.0 - 1.0) * half; };
    ObjectStyle style;
    objstyle_init(&style);
    auto place = [&](FigObject* obj) {
        if (!obj)
            return obj;
        obj_add_layer(obj, layer);
        obj_set_style(obj, &style);
        fig_register_object(obj, fig);
        return obj;
    };
    const int32_t third = objects / 3;
    for (int32_t i = 0; i < third; ++i)
        place(obj_create_freepoint(fig->objects, coordinate(16), coordinate(10)));
    for (int32_t i = 0; i < third; ++i) {
        FigObject* a = obj_create_freepoint(fig->objects, coordinate(16), coordinate(10));
        FigObject* b = obj_create_freepoint(fig->objects, coordinate(16), coordinate(10));
        place(obj_create_segment(fig->objects, a, b));
    }
    for (int32_t i = 0; i < objects - 2 * third; ++i) {
        const double x = coordinate(16), y = coordinate(10);
        const double radius = 0.2 + (coordinate(1) + 1.0);
        FigObject* c = obj_create_freepoint(fig->objects, x, y);
        FigObject* p = obj_create_freepoint(fig->objects, x + radius, y);
        place(obj_create_circle2pts(fig->objects, c, p));
    }
    obj_list_recompute_all(fig->objects, nullptr);
    return doc;
}

// Makes the recorded calls again with their recorded arguments.
void replay(const std::vector<RecordedCall>& calls)
{
    for (const RecordedCall& c : calls) {
        const double* v = c.values.data();
        switch (c.slot) {
        case DRAW_POINT:
            null_point(nullptr, v[0], v[1], &c.style, c.ints[0]);
            break;
        case DRAW_SEGMENT:
        case DRAW_ARROW_SEGMENT:
            null_segment(nullptr, v[0], v[1], v[2], v[3], &c.style, c.ints[0]);
            break;
        case DRAW_DASHED_SEGMENT:
            null_dashed(nullptr, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], &c.style, c.ints[0]);
            break;
        case DRAW_POLYLINE:
            null_polyline(nullptr, c.ints[0], v, &c.style);
            break;
        default:
            break;
        }
    }
}

void BM_Render(benchmark::State& state)
{
    const int32_t objects = static_cast<int32_t>(state.range(0));
    DocRecord* doc = build_document(objects);
    DrawCallbacks* table = draw_callbacks_new();
    if (!doc || !table) {
        state.SkipWithError("document not built");
        draw_callbacks_free(table);
        doc_delete(doc);
        return;
    }
    const int32_t area[4] = {0, 0, 800, 1280};
    // The calls of one repaint, recorded once for the baseline.
    RecordingHost recorder;
    FigDrawEntry slots[DRAW_SLOT_COUNT];
    null_table(slots);
    uint64_t missing = 0;
    for (int32_t i = 0; i < DRAW_SLOT_COUNT; ++i)
        if (!slots[i])
            missing |= uint64_t{1} << i;
    FigDrawEntry recording[DRAW_SLOT_COUNT];
    recorder.host_table(recording, missing);
    draw_callbacks_init(table, recording);
    draw_callbacks_set_document(table, doc);
    draw_callbacks_render(table, area, area, nullptr, &recorder);
    if (recorder.calls.empty()) {
        state.SkipWithError("nothing drawn");
        draw_callbacks_free(table);
        doc_delete(doc);
        return;
    }
    draw_callbacks_init(table, slots);
    HalfTotals totals = run_halves(
        state, [] {}, [&] { benchmark::DoNotOptimize(draw_callbacks_render(table, area, area, nullptr, nullptr)); },
        [&] { replay(recorder.calls); });
    report_halves(state, totals);
    const double steps = static_cast<double>(state.iterations());
    if (steps > 0)
        state.counters["ns_per_object"] = totals.measured / steps / objects * 1e9;
    state.counters["slot_calls"] = static_cast<double>(recorder.calls.size());
    draw_callbacks_free(table);
    doc_delete(doc);
}

}  // namespace

BENCHMARK(BM_Render)->Arg(1000)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
