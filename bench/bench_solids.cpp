// Solids: a point pick in a tilted view over 1,000 solids beside a plain
// loop of the per-kind ray tests on the same objects, and a drag step of
// one base vertex under a prism and a pyramid beside the step of the
// polygon alone.

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "bench_halves.h"
#include "kernel/constructors.h"
#include "kernel/dispatch.h"
#include "kernel/figure.h"
#include "kernel/figure_pick.h"
#include "kernel/figure_layers.h"
#include "kernel/figure_settings.h"
#include "kernel/figure_state.h"
#include "kernel/graph.h"
#include "kernel/kinds/point.h"
#include "kernel/kinds/prism.h"
#include "kernel/kinds/roundsolid.h"
#include "kernel/number_constructors.h"
#include "kernel/object_list.h"
#include "kernel/polygon_constructors.h"
#include "kernel/setters.h"
#include "kernel/util.h"

namespace {

constexpr int kSolids = 1000;

// The view values of a page tilted to 60°.
int tilted_view(Figure*, double* out2)
{
    out2[0] = 20.0;
    out2[1] = 60.0;
    return 1;
}

struct PickScene {
    Figure* fig = fig_new();
    std::vector<FigObject*> solids;

    PickScene()
    {
        fig->zoom = 1.0;
        fig->px_per_unit_x = fig->px_per_unit_y = 37.8;
        fig_set_layer_flags(1, fig, LAYER_ACTIVE | LAYER_DRAWABLE | LAYER_PICKABLE);
        fig->view_3d = 1;
        fig->document_hooks.view_params = tilted_view;
        ObjectList* list = fig->objects;
        for (int i = 0; i < kSolids; ++i) {
            const double x = (i % 40) * 3.0 - 60.0, y = (i / 40) * 3.0 - 36.0;
            FigObject* centre = obj_create_freepoint(list, x, y);
            FigObject* size = obj_create_freenumber(list, 1.0 + (i % 3));
            FigObject* solid = nullptr;
            if (i % 3 == 2) {
                solid = obj_create_sphere_pt_nb(list, centre, size);
            } else {
                FigObject* circle = obj_create_circle1pt(list, centre);
                obj_set_circle_radius(circle, 0, 1.0);
                solid = i % 3 ? obj_create_cone_cc_nb(list, circle, size) : obj_create_cylinder_cc_nb(list, circle, size);
            }
            solids.push_back(solid);
        }
        for (FigObject* obj = list->first; obj; obj = obj->next) {
            obj_add_layer(obj, 1);
            fig_register_object(obj, fig);
        }
        obj_list_recompute_all(list, nullptr);
        // A ray down through the middle of the field, slanting as a view
        // tilted to 60° sees it.
        fig->last_ray_near = Vec3{2.0, -20.0, 30.0};
        fig->last_ray_far = Vec3{2.0, 20.0, -40.0};
    }
    ~PickScene() { fig_free(&fig); }
};

void BM_SolidPointPick(benchmark::State& state)
{
    PickScene s;
    // Where the ray meets the ground: the pointer's position.
    const Vec3& n = s.fig->last_ray_near;
    const Vec3& f = s.fig->last_ray_far;
    const double t = n.z / (n.z - f.z);
    const Vec2 pointer{n.x + t * (f.x - n.x), n.y + t * (f.y - n.y)};
    const Vec3 along{f.x - n.x, f.y - n.y, f.z - n.z};
    int32_t picked = 0;
    FigObject* nearest = nullptr;
    HalfTotals totals = run_halves(
        state, [] {},
        [&] {
            PickQuery query{};
            query.point = &pointer;
            query.mode = PICK_OUTLINES;
            FigObject** items = nullptr;
            fig_pick_objects(s.fig, &query, &picked, &items, 0);
            nearest = picked ? items[0] : nullptr;
            mem_free(items);
        },
        [&] {
            double best = 2.0;
            for (FigObject* solid : s.solids) {
                HitPart hit{};
                double depth = 0.0;
                Vec3 point{};
                if (obj_pick_solid(&hit, &n, solid, &along, &depth, &point) && depth < best)
                    best = depth;
            }
            benchmark::DoNotOptimize(best);
        });
    report_halves(state, totals);
    state.counters["picked"] = picked;
    state.counters["solid_first"] = nearest && obj_is_3d(nearest);
}

BENCHMARK(BM_SolidPointPick)->UseManualTime()->Unit(benchmark::kMicrosecond);

// A polygon of n vertices on a circle, with a prism and a pyramid on it
// (or, for the baseline, without them).
struct DragScene {
    ObjectList* list = obj_list_new();
    FigObject* vertex = nullptr;
    FigObject* polygon = nullptr;
    FigObject* prism = nullptr;
    FigObject* pyramid = nullptr;

    DragScene(int n, bool solids)
    {
        std::vector<FigObject*> points;
        for (int i = 0; i < n; ++i) {
            const double a = 2.0 * M_PI * i / n;
            points.push_back(obj_create_freepoint(list, 5.0 * std::cos(a), 5.0 * std::sin(a)));
        }
        vertex = points[0];
        polygon = obj_create_polygon(list, n, points.data());
        if (solids) {
            FigObject* height = obj_create_freenumber(list, 2.0);
            prism = obj_create_prism_pg_nb(list, polygon, height);
            pyramid = obj_create_pyramid_pg_nb(list, polygon, height);
        }
        obj_list_recompute_all(list, nullptr);
    }
    ~DragScene() { obj_list_free(&list); }

    // One drag step: the vertex moves, and what is shown is brought up to
    // date.
    void step(double x)
    {
        const Vec2 to{x, 0.0};
        obj_move_point(vertex, &to, 0);
        obj_is_defined(polygon);
        if (prism) {
            obj_is_defined(prism);
            obj_is_defined(pyramid);
        }
    }
};

void BM_DragBaseVertex(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    DragScene with(n, true), without(n, false);
    int k = 0;
    double x = 5.0;
    HalfTotals totals = run_halves(
        state, [&] { x = 5.0 + 0.01 * (++k % 50); }, [&] { with.step(x); }, [&] { without.step(x); });
    report_halves(state, totals);
    state.counters["defined"] = with.prism->defined && with.pyramid->defined;
}

BENCHMARK(BM_DragBaseVertex)->ArgNames({"vertices"})->Arg(100)->Arg(10000)->UseManualTime()->Unit(
    benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
