// Dragging a tangram piece among 200 others through the document's pointer
// entry points.
//
// BM_PieceDragStep: each step moves the pointer by one pixel through
// doc_pointer_move with the button held (the piece drag looks for snaps on
// every other piece: vertex to vertex, then point to edge both ways), then
// brings the figure up to date as a repaint would. The baseline is a plain
// loop over the same pieces computing the same vertex and edge distances
// from the piece's translated outline, then setting the piece's three
// corners with the kernel alone and recomputing.
//
// The counter "ratio" is the measured half's time over the baseline's.

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "bench_halves.h"
#include "document/doc_lifecycle.h"
#include "document/doc_pointer.h"
#include "document/doc_record.h"
#include "document/page_layers.h"
#include "kernel/constructors.h"
#include "kernel/figure.h"
#include "kernel/figure_state.h"
#include "kernel/kinds/point.h"
#include "kernel/object.h"
#include "kernel/object_kinds.h"
#include "kernel/object_list.h"
#include "kernel/polygon_constructors.h"
#include "kernel/screen.h"
#include "kernel/setters.h"

namespace {

struct Triangle {
    Vec2 v[3];
};

struct Scene {
    DocRecord* doc = nullptr;
    FigObject* corners[3] = {};
    Triangle start{};
    std::vector<Triangle> others;
};

FigObject* add_triangle(ObjectList* list, const Triangle& t, FigObject** corners)
{
    for (int i = 0; i < 3; ++i)
        corners[i] = obj_create_freepoint(list, t.v[i].x, t.v[i].y);
    FigObject* piece = obj_create_polygon(list, 3, corners);
    piece->state |= STATE_TANGRAM;
    return piece;
}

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
    s.start = Triangle{{{-0.3, -0.3}, {0.5, -0.3}, {-0.3, 0.5}}};
    add_triangle(list, s.start, s.corners);
    for (int k = 0; k < n; ++k) {
        const double x = -10.0 + (k % 20), y = 2.0 + 0.8 * (k / 20);
        Triangle t{{{x, y}, {x + 0.6, y}, {x, y + 0.6}}};
        FigObject* unused[3];
        add_triangle(list, t, unused);
        s.others.push_back(t);
    }
    for (FigObject* obj = list->first; obj; obj = obj->next) {
        obj_add_layer(obj, doc_current_layer(s.doc));
        fig_register_object(obj, fig);
    }
    obj_list_recompute_all(list, nullptr);
    return s;
}

double distance(Vec2 a, Vec2 b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

Vec2 project(Vec2 p, Vec2 a, Vec2 b)
{
    const double dx = b.x - a.x, dy = b.y - a.y;
    double u = ((p.x - a.x) * dx + (p.y - a.y) * dy) / (dx * dx + dy * dy);
    u = std::fmin(std::fmax(u, 0.0), 1.0);
    return Vec2{a.x + u * dx, a.y + u * dy};
}

// The nearest match over every other piece, as the drag measures it.
double nearest_match(const Scene& s, Vec2 t)
{
    Vec2 ends[6];
    for (int i = 0; i < 3; ++i) {
        ends[2 * i] = Vec2{s.start.v[i].x + t.x, s.start.v[i].y + t.y};
        ends[2 * i + 1] = Vec2{s.start.v[(i + 1) % 3].x + t.x, s.start.v[(i + 1) % 3].y + t.y};
    }
    double best = HUGE_VAL;
    for (const Triangle& o : s.others) {
        double near = HUGE_VAL;
        for (const Vec2& p : ends)
            for (const Vec2& v : o.v)
                near = std::fmin(near, distance(p, v));
        if (near > 0.25) {
            for (const Vec2& p : ends)
                for (int k = 0; k < 3; ++k)
                    near = std::fmin(near, distance(p, project(p, o.v[k], o.v[(k + 1) % 3])));
            for (const Vec2& v : o.v)
                for (int e = 0; e < 6; e += 2)
                    near = std::fmin(near, distance(v, project(v, ends[e], ends[e + 1])));
        }
        best = std::fmin(best, near);
    }
    return best;
}

void BM_PieceDragStep(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    Scene s = build(n);
    Figure* fig = s.doc->figure;
    ObjectList* list = fig->objects;
    Vec2 press_at{};
    fig_world_point_to_screen(-0.03, -0.03, fig, &press_at);
    const int32_t px = static_cast<int32_t>(std::lround(press_at.x));
    const int32_t py = static_cast<int32_t>(std::lround(press_at.y));
    Vec2 press_world{};
    fig_screen_point_to_world(px, py, fig, &press_world);
    // The press and the move past the threshold happen before the timing.
    doc_pointer_press(s.doc, 1, 0, px, py);
    doc_pointer_move(s.doc, 1, 0, px + 10, py);
    obj_list_recompute_all(list, nullptr);
    int32_t x = px + 10;
    int32_t direction = 1;
    Vec2 t{};
    HalfTotals totals = run_halves(
        state,
        [&] {
            if (x >= px + 40 || x <= px - 40)
                direction = -direction;
            x += direction;
            Vec2 w{};
            fig_screen_point_to_world(x, py, fig, &w);
            t = Vec2{w.x - press_world.x, w.y - press_world.y};
        },
        [&] {
            doc_pointer_move(s.doc, 1, 0, x, py);
            obj_list_recompute_all(list, nullptr);
        },
        [&] {
            benchmark::DoNotOptimize(nearest_match(s, t));
            // A hair beside the drag's own target, so that neither half
            // finds the corners already in place.
            for (int i = 0; i < 3; ++i) {
                const Vec2 at{s.start.v[i].x + t.x + 1e-6, s.start.v[i].y + t.y};
                obj_move_point(s.corners[i], &at, 0);
            }
            obj_list_recompute_all(list, nullptr);
        });
    report_halves(state, totals);
    doc_pointer_move(s.doc, 1, 0, x + direction, py);
    fig_screen_point_to_world(x + direction, py, fig, &t);
    t = Vec2{t.x - press_world.x, t.y - press_world.y};
    Vec2 corner{};
    obj_get_point(s.corners[1], &corner);
    if (std::fabs(corner.x - (s.start.v[1].x + t.x)) > 1e-9)
        state.SkipWithError("the piece did not follow the pointer");
    doc_pointer_release(s.doc, 1, 0, x, py);
    doc_delete(s.doc);
}

BENCHMARK(BM_PieceDragStep)->ArgNames({"n"})->Arg(200)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
