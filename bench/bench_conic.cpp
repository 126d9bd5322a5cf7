// Cost of the conic operations beside a baseline timed in the same run on
// the same inputs: the five-point fit beside the circle through three
// points, and the crossings of two conics beside the bare quartic solve
// they end in. The counter "ratio" is conic time over baseline time.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "bench_halves.h"
#include "kernel/geometry/geo_conic.h"
#include "kernel/geometry/geo_plane.h"
#include "objects/num_poly.h"

namespace {

const int kCases = 512;

struct Inputs {
    std::vector<Vec2> points;  // five per case, on an ellipse
    std::vector<ConicRecord> conics;
    std::vector<double> quartics;  // five coefficients per case
};

const Inputs& inputs()
{
    static Inputs in = [] {
        Inputs v;
        std::mt19937 rng(11);
        std::uniform_real_distribution<double> pos(-5, 5), size(0.5, 4), angle(-3, 3);
        for (int i = 0; i < kCases; ++i) {
            double cx = pos(rng), cy = pos(rng), a = size(rng), b = size(rng), rot = angle(rng);
            Vec2 five[5];
            for (int k = 0; k < 5; ++k) {
                double t = 1.2 * k + 0.3 * angle(rng) / 3;
                double x = a * std::cos(t), y = b * std::sin(t);
                five[k] = Vec2{cx + x * std::cos(rot) - y * std::sin(rot), cy + x * std::sin(rot) + y * std::cos(rot)};
                v.points.push_back(five[k]);
            }
            ConicRecord r{};
            conic_through_five_points(five, &r);
            v.conics.push_back(r);
            for (int k = 0; k < 5; ++k)
                v.quartics.push_back(pos(rng));
        }
        return v;
    }();
    return in;
}

void BM_FitFivePoints(benchmark::State& state)
{
    const Inputs& in = inputs();
    double sink = 0;
    HalfTotals t = run_halves(
        state, [] {},
        [&] {
            for (int i = 0; i < kCases; ++i) {
                ConicRecord r;
                sink += conic_through_five_points(&in.points[5 * i], &r) + r.shape.tangent.x;
            }
        },
        [&] {
            for (int i = 0; i < kCases; ++i) {
                Vec2 c;
                double radius = 0;
                sink += geo_circle_through_points(&in.points[5 * i], &in.points[5 * i + 1], &in.points[5 * i + 2], &c,
                                                  &radius, nullptr, nullptr) +
                        radius;
            }
        });
    benchmark::DoNotOptimize(sink);
    report_halves(state, t);
}

void BM_ConicCrossings(benchmark::State& state)
{
    const Inputs& in = inputs();
    double sink = 0;
    HalfTotals t = run_halves(
        state, [] {},
        [&] {
            for (int i = 0; i + 1 < kCases; ++i) {
                Vec2 pts[4];
                double ts[4];
                sink += conic_intersect_conic(&in.conics[i], &in.conics[i + 1], pts, ts);
            }
        },
        [&] {
            for (int i = 0; i + 1 < kCases; ++i) {
                const double* c = &in.quartics[5 * i];
                double roots[4];
                sink += math_solve_quartic(c[0], c[1], c[2], c[3], c[4], roots);
            }
        });
    benchmark::DoNotOptimize(sink);
    report_halves(state, t);
}

} // namespace

BENCHMARK(BM_FitFivePoints)->UseManualTime();
BENCHMARK(BM_ConicCrossings)->UseManualTime();
BENCHMARK_MAIN();
