// The object commands and the tick that advances what they start, each
// beside the same work done directly: a tick of 1,000 gliding points and
// 100 timers beside moving the points with obj_move_point, and hiding or
// showing 1,000 objects of a 10,000-object figure by a script's ids beside
// 1,000 direct calls. The counter "ratio" is measured over baseline (goals:
// within 2 and within 3).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench_halves.h"
#include "document/action_commands.h"
#include "document/script_timers.h"
#include "kernel/constructors.h"
#include "kernel/figure.h"
#include "kernel/figure_state.h"
#include "kernel/kinds/point.h"
#include "kernel/number_constructors.h"
#include "kernel/object.h"
#include "kernel/object_list.h"
#include "kernel/setters.h"
#include "objects/script_animations.h"

namespace {

struct FigureHolder {
    Figure* fig = fig_new();
    ~FigureHolder() { fig_free(&fig); }
};

void BM_TickOfGlidingPointsAndTimers(benchmark::State& state)
{
    FigureHolder h;
    Figure* fig = h.fig;
    fig->timer_mode = 1;
    // The baseline moves points of its own: moving the gliding ones between
    // ticks would turn each glide aside, which no tick meets while nothing
    // else moves them.
    std::vector<FigObject*> points;
    for (int i = 0; i < 1000; ++i) {
        FigObject* p = obj_create_freepoint(fig->objects, 0, i);
        fig_register_object(p, fig);
        FigObject* q = obj_create_freepoint(fig->objects, 0, i);
        fig_register_object(q, fig);
        points.push_back(q);
        AnimationEntry glide{};
        glide.kind = ANIM_MOVE;
        glide.object = p;
        glide.speed = 1e-3;  // never arrives during the run
        glide.target = {1e9, double(i)};
        act_start_animation(fig, &glide);
    }
    for (int i = 0; i < 100; ++i) {
        FigObject* t = obj_create_freesymbolicnumber(fig->objects, "timer");
        fig_register_object(t, fig);
        timer_register(t, fig);
    }
    double now = 0;
    anim_tick(fig, nullptr, now);
    timers_tick(fig, now);
    double x = 0;
    HalfTotals totals = run_halves(
        state, [] {},
        [&] {
            now += 16;
            anim_tick(fig, nullptr, now);
            timers_tick(fig, now);
        },
        [&] {
            x += 1e-6;
            for (int i = 0; i < 1000; ++i) {
                const Vec2 at = {x, double(i)};
                obj_move_point(points[size_t(i)], &at, 0);
            }
        });
    report_halves(state, totals);
}
BENCHMARK(BM_TickOfGlidingPointsAndTimers)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_HideObjectsByIds(benchmark::State& state)
{
    FigureHolder h;
    Figure* fig = h.fig;
    // The script's objects and, apart from them, the baseline's.
    std::vector<FigObject*> direct;
    std::string ids;
    for (int i = 0; i < 10000; ++i) {
        FigObject* p = obj_create_freepoint(fig->objects, i, 0);
        fig_register_object(p, fig);
        obj_assign_id(fig->objects, p);
        if (i % 10 == 0)
            ids += (ids.empty() ? "$" : ",$") + std::to_string(p->id);
        else if (i % 10 == 5)
            direct.push_back(p);
    }
    int handled = 0;
    int direction = 1;
    HalfTotals totals = run_halves(
        state, [&] { direction = !direction; },
        [&] {
            act_execute_command(ids.c_str(), direction ? "hide_objects" : "show_objects", fig, "onClick", &handled);
        },
        [&] {
            for (FigObject* p : direct)
                fig_set_object_masked(fig, p, direction);
        });
    report_halves(state, totals);
}
BENCHMARK(BM_HideObjectsByIds)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
