// Nets: placing a net of 1,000 faces again after the fold of one middle
// face beside placing the whole net, for a chain of faces and for a
// balanced tree. Folding marks only the face and what hangs from it
// unplaced, so the ratio shows what the partial placing saves.

#include <benchmark/benchmark.h>

#include <string>

#include "bench_halves.h"
#include "formats/families/net_io.h"
#include "kernel/figure.h"
#include "kernel/graph.h"
#include "kernel/kinds/net.h"
#include "kernel/object_list.h"

namespace {

constexpr int32_t kFaces = 1000;

// Unit squares side by side; face i hangs from face i − 1 (chain) or from
// face i / 2 (balanced tree) along its left edge.
std::string net_text(bool chain)
{
    std::string text;
    for (int32_t i = 1; i <= kFaces; ++i) {
        const std::string id = std::to_string(i), x0 = std::to_string(i - 1), x1 = std::to_string(i);
        text += "node(" + id + ",4,(" + x0 + ",0),(" + x1 + ",0),(" + x1 + ",1),(" + x0 + ",1));";
        if (i > 1)
            text += "link(" + id + "," + std::to_string(chain ? i - 1 : i / 2) + ",0.5,(" + x0 + ",0),(" + x0 +
                    ",1));";
    }
    return text;
}

void BM_NetPlacingAfterAFold(benchmark::State& state)
{
    const bool chain = state.range(0) == 0;
    Figure* fig = fig_new();
    FigObject* net = obj_create_freenet(fig->objects);
    net_read_text(obj_net_data(net), net_text(chain).c_str());
    obj_mark_changed(net);
    obj_is_defined(net);
    // The middle face: half way down the chain, or a subtree of a quarter
    // of the faces.
    const int32_t face = chain ? kFaces / 2 : 2;
    double angle = 0.5;
    HalfTotals totals = run_halves(
        state, [] {},
        [&] {
            angle = angle == 0.5 ? 0.6 : 0.5;
            obj_set_net_fold_angle(angle, net, face);
            benchmark::DoNotOptimize(obj_is_defined(net));
        },
        [&] {
            obj_translate_net(Vec2{0.0, 0.0}, net);
            benchmark::DoNotOptimize(obj_is_defined(net));
        });
    report_halves(state, totals);
    state.counters["defined"] = obj_is_defined(net);
    fig_free(&fig);
}

BENCHMARK(BM_NetPlacingAfterAFold)->Arg(0)->Arg(1)->ArgNames({"tree"})->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
