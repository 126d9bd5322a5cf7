// Figure-sized scenes, each beside a baseline measured in the same run:
//  - a drag whose dependents are a small part of a large figure, beside a
//    plain loop over those dependents (the step should not grow with the
//    figure);
//  - a teaching construction (a triangle with its sides, midpoints,
//    medians, perpendicular bisectors and circles) replicated many times,
//    one vertex of each triangle dragged, beside the same formulas in plain
//    C over an array;
//  - deleting a chain of objects that all rest on one surviving object,
//    beside freeing as many blocks in a plain loop.
// The counter "ratio" is the engine's time over the baseline's.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <malloc.h>
#include <vector>

#include "bench_drag.h"
#include "bench_halves.h"
#include "kernel/constructors.h"
#include "kernel/graph.h"
#include "kernel/kinds/circle.h"
#include "kernel/dispatch.h"
#include "kernel/kinds/circle.h"
#include "kernel/kinds/line.h"
#include "kernel/kinds/point.h"
#include "kernel/kinds/line.h"
#include "kernel/kinds/point.h"
#include "kernel/object_list.h"

namespace {

// ---- Sparse drag ----------------------------------------------------------------

constexpr int DRAG_DEPENDENTS = 170;

// Unrelated objects: free points, each pair joined by its midpoint.
void add_unrelated(ObjectList* list, int count, double shift)
{
    for (int i = 0; i + 3 <= count; i += 3) {
        FigObject* a = obj_create_freepoint(list, shift + i, 5.0);
        FigObject* b = obj_create_freepoint(list, shift + i, 6.0 + i * 0.001);
        obj_create_pt_mid2pts(list, a, b);
    }
}

struct SparseScene {
    ObjectList* list = nullptr;
    FigObject* dragged = nullptr;
    std::vector<FigObject*> dependents;
};

// The dragged point carries a chain of midpoints, each with a segment to
// the previous one, in the middle of a figure of about `total` objects.
SparseScene build_sparse(int total)
{
    SparseScene s;
    s.list = obj_list_new();
    int others = total - DRAG_DEPENDENTS - DRAG_DEPENDENTS / 2 - 1;
    add_unrelated(s.list, others / 2, 0.0);
    s.dragged = obj_create_freepoint(s.list, 0, 0);
    drag_build_chain(s.list, s.dragged, DRAG_DEPENDENTS, 0.01, &s.dependents);
    add_unrelated(s.list, others - others / 2, 1e5);
    obj_list_recompute_all(s.list, nullptr);
    return s;
}

void BM_SparseDrag(benchmark::State& state)
{
    int total = static_cast<int>(state.range(0));
    SparseScene s = build_sparse(total);
    double step = 0;
    HalfTotals t = run_halves(
        state, [] {},
        [&] { drag_step(s.list, s.dragged, &step); }, [&] { drag_plain_loop(s.dependents); });
    report_halves(state, t);
    state.counters["objects"] = s.list->count;
    obj_list_free(&s.list);
}

BENCHMARK(BM_SparseDrag)->ArgName("figure")->Arg(1000)->Arg(10000)->Arg(100000)->UseManualTime()->Unit(
    benchmark::kMicrosecond);

// ---- Teaching construction --------------------------------------------------------

struct Triangle {
    FigObject* a;
};

// One triangle with its construction; returns the vertex to drag. With
// meets, the centroid and the circumcentre are intersection points of two
// medians and of two perpendicular bisectors.
FigObject* build_triangle(ObjectList* list, double x, bool meets)
{
    FigObject* a = obj_create_freepoint(list, x, 0.0);
    FigObject* b = obj_create_freepoint(list, x + 4.0, 0.5);
    FigObject* c = obj_create_freepoint(list, x + 1.5, 3.0);
    FigObject* v[3] = {a, b, c};
    FigObject* mid[3];
    FigObject* median[3];
    FigObject* bisector[3];
    for (int i = 0; i < 3; ++i) {
        obj_create_segment(list, v[i], v[(i + 1) % 3]);
        mid[i] = obj_create_pt_mid2pts(list, v[i], v[(i + 1) % 3]);
    }
    for (int i = 0; i < 3; ++i) {
        median[i] = obj_create_segment(list, v[(i + 2) % 3], mid[i]);
        bisector[i] = obj_create_ln_perpbis_2p(list, v[i], v[(i + 1) % 3]);
        obj_create_circle2pts(list, mid[i], v[i]);
    }
    obj_create_circle3pts(list, a, b, c);
    if (meets) {
        obj_list_recompute_all(list, nullptr);
        obj_create_pointinter(list, median[0], median[1], nullptr);
        obj_create_pointinter(list, bisector[0], bisector[1], nullptr);
    }
    return a;
}

// The same construction as plain records.
struct V2 {
    double x, y;
};
struct PlainTriangle {
    V2 v[3];
    V2 side[3][2];
    V2 mid[3];
    V2 median[3][2];
    V2 bisector[3][2];
    V2 centre[3];
    double radius[3];
    V2 circum;
    double circum_radius;
    int circum_defined;
    V2 centroid_meet, circum_meet;
};

// Where the lines through p0, p1 and q0, q1 meet (the intersection points'
// formula); false when they are parallel.
inline bool plain_meet(const V2& p0, const V2& p1, const V2& q0, const V2& q1, V2* out)
{
    double ux = p1.x - p0.x, uy = p1.y - p0.y, vx = q1.x - q0.x, vy = q1.y - q0.y;
    double d = ux * vy - uy * vx;
    if (d == 0.0)
        return false;
    double t = ((q0.x - p0.x) * vy - (q0.y - p0.y) * vx) / d;
    *out = V2{p0.x + t * ux, p0.y + t * uy};
    return true;
}

__attribute__((noinline)) void plain_triangles(std::vector<PlainTriangle>& all, bool meets)
{
    for (PlainTriangle& t : all) {
        for (int i = 0; i < 3; ++i) {
            const V2& p = t.v[i];
            const V2& q = t.v[(i + 1) % 3];
            t.side[i][0] = p;
            t.side[i][1] = q;
            t.mid[i] = V2{(p.x + q.x) / 2, (p.y + q.y) / 2};
            t.bisector[i][0] = t.mid[i];
            t.bisector[i][1] = V2{t.mid[i].x - (q.y - p.y), t.mid[i].y + (q.x - p.x)};
        }
        for (int i = 0; i < 3; ++i) {
            t.median[i][0] = t.v[(i + 2) % 3];
            t.median[i][1] = t.mid[i];
            t.centre[i] = t.mid[i];
            t.radius[i] = std::hypot(t.v[i].x - t.mid[i].x, t.v[i].y - t.mid[i].y);
        }
        const V2 &a = t.v[0], &b = t.v[1], &c = t.v[2];
        double d = 2 * (a.x * (b.y - c.y) + b.x * (c.y - a.y) + c.x * (a.y - b.y));
        t.circum_defined = d != 0.0;
        if (t.circum_defined) {
            double a2 = a.x * a.x + a.y * a.y, b2 = b.x * b.x + b.y * b.y, c2 = c.x * c.x + c.y * c.y;
            t.circum = V2{(a2 * (b.y - c.y) + b2 * (c.y - a.y) + c2 * (a.y - b.y)) / d,
                          (a2 * (c.x - b.x) + b2 * (a.x - c.x) + c2 * (b.x - a.x)) / d};
            t.circum_radius = std::hypot(a.x - t.circum.x, a.y - t.circum.y);
        }
        if (meets) {
            plain_meet(t.median[0][0], t.median[0][1], t.median[1][0], t.median[1][1], &t.centroid_meet);
            plain_meet(t.bisector[0][0], t.bisector[0][1], t.bisector[1][0], t.bisector[1][1], &t.circum_meet);
        }
    }
}

// The heap's bytes in use (for the bytes each object takes).
size_t heap_in_use()
{
    return mallinfo2().uordblks;
}

void BM_TeachingConstruction(benchmark::State& state)
{
    int replicas = static_cast<int>(state.range(0));
    bool meets = state.range(1) != 0;
    std::vector<PlainTriangle> plain(replicas);
    std::vector<FigObject*> dragged;
    dragged.reserve(replicas);
    size_t heap_before = heap_in_use();
    ObjectList* list = obj_list_new();
    for (int r = 0; r < replicas; ++r) {
        dragged.push_back(build_triangle(list, r * 10.0, meets));
        plain[r].v[0] = V2{r * 10.0, 0.0};
        plain[r].v[1] = V2{r * 10.0 + 4.0, 0.5};
        plain[r].v[2] = V2{r * 10.0 + 1.5, 3.0};
    }
    obj_list_recompute_all(list, nullptr);
    // The plain records were made before: only the figure's bytes count.
    double bytes_per_object = double(heap_in_use() - heap_before) / list->count;
    double step = 0;
    HalfTotals t = run_halves(
        state, [&] { step += 0.001; },
        [&] {
            for (int r = 0; r < replicas; ++r) {
                Vec2 to = {r * 10.0 + step, -step};
                obj_set_free_point(&to, dragged[r], 0);
                obj_mark_changed(dragged[r]);
            }
            obj_list_recompute_all(list, nullptr);
        },
        [&] {
            for (int r = 0; r < replicas; ++r)
                plain[r].v[0] = V2{r * 10.0 + step, -step};
            plain_triangles(plain, meets);
        });
    report_halves(state, t);
    state.counters["objects"] = list->count;
    state.counters["bytes_per_object"] = bytes_per_object;
    obj_list_free(&list);
}

// 5,300 replicas make about 100,000 objects.
BENCHMARK(BM_TeachingConstruction)
    ->ArgNames({"replicas", "meets"})
    ->ArgsProduct({{10, 100, 1000, 5300}, {0, 1}})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// ---- Deleting a chain on a shared parent -------------------------------------------

// Deleting the root of the chain; freeing the whole list; freeing a list
// whose free points come first, each carrying one midpoint with the shared
// point (a separate cascade per point, all touching the shared one).
enum DeleteMode { DELETE_ROOT, FREE_LIST, FREE_LIST_OF_FANS };

void BM_DeleteSharedParentChain(benchmark::State& state)
{
    DeleteMode mode = static_cast<DeleteMode>(state.range(0));
    int n = static_cast<int>(state.range(1));
    ObjectList* list = nullptr;
    FigObject* root = nullptr;
    std::vector<void*> blocks(n);
    size_t block_size = obj_record_size(sizeof(BuiltPointData), KIND_BUILT_POINT);
    HalfTotals t = run_halves(
        state,
        [&] {
            list = obj_list_new();
            if (mode == FREE_LIST_OF_FANS) {
                std::vector<FigObject*> points;
                for (int i = 0; i < n / 2; ++i)
                    points.push_back(obj_create_freepoint(list, i, 1));
                FigObject* shared = obj_create_freepoint(list, 0, 0);
                for (FigObject* p : points)
                    obj_create_pt_mid2pts(list, p, shared);
            } else {
                FigObject* shared = obj_create_freepoint(list, 0, 0);
                root = obj_create_freepoint(list, 1, 1);
                FigObject* previous = root;
                for (int i = 1; i < n; ++i)
                    previous = obj_create_pt_mid2pts(list, previous, shared);
            }
            for (void*& b : blocks)
                b = std::malloc(block_size);
        },
        [&] {
            if (mode == DELETE_ROOT)
                obj_delete(list, &root, nullptr, nullptr);
            else
                obj_list_free(&list);
        },
        [&] {
            for (void* b : blocks)
                std::free(b);
        });
    obj_list_free(&list);
    report_halves(state, t);
}

BENCHMARK(BM_DeleteSharedParentChain)
    ->ArgNames({"mode", "n"})
    ->ArgsProduct({{DELETE_ROOT, FREE_LIST, FREE_LIST_OF_FANS}, {10000, 100000}})
    ->Iterations(4)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
