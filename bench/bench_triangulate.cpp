// Tessellating a random star-shaped simple polygon with the constrained
// Delaunay triangulation (start rectangle, forced sides, even-odd
// classification, triangle walk) beside a plain ear clipping of the same
// polygon in the same run. Counters: microseconds per vertex of each, and
// "ratio" = triangulation time over ear-clipping time.
//
// Ear clipping is quadratic, so at 100,000 vertices the baseline is instead
// the triangulation of 100 polygons of 1,000 vertices (the same number of
// vertices): its ratio is how much the cost per vertex grows from 1,000 to
// 100,000 vertices, once with fresh memory and once with a warm heap.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "bench_halves.h"
#include "kernel/geometry/geo_triangulate.h"
#include "kernel/random15.h"

namespace {

using Polygon = std::vector<Vec2>;

double uniform(double lo, double hi) { return lo + (hi - lo) * random15_next() / 32767.0; }

// Sorted random angles, random radii between 50 and 100: star-shaped about
// the origin and simple, its vertices well apart at the triangulation's
// coincidence tolerance of 0.00001 even at 100,000 vertices. Angles repeat at 32768 draws, so finer angles come
// from two draws.
Polygon star_polygon(int n, uint32_t seed)
{
    random15_seed(seed);
    std::vector<double> angles;
    for (int i = 0; i < n; ++i)
        angles.push_back(6.283185307179586 * (random15_next() * 32768.0 + random15_next()) /
                         (32768.0 * 32768.0));
    std::sort(angles.begin(), angles.end());
    angles.erase(std::unique(angles.begin(), angles.end()), angles.end());
    Polygon p;
    for (double a : angles) {
        double r = uniform(50.0, 100.0);
        p.push_back({r * std::cos(a), r * std::sin(a)});
    }
    return p;
}

int count_triangle(const TriTriangleRecord*, void* user)
{
    ++*static_cast<int*>(user);
    return 1;
}

// The number of triangles of the polygon's tessellation; -1 on failure.
int tessellate(const Polygon& p)
{
    Triangulation* t = tri_new();
    int triangles = -1;
    if (t && tri_init_rect(t, -150.0, -150.0, 150.0, 150.0) == 1) {
        bool ok = true;
        for (size_t i = 0; ok && i < p.size(); ++i) {
            const Vec2& a = p[i];
            const Vec2& b = p[(i + 1) % p.size()];
            ok = tri_insert_segment(a.x, a.y, b.x, b.y, t) == 1;
        }
        if (ok && tri_classify_even_odd(t) == 1) {
            int n = 0;
            if (tri_walk_triangles(t, count_triangle, &n) >= 0)
                triangles = n;
        }
    }
    tri_free(t);
    return triangles;
}

double cross(const Vec2& o, const Vec2& a, const Vec2& b)
{
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Ear clipping of a counter-clockwise simple polygon: cut the first convex
// corner whose triangle holds no reflex vertex, and repeat. The number of
// triangles cut.
int ear_clip(const Polygon& p)
{
    int n = static_cast<int>(p.size());
    std::vector<int> prev(n), next(n);
    std::vector<char> reflex(n);
    for (int i = 0; i < n; ++i) {
        prev[i] = (i + n - 1) % n;
        next[i] = (i + 1) % n;
    }
    auto update = [&](int i) { reflex[i] = cross(p[prev[i]], p[i], p[next[i]]) <= 0; };
    for (int i = 0; i < n; ++i)
        update(i);
    auto is_ear = [&](int i) {
        if (reflex[i])
            return false;
        const Vec2 &a = p[prev[i]], &b = p[i], &c = p[next[i]];
        for (int j = next[next[i]]; j != prev[i]; j = next[j])
            if (reflex[j] && cross(a, b, p[j]) >= 0 && cross(b, c, p[j]) >= 0 &&
                cross(c, a, p[j]) >= 0)
                return false;
        return true;
    };
    int left = n, cut = 0, i = 0, misses = 0;
    while (left > 3 && misses < left) {
        if (is_ear(i)) {
            int a = prev[i], c = next[i];
            next[a] = c;
            prev[c] = a;
            update(a);
            update(c);
            --left;
            ++cut;
            misses = 0;
            i = c;
        } else {
            ++misses;
            i = next[i];
        }
    }
    return left == 3 ? cut + 1 : -1;
}

// A tessellation that succeeded with about n − 2 triangles: a few of the
// 100,000 sides pass within the coincidence tolerance of another vertex and
// are divided there, which changes the count by one each.
bool plausible(int triangles, const Polygon& p)
{
    int n = static_cast<int>(p.size());
    return triangles > 0 && std::abs(triangles - (n - 2)) <= n / 1000;
}

void report_per_vertex(benchmark::State& state, const HalfTotals& t, double vertices)
{
    double steps = static_cast<double>(state.iterations());
    if (steps <= 0)
        return;
    state.counters["us_per_vertex"] = t.measured / steps / vertices * 1e6;
    state.counters["base_us_per_vertex"] = t.baseline / steps / vertices * 1e6;
    state.counters["ratio"] = t.baseline > 0 ? t.measured / t.baseline : 0;
}

void BM_TriangulateBesideEarClipping(benchmark::State& state)
{
    Polygon p = star_polygon(static_cast<int>(state.range(0)), 17);
    int expected = static_cast<int>(p.size()) - 2;
    int tri_count = 0, ear_count = 0;
    HalfTotals totals = run_halves(
        state, [] {}, [&] { tri_count = tessellate(p); }, [&] { ear_count = ear_clip(p); });
    if (!plausible(tri_count, p) || ear_count != expected)
        state.SkipWithError("a tessellation lost triangles");
    report_per_vertex(state, totals, static_cast<double>(p.size()));
}
BENCHMARK(BM_TriangulateBesideEarClipping)
    ->Arg(1000)
    ->Arg(10000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// warm: keep freed memory in the process and build once untimed first, so
// that neither half pays for the first touch of fresh pages (on a virtual
// machine the host's first backing of some 40 MB costs more than the
// tessellation itself).
void growth(benchmark::State& state, bool warm)
{
    Polygon big = star_polygon(100000, 17);
    std::vector<Polygon> small;
    size_t small_vertices = 0;
    for (uint32_t k = 0; small_vertices < big.size(); ++k) {
        small.push_back(star_polygon(1000, 100 + k));
        small_vertices += small.back().size();
    }
    if (warm) {
        mallopt(M_TRIM_THRESHOLD, 1 << 30);
        tessellate(big);
    }
    bool ok = true;
    HalfTotals totals = run_halves(
        state, [] {}, [&] { ok = ok && plausible(tessellate(big), big); },
        [&] {
            for (const Polygon& p : small)
                ok = ok && plausible(tessellate(p), p);
        });
    if (!ok)
        state.SkipWithError("a tessellation lost triangles");
    double steps = static_cast<double>(state.iterations());
    if (steps <= 0 || totals.baseline <= 0)
        return;
    double per_vertex = totals.measured / steps / static_cast<double>(big.size());
    double base_per_vertex = totals.baseline / steps / static_cast<double>(small_vertices);
    state.counters["us_per_vertex"] = per_vertex * 1e6;
    state.counters["base_us_per_vertex"] = base_per_vertex * 1e6;
    state.counters["ratio"] = per_vertex / base_per_vertex;
}

void BM_TriangulateGrowth100kBeside1k(benchmark::State& state) { growth(state, false); }
BENCHMARK(BM_TriangulateGrowth100kBeside1k)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_TriangulateGrowth100kBeside1kWarmHeap(benchmark::State& state) { growth(state, true); }
BENCHMARK(BM_TriangulateGrowth100kBeside1kWarmHeap)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
