// Times the two halves of a benchmark step on their own: the measured half
// (the engine) and its baseline (the same work without the engine). Each
// iteration swaps which half runs first, so that neither always inherits
// the other's warm cache. The iteration time reported to the library is the
// measured half's (register the benchmark with UseManualTime).
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>

struct HalfTotals {
    double measured = 0.0;  // seconds
    double baseline = 0.0;
};

template <class Fn>
double half_seconds(Fn&& fn)
{
    auto t0 = std::chrono::steady_clock::now();
    fn();
    auto t1 = std::chrono::steady_clock::now();
    return std::chrono::duration<double>(t1 - t0).count();
}

// `prepare` runs untimed before both halves of each iteration.
template <class Prepare, class Measured, class Baseline>
HalfTotals run_halves(benchmark::State& state, Prepare prepare, Measured measured, Baseline baseline)
{
    HalfTotals totals;
    bool measured_first = true;
    for (auto _ : state) {
        prepare();
        double m = 0.0;
        double b = 0.0;
        if (measured_first) {
            m = half_seconds(measured);
            b = half_seconds(baseline);
        } else {
            b = half_seconds(baseline);
            m = half_seconds(measured);
        }
        measured_first = !measured_first;
        state.SetIterationTime(m);
        totals.measured += m;
        totals.baseline += b;
    }
    return totals;
}

// The counters every scene prints: the measured half per step in
// microseconds, the baseline's, and their ratio.
inline void report_halves(benchmark::State& state, const HalfTotals& t)
{
    double steps = static_cast<double>(state.iterations());
    if (steps <= 0)
        return;
    state.counters["us_per_step"] = t.measured / steps * 1e6;
    state.counters["base_us_per_step"] = t.baseline / steps * 1e6;
    state.counters["ratio"] = t.baseline > 0 ? t.measured / t.baseline : 0;
}
