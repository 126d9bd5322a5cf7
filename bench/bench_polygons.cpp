// The polygon primitives beside their baselines in the same run: the inside
// test of a convex polygon, which may stop at the second crossing edge,
// against the full even-odd scan of the same polygon; and the tessellation
// of a non-convex polygon against its cached answer (what every later
// centroid or area request costs while the vertices stay).
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "bench_halves.h"
#include "kernel/geometry/geo_polygon.h"
#include "kernel/kinds/polygon.h"

namespace {

std::vector<Vec2> ring(int n, double wobble)
{
    std::vector<Vec2> v;
    for (int i = 0; i < n; ++i) {
        double a = 6.283185307179586 * i / n;
        double r = 10.0 * (1.0 + wobble * (i % 2));
        v.push_back(Vec2{r * std::cos(a), r * std::sin(a)});
    }
    return v;
}

std::vector<Vec2> probes()
{
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> coord(-12, 12);
    std::vector<Vec2> p(1024);
    for (Vec2& q : p)
        q = Vec2{coord(rng), coord(rng)};
    return p;
}

void BM_PointInConvexPolygon(benchmark::State& state)
{
    const std::vector<Vec2> poly = ring(static_cast<int>(state.range(0)), 0.0);
    const std::vector<Vec2> pts = probes();
    int sink = 0;
    auto scan = [&](int convex) {
        for (const Vec2& q : pts) {
            int inside = 0;
            geo_point_in_polygon(&q, poly.data(), static_cast<int32_t>(poly.size()), convex, &inside);
            sink += inside;
        }
    };
    HalfTotals t = run_halves(state, [] {}, [&] { scan(1); }, [&] { scan(0); });
    benchmark::DoNotOptimize(sink);
    report_halves(state, t);
}

void BM_CachedTessellation(benchmark::State& state)
{
    const std::vector<Vec2> star = ring(static_cast<int>(state.range(0)), -0.5);
    PolygonData d{};
    polygon_data_reserve(&d, static_cast<int32_t>(star.size()));
    for (size_t i = 0; i < star.size(); ++i)
        d.vertices[i] = star[i];
    int sink = 0;
    HalfTotals t = run_halves(
        state, [] {}, [&] { sink += obj_polygon_tessellate(&d); },
        [&] {
            d.tessellated = 0;
            sink += obj_polygon_tessellate(&d);
        });
    benchmark::DoNotOptimize(sink);
    report_halves(state, t);
    polygon_data_free(&d);
}

}  // namespace

BENCHMARK(BM_PointInConvexPolygon)->Arg(8)->Arg(64)->UseManualTime();
BENCHMARK(BM_CachedTessellation)->Arg(16)->Arg(128)->Iterations(2000)->UseManualTime();

BENCHMARK_MAIN();
