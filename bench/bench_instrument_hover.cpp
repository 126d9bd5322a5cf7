// A hover step of the virtual compass sweeping round its circle: each move
// rebuilds the circle, its three ghost points and the arc through them (and
// releases the ones of the move before). The baseline builds the same
// circle, points and arc once with the kernel's constructors and deletes
// them again, in the same run. The counter "ratio" is the hover step's
// time over the baseline's (goal: at most 2).

#include <benchmark/benchmark.h>

#include <cmath>

#include "bench_halves.h"
#include "document/doc_lifecycle.h"
#include "document/doc_record.h"
#include "kernel/constructors.h"
#include "kernel/figure.h"
#include "kernel/kinds/circle.h"
#include "kernel/kinds/point.h"
#include "kernel/object.h"
#include "kernel/object_list.h"
#include "tools/tool_engine.h"
#include "tools/tool_record.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kRadius = 3.0;

int32_t hover(ToolRecord* tool, ObjectList* list, Vec2 at, FigObject* under)
{
    PointerInput input = {};
    input.position = at;
    input.box_point = at;
    input.candidate_count = under ? 1 : 0;
    input.candidates = under ? &under : nullptr;
    return tool_engine_step(list, tool, &input, 0);
}

Vec2 on_circle(double degrees, Vec2 centre = {0, 0})
{
    const double t = degrees * kPi / 180.0;
    return Vec2{centre.x + kRadius * std::cos(t), centre.y + kRadius * std::sin(t)};
}

// The circle about the centre, the points at the arc's two ends and its
// middle, and the arc through them, as the compass builds them.
FigObject* build_arc(ObjectList* list, FigObject* centre, Vec2 at, double from, double to)
{
    FigObject* circle = obj_create_circle1pt(list, centre);
    obj_set_circle_radius(circle, 0, kRadius);
    FigObject* ends[3] = {};
    const double angles[3] = {from, 0.0, to};
    for (int i = 0; i < 3; ++i) {
        ends[i] = obj_create_pointon(list, circle);
        const Vec2 end = on_circle(angles[i], at);
        obj_move_point(ends[i], &end, 0);
    }
    obj_create_arccircle(list, ends[0], ends[1], ends[2]);
    return circle;
}

void BM_CompassSweepHover(benchmark::State& state)
{
    DocRecord* doc = doc_create(0);
    ObjectList* list = doc->figure->objects;
    ToolRecord* tool = doc->figure->tool;
    FigObject* centre = obj_create_freepoint(list, 0, 0);
    FigObject* baseline_centre = obj_create_freepoint(list, 20, 0);
    tool_set_engine_tool(85, tool);
    hover(tool, list, {0, 0}, centre);
    tool_commit(nullptr, list, tool);
    hover(tool, list, on_circle(0), nullptr);
    tool_commit(nullptr, list, tool);
    if (tool->inputs.count != 2) {
        state.SkipWithError("the compass was not opened");
        doc_delete(doc);
        return;
    }
    // Back and forth over three quarters of the turn: the forward sweeps
    // extend the arc, and it never closes into the full circle.
    double angle = 0.0, way = 1.0;
    HalfTotals t = run_halves(
        state,
        [&] {
            if (angle >= 270.0 || angle <= 0.0)
                way = angle >= 270.0 ? -1.0 : 1.0;
            angle += way;
        },
        [&] { benchmark::DoNotOptimize(hover(tool, list, on_circle(angle), nullptr)); },
        [&] {
            // The deletion keeps the arc: no DoNotOptimize on the pointer,
            // whose "+m,r" form GCC miscompiles here.
            FigObject* circle = build_arc(list, baseline_centre, {20, 0}, -5.0, angle);
            obj_delete(list, &circle, nullptr, nullptr);
        });
    report_halves(state, t);
    state.counters["previews"] = tool->previews.count;
    tool_reset(tool);
    doc_delete(doc);
}

BENCHMARK(BM_CompassSweepHover)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
