// Intersection points: one recomputation beside the bare closed formula of
// its pair, and a drag step that brings many intersection points up to date
// beside a plain loop of the solver over the same pairs. With every point on
// one circle, each recomputation looks among that circle's points for
// common points of its pair; with something built on each point (a
// midpoint with a fixed point, in both halves), every point is such a
// candidate, and the look-up through the circle's points grouped by partner
// is compared with the walk over all of them ("walk").

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "bench_halves.h"
#include "kernel/constructors.h"
#include "kernel/graph.h"
#include "kernel/geometry/geo_conic.h"
#include "kernel/kinds/conic.h"
#include "kernel/kinds/intersection.h"
#include "kernel/kinds/point.h"
#include "kernel/object_list.h"

namespace {

enum Pair { LINE_CIRCLE, CIRCLE_CIRCLE, LINE_CONIC, CONIC_CONIC };

constexpr int kCallsPerStep = 1000;

struct Bare {
    double px, py, dx, dy, cx, cy, r;       // line and first circle
    double ex, ey, s;                       // second circle
};

// The closed formula of the pair, index 0 (the smaller root or the left
// side); conics call the conic crossing directly on the same records.
__attribute__((noinline)) void bare_formula(Pair pair, const Bare& b, double* out)
{
    if (pair == LINE_CIRCLE) {
        double fx = b.px - b.cx, fy = b.py - b.cy;
        double qa = b.dx * b.dx + b.dy * b.dy, qb = 2 * (fx * b.dx + fy * b.dy), qc = fx * fx + fy * fy - b.r * b.r;
        double t = (-qb - std::sqrt(qb * qb - 4 * qa * qc)) / (2 * qa);
        out[0] = b.px + t * b.dx;
        out[1] = b.py + t * b.dy;
        return;
    }
    double dx = b.ex - b.cx, dy = b.ey - b.cy, d = std::sqrt(dx * dx + dy * dy);
    double along = (d * d + b.r * b.r - b.s * b.s) / (2 * d);
    double h = std::sqrt(b.r * b.r - along * along);
    out[0] = b.cx + (along * dx - h * dy) / d;
    out[1] = b.cy + (along * dy + h * dx) / d;
}

// An ellipse about (cx, cy) with semi-axes 2 and 1 through five new points.
FigObject* ellipse(ObjectList* list, double cx, double cy)
{
    FigObject* points[5];
    for (int i = 0; i < 5; ++i)
        points[i] = obj_create_freepoint(list, cx + 2 * std::cos(0.3 + 1.2 * i), cy + std::sin(0.3 + 1.2 * i));
    return obj_create_conic5pts(list, points);
}

void BM_ComputePointinter(benchmark::State& state)
{
    Pair pair = static_cast<Pair>(state.range(0));
    ObjectList* list = obj_list_new();
    FigObject* first = nullptr;
    FigObject* second = nullptr;
    if (pair == LINE_CIRCLE || pair == CIRCLE_CIRCLE)
        first = obj_create_circle2pts(list, obj_create_freepoint(list, 0, 0), obj_create_freepoint(list, 2, 0));
    else
        first = ellipse(list, 0, 0);
    if (pair == LINE_CIRCLE || pair == LINE_CONIC)
        second = obj_create_line2pts(list, obj_create_freepoint(list, -3, 0.5), obj_create_freepoint(list, 3, 0.7));
    else if (pair == CIRCLE_CIRCLE)
        second = obj_create_circle2pts(list, obj_create_freepoint(list, 1.5, 0.3), obj_create_freepoint(list, 3, 0.3));
    else
        second = ellipse(list, 0.7, 0.4);
    FigObject* point = obj_create_pointinter(list, second, first, nullptr);
    obj_list_recompute_all(list, nullptr);
    const ConicRecord* ra = obj_conic_data(first) ? obj_conic_data(first)->record : nullptr;
    const ConicRecord* rb = obj_conic_data(second) ? obj_conic_data(second)->record : nullptr;
    Bare b{-3, 0.5, 6, 0.2, 0, 0, 2, 1.5, 0.3, 1.5};
    Vec2 l0{-3, 0.5}, l1{3, 0.7};
    Vec2 found[4];
    double params[4];
    double sink[2] = {0, 0};
    HalfTotals t = run_halves(
        state, [] {},
        [&] {
            for (int i = 0; i < kCallsPerStep; ++i)
                benchmark::DoNotOptimize(obj_compute_pointinter(point));
        },
        [&] {
            for (int i = 0; i < kCallsPerStep; ++i) {
                if (pair == LINE_CONIC)
                    benchmark::DoNotOptimize(conic_intersect_line(ra, &l0, &l1, 0, found, params));
                else if (pair == CONIC_CONIC)
                    benchmark::DoNotOptimize(conic_intersect_conic(ra, rb, found, params));
                else
                    bare_formula(pair, b, sink);
                benchmark::DoNotOptimize(sink);
            }
        });
    report_halves(state, t);
    state.counters["ns_per_call"] = t.measured / static_cast<double>(state.iterations()) / kCallsPerStep * 1e9;
    state.counters["defined"] = point && point->defined;
    obj_list_free(&list);
}

BENCHMARK(BM_ComputePointinter)
    ->ArgNames({"pair"})
    ->Arg(LINE_CIRCLE)
    ->Arg(CIRCLE_CIRCLE)
    ->Arg(LINE_CONIC)
    ->Arg(CONIC_CONIC)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

enum Shape { SPREAD, ONE_CIRCLE, ONE_CIRCLE_BUILT_ON };

struct Scene {
    ObjectList* list = nullptr;
    FigObject* dragged = nullptr;
    std::vector<FigObject*> firsts, seconds;  // the parents of each point, stored order
    std::vector<FigObject*> made;             // the intersection points
    FigObject* fixed = nullptr;               // the other end of each midpoint (ONE_CIRCLE_BUILT_ON)
    int points = 0;
};

// n intersection points, two on each of n/2 lines. SPREAD: each line meets a
// circle of its own about an anchor through the dragged point. ONE_CIRCLE:
// every line meets the one circle about the dragged point.
Scene build(Shape shape, int n)
{
    Scene s;
    s.list = obj_list_new();
    s.dragged = obj_create_freepoint(s.list, 0, 0);
    FigObject* shared = shape != SPREAD
                            ? obj_create_circle2pts(s.list, s.dragged, obj_create_freepoint(s.list, 1, 0))
                            : nullptr;
    int lines = n / 2;
    for (int i = 0; i < lines; ++i) {
        double y = -0.8 + 1.6 * (i + 0.5) / lines;
        FigObject* circle = shared;
        if (!circle) {
            FigObject* anchor = obj_create_freepoint(s.list, 0, y);
            circle = obj_create_circle2pts(s.list, anchor, s.dragged);
        }
        FigObject* line = obj_create_line2pts(s.list, obj_create_freepoint(s.list, -3, y * 0.5),
                                              obj_create_freepoint(s.list, 3, y * 0.5 + 0.01));
        for (int k = 0; k < 2; ++k) {
            FigObject* p = obj_create_pointinter(s.list, circle, line, nullptr);
            if (!p)
                continue;
            s.firsts.push_back(p->parents[0]);
            s.seconds.push_back(p->parents[1]);
            s.made.push_back(p);
            ++s.points;
        }
    }
    if (shape == ONE_CIRCLE_BUILT_ON) {
        s.fixed = obj_create_freepoint(s.list, 5, 5);
        for (FigObject* p : s.made)
            obj_create_pt_mid2pts(s.list, p, s.fixed);
    }
    obj_list_recompute_all(s.list, nullptr);
    return s;
}

__attribute__((noinline)) void drag_step(const Scene& s, double* step)
{
    *step = *step > 0.05 ? 0.0 : *step + 0.001;
    Vec2 to = {*step, -*step};
    obj_set_free_point(&to, s.dragged, 0);
    obj_mark_changed(s.dragged);
    obj_list_recompute_all(s.list, nullptr);
}

__attribute__((noinline)) void solver_loop(const Scene& s)
{
    IntersectionSlot table[2];
    for (size_t i = 0; i < s.firsts.size(); ++i) {
        inters_table_init(2, table);
        benchmark::DoNotOptimize(obj_intersect_objects(s.firsts[i], s.seconds[i], 1, 2, table));
        if (s.fixed) {
            // The midpoint's formula, as the figure's half computes it.
            Vec2 mid{(table[0].point.x + 5.0) / 2, (table[0].point.y + 5.0) / 2};
            benchmark::DoNotOptimize(mid);
        }
    }
}

void BM_DragIntersections(benchmark::State& state)
{
    Shape shape = static_cast<Shape>(state.range(0));
    int n = static_cast<int>(state.range(1));
    bool walk = state.range(2) != 0;
    inters_use_partner_index(walk ? 0 : 1);
    Scene s = build(shape, n);
    double step = 0;
    HalfTotals t = run_halves(state, [] {}, [&] { drag_step(s, &step); }, [&] { solver_loop(s); });
    report_halves(state, t);
    state.counters["points"] = s.points;
    state.counters["ns_per_point"] = t.measured / static_cast<double>(state.iterations()) / s.points * 1e9;
    obj_list_free(&s.list);
    inters_use_partner_index(1);
}

BENCHMARK(BM_DragIntersections)
    ->ArgNames({"shape", "n", "walk"})
    ->Args({SPREAD, 1000, 0})
    ->Args({ONE_CIRCLE, 1000, 0})
    ->Args({ONE_CIRCLE, 10000, 0})
    ->Args({ONE_CIRCLE_BUILT_ON, 1000, 0})
    ->Args({ONE_CIRCLE_BUILT_ON, 10000, 0})
    ->Args({ONE_CIRCLE_BUILT_ON, 1000, 1})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
