// Cost per call of the plane intersection primitives beside the bare closed
// formula computing the same outputs, timed in the same run on the same
// inputs. The counter "ratio" is primitive time over formula time.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <random>
#include <vector>

#include "kernel/geometry/geo_plane.h"

namespace {

// Three benchmarks each hand two callables to one timing routine: the first calls a kernel
// primitive, the second works out its outputs inline. Both take only an index and read the same
// table of random points and radii, which is built once and not changed afterwards. Each callable
// folds its outputs into one double, so the timing routine can sum them and keep the work from
// being optimised away.
const int kCases = 1024;

struct Inputs {
    std::vector<Vec2> a, b, c, d;
    std::vector<double> r1, r2;
};

// The static is filled by its lambda on the first call, which every benchmark makes before its
// timing starts. The fixed seed repeats the same cases on each run, and all six vectors hold
// kCases entries, so one index is valid in each.
const Inputs& inputs()
{
    static Inputs in = [] {
        Inputs v;
        std::mt19937 rng(5);
        // Radii start at 1, so the circle formula never divides by a zero radius. Centres can lie
        // farther apart than two radii reach, so the cases can include misses as well as hits.
        std::uniform_real_distribution<double> coord(-10, 10), radius(1, 12);
        for (int i = 0; i < kCases; ++i) {
            v.a.push_back({coord(rng), coord(rng)});
            v.b.push_back({coord(rng), coord(rng)});
            v.c.push_back({coord(rng), coord(rng)});
            v.d.push_back({coord(rng), coord(rng)});
            v.r1.push_back(radius(rng));
            v.r2.push_back(radius(rng));
        }
        return v;
    }();
    return in;
}

double polar(double x, double y)
{
    double a = std::atan2(y, x);
    return a < 0 ? a + 6.283185307179586 : a;
}

// Times one pass over the inputs of each of two bodies, repeatedly, and
// reports both per call and their ratio.
template <class Primitive, class Formula>
void compare(benchmark::State& state, Primitive primitive, Formula formula)
{
    using clock = std::chrono::steady_clock;
    double sink = 0;
    clock::duration prim{}, bare{};
    for (auto _ : state) {
        // The clock is read only around whole passes, which spreads its own cost over 1024 calls.
        // The middle reading ends one pass and starts the other.
        auto t0 = clock::now();
        for (int i = 0; i < kCases; ++i)
            sink += primitive(i);
        auto t1 = clock::now();
        for (int i = 0; i < kCases; ++i)
            sink += formula(i);
        auto t2 = clock::now();
        prim += t1 - t0;
        bare += t2 - t1;
    }
    // Makes the sum observable; without it the compiler could drop the inlined formula.
    benchmark::DoNotOptimize(sink);
    // One benchmark iteration is kCases calls of each body, so 1000 iterations count as 1,024,000
    // calls.
    double calls = static_cast<double>(state.iterations()) * kCases;
    double p = std::chrono::duration<double, std::nano>(prim).count() / calls;
    double f = std::chrono::duration<double, std::nano>(bare).count() / calls;
    state.counters["primitive_ns"] = p;
    state.counters["formula_ns"] = f;
    state.counters["ratio"] = f > 0 ? p / f : 0;
}

void BM_LineLine(benchmark::State& state)
{
    const Inputs& in = inputs();
    compare(
        state,
        [&](int i) {
            Vec2 x;
            double t, s;
            geo_intersect_lines(&in.a[i], &in.b[i], GEO_LINE, &in.c[i], &in.d[i], GEO_LINE, &x, &t, &s);
            return x.x + x.y + t + s;
        },
        [&](int i) {
            const Vec2 &p0 = in.a[i], &p1 = in.b[i], &q0 = in.c[i], &q1 = in.d[i];
            double d1x = p1.x - p0.x, d1y = p1.y - p0.y, d2x = q1.x - q0.x, d2y = q1.y - q0.y;
            // Cross product of the two directions, zero for parallel lines. For (0,0)-(2,0) and
            // (1,-1)-(1,1) it is 4, t and s are both 0.5, and the point is (1,0).
            double c = d1x * d2y - d1y * d2x;
            double wx = q0.x - p0.x, wy = q0.y - p0.y;
            double t = (wx * d2y - wy * d2x) / c, s = (wx * d1y - wy * d1x) / c;
            return p0.x + t * d1x + p0.y + t * d1y + t + s;
        });
}

void BM_LineCircle(benchmark::State& state)
{
    const Inputs& in = inputs();
    compare(
        state,
        [&](int i) {
            Vec2 x1, x2;
            double a1, t1, a2, t2;
            int n = geo_intersect_line_circle(&in.a[i], &in.b[i], GEO_LINE, &in.c[i], in.r1[i], &x1, &a1,
                                              &t1, &x2, &a2, &t2);
            return n + x1.x + x2.y + a1 + a2 + t1 + t2;
        },
        [&](int i) {
            const Vec2 &p0 = in.a[i], &p1 = in.b[i], &c = in.c[i];
            double r = in.r1[i];
            double dx = p1.x - p0.x, dy = p1.y - p0.y, m = dx * dx + dy * dy;
            double cx = c.x - p0.x, cy = c.y - p0.y, w = dx * cy - dy * cx;
            // Negative when the centre is farther from the line than r. For (0,0)-(2,0), centre
            // (3,0) and r = 1, disc is 4, o is 6 and s is 2, so t is 1 and 2 and the points lie at
            // x = 2 and x = 4.
            double disc = r * r * m - w * w;
            if (disc < 0)
                return 0.0;
            double o = dx * cx + dy * cy, s = std::sqrt(disc);
            double t1 = (o - s) / m, t2 = (o + s) / m;
            double x1 = p0.x + t1 * dx, y1 = p0.y + t1 * dy, x2 = p0.x + t2 * dx, y2 = p0.y + t2 * dy;
            double a1 = polar(x1 - c.x, y1 - c.y), a2 = polar(x2 - c.x, y2 - c.y);
            return 2 + x1 + y2 + a1 + a2 + t1 + t2;
        });
}

void BM_CircleCircle(benchmark::State& state)
{
    const Inputs& in = inputs();
    compare(
        state,
        [&](int i) {
            Vec2 x1, x2;
            double a11, a12, a21, a22;
            int n = geo_intersect_circles(&in.a[i], in.r1[i], &in.c[i], in.r2[i], &x1, &a11, &a12, &x2, &a21,
                                          &a22);
            return n + x1.x + x2.y + a11 + a12 + a21 + a22;
        },
        [&](int i) {
            const Vec2 &c1 = in.a[i], &c2 = in.c[i];
            double r1 = in.r1[i], r2 = in.r2[i];
            double dx = c2.x - c1.x, dy = c2.y - c1.y, l = std::sqrt(dx * dx + dy * dy);
            // Law of cosines at the second centre, measured from the direction that leads away
            // from the first. With r1 = 4, r2 = 3 and l = 5, k is -0.6, which puts the points at
            // 3.2 along the centre line.
            double k = (r1 * r1 - r2 * r2 - l * l) / (2 * r2 * l);
            // Written as a negated range test so that a NaN, as from equal circles on one centre,
            // also counts as no intersection.
            if (!(k >= -1 && k <= 1))
                return 0.0;
            double theta = polar(dx, dy), spread = std::acos(k);
            double b1 = theta + spread, b2 = theta - spread;
            double x1 = c2.x + r2 * std::cos(b1), y1 = c2.y + r2 * std::sin(b1);
            double x2 = c2.x + r2 * std::cos(b2), y2 = c2.y + r2 * std::sin(b2);
            double a11 = polar(x1 - c1.x, y1 - c1.y), a21 = polar(x2 - c1.x, y2 - c1.y);
            return 2 + x1 + y2 + a11 + b1 + a21 + b2;
        });
}

} // namespace

BENCHMARK(BM_LineLine);
BENCHMARK(BM_LineCircle);
BENCHMARK(BM_CircleCircle);

BENCHMARK_MAIN();
