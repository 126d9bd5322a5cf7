// One typed getter call beside reading the same field of the kind data
// directly: on points that are up to date, and on midpoints whose parent
// has just moved (the getter then recomputes them first). The counter
// "ratio" is the getter's time over the direct read's.

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "kernel/accessors.h"
#include "kernel/graph.h"
#include "kernel/kinds/point.h"
#include "kernel/object_list.h"
#include "kernel/setters.h"

namespace {

// Each vector of Points holds this many objects, and report() divides by it, so one iteration of
// either half counts as N reads.
constexpr int N = 1000;
using Clock = std::chrono::steady_clock;

// Any kind other than KIND_FREE_POINT gets a record sized for BuiltPointData, so only kinds whose
// data is that struct may be passed besides free points.
FigObject* new_point(ObjectList* list, int32_t kind, int32_t parent_count, FigObject* const* parents)
{
    size_t size = obj_record_size(kind == KIND_FREE_POINT ? sizeof(FreePointData) : sizeof(BuiltPointData), kind);
    return obj_new(size, list, kind, parent_count, parents);
}

// There is no destructor: whoever calls build() must hand list to obj_list_free.
struct Points {
    ObjectList* list = nullptr;
    std::vector<FigObject*> free;     // free points, each the parent of one midpoint
    std::vector<FigObject*> middles;  // midpoints of free[i] and a shared point
};

// The same index pairs a parent with its midpoint: moving free[i] affects middles[i] and no other
// midpoint. The shared point is in neither vector.
Points build()
{
    Points pts;
    pts.list = obj_list_new();
    FigObject* shared = new_point(pts.list, KIND_FREE_POINT, 0, nullptr);
    for (int i = 0; i < N; ++i) {
        FigObject* p = new_point(pts.list, KIND_FREE_POINT, 0, nullptr);
        static_cast<FreePointData*>(obj_kind_data(p))->position = Vec2{double(i), 1.0};
        FigObject* parents[2] = {p, shared};
        FigObject* m = new_point(pts.list, KIND_BUILT_POINT, 2, parents);
        static_cast<BuiltPointData*>(obj_kind_data(m))->subtype = PT_MIDDLE_2P;
        pts.free.push_back(p);
        pts.middles.push_back(m);
    }
    // Positions and subtypes were written straight into the kind data, so the midpoints still have
    // to be computed before the timing starts.
    obj_list_recompute_all(pts.list, nullptr);
    return pts;
}

// The cast is unchecked, so Data must match the kind of every object: FreePointData for free,
// BuiltPointData for middles.
template <class Data>
__attribute__((noinline)) double read_fields(const std::vector<FigObject*>& objects)
{
    double sum = 0;
    for (FigObject* obj : objects)
        sum += static_cast<Data*>(obj_kind_data(obj))->position.x;
    return sum;
}

// Same loop as read_fields, so the difference in time is the getter's. p is read only after the
// getter reports success.
__attribute__((noinline)) double read_getters(const std::vector<FigObject*>& objects)
{
    double sum = 0;
    Vec2 p;
    for (FigObject* obj : objects)
        if (obj_get_point(obj, &p))
            sum += p.x;
    return sum;
}

// Takes totals over all iterations: 0.002 s over 1,000 iterations is 1,000,000 calls, or 2 ns
// each. A field time of zero gives ratio 0 instead of a division by zero.
void report(benchmark::State& state, double getter_seconds, double field_seconds)
{
    double calls = static_cast<double>(state.iterations()) * N;
    state.counters["getter_ns"] = getter_seconds / calls * 1e9;
    state.counters["field_ns"] = field_seconds / calls * 1e9;
    state.counters["ratio"] = field_seconds > 0 ? getter_seconds / field_seconds : 0;
}

void BM_GetPointUpToDate(benchmark::State& state)
{
    Points pts = build();
    double getter_seconds = 0;
    double field_seconds = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        benchmark::DoNotOptimize(read_getters(pts.free));
        auto t1 = Clock::now();
        benchmark::DoNotOptimize(read_fields<FreePointData>(pts.free));
        auto t2 = Clock::now();
        getter_seconds += std::chrono::duration<double>(t1 - t0).count();
        field_seconds += std::chrono::duration<double>(t2 - t1).count();
    }
    report(state, getter_seconds, field_seconds);
    obj_list_free(&pts.list);
}

void BM_GetPointAfterParentMoved(benchmark::State& state)
{
    Points pts = build();
    double getter_seconds = 0;
    double field_seconds = 0;
    double step = 0;
    for (auto _ : state) {
        // A growing step gives each parent a different x from one iteration to the next. The moves
        // finish before t0, so their cost stays out of both halves.
        step += 1;
        for (FigObject* p : pts.free)
            obj_move_point_to(p, step, 1.0);
        auto t0 = Clock::now();
        benchmark::DoNotOptimize(read_getters(pts.middles));
        auto t1 = Clock::now();
        // Must come after the getters: a direct read takes the position as stored and recomputes
        // nothing, so it relies on them having updated the midpoints.
        benchmark::DoNotOptimize(read_fields<BuiltPointData>(pts.middles));
        auto t2 = Clock::now();
        getter_seconds += std::chrono::duration<double>(t1 - t0).count();
        field_seconds += std::chrono::duration<double>(t2 - t1).count();
    }
    report(state, getter_seconds, field_seconds);
    obj_list_free(&pts.list);
}

BENCHMARK(BM_GetPointUpToDate)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GetPointAfterParentMoved)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
