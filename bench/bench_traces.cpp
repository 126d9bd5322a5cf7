// Drawing a full trace of 1,000 samples (points, segments or circles)
// through the per-kind drawing into a host whose slots do nothing, beside
// drawing 1,000 objects of the same kind at the same places: the ratio is
// what loading each sample into the trace's template costs over objects
// that hold their data already. The trace fades its older samples, as the
// traces' default style does.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "bench_halves.h"
#include "kernel/constructors.h"
#include "kernel/dispatch.h"
#include "kernel/figure.h"
#include "kernel/graph.h"
#include "kernel/kinds/point.h"
#include "kernel/kinds/trace.h"
#include "kernel/object_list.h"
#include "kernel/setters.h"
#include "kernel/style.h"
#include "render/draw_slots.h"
#include "render/render_emit.h"
#include "render/render_pass.h"

namespace {

// Sizes the trace's capacity, the number of separate objects and the per-sample counters alike, so
// both halves draw the same amount.
constexpr int32_t kSamples = 1000;

// Volatile, so the stores in the drawing slots cannot be optimised away.
volatile double sink = 0.0;

// Registered through a cast to FigDrawEntry, so the compiler does not check this parameter list
// against the caller's; the same holds for the two slots below.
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

// The values are the benchmark's arguments, cast back to Shape in BM_TraceDraw.
enum Shape { POINTS, SEGMENTS, CIRCLES };

// The object of the shape built on the moving point p.
FigObject* build_on(ObjectList* list, Shape shape, FigObject* p)
{
    switch (shape) {
    case POINTS: return p;
    // Each call adds a new second point at (0, -20), so the shapes differ only in where p is.
    case SEGMENTS: return obj_create_segment(list, p, obj_create_freepoint(list, 0, -20));
    case CIRCLES: return obj_create_circle2pts(list, p, obj_create_freepoint(list, 0, -20));
    }
    return nullptr;
}

Vec2 place(int32_t i)
{
    // x runs from -40 at i = 0 through 0 at i = 500 to 39.92 at i = 999, and y stays within 10 of
    // zero, so each place lies inside the drawn area of -50 to 50.
    return Vec2{-40 + 80.0 * i / kSamples, 10 * std::sin(i * 0.05)};
}

struct Scene {
    Figure* fig = nullptr;
    RenderContext ctx{};
    WorldRect area{};
    FigObject* trace = nullptr;
    std::vector<FigObject*> objects;
};

// On failure s.fig may already be set, and the caller still has to free it.
bool build(Scene& s, Shape shape)
{
    s.fig = fig_new();
    if (!s.fig)
        return false;
    Figure* fig = s.fig;
    fig->zoom = 1.0;
    fig->px_per_unit_x = fig->px_per_unit_y = 10.0;
    fig->screen_origin_x = fig->screen_origin_y = 500;
    fig->y_down = 1;
    fig_set_draw_entry(fig, DRAW_POINT, reinterpret_cast<FigDrawEntry>(&null_point));
    fig_set_draw_entry(fig, DRAW_SEGMENT, reinterpret_cast<FigDrawEntry>(&null_segment));
    fig_set_draw_entry(fig, DRAW_POLYLINE, reinterpret_cast<FigDrawEntry>(&null_polyline));
    s.ctx.figure = fig;
    const double area[4] = {-50, -50, 50, 50};
    for (int i = 0; i < 4; ++i)
        s.ctx.area[i] = area[i];
    s.ctx.period = 20;
    s.ctx.flags[RF_INNER] = 1;
    rect_assign(&s.area, area[0], area[1], area[2], area[3]);

    ObjectList* list = fig->objects;
    ObjectStyle style;
    objstyle_init(&style);
    FigObject* p = obj_create_freepoint(list, 0, 0);
    // The traced shape hangs on p, so moving p in the loop below is what produces new samples.
    s.trace = obj_create_trace(list, build_on(list, shape, p), nullptr);
    if (!s.trace || !obj_set_trace_capacity(s.trace, kSamples))
        return false;
    for (int32_t i = 0; i < kSamples; ++i) {
        const Vec2 at = place(i);
        obj_move_point_to(p, at.x, at.y);
        // Recomputed after each move, while p is at this place; a single recompute after the loop
        // would see only the last one.
        obj_list_recompute_all(list, nullptr);
        FigObject* obj = build_on(list, shape, obj_create_freepoint(list, at.x, at.y));
        if (!obj || !obj_set_style(obj, &style))
            return false;
        s.objects.push_back(obj);
    }
    // Set after the loop, so the separate objects keep the initial style and only the trace gets
    // this value.
    style.alphavariant = 1;
    obj_set_style(s.trace, &style);
    // The last object was created after the loop's final recompute and gets its first one here.
    obj_list_recompute_all(list, nullptr);
    return obj_trace_sample_count(s.trace) == kSamples;
}

void BM_TraceDraw(benchmark::State& state)
{
    Scene s;
    if (!build(s, static_cast<Shape>(state.range(0)))) {
        state.SkipWithError("scene not built");
        fig_free(&s.fig);
        return;
    }
    // Both halves use the same callback, context and area, so they differ in the objects drawn.
    HalfTotals totals = run_halves(
        state, [] {},
        [&] { benchmark::DoNotOptimize(obj_emit_geometry(s.trace, &s.area, render_emit_object, &s.ctx)); },
        [&] {
            for (FigObject* obj : s.objects)
                benchmark::DoNotOptimize(obj_emit_geometry(obj, &s.area, render_emit_object, &s.ctx));
        });
    report_halves(state, totals);
    const double steps = static_cast<double>(state.iterations());
    if (steps > 0) {
        // Totals are in seconds: 0.5 s over 1,000 iterations gives 500 ns a sample.
        state.counters["ns_per_sample"] = totals.measured / steps / kSamples * 1e9;
        state.counters["base_ns_per_object"] = totals.baseline / steps / kSamples * 1e9;
    }
    fig_free(&s.fig);
}

}  // namespace

BENCHMARK(BM_TraceDraw)
    ->ArgName("points_segments_circles")
    ->Arg(POINTS)
    ->Arg(SEGMENTS)
    ->Arg(CIRCLES)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
