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
#include <cstring>
#include <malloc.h>
#include <vector>

#include "bench_drag.h"
#include "bench_halves.h"
#include "kernel/constructors.h"
#include "kernel/dispatch.h"
#include "kernel/graph.h"
#include "kernel/kinds/circle.h"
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
// The objects of one triangle that a step brings up to date, for the check
// of the same-arithmetic baseline.
struct TriangleObjects {
    FigObject* side[3];
    FigObject* mid[3];
    FigObject* median[3];
    FigObject* bisector[3];
    FigObject* circle[3];
    FigObject* circum;
    FigObject* centroid_meet;
    FigObject* circum_meet;
};

FigObject* build_triangle(ObjectList* list, double x, bool meets, TriangleObjects* objects)
{
    FigObject* a = obj_create_freepoint(list, x, 0.0);
    FigObject* b = obj_create_freepoint(list, x + 4.0, 0.5);
    FigObject* c = obj_create_freepoint(list, x + 1.5, 3.0);
    FigObject* v[3] = {a, b, c};
    FigObject* mid[3];
    FigObject* median[3];
    FigObject* bisector[3];
    *objects = TriangleObjects{};
    for (int i = 0; i < 3; ++i) {
        objects->side[i] = obj_create_segment(list, v[i], v[(i + 1) % 3]);
        mid[i] = obj_create_pt_mid2pts(list, v[i], v[(i + 1) % 3]);
    }
    for (int i = 0; i < 3; ++i) {
        median[i] = obj_create_segment(list, v[(i + 2) % 3], mid[i]);
        bisector[i] = obj_create_ln_perpbis_2p(list, v[i], v[(i + 1) % 3]);
        objects->circle[i] = obj_create_circle2pts(list, mid[i], v[i]);
        objects->mid[i] = mid[i];
        objects->median[i] = median[i];
        objects->bisector[i] = bisector[i];
    }
    objects->circum = obj_create_circle3pts(list, a, b, c);
    if (meets) {
        obj_list_recompute_all(list, nullptr);
        objects->centroid_meet = obj_create_pointinter(list, median[0], median[1], nullptr);
        objects->circum_meet = obj_create_pointinter(list, bisector[0], bisector[1], nullptr);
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

// ---- The same construction with the engine's own arithmetic ----
//
// The plain loop above uses the textbook formulas; the engine's results
// differ in their last bits (a bisector's unit normal, the midpoint as
// a + (b - a) / 2, the circumcentre as the meet of two bisectors, the
// circles' reference directions, the extent of the bisector that carries
// the circumcentre). This loop does the engine's arithmetic as plain C over
// the same inputs, so that the ratio beside it compares like with like; a
// check outside the timed part finds its results equal to the engine's bit
// for bit.

struct SameLine {
    V2 p0, p1;
};
struct SameTriangle {
    V2 v[3];
    SameLine side[3];
    V2 mid[3];
    SameLine median[3];
    SameLine bisector[3];
    V2 centre[3];
    double radius[3];
    V2 direction[3];
    V2 circum;
    double circum_radius;
    V2 circum_direction;
    int circum_defined;
    V2 centroid_meet, circum_meet;
    int centroid_found, circum_found;
    // The extent of the first bisector, which the engine brings up to date
    // in the step (the circumcentre lies on it and it moves with A); the
    // minimums are the engine's, read once.
    double min_start, min_end;
    double start_length, end_length;
};

inline V2 v_sub(const V2& a, const V2& b)
{
    return V2{a.x - b.x, a.y - b.y};
}
inline double v_cross(const V2& a, const V2& b)
{
    return a.x * b.y - a.y * b.x;
}

// The meet of two straight objects as the engine finds it: the parameter
// along the first (snapped and bounded for a segment), the second's
// parameter only checked for a segment, the point from the first's ends.
inline bool same_meet(const SameLine& p, bool p_segment, const SameLine& q, bool q_segment, V2* out)
{
    const double epsilon = 1e-8, upper_snap = 1.00000001;
    V2 d1 = v_sub(p.p1, p.p0), d2 = v_sub(q.p1, q.p0);
    if ((d1.x == 0.0 && d1.y == 0.0) || (d2.x == 0.0 && d2.y == 0.0))
        return false;
    double c = v_cross(d1, d2);
    if (!(std::fabs(c) > epsilon))
        return false;
    V2 w = v_sub(q.p0, p.p0);
    double t = v_cross(w, d2) / c;
    if (p_segment) {
        if (t > -epsilon && t < 0.0)
            t = 0.0;
        if (t > 1.0 && t < upper_snap)
            t = 1.0;
        if (!(t >= 0.0 && t <= 1.0))
            return false;
    } else if (t != t) {
        return false;
    }
    if (q_segment) {
        double u = v_cross(w, d1) / c;
        if (u > -epsilon && u < 0.0)
            u = 0.0;
        if (u > 1.0 && u < upper_snap)
            u = 1.0;
        if (!(u >= 0.0 && u <= 1.0))
            return false;
    }
    if (t == 0.0)
        *out = p.p0;
    else if (t == 1.0)
        *out = p.p1;
    else
        *out = V2{p.p0.x + t * (p.p1.x - p.p0.x), p.p0.y + t * (p.p1.y - p.p0.y)};
    return true;
}

// The two points of the line perpendicular to AB through its middle, at
// a unit distance (the circle through three points meets two of them).
inline SameLine same_bisector_points(const V2& a, const V2& b)
{
    V2 d = v_sub(b, a);
    double l = std::sqrt(d.x * d.x + d.y * d.y);
    V2 m{(a.x + b.x) / 2.0, (a.y + b.y) / 2.0};
    return SameLine{m, V2{m.x - d.y / l, m.y + d.x / l}};
}

__attribute__((noinline)) void same_arithmetic_triangles(std::vector<SameTriangle>& all, bool meets)
{
    for (SameTriangle& t : all) {
        for (int i = 0; i < 3; ++i) {
            const V2& p = t.v[i];
            const V2& q = t.v[(i + 1) % 3];
            V2 d = v_sub(q, p);
            t.side[i] = SameLine{p, q};
            t.mid[i] = V2{p.x + d.x * 0.5, p.y + d.y * 0.5};
            // The bisector: the unit direction turned a quarter turn, from
            // the middle as a + (b - a) * 0.5.
            double n = std::sqrt(d.x * d.x + d.y * d.y);
            V2 unit{d.x * (1.0 / n), d.y * (1.0 / n)};
            V2 from{p.x + d.x * 0.5, p.y + d.y * 0.5};
            t.bisector[i] = SameLine{from, V2{from.x + -unit.y, from.y + unit.x}};
        }
        for (int i = 0; i < 3; ++i) {
            t.median[i] = SameLine{t.v[(i + 2) % 3], t.mid[i]};
            V2 to = v_sub(t.v[i], t.mid[i]);
            t.centre[i] = t.mid[i];
            t.radius[i] = std::sqrt(to.x * to.x + to.y * to.y);
            t.direction[i] = to;
        }
        const V2 &a = t.v[0], &b = t.v[1], &c = t.v[2];
        SameLine m1 = same_bisector_points(a, b), m2 = same_bisector_points(a, c);
        t.circum_defined = same_meet(m1, false, m2, false, &t.circum);
        if (t.circum_defined) {
            t.circum_direction = v_sub(a, t.circum);
            t.circum_radius = std::sqrt(t.circum_direction.x * t.circum_direction.x +
                                        t.circum_direction.y * t.circum_direction.y);
        }
        if (!meets)
            continue;
        t.centroid_found = same_meet(t.median[0], true, t.median[1], true, &t.centroid_meet);
        t.circum_found = same_meet(t.bisector[0], false, t.bisector[1], false, &t.circum_meet);
        // The first bisector's extent covers the circumcentre on it.
        const SameLine& l = t.bisector[0];
        V2 d = v_sub(l.p1, l.p0);
        double lowest = 0.0, highest = 0.0;
        if (t.circum_found) {
            double along = ((t.circum_meet.x - l.p0.x) * d.x + (t.circum_meet.y - l.p0.y) * d.y) / (d.x * d.x + d.y * d.y);
            if (std::isfinite(along)) {
                lowest = std::fmin(lowest, along);
                highest = std::fmax(highest, along);
            }
        }
        double unit = std::sqrt(d.x * d.x + d.y * d.y);
        double before = lowest < 0.0 ? -lowest * unit : 0.0;
        double beyond = highest > 0.0 ? highest * unit : 0.0;
        t.start_length = std::fmax(t.min_start, before + 0.5);
        t.end_length = std::fmax(t.min_end, beyond + 0.5);
    }
}

bool same_bits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}
bool same_bits(const V2& a, const Vec2* b)
{
    return b && same_bits(a.x, b->x) && same_bits(a.y, b->y);
}
bool same_line(const SameLine& a, FigObject* line)
{
    const LineData* d = obj_line_geometry(line);
    return d && same_bits(a.p0, &d->p0) && same_bits(a.p1, &d->p1);
}
bool same_circle(const V2& centre, double radius, const V2& direction, FigObject* circle)
{
    const CircleData* c = obj_circle_data(circle);
    return c && same_bits(centre, &c->center) && same_bits(radius, c->radius) && c->ref_pending &&
           same_bits(direction, &c->ref_direction);
}

// Whether the engine's objects hold exactly what the same-arithmetic loop
// computed.
bool same_results(const SameTriangle& t, const TriangleObjects& o, bool meets)
{
    for (int i = 0; i < 3; ++i) {
        if (!same_line(t.side[i], o.side[i]) || !same_bits(t.mid[i], obj_point_coords(o.mid[i])) ||
            !same_line(t.median[i], o.median[i]) || !same_line(t.bisector[i], o.bisector[i]) ||
            !same_circle(t.centre[i], t.radius[i], t.direction[i], o.circle[i]))
            return false;
    }
    if (!t.circum_defined || !same_circle(t.circum, t.circum_radius, t.circum_direction, o.circum))
        return false;
    if (!meets)
        return true;
    const LineData* first = obj_line_geometry(o.bisector[0]);
    return t.centroid_found && t.circum_found && same_bits(t.centroid_meet, obj_point_coords(o.centroid_meet)) &&
           same_bits(t.circum_meet, obj_point_coords(o.circum_meet)) && first && first->extent.valid &&
           same_bits(t.start_length, first->extent.start_length) && same_bits(t.end_length, first->extent.end_length);
}

// Three parts of a step timed on their own, the one that runs first
// turning each iteration: the engine (reported as the iteration's time),
// the plain loop and the same-arithmetic loop.
struct ThirdTotals {
    HalfTotals halves;
    double same = 0.0;  // seconds
};

template <class Prepare, class Measured, class Baseline, class Same>
ThirdTotals run_thirds(benchmark::State& state, Prepare prepare, Measured measured, Baseline baseline, Same same)
{
    ThirdTotals totals;
    int first = 0;
    for (auto _ : state) {
        prepare();
        double m = 0.0, b = 0.0, s = 0.0;
        for (int k = 0; k < 3; ++k) {
            switch ((first + k) % 3) {
            case 0: m = half_seconds(measured); break;
            case 1: b = half_seconds(baseline); break;
            default: s = half_seconds(same); break;
            }
        }
        first = (first + 1) % 3;
        state.SetIterationTime(m);
        totals.halves.measured += m;
        totals.halves.baseline += b;
        totals.same += s;
    }
    return totals;
}

// The heap's bytes in use (for the bytes each object takes), the blocks
// it maps on their own (a large figure's chunks among them) included.
size_t heap_in_use()
{
    struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

void BM_TeachingConstruction(benchmark::State& state)
{
    int replicas = static_cast<int>(state.range(0));
    bool meets = state.range(1) != 0;
    std::vector<PlainTriangle> plain(replicas);
    std::vector<SameTriangle> same(replicas);
    std::vector<FigObject*> dragged;
    std::vector<TriangleObjects> objects(replicas);
    dragged.reserve(replicas);
    size_t heap_before = heap_in_use();
    ObjectList* list = obj_list_new();
    for (int r = 0; r < replicas; ++r) {
        dragged.push_back(build_triangle(list, r * 10.0, meets, &objects[r]));
        plain[r].v[0] = V2{r * 10.0, 0.0};
        plain[r].v[1] = V2{r * 10.0 + 4.0, 0.5};
        plain[r].v[2] = V2{r * 10.0 + 1.5, 3.0};
    }
    obj_list_recompute_all(list, nullptr);
    // The plain records were made before: only the figure's bytes count.
    double bytes_per_object = double(heap_in_use() - heap_before) / list->count;
    for (int r = 0; r < replicas; ++r) {
        for (int i = 0; i < 3; ++i)
            same[r].v[i] = plain[r].v[i];
        const LineData* first = obj_line_geometry(objects[r].bisector[0]);
        same[r].min_start = first->extent.min_start;
        same[r].min_end = first->extent.min_end;
    }
    double step = 0;
    auto engine_step = [&] {
        for (int r = 0; r < replicas; ++r) {
            Vec2 to = {r * 10.0 + step, -step};
            obj_set_free_point(&to, dragged[r], 0);
            obj_mark_changed(dragged[r]);
        }
        obj_list_recompute_all(list, nullptr);
    };
    auto same_step = [&] {
        for (int r = 0; r < replicas; ++r)
            same[r].v[0] = V2{r * 10.0 + step, -step};
        same_arithmetic_triangles(same, meets);
    };
    ThirdTotals t = run_thirds(
        state, [&] { step += 0.001; }, engine_step,
        [&] {
            for (int r = 0; r < replicas; ++r)
                plain[r].v[0] = V2{r * 10.0 + step, -step};
            plain_triangles(plain, meets);
        },
        same_step);
    report_halves(state, t.halves);
    double steps = static_cast<double>(state.iterations());
    if (steps > 0) {
        state.counters["same_us_per_step"] = t.same / steps * 1e6;
        state.counters["ratio_same"] = t.same > 0 ? t.halves.measured / t.same : 0;
    }
    // One more step of both, outside the timing, compared bit for bit.
    step += 0.001;
    engine_step();
    same_step();
    bool equal = true;
    for (int r = 0; r < replicas && equal; ++r)
        equal = same_results(same[r], objects[r], meets);
    if (!equal)
        state.SkipWithError("the same-arithmetic loop differs from the engine");
    state.counters["objects"] = list->count;
    state.counters["bytes_per_object"] = bytes_per_object;
    // What a step walks over: the ratio holds while this stays well inside
    // the processor's last cache level and grows once it does not (the
    // plain loop's records are a fifth as large).
    state.counters["figure_mb"] = bytes_per_object * list->count / (1024.0 * 1024.0);
    obj_list_free(&list);
}

// 5,300 replicas make about 100,000 objects; 300 about 6,000, whose
// figure still fits the caches of most machines where 1,000's may not.
BENCHMARK(BM_TeachingConstruction)
    ->ArgNames({"replicas", "meets"})
    ->ArgsProduct({{10, 100, 300, 1000, 5300}, {0, 1}})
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
