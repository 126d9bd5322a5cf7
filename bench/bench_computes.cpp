// One recomputation of a built point, a built line, a line through two
// points, a circle and an intersection point, each beside the bare formula
// of what it computes.
// The counter "ratio" is the engine's compute over the formula's.

#include <benchmark/benchmark.h>

#include <cmath>

#include "bench_halves.h"
#include "kernel/constructors.h"
#include "kernel/dispatch.h"
#include "kernel/number_constructors.h"
#include "kernel/object_list.h"

namespace {

enum Compute {
    MIDPOINT,
    POINT_ROTATION,
    PERPENDICULAR,
    LINE_2PTS,
    CIRCLE_2PTS,
    CIRCLE_3PTS,
    INTER_LINES,
    INTER_LINE_CIRCLE,
    INTER_CIRCLES,
};

constexpr int kCallsPerStep = 1000;

struct Inputs {
    double ax = -1.3, ay = 0.4, bx = 2.1, by = 1.7, cx = 0.6, cy = -2.2, dx = 0.3, dy = 2.5, angle = 0.7;
};

// What each compute finds, written as plain arithmetic over doubles.
__attribute__((noinline)) void bare_formula(Compute c, const Inputs& in, double* out)
{
    switch (c) {
    case MIDPOINT:
        out[0] = (in.ax + in.bx) / 2;
        out[1] = (in.ay + in.by) / 2;
        return;
    case POINT_ROTATION: {
        const double s = std::sin(in.angle), k = std::cos(in.angle);
        const double dx = in.ax - in.bx, dy = in.ay - in.by;
        out[0] = in.bx + k * dx - s * dy;
        out[1] = in.by + s * dx + k * dy;
        return;
    }
    case PERPENDICULAR: {
        // Through c, along the normal of the line ab, as two points.
        const double dx = in.bx - in.ax, dy = in.by - in.ay, n = std::sqrt(dx * dx + dy * dy);
        out[0] = in.cx;
        out[1] = in.cy;
        out[2] = in.cx - dy / n;
        out[3] = in.cy + dx / n;
        return;
    }
    case LINE_2PTS: {
        const double dx = in.bx - in.ax, dy = in.by - in.ay;
        out[0] = in.ax;
        out[1] = in.ay;
        out[2] = dx;
        out[3] = dy;
        out[4] = dx * dx + dy * dy > 0;
        return;
    }
    case CIRCLE_2PTS: {
        const double dx = in.bx - in.ax, dy = in.by - in.ay;
        out[0] = in.ax;
        out[1] = in.ay;
        out[2] = std::sqrt(dx * dx + dy * dy);
        return;
    }
    case CIRCLE_3PTS: {
        const double bx = in.bx - in.ax, by = in.by - in.ay, cx = in.cx - in.ax, cy = in.cy - in.ay;
        const double d = 2 * (bx * cy - by * cx);
        const double b2 = bx * bx + by * by, c2 = cx * cx + cy * cy;
        const double ux = (cy * b2 - by * c2) / d, uy = (bx * c2 - cx * b2) / d;
        out[0] = in.ax + ux;
        out[1] = in.ay + uy;
        out[2] = std::sqrt(ux * ux + uy * uy);
        return;
    }
    case INTER_LINES: {
        // Line ab with line cd.
        const double ux = in.bx - in.ax, uy = in.by - in.ay, vx = in.dx - in.cx, vy = in.dy - in.cy;
        const double t = ((in.cx - in.ax) * vy - (in.cy - in.ay) * vx) / (ux * vy - uy * vx);
        out[0] = in.ax + t * ux;
        out[1] = in.ay + t * uy;
        return;
    }
    case INTER_LINE_CIRCLE: {
        // Line ab with the circle about c through d: the first crossing.
        const double ux = in.bx - in.ax, uy = in.by - in.ay, wx = in.ax - in.cx, wy = in.ay - in.cy;
        const double rx = in.dx - in.cx, ry = in.dy - in.cy;
        const double a = ux * ux + uy * uy, b = ux * wx + uy * wy, c = wx * wx + wy * wy - (rx * rx + ry * ry);
        const double t = (-b - std::sqrt(b * b - a * c)) / a;
        out[0] = in.ax + t * ux;
        out[1] = in.ay + t * uy;
        return;
    }
    case INTER_CIRCLES: {
        // The circle about a through b with the circle about c through d.
        const double r1 = std::hypot(in.bx - in.ax, in.by - in.ay), r2 = std::hypot(in.dx - in.cx, in.dy - in.cy);
        const double ex = in.cx - in.ax, ey = in.cy - in.ay, d2 = ex * ex + ey * ey, d = std::sqrt(d2);
        const double along = (d2 + r1 * r1 - r2 * r2) / (2 * d), h = std::sqrt(r1 * r1 - along * along);
        out[0] = in.ax + (along * ex - h * ey) / d;
        out[1] = in.ay + (along * ey + h * ex) / d;
        return;
    }
    }
}

FigObject* build(Compute c, ObjectList* list, const Inputs& in)
{
    FigObject* a = obj_create_freepoint(list, in.ax, in.ay);
    FigObject* b = obj_create_freepoint(list, in.bx, in.by);
    FigObject* p = obj_create_freepoint(list, in.cx, in.cy);
    FigObject* q = obj_create_freepoint(list, in.dx, in.dy);
    switch (c) {
    case MIDPOINT:
        return obj_create_pt_mid2pts(list, a, b);
    case POINT_ROTATION:
        return obj_create_pt_rotate(list, a, b, obj_create_freenumber(list, in.angle));
    case PERPENDICULAR:
        return obj_create_ln_perpen(list, obj_create_line2pts(list, a, b), p);
    case LINE_2PTS:
        return obj_create_line2pts(list, a, b);
    case CIRCLE_2PTS:
        return obj_create_circle2pts(list, a, b);
    case CIRCLE_3PTS:
        return obj_create_circle3pts(list, a, b, p);
    case INTER_LINES:
        return obj_create_pointinter(list, obj_create_line2pts(list, a, b), obj_create_line2pts(list, p, q), nullptr);
    case INTER_LINE_CIRCLE:
        return obj_create_pointinter(list, obj_create_line2pts(list, a, b), obj_create_circle2pts(list, p, q),
                                     nullptr);
    case INTER_CIRCLES:
        return obj_create_pointinter(list, obj_create_circle2pts(list, a, b), obj_create_circle2pts(list, p, q),
                                     nullptr);
    }
    return nullptr;
}

void BM_Compute(benchmark::State& state)
{
    const Compute c = static_cast<Compute>(state.range(0));
    ObjectList* list = obj_list_new();
    Inputs in;
    FigObject* obj = build(c, list, in);
    obj_list_recompute_all(list, nullptr);
    double sink[5] = {};
    HalfTotals t = run_halves(
        state, [] {},
        [&] {
            for (int i = 0; i < kCallsPerStep; ++i)
                benchmark::DoNotOptimize(obj_compute_by_kind(obj));
        },
        [&] {
            for (int i = 0; i < kCallsPerStep; ++i) {
                bare_formula(c, in, sink);
                benchmark::DoNotOptimize(sink);
            }
        });
    report_halves(state, t);
    state.counters["ns_per_call"] = t.measured / static_cast<double>(state.iterations()) / kCallsPerStep * 1e9;
    state.counters["defined"] = obj && obj->defined;
    obj_list_free(&list);
}

BENCHMARK(BM_Compute)
    ->ArgNames({"compute"})
    ->DenseRange(MIDPOINT, INTER_CIRCLES)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
